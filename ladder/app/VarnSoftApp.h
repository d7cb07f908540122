// The program: start-up (configuration, PLC types, the first empty project, the main window, a
// project named on the command line), the language, About and Help commands, and the exit that
// writes the configuration back.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QTranslator>
#include <chrono>
#include <string>
#include <memory>
#include <optional>
#include <string_view>

#include "app/HelpViewer.h"
#include "app/QtWorkerUi.h"
#include "app/TestPipe.h"
#include "editor/MonitorLiveValues.h"
#include "env/HelpConfig.h"

namespace Tovra { inline namespace VarnSoft {

class Environment;
class MainFrame;
class ProjectFiles;

class VarnSoftApp {
 public:
  VarnSoftApp(Environment& env, ProjectFiles& files);
  ~VarnSoftApp();
  VarnSoftApp(const VarnSoftApp&) = delete;
  VarnSoftApp& operator=(const VarnSoftApp&) = delete;

  // The shortest time from the start of the environment load to the main window.
  std::chrono::milliseconds StartDelay{2500};
  // The longest wait for the test pipe's reader.
  std::chrono::milliseconds TestPipeWait{5000};
  std::string TestPipePath = TestPipe::DefaultPath();

  // Start-up; false when the program is to end at once (the reason has been shown).
  bool InitInstance(const QStringList& arguments);
  // Exit, after the main window has closed: writes the configuration (an error is shown and
  // gives 0) and returns the exit code.
  int ExitInstance(int exitCode);

  MainFrame* Frame() const { return frame_.get(); }
  HelpConfig& Help() { return helpConfig_; }
  const TestPipe& Pipe() const { return testPipe_; }
  HelpViewer* Viewer() const { return viewer_; }
  ProgressSink& Progress() { return *progress_; }
  UserPrompts& Prompts() { return prompts_; }

  void OnAppAbout();
  // Language 1 English, 2 Chinese, 3 Portuguese: asks, closes the main window and stores the
  // language for the next start.
  void OnLanguage(int language);
  void OnHelp();
  // The help page of an instruction; while a PLC command runs only the test-log line.
  void ShowHelpTopic(std::u16string_view region);
  void WriteTestLog();

 private:
  bool NotBusy() const;
  void OpenHelp(const QString& page);

  Environment& env_;
  ProjectFiles& files_;
  TestPipe testPipe_;
  HelpConfig helpConfig_;
  std::optional<std::u16string> helpConfigError_;
  QtClipboard clipboard_;
  QtUserPrompts prompts_;
  QTranslator toolkitTexts_;  // the toolkit's own buttons and dialogs in the program's language
  MonitorLiveValues liveValues_;
  std::unique_ptr<MainFrame> frame_;
  std::unique_ptr<MainFrameEvents> events_;
  std::unique_ptr<QtProgressSink> progress_;
  QPointer<HelpViewer> viewer_;
};

} }  // namespace Tovra::VarnSoft
