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
#include "comm/ExchangeErrors.h"
#include "platform/ipc/PipeSocket.h"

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

// The client side of a pipe: one message out, one message back within the reply time-out.
class PipeLink : public Tovra::FrameTransfer {
 public:
  explicit PipeLink(const std::string& name) : fd_(plat::ConnectPipe(name)) {}
  ~PipeLink() override {
    if (fd_ >= 0) ::close(fd_);
  }
  bool IsOpen() const { return fd_ >= 0; }
  void TransferFrame(std::vector<uint8_t>& frame) override {
    if (fd_ < 0) throw Tovra::ExceptionExchOpenPortError();
    if (!plat::SendPipeMessage(fd_, frame)) throw Tovra::ExceptionExchSendDataError();
    switch (plat::ReceivePipeMessage(fd_, frame, timeout_, 1024)) {
      case plat::PipeReceive::Message:
        return;
      case plat::PipeReceive::Timeout:
        throw Tovra::ExceptionExchTimeoutError();
      default:
        throw Tovra::ExceptionExchReceiveDataError();
    }
  }
  int ReplyTimeout() const override { return timeout_; }
  void SetReplyTimeout(int milliseconds) override { timeout_ = milliseconds; }

 private:
  int fd_;
  int timeout_ = 2000;
};

// A running simulator and a client context with scripted prompts and a recording sink.
struct SimFixture : ::testing::Test {
  PrivateSocketFolder folder;
  plcsim::PlcSimulator simulator;
  plcsim::SimServer server{simulator};
  std::unique_ptr<PipeLink> link;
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
    link = std::make_unique<PipeLink>("\\\\.\\PIPE\\TestSim");
    ASSERT_TRUE(link->IsOpen());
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
inline std::string ShippedTypeFolder(const std::string& type) { return std::string(VARN_STAGE_DIR "/Kvel/") + type; }
inline const char* const ShippedTypes[] = {"ZR50-TLMQV81", "ZR32-KPTN40"};

}  // namespace simtest
