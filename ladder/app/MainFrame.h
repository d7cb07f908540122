// VarnSoft's main window: the menu bar, the status bar, four toolbars, the tabbed area of the
// child frames (program editor, data blocks, symbol tables, cross reference), the three docking
// panes (status chart, project manager, information output) and the modeless dialogs. It runs
// the commands of the command table, routes the model's events to the windows that show the
// data, and decides how the program closes.
#pragma once

#include <QBasicTimer>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string_view>

#include "app/CommandTable.h"
#include "app/GuiEventRouting.h"
#include "views/FrameAction.h"

class QAction;
namespace plat {
struct StartedThreads;
}
class QDockWidget;
class QMdiArea;
class QMenu;
class QToolBar;

namespace Tovra { inline namespace VarnSoft {

class Environment;
class OutputPane;
class ProgressDialog;
class Project;
class ProjectFiles;
struct MenuEntry;

class MainFrame : public QMainWindow, public FrameActionTarget {
  Q_OBJECT
 public:
  MainFrame(Environment& env, ProjectFiles& files);
  ~MainFrame() override;

  // Model events, on the GUI thread: the event's codes go to their receivers in table order,
  // after the project is marked modified when the event says so.
  void RouteGuiEvent(int32_t event, GuiDatum datum);
  // One window code to the receiver of its high byte (dropped when there is none).
  void RouteCode(int32_t code, GuiDatum datum);
  // The frame's own codes (high byte 0x80).
  int OnFrameAction(int32_t code, GuiDatum datum) override;
  FrameRouter& Router() { return router_; }

  // Commands by number (the language's command base is added to reach the action's id).
  // A handler runs only while the command's rule enables it.
  void SetCommandHandler(int number, std::function<void()> handler);
  QAction* Action(int number) const;
  CommandState CurrentCommandState() const;
  CommandUi CommandUiOf(int number) const;
  void RunCommand(int number);
  // Brings every action's enabled state and tick up to date.
  void UpdateCommandUi();
  // Runs a command's start function (a core Start function, which starts the worker and returns).
  // The command marks itself busy here, on the GUI thread, before its worker has taken its
  // state: until the threads it started have ended, or the state word has moved on to a state
  // in which no command holds the link (the monitor is online), every rule reads the program as
  // busy, so a quick second click starts no second worker. False when nothing was started.
  bool StartWorker(const std::function<bool()>& start);
  // Whether a worker started by a command has not yet taken its state or ended.
  bool CommandStarting() const;

  QToolBar* ToolBar(int index) const { return toolBars_[index]; }
  // Shows the pane, brings it forward and gives it the focus.
  void ShowPane(PaneKind kind);
  QDockWidget* Pane(PaneKind kind) const { return panes_[static_cast<int>(kind)]; }
  // Puts the content of a pane (its view); a content that takes window codes gets the pane's.
  void SetPaneWidget(PaneKind kind, QWidget* content);
  OutputPane* Output() const { return output_; }
  ProgressDialog* Progress() const { return progress_; }
  QMdiArea* MdiArea() const { return mdi_; }

  // The window of a child frame kind. The views of later versions plug theirs in here; until
  // then a child frame is an empty window with its title.
  using ChildFactory = std::function<QWidget*()>;
  void SetChildFactory(ChildKind kind, ChildFactory factory);
  // Opens the child frame or brings it forward (restored when minimised); the cross reference is
  // built anew each time. Nothing while a PLC command holds the link.
  void OpenChildFrame(ChildKind kind);
  QMdiSubWindow* ChildFrame(ChildKind kind) const { return children_[static_cast<int>(kind)]; }

  // The modeless instruction input and find dialogs, owned by their makers, each with the edit
  // that takes the keyboard whenever the dialog is shown or shown again.
  void SetInputDialog(QWidget* dialog, QWidget* edit, std::function<void(std::u16string_view)> putText);
  void SetFindDialog(QWidget* dialog, QWidget* edit);
  QWidget* FindDialog() const { return findDialog_; }

  // The save prompt of the commands that replace or close the project: true to go on. Yes saves
  // first; a save that fails or is cancelled stops the command, so no edit is lost.
  bool SavePrompt();
  // Save: to the project's path, asking for one when it has none; true when it was saved.
  bool SaveProject();
  bool SaveProjectAs();

  // The poll of a close that waits for the monitor to leave the online state (every 200 ms).
  void OnCloseTimer();
  bool CloseTimerActive() const { return closeTimer_.isActive(); }
  // The title: "Varn Soft - [path*]".
  void UpdateTitle();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void CreateActions();
  void BuildMenu(QMenu* menu, const std::vector<MenuEntry>& entries);
  void CreateToolBars();
  void CreatePanes();
  void RegisterFrameCommands();
  void FillWindowList(QMenu* viewMenu);
  void NewProject();
  void OpenProject();
  void ChooseType();
  // The receiver of the window codes of a child frame or pane content, when it takes them.
  void RegisterReceiver(std::initializer_list<int32_t> groups, QWidget* window);
  const Project* CurrentProjectOrNull() const;
  int Id(int number) const;

  Environment& env_;
  ProjectFiles& files_;
  FrameRouter router_;
  QMdiArea* mdi_ = nullptr;
  std::map<int, QAction*> actions_;  // by command number
  std::map<int, std::function<void()>> handlers_;
  std::array<QToolBar*, 4> toolBars_{};
  std::array<QDockWidget*, kPaneKindCount> panes_{};
  OutputPane* output_ = nullptr;
  ProgressDialog* progress_ = nullptr;
  std::array<QPointer<QMdiSubWindow>, kChildKindCount> children_;
  std::array<ChildFactory, kChildKindCount> childFactories_;
  QPointer<QWidget> inputDialog_;
  QPointer<QWidget> inputEdit_;
  std::function<void(std::u16string_view)> putInputText_;
  QPointer<QWidget> findDialog_;
  QPointer<QWidget> findEdit_;
  QList<QAction*> windowListActions_;
  QBasicTimer closeTimer_;
  QBasicTimer commandUiTimer_;
  bool closeApproved_ = false;
  // The workers of the command started last, with the state word at its start.
  struct StartMark {
    std::shared_ptr<plat::StartedThreads> threads;
    int state = 0;
  };
  mutable StartMark startMark_;
};

} }  // namespace Tovra::VarnSoft
