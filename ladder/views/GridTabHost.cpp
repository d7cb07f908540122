/*
 * Keeps a tab widget's pages in step with a table set. SyncTabs reads the table id of each tab and
 * of the active one, asks PlanTabSync which views to keep, drop or create, and rebuilds the tab
 * list from that plan. Frame actions are matched against the host group's resync, retitle and
 * select codes and then passed on to the active view. The `syncing_` flag silences the tab
 * widget's change signal while tabs are rebuilt, so ActiveChanged reports only tab changes the
 * user makes.
 */
#include "views/GridTabHost.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <map>

#include "views/QtText.h"

namespace Tovra { inline namespace VarnSoft {

CGridTabHost::CGridTabHost(std::unique_ptr<TabTables> tables, ViewFactory factory, int32_t hostGroup,
                           int32_t tabEvent, QWidget* parent)
    : QWidget(parent),
      tables_(std::move(tables)),
      factory_(std::move(factory)),
      hostGroup_(hostGroup),
      tabEvent_(tabEvent),
      tabs_(new QTabWidget(this)),
      onlineState_(&ProgramOnlineState) {
  // The host takes focus so that focusInEvent can hand it on to the active view.
  setFocusPolicy(Qt::StrongFocus);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tabs_);
  tabs_->setTabPosition(QTabWidget::South);
  tabs_->setDocumentMode(true);
  tabs_->setTabsClosable(false);
  // The tab bar takes no focus, so keyboard focus goes to the views.
  tabs_->setFocusPolicy(Qt::NoFocus);
  connect(tabs_, &QTabWidget::currentChanged, this, [this] { ActiveChanged(); });
  SyncTabs();
}

CGridView* CGridTabHost::ViewAt(int tab) const { return qobject_cast<CGridView*>(tabs_->widget(tab)); }
CGridView* CGridTabHost::ActiveView() const { return qobject_cast<CGridView*>(tabs_->currentWidget()); }
int CGridTabHost::TabCount() const { return tabs_->count(); }
QString CGridTabHost::TabLabel(int tab) const { return tabs_->tabText(tab); }

// Table ids are mapped to their views before `tabs_->clear()`, so kept and dropped ids can still
// be found afterwards.
void CGridTabHost::SyncTabs() {
  std::vector<uint32_t> current;
  std::map<uint32_t, CGridView*> views;
  for (int i = 0; i < tabs_->count(); ++i) {
    CGridView* view = ViewAt(i);
    current.push_back(view->TableId());
    views[view->TableId()] = view;
  }
  std::optional<uint32_t> active;
  if (CGridView* view = ActiveView()) active = view->TableId();
  const TabSyncPlan plan = PlanTabSync(current, active, tables_->ListIds());
  // Every label first: a set that cannot name a table it lists leaves the tabs as they were.
  std::vector<QString> labels;
  for (uint32_t id : plan.tabs) labels.push_back(ToQString(tables_->DisplayName(id)));

  // Both clear and addTab change the current tab; `syncing_` makes ActiveChanged ignore that, and
  // disabled updates hide the half-built state.
  syncing_ = true;
  setUpdatesEnabled(false);
  tabs_->clear();  // the views stay; those of tables that are gone go below
  for (uint32_t id : plan.dropped) {
    CGridView* view = views[id];
    view->hide();
    // Later: an action handled by this very view may have led here.
    view->deleteLater();
  }
  for (size_t k = 0; k < plan.tabs.size(); ++k) {
    const uint32_t id = plan.tabs[k];
    CGridView* view = nullptr;
    // A kept view gets its own group's resync code, which CGridView::OnFrameAction turns into
    // GridSyncRows.
    if (plan.kept[k]) {
      view = views[id];
      view->OnFrameAction(view->ActionGroup() | kActionResync, 0);
    } else {
      // The table id is set before Create, and the view stays hidden until addTab shows it.
      view = factory_(tabs_);
      view->SetTableId(id);
      view->hide();
      view->Create();
    }
    tabs_->addTab(view, labels[k]);
  }
  if (plan.activeTab >= 0) tabs_->setCurrentIndex(plan.activeTab);
  setUpdatesEnabled(true);
  syncing_ = false;
  update();
}

// As in SyncTabs, every name is fetched before any tab text changes, so a DisplayName that throws
// leaves all titles as they were.
void CGridTabHost::RetitleTabs() {
  std::vector<QString> labels;
  for (int i = 0; i < tabs_->count(); ++i) labels.push_back(ToQString(tables_->DisplayName(ViewAt(i)->TableId())));
  for (int i = 0; i < tabs_->count(); ++i) tabs_->setTabText(i, labels[size_t(i)]);
  update();
}

bool CGridTabHost::SelectTable(uint32_t id) {
  for (int i = 0; i < tabs_->count(); ++i) {
    if (ViewAt(i)->TableId() != id) continue;
    tabs_->setCurrentIndex(i);
    return true;
  }
  return false;
}

// Every code, matched or not, also reaches the active view; the answer is always 1.
int CGridTabHost::OnFrameAction(int32_t code, GuiDatum datum) {
  if (code == (hostGroup_ | kActionResync)) SyncTabs();
  else if (code == (hostGroup_ | kActionRetitle)) RetitleTabs();
  else if (code == (hostGroup_ | kActionSelect)) SelectTable(static_cast<uint32_t>(datum));
  if (CGridView* view = ActiveView()) view->OnFrameAction(code, datum);
  return 1;
}

CGridView* CGridTabHost::FocusedView() const {
  CGridView* view = ActiveView();
  return view && view->OwnsFocus() ? view : nullptr;
}

void CGridTabHost::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  if (CGridView* view = ActiveView()) view->setFocus(event->reason());
}

// Reports only a change the user makes: not during a rebuild, only with a view active, and only
// while ViewsShowModel accepts the link state (0 when no source is set). The table id travels as
// the datum.
void CGridTabHost::ActiveChanged() {
  if (syncing_) return;
  CGridView* view = ActiveView();
  if (!view || !ViewsShowModel(onlineState_ ? onlineState_() : 0)) return;
  NotifyMainFrame(tabEvent_, static_cast<GuiDatum>(view->TableId()));
}

} }  // namespace Tovra::VarnSoft
