/*
 * The dialog's controls are placed in dialog units, their texts fitted to their widths, and the
 * set recorded for resizing. Each edit of Find What runs a new search into the current project's
 * cross reference table, and the results list is rebuilt from that table's search rows after every
 * search, step and replace. Next, Replace and Replace All move or use the table's result cursor,
 * then ask the main frame to show that row's location. A timer enables the buttons from the
 * environment's online state, and closing clears both texts and hides the dialog instead of
 * destroying it.
 */
#include "views/FindReplaceDialog.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimerEvent>
#include <QTreeWidget>

#include "env/Environment.h"
#include "env/Exceptions.h"
#include "env/GuiEvents.h"
#include "env/LanguageMessage.h"
#include "model/Pou.h"
#include "platform/widgets/DialogUnits.h"
#include "views/CommandTarget.h"
#include "views/FitTexts.h"
#include "views/GuiThread.h"
#include "views/MessageBox.h"
#include "views/QtText.h"
#include "views/ResourceTables.h"
#include "views/TextEntry.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

constexpr int kTemplate = 145;
// The online state changes outside the dialog, so the buttons' enabled state is polled at this
// period rather than signalled.
constexpr int kButtonPollMs = 100;

// The states in which the dialog searches and steps: all but those of a PLC command that holds
// the link without the monitor.
bool SearchState(int state) { return state == 0 || state == 1 || state == 3 || state == 4 || state == 5 || state == 8 || state == 9; }

// The text is the dialog template's command text with this number, right-aligned so that it ends
// next to its edit field.
QLabel* RightLabel(QWidget* parent, int number, QRect where) {
  auto* label = new QLabel(DialogCommandText(kTemplate, number), parent);
  label->setGeometry(where);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

// Buttons start disabled; the first timer tick enables them according to the online state.
QPushButton* Button(QWidget* parent, int number, QRect where) {
  auto* button = new QPushButton(DialogCommandText(kTemplate, number), parent);
  button->setGeometry(where);
  button->setEnabled(false);
  return button;
}

// Two marker values of a row's address column become the localised words for replaced and failed;
// any other status is shown as it stands.
QString StatusText(const std::u16string& status) {
  if (status == StatusReplaced) return ToQString(GetTextReplaced());
  if (status == StatusFailed) return ToQString(GetTextFailed());
  return ToQString(status);
}

}  // namespace

// The STL view (viewMode 1) takes the five-value location with leading 2, the ladder view the
// eight-value one with leading 3. With no active block and first block 5 in the ladder view the
// result is {3, 5, 0, 0, 0, 0, 0, 0}; with no block at all the block number falls back to 0.
ProgramLocation FindStartLocation(const Project& project, std::optional<uint32_t> activeBlock) {
  const ProgramBlocks& blocks = project.programBlocks;
  const bool stl = blocks.viewMode == 1;
  if (!activeBlock) {
    // Typing into Find What with no editor open must not fail on every key when the main block
    // is gone: the search starts where the program starts.
    const int32_t first = int32_t(blocks.FirstBlockNumber().value_or(0));
    return stl ? ProgramLocation{2, first, 0, 0, 0} : ProgramLocation{3, first, 0, 0, 0, 0, 0, 0};
  }
  const uint32_t number = *activeBlock;
  const EditorState& state = FindPou(number, blocks).state;  // throws for a block number no table holds
  const int32_t block = int32_t(number);
  if (stl) return ProgramLocation{2, block, state.selectionFirst, 0, 0};
  return ProgramLocation{3, block, state.selectionFirst, state.cursorColumn, state.cursorRow, 0, -1, -1};
}

// FitTextsToControls runs after every control has its final geometry, because it compares each
// text's need with the control's current width.
CFindAndReplaceDlg::CFindAndReplaceDlg(QWidget* parent, Environment& env)
    : ResizableDialog(parent, FindDialogShifts), env_(env) {
  setWindowTitle(DialogCaption(kTemplate));
  setModal(false);
  QLabel* findLabel = RightLabel(this, 30046, plat::DuRect(7, 6, 55, 8));
  QLabel* replaceLabel = RightLabel(this, 30047, plat::DuRect(7, 22, 55, 8));
  findWhat_ = new QLineEdit(this);
  findWhat_->setGeometry(plat::DuRect(67, 4, 102, 12));
  replaceWith_ = new QLineEdit(this);
  replaceWith_->setGeometry(plat::DuRect(67, 22, 102, 12));
  // What replaces an operand becomes its text.
  HoldTextKind(*replaceWith_, TextKind::Operand);
  up_ = new QRadioButton(DialogCommandText(kTemplate, 30050), this);
  up_->setGeometry(plat::DuRect(38, 41, 50, 10));
  down_ = new QRadioButton(DialogCommandText(kTemplate, 30051), this);
  down_->setGeometry(plat::DuRect(107, 41, 50, 10));
  // Down is checked at start, so a fresh dialog searches forward.
  down_->setChecked(true);
  results_ = new QTreeWidget(this);
  results_->setGeometry(plat::DuRect(2, 56, 192, 82));
  results_->setRootIsDecorated(false);
  results_->setUniformRowHeights(true);
  results_->setSelectionMode(QAbstractItemView::SingleSelection);
  results_->setSelectionBehavior(QAbstractItemView::SelectRows);
  results_->setHeaderLabels({UiText("FindStatus"), UiText("FindLocation"), UiText("FindContext")});
  results_->setColumnWidth(0, 60);
  results_->setColumnWidth(1, 220);
  results_->setColumnWidth(2, 100);
  next_ = Button(this, 30053, plat::DuRect(17, 143, 50, 14));
  replace_ = Button(this, 30054, plat::DuRect(73, 143, 50, 14));
  replaceAll_ = Button(this, 30055, plat::DuRect(129, 143, 50, 14));
  next_->setDefault(true);
  // The replace buttons never become the default on focus, so Enter always means Next and never
  // replaces.
  replace_->setAutoDefault(false);
  replaceAll_->setAutoDefault(false);
  const QSize size = plat::DuSize(196, 161);
  FitTextsToControls(this);
  RecordLayout(size, {findLabel, replaceLabel, findWhat_, replaceWith_, up_, down_, results_, next_, replace_, replaceAll_},
               ThreeQuarterHeight(size));

  // Every text change starts a search, including the clear in Close, which leaves a search for
  // nothing.
  connect(findWhat_, &QLineEdit::textChanged, this, [this] { NewSearch(); });
  connect(next_, &QPushButton::clicked, this, [this] { Next(); });
  connect(replace_, &QPushButton::clicked, this, [this] { Replace(); });
  connect(replaceAll_, &QPushButton::clicked, this, [this] { ReplaceAll(); });
  connect(results_, &QTreeWidget::itemDoubleClicked, this, [this] { ShowRow(); });
  timer_.start(kButtonPollMs, this);
}

CFindAndReplaceDlg::~CFindAndReplaceDlg() = default;

void CFindAndReplaceDlg::SetActiveBlock(std::function<std::optional<uint32_t>()> activeBlock) {
  activeBlock_ = std::move(activeBlock);
}

bool CFindAndReplaceDlg::IsFocusInside() const { return WorkFocusWithin(this); }

CrossReferenceTable& CFindAndReplaceDlg::Table() { return CurrentProject().crossReference; }

bool CFindAndReplaceDlg::SearchAllowed() const { return SearchState(env_.OnlineState.load()); }

bool CFindAndReplaceDlg::ReplaceAllowed() const { return env_.OnlineState.load() == 0; }

// Other timers go to the base dialog; a hidden dialog leaves its buttons as they are.
void CFindAndReplaceDlg::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timer_.timerId()) {
    ResizableDialog::timerEvent(event);
    return;
  }
  if (!isVisible()) return;
  next_->setEnabled(SearchAllowed());
  replace_->setEnabled(ReplaceAllowed());
  replaceAll_->setEnabled(ReplaceAllowed());
}

void CFindAndReplaceDlg::NewSearch() {
  if (!SearchAllowed() || env_.ProjectList.empty()) return;
  Project& project = env_.ProjectList.back();
  // The active block is asked at every search, since the program editor's block may change between
  // keys.
  const std::optional<uint32_t> block = activeBlock_ ? activeBlock_() : std::nullopt;
  FindInProgram(project.crossReference, ToU16(findWhat_->text()), FindStartLocation(project, block), up_->isChecked(),
                project);
  RefreshList();
}

// Items are reused and only trimmed or added to match the row count: with 5 items and 3 rows the
// last two are deleted and the first three rewritten. Only the row at the result cursor ends up
// selected.
void CFindAndReplaceDlg::RefreshList() {
  const CrossReferenceTable& table = Table();
  const int rows = int(table.searchRows.size());
  while (results_->topLevelItemCount() > rows) delete results_->takeTopLevelItem(results_->topLevelItemCount() - 1);
  while (results_->topLevelItemCount() < rows) new QTreeWidgetItem(results_);
  QTreeWidgetItem* current = nullptr;
  for (int i = 0; i < rows; ++i) {
    const CrossReferenceRow& row = table.searchRows[size_t(i)];
    QTreeWidgetItem* item = results_->topLevelItem(i);
    item->setText(0, StatusText(row.address));
    item->setText(1, ToQString(row.place));
    item->setText(2, ToQString(row.context));
    const bool isCurrent = size_t(i) == table.resultCursor;
    item->setSelected(isCurrent);
    if (isCurrent) current = item;
  }
  if (current) {
    // NoUpdate keeps the selection just set by setSelected while making the row current.
    results_->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    results_->scrollToItem(current);
  }
}

void CFindAndReplaceDlg::ShowCurrentRow() {
  CrossReferenceTable& table = Table();
  if (!table.HasResult()) return;
  const CrossReferenceRow& row = table.searchRows[table.resultCursor];
  // The rows stay as the search found them: one whose place no longer holds its hit (deleted,
  // moved away, edited, or a new block in its place) goes nowhere, rather than to whatever is
  // there now.
  if (!table.SearchRowIsCurrent(table.resultCursor, env_.ProjectList.back()))
    return ShowStatusLine(UiText("TableOlderThanProgram"));
  ClearStatusLine(UiText("TableOlderThanProgram"));
  // The event is handled before the call returns; the copy stays whatever the handler does.
  const ProgramLocation location = row.location;
  NotifyMainFrame(0xA03, reinterpret_cast<GuiDatum>(&location));
}

void CFindAndReplaceDlg::Next() {
  if (!SearchAllowed() || env_.ProjectList.empty()) return;
  CrossReferenceTable& table = Table();
  // The direction radio buttons decide whether the result cursor steps backwards or forwards.
  if (up_->isChecked()) {
    table.StepBack(u"");
  } else {
    table.StepForward(u"");
  }
  RefreshList();
  ShowCurrentRow();
}

void CFindAndReplaceDlg::Replace() {
  if (!ReplaceAllowed() || env_.ProjectList.empty()) return;
  Project& project = env_.ProjectList.back();
  // The list is rebuilt and the current row shown after the guarded call returns, whether or not a
  // replacement was made; the main frame is notified only when ReplaceStep reports a change.
  RunGuarded([&] {
    if (ReplaceStep(project.crossReference, ToU16(findWhat_->text()), ToU16(replaceWith_->text()), up_->isChecked(),
                    project))
      NotifyMainFrame(0xA00);
  });
  RefreshList();
  ShowCurrentRow();
}

void CFindAndReplaceDlg::ReplaceAll() {
  if (!ReplaceAllowed() || env_.ProjectList.empty()) return;
  Project& project = env_.ProjectList.back();
  RunGuarded([&] {
    if (ReplaceAllInProgram(project.crossReference, ToU16(findWhat_->text()), ToU16(replaceWith_->text()),
                            up_->isChecked(), project))
      NotifyMainFrame(0xA00);
  });
  RefreshList();
  ShowCurrentRow();
}

// A double click moves the result cursor to the clicked row; the index is checked against the
// table because the list matches the table only as of the last RefreshList.
void CFindAndReplaceDlg::ShowRow() {
  if (!SearchAllowed() || env_.ProjectList.empty()) return;
  const QList<QTreeWidgetItem*> selected = results_->selectedItems();
  if (selected.isEmpty()) return;
  CrossReferenceTable& table = Table();
  const int index = results_->indexOfTopLevelItem(selected.first());
  if (index >= 0 && size_t(index) < table.searchRows.size()) table.resultCursor = size_t(index);
  ShowCurrentRow();
}

// Focus goes to Find What first, so the dialog reopens there; clearing it starts the empty search.
void CFindAndReplaceDlg::Close() {
  findWhat_->setFocus();
  findWhat_->clear();
  replaceWith_->clear();
  hide();
}

// Both OK and Escape only hide the dialog, so the same instance is shown again later.
void CFindAndReplaceDlg::accept() { Close(); }

void CFindAndReplaceDlg::reject() { Close(); }

} }  // namespace Tovra::VarnSoft
