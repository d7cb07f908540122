// VarnSoft as a user starts it, in a program folder of its own with one shipped PLC type and its
// link set to the pipe of a simulator that plays that type; the program's real project commands,
// workers and windows, offscreen.
#pragma once

#include <QMdiArea>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <string>

#include "PlcSimulator.h"
#include "SimPlcType.h"
#include "SimServer.h"
#include "app/MainFrame.h"
#include "app/ProjectFiles.h"
#include "app/QtWorkerUi.h"
#include "app/VarnSoftApp.h"
#include "comm/CommPort.h"
#include "comm/OnlineState.h"
#include "env/Environment.h"
#include "env/Language.h"
#include "env/PlcType.h"
#include "model/Project.h"
#include "platform/os/ProgramFolder.h"
#include "platform/threads/Threads.h"
#include "support/ModalScript.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

namespace varn_test {

class ProgramAgainstSimulator {
 public:
  // Starts the simulator and the program with the shipped type of that folder name.
  void Start(const std::string& type) {
    namespace fs = std::filesystem;
    dir_ = std::make_unique<TempDir>();
    fs::create_directories(dir_->Path() / "runtime");
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString((dir_->Path() / "runtime").string()));
    plat::SetProgramFolder(dir_->Path().string());
    plat::SetUserConfigFolder((dir_->Path() / "user" / "varn").string());
    fs::create_directories(dir_->Path() / "Kvel" / type);
    fs::copy(fs::path(StageDir()) / "Kvel" / type, dir_->Path() / "Kvel" / type, fs::copy_options::recursive);

    Tovra::Environment& env = Tovra::GetEnvironment();
    env.ProjectList.clear();
    env.PlcTypes.clear();
    env.PlcConfig = Tovra::PlcConfig();
    env.ProjectPath.clear();
    env.ProjectModified = false;
    env.OnlineState = 0;
    Tovra::PlcConfig config;
    config.Lang = 1;
    config.LinkType = Tovra::PortKindPipe;
    config.LinkName = u"\\\\.\\PIPE\\ProgramSim";
    config.LinkStation = 0;
    config.LinkTimeUpdateUi = 50;
    config.Write(Tovra::Environment::ConfigPath());

    files_ = std::make_unique<Tovra::CoreProjectFiles>(prompts_);
    app_ = std::make_unique<Tovra::VarnSoftApp>(env, *files_);
    app_->StartDelay = std::chrono::milliseconds(0);
    app_->TestPipeWait = std::chrono::milliseconds(0);
    QVERIFY(app_->InitInstance({"varnsoft"}));
    const Tovra::PlcType* plcType = Tovra::CurrentProject().plcType;
    QVERIFY(plcType);
    simulator.Update([&](plcsim::SimState& s) {
      s.Type = plcsim::SimPlcTypeFrom(*plcType);
      plcsim::ResetForType(s);
    });
    std::string error;
    plcsim::ServerOptions options;
    options.Pipes = {"ProgramSim"};
    QVERIFY2(server.Start(options, &error), error.c_str());
  }

  // Offline again, every worker ended, the program closed. A worker that does not end ends the
  // test program.
  void Stop() {
    Tovra::Environment& env = Tovra::GetEnvironment();
    if (app_) {
      BlockGuard guard("the program offline with every worker ended");
      if (env.OnlineState.load() == Tovra::StateOnline) Frame()->RunCommand(20202);
      auto events = [] { QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20); };
      while (env.OnlineState.load() != Tovra::StateOffline) events();
      plat::JoinAllThreads(events);
      env.ProjectModified = false;
      Frame()->close();
      app_->ExitInstance(0);
      app_.reset();
    }
    server.Stop();
    env.CommPort.Close();
    plat::SetProgramFolder("");
    plat::SetUserConfigFolder("");
    dir_.reset();
  }

  Tovra::MainFrame* Frame() const { return app_->Frame(); }
  Tovra::VarnSoftApp& App() const { return *app_; }
  const TempDir& Dir() const { return *dir_; }
  plcsim::SimState State() const { return simulator.State(); }
  // Runs a command as the user's click does: through its action, whose enabled state the idle
  // update has brought up to date.
  void Click(int number) const {
    Frame()->UpdateCommandUi();
    Frame()->Action(number)->trigger();
  }
  Tovra::CommandState Rules() const { return Frame()->CurrentCommandState(); }

  // Each of these waits returns whether what it waited for came; the caller asserts on it.
  [[nodiscard]] bool Connect() {
    Click(20201);
    return ProcessEventsUntil(
        [&] { return Tovra::GetEnvironment().OnlineState.load() == Tovra::StateOnline && State().Attached; });
  }
  [[nodiscard]] bool Disconnect() {
    Click(20202);
    return ProcessEventsUntil([] { return Tovra::GetEnvironment().OnlineState.load() == Tovra::StateOffline; });
  }
  // Until no command's worker is left.
  [[nodiscard]] bool WaitForWorkers() {
    return ProcessEventsUntil([&] { return !Frame()->CommandStarting(); });
  }

  plcsim::PlcSimulator simulator;
  plcsim::SimServer server{simulator};

 private:
  std::unique_ptr<TempDir> dir_;
  Tovra::QtUserPrompts prompts_;
  std::unique_ptr<Tovra::CoreProjectFiles> files_;
  std::unique_ptr<Tovra::VarnSoftApp> app_;
};

}  // namespace varn_test
