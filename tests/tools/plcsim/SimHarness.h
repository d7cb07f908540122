// A simulator served on a pipe of a private socket folder, and a client context talking to it
// through that pipe.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "CommFakes.h"
#include "PlcSimulator.h"
#include "SimOptions.h"
#include "SimServer.h"
#include "comm/CommPort.h"
#include "comm/ExchangeErrors.h"
#include "platform/ipc/PipeSocket.h"
#include "platform/text/Text.h"
#include "support/TestPaths.h"

namespace simtest {

// Each test process gets a socket folder of its own, so parallel tests never meet.
class PrivateSocketFolder {
 public:
  PrivateSocketFolder() {
    char pattern[] = "/tmp/varn-simtest-XXXXXX";
    if (::mkdtemp(pattern)) path_ = pattern;
    ::setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
  }
  ~PrivateSocketFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The client side of a pipe: the programs' own communication port on the simulator's pipe.
inline std::unique_ptr<Tovra::CommPort> OpenPipe(const std::string& name) {
  auto port = std::make_unique<Tovra::CommPort>();
  if (!port->Open(Tovra::PortKindPipe, plat::Utf8ToUtf16(name), u"", u"")) return nullptr;
  return port;
}

// A running simulator and a client context with scripted prompts and a recording sink.
struct SimFixture : ::testing::Test {
  PrivateSocketFolder folder;
  plcsim::PlcSimulator simulator;
  plcsim::SimServer server{simulator};
  std::unique_ptr<Tovra::CommPort> link;
  Tovra::PlcType plcType;
  Tovra::ExchangeOptions options;
  commtest::RecordingSink sink;
  commtest::ScriptedPrompts prompts;
  Tovra::ExchangeContext context;
  Tovra::OperationStep step{true, &sink};

  void SetUp() override {
    std::string error;
    plcsim::ServerOptions serverOptions;
    serverOptions.Pipes = {"TestSim"};
    ASSERT_TRUE(server.Start(serverOptions, &error)) << error;
    link = OpenPipe("\\\\.\\PIPE\\TestSim");
    ASSERT_TRUE(link);
    context.Link = link.get();
    commtest::SetExchange(plcType, 64);
    context.Type = &plcType;
    context.Options = &options;
    context.Prompts = &prompts;
    context.Sleep = [](int) {};
    step.Text = u"Step";
    step.PercentFrom = 0;
    step.PercentTo = 100;
  }
  void TearDown() override { server.Stop(); }

  plcsim::SimState State() const { return simulator.State(); }
  // Tests that lose replies on purpose wait this long for each; a reply that is sent arrives
  // within it even on a busy machine.
  void ExpectLostReplies() { link->SetReplyTimeout(1000); }
  // The client's PLC type and the simulator's agree on the packet size.
  void UsePackSize(int32_t size) {
    plcType.Communication.ExchPackSize = size;
    simulator.Update([size](plcsim::SimState& s) { s.Type.PackSize = size; });
  }
  // The simulator as the program starts it on a PLC-type folder, fresh.
  void UseTypeFolder(const std::string& folder) {
    plcsim::SimConfig config;
    std::string error;
    ASSERT_TRUE(plcsim::ParseSimOptions({"--type-folder", folder}, config, error)) << error;
    ASSERT_TRUE(plcsim::ApplySimConfig(config, simulator, error)) << error;
    UsePackSize(config.Type.PackSize);
  }
};

// The folder of a shipped PLC type in the runnable tree.
inline std::string ShippedTypeFolder(const std::string& type) { return varn_test::StageDir() + "/Kvel/" + type; }
inline const char* const ShippedTypes[] = {"ZR50-TLMQV81", "ZR32-KPTN40"};

}  // namespace simtest
