// The project tree over a project of the fixture type: its layout, texts and pictures in the
// three languages, opening every window by command and by double click, the popup's rules,
// inserting and deleting tables and blocks, header edits through the prompt and in place with
// their refusals, library instructions handed over by double click and by drag, help and the
// tooltip with the user's text escaped.
#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <deque>

#include "GridTestView.h"
#include "TableTestSupport.h"
#include "env/Language.h"
#include "model/Pou.h"
#include "model/Project.h"
#include "model/TextBounds.h"
#include "support/ModalScript.h"
#include "views/ProjectTree.h"
#include "views/QtText.h"

using namespace Tovra;
using varn_test::TableWorld;
using Branch = CProjectManagerView::Branch;

namespace {

// The prompts the tree asks and the answers it gets (none left: cancelled), and the help and
// main-window commands it asks for.
struct Host {
  // Each prompt takes the answer at the front. An engaged answer is written into the offered text
  // and the prompt is accepted. A std::nullopt at the front is popped and counts as a cancel. An
  // empty queue also cancels, without popping. So {u"FILL", std::nullopt} accepts the first prompt
  // and cancels the second.
  std::deque<std::optional<std::u16string>> answers;
  std::vector<std::pair<std::u16string, std::u16string>> prompts;  // prompt, text offered
  std::vector<TextKind> kinds;                                     // the kind of text each asks for
  std::vector<std::u16string> help;
  std::vector<int> commands;

  ProjectTreeHooks Hooks() {
    // The prompt and the text offered are recorded before the answer is chosen, so a cancelled or
    // refused edit still counts as one prompt. The header-edit cases rely on this when they check
    // for exactly one prompt. The online check relies on it when it expects the count to stay at
    // four.
    return {[this](const std::u16string& prompt, std::u16string& text, TextKind kind) {
              prompts.emplace_back(prompt, text);
              kinds.push_back(kind);
              // An empty queue returns false without popping. A nullopt is popped first, so the
              // next prompt sees the next answer and not the same cancel again.
              if (answers.empty() || !answers.front()) {
                if (!answers.empty()) answers.pop_front();
                return false;
              }
              // The text parameter is both in and out: the tree puts in the current text to offer,
              // and the accepted answer replaces it.
              text = *answers.front();
              answers.pop_front();
              return true;
            },
            [this](std::u16string_view region) { help.emplace_back(region); },
            [this](int number) { commands.push_back(number); }};
  }
};

// host is declared before view, so it is built before its hooks are handed over. The hooks capture
// &host, so a Tree must stay where it was made: a copy or move would leave the view calling into
// the old host.
struct Tree {
  Host host;
  CProjectManagerView view{host.Hooks()};
  // The view is shown and made active at 300 x 600. This lets visualItemRect give real rectangles
  // for the mouse points below and lets key clicks such as F1 reach the view.
  Tree() { ShowActive(view, QSize(300, 600)); }

  QTreeWidgetItem* Item(Branch b) const { return view.BranchItem(b); }
  QTreeWidgetItem* Child(Branch b, int index) const { return view.BranchItem(b)->child(index); }
  // An instruction item by its text.
  QTreeWidgetItem* Instruction(const QString& text) const {
    // The search goes two levels deep: categories under the Instructions root, then the units in
    // each. It returns the first unit whose column-0 text matches. Null means absent, which the
    // subroutine tests use to check that SBR_1 has left the library.
    QTreeWidgetItem* root = view.BranchItem(Branch::Instructions);
    for (int c = 0; c < root->childCount(); ++c)
      for (int i = 0; i < root->child(c)->childCount(); ++i)
        if (root->child(c)->child(i)->text(0) == text) return root->child(c)->child(i);
    return nullptr;
  }
  void Select(QTreeWidgetItem* item) {
    // Both the current item and the selected flag are set, since the commands, the popup rules and
    // F1 all act on the selection.
    view.setCurrentItem(item);
    item->setSelected(true);
  }
  bool Enabled(int number) {
    // A command that UpdateCommand does not handle counts as disabled, as does one that is handled
    // but left disabled.
    CommandUi ui;
    return view.UpdateCommand(CommandIdOf(number), ui) && ui.enabled;
  }
  void Run(int number) { view.RunCommand(CommandIdOf(number)); }
  QStringList ChildTexts(Branch b) const {
    QStringList texts;
    // Only the direct children's column-0 labels are read, in tree order, so the comparisons also
    // check the order.
    for (int i = 0; i < view.BranchItem(b)->childCount(); ++i) texts << view.BranchItem(b)->child(i)->text(0);
    return texts;
  }
  QPoint LabelPoint(QTreeWidgetItem* item) const {
    const QRect rect = view.visualItemRect(item);
    // The point lies 20 pixels past the icon's width into the label text. For example, with a
    // 16-pixel icon and an item rect starting at x = 20, the label point is x = 56.
    return QPoint(rect.left() + view.iconSize().width() + 20, rect.center().y());
  }
  QPoint IconPoint(QTreeWidgetItem* item) const {
    const QRect rect = view.visualItemRect(item);
    // The point lies in the middle of the picture, two pixels to the right. It is used to check
    // that a double click on the picture does not open the item.
    return QPoint(rect.left() + view.iconSize().width() / 2 + 2, rect.center().y());
  }
  // A double click as the window system delivers it: press, release, double click, release.
  void DoubleClick(QPoint point) {
    // Sending the plain press and release before the double click keeps the view's click handling
    // in the same order as for a real double click.
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, point);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, point);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, point);
  }
  // The editor of an in-place rename, or null when none opened.
  QLineEdit* RenameEditor() const { return view.viewport()->findChild<QLineEdit*>(); }
  // Types into the open rename editor and ends it with the key (the view commits once the key's
  // own handling is over).
  void EndRename(const QString& text, Qt::Key key) {
    QLineEdit* editor = RenameEditor();
    QVERIFY(editor);
    editor->setText(text);
    // The key goes to the editor itself, so Return commits and Escape cancels through the
    // delegate's own handling.
    QTest::keyClick(editor, key);
    // Processing events runs the commit that the view posts after the key's handling, so the model
    // is updated before the caller checks it.
    QCoreApplication::processEvents();
    // The closed editor is deleted now, so the next RenameEditor call does not find it through
    // findChild and mistake it for an open rename.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

QModelIndex IndexOf(const QTreeWidget& view, QTreeWidgetItem* item) {
  // A model index is built by walking up to the top level, with each row taken from the parent.
  // This is needed to ask the model for the mime data of an item deep in the Instructions branch.
  if (!item->parent()) return view.model()->index(view.indexOfTopLevelItem(item), 0);
  return view.model()->index(item->parent()->indexOfChild(item), 0, IndexOf(view, item->parent()));
}

// The icon is rendered at 16 x 16 and compared pixel for pixel with the table image of the same
// index.
QImage ImageOf(QTreeWidgetItem* item) { return item->icon(0).pixmap(16, 16).toImage(); }
QImage Picture(int index) { return ProjectTreeImages()[size_t(index)].toImage(); }

// The recorded window events are turned into (event, datum) pairs, so one QCOMPARE checks both
// their order and their data.
std::vector<std::pair<int32_t, GuiDatum>> Recorded(TableWorld& w) {
  std::vector<std::pair<int32_t, GuiDatum>> events;
  for (const auto& e : w.events.Events()) events.emplace_back(e.Event, e.Datum);
  return events;
}

using Events = std::vector<std::pair<int32_t, GuiDatum>>;
// Subroutine block numbers are offset from SubroutineNumberBase. Sbr(0) is the number stored in
// SBR_0's item and sent as its datum.
constexpr uint32_t Sbr(uint32_t n) { return SubroutineNumberBase + n; }

}  // namespace

class TestProjectTree : public QObject {
  Q_OBJECT

 private slots:
  void LayoutTextsAndPictures() {
    TableWorld w;
    Tree t;
    // The project root and the Instructions root are the only two top-level items.
    QCOMPARE(t.view.topLevelItemCount(), 2);
    QTreeWidgetItem* root = t.view.topLevelItem(0);
    // The root's label carries the fixture's PLC type name in brackets after the word for the
    // project.
    QCOMPARE(root->text(0), QString("Project [Test PLC type with the standard mnemonics]"));
    QVERIFY(root->isExpanded());
    QStringList branches;
    for (int i = 0; i < root->childCount(); ++i) branches << root->child(i)->text(0);
    QCOMPARE(branches, (QStringList{"Data Block", "System Block", "Program Block", "Function Symbol", "Variable Symbol",
                                    "Status Chart", "Cross Reference", "Communication"}));
    QCOMPARE(t.view.topLevelItem(1)->text(0), QString("Instructions"));

    // Pictures by item: branches 0..9, list children 10..13, LAD categories 17.
    const std::pair<QTreeWidgetItem*, int> pictures[] = {
        {root, ImgProject},
        {t.Item(Branch::DataBlock), ImgDataBlocks},
        {t.Item(Branch::Communication), ImgCommunication},
        {t.Item(Branch::Instructions), ImgInstructions},
        {t.Child(Branch::DataBlock, 0), ImgDataBlock},
        {t.Child(Branch::ProgramBlock, 1), ImgPou},
        {t.Child(Branch::VariableSymbol, 0), ImgSymbolTable},
        {t.Child(Branch::StatusChart, 0), ImgStatusChart},
        {t.Child(Branch::Instructions, 0), ImgLadCategory},
        {t.Instruction("-|NO|-"), ImgLadContact},
        {t.Instruction("-(OUT)"), ImgLadCoil},
        {t.Instruction("MOV_W"), ImgLadBox},
        {t.Instruction("SBR_0 (SBR0)"), ImgSubroutineCall},
    };
    for (const auto& [item, picture] : pictures) {
      // The item is checked first, so an instruction that is not found fails here instead of
      // crashing in ImageOf.
      QVERIFY(item);
      QCOMPARE(ImageOf(item), Picture(picture));
    }
    // Every picture in the table is 16 x 16, the size the items are rendered at above.
    QCOMPARE(ProjectTreeImages().size(), size_t(kTreeImageCount));
    for (const QPixmap& picture : ProjectTreeImages()) QCOMPARE(picture.size(), QSize(16, 16));
    // A branch for adding tables carries a green plus on its list picture.
    QVERIFY(Picture(ImgDataBlocks) != Picture(ImgDataBlock));

    QCOMPARE(t.ChildTexts(Branch::DataBlock), QStringList{"DAT_0 (DAT0)"});
    QCOMPARE(t.ChildTexts(Branch::ProgramBlock), (QStringList{"MAIN (INT0)", "SBR_0 (SBR0)"}));
    QCOMPARE(t.ChildTexts(Branch::VariableSymbol), QStringList{"USR_0 (USR0)"});
    QCOMPARE(t.ChildTexts(Branch::StatusChart), QStringList{"CHT_0 (CHT0)"});
    // The item's UserRole data holds the block number. Open, insert and delete send this number as
    // their datum.
    QCOMPARE(t.Child(Branch::ProgramBlock, 1)->data(0, Qt::UserRole).toUInt(), Sbr(0));
    for (Branch b : {Branch::SystemBlock, Branch::FunctionSymbol, Branch::CrossReference, Branch::Communication})
      QCOMPARE(t.Item(b)->childCount(), 0);

    // The STL view lists the units with their operands under STL categories.
    w.project->programBlocks.viewMode = 1;
    // After the view mode changes to 1, this frame code rebuilds the library with STL categories.
    // A unit's label then holds its mnemonic padded before the operand kind.
    t.view.OnFrameAction(0x8307, 0);
    QCOMPARE(ImageOf(t.Child(Branch::Instructions, 0)), Picture(ImgStlCategory));
    QVERIFY(t.Instruction("LD    Bit"));
    QCOMPARE(ImageOf(t.Instruction("LD    Bit")), Picture(ImgStlUnit));
  }

  void TextsFollowTheLanguage() {
    TableWorld w;
    const struct {
      int language;
      QString root, dataBlock, statusChart, instructions;
    } cases[] = {
        {LangChinese, "项目", "数据块", "状态表", "指令"},
        {LangPortuguese, "projeto", "Bloco de dados", "Monitor de Valores", "instruções"},
        {LangEnglish, "Project", "Data Block", "Status Chart", "Instructions"},
    };
    for (const auto& c : cases) {
      SetUiLanguage(c.language);
      // Each language gets a tree built after the language is set, so the labels are the ones
      // chosen while it is built.
      Tree t;
      // Only the start of the root label is compared, because the PLC type name in brackets
      // follows the translated word.
      QVERIFY(t.view.topLevelItem(0)->text(0).startsWith(c.root + " ["));
      QCOMPARE(t.Item(Branch::DataBlock)->text(0), c.dataBlock);
      QCOMPARE(t.Item(Branch::StatusChart)->text(0), c.statusChart);
      QCOMPARE(t.Item(Branch::Instructions)->text(0), c.instructions);
    }
  }

  void OpenSendsTheWindowEvents() {
    TableWorld w;
    w.project->dataBlocks.pages.current.clear();  // no data blocks: the branch still opens
    Tree t;
    QCOMPARE(t.Item(Branch::DataBlock)->childCount(), 0);
    // Branches send datum 0. SBR_0 sends its block number, the symbol-table child sends 0, and the
    // coil instruction sends 5, the same unit index its drag carries.
    const struct {
      QTreeWidgetItem* item;
      int32_t event;
      GuiDatum datum;
    } cases[] = {
        {t.Item(Branch::DataBlock), 0x300, 0},
        {t.Item(Branch::SystemBlock), 0x306, 0},
        {t.Item(Branch::ProgramBlock), 0x307, 0},
        {t.Child(Branch::ProgramBlock, 1), 0x307, GuiDatum(Sbr(0))},
        {t.Item(Branch::FunctionSymbol), 0x30D, 0},
        {t.Item(Branch::VariableSymbol), 0x30E, 0},
        {t.Child(Branch::VariableSymbol, 0), 0x30E, 0},
        {t.Item(Branch::StatusChart), 0x314, 0},
        {t.Item(Branch::CrossReference), 0x31A, 0},
        {t.Item(Branch::Communication), 0x31B, 0},
        {t.Instruction("-(OUT)"), 0x31C, 5},
    };
    // Each item is opened twice, by command and by a double click on its label. The events are
    // cleared before each try, so each way has to send exactly one event.
    for (const auto& c : cases) {
      for (bool byDoubleClick : {false, true}) {
        w.events.Clear();
        t.Select(c.item);
        if (byDoubleClick) {
          t.DoubleClick(t.LabelPoint(c.item));
        } else {
          QVERIFY(t.Enabled(CmdTreeOpen));
          t.Run(CmdTreeOpen);
        }
        QCOMPARE(Recorded(w), (Events{{c.event, c.datum}}));
        // A double click on the label opens the window without also starting an in-place rename.
        QVERIFY(!t.RenameEditor());
      }
    }

    // Nothing to open on the root, Instructions or a category; the root's double click chooses
    // the PLC type.
    w.events.Clear();
    // The open command is disabled on the root, on the Instructions root and on a category. All
    // three send no event when opened.
    for (QTreeWidgetItem* item : {t.view.topLevelItem(0), t.Item(Branch::Instructions), t.Child(Branch::Instructions, 0)}) {
      t.Select(item);
      QVERIFY(!t.Enabled(CmdTreeOpen));
    }
    QTreeWidgetItem* category = t.Child(Branch::Instructions, 0);
    t.Select(category);
    category->setExpanded(false);
    // With nothing to open, a category's double click falls to the tree's default handling, which
    // expands it again.
    t.DoubleClick(t.LabelPoint(category));
    QVERIFY(category->isExpanded());  // the default handling
    t.Select(t.view.topLevelItem(0));
    // The root's double click asks the host for the PLC-type command instead of sending a window
    // event.
    t.DoubleClick(t.LabelPoint(t.view.topLevelItem(0)));
    QCOMPARE(t.host.commands, std::vector<int>{CmdChoosePlcType});
    QVERIFY(w.events.Events().empty());

    // A double click on an item's picture does not open it.
    t.Select(t.Item(Branch::SystemBlock));
    // The point lies on the picture, so the double click is not treated as an open.
    t.DoubleClick(t.IconPoint(t.Item(Branch::SystemBlock)));
    QVERIFY(w.events.Events().empty());
  }

  void PopupRulesFollowSelectionAndLinkState() {
    TableWorld w;
    Tree t;
    // The popup holds the four item commands, then one insert submenu and one delete submenu with
    // the same five labels each, in the same order as all below.
    QMenu* popup = t.view.Popup();
    QVERIFY(popup);
    std::vector<QAction*> actions;
    varn_test::CollectMenu(*popup, actions);
    QStringList texts;
    for (QAction* action : actions) texts << action->text();
    QCOMPARE(texts, (QStringList{"&Open", "Edit &Symbol", "Edit &Address", "Edit &Comment", "&Data Block", "&Interrupt",
                                 "&Subroutine", "&Variable Symbol", "Status &Chart", "&Data Block", "&Interrupt",
                                 "&Subroutine", "&Variable Symbol", "Status &Chart"}));

    const int all[] = {CmdTreeOpen,        CmdEditSymbol,        CmdEditAddress,      CmdEditComment,
                       CmdInsertDataBlock, CmdInsertInterrupt,   CmdInsertSubroutine, CmdInsertSymbolTable,
                       CmdInsertStatusChart, CmdDeleteDataBlock, CmdDeleteInterrupt, CmdDeleteSubroutine,
                       CmdDeleteSymbolTable, CmdDeleteStatusChart};
    // The item is selected first, then every command in all is polled, so the result depends only
    // on that selection and the link state.
    auto enabledSet = [&](QTreeWidgetItem* item) {
      t.Select(item);
      std::vector<int> enabled;
      for (int number : all)
        if (t.Enabled(number)) enabled.push_back(number);
      return enabled;
    };
    const std::vector<int> inserts{CmdInsertDataBlock, CmdInsertInterrupt, CmdInsertSubroutine, CmdInsertSymbolTable,
                                   CmdInsertStatusChart};
    // The five inserts are enabled on every item tested offline, so each expectation adds them and
    // sorts so that order does not matter.
    auto with = [&](std::vector<int> first) {
      first.insert(first.end(), inserts.begin(), inserts.end());
      std::sort(first.begin(), first.end());
      return first;
    };
    auto sorted = [](std::vector<int> v) {
      std::sort(v.begin(), v.end());
      return v;
    };
    // A table or block item enables open, the three header edits and the delete of its own kind
    // only. A data block enables the data-block delete, MAIN the interrupt delete, and SBR_0 the
    // subroutine delete.
    QCOMPARE(sorted(enabledSet(t.Child(Branch::DataBlock, 0))),
             with({CmdTreeOpen, CmdEditSymbol, CmdEditAddress, CmdEditComment, CmdDeleteDataBlock}));
    QCOMPARE(sorted(enabledSet(t.Child(Branch::ProgramBlock, 0))),
             with({CmdTreeOpen, CmdEditSymbol, CmdEditAddress, CmdEditComment, CmdDeleteInterrupt}));
    QCOMPARE(sorted(enabledSet(t.Child(Branch::ProgramBlock, 1))),
             with({CmdTreeOpen, CmdEditSymbol, CmdEditAddress, CmdEditComment, CmdDeleteSubroutine}));
    // A branch allows open only, beyond the inserts, and the root allows nothing but the inserts.
    QCOMPARE(sorted(enabledSet(t.Item(Branch::StatusChart))), with({CmdTreeOpen}));
    QCOMPARE(sorted(enabledSet(t.view.topLevelItem(0))), with({}));

    // Online: only Open.
    TableWorld::SetLinkState(3);
    // Online even the inserts are off. With a single element left, the result needs no sorting.
    QCOMPARE(enabledSet(t.Child(Branch::StatusChart, 0)), std::vector<int>{CmdTreeOpen});
    TableWorld::SetLinkState(0);

    // Every default in use: that insert is off.
    for (uint32_t id : w.project->dataBlocks.pages.ListFreeDefaultIds()) w.project->dataBlocks.pages.CopyDefaultTable(id);
    t.Select(t.Item(Branch::DataBlock));
    QVERIFY(!t.Enabled(CmdInsertDataBlock));
  }

  void InsertAndDeleteSelectWhatTheModelGives() {
    TableWorld w;
    Tree t;
    const struct {
      int insert;
      int remove;
      Branch branch;
      QString added;
      int32_t insertedEvent, deletedEvent;
    } cases[] = {
        {CmdInsertDataBlock, CmdDeleteDataBlock, Branch::DataBlock, "DAT_1 (DAT1)", 0x305, 0x304},
        {CmdInsertSymbolTable, CmdDeleteSymbolTable, Branch::VariableSymbol, "USR_1 (USR1)", 0x312, 0x313},
        {CmdInsertStatusChart, CmdDeleteStatusChart, Branch::StatusChart, "CHT_1 (CHT1)", 0x318, 0x319},
        {CmdInsertInterrupt, CmdDeleteInterrupt, Branch::ProgramBlock, "INT_1 (INT1)", 0x30B, 0x30C},
    };
    for (const auto& c : cases) {
      w.events.Clear();
      t.Select(t.Item(c.branch));
      t.Run(c.insert);
      // After an insert the new item is current. Its UserRole number is the datum of the insert
      // event.
      QCOMPARE(t.view.currentItem()->text(0), c.added);
      const uint32_t added = t.view.currentItem()->data(0, Qt::UserRole).toUInt();
      QCOMPARE(Recorded(w), (Events{{c.insertedEvent, GuiDatum(added)}}));

      // No keeps it; Yes deletes it and selects the table that the model names next.
      w.events.Clear();
      {
        // The box is answered No. It names the table, no event is sent and the table stays in the
        // branch.
        varn_test::ModalScript script({IdNo});
        t.Run(c.remove);
        QCOMPARE(script.boxes.size(), size_t(1));
        QVERIFY(script.boxes[0].text.contains(c.added));
      }
      QVERIFY(w.events.Events().empty());
      QVERIFY(t.ChildTexts(c.branch).contains(c.added));
      {
        // Answered Yes, the table goes. The item now current is another child of the same branch,
        // and its number is the delete event's datum.
        varn_test::ModalScript script({IdYes});
        t.Run(c.remove);
      }
      QVERIFY(!t.ChildTexts(c.branch).contains(c.added));
      const uint32_t next = t.view.currentItem()->data(0, Qt::UserRole).toUInt();
      QCOMPARE(t.view.currentItem()->parent(), t.Item(c.branch));
      QCOMPARE(Recorded(w), (Events{{c.deletedEvent, GuiDatum(next)}}));
    }

    // A new subroutine shows in the library at once; deleting the last one brings back a fresh
    // SBR_0, which is selected.
    t.Select(t.Item(Branch::ProgramBlock));
    t.Run(CmdInsertSubroutine);
    QVERIFY(t.Instruction("SBR_1 (SBR1)"));
    // After the insert the program blocks are MAIN, SBR_0 and SBR_1. Deleting row 1 twice removes
    // SBR_0, then SBR_1, and the tree then shows a new SBR_0 and selects it.
    for (int i = 0; i < 2; ++i) {
      QTreeWidgetItem* sub = t.Child(Branch::ProgramBlock, 1);
      t.Select(sub);
      varn_test::ModalScript script({IdYes});
      t.Run(CmdDeleteSubroutine);
    }
    QCOMPARE(t.ChildTexts(Branch::ProgramBlock), (QStringList{"MAIN (INT0)", "SBR_0 (SBR0)"}));
    QCOMPARE(t.view.currentItem()->data(0, Qt::UserRole).toUInt(), Sbr(0));
    QVERIFY(!t.Instruction("SBR_1 (SBR1)"));
  }

  void HeaderEditsThroughThePrompt() {
    const struct {
      const char* what;
      Branch branch;
      int row;
      int command;
      std::u16string typed;
      QString label;  // the list's label afterwards (the selected item's)
      Events events;
    } cases[] = {
        {"data block symbol", Branch::DataBlock, 0, CmdEditSymbol, u"Limits", "Limits (DAT0)", {{0x301, 0}}},
        {"data block comment", Branch::DataBlock, 0, CmdEditComment, u"the limits", "DAT_0 (DAT0)", {{0x303, 0}}},
        {"data block moves with its default name", Branch::DataBlock, 0, CmdEditAddress, u"DAT02", "DAT_2 (DAT2)", {{0x302, 2}}},
        {"block symbol", Branch::ProgramBlock, 1, CmdEditSymbol, u"FILL", "FILL (SBR0)", {{0x308, GuiDatum(Sbr(0))}}},
        {"block moves", Branch::ProgramBlock, 1, CmdEditAddress, u"SBR3", "SBR_3 (SBR3)", {{0x309, GuiDatum(Sbr(3))}}},
        {"block comment", Branch::ProgramBlock, 0, CmdEditComment, u"main loop", "MAIN (INT0)", {{0x30A, 0}}},
        {"symbol table", Branch::VariableSymbol, 0, CmdEditSymbol, u"泵站2", "泵站2 (USR0)", {{0x30F, 0}}},
        {"symbol table moves", Branch::VariableSymbol, 0, CmdEditAddress, u"USR3", "USR_3 (USR3)", {{0x310, 3}}},
        {"chart", Branch::StatusChart, 0, CmdEditComment, u"pumps", "CHT_0 (CHT0)", {{0x317, 0}}},
        {"chart symbol", Branch::StatusChart, 0, CmdEditSymbol, u"Pumps", "Pumps (CHT0)", {{0x315, 0}}},
        {"chart moves", Branch::StatusChart, 0, CmdEditAddress, u"CHT1", "CHT_1 (CHT1)", {{0x316, 1}}},
        // Refusals: nothing changes and nothing is sent.
        {"unchanged", Branch::DataBlock, 0, CmdEditComment, u"", "DAT_0 (DAT0)", {}},
        {"another table's name", Branch::VariableSymbol, 0, CmdEditSymbol, u"USR_1", "USR_0 (USR0)", {}},
        {"a default address as name", Branch::VariableSymbol, 0, CmdEditSymbol, u"USR02", "USR_0 (USR0)", {}},
        {"reserved", Branch::DataBlock, 0, CmdEditSymbol, u"LD", "DAT_0 (DAT0)", {}},
        {"a blank", Branch::DataBlock, 0, CmdEditSymbol, u"A B", "DAT_0 (DAT0)", {}},
        {"leading digit", Branch::DataBlock, 0, CmdEditSymbol, u"1A", "DAT_0 (DAT0)", {}},
        {"own address", Branch::DataBlock, 0, CmdEditAddress, u"DAT000", "DAT_0 (DAT0)", {}},
        {"no such address", Branch::DataBlock, 0, CmdEditAddress, u"DAT9", "DAT_0 (DAT0)", {}},
        {"address in use", Branch::VariableSymbol, 0, CmdEditAddress, u"USR1", "USR_0 (USR0)", {}},
        {"interrupt address for a subroutine", Branch::ProgramBlock, 1, CmdEditAddress, u"INT1", "SBR_0 (SBR0)", {}},
    };
    // Each case starts from a fresh project with USR1 copied in. That makes USR_1 a taken name and
    // USR1 an address in use for the refusal cases.
    for (const auto& c : cases) {
      TableWorld fresh;
      fresh.project->symbolTables.tables.CopyDefaultTable(1);
      Tree t;
      t.Select(t.Child(c.branch, c.row));
      // One answer is queued per case. Accepted or refused, the command asks exactly once. The
      // events show what was taken: DAT02 moves the block to address 2, while DAT000, its own
      // address, is refused.
      t.host.answers.push_back(c.typed);
      t.Run(c.command);
      QVERIFY2(t.host.prompts.size() == 1, c.what);
      QCOMPARE(Recorded(fresh), c.events);
      // The current item is checked for null first, so a lost selection fails the case by name
      // instead of crashing.
      QVERIFY2(t.view.currentItem() && t.view.currentItem()->text(0) == c.label, c.what);
    }

    // The prompt offers the current text; cancelling changes nothing.
    TableWorld fresh;
    // A known comment shows that the prompt offers the current text, not an empty one.
    fresh.project->dataBlocks.pages.SetComment(0, u"old");
    Tree t;
    t.Select(t.Child(Branch::DataBlock, 0));
    // Both prompts are cancelled. Their offered texts and kinds are recorded, and the model keeps
    // the comment and address with no event sent.
    t.host.answers.push_back(std::nullopt);
    t.Run(CmdEditComment);
    t.host.answers.push_back(std::nullopt);
    t.Run(CmdEditAddress);
    QCOMPARE(t.host.prompts, (std::vector<std::pair<std::u16string, std::u16string>>{
                                 {u"Please input the comment:", u"old"}, {u"Please input the address:", u"DAT0"}}));
    QCOMPARE(t.host.kinds, (std::vector<TextKind>{TextKind::Comment, TextKind::Address}));
    QCOMPARE(fresh.project->dataBlocks.pages.GetComment(0), std::u16string(u"old"));
    QVERIFY(fresh.events.Events().empty());

    // A renamed subroutine is named so in the library at once.
    t.Select(t.Child(Branch::ProgramBlock, 1));
    t.host.answers.push_back(u"FILL");
    t.Run(CmdEditSymbol);
    QVERIFY(t.Instruction("FILL (SBR0)"));
    // The block's own state follows the rename and the move: after SBR2 it is found under Sbr(2)
    // with that block number, and the library label changes to FILL (SBR2).
    QCOMPARE(FindPou(Sbr(0), fresh.project->programBlocks).state.blockNumber, int32_t(Sbr(0)));
    t.host.answers.push_back(u"SBR2");
    t.Run(CmdEditAddress);
    QVERIFY(t.Instruction("FILL (SBR2)"));
    QCOMPARE(FindPou(Sbr(2), fresh.project->programBlocks).state.blockNumber, int32_t(Sbr(2)));

    // Online the commands do nothing.
    TableWorld::SetLinkState(3);
    t.Select(t.Child(Branch::DataBlock, 0));
    t.Run(CmdEditComment);
    // Two cancelled prompts plus FILL and SBR2 make four. The count stays at four online, so the
    // command asked nothing.
    QCOMPARE(t.host.prompts.size(), size_t(4));
  }

  void InPlaceRenameStartsWithTheBareSymbol() {
    TableWorld w;
    w.project->symbolTables.tables.CopyDefaultTable(1);
    Tree t;
    QTreeWidgetItem* table = t.Child(Branch::VariableSymbol, 0);
    t.Select(table);
    // The in-place editor opens with the bare symbol, without the address in brackets that the
    // label shows.
    t.view.editItem(table);
    QLineEdit* editor = t.RenameEditor();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QString("USR_0"));
    t.EndRename("Pumps", Qt::Key_Return);
    QCOMPARE(w.project->symbolTables.tables.GetSymbol(0), std::u16string(u"Pumps"));
    QCOMPARE(table->text(0), QString("Pumps (USR0)"));
    QCOMPARE(Recorded(w), (Events{{0x30F, 0}}));

    // The whole label or a taken name is refused: the label stays as the model has it.
    for (const QString& typed : {QString("Pumps (USR0)"), QString("USR_1")}) {
      w.events.Clear();
      t.view.editItem(table);
      t.EndRename(typed, Qt::Key_Return);
      QCOMPARE(table->text(0), QString("Pumps (USR0)"));
      QVERIFY(w.events.Events().empty());
    }

    // A name longer than a project keeps is refused where it is pasted or typed, saying so: the
    // rename goes on under the box with what was typed before it and the keyboard, nothing is
    // committed, and Enter then renames with the text typed.
    {
      w.events.Clear();
      // Two OK answers are queued for the two too-long boxes below.
      varn_test::ModalScript script({IdOk, IdOk});
      t.view.editItem(table);
      // A QPointer reads null if the editor is destroyed, so the visibility check cannot use a
      // deleted widget.
      const QPointer<QLineEdit> editor = t.RenameEditor();
      QVERIFY(editor);
      // Selecting all before typing replaces Pumps, so the kept text in the editor is Tank.
      editor->selectAll();
      QTest::keyClicks(editor, "Tank");
      // The box may come after the key's handling, hence QTRY. After each refusal the same editor
      // stays open and focused with the expected text, and the model, the label and the events are
      // unchanged.
      auto refused = [&](const std::function<void()>& step, const QString& kept) {
        const size_t before = script.boxes.size();
        step();
        QTRY_COMPARE(script.boxes.size(), before + 1);
        QVERIFY(script.boxes.back().text.startsWith("Text Too Long\n  The text was not taken: the name \"Tank"));
        QVERIFY(script.boxes.back().text.endsWith(" bytes, more than the 131068 bytes a project file keeps of a name"));
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(t.RenameEditor(), editor.data());
        QCOMPARE(editor->text(), kept);
        QTRY_COMPARE(QApplication::focusWidget(), editor);
        QCOMPARE(w.project->symbolTables.tables.GetSymbol(0), std::u16string(u"Pumps"));
        QCOMPARE(table->text(0), QString("Pumps (USR0)"));
        QVERIFY(w.events.Events().empty());
      };
      refused(
          [&] {
            // Pasting 140000 one-byte characters goes past the bound, so the paste is refused
            // whole and the editor keeps Tank.
            QGuiApplication::clipboard()->setText(QString(140000, u'x'));
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
          },
          "Tank");
      // Later steps use the editor from the first refusal, so a failure here ends the test instead
      // of cascading.
      if (QTest::currentTestFailed()) return;
      // Three bytes short of the bound, a character outside the 16-bit range takes four.
      const QString full = "Tank" + QString(int(LongestNameBytes) - 4 - 3, u'x');
      editor->setText(full);
      refused(
          [&] {
            // The character is sent as the text of a single key event, as typing it would deliver
            // it. It is refused and full stays as it was.
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString::fromUcs4(U"\U00020000", 1), Qt::NoModifier);
          },
          full);
      if (QTest::currentTestFailed()) return;
      // Once the too-long text is gone, Return commits what was typed, and a single rename event
      // is sent.
      t.EndRename("Tank", Qt::Key_Return);
      QCOMPARE(w.project->symbolTables.tables.GetSymbol(0), std::u16string(u"Tank"));
      QCOMPARE(table->text(0), QString("Tank (USR0)"));
      QCOMPARE(Recorded(w), (Events{{0x30F, 0}}));
      w.events.Clear();
    }

    // Escape cancels.
    t.view.editItem(table);
    // Escape closes the editor without a commit: the symbol stays Tank and nothing is sent.
    t.EndRename("Other", Qt::Key_Escape);
    QCOMPARE(w.project->symbolTables.tables.GetSymbol(0), std::u16string(u"Tank"));
    QVERIFY(w.events.Events().empty());

    // Online, a branch item or an instruction: no edit opens.
    TableWorld::SetLinkState(3);
    t.view.editItem(table);
    // An editor found here may be the closed one from before, so an invisible editor also counts
    // as none opened.
    QVERIFY(!t.RenameEditor() || !t.RenameEditor()->isVisible());
    TableWorld::SetLinkState(0);
    // Branch items and instructions cannot be renamed, even offline.
    for (QTreeWidgetItem* item : {t.Item(Branch::DataBlock), t.Instruction("-(OUT)")}) {
      t.Select(item);
      t.view.editItem(item);
      QVERIFY(!t.RenameEditor() || !t.RenameEditor()->isVisible());
    }
  }

  void LibraryInstructionsGoToTheEditor() {
    TableWorld w;
    Tree t;
    // Only instructions can be dragged; the drag carries the unit's index.
    QTreeWidgetItem* coil = t.Instruction("-(OUT)");
    QVERIFY(coil->flags() & Qt::ItemIsDragEnabled);
    QVERIFY(!(t.Item(Branch::DataBlock)->flags() & Qt::ItemIsDragEnabled));
    QVERIFY(!(t.Child(Branch::DataBlock, 0)->flags() & Qt::ItemIsDragEnabled));
    // The mime data for the coil holds its unit index, 5, the same datum its open event sends.
    std::unique_ptr<QMimeData> data(t.view.model()->mimeData({IndexOf(t.view, coil)}));
    int32_t index = -1;
    QVERIFY(ReadLibraryUnitMime(data.get(), index));
    QCOMPARE(index, 5);
    std::unique_ptr<QMimeData> none(t.view.model()->mimeData({IndexOf(t.view, t.Child(Branch::DataBlock, 0))}));
    // A data-block item gives mime data that the library reader does not accept.
    QVERIFY(!ReadLibraryUnitMime(none.get(), index));

    // An editor that takes the drop gets the unit; other data it leaves alone.
    QWidget editor;
    std::vector<int32_t> inserted;
    // Registering turns drops on for the widget and hands each accepted unit index to the
    // callback.
    AcceptLibraryUnitDrops(&editor, [&](int32_t unit) { inserted.push_back(unit); });
    QVERIFY(editor.acceptDrops());
    QMimeData text;
    text.setText("5");
    // Both payloads get an enter and a drop. Only the library data is accepted at enter, and the
    // callback runs once, with 5.
    for (QMimeData* payload : {data.get(), &text}) {
      QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, payload, Qt::LeftButton, {});
      QApplication::sendEvent(&editor, &enter);
      QCOMPARE(enter.isAccepted(), payload == data.get());
      QDropEvent drop(QPointF(5, 5), Qt::CopyAction, payload, Qt::LeftButton, {});
      QApplication::sendEvent(&editor, &drop);
    }
    QCOMPARE(inserted, std::vector<int32_t>{5});
  }

  void HelpKeyAndTooltip() {
    TableWorld w;
    // The comment holds markup and quote characters, so the tooltip can be checked for escaping.
    w.project->dataBlocks.pages.SetComment(0, u"<b>limits</b> & \"more\"");
    Tree t;
    // F1: the help's default page for branches and lists, the unit's page for an instruction,
    // nothing for the root and the categories.
    const std::pair<QTreeWidgetItem*, std::vector<std::u16string>> keys[] = {
        {t.Item(Branch::DataBlock), {u""}},
        {t.Child(Branch::DataBlock, 0), {u""}},
        {t.Instruction("-(OUT)"), {u"LAD_OUT"}},
        {t.view.topLevelItem(0), {}},
        {t.Child(Branch::Instructions, 0), {}},
    };
    for (const auto& [item, help] : keys) {
      t.host.help.clear();
      t.Select(item);
      QTest::keyClick(&t.view, Qt::Key_F1);
      QCOMPARE(t.host.help, help);
    }

    // The tooltip shows the comment escaped, with a help link.
    QTreeWidgetItem* block = t.Child(Branch::DataBlock, 0);
    const QPoint at = t.LabelPoint(block);
    QHelpEvent help(QEvent::ToolTip, at, t.view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(t.view.viewport(), &help);
    ProjectTreeTip* tip = t.view.Tip();
    QVERIFY(tip->isVisible());
    QVERIFY(tip->HideTimerActive());
    // The escaped comment is followed by " ...", and the tooltip carries a link whose target is
    // 10000.
    QVERIFY(tip->text().contains("&lt;b&gt;limits&lt;/b&gt; &amp; &quot;more&quot; ..."));
    QVERIFY(tip->text().contains("href=\"10000\""));
    // It stays while the mouse is over it and goes after a while once the mouse has left.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    // The hide timer stops while the mouse is over the tip and starts again once it leaves.
    QApplication::sendEvent(tip, &enter);
    QVERIFY(!tip->HideTimerActive());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tip, &leave);
    QVERIFY(tip->HideTimerActive());
    t.host.help.clear();
    // Activating the 10000 link asks for the help's default page and hides the tip.
    emit tip->linkActivated("10000");
    QCOMPARE(t.host.help, std::vector<std::u16string>{u""});
    QVERIFY(!tip->isVisible());

    // An instruction's link opens its page.
    int32_t link = 0;
    // An instruction's tip is the unit's description, and the link is set to its unit index, 5.
    QCOMPARE(t.view.GetItemTipText(t.LabelPoint(t.Instruction("-(OUT)")), link), std::u16string(u"Output coil"));
    QCOMPARE(link, 5);

    // No comment, or a PLC command holding the link: nothing shows. Online it still shows.
    QCOMPARE(t.view.GetItemTipText(t.LabelPoint(t.Child(Branch::VariableSymbol, 0)), link), std::u16string());
    // In link states 6 and 2 no tip text is given and the tooltip event shows nothing. In state 3
    // both show.
    for (const auto& [state, shown] : {std::pair{6, false}, std::pair{2, false}, std::pair{3, true}}) {
      TableWorld::SetLinkState(state);
      QCOMPARE(!t.view.GetItemTipText(at, link).empty(), shown);
      QHelpEvent again(QEvent::ToolTip, at, t.view.viewport()->mapToGlobal(at));
      QApplication::sendEvent(t.view.viewport(), &again);
      QCOMPARE(tip->isVisible(), shown);
    }
  }

  void FrameActionsRefreshAndSelect() {
    TableWorld w;
    Tree t;
    w.project->dataBlocks.pages.CopyDefaultTable(3);
    // Frame code 0x8304 with 3 leaves the branch as it was, even though DAT3 now exists in the
    // model.
    t.view.OnFrameAction(0x8302, 3);  // not a code of the tree
    t.view.OnFrameAction(0x8304, 3);
    QCOMPARE(t.ChildTexts(Branch::DataBlock), QStringList{"DAT_0 (DAT0)"});
    // Code 0x8301 returns 1, rebuilds the branch with DAT_3 after DAT_0 and selects the new item.
    QCOMPARE(t.view.OnFrameAction(0x8301, 3), 1);
    QCOMPARE(t.ChildTexts(Branch::DataBlock), (QStringList{"DAT_0 (DAT0)", "DAT_3 (DAT3)"}));
    QCOMPARE(t.view.currentItem()->text(0), QString("DAT_3 (DAT3)"));

    // A project replaced: the whole tree is built anew from it.
    varn_test::PushNewProject();
    // A project pushed in with a single data block is shown only after 0x8300 rebuilds the whole
    // tree.
    t.view.OnFrameAction(0x8300, 0);
    QCOMPARE(t.ChildTexts(Branch::DataBlock), QStringList{"DAT_0 (DAT0)"});
  }
};

QTEST_MAIN(TestProjectTree)
#include "tst_ProjectTree.moc"
