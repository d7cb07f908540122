/*
 * Builds the program editor window from a vertical splitter that holds the local-variable pane
 * above a tab widget with one editor view per program block of the current project. The main pane
 * rebuilds its tabs from the project's block list in SyncTabs, reusing existing views and keeping
 * the active block. It tells the main frame when the active block changes, but not while a sync is
 * running. Frame actions reach the variable pane first and then the main pane, which handles its
 * own three codes and then passes every code to the active view. Commands go to the variable pane
 * when it claims them, otherwise to the active view, and only while that view owns the focus.
 */
#include "views/ProgramEditorFrame.h"

#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <map>

#include "env/Environment.h"
#include "env/GuiEvents.h"
#include "model/Pou.h"
#include "model/Project.h"
#include "model/SymbolicForms.h"
#include "views/GridView.h"
#include "views/LocalVariableViews.h"
#include "views/ProgramEditorView.h"
#include "views/QtText.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Sent to the main frame with the block number when the active tab's block changes.
constexpr int32_t kEventTabChanged = 0xB00;
// Initial height of the local-variable pane; the view row starts ten times as tall.
constexpr int kLocalsHeight = 100;

// Null when there is no current project, which callers treat as a block list without blocks.
const ProgramBlocks* BlocksOrNull() {
  const Project* project = CurrentProjectOrNull();
  return project ? &project->programBlocks : nullptr;
}

QString TabLabel(uint32_t number, const ProgramBlocks& blocks) { return ToQString(FunctionDisplayName(number, blocks)); }

}  // namespace

CProgramEditorMainPane::CProgramEditorMainPane(QWidget* parent) : QWidget(parent), tabs_(new QTabWidget(this)) {
  tabs_->setTabPosition(QTabWidget::South);
  tabs_->setDocumentMode(true);
  tabs_->setTabsClosable(false);
  // The tab bar takes no focus, so keys stay with the views.
  tabs_->setFocusPolicy(Qt::NoFocus);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tabs_);
  // Tab changes caused by SyncTabs removing and re-adding pages are ignored here; SyncTabs reports
  // the net change itself once it is done.
  connect(tabs_, &QTabWidget::currentChanged, this, [this] {
    if (!syncing_) ActiveTabChanged();
  });
  SyncTabs();
  // MAIN (or the first interrupt), else the first subroutine.
  if (const ProgramBlocks* blocks = BlocksOrNull()) {
    const std::vector<uint32_t> numbers = ListPouNumbers(*blocks);
    if (!numbers.empty()) SelectPouTab(numbers.front());
  }
}

CProgramEditorMainView* CProgramEditorMainPane::ActiveView() const {
  return qobject_cast<CProgramEditorMainView*>(tabs_->currentWidget());
}

CProgramEditorMainView* CProgramEditorMainPane::ViewOf(uint32_t pouNumber) const {
  for (int i = 0; i < tabs_->count(); ++i) {
    auto* view = qobject_cast<CProgramEditorMainView*>(tabs_->widget(i));
    if (view && view->PouNumber() == pouNumber) return view;
  }
  return nullptr;
}

void CProgramEditorMainPane::SyncTabs() {
  // Keyed by block number so each existing view is reused for its block; whatever is left after
  // the loop belongs to blocks the project no longer lists.
  std::map<uint32_t, CProgramEditorMainView*> views;
  for (int i = 0; i < tabs_->count(); ++i)
    if (auto* view = qobject_cast<CProgramEditorMainView*>(tabs_->widget(i))) views[view->PouNumber()] = view;
  const CProgramEditorMainView* active = ActiveView();
  // -1 stands for no active view; int64_t keeps it apart from every uint32_t block number.
  const int64_t activeNumber = active ? int64_t(active->PouNumber()) : -1;
  syncing_ = true;
  tabs_->setUpdatesEnabled(false);
  while (tabs_->count() > 0) tabs_->removeTab(0);
  const ProgramBlocks* blocks = BlocksOrNull();
  // Without a project the list is empty, so the loop never uses the null block list for a label.
  const std::vector<uint32_t> numbers = blocks ? ListPouNumbers(*blocks) : std::vector<uint32_t>();
  int activeIndex = -1;
  for (uint32_t number : numbers) {
    CProgramEditorMainView* view = nullptr;
    if (auto found = views.find(number); found != views.end()) {
      view = found->second;
      views.erase(found);
    } else {
      view = new CProgramEditorMainView(number);
    }
    const int index = tabs_->addTab(view, TabLabel(number, *blocks));
    if (int64_t(number) == activeNumber) activeIndex = index;
  }
  // The views of blocks that are gone; one of them may be running the command that deleted its
  // block, so it goes once that has returned.
  for (auto& [number, view] : views) {
    view->hide();
    view->deleteLater();
  }
  // When the previously active block is gone, or there was none, the first tab becomes active.
  tabs_->setCurrentIndex(activeIndex >= 0 ? activeIndex : 0);
  tabs_->setUpdatesEnabled(true);
  syncing_ = false;
  const CProgramEditorMainView* now = ActiveView();
  // Since currentChanged was muted during the rebuild, the change is reported here only when the
  // active block differs from before, for example from block 3 to the first tab's block after
  // block 3 was deleted; otherwise only the focus proxy is refreshed.
  if ((now ? int64_t(now->PouNumber()) : -1) != activeNumber) ActiveTabChanged();
  else setFocusProxy(ActiveView());
}

void CProgramEditorMainPane::RetitleTabs() {
  const ProgramBlocks* blocks = BlocksOrNull();
  if (!blocks) return;
  for (int i = 0; i < tabs_->count(); ++i) {
    auto* view = qobject_cast<CProgramEditorMainView*>(tabs_->widget(i));
    // A block that went since the tabs were made keeps its label until they are made again.
    if (view && blocks->FindEntry(view->PouNumber())) tabs_->setTabText(i, TabLabel(view->PouNumber(), *blocks));
  }
}

void CProgramEditorMainPane::SelectPouTab(uint32_t pouNumber) {
  if (CProgramEditorMainView* view = ViewOf(pouNumber)) tabs_->setCurrentWidget(view);
}

// The local variables follow the block of the active tab, except while a command run from the
// offline state may be replacing the project.
void CProgramEditorMainPane::ActiveTabChanged() {
  CProgramEditorMainView* view = ActiveView();
  setFocusProxy(view);
  if (view && ViewsShowModel(GetEnvironment().OnlineState.load()))
    NotifyMainFrame(kEventTabChanged, GuiDatum(view->PouNumber()));
}

int CProgramEditorMainPane::OnFrameAction(int32_t code, GuiDatum datum) {
  switch (code) {
    // The pane's own codes act on the tabs first, so the active view that then gets the same code
    // is the one after the sync or selection.
    case 0x8B00: SyncTabs(); break;
    case 0x8B01: RetitleTabs(); break;
    case 0x8B02: SelectPouTab(uint32_t(datum)); break;
    default: break;
  }
  if (CProgramEditorMainView* view = ActiveView()) view->OnFrameAction(code, datum);
  return 1;
}

bool CProgramEditorMainPane::UpdateCommand(int id, CommandUi& ui) {
  CProgramEditorMainView* view = ActiveView();
  // False unless the focus is inside the active view, so the view claims no command while the
  // focus is elsewhere.
  return view && view->OwnsFocus() && view->UpdateCommand(id, ui);
}

void CProgramEditorMainPane::RunCommand(int id) {
  CProgramEditorMainView* view = ActiveView();
  if (view && view->OwnsFocus()) view->RunCommand(id);
}

CProgramEditorFrm::CProgramEditorFrm(QWidget* parent)
    : QWidget(parent), splitter_(new QSplitter(Qt::Vertical, this)) {
  setWindowIcon(QIcon(QStringLiteral(":/varnsoft/icons/block.xpm")));
  varPane_ = new CProgramEditorVarPane(splitter_);
  mainPane_ = new CProgramEditorMainPane(splitter_);
  splitter_->addWidget(varPane_);
  splitter_->addWidget(mainPane_);
  splitter_->setChildrenCollapsible(false);
  // Only the view row grows when the window is resized; the local variables keep their height.
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({kLocalsHeight, 10 * kLocalsHeight});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter_);
  setFocusProxy(mainPane_);
}

int64_t CProgramEditorFrm::GetActivePouId() const {
  const CProgramEditorMainView* view = mainPane_->ActiveView();
  return view ? int64_t(view->PouNumber()) : -1;
}

bool CProgramEditorFrm::ActivateBlock(uint32_t pouNumber) {
  CProgramEditorMainView* view = mainPane_->ViewOf(pouNumber);
  if (!view) return false;
  mainPane_->SelectPouTab(pouNumber);
  // The focus goes to the view itself so keys reach it at once.
  view->setFocus();
  return true;
}

void CProgramEditorFrm::InsertLibraryElement(int32_t ladUnit) {
  if (CProgramEditorMainView* view = mainPane_->ActiveView()) view->InsertLibraryElement(ladUnit);
}

bool CProgramEditorFrm::InsertTypedElement(std::u16string_view line) {
  CProgramEditorMainView* view = mainPane_->ActiveView();
  return view && view->InsertTypedElement(line);
}

int CProgramEditorFrm::OnFrameAction(int32_t code, GuiDatum datum) {
  varPane_->OnFrameAction(code, datum);
  mainPane_->OnFrameAction(code, datum);
  return 1;
}

bool CProgramEditorFrm::UpdateCommand(int id, CommandUi& ui) {
  // The variable pane is asked first; the main pane only when it declines.
  return varPane_->UpdateCommand(id, ui) || mainPane_->UpdateCommand(id, ui);
}

void CProgramEditorFrm::RunCommand(int id) {
  // A scratch CommandUi, used only to ask the variable pane whether it handles the id; its
  // contents are thrown away.
  CommandUi ui;
  if (varPane_->UpdateCommand(id, ui)) varPane_->RunCommand(id);
  else mainPane_->RunCommand(id);
}

} }  // namespace Tovra::VarnSoft
