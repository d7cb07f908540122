/*
 * Builds VarnSoft's main window from the built-in resource tables: actions from the command table,
 * menus from the frame's menu resource, toolbars, dock panes and a tabbed MDI area, all before any
 * command handler is set. A triggered action goes to RunCommand, which offers it first to a
 * focused pane or the active child frame and otherwise runs the frame's own handler, but only if
 * the command's rule passes on the CurrentCommandState at that moment. Model events are expanded
 * into window codes and sent through router_ to the receiver registered for each code group; the
 * frame itself takes group 0x8000 in OnFrameAction. StartWorker and CommandStarting share
 * startMark_ so that a command counts as busy until its worker has taken its state. Closing goes
 * through closeEvent, which accepts only once closeApproved_ is set, either directly or after
 * closeTimer_ sees the online state fall back to 0.
 */
#include "app/MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTimerEvent>
#include <QToolBar>
#include <atomic>

#include "app/ProjectFiles.h"
#include "comm/OnlineServices.h"
#include "env/Environment.h"
#include "env/LanguageMessage.h"
#include "views/CommandTarget.h"
#include "views/DialogHelpers.h"
#include "views/FileDialogs.h"
#include "views/FindReplaceDialog.h"
#include "views/GuiThread.h"
#include "views/InplaceEditors.h"
#include "views/MessageBox.h"
#include "views/OutputPane.h"
#include "views/ProgressDialog.h"
#include "views/ProgressRecord.h"
#include "views/ResourceTables.h"
#include "platform/threads/Threads.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// The menu lookup adds this number to the language's resource base, while ResourceString takes it
// unchanged for the title text.
constexpr int kFrameResource = 101;
// Poll periods: how often a pending close rechecks the online state, and how often every action's
// enabled state and tick are refreshed.
constexpr int kClosePollMs = 200;
constexpr int kCommandUiPollMs = 200;

// A child frame kind: the resource number of its title and the window-code groups that are routed
// to its content once it is open.
struct ChildInfo {
  int title;  // resource number of the title string
  std::initializer_list<int32_t> groups;
};
// Indexed by static_cast<int>(ChildKind), so the rows must stay in the enum's order.
const ChildInfo kChildren[kChildKindCount] = {
    {117, {0x8600, 0x8700}},          // data block
    {121, {0x8900, 0x8A00, 0x8B00}},  // program editor
    {113, {0x8C00}},                  // function symbols
    {115, {0x8D00, 0x8E00}},          // variable symbols
    {129, {0x8F00, 0x9000}},          // cross reference
};

// A docking pane: title resource, object name, area and the code groups routed to its content.
struct PaneInfo {
  int title;
  const char* name;
  Qt::DockWidgetArea area;
  std::initializer_list<int32_t> groups;
};
// Indexed by static_cast<int>(PaneKind); CreatePanes uses the Output row for output_ rather than a
// new dock widget.
const PaneInfo kPanes[kPaneKindCount] = {
    {105, "StatusChartPane", Qt::BottomDockWidgetArea, {0x8100, 0x8200}},
    {107, "ProjectManagerPane", Qt::LeftDockWidgetArea, {0x8300}},
    {109, "OutputPane", Qt::BottomDockWidgetArea, {0x8400}},
};

// For example, IconPath("varnsoft") gives ":/varnsoft/icons/varnsoft.xpm".
QString IconPath(const char* name) { return QStringLiteral(":/varnsoft/icons/%1.xpm").arg(QLatin1String(name)); }

// The menu text of a command: its first item in the menu, else its status-bar prompt.
const MenuEntry* FindMenuItem(const std::vector<MenuEntry>& entries, int id) {
  // Searches depth first in menu order, so the first matching command found in any popup wins.
  for (const MenuEntry& entry : entries) {
    if (entry.kind == MenuEntry::Kind::Command && entry.command == id) return &entry;
    if (entry.kind == MenuEntry::Kind::Popup)
      if (const MenuEntry* found = FindMenuItem(entry.children, id)) return found;
  }
  return nullptr;
}

}  // namespace

MainFrame::MainFrame(Environment& env, ProjectFiles& files) : env_(env), files_(files) {
  setObjectName(QStringLiteral("MainFrame"));
  setWindowIcon(QIcon(IconPath("varnsoft")));
  // Child frames as tabs, with a close button on each.
  mdi_ = new QMdiArea(this);
  mdi_->setViewMode(QMdiArea::TabbedView);
  mdi_->setTabsClosable(true);
  mdi_->setDocumentMode(true);
  setCentralWidget(mdi_);

  // Actions have to exist first, because BuildMenu and CreateToolBars only pick up actions that
  // already exist; a menu item or button whose number has no action is left out.
  CreateActions();
  // Only top-level popups become menu-bar menus. A command or separator at the top level of the
  // resource is skipped.
  if (const std::vector<MenuEntry>* menu = ResourceTables::BuiltIn().Menu(env_.ResourceBase() + kFrameResource)) {
    for (const MenuEntry& entry : *menu) {
      if (entry.kind != MenuEntry::Kind::Popup) continue;
      QMenu* popup = menuBar()->addMenu(entry.text);
      BuildMenu(popup, entry.children);
    }
  }
  // The third popup (View) lists the open child frames.
  const QList<QAction*> popups = menuBar()->actions();
  // Guarded because a menu resource with fewer than three popups has no View menu to extend.
  if (popups.size() >= 3 && popups[2]->menu()) {
    QMenu* view = popups[2]->menu();
    // The window list is rebuilt each time the menu opens, so it always shows the current
    // sub-windows and the active one.
    connect(view, &QMenu::aboutToShow, this, [this, view] { FillWindowList(view); });
  }
  statusBar()->showMessage(UiText("StatusReady"));
  CreateToolBars();
  progress_ = new ProgressDialog(this);
  CreatePanes();
  // Registers the frame for group 0x8000, so codes in that group reach OnFrameAction.
  router_.Register(0x8000, this, this);
  // The find dialog lives hidden as long as the frame and is shown by code 0x800D.
  auto* find = new CFindAndReplaceDlg(this, env_);
  SetFindDialog(find, find->FindWhat());
  // This comes after the widgets are built, because each SetCommandHandler call runs
  // UpdateCommandUi, which reads mdi_, the toolbars and the panes.
  RegisterFrameCommands();
  UpdateTitle();
  UpdateCommandUi();
  // Polling keeps buttons and shortcuts in step with worker and online state changes even when no
  // menu is opened.
  commandUiTimer_.start(kCommandUiPollMs, this);
}

MainFrame::~MainFrame() = default;

// The action id is the language's command base plus the command number; with a base of B, command
// 20101 gets id B+20101.
int MainFrame::Id(int number) const { return env_.CommandBase() + number; }

void MainFrame::CreateActions() {
  const std::vector<MenuEntry>* menu = ResourceTables::BuiltIn().Menu(env_.ResourceBase() + kFrameResource);
  // One action per command-table row, stored in actions_ by number rather than by id.
  for (const CommandRow& row : CommandTable()) {
    auto* action = new QAction(this);
    const int id = Id(row.number);
    const CommandPrompt prompt = SplitCommandString(CommandString(row.number));
    // The text comes from the menu item when the command appears in the menu; otherwise the status
    // prompt is used.
    const MenuEntry* item = menu ? FindMenuItem(*menu, id) : nullptr;
    action->setText(item ? item->text : prompt.status);
    action->setStatusTip(prompt.status);
    action->setToolTip(prompt.tooltip);
    action->setData(id);
    if (row.icon) action->setIcon(QIcon(IconPath(row.icon)));
    if (row.shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut), QKeySequence::PortableText));
    const int number = row.number;
    // The number is captured by value. RunGuarded wraps the call, so every menu, button or
    // shortcut path goes through the same guard.
    connect(action, &QAction::triggered, this, [this, number] { RunGuarded([&] { RunCommand(number); }); });
    addAction(action);  // shortcuts work wherever the action is shown
    actions_[row.number] = action;
  }
}

void MainFrame::BuildMenu(QMenu* menu, const std::vector<MenuEntry>& entries) {
  // Each menu and submenu refreshes every action just before it opens, in addition to the timer.
  connect(menu, &QMenu::aboutToShow, this, &MainFrame::UpdateCommandUi);
  for (const MenuEntry& entry : entries) {
    switch (entry.kind) {
      case MenuEntry::Kind::Separator:
        menu->addSeparator();
        break;
      case MenuEntry::Kind::Popup:
        BuildMenu(menu->addMenu(entry.text), entry.children);
        break;
      case MenuEntry::Kind::Command:
        // The menu entry carries an id, so the command base is subtracted to get the number that
        // actions_ is keyed by.
        if (QAction* action = Action(entry.command - env_.CommandBase())) menu->addAction(action);
        break;
    }
  }
}

void MainFrame::CreateToolBars() {
  int index = 0;
  // The index follows table order; commands 20171 to 20174 toggle toolBars_[0] to [3], and
  // toolBars_ holds four entries.
  for (const ToolBarLayout& layout : ToolBarLayouts()) {
    auto* bar = new QToolBar(ResourceString(layout.resource), this);
    bar->setObjectName(QStringLiteral("ToolBar%1").arg(layout.resource));
    bar->setIconSize(QSize(16, 16));
    for (int number : layout.buttons) {
      // A number of 0 in a layout marks a separator.
      if (number == 0) {
        bar->addSeparator();
      } else if (QAction* action = Action(number)) {
        bar->addAction(action);
      }
    }
    // One row at the top, in table order.
    addToolBar(Qt::TopToolBarArea, bar);
    toolBars_[index++] = bar;
  }
}

void MainFrame::CreatePanes() {
  output_ = new OutputPane(this);
  for (int i = 0; i < kPaneKindCount; ++i) {
    const PaneInfo& info = kPanes[i];
    // The output pane is output_ itself, an OutputPane dock widget; the other panes are plain dock
    // widgets.
    QDockWidget* pane = i == static_cast<int>(PaneKind::Output) ? output_ : new QDockWidget(this);
    pane->setWindowTitle(ResourceString(info.title));
    pane->setObjectName(QString::fromLatin1(info.name));
    pane->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                      QDockWidget::DockWidgetFloatable);
    pane->setAllowedAreas(Qt::AllDockWidgetAreas);
    // A pane without content gets an empty placeholder until SetPaneWidget replaces it, so
    // ShowPane always has a widget to focus.
    if (!pane->widget()) pane->setWidget(new QWidget(pane));
    panes_[i] = pane;
  }
  addDockWidget(Qt::LeftDockWidgetArea, Pane(PaneKind::ProjectManager));
  addDockWidget(Qt::BottomDockWidgetArea, Pane(PaneKind::StatusChart));
  // The output pane shares the bottom place with the status chart, as a tab beside it.
  tabifyDockWidget(Pane(PaneKind::StatusChart), Pane(PaneKind::Output));
  Pane(PaneKind::StatusChart)->raise();
  // Both sizes are 200 pixels: the project manager's width and the bottom area's height.
  resizeDocks({Pane(PaneKind::ProjectManager)}, {200}, Qt::Horizontal);
  resizeDocks({Pane(PaneKind::StatusChart)}, {200}, Qt::Vertical);
  // Only the output pane takes codes at this point; the other panes register when SetPaneWidget
  // gives them content.
  RegisterReceiver(kPanes[static_cast<int>(PaneKind::Output)].groups, output_);
}

void MainFrame::SetPaneWidget(PaneKind kind, QWidget* content) {
  QDockWidget* pane = Pane(kind);
  // The pane owns its content, so the placeholder or the previous view is deleted before the new
  // one is set.
  delete pane->widget();
  pane->setWidget(content);
  pane->setFocusProxy(content);
  // Re-registering also clears the groups when the new content is not a FrameActionTarget, so
  // codes are then dropped instead of reaching a deleted widget.
  RegisterReceiver(kPanes[static_cast<int>(kind)].groups, content);
}

void MainFrame::RegisterReceiver(std::initializer_list<int32_t> groups, QWidget* window) {
  // A widget that is not a FrameActionTarget unregisters every group in the list instead of
  // registering it.
  auto* target = dynamic_cast<FrameActionTarget*>(window);
  for (int32_t group : groups) {
    if (target) {
      router_.Register(group, window, target);
    } else {
      router_.Unregister(group);
    }
  }
}

void MainFrame::RegisterFrameCommands() {
  // Handlers are keyed by command number; a command with a rule but no handler stays disabled, as
  // CommandUiOf and RunCommand both require one.
  SetCommandHandler(20101, [this] { NewProject(); });
  SetCommandHandler(20102, [this] { OpenProject(); });
  SetCommandHandler(20104, [this] { SaveProject(); });
  SetCommandHandler(20105, [this] { SaveProjectAs(); });
  // Exit goes through close(), so it gets the same online-state and save checks as closing the
  // window.
  SetCommandHandler(20108, [this] { close(); });
  SetCommandHandler(20163, [this] { OpenChildFrame(ChildKind::DataBlock); });
  SetCommandHandler(20165, [this] { OpenChildFrame(ChildKind::ProgramEditor); });
  SetCommandHandler(20166, [this] { OpenChildFrame(ChildKind::FunctionSymbol); });
  SetCommandHandler(20167, [this] { OpenChildFrame(ChildKind::VariableSymbol); });
  SetCommandHandler(20168, [this] { OpenChildFrame(ChildKind::CrossReference); });
  // Commands 20171 to 20174 flip toolbar i: setVisible(isHidden()) shows a hidden bar and hides a
  // shown one.
  for (int i = 0; i < 4; ++i) {
    SetCommandHandler(20171 + i, [this, i] { toolBars_[i]->setVisible(toolBars_[i]->isHidden()); });
  }
  SetCommandHandler(20175, [this] { ShowPane(PaneKind::StatusChart); });
  SetCommandHandler(20176, [this] { ShowPane(PaneKind::ProjectManager); });
  SetCommandHandler(20177, [this] { ShowPane(PaneKind::Output); });
  // Even an empty handler makes the command count as handled, so its rule decides whether it is
  // enabled.
  SetCommandHandler(20178, [] {});
  SetCommandHandler(20169, [this] {
    PlcConfig& config = env_.PlcConfig;
    EditLinkSettings(config.LinkType, config.LinkStation, config.LinkName, config.LinkParameter);
  });
  SetCommandHandler(20192, [this] { ChooseType(); });
  SetCommandHandler(20193, [this] {
    // Does nothing without a current project.
    if (const Project* project = CurrentProjectOrNull()) QueryModbusAddress(project->managerVar);
  });
}

void MainFrame::SetCommandHandler(int number, std::function<void()> handler) {
  // A later call for the same number replaces the earlier handler; refreshing right away lets the
  // command become enabled without waiting for the timer.
  handlers_[number] = std::move(handler);
  UpdateCommandUi();
}

QAction* MainFrame::Action(int number) const {
  auto it = actions_.find(number);
  return it == actions_.end() ? nullptr : it->second;
}

const Project* MainFrame::CurrentProjectOrNull() const {
  // The current project is the last one in the list; an empty list gives null.
  return env_.ProjectList.empty() ? nullptr : &env_.ProjectList.back();
}

CommandState MainFrame::CurrentCommandState() const {
  CommandState s;
  s.onlineState = env_.OnlineState.load();
  s.commandStarting = CommandStarting();
  // The run states as the monitor last read them, read with the mark flag set so that the
  // monitor keeps reading them while the commands are shown and used.
  if (!env_.ProjectList.empty()) {
    MonitorCache& cache = env_.ProjectList.back().monitorCache;
    const MonitorMoment moment = CurrentMonitorMoment();
    MonitorMarkScope mark(cache);
    // Both start at 255, so a value the cache does not fill stays 255 in the state.
    uint8_t run = 255;
    uint8_t debug = 255;
    cache.GetRunState(moment, run);
    cache.GetDebugRunState(moment, debug);
    s.runState = run;
    s.debugRunState = debug;
  }
  s.uiLanguage = env_.UiLanguage();
  if (const Project* project = CurrentProjectOrNull()) s.viewMode = project->programBlocks.viewMode;
  s.symbolicAddressing = env_.PlcConfig.SymbolicAddr != 0;
  s.inputDialogVisible = inputDialog_ && inputDialog_->isVisible();
  for (int i = 0; i < 4; ++i) s.toolbarVisible[i] = toolBars_[i] && !toolBars_[i]->isHidden();
  for (int i = 0; i < kPaneKindCount; ++i) s.paneVisible[i] = panes_[i] && !panes_[i]->isHidden();
  // The QPointer turns null when a WA_DeleteOnClose child is closed, so a closed child reads as
  // not open.
  for (int i = 0; i < kChildKindCount; ++i) s.childOpen[i] = !children_[i].isNull();
  return s;
}

namespace {

// The windows that take commands before the frame: a focused status-chart or project-manager
// pane, then the active child frame.
std::vector<CommandTarget*> CommandTargetsOf(const std::array<QDockWidget*, kPaneKindCount>& panes, QMdiArea* mdi) {
  // Order: status chart, then project manager, each only while the focus is within it, then the
  // active sub-window's content.
  std::vector<CommandTarget*> targets;
  for (PaneKind kind : {PaneKind::StatusChart, PaneKind::ProjectManager}) {
    QDockWidget* pane = panes[static_cast<int>(kind)];
    if (pane && WorkFocusWithin(pane))
      if (auto* target = dynamic_cast<CommandTarget*>(pane->widget())) targets.push_back(target);
  }
  if (QMdiSubWindow* active = mdi->activeSubWindow())
    if (auto* target = dynamic_cast<CommandTarget*>(active->widget())) targets.push_back(target);
  return targets;
}

}  // namespace

CommandUi MainFrame::CommandUiOf(int number) const {
  // The first target that claims the command decides its state, even a disabled one. If none
  // claims it, the frame's rule does, and without a row, rule or handler the result is a default
  // CommandUi.
  for (CommandTarget* target : CommandTargetsOf(panes_, mdi_)) {
    CommandUi ui;
    if (target->UpdateCommand(Id(number), ui)) return ui;
  }
  const CommandRow* row = FindCommand(number);
  if (!row || !row->rule || !handlers_.contains(number)) return {};
  return row->rule(CurrentCommandState());
}

void MainFrame::RunCommand(int number) {
  // Typed text is handed over while its editor's owner still takes it, into the project it was
  // typed for, before the save prompt asks about that project.
  if (EndsOpenEdits(number)) EndOpenInplaceEdits();
  // Same target order as CommandUiOf. A target that claims the command but reports it disabled
  // still stops it here, so the frame's handler never runs in its place.
  for (CommandTarget* target : CommandTargetsOf(panes_, mdi_)) {
    CommandUi ui;
    if (!target->UpdateCommand(Id(number), ui)) continue;
    if (ui.enabled) target->RunCommand(Id(number));
    return;
  }
  // A command that arrives while its rule excludes it (a shortcut, a stale button) does nothing.
  const CommandRow* row = FindCommand(number);
  auto handler = handlers_.find(number);
  // The rule is checked again at run time, because the UI may be up to 200 ms out of date.
  if (!row || !row->rule || handler == handlers_.end() || !row->rule(CurrentCommandState()).enabled) return;
  handler->second();
}

void MainFrame::UpdateCommandUi() {
  for (auto& [number, action] : actions_) {
    const CommandUi ui = CommandUiOf(number);
    action->setEnabled(ui.enabled);
    // An action is checkable only while checked, so commands without a tick show no check box.
    action->setCheckable(ui.checked);
    action->setChecked(ui.checked);
  }
}

bool MainFrame::StartWorker(const std::function<bool()>& start) {
  // While an earlier start is still pending, nothing runs and the result is false.
  if (CommandStarting()) return false;
  auto threads = std::make_shared<plat::StartedThreads>();
  const int state = env_.OnlineState.load();
  bool started = false;
  {
    // Threads started by start() while count is in scope are counted into threads.
    plat::CountStartedThreads count(threads);
    started = start();
  }
  // The mark is set only when a thread was actually started, together with the state word seen
  // before the start.
  if (threads->started.load() > 0) startMark_ = {threads, state};
  UpdateCommandUi();
  return started;
}

bool MainFrame::CommandStarting() const {
  if (!startMark_.threads) return false;
  const int state = env_.OnlineState.load();
  // For example, a start at state 0 followed by state 3 has moved on, while a change from 0 to 2
  // keeps the mark.
  const bool movedOn = state != startMark_.state && (state == 0 || state == 1 || state == 3 || state == 4);
  // Clearing happens here, in a const method, which is why startMark_ is mutable; the first check
  // after the workers end or the state moves on clears the mark.
  if (startMark_.threads->running.load() == 0 || movedOn) {
    startMark_ = {};
    return false;
  }
  return true;
}

void MainFrame::FillWindowList(QMenu* viewMenu) {
  // Removes the previous list, including its separator, before adding the current windows.
  for (QAction* action : windowListActions_) {
    viewMenu->removeAction(action);
    delete action;
  }
  windowListActions_.clear();
  const QList<QMdiSubWindow*> windows = mdi_->subWindowList();
  if (windows.isEmpty()) return;
  windowListActions_ << viewMenu->addSeparator();
  int n = 1;
  for (QMdiSubWindow* window : windows) {
    // Entries are numbered from 1, with "&" giving each its mnemonic, e.g. "&1 " followed by the
    // title.
    QAction* action = viewMenu->addAction(QStringLiteral("&%1 %2").arg(n++).arg(window->windowTitle()));
    action->setCheckable(true);
    action->setChecked(window == mdi_->activeSubWindow());
    // The QPointer makes a click on the entry of a window closed after the menu was built do
    // nothing.
    connect(action, &QAction::triggered, this, [this, w = QPointer<QMdiSubWindow>(window)] {
      if (w) mdi_->setActiveSubWindow(w);
    });
    windowListActions_ << action;
  }
}

void MainFrame::ShowPane(PaneKind kind) {
  QDockWidget* pane = Pane(kind);
  pane->show();
  pane->raise();
  if (pane->widget()) pane->widget()->setFocus();
}

void MainFrame::SetChildFactory(ChildKind kind, ChildFactory factory) {
  childFactories_[static_cast<int>(kind)] = std::move(factory);
}

void MainFrame::OpenChildFrame(ChildKind kind) {
  // Nothing opens while the command state reads busy.
  if (!IsNotBusy(CurrentCommandState())) return;
  const int index = static_cast<int>(kind);
  QPointer<QMdiSubWindow>& child = children_[index];
  // Deleting the cross reference nulls the QPointer, so the code below builds it again.
  if (kind == ChildKind::CrossReference && child) {
    // Built anew each time: the table follows the project as it is now.
    delete child.data();
  }
  if (child) {
    if (child->isMinimized()) child->showNormal();
    mdi_->setActiveSubWindow(child);
    // The program editor leaves the focus in the find dialog while that is in use.
    if (!(kind == ChildKind::ProgramEditor && WorkFocusWithin(findDialog_))) child->widget()->setFocus();
    return;
  }
  const ChildFactory& factory = childFactories_[index];
  QWidget* content = factory ? factory() : nullptr;
  // With no factory, or a factory that returns null, the child is an empty widget carrying the
  // title.
  if (!content) content = new QWidget;
  content->setWindowTitle(ResourceString(kChildren[index].title));
  child = mdi_->addSubWindow(content);
  // Closing the child deletes it and nulls its entry in children_, so the next open creates a
  // fresh one.
  child->setAttribute(Qt::WA_DeleteOnClose);
  RegisterReceiver(kChildren[index].groups, content);
  child->showMaximized();
  content->setFocus();
}

void MainFrame::SetInputDialog(QWidget* dialog, QWidget* edit, std::function<void(std::u16string_view)> putText) {
  inputDialog_ = dialog;
  inputEdit_ = edit;
  putInputText_ = std::move(putText);
}

void MainFrame::SetFindDialog(QWidget* dialog, QWidget* edit) {
  findDialog_ = dialog;
  findEdit_ = edit;
}

void MainFrame::RouteGuiEvent(int32_t event, GuiDatum datum) {
  // The current project may be null here; its first ids feed the expansion.
  const EventExpansion expansion = ExpandGuiEvent(event, datum, FirstIdsOf(CurrentProjectOrNull()));
  if (expansion.setsModified) env_.ProjectModified = true;
  for (const FrameCode& code : expansion.codes) RouteCode(code.code, code.datum);
}

void MainFrame::RouteCode(int32_t code, GuiDatum datum) {
  RunGuarded([&] { router_.Route(code, datum); });
}

int MainFrame::OnFrameAction(int32_t code, GuiDatum datum) {
  // Read once, before the switch, so every case sees the same busy state.
  const bool notBusy = IsNotBusy(CurrentCommandState());
  switch (code) {
    case 0x8000: UpdateTitle(); break;
    case 0x8001: OpenChildFrame(ChildKind::ProgramEditor); break;
    case 0x8002: OpenChildFrame(ChildKind::FunctionSymbol); break;
    case 0x8003: OpenChildFrame(ChildKind::VariableSymbol); break;
    case 0x8004: OpenChildFrame(ChildKind::DataBlock); break;
    // These codes go through RunCommand, so the command's rule still decides whether anything
    // runs.
    case 0x8005: RunCommand(20164); break;
    case 0x8006: RunCommand(20168); break;
    case 0x8007: RunCommand(20169); break;
    case 0x8008: if (notBusy) ShowPane(PaneKind::StatusChart); break;
    case 0x8009: if (notBusy) ShowPane(PaneKind::ProjectManager); break;
    case 0x800A: if (notBusy) ShowPane(PaneKind::Output); break;
    case 0x800C:
      if (inputDialog_) {
        // The datum is read as a pointer to null-terminated UTF-16 text; a null datum gives empty
        // text.
        const auto* text = reinterpret_cast<const char16_t*>(datum);
        if (putInputText_) putInputText_(text ? std::u16string_view(text) : std::u16string_view());
        ShowForTyping(inputDialog_, this, inputEdit_);
      }
      break;
    case 0x800D:
      if (findDialog_) {
        ShowForTyping(findDialog_, this, findEdit_);
        // Find again searches for something new: typing replaces the last text.
        if (auto* line = qobject_cast<QLineEdit*>(findEdit_.data())) line->selectAll();
      }
      break;
    case 0x800E:
      // The datum is read as a pointer to a ProgressRecord; a zero datum is ignored.
      if (progress_ && datum) progress_->Apply(*reinterpret_cast<const ProgressRecord*>(datum));
      break;
    default:
      break;
  }
  // Every code is reported handled, including those the switch ignores.
  return 1;
}

void MainFrame::UpdateTitle() {
  // For example, a modified project at path "a.prj" gives "<title> - [a.prj*]".
  QString title = ResourceString(kFrameResource) + QStringLiteral(" - [") + QString::fromStdU16String(env_.ProjectPath);
  if (env_.ProjectModified) title += u'*';
  title += u']';
  // Qt reads "[*]" in a title as its modified-mark placeholder and drops it; doubled it is shown
  // as it stands, so a modified project without a path keeps its mark.
  title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  setWindowTitle(title);
}

// The windows have re-read the new project already; the title follows its path and flag.
void MainFrame::NewProject() {
  // If the save prompt or CreateNew fails, nothing changes. The path is cleared only afterwards,
  // so the next save asks for a file.
  if (!SavePrompt() || !files_.CreateNew()) return;
  env_.ProjectPath.clear();
  env_.ProjectModified = false;
  // Path and flag are set before event 0 is routed, so whatever it reaches reads the new values.
  RouteGuiEvent(0x000, 0);
}

// A project the repair after reading changed differs from its file: it shows as modified, so
// that closing asks before the file is written without what the repair took out.
void MainFrame::OpenProject() {
  if (!SavePrompt()) return;
  std::u16string path = env_.ProjectPath;
  bool repaired = false;
  // The open dialog starts from the current path; if it is cancelled or the open fails, the path
  // and flag stay as they were.
  if (!AskOpenProjectFile(path) || !files_.Open(path, repaired)) return;
  env_.ProjectPath = path;
  env_.ProjectModified = repaired;
  RouteGuiEvent(0x000, 0);
}

// The project keeps its blocks and tables on the chosen type; it has no file of that type yet.
void MainFrame::ChooseType() {
  const Project* project = CurrentProjectOrNull();
  // Needs a current project that has a type.
  if (!project || !project->plcType) return;
  const std::u16string current = project->plcType->Name;
  std::u16string chosen = current;
  // A cancelled choice, or the same type chosen again, does nothing.
  if (!ChoosePlcType(env_.PlcTypes, chosen) || chosen == current) return;
  if (!SavePrompt() || !files_.ChangeType(chosen)) return;
  env_.ProjectPath.clear();
  // Marked modified with an empty path, so the next save asks where to write it and closing
  // prompts first.
  env_.ProjectModified = true;
  RouteGuiEvent(0x000, 0);
}

bool MainFrame::SavePrompt() {
  // An unmodified project goes on without asking.
  if (!env_.ProjectModified) return true;
  switch (AskYesNoCancel(GetTextSaveChanges())) {
    case IdYes:
      // The edits must survive a save that failed or was cancelled: the command stops there.
      return SaveProject();
    case IdNo:
      return true;
    default:
      return false;
  }
}

bool MainFrame::SaveProject() {
  std::u16string path = env_.ProjectPath;
  // Asks only when there is no path; a cancelled dialog returns false before anything is written.
  if (path.empty() && !AskSaveProjectFile(path)) return false;
  if (!files_.Save(path)) return false;
  // The path and flag change only after a successful save.
  env_.ProjectPath = path;
  env_.ProjectModified = false;
  RouteGuiEvent(0x000, 0);
  return true;
}

bool MainFrame::SaveProjectAs() {
  std::u16string path = env_.ProjectPath;
  // Always asks, starting from the current path.
  if (!AskSaveProjectFile(path) || !files_.Save(path)) return false;
  env_.ProjectPath = path;
  env_.ProjectModified = false;
  RouteGuiEvent(0x000, 0);
  return true;
}

void MainFrame::closeEvent(QCloseEvent* event) {
  // The second pass, after approval, closes without asking again.
  if (closeApproved_) {
    event->accept();
    return;
  }
  // Ignored by default; only the paths below that set closeApproved_ accept the event.
  event->ignore();
  // A command whose worker has not yet taken its state is running already.
  if (CommandStarting()) return;
  switch (env_.OnlineState.load()) {
    case 0:
      // Open in-place edits are ended before the prompt, so their text is part of what may be
      // saved.
      EndOpenInplaceEdits();
      if (SavePrompt()) {
        closeApproved_ = true;
        event->accept();
      }
      break;
    case 3:
      // The monitor leaves the online state by itself; the close goes on once it has.
      if (!closeTimer_.isActive()) closeTimer_.start(kClosePollMs, this);
      if (Project* project = env_.ProjectList.empty() ? nullptr : &env_.ProjectList.back())
        project->monitorCache.stop = 1;
      break;
    default:
      // A PLC command holds the link, or the online state is being entered or left.
      break;
  }
}

void MainFrame::OnCloseTimer() {
  // Keeps polling until the state is 0 and no started command is still pending.
  if (env_.OnlineState.load() != 0 || CommandStarting()) return;
  closeTimer_.stop();
  EndOpenInplaceEdits();
  // The timer is already stopped, so cancelling the save prompt abandons the close.
  if (!SavePrompt()) return;
  // Set before close(), so the closeEvent it triggers accepts at once.
  closeApproved_ = true;
  close();
}

void MainFrame::timerEvent(QTimerEvent* event) {
  // Dispatch is by timer id; any other timer goes to QMainWindow.
  if (event->timerId() == closeTimer_.timerId()) {
    RunGuarded([this] { OnCloseTimer(); });
  } else if (event->timerId() == commandUiTimer_.timerId()) {
    UpdateCommandUi();
  } else {
    QMainWindow::timerEvent(event);
  }
}

} }  // namespace Tovra::VarnSoft
