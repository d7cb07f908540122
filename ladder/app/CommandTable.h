// Every menu and toolbar command of VarnSoft as one row: its number (the language's command base
// is added to it), its toolbar picture, its shortcut and the rule that enables and ticks it. The
// rules are pure functions of the program's state, so menus, toolbars and tests read one source.
// The texts of a command are in the resource tables under its number.
#pragma once

#include <array>
#include <vector>

#include "views/CommandTarget.h"

namespace Tovra { inline namespace VarnSoft {

// The child frames of the main frame, in the order of CommandState::childOpen.
enum class ChildKind : int { DataBlock = 0, ProgramEditor, FunctionSymbol, VariableSymbol, CrossReference };
inline constexpr int kChildKindCount = 5;

// The docking panes, in the order of CommandState::paneVisible.
enum class PaneKind : int { StatusChart = 0, ProjectManager, Output };
inline constexpr int kPaneKindCount = 3;

// What the enable rules read.
struct CommandState {
  int onlineState = 0;     // 0 offline, 3 online, other values while a command or a switch runs
  int runState = 255;      // the PLC as the monitor last read it: 1 RUN, 2 STOP, 255 not known
  int debugRunState = 255;  // 1 running, 2 stopped, 255 not known
  // A command has started its worker, which has not yet taken its state: busy, whatever the
  // state word still says.
  bool commandStarting = false;
  int uiLanguage = 1;
  int viewMode = 0;  // the project's program view: 1 STL, 2 LAD
  bool symbolicAddressing = false;
  bool inputDialogVisible = false;
  std::array<bool, 4> toolbarVisible{};
  std::array<bool, kPaneKindCount> paneVisible{};
  std::array<bool, kChildKindCount> childOpen{};
};

using CommandRule = CommandUi (*)(const CommandState&);

struct CommandRow {
  int number;
  const char* icon;      // name of the toolbar picture, nullptr for none
  const char* shortcut;  // portable key text, nullptr for none
  CommandRule rule;      // nullptr: only a window that serves the command enables it
};

const std::vector<CommandRow>& CommandTable();
const CommandRow* FindCommand(int number);
// The commands before which open in-place edits are ended, so that what was typed is part of
// the project they work on: the File commands, which save, replace or close the project, and the
// commands that take the link to the PLC (transfers, PLC and debug commands, the PLC type).
bool EndsOpenEdits(int number);

// The toolbars, in their docking order: resource number of the caption and the buttons (0 is a
// separator).
struct ToolBarLayout {
  int resource;
  std::vector<int> buttons;
};
const std::array<ToolBarLayout, 4>& ToolBarLayouts();

// The general rules.
bool IsOffline(const CommandState& s);
bool IsNotBusy(const CommandState& s);  // offline or online, no command holds the link
bool IsOnline(const CommandState& s);

} }  // namespace Tovra::VarnSoft
