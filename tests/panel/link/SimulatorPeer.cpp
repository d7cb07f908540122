#include "SimulatorPeer.h"

#include <iostream>
#include <sstream>

#include "PlcSimulator.h"
#include "SimOptions.h"
#include "SimServer.h"
#include "env/Helpers.h"
#include "platform/text/Text.h"

namespace paneltest {

struct SimulatorPeer::Parts {
  plcsim::SimConfig config;
  plcsim::PlcSimulator simulator;
  plcsim::SimServer server{simulator};
};

SimulatorPeer::SimulatorPeer(const std::vector<std::string>& args) : parts_(std::make_unique<Parts>()) {
  std::string error;
  if (!plcsim::ParseSimOptions(args, parts_->config, error) || !plcsim::ApplySimConfig(parts_->config, parts_->simulator, error) ||
      !parts_->server.Start(parts_->config.Server, &error)) {
    std::cerr << "simulator: " << error << std::endl;
    return;
  }
  if (parts_->config.Server.TcpPort) TcpPort = parts_->server.TcpPort();
  SerialPath = parts_->server.SerialPath();
  ready_ = true;
}

SimulatorPeer::~SimulatorPeer() { parts_->server.Stop(); }

std::string SimulatorPeer::Ask(const std::string& line) {
  plcsim::PlcSimulator& simulator = parts_->simulator;
  std::istringstream in(line);
  std::string word;
  in >> word;
  if (word == "fault") {
    std::string kind, code;
    plcsim::Fault fault;
    in >> kind >> code >> fault.Count >> fault.DelayMs;
    fault.Kind = kind == "drop"      ? plcsim::FaultKind::DropReply
                 : kind == "crc"     ? plcsim::FaultKind::CorruptCrc
                 : kind == "code"    ? plcsim::FaultKind::WrongCode
                 : kind == "index"   ? plcsim::FaultKind::WrongIndex
                 : kind == "trickle" ? plcsim::FaultKind::Trickle
                 : kind == "twice"   ? plcsim::FaultKind::Twice
                                     : plcsim::FaultKind::Delay;
    if (code != "any") fault.PackCode = uint16_t(std::stoul(code, nullptr, 16));
    simulator.InjectFault(fault);
  } else if (word == "clearfaults") {
    simulator.ClearFaults();
  } else if (word == "clearlog") {
    simulator.ClearFrameLog();
  } else if (word == "reset") {
    simulator.ClearFaults();
    simulator.ClearFrameLog();
    simulator.Update([&](plcsim::SimState& s) {
      s.Type = parts_->config.Type;
      ResetForType(s);
      s.Attached = false;
      s.Status = 0;
      s.LadderMode = true;
      s.Password.reset();
      s.PanelResets = 0;
    });
  } else if (word == "status") {
    int status = 0;
    in >> status;
    simulator.Update([&](plcsim::SimState& s) { s.Status = uint8_t(status); });
  } else if (word == "ladder") {
    int ladder = 1;
    in >> ladder;
    simulator.Update([&](plcsim::SimState& s) { s.LadderMode = ladder != 0; });
  } else if (word == "name") {
    std::string name;
    std::getline(in >> std::ws, name);
    simulator.Update([&](plcsim::SimState& s) { s.Type.Name = name; });
  } else if (word == "password") {
    std::string text;
    std::getline(in >> std::ws, text);
    std::vector<uint8_t> field;
    if (!Tovra::VarnSoft::MakePasswordField(field, plat::Utf8ToUtf16(text))) return "bad password";
    simulator.Update([&](plcsim::SimState& s) { s.Password = field; });
  } else if (word == "nopassword") {
    simulator.Update([&](plcsim::SimState& s) { s.Password.reset(); });
  } else if (word == "packsize") {
    int size = 64;
    in >> size;
    simulator.Update([&](plcsim::SimState& s) { s.Type.PackSize = size; });
  } else {
    return "unknown " + word;
  }
  return "ok";
}

std::vector<std::string> SimulatorPeer::Log() { return parts_->simulator.FrameLog(); }

std::vector<std::string> SimulatorPeer::Requests() {
  std::vector<std::string> requests;
  for (const std::string& line : Log()) {
    if (line.rfind("<- ", 0) == 0) requests.push_back(line.substr(3));
  }
  return requests;
}

PeerState SimulatorPeer::State() {
  const plcsim::SimState s = parts_->simulator.State();
  const std::vector<uint8_t>& image = s.PanelImage;
  return {s.Status, s.Attached, s.LadderMode, int(s.PanelResets),
          QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size()))};
}

}  // namespace paneltest
