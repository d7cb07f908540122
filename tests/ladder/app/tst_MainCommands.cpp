// The File, View, PLC and Debug commands inside the main frame on the program's real project of
// the fixture PLC type: the system block through the type's plug-in, symbolic addressing, Save
// Binary, the transfers through the driver plug-in and the FX-mode element buttons.
#include <QFileDialog>
#include <QtTest>
#include <filesystem>

#include "FakeProjectFiles.h"
#include "ModelFixture.h"
#include "app/MainCommands.h"
#include "app/MainFrame.h"
#include "app/QtWorkerUi.h"
#include "env/Environment.h"
#include "env/Language.h"
#include "model/Project.h"
#include "support/FileDialogUser.h"
#include "support/ModalScript.h"
#include "support/TempDir.h"

using namespace Tovra;
namespace fs = std::filesystem;

namespace {

template <class Fn>
Fn PluginEntry(const PluginBinding& binding, const char* name) {
  void* entry = binding.LibraryHandle.Find(name);
  if (!entry) qFatal("missing test entry %s", name);
  return reinterpret_cast<Fn>(entry);
}
template <class Fn>
Fn SysBlockEntry(const char* name) { return PluginEntry<Fn>(varn_test::TestPlcType().SystemBlockLibrary, name); }
template <class Fn>
Fn DriverEntry(const char* name) { return PluginEntry<Fn>(varn_test::TestPlcType().PlcDriverLibrary, name); }

QString DriverLog() { return QString::fromStdU16String(DriverEntry<const char16_t* (*)()>("TestDriverLog")()); }

}  // namespace

class TestMainCommands : public QObject {
  Q_OBJECT
  std::unique_ptr<varn_test::FakeProjectFiles> files;
  std::unique_ptr<MainFrame> frame;
  std::unique_ptr<MainFrameEvents> events;
  std::unique_ptr<QtProgressSink> progress;
  QtUserPrompts prompts;
  Project* project = nullptr;
  Environment& env = GetEnvironment();

 private slots:
  void init() {
    SetUiLanguage(LangEnglish);
    env.OnlineState = 0;
    env.ProjectPath.clear();
    env.ProjectModified = false;
    env.PlcConfig.SymbolicAddr = 0;
    varn_test::RestoreTestLimits();
    project = &varn_test::PushNewProject();
    varn_test::TestPlcType().Communication.ExchSelf = 0;
    SysBlockEntry<void (*)()>("TestSysBlockReset")();
    DriverEntry<void (*)()>("TestDriverReset")();
    files = std::make_unique<varn_test::FakeProjectFiles>();
    frame = std::make_unique<MainFrame>(env, *files);
    progress = std::make_unique<QtProgressSink>(frame.get());
    InstallMainCommands(*frame, env, prompts, *progress);
    events = std::make_unique<MainFrameEvents>(frame.get());
    SetGuiEventReceiver(events.get());
    SetDialogOwner(frame.get());
    frame->show();
  }
  void cleanup() {
    SetGuiEventReceiver(nullptr);
    SetDialogOwner(nullptr);
    events.reset();
    progress.reset();
    frame.reset();
    env.OnlineState = 0;
    varn_test::TestPlcType().Communication.ExchSelf = 1;
  }

  // The plug-in's sheet gets every page; accepted, its pages come back and the project is
  // modified; cancelled or refused while online, nothing changes.
  void systemBlockThroughThePlugin() {
    const SystemBlockTable before = project->systemBlock;
    QVERIFY(!before.pages.current.empty());
    SysBlockEntry<void (*)(int)>("TestSysBlockSetConfigAnswer")(0);
    frame->RunCommand(20164);
    QCOMPARE(SysBlockEntry<int (*)()>("TestSysBlockConfigCalls")(), 1);
    QVERIFY(project->systemBlock == before);
    QVERIFY(!env.ProjectModified);

    env.OnlineState = 3;
    frame->RunCommand(20164);
    QCOMPARE(SysBlockEntry<int (*)()>("TestSysBlockConfigCalls")(), 1);
    env.OnlineState = 0;

    // The test plug-in's "user" inverts the first byte of every page and accepts.
    SysBlockEntry<void (*)(int)>("TestSysBlockSetConfigAnswer")(1);
    frame->RunCommand(20164);
    QCOMPARE(SysBlockEntry<int (*)()>("TestSysBlockConfigCalls")(), 2);
    for (const auto& [number, page] : before.pages.current) {
      const std::vector<uint8_t>& now = project->systemBlock.pages.Get(number).bytes;
      QCOMPARE(now.size(), page.bytes.size());
      if (!now.empty()) QCOMPARE(now[0], uint8_t(~page.bytes[0]));
    }
    QVERIFY(env.ProjectModified);
    QVERIFY(frame->windowTitle().endsWith("*]"));
  }

  // Twice toggled, the data blocks, program blocks and status charts are back as they were, with
  // the symbol shown in between; the setting ticks the command and the project stays unmodified.
  void symbolicAddressingTogglesBack() {
    SymbolTables& symbols = project->symbolTables;
    const uint32_t table = symbols.tables.ListIds().at(0);
    QVERIFY(symbols.SetRowType(table, 0, 1));  // BYTE
    QVERIFY(symbols.SetRowName(table, 0, u"Level"));
    QVERIFY(symbols.SetRowAddress(table, 0, u"VB10"));
    DataBlockTable& data = project->dataBlocks;
    const uint32_t page = data.pages.ListIds().at(0);
    data.SetRowType(page, 0, 1);
    data.SetRowAddress(page, 0, u"VB10");
    StatusChartModel& charts = project->statusCharts;
    const uint32_t chart = charts.charts.ListIds().at(0);
    QVERIFY(charts.SetCellAddress(chart, 0, 0, u"VB10"));
    const ProgramBlocks blocks = project->programBlocks;
    const DataBlockTable dataBefore = data;
    const StatusChartModel chartsBefore = charts;
    frame->RunCommand(20170);
    QCOMPARE(env.PlcConfig.SymbolicAddr, 1);
    QVERIFY(frame->CommandUiOf(20170).checked);
    QCOMPARE(data.pages.Get(page).rows.at(0).address, u"Level");
    QCOMPARE(charts.GetCellAddress(chart, 0, 0), u"Level");
    frame->RunCommand(20170);
    QCOMPARE(env.PlcConfig.SymbolicAddr, 0);
    QVERIFY(!frame->CommandUiOf(20170).checked);
    QVERIFY(project->programBlocks == blocks);
    QVERIFY(data == dataBefore);
    QVERIFY(charts == chartsBefore);
    QVERIFY(!env.ProjectModified);
  }

  // Save Binary writes the chosen file and leaves the project's path; while a PLC command holds
  // the link it is enabled but writes nothing.
  void saveBinaryWritesTheChosenFile() {
    varn_test::TempDir dir;
    const QString path = QString::fromStdString((dir / "plant.bin").string());
    env.ProjectPath = u"/somewhere/plant.qmw";
    {
      varn_test::ModalScript script;
      script.onFileDialog = [&](QFileDialog* dialog) {
        const bool chosen = varn_test::ChooseFile(dialog, path);
        static_cast<QDialog*>(dialog)->accept();
        QVERIFY(chosen);
      };
      env.OnlineState = 6;
      QVERIFY(frame->CommandUiOf(20109).enabled);
      frame->RunCommand(20109);
      QCOMPARE(script.fileDialogs, 0);
      env.OnlineState = 0;
      frame->RunCommand(20109);
      QCOMPARE(script.fileDialogs, 1);
      QVERIFY(script.boxes.empty());
    }
    QVERIFY(fs::file_size(path.toStdString()) > 0);
    QCOMPARE(env.ProjectPath, u"/somewhere/plant.qmw");
  }

  // A type whose driver plug-in moves the program: Download hands the pages over at once;
  // Upload asks to save a modified project first, and Cancel uploads nothing.
  void transfersThroughTheDriverPlugin() {
    frame->RunCommand(20107);
    QVERIFY(DriverLog().contains("ExcuteUserDownload"));
    QVERIFY(!DriverLog().contains("ExcuteUserUpload"));

    env.ProjectModified = true;
    {
      varn_test::ModalScript script({IdCancel});
      frame->RunCommand(20106);
      QCOMPARE(script.boxes.size(), size_t(1));
    }
    QVERIFY(!DriverLog().contains("ExcuteUserUpload"));
    const Project* before = project;
    {
      varn_test::ModalScript script({IdNo});
      frame->RunCommand(20106);
    }
    QVERIFY(DriverLog().contains("ExcuteUserUpload"));
    QVERIFY(&env.ProjectList.back() != before);
    QVERIFY(env.ProjectPath.empty());
  }

  // The FX-mode buttons fill a shown input dialog with the library's element names, offline only.
  void fxButtonsFillTheInputDialog() {
    QWidget input;
    std::u16string put;
    frame->SetInputDialog(&input, nullptr, [&](std::u16string_view text) { put = text; });
    frame->RunCommand(20241);
    QVERIFY(put.empty());  // hidden: the button is disabled
    input.show();
    project->managerFun.LadFxNameLd = u"LD";
    project->managerFun.LadFxNameCoil = u"OUT";
    frame->RunCommand(20241);
    QCOMPARE(put, u"LD");
    frame->RunCommand(20245);
    QCOMPARE(put, u"OUT");
    frame->RunCommand(20246);
    QVERIFY(put.empty());
  }
};

QTEST_MAIN(TestMainCommands)
#include "tst_MainCommands.moc"
