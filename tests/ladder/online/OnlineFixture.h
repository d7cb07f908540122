// The online tests' world: a simulator serving a private pipe with the PLC type of the current
// project (a shipped type), the environment's link configured for it, recording windows
// (progress, prompts, events) that the workers may call from their threads, and a clock the
// test moves.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PlcSimulator.h"
#include "SimServer.h"
#include "comm/Monitor.h"
#include "comm/OnlineServices.h"
#include "comm/OnlineState.h"
#include "data/ShippedProject.h"
#include "env/Environment.h"
#include "env/Helpers.h"
#include "platform/threads/Threads.h"
#include "support/BoundedWait.h"
#include "support/RecordingGuiEvents.h"

namespace onlinetest {

using varn_test::WaitUntil;

// A direct operand of a region slot.
inline Tovra::OperandCode Direct(int32_t slot, int32_t width, int32_t offset, int32_t bit = 0, int32_t groupCode = 0) {
  Tovra::OperandCode code;
  code.Slot = slot;
  code.Width = width;
  code.Offset = offset;
  code.Bit = bit;
  code.GroupCode = groupCode;
  return code;
}

class FakeClock : public Tovra::MonitorClock {
 public:
  uint32_t NowMs() const override { return now.load(); }
  std::atomic<uint32_t> now{100000};
};

class RecordingProgress : public Tovra::ProgressSink {
 public:
  void ShowProgress(std::u16string_view text, int, int) override {
    std::lock_guard lock(mutex);
    progress.emplace_back(text);
  }
  void AppendOutputLine(std::u16string_view line) override {
    std::lock_guard lock(mutex);
    lines.emplace_back(line);
  }
  std::vector<std::u16string> Lines() {
    std::lock_guard lock(mutex);
    return lines;
  }
  std::mutex mutex;
  std::vector<std::u16string> progress;
  std::vector<std::u16string> lines;
};

// Prompts answered by the test, from any thread. The password dialog can be held open until the
// test releases it, which keeps the asking thread (and the link lock it holds) where it is.
class RecordingPrompts : public Tovra::UserPrompts {
 public:
  bool AskYesNo(std::u16string_view text, Tovra::PromptIcon) override {
    std::lock_guard lock(mutex_);
    questions_.emplace_back(text);
    return yes;
  }
  Tovra::PromptAnswer AskYesNoCancel(std::u16string_view text) override {
    std::lock_guard lock(mutex_);
    questions_.emplace_back(text);
    return finalAnswer;
  }
  void ShowMessage(std::u16string_view text, Tovra::PromptIcon icon) override {
    std::lock_guard lock(mutex_);
    messages_.push_back({std::u16string(text), icon});
  }
  bool AskPlcPassword(std::u16string& typed) override {
    std::unique_lock lock(mutex_);
    ++passwordAsked_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !holdPassword_; });
    if (password_.empty()) return false;
    typed = password_;
    return true;
  }
  void ShowPlcInformation(std::span<const uint8_t> reply) override {
    std::lock_guard lock(mutex_);
    information_.emplace_back(reply.begin(), reply.end());
  }

  struct Message {
    std::u16string text;
    Tovra::PromptIcon icon;
  };
  std::vector<Message> Messages() {
    std::lock_guard lock(mutex_);
    return messages_;
  }
  void ClearMessages() {
    std::lock_guard lock(mutex_);
    messages_.clear();
  }
  std::vector<std::u16string> MessageTexts() {
    std::vector<std::u16string> texts;
    for (const Message& m : Messages()) texts.push_back(m.text);
    return texts;
  }
  std::vector<std::vector<uint8_t>> Information() {
    std::lock_guard lock(mutex_);
    return information_;
  }
  // The answer of the password dialog; empty: Cancel.
  void SetPassword(std::u16string password) {
    std::lock_guard lock(mutex_);
    password_ = std::move(password);
  }
  void HoldPassword() {
    std::lock_guard lock(mutex_);
    holdPassword_ = true;
  }
  void ReleasePassword() {
    std::lock_guard lock(mutex_);
    holdPassword_ = false;
    changed_.notify_all();
  }
  void WaitForPasswordAsked(int times, const std::source_location& where = std::source_location::current()) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, varn_test::kWaitLimit, [&] { return passwordAsked_ >= times; }))
      throw varn_test::WaitRanOut(varn_test::WaitedText("the password dialog", varn_test::kWaitLimit, where));
  }
  bool yes = true;
  Tovra::PromptAnswer finalAnswer = Tovra::PromptAnswer::Yes;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::u16string> questions_;
  std::vector<Message> messages_;
  std::vector<std::vector<uint8_t>> information_;
  std::u16string password_;
  bool holdPassword_ = false;
  int passwordAsked_ = 0;
};

inline std::vector<uint8_t> PasswordField(const char16_t* password) {
  std::vector<uint8_t> field;
  Tovra::MakePasswordField(field, password);
  return field;
}

class OnlineTest : public ::testing::Test {
 protected:
  static constexpr const char* kPipe = "OnlineSim";

  // A new project of the shipped type, laid out for monitoring, with the simulator set up as a
  // fresh PLC of that type.
  void UseType(const std::string& type) {
    Tovra::Project& project = varn_test::NewShippedProject(type);
    project.monitorCache.Layout(project.managerVar);
    simulator.Update([&](plcsim::SimState& s) {
      s.Type = plcsim::SimPlcTypeFrom(*project.plcType);
      plcsim::ResetForType(s);
    });
  }

  void SetUp() override {
    char pattern[] = "/tmp/varn-online-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    ::setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    UseType("ZR50-TLMQV81");
    std::string error;
    plcsim::ServerOptions options;
    options.Pipes = {kPipe};
    options.TcpPort = 0;
    ASSERT_TRUE(server.Start(options, &error)) << error;
    Tovra::Environment& env = Tovra::GetEnvironment();
    savedConfig_ = env.PlcConfig;
    env.PlcConfig.LinkType = Tovra::PortKindPipe;
    env.PlcConfig.LinkName = u"\\\\.\\PIPE\\OnlineSim";
    env.PlcConfig.LinkStation = 0;
    env.PlcConfig.LinkTimeUpdateUi = 20;
    Tovra::InstallOnlineServices({&progress, &prompts, &clock});
  }

  void TearDown() override {
    prompts.ReleasePassword();
    if (Tovra::CurrentOnlineState() == Tovra::StateOnline) Tovra::StopMonitor();
    JoinWorkers();
    Tovra::InstallOnlineServices({});
    Tovra::Environment& env = Tovra::GetEnvironment();
    EXPECT_EQ(env.OnlineState.load(), Tovra::StateOffline);
    env.CommPort.Close();
    env.PlcConfig = savedConfig_;
    server.Stop();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // The link goes to the simulator's TCP port from now on.
  void UseTcpLink() {
    Tovra::PlcConfig& config = Tovra::GetEnvironment().PlcConfig;
    config.LinkType = Tovra::PortKindTcp;
    config.LinkName = u"127.0.0.1";
    const std::string port = std::to_string(server.TcpPort());
    config.LinkParameter = std::u16string(port.begin(), port.end()) + u",127.0.0.1";
  }

  Tovra::Project& TheProject() { return Tovra::CurrentProject(); }
  plcsim::SimState State() const { return simulator.State(); }

  // Connect, and wait until the monitor is polling.
  void GoOnline() {
    ASSERT_TRUE(Tovra::StartMonitor());
    WaitUntil("the monitor online and the PLC attached",
              [this] { return Tovra::CurrentOnlineState() == Tovra::StateOnline && State().Attached; });
  }
  void GoOffline() {
    WaitUntil("the monitor to take the stop",
              [] { return Tovra::StopMonitor() || Tovra::CurrentOnlineState() == Tovra::StateOffline; });
    WaitUntil("the monitor offline", [] { return Tovra::CurrentOnlineState() == Tovra::StateOffline; });
    JoinWorkers();
  }
  // Joins the workers that the test started; one that does not end fails the test program.
  static void JoinWorkers(const std::source_location& where = std::source_location::current()) {
    varn_test::BlockGuard guard("the workers to end", varn_test::kWaitLimit, where);
    plat::JoinAllThreads();
  }
  // Frames of the log whose request carries this pack code.
  // The log line of a request reads "<- ss 0D ll ll cc cc ...": the pack code from column 15.
  std::vector<std::string> Requests(uint16_t packCode) const {
    char code[8];
    std::snprintf(code, sizeof code, "%02X %02X", packCode >> 8, packCode & 0xFF);
    std::vector<std::string> lines;
    for (const std::string& line : simulator.FrameLog())
      if (line.rfind("<- ", 0) == 0 && line.size() >= 20 && line.compare(15, 5, code) == 0) lines.push_back(line);
    return lines;
  }

  plcsim::PlcSimulator simulator;
  plcsim::SimServer server{simulator};
  Tovra::Test::RecordingGuiEvents events{{7}};
  RecordingProgress progress;
  RecordingPrompts prompts;
  FakeClock clock;

 private:
  std::string folder_;
  Tovra::PlcConfig savedConfig_;
};

}  // namespace onlinetest
