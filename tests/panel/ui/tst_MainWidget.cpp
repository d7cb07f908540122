// The main window: its frame right after start, the commands of the menus on the project, the
// manager tree and the property dock in step with the canvas, the modified flag, the keys of the
// canvas, and the window in each language.
#include <QCheckBox>
#include <QComboBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <sys/stat.h>

#include <optional>

#include "PanelUiTestSupport.h"
#include "support/ChildProcess.h"
#include "support/NormalUser.h"
#include "lib/ExceptionError.h"
#include "model/ProjectFile.h"
#include "platform/os/FreeMemory.h"
#include "ui/MainView.h"
#include "ui/EditBitmapLibraryWidget.h"
#include "ui/EditCommSettingWidget.h"
#include "ui/EditHardwareWidget.h"
#include "ui/MainWidget.h"
#include "ui/PropertyWidgets.h"
#include "ui/StartUp.h"
#include "ui/UnitGeometry.h"

using namespace Tovra;
using paneltest::Move;
using paneltest::Press;
using paneltest::Release;
using paneltest::ScriptedPrompts;

namespace {

// One main window on a project of its own, answering through a script.
struct Window {
  DataDisplay display;
  ScriptedPrompts prompts;
  std::unique_ptr<MainWidget> main;

  Window() {
    GlobalEnvironment().Lang = 1;
    main = std::make_unique<MainWidget>(display, GlobalEnvironment(), prompts);
  }
  QTreeWidgetItem* Item(int page, int unit = -1) const {
    QTreeWidgetItem* pageItem = main->tree()->topLevelItem(page);
    return unit < 0 || !pageItem ? pageItem : pageItem->child(unit);
  }
  int TabIndex() const { return main->tabs()->currentIndex(); }
  QString TabTitle() const { return main->tabs()->tabText(main->tabs()->currentIndex()); }
  const std::vector<Unit>& Units(int page = 0) const { return display.Pages[page].Units; }
  // The canvas position of a panel point.
  QPoint OnCanvas(int x, int y) const { return QPoint(x * display.Scale + 1, y * display.Scale + 1); }
  template <class W>
  W* InTab(int tab, const char* name) const {
    return main->tabs()->widget(tab)->findChild<W*>(QString::fromLatin1(name));
  }
};

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A project file on disk with two pages, the second holding a static text at (10, 20).
QString TwoPageProject(const QTemporaryDir& dir) {
  DataDisplay display;
  NewProject(display);
  display.AddPage(DataPage{});
  EditStaticText text;
  text.X = 10;
  text.Y = 20;
  text.Text = QStringLiteral("AB");
  display.InsertUnit(text);
  const QString path = dir.path() + QStringLiteral("/two.qmx");
  return SaveProject(display, path) ? path : QString();
}

// A project file on disk of one page with the units.
QString OnePageProject(const QTemporaryDir& dir, const std::vector<Unit>& units) {
  DataDisplay display;
  NewProject(display);
  display.Pages[0].Units = units;
  const QString path = dir.path() + QStringLiteral("/one.qmx");
  return SaveProject(display, path) ? path : QString();
}

// A unit whose stored values lie outside its fields, as a hand-made or damaged file holds them,
// with a field that shows one of them and the text it shows there.
struct OutsideItsField {
  const char* name;
  Unit unit;
  const char* field;
  QString shown;
};

const std::vector<OutsideItsField>& OutsideTheirFields() {
  static const std::vector<OutsideItsField> rows = [] {
    EditStaticText text;
    text.X = -5;
    text.Y = -3;
    text.Text = QStringLiteral("Left");
    EditVariable variable;
    variable.EditEnable = 9;
    variable.ConstType = 20;
    EditDate date;
    date.EditEnable = 7;
    EditTime time;
    time.EditEnable = -1;
    EditTextList texts;
    texts.EditEnable = 5;
    EditBitmapList bitmaps;
    bitmaps.EditEnable = 3;
    return std::vector<OutsideItsField>{
        {"negative position", text, "spinBoxX", QStringLiteral("-5")},
        {"variable edit enable and value type", variable, "comboBoxEditConstType", QStringLiteral("20")},
        {"date edit enable", date, "comboBoxEditEnable", QStringLiteral("7")},
        {"time edit enable", time, "comboBoxEditEnable", QStringLiteral("-1")},
        {"text list edit enable", texts, "comboBoxEditEnable", QStringLiteral("5")},
        {"bitmap list edit enable", bitmaps, "comboBoxEditEnable", QStringLiteral("3")},
    };
  }();
  return rows;
}

// A settings dialog answered from the keyboard: the named widget takes the focus, the text is
// typed into it, and Enter is pressed when the only default button is OK (any other would
// start its own work). The buttons that Enter would press are noted; a dialog that is still
// open afterwards counts as rejected.
template <class Dialog>
std::function<int(QDialog&)> EnterIn(const QString& focus, const QString& typed, QStringList& defaults) {
  return [focus, typed, &defaults](QDialog& dialog) {
    dialog.show();
    QWidget* target = dialog.findChild<QWidget*>(focus);
    if (!qobject_cast<Dialog*>(&dialog) || !target) return int(QDialog::Rejected);
    target->setFocus();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(target)) spin->selectAll();
    if (!typed.isEmpty()) QTest::keyClicks(target, typed);
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
      if (button->isDefault()) defaults.append(button->objectName());
    }
    if (defaults != QStringList{QStringLiteral("pushButtonOk")}) return int(QDialog::Rejected);
    QTest::keyClick(target, Qt::Key_Return);
    return dialog.isVisible() ? int(QDialog::Rejected) : dialog.result();
  };
}

// The boxes of the application object's last catch, which the program's event loop runs under
// in these tests as it does in the program.
ScriptedPrompts& LastCatch() {
  static ScriptedPrompts prompts;
  return prompts;
}

}  // namespace

class TestMainWidget : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    paneltest::LoadFixtureCatalogue();
    installation = std::make_unique<paneltest::InstalledTranslation>(QStringLiteral("en_US"));
    QVERIFY(installation->Loaded());
  }

  // Nothing that a test did not mean escaped a command.
  void cleanup() {
    for (const ScriptedPrompts::Shown& box : LastCatch().shown) qWarning() << box.text;
    QVERIFY(LastCatch().shown.empty());
  }

  void AfterStartTheWindowShowsAnUntitledProject() {
    Window w;
    QCOMPARE(w.main->windowTitle(), QStringLiteral("Untitled[*] - Varn IHM 1.2"));
    QVERIFY(!w.main->isWindowModified());
    w.main->updateActionStatus();
    QVERIFY(!w.main->actionViewGrid->isChecked());
    QVERIFY(w.main->actionViewScale300->isChecked());
    QVERIFY(!w.main->actionViewScale100->isChecked());
    QVERIFY(w.main->actionHelpSelectLang_en_US->isChecked());
    QVERIFY(!w.main->actionHelpSelectLang_zh_CN->isChecked());
    // One page, selected, shown on the page tab; the empty tab was current only while building.
    QCOMPARE(w.main->tree()->topLevelItemCount(), 1);
    QCOMPARE(w.Item(0)->text(0), QStringLiteral("Display Page [1]"));
    QCOMPARE(w.main->tree()->currentItem(), w.Item(0));
    QCOMPARE(w.TabIndex(), 1);
    QCOMPARE(w.main->tabs()->count(), 13);
    QCOMPARE(w.main->tabs()->tabText(0), QStringLiteral("Empty Property"));
    QCOMPARE(w.main->canvas()->size(), QSize(128 * 3, 64 * 3));
    // The canvas menu holds the six edit actions of the Edit menu.
    QCOMPARE(w.main->canvasMenu()->actions(),
             (QList<QAction*>{w.main->actionEditCut, w.main->actionEditCopy, w.main->actionEditPaste, w.main->actionEditRemove,
                              w.main->actionEditMoveUp, w.main->actionEditMoveDown}));
    // The status cells: the sample texts gave the widths, the tick empties the first three.
    w.main->updateStatusBar();
    for (int i = 0; i < 3; ++i) {
      QVERIFY(w.main->statusCell(i)->text().isEmpty());
      QVERIFY(w.main->statusCell(i)->minimumWidth() > 0);
    }
  }

  void MenusToolBarAndDocksStandAsLaidOut() {
    Window w;
    QStringList menus;
    for (QAction* action : w.main->menuBarThis->actions()) menus.append(action->text());
    QCOMPARE(menus, (QStringList{"&File", "&View", "&Edit", "&Tool", "&Help"}));
    QStringList view;
    for (QAction* action : w.main->menuView->actions()) view.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(view, (QStringList{"&Grid", "&Snap to Grid", "-", "Sc&ale", "-", "Target Hardware's PLC &Type...", "LC&D Settings...",
                                "&Bitmap Libray Manager...", "-", "&Communication Settings...", "-", "Message Output",
                                "Project Manager", "Object Property"}));
    QVERIFY(!w.main->toolBar()->actions().contains(w.main->actionViewPlcType));
    QCOMPARE(w.main->toolBar()->actions().size(), 37);  // 32 commands, 5 separators
    for (QDockWidget* dock : {w.main->dockWidgetManager, w.main->dockWidgetProperty, w.main->dockWidgetMessageOutput}) {
      QCOMPARE(dock->features(), QDockWidget::DockWidgetMovable);
    }
    QCOMPARE(w.main->dockWidgetArea(w.main->dockWidgetManager), Qt::LeftDockWidgetArea);
    QCOMPARE(w.main->dockWidgetArea(w.main->dockWidgetProperty), Qt::RightDockWidgetArea);
    QCOMPARE(w.main->dockWidgetArea(w.main->dockWidgetMessageOutput), Qt::BottomDockWidgetArea);
    QCOMPARE(w.main->actionEditRemove->shortcut(), QKeySequence(Qt::Key_Delete));
  }

  void PlacingAStaticTextIsFollowedByCanvasTreeAndTabAtEveryKey() {
    Window w;
    w.main->actionEditStaticText->trigger();
    QCOMPARE(w.Units().size(), size_t(1));
    QCOMPARE(w.display.UnitSelection, MakeSelection(0, 0));
    QVERIFY(w.main->isWindowModified());
    QTreeWidgetItem* item = w.Item(0, 0);
    QVERIFY(item);
    QCOMPARE(item->text(0), QStringLiteral("Static Text [1]"));
    QCOMPARE(item->text(1), QStringLiteral("0, 0"));
    QCOMPARE(w.main->tree()->currentItem(), item);
    QCOMPARE(w.TabTitle(), QStringLiteral("Static Text Property"));
    // The new text takes the project's font.
    QCOMPARE(std::get<EditStaticText>(w.Units()[0]).Font, w.display.Font);

    w.main->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.main.get()));
    auto* edit = w.InTab<QLineEdit>(w.TabIndex(), "lineEditEditText");
    QVERIFY(edit);
    edit->setFocus();
    QImage before = w.main->canvas()->drawPage().copy();
    QString typed;
    for (QChar key : QStringLiteral("Wide")) {
      QTest::keyClick(edit, key.toLatin1());
      typed += key;
      const auto& text = std::get<EditStaticText>(w.Units()[0]);
      QCOMPARE(text.Text, typed);
      const QRect extent = UnitExtent(w.display, &w.Units()[0]);
      QCOMPARE(item->text(2), QStringLiteral("%1, %2").arg(extent.width()).arg(extent.height()));
      QCOMPARE(item->text(0), QStringLiteral("Static Text [1]"));
      const QImage after = w.main->canvas()->drawPage().copy();
      QVERIFY(after != before);
      before = after;
    }
  }

  void ATextTakesNoLineBreakOrTabAtEntry() {
    Window w;
    w.main->actionEditStaticText->trigger();
    auto* edit = w.InTab<QLineEdit>(w.TabIndex(), "lineEditEditText");
    QApplication::clipboard()->setText(QStringLiteral("one\ttwo\r\nthree\nfour"));
    edit->paste();
    QCOMPARE(std::get<EditStaticText>(w.Units()[0]).Text, QStringLiteral("one two  three four"));
    // The canvas box is one line high, as the panel shows it.
    const QRect extent = UnitExtent(w.display, &w.Units()[0]);
    QCOMPARE(extent.height(), TextBox(w.display.Font, 0, 0, QStringLiteral("x")).height());
  }

  void TheTreeListsPagesAndUnitsAndSelectsThroughTheirItems() {
    QTemporaryDir dir;
    const QString path = TwoPageProject(dir);
    Window w;
    QVERIFY(w.main->loadFile(path));
    w.main->updateManager();
    QCOMPARE(w.main->tree()->topLevelItemCount(), 2);
    QCOMPARE(w.Item(1)->text(0), QStringLiteral("Display Page [2]"));
    QCOMPARE(w.Item(0)->childCount(), 0);
    QTreeWidgetItem* text = w.Item(1, 0);
    QCOMPARE(text->text(0), QStringLiteral("Static Text [1]"));
    QCOMPARE(text->text(1), QStringLiteral("10, 20"));
    const QRect extent = UnitExtent(w.display, &w.Units(1)[0]);
    QCOMPARE(text->text(2), QStringLiteral("%1, %2").arg(extent.width()).arg(extent.height()));
    QVERIFY(!w.main->isWindowModified());

    // Choosing the second page's item selects the page itself.
    w.main->tree()->setCurrentItem(w.Item(1));
    QCOMPARE(w.display.UnitSelection, MakeSelection(1, kPageItself));
    QCOMPARE(w.TabIndex(), 1);
    QVERIFY(w.main->isWindowModified());
    w.main->setCurrentFile(path);
    w.main->tree()->setCurrentItem(w.Item(1));
    QVERIFY(!w.main->isWindowModified());
    w.main->tree()->setCurrentItem(text);
    QCOMPARE(w.display.UnitSelection, MakeSelection(1, 0));
    QCOMPARE(w.TabTitle(), QStringLiteral("Static Text Property"));

    // A page tab edit changes the page's mask; a tab of another kind edits nothing.
    auto* mask2 = w.InTab<QCheckBox>(1, "checkBoxMask2");
    mask2->click();
    QCOMPARE(w.display.Pages[1].GroupMask, 0x05);
    auto* x = w.InTab<QSpinBox>(2, "spinBoxX");  // the variable tab
    x->setValue(77);
    QCOMPARE(UnitPosition(&w.Units(1)[0]), QPoint(10, 20));
  }

  void ACanvasClickSelectsTheTreeItemAndMarksTheProject() {
    Window w;
    w.main->actionEditStaticProgressBar->trigger();
    w.main->actionEditDataPage->trigger();
    w.main->setCurrentFile(QString());
    w.display.UnitSelection = MakeSelection(0, kPageItself);
    w.main->updateManagerSelect();
    Press(w.main->canvas(), w.OnCanvas(2, 2));
    Release(w.main->canvas(), w.OnCanvas(2, 2));
    QCOMPARE(w.display.UnitSelection, MakeSelection(0, 0));
    QCOMPARE(w.main->tree()->currentItem(), w.Item(0, 0));
    QCOMPARE(w.TabTitle(), QStringLiteral("Static Progress Bar Property"));
    QVERIFY(w.main->isWindowModified());
  }

  void DraggingMovesTheUnitInTreeAndPositionFields() {
    Window w;
    w.main->actionEditStaticProgressBar->trigger();
    auto* x = w.InTab<QSpinBox>(w.TabIndex(), "spinBoxX");
    auto* y = w.InTab<QSpinBox>(w.TabIndex(), "spinBoxY");
    MainView* canvas = w.main->canvas();
    Press(canvas, w.OnCanvas(1, 1));
    for (int step = 1; step <= 3; ++step) {
      Move(canvas, w.OnCanvas(1 + 5 * step, 1 + 2 * step));
      QCOMPARE(w.Item(0, 0)->text(1), QStringLiteral("%1, %2").arg(5 * step).arg(2 * step));
      QCOMPARE(x->value(), 5 * step);
      QCOMPARE(y->value(), 2 * step);
    }
    Release(canvas, w.OnCanvas(16, 7));
    QCOMPARE(w.Item(0, 0)->text(0), QStringLiteral("Static Progress Bar [1]"));
    // Typing into the field moves it back.
    x->setValue(3);
    QCOMPARE(UnitPosition(&w.Units()[0]), QPoint(3, 6));
    QCOMPARE(w.Item(0, 0)->text(1), QStringLiteral("3, 6"));
  }

  void AKeyCommandDuringADragEndsTheDrag() {
    Window w;
    w.main->actionEditStaticProgressBar->trigger();
    w.main->actionEditStaticProgressBar->trigger();
    SetUnitPosition(&w.display.Pages[0].Units[1], 40, 20);
    w.main->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.main.get()));
    MainView* canvas = w.main->canvas();
    canvas->setFocus();
    Press(canvas, w.OnCanvas(41, 21));
    QVERIFY(canvas->dragging());
    // Up moves the pressed unit before the other one; the drag must not follow the index.
    QTest::keyClick(canvas, Qt::Key_Up);
    QCOMPARE(UnitPosition(&w.Units()[0]), QPoint(40, 20));
    QVERIFY(!canvas->dragging());
    Move(canvas, w.OnCanvas(60, 30));
    QCOMPARE(UnitPosition(&w.Units()[0]), QPoint(40, 20));
    QCOMPARE(UnitPosition(&w.Units()[1]), QPoint(0, 0));
    // Del removes it while the mouse is still held; the next moves touch nothing.
    QTest::keyClick(canvas, Qt::Key_Delete);
    QCOMPARE(w.Units().size(), size_t(1));
    Move(canvas, w.OnCanvas(70, 40));
    QCOMPARE(UnitPosition(&w.Units()[0]), QPoint(0, 0));
    Release(canvas, w.OnCanvas(70, 40));
  }

  void SnapMovesTheUnitOrEveryUnitOfThePage() {
    Window w;
    w.main->actionEditStaticProgressBar->trigger();
    w.main->actionEditStaticProgressBar->trigger();
    SetUnitPosition(&w.display.Pages[0].Units[0], 13, 23);
    SetUnitPosition(&w.display.Pages[0].Units[1], 3, 24);
    w.main->setCurrentFile(QString());
    w.main->actionViewSnapToGrid->trigger();  // the second unit is selected
    QCOMPARE(UnitPosition(&w.Units()[1]), QPoint(0, 32));
    QCOMPARE(UnitPosition(&w.Units()[0]), QPoint(13, 23));
    QCOMPARE(w.Item(0, 1)->text(1), QStringLiteral("0, 32"));
    QCOMPARE(w.InTab<QSpinBox>(w.TabIndex(), "spinBoxY")->value(), 32);
    QVERIFY(w.main->isWindowModified());
    w.main->tree()->setCurrentItem(w.Item(0));
    SetUnitPosition(&w.display.Pages[0].Units[1], 3, 24);
    w.main->actionViewSnapToGrid->trigger();
    QCOMPARE(UnitPosition(&w.Units()[0]), QPoint(16, 16));
    QCOMPARE(UnitPosition(&w.Units()[1]), QPoint(0, 32));
    QCOMPARE(w.Item(0, 0)->text(1), QStringLiteral("16, 16"));
    // A project whose grid step is 0 keeps its units where they are.
    w.display.GridWidth = 0;
    SetUnitPosition(&w.display.Pages[0].Units[0], 13, 23);
    w.main->actionViewSnapToGrid->trigger();
    QCOMPARE(UnitPosition(&w.Units()[0]), QPoint(13, 16));
  }

  void SaveNewAndOpen() {
    QTemporaryDir dir;
    Window w;
    w.main->actionEditStaticText->trigger();
    // Save of an untitled project asks for a name; a bare name gets the project extension.
    w.prompts.fileNames = {dir.path() + QStringLiteral("/panel")};
    w.main->actionFileSave->trigger();
    const QString saved = dir.path() + QStringLiteral("/panel.qmx");
    QVERIFY(QFileInfo::exists(saved));
    QVERIFY(!QFileInfo::exists(dir.path() + QStringLiteral("/panel")));
    QCOMPARE(w.main->windowTitle(), saved + QStringLiteral("[*] - Varn IHM 1.2"));
    QVERIFY(!w.main->isWindowModified());
    QCOMPARE(w.main->statusBar()->currentMessage(), QStringLiteral("File Saved"));

    // New on a modified project: Cancel keeps it; No discards it.
    w.main->actionEditVariable->trigger();
    w.prompts.answers = {QMessageBox::Cancel};
    w.main->actionFileNew->trigger();
    QCOMPARE(w.Units().size(), size_t(2));
    QVERIFY(w.main->isWindowModified());
    w.prompts.answers = {QMessageBox::No};
    w.main->actionFileNew->trigger();
    QCOMPARE(w.display.Pages.size(), size_t(1));
    QVERIFY(w.Units().empty());
    QCOMPARE(w.display.UnitSelection, MakeSelection(0, kPageItself));
    QCOMPARE(w.main->windowTitle(), QStringLiteral("Untitled[*] - Varn IHM 1.2"));
    QVERIFY(!w.main->isWindowModified());
    QCOMPARE(w.main->tree()->topLevelItem(0)->childCount(), 0);

    // Open: the saved file comes back with its unit.
    w.prompts.fileNames = {saved};
    w.main->actionFileOpen->trigger();
    QCOMPARE(w.Units().size(), size_t(1));
    QCOMPARE(w.main->currentFileName(), saved);
    QCOMPARE(w.Item(0, 0)->text(0), QStringLiteral("Static Text [1]"));
    QCOMPARE(w.main->statusBar()->currentMessage(), QStringLiteral("File Loaded"));

    // A file that is no project: the box, the status text, the old project and its flag.
    w.main->actionEditVariable->trigger();
    QFile junk(dir.path() + QStringLiteral("/junk.qmx"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("no project");
    junk.close();
    w.prompts.answers = {QMessageBox::No};
    w.prompts.fileNames = {junk.fileName()};
    w.main->actionFileOpen->trigger();
    QCOMPARE(w.prompts.shown.back().kind, QStringLiteral("critical"));
    QCOMPARE(w.prompts.shown.back().text, QStringLiteral("Can Not Read File\r\nProject File Get Section Name Error\r\nAt Byte: 0\r\n"
                                                         "Expected: A Record Name (Printable Characters Ended by a Zero Byte)"));
    QCOMPARE(w.main->statusBar()->currentMessage(), QStringLiteral("File Loading Canceled"));
    QCOMPARE(w.Units().size(), size_t(2));
    QVERIFY(w.main->isWindowModified());
    QCOMPARE(w.main->currentFileName(), saved);

    // Open answered No, then the file dialog cancelled: the project and its flag stay.
    w.prompts.answers = {QMessageBox::No};
    w.main->actionFileOpen->trigger();
    QCOMPARE(w.Units().size(), size_t(2));
    QVERIFY(w.main->isWindowModified());
  }

  // A project holding a font the panel image cannot carry opens as stored, shows it in the tab,
  // keeps it while other fields are edited, and Compile names and selects its unit.
  void AFontOfAnySizeOpensAndCompilesToTheFontError() {
    QTemporaryDir dir;
    EditStaticText small, big;
    small.Text = QStringLiteral("ok");
    big.X = 20;
    big.Text = QStringLiteral("Big");
    big.Font.FontSize = 100;
    const QString path = OnePageProject(dir, {small, big});
    Window w;
    w.prompts.fileNames = {path};
    w.main->actionFileOpen->trigger();
    QCOMPARE(w.prompts.Count(QStringLiteral("critical")), 0);
    QCOMPARE(w.Units().size(), size_t(2));
    QCOMPARE(std::get<EditStaticText>(w.Units()[1]).Font.FontSize, 100);

    w.main->actionToolsCompile->trigger();
    QCOMPARE(w.prompts.Count(QStringLiteral("critical")), 1);
    QCOMPARE(w.prompts.shown.back().text, QStringLiteral("Font Too Large (Glyph Over 251 Bytes)\r\nPage Number: 1\r\nUnit Number: 2\r\n"));
    QCOMPARE(w.display.UnitSelection, MakeSelection(0, 1));
    QCOMPARE(w.main->tree()->currentItem(), w.Item(0, 1));
    QCOMPARE(w.InTab<QComboBox>(w.TabIndex(), "comboBoxFontSize")->currentText(), QStringLiteral("100"));
    w.InTab<QCheckBox>(w.TabIndex(), "checkBoxFontItalic")->click();
    QVERIFY(std::get<EditStaticText>(w.Units()[1]).Font.FontItalic);
    QCOMPARE(std::get<EditStaticText>(w.Units()[1]).Font.FontSize, 100);
  }

  // A unit that a file placed at a negative position shows it in the X and Y fields, and keeps
  // it when another field of its tab is edited.
  void ANegativePositionStaysWhenAnotherFieldIsEdited() {
    QTemporaryDir dir;
    Window w;
    w.prompts.fileNames = {OnePageProject(dir, {OutsideTheirFields()[0].unit})};
    w.main->actionFileOpen->trigger();
    w.main->tree()->setCurrentItem(w.Item(0, 0));
    QCOMPARE(w.Item(0, 0)->text(1), QStringLiteral("-5, -3"));
    QCOMPARE(w.InTab<QSpinBox>(w.TabIndex(), "spinBoxX")->value(), -5);
    QCOMPARE(w.InTab<QSpinBox>(w.TabIndex(), "spinBoxY")->value(), -3);
    w.main->setWindowModified(false);
    w.InTab<QCheckBox>(w.TabIndex(), "checkBoxInvert")->click();
    const auto& unit = std::get<EditStaticText>(w.Units()[0]);
    QCOMPARE(unit.Invert, 1);
    QCOMPARE(QPoint(unit.X, unit.Y), QPoint(-5, -3));
    QCOMPARE(w.Item(0, 0)->text(1), QStringLiteral("-5, -3"));
    QVERIFY(w.main->isWindowModified());
  }

  // A value outside its field (a negative position, an entry index outside its drop-down list)
  // shows as stored, and ticking Invert and saving writes it back as it was.
  void AValueOutsideItsFieldIsSavedAsItWas_data() {
    QTest::addColumn<int>("row");
    for (size_t i = 0; i < OutsideTheirFields().size(); ++i) QTest::newRow(OutsideTheirFields()[i].name) << int(i);
  }
  void AValueOutsideItsFieldIsSavedAsItWas() {
    QFETCH(int, row);
    const OutsideItsField& c = OutsideTheirFields()[size_t(row)];
    QTemporaryDir dir;
    const QString path = OnePageProject(dir, {c.unit});
    Window w;
    w.prompts.fileNames = {path};
    w.main->actionFileOpen->trigger();
    w.main->tree()->setCurrentItem(w.Item(0, 0));
    QWidget* field = w.InTab<QWidget>(w.TabIndex(), c.field);
    QVERIFY(field);
    if (auto* list = qobject_cast<QComboBox*>(field)) QCOMPARE(list->currentText(), c.shown);
    if (auto* number = qobject_cast<QSpinBox*>(field)) QCOMPARE(QString::number(number->value()), c.shown);
    w.InTab<QCheckBox>(w.TabIndex(), "checkBoxInvert")->click();
    w.main->actionFileSave->trigger();
    QVERIFY(!w.main->isWindowModified());
    DataDisplay saved;
    QVERIFY(LoadProject(saved, path));
    Unit expected = c.unit;
    std::visit([](auto& unit) { unit.Invert = 1; }, expected);
    QCOMPARE(saved.Pages[0].Units.size(), size_t(1));
    QVERIFY(saved.Pages[0].Units[0] == expected);
    QVERIFY(w.prompts.shown.empty());
  }

  // The property tabs ask and tell through the window's prompts: a text of a text list, the
  // bitmap library of a bitmap, a refused font size typed; a stored size beyond the carried ones
  // is never refused while the user types nothing over it.
  void ThePropertyTabsAskAndTellThroughTheWindowsPrompts() {
    QTemporaryDir dir;
    EditTextList texts;
    EditStaticBitmap bitmap;
    bitmap.X = 40;
    EditStaticText big;
    big.X = 80;
    big.Text = QStringLiteral("Big");
    big.Font.FontSize = 96;
    Window w;
    w.prompts.fileNames = {OnePageProject(dir, {texts, bitmap, big})};
    w.main->actionFileOpen->trigger();
    w.main->show();

    w.main->tree()->setCurrentItem(w.Item(0, 0));
    w.prompts.texts = {QStringLiteral("first")};
    w.InTab<QPushButton>(w.TabIndex(), "pushButtonAdd")->click();
    QCOMPARE(w.prompts.textsAsked, QStringList{QString()});
    QCOMPARE(std::get<EditTextList>(w.Units()[0]).Texts, QStringList{QStringLiteral("first")});

    w.main->tree()->setCurrentItem(w.Item(0, 1));
    w.InTab<QPushButton>(w.TabIndex(), "pushButtonSelect")->click();
    QCOMPARE(w.prompts.dialogTitles, QStringList{QStringLiteral("Bitmap Library Manager")});

    w.main->tree()->setCurrentItem(w.Item(0, 2));
    auto* sizes = w.InTab<QComboBox>(w.TabIndex(), "comboBoxFontSize");
    QCOMPARE(sizes->currentText(), QStringLiteral("96"));
    // The field takes the keyboard, sees Enter and loses it; another field is edited.
    sizes->lineEdit()->setFocus();
    QTest::keyClick(sizes->lineEdit(), Qt::Key_Return);
    w.InTab<QCheckBox>(w.TabIndex(), "checkBoxInvert")->setFocus();
    w.InTab<QCheckBox>(w.TabIndex(), "checkBoxInvert")->click();
    QCOMPARE(std::get<EditStaticText>(w.Units()[2]).Font.FontSize, 96);
    QCOMPARE(std::get<EditStaticText>(w.Units()[2]).Invert, 1);
    QVERIFY(w.prompts.shown.empty());
    // A size typed that no panel carries is told through the prompts; the element keeps its own.
    sizes->lineEdit()->setFocus();
    sizes->lineEdit()->selectAll();
    QTest::keyClicks(sizes->lineEdit(), QStringLiteral("200"));
    QTest::keyClick(sizes->lineEdit(), Qt::Key_Return);
    QCOMPARE(w.prompts.Count(QStringLiteral("warning")), 1);
    QCOMPARE(w.prompts.shown.back().text, QStringLiteral("Font size 200 cannot be used: a panel carries font sizes from 1 to 72 points."));
    QCOMPARE(std::get<EditStaticText>(w.Units()[2]).Font.FontSize, 96);
    QCOMPARE(sizes->currentText(), QStringLiteral("96"));
  }

  void NewKeepsTheDocksAsTheUserSizedThem() {
    Window w;
    w.main->resize(1000, 800);
    w.main->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.main.get()));
    w.main->resizeDocks({w.main->dockWidgetMessageOutput, w.main->dockWidgetManager}, {300, 350}, Qt::Vertical);
    w.main->resizeDocks({w.main->dockWidgetManager}, {320}, Qt::Horizontal);
    QApplication::processEvents();
    const QSize output = w.main->dockWidgetMessageOutput->size();
    const QSize manager = w.main->dockWidgetManager->size();
    QVERIFY(output.height() > 250);
    w.main->actionFileNew->trigger();
    QApplication::processEvents();
    QCOMPARE(w.main->dockWidgetMessageOutput->size(), output);
    QCOMPARE(w.main->dockWidgetManager->size(), manager);
  }

  // A project of large bitmaps replaced gives back the memory it held: the canvas draws each
  // bitmap in four pictures, which go with the project, and the heap, which keeps what it frees
  // for reuse, hands them back to the system, so that the program's resident memory is about what
  // it was before the project came. Replaced by New, by Open of another file, by a file dropped.
  void ReplacingALargeProjectGivesItsMemoryBack_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("new") << "new";
    QTest::newRow("open") << "open";
    QTest::newRow("dropped") << "dropped";
  }
  void ReplacingALargeProjectGivesItsMemoryBack() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    QSKIP("a sanitizer's allocator keeps and gives back memory its own way");
#endif
    QFETCH(QString, how);
    QTemporaryDir dir;
    const QString small = TwoPageProject(dir);
    // 16 bitmaps of 500 x 1000 pixels, the most a bitmap holds at that width: 128 MB of pictures.
    DataDisplay large;
    NewProject(large);
    for (int i = 0; i < 16; ++i) {
      LibraryBitmap bitmap;
      bitmap.Name = QString::number(i);
      bitmap.Width = 500;
      bitmap.Height = 1000;
      bitmap.Pixels = QByteArray(500 * 125, char(i * 7));
      large.Bitmaps.push_back(bitmap);
    }
    const QString path = dir.filePath(QStringLiteral("large.qmx"));
    QVERIFY(SaveProject(large, path));
    large = DataDisplay();
    Window w;
    const auto resident = [] {
      const plat::HeapUse heap = plat::CurrentHeapUse();
      return double(heap.used + heap.residentFree) / (1 << 20);
    };
    const double before = resident();
    w.prompts.fileNames = {path};
    w.main->actionFileOpen->trigger();
    QCOMPARE(w.display.Bitmaps.size(), size_t(16));
    const double opened = resident();
    // What the program takes while the project is open and keeps after it (a cache, the next
    // project) lies above the project's memory in the heap, which then cannot shrink by itself:
    // a block taken here, larger than any gap the heap holds, stands for it.
    const QByteArray later(8 << 20, 'x');
    if (how == QLatin1String("new")) {
      w.main->actionFileNew->trigger();
    } else if (how == QLatin1String("open")) {
      w.prompts.fileNames = {small};
      w.main->actionFileOpen->trigger();
    } else {
      emit w.main->canvas()->projectFileDropped(&small);
    }
    QVERIFY(w.display.Bitmaps.empty());
    const double replaced = resident();
    QCOMPARE(later.count('x'), 8 << 20);
    QVERIFY2(opened - before > 100, qPrintable(QStringLiteral("%1 MiB before, %2 open").arg(before).arg(opened)));
    QVERIFY2(replaced - before < 32, qPrintable(QStringLiteral("%1 MiB before, %2 open, %3 after").arg(before).arg(opened).arg(replaced)));
  }

  void AFailedSaveKeepsTitleFileAndModifiedMark() {
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/project");
    QVERIFY(QDir().mkpath(folder));
    const QString saved = folder + QStringLiteral("/panel.qmx");
    Window w;
    w.prompts.fileNames = {saved};
    w.main->actionFileSaveAs->trigger();
    QCOMPARE(w.main->currentFileName(), saved);
    w.main->actionEditStaticText->trigger();
    const QString title = w.main->windowTitle();
    QCOMPARE(title, saved + QStringLiteral("[*] - Varn IHM 1.2"));
    // The folder goes away under the open project: its place is taken by a plain file.
    QVERIFY(QDir(folder).removeRecursively());
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A file the user has made read-only, in a folder the user may write: the save is refused
    // and the file keeps its bytes. Under root, which may write any file, the user is nobody
    // while the command runs.
    const QString shared = dir.path() + QStringLiteral("/shared");
    const QString locked = shared + QStringLiteral("/locked.qmx");
    QVERIFY(QDir().mkpath(shared));
    QFile lockedFile(locked);
    QVERIFY(lockedFile.open(QIODevice::WriteOnly) && lockedFile.write("old") == 3);
    lockedFile.close();
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0711), 0);
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
    QCOMPARE(::chmod(QFile::encodeName(locked).constData(), 0444), 0);
    struct Case {
      const char* name;
      QAction* action;
      QStringList fileNames;
      const char* reason;
      bool asNormalUser;
    };
    const Case cases[] = {
        {"save", w.main->actionFileSave, {}, "Not a directory", false},
        {"save as", w.main->actionFileSaveAs, {folder + QStringLiteral("/other.qmx")}, "Not a directory", false},
        {"save as onto a read-only file", w.main->actionFileSaveAs, {locked}, "Permission denied", true},
    };
    for (const Case& c : cases) {
      const size_t boxes = w.prompts.shown.size();
      w.prompts.fileNames = {c.fileNames.begin(), c.fileNames.end()};
      {
        std::optional<varn_test::AsNormalUser> user;
        if (c.asNormalUser) user.emplace();
        c.action->trigger();
      }
      QCOMPARE(w.prompts.shown.size(), boxes + 1);
      QCOMPARE(w.prompts.shown.back().kind, QStringLiteral("critical"));
      QCOMPARE(w.prompts.shown.back().title, QStringLiteral("Varn IHM 1.2"));
      // The message names the file that could not be written and the system's reason.
      const QString target = c.fileNames.isEmpty() ? saved : c.fileNames.front();
      QCOMPARE(w.prompts.shown.back().text, QStringLiteral("Can Not  Write File\r\nFile Name: ") + target +
                                                QStringLiteral("\r\nError String: ") + QLatin1String(c.reason));
      QCOMPARE(w.main->statusBar()->currentMessage(), QStringLiteral("File Saving Canceled"));
      QCOMPARE(w.main->windowTitle(), title);
      QCOMPARE(w.main->currentFileName(), saved);
      QVERIFY2(w.main->isWindowModified(), c.name);
      QCOMPARE(w.Units().size(), size_t(1));
    }
    QVERIFY(lockedFile.open(QIODevice::ReadOnly));
    QCOMPARE(lockedFile.readAll(), QByteArray("old"));
    QCOMPARE(QDir(shared).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("locked.qmx")});
  }

  // What Save writes, Open reads: a project whose file would be larger than Open reads is
  // refused before anything is written, the box saying why. Eighteen library bitmaps of 8192 x
  // 8192 pixels make such a file (their pixels shared here).
  void ASaveThatOpenCouldNotReadIsRefusedBeforeWriting() {
    QTemporaryDir dir;
    Window w;
    w.prompts.fileNames = {dir.path() + QStringLiteral("/large.qmx")};
    w.main->actionFileSaveAs->trigger();
    const QByteArray saved = FileBytes(w.main->currentFileName());
    QVERIFY(!saved.isEmpty());
    const QString title = w.main->windowTitle();
    const qint64 withoutBitmaps = ProjectFileSize(w.display);
    const QByteArray pixels(8192 * 1024, '\x55');
    for (int i = 0; i < 18; ++i) w.display.Bitmaps.push_back(LibraryBitmap{QStringLiteral("b%1").arg(i), 8192, 8192, pixels});
    w.main->setWindowModified(true);
    const qint64 size = ProjectFileSize(w.display);
    w.main->actionFileSave->trigger();
    QCOMPARE(w.prompts.shown.back().kind, QStringLiteral("critical"));
    QCOMPARE(w.prompts.shown.back().text,
             QStringLiteral("Can Not  Write File\r\nThe project would make a file of %1 bytes; Open reads at most 2147483583 bytes\r\n"
                            "The library's bitmaps are too large: they take %2 bytes of it, 15 for each byte of their pixels")
                 .arg(size)
                 .arg(size - withoutBitmaps));
    QCOMPARE(w.main->statusBar()->currentMessage(), QStringLiteral("File Saving Canceled"));
    QCOMPARE(FileBytes(w.main->currentFileName()), saved);
    QCOMPARE(w.main->windowTitle(), title);
    QVERIFY(w.main->isWindowModified());
  }

  // Whatever a command lets escape reaches the last catch around the event loop: a box says what
  // it was (memory that ran out, an error, anything else), the project stays, and the window goes
  // on with the next command. The commands run from their keys, as the user gives them.
  void AnErrorThatEscapesACommandIsShownAndTheWindowGoesOn() {
    QTemporaryDir dir;
    const QString path = TwoPageProject(dir);
    Window w;
    w.main->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.main.get()));
    const DataDisplay before = w.display;
    struct Case {
      const char* name;
      std::function<void()> fault;
      const char* text;
    };
    const Case cases[] = {
        {"memory", [] { throw std::bad_alloc(); }, "There is not enough memory to finish the command"},
        {"an error of the program", [] { throw ExceptionError("StreamBufferEmpty"); }, "Project File Empty"},
        {"a standard exception", [] { throw std::runtime_error("broken"); }, "The command stopped on an unexpected error\r\nbroken"},
        {"anything else", [] { throw 7; }, "The command stopped on an unexpected error"},
    };
    for (const Case& c : cases) {
      w.prompts.onFileDialog = c.fault;
      QTest::keySequence(w.main.get(), QKeySequence::Open);
      QCOMPARE(LastCatch().shown.size(), size_t(1));
      QCOMPARE(LastCatch().shown[0].kind, QStringLiteral("critical"));
      QCOMPARE(LastCatch().shown[0].title, QStringLiteral("Varn IHM 1.2"));
      QCOMPARE(LastCatch().shown[0].text, QString::fromUtf8(c.text));
      LastCatch().shown.clear();
      QVERIFY2(w.display == before, c.name);
      QVERIFY(w.main->isVisible());
    }
    w.prompts.onFileDialog = nullptr;
    w.prompts.fileNames = {path};
    QTest::keySequence(w.main.get(), QKeySequence::Open);
    QCOMPARE(w.main->currentFileName(), path);
    QCOMPARE(w.display.Pages.size(), size_t(2));
    QCOMPARE(w.main->statusBar()->currentMessage(), QStringLiteral("File Loaded"));
  }

  // Memory that runs out while a project is opened, saved or compiled is said in a box, and the
  // project stays as it was. Each command runs in a child process that may take only a little
  // more memory than it holds, against a project that needs more.
  void RunningOutOfMemoryIsSaidInABoxAndTheProjectStays() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    QSKIP("a sanitizer's allocator reserves far more address space than it uses");
#endif
    // A type whose image can hold the password page, so that the compile reaches the bitmap.
    const QString type = CurrentPlcType() ? CurrentPlcType()->PlcName() : QString();
    QVERIFY(GlobalCatalogue().Select(QStringLiteral("FIX-STD")));
    QTemporaryDir dir;
    const QString opened = TwoPageProject(dir);
    // A project with a text list of 1536 texts of 32767 characters, 96 MiB once read (more than a
    // heap of another thread may have reserved).
    DataDisplay large;
    NewProject(large);
    EditTextList texts;
    texts.Texts = QStringList(1536, QString(32767, u'x'));
    large.Pages[0].Units.push_back(texts);
    const QString largeFile = dir.path() + QStringLiteral("/large.qmx");
    // Saved by a child process, so that no memory the save took and gave back stays free here.
    const varn_test::ChildEnd saved = varn_test::RunInChild([&] { return SaveProject(large, largeFile) ? 0 : 1; });
    QVERIFY2(saved.exited && saved.code == 0, saved.Describe().c_str());
    large = DataDisplay();
    struct Case {
      const char* name;
      std::function<void(Window&)> prepare;  // before the limit
      QAction* MainWidget::*action;
      const char* text;
    };
    const Case cases[] = {
        {"open", [&](Window& w) { w.prompts.fileNames = {largeFile}; }, &MainWidget::actionFileOpen,
         "Can Not Read File\r\nThere is not enough memory to open the project"},
        // A file of 100 MB to make.
        {"save",
         [](Window& w) {
           EditTextList list;
           list.Texts = QStringList(3072, QString(32767, u'x'));
           w.display.Pages[0].Units.push_back(list);
         },
         &MainWidget::actionFileSave,
         "Can Not  Write File\r\nThere is not enough memory to save the project"},
        // The image takes a copy of the 64 MiB of pixels of a bitmap that a unit shows.
        {"compile",
         [](Window& w) {
           w.display.Bitmaps.push_back(LibraryBitmap{QStringLiteral("big"), 23170, 23170, QByteArray(23170 * 2897, '\x55')});
           EditStaticBitmap bitmap;
           bitmap.Name = QStringLiteral("big");
           w.display.InsertUnit(bitmap);
         },
         &MainWidget::actionToolsCompile, "There is not enough memory to compile the project"},
    };
    for (const Case& c : cases) {
      // The window is made here: a child process may run commands but paints nothing, as the
      // toolkit's painting threads are not there.
      Window w;
      w.prompts.fileNames = {opened};
      w.main->actionFileOpen->trigger();
      c.prepare(w);
      const DataDisplay before = w.display;
      const QString title = w.main->windowTitle();
      const QByteArray file = FileBytes(opened);
      const varn_test::ChildEnd end = varn_test::RunInChild([&] {
        varn_test::LimitAddressSpace(size_t(16) << 20);
        (w.main.get()->*c.action)->trigger();
        if (w.prompts.shown.empty() || w.prompts.shown.back().kind != QLatin1String("critical")) return 1;
        if (w.prompts.shown.back().text != QString::fromUtf8(c.text)) return 2;
        if (!(w.display == before) || w.main->windowTitle() != title || FileBytes(opened) != file) return 3;
        return 0;
      });
      QVERIFY2(end.exited && end.code == 0,
               qPrintable(QStringLiteral("%1: %2 (1: no box, 2: another text, 3: the project or its file changed)")
                              .arg(QLatin1String(c.name), QString::fromStdString(end.Describe()))));
    }
    if (!type.isEmpty()) GlobalCatalogue().Select(type);
  }

  void YesToTheSaveQuestionOfAnUntitledProjectCanStillCancel() {
    Window w;
    w.main->actionEditVariable->trigger();
    w.prompts.answers = {QMessageBox::Yes};  // then Save As, which the script cancels
    w.main->actionFileNew->trigger();
    QCOMPARE(w.Units().size(), size_t(1));
    QVERIFY(w.main->isWindowModified());
    // Dropping a file asks the same question first.
    QTemporaryDir dir;
    const QString path = TwoPageProject(dir);
    w.prompts.answers = {QMessageBox::Cancel};
    emit w.main->canvas()->projectFileDropped(&path);
    QCOMPARE(w.display.Pages.size(), size_t(1));
    w.prompts.answers = {QMessageBox::No};
    emit w.main->canvas()->projectFileDropped(&path);
    QCOMPARE(w.display.Pages.size(), size_t(2));
    QCOMPARE(w.main->currentFileName(), path);
    QVERIFY(!w.main->isWindowModified());
  }

  void OnlyRealChangesAndSelectionsMarkTheProject() {
    Window w;
    struct Case {
      const char* name;
      std::function<void()> command;
      bool marks;
    };
    const Case cases[] = {
        {"move up at the top", [&] { w.main->actionEditMoveUp->trigger(); }, false},
        {"move down alone", [&] { w.main->actionEditMoveDown->trigger(); }, false},
        {"copy", [&] { w.main->actionEditCopy->trigger(); }, false},
        {"scale 200", [&] { w.main->actionViewScale200->trigger(); }, true},
        {"scale 200 again", [&] { w.main->actionViewScale200->trigger(); }, true},
        {"grid", [&] { w.main->actionViewGrid->trigger(); }, true},
        {"add page", [&] { w.main->actionEditDataPage->trigger(); }, true},
        {"remove page", [&] { w.main->actionEditRemove->trigger(); }, true},
    };
    for (const Case& c : cases) {
      w.main->setCurrentFile(QString());
      c.command();
      QVERIFY2(w.main->isWindowModified() == c.marks, c.name);
    }
    QVERIFY(w.display.Grid);
    QCOMPARE(w.display.Scale, 2);
    QCOMPARE(w.main->canvas()->size(), QSize(256, 128));
    // With every page gone, adding a unit inserts nothing and still marks the project.
    while (!w.display.Pages.empty()) w.main->actionEditRemove->trigger();
    QCOMPARE(w.main->tree()->topLevelItemCount(), 0);
    w.main->setCurrentFile(QString());
    w.main->actionEditVariable->trigger();
    QVERIFY(w.display.Pages.empty());
    QVERIFY(w.main->isWindowModified());
  }

  void ClipboardCarriesAUnitOrAPage() {
    Window w;
    w.main->actionEditStaticText->trigger();
    w.main->actionEditVariable->trigger();
    w.display.UnitSelection = MakeSelection(0, 0);
    w.main->actionEditCopy->trigger();
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    QVERIFY(mime->hasFormat(QString::fromLatin1(kUnitMimeType)));
    QVERIFY(!mime->hasFormat(QString::fromLatin1(kPageMimeType)));
    w.main->actionEditPaste->trigger();
    QCOMPARE(w.Units().size(), size_t(3));
    QVERIFY(std::holds_alternative<EditStaticText>(w.Units()[1]));
    QCOMPARE(w.display.UnitSelection, MakeSelection(0, 1));
    QCOMPARE(w.Item(0, 1)->text(0), QStringLiteral("Static Text [2]"));

    // A page: copied and pasted after the selected page.
    w.main->tree()->setCurrentItem(w.Item(0));
    w.main->actionEditCopy->trigger();
    QVERIFY(QApplication::clipboard()->mimeData()->hasFormat(QString::fromLatin1(kPageMimeType)));
    w.main->actionEditPaste->trigger();
    QCOMPARE(w.display.Pages.size(), size_t(2));
    QCOMPARE(w.display.Pages[1].Units.size(), size_t(3));
    QCOMPARE(w.main->tree()->topLevelItemCount(), 2);

    // Cut of a page's only unit leaves the page selected.
    w.main->actionEditDataPage->trigger();
    w.main->actionEditTime->trigger();
    w.main->setCurrentFile(QString());
    w.main->actionEditCut->trigger();
    QVERIFY(w.display.CurrentUnit() == nullptr);
    QCOMPARE(w.display.CurrentPage(), &w.display.Pages[2]);
    QCOMPARE(w.main->tree()->currentItem(), w.Item(2));
    QCOMPARE(w.TabIndex(), 1);
    QVERIFY(w.main->isWindowModified());
    QVERIFY(QApplication::clipboard()->mimeData()->hasFormat(QString::fromLatin1(kUnitMimeType)));
  }

  void CanvasKeysDoNotActInTextFieldsSpinBoxesOrTheTree() {
    Window w;
    w.main->actionEditStaticText->trigger();
    w.main->actionEditStaticText->trigger();
    w.main->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.main.get()));
    QApplication::clipboard()->clear();
    auto* edit = w.InTab<QLineEdit>(w.TabIndex(), "lineEditEditText");
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("ab"));
    const DataDisplay before = w.display;
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Up), QKeySequence(Qt::Key_Down),
                                    QKeySequence(QKeySequence::Cut), QKeySequence(QKeySequence::Copy), QKeySequence(QKeySequence::Paste)}) {
      QTest::keySequence(edit, key);
      QVERIFY2(w.display == before, qPrintable(key.toString()));
    }
    // A position field: Up and Down step its value, which moves the unit, and reorder nothing.
    auto* x = w.InTab<QSpinBox>(w.TabIndex(), "spinBoxX");
    x->setFocus();
    QTest::keyClick(x, Qt::Key_Up);
    QCOMPARE(UnitPosition(&w.Units()[1]), QPoint(1, 0));
    QCOMPARE(w.display.UnitSelection, MakeSelection(0, 1));
    QCOMPARE(std::get<EditStaticText>(w.Units()[1]).Text, QStringLiteral("ab"));

    // The tree: Up and Down walk its items, Del removes.
    w.main->tree()->setFocus();
    QTest::keyClick(w.main->tree(), Qt::Key_Up);
    QCOMPARE(w.display.UnitSelection, MakeSelection(0, 0));
    QCOMPARE(std::get<EditStaticText>(w.Units()[1]).Text, QStringLiteral("ab"));
    QTest::keyClick(w.main->tree(), Qt::Key_Delete);
    QCOMPARE(w.Units().size(), size_t(1));
    QCOMPARE(std::get<EditStaticText>(w.Units()[0]).Text, QStringLiteral("ab"));

    // The canvas: Down moves the selected unit, Del removes it.
    w.main->actionEditStaticText->trigger();
    w.main->canvas()->setFocus();
    w.display.UnitSelection = MakeSelection(0, 0);
    QTest::keyClick(w.main->canvas(), Qt::Key_Down);
    QCOMPARE(std::get<EditStaticText>(w.Units()[1]).Text, QStringLiteral("ab"));
    QTest::keyClick(w.main->canvas(), Qt::Key_Delete);
    QCOMPARE(w.Units().size(), size_t(1));
  }

  void TheTreesContextMenuIsTheCanvasMenu() {
    Window w;
    w.main->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.main.get()));
    QWidget* viewport = w.main->tree()->viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), viewport->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(viewport, &event);
    QVERIFY(event.isAccepted());
    QVERIFY(w.main->canvasMenu()->isVisible());
    w.main->canvasMenu()->hide();
  }

  void LanguageCommandsStoreTheLanguageAndClose() {
    Window w;
    w.main->show();
    w.main->actionHelpSelectLang_en_US->trigger();
    QVERIFY(w.prompts.shown.empty());
    w.prompts.answers = {QMessageBox::No};
    w.main->actionHelpSelectLang_zh_CN->trigger();
    QCOMPARE(GlobalEnvironment().Lang, 1);
    QVERIFY(w.main->isVisible());
    // Yes on a modified project: the save question comes; Cancel keeps the window open but the
    // language is stored for the next start.
    w.main->actionEditVariable->trigger();
    w.prompts.answers = {QMessageBox::Yes, QMessageBox::Cancel};
    w.main->actionHelpSelectLang_pty_PTY->trigger();
    QCOMPARE(GlobalEnvironment().Lang, 3);
    QVERIFY(w.main->isVisible());
    QCOMPARE(w.prompts.shown.back().text, QStringLiteral("Do you want to save the modified files?"));
    // Unmodified: Yes closes at once.
    w.main->setCurrentFile(QString());
    w.prompts.answers = {QMessageBox::Yes};
    w.main->actionHelpSelectLang_zh_CN->trigger();
    QCOMPARE(GlobalEnvironment().Lang, 2);
    QVERIFY(!w.main->isVisible());
    GlobalEnvironment().Lang = 1;
  }

  void ExitAsksForAModifiedProject() {
    Window w;
    w.main->show();
    w.main->actionEditVariable->trigger();
    w.prompts.answers = {QMessageBox::Cancel};
    w.main->actionFileExit->trigger();
    QVERIFY(w.main->isVisible());
    QVERIFY(w.main->worker().isRunning());
    w.prompts.answers = {QMessageBox::No};
    w.main->actionFileExit->trigger();
    QVERIFY(!w.main->isVisible());
    QVERIFY(w.main->worker().isFinished());
  }

  void HelpOpensTheLanguagesPageInTheHelpFolderAsAFileUrl() {
    Window w;
    w.main->actionHelpContents->trigger();
    QCOMPARE(w.prompts.urls.size(), 1);
    const QUrl url = w.prompts.urls[0];
    QCOMPARE(url.scheme(), QStringLiteral("file"));
    QCOMPARE(url.toLocalFile(), QCoreApplication::applicationDirPath() + QStringLiteral("/help/panel/index.en_US.html"));
    QVERIFY(w.prompts.shown.empty());
    // Without a handler on the desktop the user learns where the page lies.
    w.prompts.openUrlResult = false;
    w.main->actionHelpContents->trigger();
    QCOMPARE(w.prompts.urls.size(), 2);
    QCOMPARE(w.prompts.shown.size(), size_t(1));
    QCOMPARE(w.prompts.shown[0].kind, QStringLiteral("warning"));
    QCOMPARE(w.prompts.shown[0].title, QStringLiteral("Varn IHM 1.2"));
    QCOMPARE(w.prompts.shown[0].text, QStringLiteral("Can Not Open the Help Page\n") + url.toLocalFile());
    w.main->actionHelpAbout->trigger();
    QCOMPARE(w.prompts.dialogTitles, QStringList{QStringLiteral("About This Software")});
  }

  void EnterInTheLcdSettingsPressesOk_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("width");
    // Whatever has the keyboard, Enter ends the dialog with OK; a preset is pressed only by
    // itself (a click or Space).
    QTest::newRow("width as shown") << "spinBoxWidth" << "" << 128;
    QTest::newRow("width typed") << "spinBoxWidth" << "200" << 200;
    QTest::newRow("grid height") << "spinBoxGridHeight" << "" << 128;
    QTest::newRow("font size") << "comboBoxFontSize" << "" << 128;
    QTest::newRow("title") << "lineEditPassTitle" << "Code" << 128;
    QTest::newRow("first preset") << "pushButton122x32" << "" << 128;
    QTest::newRow("last preset") << "pushButton320x240" << "" << 128;
  }
  void EnterInTheLcdSettingsPressesOk() {
    QFETCH(QString, focus);
    QFETCH(QString, typed);
    QFETCH(int, width);
    Window w;
    QStringList defaults;
    w.prompts.dialogs.push_back(EnterIn<EditHardwareWidget>(focus, typed, defaults));
    w.main->actionViewHardware->trigger();
    QCOMPARE(defaults, QStringList{QStringLiteral("pushButtonOk")});
    QCOMPARE(w.display.Width, width);
    QCOMPARE(w.display.Height, 64);
    QVERIFY(w.main->isWindowModified());
    if (focus == QStringLiteral("lineEditPassTitle")) QCOMPARE(w.display.PassTitle, typed);
  }

  void EnterInTheOtherSettingsDialogsPressesOk() {
    Window w;
    PanelEnvironment& environment = GlobalEnvironment();
    // The program's one record goes back as it was, however the test ends.
    struct Restore {
      PanelEnvironment& record;
      const PanelEnvironment saved;
      ~Restore() { record = saved; }
    } restore{environment, environment};
    environment.LinkType = 0;
    environment.LinkStation = 5;
    environment.LinkName = QStringLiteral("\\\\.\\PIPE\\TovraSim3");
    // Link settings: Enter on the station keeps the typed settings; no Set Default is pressed.
    QStringList defaults;
    w.prompts.dialogs.push_back(EnterIn<EditCommSettingWidget>(QStringLiteral("spinBoxPipeStation"), QString(), defaults));
    w.main->actionViewCommSetting->trigger();
    QCOMPARE(defaults, QStringList{QStringLiteral("pushButtonOk")});
    QCOMPARE(environment.LinkStation, 5);
    QCOMPARE(environment.LinkName, QStringLiteral("\\\\.\\PIPE\\TovraSim3"));
    QCOMPARE(w.prompts.dialogTitles.size(), 1);

    // Bitmap library: Enter in the list accepts it; it never starts an import.
    w.display.Bitmaps = {LibraryBitmap{QStringLiteral("dot"), 1, 1, QByteArray(1, '\x01')}};
    defaults.clear();
    w.prompts.dialogs.push_back(EnterIn<EditBitmapLibraryWidget>(QStringLiteral("listWidgetBitmap"), QString(), defaults));
    w.main->actionViewBitmapLibary->trigger();
    QCOMPARE(defaults, QStringList{QStringLiteral("pushButtonOk")});
    QCOMPARE(w.display.Bitmaps.size(), size_t(1));
    QVERIFY(w.main->isWindowModified());
  }

  void PlcTypeListShowsSizesAndSelects() {
    Window w;
    w.prompts.items = {QStringLiteral("FIX-STD (32.00K)")};
    w.main->actionViewPlcType->trigger();
    QCOMPARE(w.prompts.lastItems, (QStringList{"FIX-FX (32.00K)", "FIX-STD (32.00K)"}));
    QCOMPARE(GlobalEnvironment().PlcName, QStringLiteral("FIX-STD"));
    QCOMPARE(CurrentPlcType()->PlcName(), QStringLiteral("FIX-STD"));
    QVERIFY(!w.main->isWindowModified());
    w.main->actionViewPlcType->trigger();  // cancelled
    QCOMPARE(w.prompts.lastItemCurrent, 1);
    QCOMPARE(GlobalEnvironment().PlcName, QStringLiteral("FIX-STD"));
  }

  void AnErrorOnThePasswordPageKeepsAPageToPlaceOn() {
    Window w;
    const QString before = CurrentPlcType() ? CurrentPlcType()->PlcName() : QString();
    // A type without the password page's special memory: the image fails on that page alone.
    w.prompts.items = {QStringLiteral("FIX-FX (32.00K)")};
    w.main->actionViewPlcType->trigger();
    QCOMPARE(CurrentPlcType()->PlcName(), QStringLiteral("FIX-FX"));
    w.main->actionEditStaticText->trigger();
    w.main->actionEditDataPage->trigger();
    w.main->actionEditStaticText->trigger();
    w.main->actionToolsCompile->trigger();
    QCOMPARE(w.prompts.Count(QStringLiteral("critical")), 1);
    QCOMPARE(w.prompts.shown.back().text, QStringLiteral("Unit Address Error\r\nPassword Page\r\nUnit Number: 2\r\n"));
    // The last page itself is selected, in the tree and the tab too.
    QCOMPARE(w.display.UnitSelection, MakeSelection(1, kPageItself));
    QCOMPARE(w.main->tree()->currentItem(), w.Item(1));
    QCOMPARE(w.TabIndex(), 1);
    // The commands that place elements go on working.
    w.main->actionEditVariable->trigger();
    QCOMPARE(w.Units(1).size(), size_t(2));
    QCOMPARE(w.display.UnitSelection, MakeSelection(1, 1));
    if (!before.isEmpty()) GlobalCatalogue().Select(before);
  }

  void TheWindowSpeaksEachLanguage_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("editMenu");
    QTest::addColumn<QString>("textTab");
    QTest::addColumn<QString>("page");
    QTest::newRow("en_US") << "en_US" << "&Edit" << "Static Text Property" << "Display Page [1]";
    QTest::newRow("zh_CN") << "zh_CN" << "编辑(&E)" << "静态文本属性" << "显示页面 [1]";
    QTest::newRow("pt_BR") << "pt_BR" << "&Editar" << "Propriedades do texto estático" << "Página de exibição [1]";
  }
  void TheWindowSpeaksEachLanguage() {
    QFETCH(QString, locale);
    QFETCH(QString, editMenu);
    QFETCH(QString, textTab);
    QFETCH(QString, page);
    installation.reset();
    paneltest::InstalledTranslation translation(locale);
    QVERIFY(translation.Loaded());
    Window w;
    w.main->actionEditStaticText->trigger();
    QCOMPARE(w.main->menuEdit->title(), editMenu);
    QCOMPARE(w.TabTitle(), textTab);
    QCOMPARE(w.Item(0)->text(0), page);
    // No text of the window shows a key.
    QStringList texts{w.main->windowTitle(), w.main->toolBar()->windowTitle()};
    for (QAction* action : w.main->findChildren<QAction*>()) texts.append(action->text());
    for (QMenu* menu : w.main->findChildren<QMenu*>()) texts.append(menu->title());
    for (int i = 0; i < w.main->tabs()->count(); ++i) texts.append(w.main->tabs()->tabText(i));
    for (int i = 0; i < 3; ++i) texts.append(w.main->tree()->headerItem()->text(i));
    texts.append(w.Item(0, 0)->text(0));
    for (QWidget* widget : w.main->tabs()->findChildren<QWidget*>()) {
      if (auto* label = qobject_cast<QLabel*>(widget)) texts.append(label->text());
      if (auto* box = qobject_cast<QAbstractButton*>(widget)) texts.append(box->text());
      if (auto* group = qobject_cast<QGroupBox*>(widget)) texts.append(group->title());
    }
    // The messages of the commands.
    w.prompts.openUrlResult = false;
    w.main->actionHelpContents->trigger();
    QCOMPARE(w.prompts.shown.size(), size_t(1));
    texts.append(w.prompts.shown[0].text.section(u'\n', 0, 0));
    for (const QString& text : texts) {
      QVERIFY2(!QRegularExpression(QStringLiteral("^x([a-z]{1,3}[A-Z_]|Can)")).match(text).hasMatch(), qPrintable(text));
    }
    // The refusals of an image too large for the PLC type and of a font size.
    for (const auto& [context, key] : {std::pair{"MainWidget", "xBinarySizeOverflow:%1>%2"}, std::pair{"EditFontWidget", "xFontSizeRefused%1%2%3"},
                                     std::pair{"EditFontWidget", "xFontSizeEmpty%1%2"}}) {
      const QString text = QCoreApplication::translate(context, key);
      QVERIFY2(text != QLatin1String(key) && text.contains(QLatin1String("%1")) && text.contains(QLatin1String("%2")), key);
    }
    // What a command says when memory runs out, or when something it did not expect escapes it.
    for (const char* key : {"xCompileOutOfMemory", "xCommandOutOfMemory", "xUnexpectedError"}) {
      QVERIFY2(MainWindowText(key) != QLatin1String(key), key);
    }
    installation = std::make_unique<paneltest::InstalledTranslation>(QStringLiteral("en_US"));
  }

 private:
  std::unique_ptr<paneltest::InstalledTranslation> installation;
};

int main(int argc, char** argv) {
  PanelApplication application(argc, argv, LastCatch());
  application.setAttribute(Qt::AA_Use96Dpi, true);
  TestMainWidget test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "tst_MainWidget.moc"
