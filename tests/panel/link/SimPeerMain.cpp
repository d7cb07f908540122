// The PLC simulator as a separate process for the panel link tests, steered through its
// standard input. VarnPanel and the simulator (which is built on VarnSoft's core) cannot share
// a process: each has its own Tovra::ExceptionError.
//
// Started with the simulator's options; prints "tcp <port>" and "serial <path>" for those
// transports, then "ready". Each command line is answered by one line ("ok", or the values
// asked for), except "log", which answers with the frame log's lines and then "end":
//   fault <drop|crc|code|index|delay|trickle|twice> <pack code in hex|any> <count> <delay ms>
//   clearfaults | clearlog | log | state | reset
//   status <byte> | ladder <0|1> | name <text> | password <text> | nopassword | packsize <n>
//   quit
#include <iostream>
#include <sstream>
#include <string>

#include "PlcSimulator.h"
#include "SimOptions.h"
#include "SimServer.h"
#include "env/Helpers.h"
#include "platform/text/Text.h"

namespace {

std::string Hex(const std::vector<uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    text.push_back(kDigits[b >> 4]);
    text.push_back(kDigits[b & 0xF]);
  }
  return text;
}

bool Command(plcsim::PlcSimulator& simulator, const plcsim::SimConfig& config, const std::string& line) {
  std::istringstream in(line);
  std::string word;
  in >> word;
  if (word == "quit") return false;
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
  } else if (word == "log") {
    for (const std::string& entry : simulator.FrameLog()) std::cout << entry << '\n';
    std::cout << "end" << std::endl;
    return true;
  } else if (word == "state") {
    const plcsim::SimState s = simulator.State();
    std::cout << "status " << int(s.Status) << " attached " << s.Attached << " ladder " << s.LadderMode
              << " resets " << s.PanelResets << " image " << Hex(s.PanelImage) << std::endl;
    return true;
  } else if (word == "reset") {
    simulator.ClearFaults();
    simulator.ClearFrameLog();
    simulator.Update([&](plcsim::SimState& s) {
      s.Type = config.Type;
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
    if (!Tovra::MakePasswordField(field, plat::Utf8ToUtf16(text))) {
      std::cout << "bad password" << std::endl;
      return true;
    }
    simulator.Update([&](plcsim::SimState& s) { s.Password = field; });
  } else if (word == "nopassword") {
    simulator.Update([&](plcsim::SimState& s) { s.Password.reset(); });
  } else if (word == "packsize") {
    int size = 64;
    in >> size;
    simulator.Update([&](plcsim::SimState& s) { s.Type.PackSize = size; });
  } else {
    std::cout << "unknown " << word << std::endl;
    return true;
  }
  std::cout << "ok" << std::endl;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  plcsim::SimConfig config;
  std::string error;
  if (!plcsim::ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc), config, error)) {
    std::cerr << "panel_sim_peer: " << error << std::endl;
    return 2;
  }
  plcsim::PlcSimulator simulator;
  if (!plcsim::ApplySimConfig(config, simulator, error)) {
    std::cerr << "panel_sim_peer: " << error << std::endl;
    return 2;
  }
  plcsim::SimServer server(simulator);
  if (!server.Start(config.Server, &error)) {
    std::cerr << "panel_sim_peer: " << error << std::endl;
    return 1;
  }
  if (config.Server.TcpPort) std::cout << "tcp " << server.TcpPort() << '\n';
  if (!server.SerialPath().empty()) std::cout << "serial " << server.SerialPath() << '\n';
  std::cout << "ready" << std::endl;
  for (std::string line; std::getline(std::cin, line);) {
    if (!Command(simulator, config, line)) break;
  }
  server.Stop();
  return 0;
}
