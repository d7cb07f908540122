// The find and replace dialog over a small project in the statement-list form: searching on
// every change of the text, where the cursor starts, Next, Replace and Replace All with their
// statuses and events, rows whose place changed since the search, the online states, closing and
// resizing.
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QtTest>

#include "ladder/model/ModelFixture.h"
#include "env/GuiEvents.h"
#include "model/Pou.h"
#include "platform/widgets/DialogUnits.h"
#include "support/ModalScript.h"
#include "views/FindReplaceDialog.h"
#include "views/MessageBox.h"

using namespace Tovra;

namespace {

// The block number SBR1 gets in init; its one hit sorts after all of MAIN's, as row 3.
constexpr uint32_t kSbr1 = SubroutineNumberBase + 1;

// Builds a statement-list network with one MOVW line per entry of lines. An empty list gives a
// network with no lines, which is what MAIN's network 3 is, so it holds no hit.
Network Stl(std::vector<std::vector<std::u16string>> lines) {
  Network network;
  network.form = FormStl;
  for (auto& operands : lines) network.stlLines.push_back({u"MOVW", 0, std::move(operands), {}});
  return network;
}

// Records the events; a location's numbers are copied while the call lasts.
class Events : public GuiEventReceiver {
 public:
  // Hooks itself in for its own lifetime and unhooks in the destructor, so a recorder declared in
  // a test stops recording when that test returns.
  Events() { SetGuiEventReceiver(this); }
  ~Events() override { SetGuiEventReceiver(nullptr); }
  // Every event number is kept. Only for 0xA03 is the datum read, as a pointer to a
  // ProgramLocation; other events' data are never touched.
  void OnGuiEvent(int32_t event, GuiDatum datum) override {
    numbers.push_back(event);
    if (event == 0xA03) locations.push_back(*reinterpret_cast<const ProgramLocation*>(datum));
  }
  std::vector<int32_t> numbers;
  std::vector<ProgramLocation> locations;
};

// The first field, 2, is what FindStartLocation gives in the statement-list view
// (startLocationsOfBothForms checks it). The rest are block, network, line and operand: At(0, 2,
// 0, 1) is the second VW10 of MAIN's network 2.
ProgramLocation At(uint32_t block, int network, int line, int operand) {
  return ProgramLocation{2, int32_t(block), network, line, operand};
}

}  // namespace

// Each test gets a fresh project and a fresh, shown dialog from init, and cleanup drops them, so
// no search text, result row or status carries over.
class TestFindReplaceDialog : public QObject {
  Q_OBJECT
  Project* project = nullptr;
  std::unique_ptr<CFindAndReplaceDlg> dialog;

  // Column 0 holds a row's status ("Replaced", "Failed" or empty), column 1 its location text.
  QStringList Column(int column) const {
    QStringList texts;
    for (int i = 0; i < dialog->Results()->topLevelItemCount(); ++i) texts << dialog->Results()->topLevelItem(i)->text(column);
    return texts;
  }
  // Gives -1 unless exactly one row is selected, so a test cannot pass with several rows or none
  // selected.
  int SelectedRow() const {
    const QList<QTreeWidgetItem*> selected = dialog->Results()->selectedItems();
    return selected.size() == 1 ? dialog->Results()->indexOfTopLevelItem(selected.first()) : -1;
  }
  // The cross-reference table the dialog drives: its resultCursor follows the selected row, and
  // its searchRows hold the hits.
  const CrossReferenceTable& Table() const { return project->crossReference; }
  // Looks the block up again on each call, so it shows what a replacement actually wrote. Only the
  // first line of the network is read.
  std::vector<std::u16string> Operands(uint32_t block, size_t network) const {
    return FindPou(block, project->programBlocks).history.networks[network].stlLines.at(0).operands;
  }

 private slots:
  // MAIN: VW10 in networks 0 and 2 (twice); SBR1: VW10 in network 0. Four hits, in this order.
  void init() {
    SetUiLanguage(LangEnglish);
    // Offline, so Replace and Replace All act (buttonsFollowTheOnlineState shows that state 3
    // stops them).
    GetEnvironment().OnlineState = 0;
    project = &varn_test::PushNewProject();
    ProgramBlocks& blocks = project->programBlocks;
    // The statement-list view mode makes every location carry form 2, as At builds them.
    blocks.viewMode = FormStl;
    FindOrInsertPou(blocks.subroutineTable.current, kSbr1);
    StampPouSettings(false, FormStl, blocks.mainTable);
    StampPouSettings(false, FormStl, blocks.subroutineTable);
    // MAIN gets VW10 in network 0 (operand 0), none in network 1, VW10 twice in network 2, and
    // network 3 with no lines.
    FindPou(0, blocks).history.ReplaceNetworks(
        {Stl({{u"VW10", u"VW0"}}), Stl({{u"VW2", u"VW4"}}), Stl({{u"VW10", u"VW10"}}), Stl({})});
    FindPou(kSbr1, blocks).history.ReplaceNetworks({Stl({{u"VW10", u"VW6"}})});
    dialog = std::make_unique<CFindAndReplaceDlg>(nullptr, GetEnvironment());
    dialog->show();
  }
  void cleanup() {
    // The owner may be a QMainWindow on the stack of the test that just ended
    // (aRowWhosePlaceChangedGoesNowhere), so it is unset before anything else.
    SetDialogOwner(nullptr);
    dialog.reset();
    // buttonsFollowTheOnlineState leaves state 2 behind; resetting it keeps later tests offline.
    GetEnvironment().OnlineState = 0;
  }

  void layoutTextsAndResizing() {
    QCOMPARE(dialog->windowTitle(), QString("Find And Replace"));
    QCOMPARE(dialog->Results()->headerItem()->text(1), QString("Location"));
    QCOMPARE(dialog->Results()->columnWidth(1), 220);
    QVERIFY(dialog->FindDown()->isChecked());
    QVERIFY(!dialog->FindUp()->isChecked());
    QVERIFY(dialog->NextButton()->isDefault());
    // Sizes are in dialog units; DuSize and DuRect turn them into pixels for the current font.
    const QSize initial = plat::DuSize(196, 161);
    QCOMPARE(dialog->size(), initial);
    QCOMPARE(dialog->Results()->geometry(), plat::DuRect(2, 56, 192, 82));
    // Growing by 100 by 40 goes wholly to the results list. The find field's left edge moves 25
    // and its right edge 100, and Replace All keeps its place against the bottom-right corner.
    dialog->resize(initial + QSize(100, 40));
    QCOMPARE(dialog->Results()->geometry(), plat::DuRect(2, 56, 192, 82).adjusted(0, 0, 100, 40));
    QCOMPARE(dialog->FindWhat()->geometry(), plat::DuRect(67, 4, 102, 12).adjusted(25, 0, 100, 0));
    QCOMPARE(dialog->ReplaceAllButton()->geometry(), plat::DuRect(129, 143, 50, 14).translated(50, 40));
    // A size of 1 by 1 is raised to the minimum: the full initial width and three quarters of the
    // initial height.
    dialog->resize(1, 1);
    QCOMPARE(dialog->size(), QSize(initial.width(), initial.height() * 3 / 4));
    for (int language : {2, 3}) {
      // The language is left changed at the end of the loop; init sets English again for the next
      // test.
      SetUiLanguage(language);
      CFindAndReplaceDlg other(nullptr, GetEnvironment());
      QCOMPARE(other.windowTitle(), language == 2 ? QString("查找替换") : QString("Encontrar e substituir"));
      QCOMPARE(other.Results()->headerItem()->text(2), language == 2 ? QString("关联") : QString("contexto"));
    }
  }

  void typingSearchesAgainAndStartsWithoutStatuses() {
    QTest::keyClicks(dialog->FindWhat(), "vw1");
    // "vw1" is only a prefix of VW10, so nothing matches.
    QCOMPARE(dialog->Results()->topLevelItemCount(), 0);  // whole operands only
    // The text is now "vw10", and it matches the upper-case VW10: the match ignores case.
    QTest::keyClicks(dialog->FindWhat(), "0");
    QCOMPARE(dialog->Results()->topLevelItemCount(), 4);
    QCOMPARE(SelectedRow(), 0);
    QCOMPARE(Column(0), QStringList(4, QString()));
    QCOMPARE(Column(1)[0], QString("MAIN (INT0)  NETWORK 0  Ln 0"));
    // Replace acts on the selected row, 0, and writes VW20 into MAIN's network 0.
    dialog->ReplaceWith()->setText("VW20");
    dialog->Replace();
    QCOMPARE(Column(0)[0], QString("Replaced"));
    // Backspace and "0" bring the text back to "vw10". The search runs again and finds three hits,
    // since network 0 no longer holds VW10, and the old statuses are gone.
    QTest::keyClick(dialog->FindWhat(), Qt::Key_Backspace);
    QTest::keyClicks(dialog->FindWhat(), "0");
    QCOMPARE(dialog->Results()->topLevelItemCount(), 3);
    QCOMPARE(Column(0), QStringList(3, QString()));
  }

  // Where the cursor starts: the editor's block and first selected network, Find Down or Up.
  void startPositions_data() {
    QTest::addColumn<int>("block");  // -1: no program editor
    QTest::addColumn<int>("network");
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("row");
    QTest::newRow("no editor, down") << -1 << 0 << false << 0;
    QTest::newRow("no editor, up: the hit at the start") << -1 << 0 << true << 0;
    // selectionFirst -1 means no selected network. With no hit before the start when looking up,
    // the search wraps to the last row.
    QTest::newRow("MAIN without selection, up: none before, the last") << 0 << -1 << true << 3;
    QTest::newRow("MAIN network 1, down") << 0 << 1 << false << 1;
    QTest::newRow("MAIN network 1, up") << 0 << 1 << true << 0;
    // MAIN's network 3 has no hit, so looking down goes on into SBR1 and its hit, row 3.
    QTest::newRow("MAIN network 3, down: the next block") << 0 << 3 << false << 3;
    // SBR1 has only network 0, so nothing lies after network 5 and the search wraps to row 0.
    QTest::newRow("SBR1 network 5, down: none after, the first") << int(kSbr1) << 5 << false << 0;
    QTest::newRow("SBR1 network 5, up") << int(kSbr1) << 5 << true << 3;
  }
  void startPositions() {
    QFETCH(int, block);
    QFETCH(int, network);
    QFETCH(bool, up);
    QFETCH(int, row);
    // Only when an editor is open does the block's selection count, and SetActiveBlock tells the
    // dialog which block that is.
    if (block >= 0) {
      FindPou(uint32_t(block), project->programBlocks).state.selectionFirst = network;
      dialog->SetActiveBlock([block] { return std::optional<uint32_t>(uint32_t(block)); });
    }
    (up ? dialog->FindUp() : dialog->FindDown())->click();
    dialog->FindWhat()->setText("VW10");
    QCOMPARE(SelectedRow(), row);
    QCOMPARE(int(Table().resultCursor), row);
  }

  void startLocationsOfBothForms() {
    Pou& main = FindPou(0, project->programBlocks);
    main.state.selectionFirst = 2;
    main.state.cursorColumn = 4;
    main.state.cursorRow = 1;
    // In the statement-list form only the selected network is taken; the cursor's column and row
    // are not.
    QCOMPARE(FindStartLocation(*project, 0u), (ProgramLocation{2, 0, 2, 0, 0}));
    QCOMPARE(FindStartLocation(*project, std::nullopt), (ProgramLocation{2, 0, 0, 0, 0}));
    project->programBlocks.viewMode = FormLad;
    // In the ladder form (3) the location also carries the cursor's column, 4, and row, 1.
    QCOMPARE(FindStartLocation(*project, 0u), (ProgramLocation{3, 0, 2, 4, 1, 0, -1, -1}));
    QCOMPARE(FindStartLocation(*project, std::nullopt), (ProgramLocation{3, 0, 0, 0, 0, 0, 0, 0}));
    // A block number that does not exist is rejected with ExceptionLogicError.
    QVERIFY_THROWS_EXCEPTION(ExceptionLogicError, FindStartLocation(*project, 77u));
  }

  // With no program editor and MAIN deleted, typing searches from the first block that exists,
  // without an error at any key.
  void noEditorAndNoMainBlock() {
    // MAIN is removed outright, so the only VW10 left is SBR1's.
    project->programBlocks.mainTable.current.erase(0);
    QCOMPARE(FindStartLocation(*project, std::nullopt), (ProgramLocation{2, int32_t(SubroutineNumberBase), 0, 0, 0}));
    // Any message box the dialog raised would be recorded in script.boxes.
    varn_test::ModalScript script;
    QTest::keyClicks(dialog->FindWhat(), "VW10");
    QVERIFY(script.boxes.empty());
    QCOMPARE(dialog->Results()->topLevelItemCount(), 1);
    QCOMPARE(SelectedRow(), 0);
  }

  void nextShowsEachHitAndWraps() {
    Events events;
    dialog->FindWhat()->setText("VW10");
    // The search leaves row 0 selected, so the first Next goes to row 1, MAIN's network 2, and the
    // fourth wraps back to row 0.
    for (int i = 0; i < 4; ++i) dialog->Next();
    QCOMPARE(events.locations, (std::vector<ProgramLocation>{At(0, 2, 0, 0), At(0, 2, 0, 1), At(kSbr1, 0, 0, 0),
                                                             At(0, 0, 0, 0)}));
    // Looking up from row 0 wraps to the last row, SBR1's hit.
    dialog->FindUp()->click();
    dialog->Next();
    QCOMPARE(events.locations.back(), At(kSbr1, 0, 0, 0));
    // Moving with Next never sets a status.
    QCOMPARE(Column(0), QStringList(4, QString()));
  }

  void replaceMarksTheRowAndMovesOn() {
    Events events;
    dialog->FindWhat()->setText("VW10");
    dialog->ReplaceWith()->setText("VW20");
    // After replacing row 0 the selection moves on to row 1. Event 0xA00 is sent once, then 0xA03
    // with the next row's place.
    dialog->Replace();
    QCOMPARE(Operands(0, 0), (std::vector<std::u16string>{u"VW20", u"VW0"}));
    QCOMPARE(Column(0), (QStringList{"Replaced", "", "", ""}));
    QCOMPARE(SelectedRow(), 1);
    QCOMPARE(events.numbers, (std::vector<int32_t>{0xA00, 0xA03}));
    QCOMPARE(events.locations, std::vector<ProgramLocation>{At(0, 2, 0, 0)});

    // Back on the replaced row: no second replacement, the cursor only moves.
    QTreeWidgetItem* first = dialog->Results()->topLevelItem(0);
    dialog->Results()->setCurrentItem(first);
    emit dialog->Results()->itemDoubleClicked(first, 0);
    events.numbers.clear();
    events.locations.clear();
    // A row with a status is not replaced a second time: only 0xA03 is sent, and the operands stay
    // as they were.
    dialog->Replace();
    QCOMPARE(events.numbers, std::vector<int32_t>{0xA03});
    QCOMPARE(events.locations, std::vector<ProgramLocation>{At(0, 2, 0, 0)});
    QCOMPARE(Column(0), (QStringList{"Replaced", "", "", ""}));
    QCOMPARE(Operands(0, 0), (std::vector<std::u16string>{u"VW20", u"VW0"}));
  }

  // A block deleted after the search: its row fails, the others are replaced, the project is
  // modified once.
  void replaceAllWithADeletedBlock() {
    Events events;
    dialog->FindWhat()->setText("VW10");
    dialog->ReplaceWith()->setText("VW20");
    // Deleting after the search leaves SBR1's row in the results, pointing at a block that is
    // gone.
    project->programBlocks.DeleteSubroutine(kSbr1);
    dialog->ReplaceAll();
    QCOMPARE(Column(0), (QStringList{"Replaced", "Replaced", "Replaced", "Failed"}));
    QCOMPARE(Operands(0, 2), (std::vector<std::u16string>{u"VW20", u"VW20"}));
    // One 0xA00 for the whole Replace All, although three rows were replaced.
    QCOMPARE(std::count(events.numbers.begin(), events.numbers.end(), 0xA00), 1);
    // Every row has a status now: Next goes round and stays.
    const size_t cursor = Table().resultCursor;
    dialog->Next();
    QCOMPARE(Table().resultCursor, cursor);
  }

  void replaceOnADeletedBlockFailsAndGoesOn() {
    Events events;
    // With SBR1 active the search starts at its hit, row 3.
    dialog->SetActiveBlock([] { return std::optional<uint32_t>(kSbr1); });
    dialog->FindWhat()->setText("VW10");
    QCOMPARE(SelectedRow(), 3);
    project->programBlocks.DeleteSubroutine(kSbr1);
    dialog->ReplaceWith()->setText("VW20");
    // The failed row is marked and the selection wraps to row 0. Since nothing changed, only 0xA03
    // is sent, not 0xA00.
    dialog->Replace();
    QCOMPARE(Column(0), (QStringList{"", "", "", "Failed"}));
    QCOMPARE(SelectedRow(), 0);
    QCOMPARE(events.numbers, std::vector<int32_t>{0xA03});
  }

  void replaceAllWithoutHitsSendsNothing() {
    Events events;
    // VW99 matches nothing, so neither Replace All nor Replace has a row to act on.
    dialog->FindWhat()->setText("VW99");
    dialog->ReplaceAll();
    dialog->Replace();
    QVERIFY(events.numbers.empty());
  }

  // A failed replacement: the operand changed since the search.
  void aChangedOperandFails() {
    dialog->FindWhat()->setText("VW10");
    // Network 0's VW10 becomes VW12 after the search, so row 0 no longer holds its hit.
    FindPou(0, project->programBlocks).history.ReplaceNetworks(
        {Stl({{u"VW12", u"VW0"}}), Stl({{u"VW2", u"VW4"}}), Stl({{u"VW10", u"VW10"}}), Stl({})});
    dialog->ReplaceWith()->setText("VW20");
    dialog->Replace();
    QCOMPARE(Column(0)[0], QString("Failed"));
    QCOMPARE(Operands(0, 0), (std::vector<std::u16string>{u"VW12", u"VW0"}));
  }

  void doubleClickShowsTheRowWithoutStatus() {
    Events events;
    dialog->FindWhat()->setText("VW10");
    // Row 2 is the second VW10 in MAIN's network 2, operand 1.
    QTreeWidgetItem* item = dialog->Results()->topLevelItem(2);
    dialog->Results()->setCurrentItem(item);
    emit dialog->Results()->itemDoubleClicked(item, 0);
    QCOMPARE(events.locations, std::vector<ProgramLocation>{At(0, 2, 0, 1)});
    QCOMPARE(int(Table().resultCursor), 2);
    QCOMPARE(Column(0), QStringList(4, QString()));
  }

  // A row whose place no longer holds its hit after the search goes nowhere: its block or
  // network deleted, its operand edited, or a new block made in its block's number (even with the
  // same program), and the main window's status line says why. The others still go to their use,
  // also in networks put back equal, and take that note away.
  void aRowWhosePlaceChangedGoesNowhere_data() {
    QTest::addColumn<bool>("renewed");  // SBR1 made again, else only deleted
    QTest::newRow("block deleted") << false;
    QTest::newRow("block made again") << true;
  }
  void aRowWhosePlaceChangedGoesNowhere() {
    QFETCH(bool, renewed);
    dialog->FindWhat()->setText("VW10");
    ProgramBlocks& blocks = project->programBlocks;
    // When renewed, InsertSubroutine hands back the same number and the same VW10 is put back, yet
    // row 3 still counts as changed.
    blocks.DeleteSubroutine(kSbr1);
    if (renewed) {
      QCOMPARE(blocks.InsertSubroutine(), kSbr1);
      FindPou(kSbr1, blocks).history.ReplaceNetworks({Stl({{u"VW10", u"VW6"}})});
    }
    // The dialog writes its note to its owner's status bar, so a main window is set as owner to
    // read it.
    QMainWindow owner;
    SetDialogOwner(&owner);
    // Each row double-clicked in turn: the places it went to, and whether the note stood after it.
    std::vector<bool> noted;
    // Events is created inside the lambda, so each call returns only the places reached by its own
    // four double-clicks.
    auto shown = [&] {
      Events events;
      noted.clear();
      for (int row : {0, 1, 2, 3}) {
        QTreeWidgetItem* item = dialog->Results()->topLevelItem(row);
        dialog->Results()->setCurrentItem(item);
        emit dialog->Results()->itemDoubleClicked(item, 0);
        noted.push_back(owner.statusBar()->currentMessage() ==
                        "The table is older than the program: this place has changed since the table was made.");
      }
      return events.locations;
    };
    // Network 2's second operand becomes VW12: row 1 (operand 0) still holds VW10, row 2 does not,
    // and row 3's block is gone or new. The result is places for rows 0 and 1, and a note after
    // rows 2 and 3.
    FindPou(0, blocks).history.ReplaceNetworks({Stl({{u"VW10", u"VW0"}}), Stl({{u"VW2", u"VW4"}}), Stl({{u"VW10", u"VW12"}})});
    QCOMPARE(shown(), (std::vector<ProgramLocation>{At(0, 0, 0, 0), At(0, 2, 0, 0)}));
    QCOMPARE(noted, (std::vector<bool>{false, false, true, true}));
    // Only network 0 is left. Row 0 still leads to its place and takes away the note from the test
    // before, while rows 1 to 3 lead nowhere.
    FindPou(0, blocks).history.ReplaceNetworks({Stl({{u"VW10", u"VW0"}})});
    QCOMPARE(shown(), std::vector<ProgramLocation>{At(0, 0, 0, 0)});
    QCOMPARE(noted, (std::vector<bool>{false, true, true, true}));
  }

  // Online only searching and stepping; while a PLC command holds the link, nothing.
  void buttonsFollowTheOnlineState() {
    Environment& env = GetEnvironment();
    // The states of Next, Replace and Replace All, in that order.
    const auto buttons = [&] {
      return std::make_tuple(dialog->NextButton()->isEnabled(), dialog->ReplaceButton()->isEnabled(),
                             dialog->ReplaceAllButton()->isEnabled());
    };
    // The enabled states are waited for with events processed, not read at once after the state
    // changes.
    QVERIFY2(varn_test::ProcessEventsUntil([&] { return buttons() == std::make_tuple(true, true, true); }),
             "every button enabled while offline");
    dialog->FindWhat()->setText("VW10");
    // The click moves the cursor from row 0, where the search left it, to row 1.
    dialog->NextButton()->click();
    QCOMPARE(int(Table().resultCursor), 1);
    dialog->ReplaceWith()->setText("VW20");
    dialog->ReplaceAllButton()->click();
    QCOMPARE(Column(0), QStringList(4, QString("Replaced")));
    dialog->FindWhat()->clear();
    // In state 3 only Next stays enabled, and the Replace and Replace All calls below leave VW20
    // in place.
    env.OnlineState = 3;
    QVERIFY2(varn_test::ProcessEventsUntil([&] { return buttons() == std::make_tuple(true, false, false); }),
             "only Find Next enabled while online");
    Events events;
    dialog->FindWhat()->setText("VW20");
    QCOMPARE(dialog->Results()->topLevelItemCount(), 4);
    dialog->ReplaceWith()->setText("VW30");
    dialog->Replace();
    dialog->ReplaceAll();
    QCOMPARE(Operands(0, 0)[0], std::u16string(u"VW20"));
    // In state 2 every button is off. Typing runs no new search: the four VW20 rows stay, though
    // VW2 would match MAIN's network 1. Next sends no event.
    env.OnlineState = 2;
    QVERIFY2(varn_test::ProcessEventsUntil([&] { return buttons() == std::make_tuple(false, false, false); }),
             "no button enabled while a command holds the link");
    dialog->FindWhat()->setText("VW2");
    dialog->Next();
    QCOMPARE(dialog->Results()->topLevelItemCount(), 4);
    QCOMPARE(events.numbers, std::vector<int32_t>{});
  }

  void closingClearsAndHides() {
    dialog->FindWhat()->setText("VW10");
    dialog->ReplaceWith()->setText("VW20");
    // Escape hides the dialog and clears both fields, the result rows and the table's searchRows.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->FindWhat()->text(), QString());
    QCOMPARE(dialog->ReplaceWith()->text(), QString());
    QCOMPARE(dialog->Results()->topLevelItemCount(), 0);
    QVERIFY(Table().searchRows.empty());
  }
};

QTEST_MAIN(TestFindReplaceDialog)
#include "tst_FindReplaceDialog.moc"
