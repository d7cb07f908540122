// The menus and commands of the main window: every menu and tool-bar action wired to its
// command, the Edit, View and Help commands themselves, and the ticks the View and Help menus
// show. The file commands are PanelFiles', Compile and Download CompileDownload's.
#pragma once

#include "model/DataDisplay.h"

class QToolBar;

namespace Tovra { inline namespace VarnPanel {

struct PanelEnvironment;
class CompileDownload;
class MainWidget;
class PanelFiles;
class PanelPrompts;

class PanelCommands {
 public:
  PanelCommands(MainWidget& window, DataDisplay& display, PanelEnvironment& environment, PanelPrompts& prompts,
                PanelFiles& files, CompileDownload& compile)
      : window(window), display(display), environment(environment), prompts(prompts), files(files), compile(compile) {}

  // Connects every action to its command.
  void connectActions();
  // The standard tool bar, added to the window.
  QToolBar* createToolBar();
  // The ticks of the grid, the scales and the languages.
  void updateActionStatus();

  void editCut();
  void editCopy();
  void editPaste();
  void editAddDataPage();
  void editRemove();
  void editMoveUp();
  void editMoveDown();
  void viewGrid();
  void viewSnapToGrid();
  void viewPlcType();
  void viewHardware();
  void viewBitmapLibary();
  void viewCommSetting();
  void helpAbout();
  void helpContents();

 private:
  // After a change of the page and unit lists: repaint, tree, tab, modified.
  void editRefresh();
  void insertUnit(Unit unit);
  void setScale(int scale);
  void selectLanguage(int lang);

  MainWidget& window;
  DataDisplay& display;
  PanelEnvironment& environment;
  PanelPrompts& prompts;
  PanelFiles& files;
  CompileDownload& compile;
};

} }  // namespace Tovra::VarnPanel
