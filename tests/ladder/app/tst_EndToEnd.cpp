// The road of a user through the running program against the simulator, through the main
// window's actions and the program editor: a new project, a network typed into the editor,
// compiled, downloaded, the PLC connected and the live value seen in the editor and the status
// chart, forced from the chart, disconnected,
// uploaded into a new project, saved and opened again; and an FXGP/WIN program imported on the FX type, compiled and saved.
#include <QFileDialog>
#include <QMdiSubWindow>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "ProgramAgainstSimulator.h"
#include "editor/BlockEditor.h"
#include "editor/MonitorLiveValues.h"
#include "env/Operand.h"
#include "env/PlcType.h"
#include "env/OperandResolve.h"
#include "comm/OnlineServices.h"
#include "comm/OnlineWrites.h"
#include "model/Pou.h"
#include "model/StlText.h"
#include "support/FileDialogUser.h"
#include "views/OutputPane.h"
#include "views/ProgramEditorFrame.h"
#include "views/ProgramEditorView.h"

using namespace Tovra;
namespace fs = std::filesystem;

namespace {

// The main block's networks as STL text, one string per network.
QStringList MainBlockAsStl() {
  QStringList texts;
  const Pou& main = FindPou(0, CurrentProject().programBlocks);
  for (const Network& network : main.history.networks) {
    Network copy = network;
    if (copy.form == FormLad) copy.ConvertToStl();
    QString text;
    for (const StlLine& line : copy.stlLines) text += QString::fromStdU16String(FormatStlLine(line)) + "/";
    texts << text;
  }
  return texts;
}

OperandCode Code(std::u16string_view text) {
  uint32_t word = 0;
  if (!OperandTextToCode(text, CurrentProject().managerVar, word)) qFatal("no operand");
  OperandCode code;
  DecodeOperandCode(word, CurrentProject().managerVar, code);
  return code;
}

// Answers the next file dialog with the path.
void ChooseFile(varn_test::ModalScript& script, const QString& path) {
  script.onFileDialog = [path](QFileDialog* dialog) {
    if (!varn_test::ChooseFile(dialog, path)) qWarning("the file dialog did not choose %s", qPrintable(path));
    static_cast<QDialog*>(dialog)->accept();
  };
}

}  // namespace

class TestEndToEnd : public QObject {
  Q_OBJECT
  varn_test::ProgramAgainstSimulator program;

  CProgramEditorMainView* EditorView() {
    QMdiSubWindow* child = program.Frame()->ChildFrame(ChildKind::ProgramEditor);
    auto* editor = child ? dynamic_cast<CProgramEditorFrm*>(child->widget()) : nullptr;
    return editor ? editor->MainPane().ActiveView() : nullptr;
  }
  // A line typed into the editor: its first character opens the in-place instruction edit,
  // Return places the element at the cell cursor, Right moves on to the next cell.
  void Type(const char* line) {
    CProgramEditorMainView* view = EditorView();
    QTest::keyClicks(view, QString(QLatin1Char(line[0])));
    QTest::keyClicks(&view->InstructionEdit(), line + 1);
    QTest::keyClick(&view->InstructionEdit(), Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Right);
  }

 private slots:
  void cleanup() { program.Stop(); }

  void newTypedCompiledOnlineSavedAndReopened() {
    program.Start("ZR50-TLMQV81");
    MainFrame* frame = program.Frame();
    program.Click(20101);  // New
    program.Click(20165);  // the program editor
    QVERIFY(EditorView());
    // The cell cursor on the first cell of the first network, where a click puts it.
    BlockEditor(*EditorView()->Block()).SelectRange(0, 0, 0, 0);
    Type("LAD_LD I0.0");
    Type("LAD_OUT Q0.0");
    QCOMPARE(MainBlockAsStl().value(0), QString("LD  I0.0/=  Q0.0/"));
    QVERIFY(GetEnvironment().ProjectModified);

    program.Click(20186);  // Compile: every network goes to STL and back; nothing to report
    QVERIFY2(program.WaitForWorkers(), "the command\'s worker to end");
    QCOMPARE(frame->Output()->View()->count(), 0);
    program.Click(20187);  // Compile All lists the image's sizes
    QVERIFY2(program.WaitForWorkers(), "the command\'s worker to end");
    QVERIFY(frame->Output()->View()->count() > 0);
    QCOMPARE(MainBlockAsStl().value(0), QString("LD  I0.0/=  Q0.0/"));

    // Download: the PLC asks nothing before it is written; afterwards it is asked whether to run.
    {
      varn_test::ModalScript script({IdNo});
      program.Click(20107);
      QVERIFY2(program.WaitForWorkers(), "the command\'s worker to end");
      QVERIFY(!script.boxes.empty());
    }
    QVERIFY(!program.State().Blocks.empty());

    // Online the editor shows the input's value as the monitor reads it.
    program.simulator.Update([](plcsim::SimState& s) { s.Memory.Area(plcsim::AreaDi)[0] = 1; });
    QVERIFY2(program.Connect(), "online with the PLC attached");
    MonitorLiveValues live;
    std::u16string text;
    QVERIFY2(varn_test::ProcessEventsUntil([&] { return live.ValueText(Code(u"I0.0"), false, 0, text); }),
             "a value of I0.0 in the editor");
    QCOMPARE(text, std::u16string(u"1"));
    // The editor draws it in olive above the contact.
    const QImage image = EditorView()->viewport()->grab().toImage();
    bool olive = false;
    for (int y = 0; y < image.height() && !olive; ++y)
      for (int x = 0; x < image.width() && !olive; ++x) olive = image.pixel(x, y) == QColor(128, 128, 0).rgb();
    QVERIFY(olive);
    // The output in the status chart: its live value, then forced from the chart.
    StatusChartModel& charts = CurrentProject().statusCharts;
    const uint32_t chart = charts.charts.ListIds().at(0);
    QVERIFY(charts.SetCellAddress(chart, 0, 0, u"Q0.0"));
    frame->RunCommand(20175);  // the status chart pane, which repaints its values for the monitor
    program.simulator.Update([](plcsim::SimState& s) { s.Memory.Area(plcsim::AreaDo)[0] = 1; });
    // The editor has shown the output's 0 already: the first other value.
    std::u16string value;
    QVERIFY2(varn_test::ProcessEventsUntil([&] {
               value = charts.GetCellValueText(CurrentMonitorMoment(), chart, 0, 0);
               return !value.empty() && value != u"Unknown" && value != u"0";
             }),
             "the new value of Q0.0 in the status chart");
    QCOMPARE(value, std::u16string(u"1"));
    QVERIFY(ForceChartCell(CurrentProject(), chart, 0, 0, 0));
    QVERIFY2(varn_test::ProcessEventsUntil([&] { return (program.State().Memory.Forced(plcsim::AreaDo)[0] & 1) != 0; }),
             "the force of Q0.0 in the PLC");
    QVERIFY2(varn_test::ProcessEventsUntil([&] { return charts.GetCellForcedState(CurrentMonitorMoment(), chart, 0, 0) == 0; }),
             "Q0.0 forced in the status chart");
    QVERIFY2(program.Disconnect(), "offline");
    QVERIFY(!live.ValueText(Code(u"I0.0"), false, 0, text));

    // Upload into a new project: the edits are not saved first (No), the PLC's program comes back.
    const Project* before = &CurrentProject();
    {
      varn_test::ModalScript script({IdNo});
      program.Click(20106);
      QVERIFY2(program.WaitForWorkers(), "the command\'s worker to end");
      QCOMPARE(script.boxes.size(), size_t(1));
    }
    QVERIFY(&CurrentProject() != before);
    QCOMPARE(MainBlockAsStl().value(0), QString("LD  I0.0/=  Q0.0/"));
    QVERIFY(GetEnvironment().ProjectPath.empty());

    // Saved under a name, then opened again into a new project.
    const QString path = QString::fromStdString((program.Dir() / "plant.qmw").string());
    {
      varn_test::ModalScript script;
      ChooseFile(script, path);
      program.Click(20104);
      QCOMPARE(script.fileDialogs, 1);
    }
    QVERIFY(fs::exists(path.toStdString()));
    QVERIFY(!GetEnvironment().ProjectModified);
    QVERIFY(frame->windowTitle().contains(path));
    program.Click(20101);
    QVERIFY(MainBlockAsStl().value(0) != QString("LD  I0.0/=  Q0.0/"));
    {
      varn_test::ModalScript script;
      ChooseFile(script, path);
      program.Click(20102);
      QVERIFY(script.boxes.empty());
    }
    QCOMPARE(MainBlockAsStl().value(0), QString("LD  I0.0/=  Q0.0/"));
    QCOMPARE(GetEnvironment().ProjectPath, path.toStdU16String());
    QVERIFY(!GetEnvironment().ProjectModified);

    // The same file on a type that allows one network less: the open cuts the last one and says
    // so, and the project shows as modified, so closing asks before the file is written without it.
    const int32_t saved = FindPou(0, CurrentProject().programBlocks).NetworkCount();
    QVERIFY(saved >= 2);
    PlcType& type = const_cast<PlcType&>(CurrentProject().Type());
    const auto limits = type.ProgramBlock;
    type.ProgramBlock.SizeItemInt = saved - 1;
    {
      varn_test::ModalScript script({IdOk});
      ChooseFile(script, path);
      program.Click(20102);
      QCOMPARE(script.boxes.size(), size_t(1));
      const QString note = QString("MAIN (INT0): 1 of %1 networks beyond the limit were removed").arg(saved);
      QVERIFY2(script.boxes[0].text.contains(note), qPrintable(script.boxes[0].text));
    }
    type.ProgramBlock = limits;
    QCOMPARE(FindPou(0, CurrentProject().programBlocks).NetworkCount(), saved - 1);
    QVERIFY(GetEnvironment().ProjectModified);
    QVERIFY(frame->windowTitle().endsWith("*]"));
    const auto written = fs::last_write_time(path.toStdString());
    {
      varn_test::ModalScript script({IdCancel});
      QVERIFY(!frame->close());
      QCOMPARE(script.boxes.size(), size_t(1));
      QCOMPARE(script.boxes[0].text, QString("Do you want to save the changes to your project?"));
    }
    QCOMPARE(fs::last_write_time(path.toStdString()), written);
  }

  // An FXGP/WIN program on the FX type: imported (no file name of its own), compiled, saved.
  void fxProgramImportedCompiledAndSaved() {
    program.Start("ZR32-KPTN40");
    const fs::path pmw = program.Dir() / "plant.pmw";
    {
      // LD X000 / OUT Y000 / END
      const uint16_t words[] = {0x2400, 0xC500, 0x000F};
      std::vector<uint8_t> file(348, 0);
      file[78] = uint8_t(96 + 2 * std::size(words));
      for (uint16_t word : words) {
        file.push_back(uint8_t(word));
        file.push_back(uint8_t(word >> 8));
      }
      std::ofstream(pmw, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    }
    {
      varn_test::ModalScript script;
      ChooseFile(script, QString::fromStdString(pmw.string()));
      program.Click(20103);
      QVERIFY(script.boxes.empty());
    }
    QVERIFY(GetEnvironment().ProjectPath.empty());
    QVERIFY(MainBlockAsStl().value(0).startsWith("LD  X000/OUT  Y000/"));
    program.Click(20187);  // Compile All
    QVERIFY2(program.WaitForWorkers(), "the command\'s worker to end");
    QVERIFY(program.Frame()->Output()->View()->count() > 0);
    const QString path = QString::fromStdString((program.Dir() / "plant.qmw").string());
    {
      varn_test::ModalScript script;
      ChooseFile(script, path);
      program.Click(20104);  // Save asks for a name: the .pmw file is never written over
      QCOMPARE(script.fileDialogs, 1);
    }
    QVERIFY(fs::exists(path.toStdString()));
  }
};

QTEST_MAIN(TestEndToEnd)
#include "tst_EndToEnd.moc"
