#include "app/VarnSoftApp.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <thread>

#include "app/AboutDialog.h"
#include "app/HelpViewer.h"
#include "app/MainCommands.h"
#include "app/MainFrame.h"
#include "app/ProgramEditorWindow.h"
#include "app/ProjectTreePane.h"
#include "app/TableWindows.h"
#include "app/ProjectFiles.h"
#include "comm/OnlineServices.h"
#include "env/Environment.h"
#include "env/Exceptions.h"
#include "env/Helpers.h"
#include "platform/os/FreeMemory.h"
#include "platform/text/Text.h"
#include "platform/threads/Threads.h"
#include "platform/widgets/SteadyPictures.h"
#include "platform/widgets/ToolkitTexts.h"
#include "views/MessageBox.h"
#include "views/OutputPane.h"
#include "views/ProgramEditorView.h"
#include "views/ResourceTables.h"

namespace Tovra { inline namespace VarnSoft {

VarnSoftApp::VarnSoftApp(Environment& env, ProjectFiles& files)
    : env_(env), files_(files), progress_(std::make_unique<QtProgressSink>(nullptr)) {}

VarnSoftApp::~VarnSoftApp() {
  if (frame_) {
    InstallOnlineServices({});
    CProgramEditorMainView::SetLiveValues(nullptr);
  }
  if (CurrentGuiEventReceiver() == events_.get()) SetGuiEventReceiver(nullptr);
  if (DialogOwner() == frame_.get()) SetDialogOwner(nullptr);
  if (viewer_) delete viewer_.data();
  SetClipboardBackend(nullptr);
}

bool VarnSoftApp::NotBusy() const {
  const int state = env_.OnlineState.load();
  return state == 0 || state == 1 || state == 3 || state == 4;
}

bool VarnSoftApp::InitInstance(const QStringList& arguments) {
  plat::KeepFreedMemoryForReuse();
  // Windows made for one use (file dialogs, message boxes) show the same icons every time.
  plat::UseSteadyIcons();
  SetClipboardBackend(&clipboard_);
  RegisterPrivateClipboardFormat();
  testPipe_.Connect(TestPipePath, TestPipeWait);

  const auto start = std::chrono::steady_clock::now();
  try {
    env_.Load();
  } catch (const ExceptionError& e) {
    ShowErrorBox(e.Message(), 16);
    return false;
  }
  // A short load is held until the start delay has passed; a longer one is not held further.
  const auto elapsed = std::chrono::steady_clock::now() - start;
  if (elapsed < StartDelay) std::this_thread::sleep_for(StartDelay - elapsed);
  // The toolkit's own texts (file dialogs, standard buttons, edit menus) speak the language too.
  plat::InstallToolkitTranslation(toolkitTexts_, QLocale(QString::fromUtf16(LanguageFileSuffix(env_.UiLanguage()) + 1)));

  if (!files_.CreateNew()) return false;
  // A missing or broken help configuration leaves the instruction pages out; the program runs.
  helpConfigError_ = helpConfig_.LoadOrReport(Environment::ProgramFolder() + u"/helpcfg.xml");

  frame_ = std::make_unique<MainFrame>(env_, files_);
  SetDialogOwner(frame_.get());
  InstallTableWindows(*frame_);
  InstallProgramEditor(*frame_);
  InstallProjectTree(*frame_, [this](std::u16string_view region) { ShowHelpTopic(region); });
  progress_ = std::make_unique<QtProgressSink>(frame_.get());
  events_ = std::make_unique<MainFrameEvents>(frame_.get(), progress_.get());
  prompts_.SetProgress(progress_.get());
  SetGuiEventReceiver(events_.get());
  InstallMainCommands(*frame_, env_, prompts_, *progress_);
  // The workers and the monitor report through the main window from now on, and the program
  // editor shows what the monitor reads.
  InstallOnlineServices({progress_.get(), &prompts_, nullptr});
  CProgramEditorMainView::SetLiveValues(&liveValues_);
  frame_->SetCommandHandler(20221, [this] { OnAppAbout(); });
  frame_->SetCommandHandler(20222, [this] { OnLanguage(LangEnglish); });
  frame_->SetCommandHandler(20223, [this] { OnLanguage(LangChinese); });
  frame_->SetCommandHandler(20224, [this] { OnLanguage(LangPortuguese); });
  frame_->SetCommandHandler(20230, [this] { OnHelp(); });
  // Without a window manager (a bare X server) maximising does nothing: start at the screen's size.
  if (QScreen* screen = frame_->screen()) frame_->setGeometry(screen->availableGeometry());
  frame_->showMaximized();
  frame_->repaint();
  if (helpConfigError_) {
    const std::u16string line = UiText("HelpConfigNotLoaded").arg(QString::fromStdU16String(*helpConfigError_)).toStdU16String();
    NotifyMainFrame(GuiEventOutputLine, TextDatum(line.c_str()));
  }

  // The first argument that is not an option names a project to open.
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (arguments[i].startsWith(u'-')) continue;
    const std::u16string path = QFileInfo(arguments[i]).absoluteFilePath().toStdU16String();
    bool repaired = false;
    if (files_.Open(path, repaired)) {
      env_.ProjectPath = path;
      env_.ProjectModified = repaired;  // as after Open
      NotifyMainFrame(0x000);  // the windows have the project; the title its path
    }
    break;
  }
  return true;
}

int VarnSoftApp::ExitInstance(int exitCode) {
  // Workers still running may be waiting for the windows: they are served while they end.
  plat::JoinAllThreads([] { QCoreApplication::processEvents(); });
  SetGuiEventReceiver(nullptr);
  InstallOnlineServices({});
  CProgramEditorMainView::SetLiveValues(nullptr);
  SetDialogOwner(nullptr);
  events_.reset();
  prompts_.SetProgress(nullptr);
  progress_ = std::make_unique<QtProgressSink>(nullptr);
  if (viewer_) delete viewer_.data();
  frame_.reset();
  try {
    env_.Save();
  } catch (const ExceptionError& e) {
    ShowErrorBox(e.Message(), 16);
    return 0;
  }
  testPipe_.Close();
  return exitCode;
}

void VarnSoftApp::OnAppAbout() {
  if (!NotBusy()) return;
  AboutDialog about(frame_.get());
  QObject::connect(&about, &AboutDialog::HelpRequested, &about, [this, &about] {
    about.accept();
    OpenHelp(QString());
  });
  about.exec();
}

void VarnSoftApp::OnLanguage(int language) {
  // Against the configured language, which an earlier choice in this run may have changed.
  if (!NotBusy() || env_.PlcConfig.Lang == language) return;
  if (RunMessageBox(TemplateYesNo, IconInformation, UiText("LanguageExit").toStdU16String()) != IdYes) return;
  // The close may ask to save, or wait for the monitor; the new language holds from the next
  // start whether the program closes now or not.
  if (frame_) frame_->close();
  env_.PlcConfig.Lang = language;
}

void VarnSoftApp::OnHelp() {
  if (!NotBusy()) return;
  OpenHelp(QString());
}

void VarnSoftApp::ShowHelpTopic(std::u16string_view region) {
  if (!NotBusy()) {
    WriteTestLog();
    return;
  }
  OpenHelp(QString::fromStdU16String(helpConfig_.FindHelpFile(region)));
}

void VarnSoftApp::OpenHelp(const QString& page) {
  if (!viewer_) viewer_ = new HelpViewer(HelpFolder(env_.UiLanguage()), frame_.get());
  viewer_->ShowPage(page);
  viewer_->show();
  viewer_->raise();
  viewer_->activateWindow();
}

void VarnSoftApp::WriteTestLog() {
  if (!testPipe_.IsOpen()) return;
  std::string line;
  if (WideToNarrow(u"无法进入帮助\r\n", line)) testPipe_.Write(line);
}

} }  // namespace Tovra::VarnSoft
