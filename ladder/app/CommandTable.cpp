/*
 * Holds the rules that enable and tick each command, the command rows and the toolbar layouts, all
 * in static tables. Each rule maps a CommandState to a CommandUi pair: first whether the command
 * is enabled, then whether it is ticked. Rows with no rule are left to the window that serves the
 * command. FindCommand reads the rows by number, and EndsOpenEdits picks out the ranges that end
 * open edits.
 */
#include "app/CommandTable.h"

#include <algorithm>

#include "comm/OnlineState.h"

namespace Tovra { inline namespace VarnSoft {

// A worker that is starting counts as busy, whatever the state word still says, so no rule passes
// while commandStarting is set.
bool IsOffline(const CommandState& s) { return !s.commandStarting && s.onlineState == 0; }
// States 0, 1, 3 and 4 count as not busy. For example, state 2, or any other value, disables every
// NotBusy command.
bool IsNotBusy(const CommandState& s) {
  return !s.commandStarting &&
         (s.onlineState == 0 || s.onlineState == 1 || s.onlineState == 3 || s.onlineState == 4);
}
bool IsOnline(const CommandState& s) { return !s.commandStarting && s.onlineState == 3; }

namespace {

// Both need online state 3 and a known run state. With runState 255 (not known) neither holds, so
// Run and Stop both stay disabled until the monitor has read the PLC.
bool InRun(const CommandState& s) { return IsOnline(s) && s.runState == 1; }
bool InStop(const CommandState& s) { return IsOnline(s) && s.runState == 2; }

// These wrappers never tick their command, and Always enables it in every state.
CommandUi Offline(const CommandState& s) { return {IsOffline(s), false}; }
CommandUi NotBusy(const CommandState& s) { return {IsNotBusy(s), false}; }
CommandUi Online(const CommandState& s) { return {IsOnline(s), false}; }
CommandUi Always(const CommandState&) { return {true, false}; }

// The view switch runs under the command lock, which can be taken only offline and online.
template <int Mode>
CommandUi ViewModeRule(const CommandState& s) { return {CanEnterCommandLock(s.onlineState), s.viewMode == Mode}; }
// ChildRule and PaneRule index their arrays by the enum's value, so the enum order must match
// childOpen and paneVisible. ToolBarRule's Bar indexes the four toolbarVisible flags, matching the
// four layouts in kToolBars.
template <ChildKind Kind>
CommandUi ChildRule(const CommandState& s) { return {IsNotBusy(s), s.childOpen[static_cast<int>(Kind)]}; }
template <int Bar>
CommandUi ToolBarRule(const CommandState& s) { return {IsNotBusy(s), s.toolbarVisible[Bar]}; }
template <PaneKind Kind>
CommandUi PaneRule(const CommandState& s) { return {IsNotBusy(s), s.paneVisible[static_cast<int>(Kind)]}; }
template <int Language>
CommandUi LanguageRule(const CommandState& s) { return {IsNotBusy(s), s.uiLanguage == Language}; }

CommandUi Symbolic(const CommandState& s) { return {IsNotBusy(s), s.symbolicAddressing}; }

// Run is enabled in STOP and ticked in RUN, and Stop is the reverse, so at most one of the two is
// enabled at a time.
CommandUi PlcRun(const CommandState& s) { return {InStop(s), InRun(s)}; }
CommandUi PlcStop(const CommandState& s) { return {InRun(s), InStop(s)}; }
CommandUi WhenStop(const CommandState& s) { return {InStop(s), false}; }
CommandUi WhenRun(const CommandState& s) { return {InRun(s), false}; }

// Debug needs the PLC online and in STOP. debugRunState 2 enables Run and Step, and 1 enables
// Stop. Reset is enabled in either state, and nothing is enabled at 255.
bool DebugStopped(const CommandState& s) { return InStop(s) && s.debugRunState == 2; }
bool DebugRunning(const CommandState& s) { return InStop(s) && s.debugRunState == 1; }
CommandUi DebugRun(const CommandState& s) { return {DebugStopped(s), DebugRunning(s)}; }
CommandUi DebugStop(const CommandState& s) { return {DebugRunning(s), DebugStopped(s)}; }
CommandUi DebugStep(const CommandState& s) { return {DebugStopped(s), false}; }
CommandUi DebugReset(const CommandState& s) { return {DebugStopped(s) || DebugRunning(s), false}; }

// The FX-mode element buttons, when no view takes them: they fill the instruction input dialog.
CommandUi FxElement(const CommandState& s) { return {s.inputDialogVisible && IsOffline(s), false}; }
// These buttons are greyed in every state.
CommandUi Disabled(const CommandState&) { return {false, false}; }

// Rows are grouped by menu. FindCommand takes the first row with a number, so each number must
// appear only once. Lookup does not depend on order: 20383 sits among the editor rows out of
// numeric order.
const std::vector<CommandRow> kCommands = {
    // File
    {20101, "new", "Ctrl+N", Offline},
    {20102, "open", "Ctrl+O", Offline},
    {20103, nullptr, "Ctrl+P", Offline},
    {20104, "save", "Ctrl+S", NotBusy},
    {20105, nullptr, nullptr, NotBusy},
    {20109, nullptr, nullptr, Always},
    {20106, "upload", "Ctrl+U", Offline},
    {20107, "download", "Ctrl+D", Offline},
    {20108, nullptr, nullptr, NotBusy},
    // Edit: served by the active view
    {20121, "undo", "Ctrl+Z", nullptr},
    {20122, "redo", "Ctrl+Y", nullptr},
    {20123, "cut", "Ctrl+X", nullptr},
    {20124, "copy", "Ctrl+C", nullptr},
    {20125, "paste", "Ctrl+V", nullptr},
    {20126, nullptr, nullptr, nullptr},
    {20127, nullptr, nullptr, nullptr},
    {20128, nullptr, nullptr, nullptr},
    {20129, nullptr, "Ctrl+A", nullptr},
    {20130, nullptr, "Ctrl+F", nullptr},
    // Program editor tools, rows, columns, networks, blocks and zoom: served by the editor view
    {20141, "erase", nullptr, nullptr},
    {20142, "select", nullptr, nullptr},
    {20143, "vline", nullptr, nullptr},
    {20144, "hline", nullptr, nullptr},
    {20145, "contact", nullptr, nullptr},
    {20146, "coil", nullptr, nullptr},
    {20147, "box", nullptr, nullptr},
    {20148, nullptr, nullptr, nullptr},
    {20149, nullptr, nullptr, nullptr},
    {20150, nullptr, nullptr, nullptr},
    {20151, nullptr, nullptr, nullptr},
    {20152, nullptr, nullptr, nullptr},
    {20153, nullptr, nullptr, nullptr},
    {20154, nullptr, nullptr, nullptr},
    {20383, nullptr, nullptr, nullptr},
    {20155, nullptr, nullptr, nullptr},
    {20156, nullptr, nullptr, nullptr},
    {20157, nullptr, nullptr, nullptr},
    {20158, nullptr, nullptr, nullptr},
    {20159, nullptr, nullptr, nullptr},
    {20342, nullptr, nullptr, nullptr},
    {20343, nullptr, nullptr, nullptr},
    {20344, nullptr, nullptr, nullptr},
    {20345, nullptr, nullptr, nullptr},
    // View
    {20161, nullptr, nullptr, ViewModeRule<1>},
    {20162, nullptr, nullptr, ViewModeRule<2>},
    {20163, nullptr, nullptr, ChildRule<ChildKind::DataBlock>},
    {20164, nullptr, nullptr, Offline},
    {20165, nullptr, nullptr, ChildRule<ChildKind::ProgramEditor>},
    {20166, nullptr, nullptr, ChildRule<ChildKind::FunctionSymbol>},
    {20167, nullptr, nullptr, ChildRule<ChildKind::VariableSymbol>},
    {20168, nullptr, nullptr, ChildRule<ChildKind::CrossReference>},
    {20169, nullptr, nullptr, Offline},
    {20170, "symbolic", nullptr, Symbolic},
    {20171, nullptr, nullptr, ToolBarRule<0>},
    {20172, nullptr, nullptr, ToolBarRule<1>},
    {20173, nullptr, nullptr, ToolBarRule<2>},
    {20174, nullptr, nullptr, ToolBarRule<3>},
    {20175, nullptr, nullptr, PaneRule<PaneKind::StatusChart>},
    {20176, nullptr, nullptr, PaneRule<PaneKind::ProjectManager>},
    {20177, nullptr, nullptr, PaneRule<PaneKind::Output>},
    {20178, nullptr, nullptr, Always},
    // PLC
    {20181, "run", nullptr, PlcRun},
    {20182, "stop", nullptr, PlcStop},
    {20183, nullptr, nullptr, WhenStop},
    {20184, nullptr, nullptr, WhenStop},
    {20185, nullptr, nullptr, WhenRun},
    {20186, "compile", nullptr, Offline},
    {20187, "compileall", nullptr, Offline},
    {20188, nullptr, nullptr, Offline},
    {20189, nullptr, nullptr, Online},
    {20190, nullptr, nullptr, Online},
    {20191, nullptr, nullptr, Online},
    {20192, nullptr, nullptr, Offline},
    {20193, nullptr, nullptr, NotBusy},
    // Debug
    {20201, "connect", nullptr, Offline},
    {20202, "disconnect", nullptr, Online},
    {20203, nullptr, nullptr, DebugRun},
    {20204, nullptr, nullptr, DebugStop},
    {20205, nullptr, nullptr, DebugStep},
    {20206, nullptr, nullptr, DebugStep},
    {20207, nullptr, nullptr, DebugStep},
    {20208, nullptr, nullptr, DebugReset},
    // Help and language
    {20221, nullptr, nullptr, NotBusy},
    {20222, nullptr, nullptr, LanguageRule<1>},
    {20223, nullptr, nullptr, LanguageRule<2>},
    {20224, nullptr, nullptr, LanguageRule<3>},
    {20230, nullptr, nullptr, NotBusy},
    // Instruction (FxMode) buttons
    {20241, "fx_no", nullptr, FxElement},
    {20242, "fx_nc", nullptr, FxElement},
    {20243, "fx_rise", nullptr, FxElement},
    {20244, "fx_fall", nullptr, FxElement},
    {20245, "fx_coil", nullptr, FxElement},
    {20246, "fx_block", nullptr, FxElement},
    {20247, "fx_hline", nullptr, Disabled},
    {20248, "fx_vline", nullptr, Disabled},
    {20249, "fx_invert", nullptr, Disabled},
    // Table windows: served by the view that has the focus
    {20301, nullptr, nullptr, nullptr},
    {20302, nullptr, nullptr, nullptr},
    {20341, nullptr, nullptr, nullptr},
    {20346, nullptr, nullptr, nullptr},
    {20347, nullptr, nullptr, nullptr},
    {20348, nullptr, nullptr, nullptr},
    {20349, nullptr, nullptr, nullptr},
    {20350, nullptr, nullptr, nullptr},
    {20361, nullptr, nullptr, nullptr},
    {20362, nullptr, nullptr, nullptr},
    {20363, nullptr, nullptr, nullptr},
    {20364, nullptr, nullptr, nullptr},
    {20381, nullptr, nullptr, nullptr},
    {20382, nullptr, nullptr, nullptr},
};

// Each button number here has a row in kCommands, and each of those rows names a picture. The
// first bar holds 13 buttons and 5 separators.
const std::array<ToolBarLayout, 4> kToolBars = {{
    {180, {20101, 20102, 20104, 0, 20121, 20122, 0, 20123, 20124, 20125, 0, 20170, 0, 20186, 20187, 0, 20106, 20107}},
    {181, {20201, 20202, 0, 20181, 20182}},
    {182, {20141, 0, 20142, 20143, 20144, 20145, 20146, 20147}},
    {183, {20241, 20242, 20243, 20244, 20245, 20246, 20247, 20248, 20249}},
}};

}  // namespace

// The table is a static object, so the reference stays valid for the whole program.
const std::vector<CommandRow>& CommandTable() { return kCommands; }

// A linear search that returns a pointer into the static table, or nullptr for an unknown number.
// The table never changes, so the pointer stays valid.
const CommandRow* FindCommand(int number) {
  auto it = std::find_if(kCommands.begin(), kCommands.end(), [&](const CommandRow& r) { return r.number == number; });
  return it == kCommands.end() ? nullptr : &*it;
}

// The File range is 20101–20109, PLC 20181–20193 and Debug 20201–20208. For example, 20186 ends
// open edits, while 20170 (symbolic view) does not.
bool EndsOpenEdits(int number) {
  return (number >= 20101 && number <= 20109) || (number >= 20181 && number <= 20193) ||
         (number >= 20201 && number <= 20208);
}

const std::array<ToolBarLayout, 4>& ToolBarLayouts() { return kToolBars; }

} }  // namespace Tovra::VarnSoft
