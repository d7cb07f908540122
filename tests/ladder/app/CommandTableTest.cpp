// The command table: the enable and tick rules as a pure function of the state, and the one
// source that menus, toolbars and texts read.
#include <gtest/gtest.h>

#include <QFile>
#include <set>

#include "app/CommandTable.h"
#include "views/ResourceTables.h"

using namespace Tovra;

namespace {

CommandState Offline() { return {}; }
CommandState WithState(int onlineState, int run = 255, int debug = 255) {
  CommandState s;
  s.onlineState = onlineState;
  s.runState = run;
  s.debugRunState = debug;
  return s;
}

CommandUi Ui(const CommandState& s, int number) {
  const CommandRow* row = FindCommand(number);
  EXPECT_NE(row, nullptr) << number;
  EXPECT_NE(row->rule, nullptr) << number;
  return row && row->rule ? row->rule(s) : CommandUi{};
}

void CollectMenuCommands(const std::vector<MenuEntry>& entries, int base, std::set<int>& out) {
  for (const MenuEntry& e : entries) {
    if (e.kind == MenuEntry::Kind::Command) out.insert(e.command - base);
    if (e.kind == MenuEntry::Kind::Popup) CollectMenuCommands(e.children, base, out);
  }
}

}  // namespace

TEST(CommandTable, RulesByState) {
  CommandState languageChosen = WithState(3, 1);
  languageChosen.uiLanguage = 3;
  CommandState stl = Offline();
  stl.viewMode = 1;
  CommandState inputShown = Offline();
  inputShown.inputDialogVisible = true;
  // A command has started its worker, which has not taken its state yet.
  CommandState starting = Offline();
  starting.commandStarting = true;
  CommandState startingOnline = WithState(3, 2, 2);
  startingOnline.commandStarting = true;
  CommandState dataBlockOpen = WithState(4);
  dataBlockOpen.childOpen[static_cast<int>(ChildKind::DataBlock)] = true;
  struct Case {
    const char* name;
    CommandState state;
    int command;
    CommandUi expected;  // {enabled, ticked}
  };
  const Case cases[] = {
      // Offline commands are refused online; Save and the views stay.
      {"New offline", Offline(), 20101, {true, false}},
      {"New online", WithState(3), 20101, {false, false}},
      {"Upload online", WithState(3), 20106, {false, false}},
      {"Type online", WithState(3), 20192, {false, false}},
      {"Save online", WithState(3), 20104, {true, false}},
      {"Save while a download runs", WithState(6), 20104, {false, false}},
      {"Save Binary while a download runs", WithState(6), 20109, {true, false}},
      {"Exit entering online", WithState(1), 20108, {true, false}},
      {"Exit while a command runs online", WithState(8), 20108, {false, false}},
      // Online with the PLC in RUN: Run ticked and refused, Stop and Power-Up Reset allowed.
      {"Run in RUN", WithState(3, 1), 20181, {false, true}},
      {"Stop in RUN", WithState(3, 1), 20182, {true, false}},
      {"scan in RUN", WithState(3, 1), 20183, {false, false}},
      {"scans in RUN", WithState(3, 1), 20184, {false, false}},
      {"reset in RUN", WithState(3, 1), 20185, {true, false}},
      {"Run in STOP", WithState(3, 2), 20181, {true, false}},
      {"Stop in STOP", WithState(3, 2), 20182, {false, true}},
      {"scan in STOP", WithState(3, 2), 20183, {true, false}},
      // A run state too old to trust: none of them.
      {"Run unknown", WithState(3, 255), 20181, {false, false}},
      {"Stop unknown", WithState(3, 255), 20182, {false, false}},
      {"reset unknown", WithState(3, 255), 20185, {false, false}},
      {"Information offline", Offline(), 20189, {false, false}},
      {"Information online", WithState(3), 20189, {true, false}},
      {"Connect online", WithState(3), 20201, {false, false}},
      {"Disconnect online", WithState(3), 20202, {true, false}},
      // Debug steps need STOP and the debug state.
      {"debug run when stopped", WithState(3, 2, 2), 20203, {true, false}},
      {"debug run when running", WithState(3, 2, 1), 20203, {false, true}},
      {"debug stop when running", WithState(3, 2, 1), 20204, {true, false}},
      {"step when stopped", WithState(3, 2, 2), 20206, {true, false}},
      {"step when running", WithState(3, 2, 1), 20206, {false, false}},
      {"debug reset when running", WithState(3, 2, 1), 20208, {true, false}},
      {"debug reset in RUN", WithState(3, 1, 2), 20208, {false, false}},
      // About, Help and the languages: not while a PLC command holds the link.
      {"About while a command runs", WithState(2), 20221, {false, false}},
      {"Help online", WithState(3), 20230, {true, false}},
      {"language ticked", languageChosen, 20224, {true, true}},
      {"language not ticked", languageChosen, 20222, {true, false}},
      {"language while a command runs", WithState(7), 20223, {false, false}},
      {"STL ticked by the view mode", stl, 20161, {true, true}},
      {"LAD not ticked", stl, 20162, {true, false}},
      {"STL online", WithState(3), 20161, {true, false}},
      {"STL while entering online", WithState(1), 20161, {false, false}},
      {"LAD while leaving online", WithState(4), 20162, {false, false}},
      {"data block ticked while open", dataBlockOpen, 20163, {true, true}},
      {"system block online", WithState(3), 20164, {false, false}},
      {"debug information always", WithState(9), 20178, {true, false}},
      // A worker just started counts as a command that holds the link.
      {"Connect while a worker starts", starting, 20201, {false, false}},
      {"Download while a worker starts", starting, 20107, {false, false}},
      {"Save while a worker starts", starting, 20104, {false, false}},
      {"Save Binary while a worker starts", starting, 20109, {true, false}},
      {"Run while a worker starts online", startingOnline, 20181, {false, false}},
      {"step while a worker starts online", startingOnline, 20205, {false, false}},
      {"Disconnect while a worker starts online", startingOnline, 20202, {false, false}},
      // FX-mode element buttons fill a shown input dialog, offline only.
      {"FX contact, no input dialog", Offline(), 20241, {false, false}},
      {"FX contact, input dialog", inputShown, 20241, {true, false}},
      {"FX line never", inputShown, 20247, {false, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(Ui(c.state, c.command), c.expected) << c.name;
}

TEST(CommandTable, MenusToolbarsAndTextsReadTheTable) {
  const ResourceTables& tables = ResourceTables::BuiltIn();
  std::set<int> rows;
  for (const CommandRow& row : CommandTable()) EXPECT_TRUE(rows.insert(row.number).second) << "twice: " << row.number;

  for (int language : {1, 2, 3}) {
    const std::vector<MenuEntry>* menu = tables.Menu(language * 100 + 101);
    ASSERT_NE(menu, nullptr);
    std::set<int> inMenu;
    CollectMenuCommands(*menu, language * 1000, inMenu);
    for (int number : inMenu) EXPECT_TRUE(rows.contains(number)) << "menu command without a row: " << number;
    for (const CommandRow& row : CommandTable())
      EXPECT_FALSE(tables.String(language * 1000 + row.number).isEmpty()) << row.number << " in " << language;
  }
  for (const ToolBarLayout& bar : ToolBarLayouts()) {
    for (int number : bar.buttons) {
      if (number == 0) continue;
      const CommandRow* row = FindCommand(number);
      ASSERT_NE(row, nullptr) << number;
      ASSERT_NE(row->icon, nullptr) << number;
      EXPECT_TRUE(QFile::exists(QStringLiteral(":/varnsoft/icons/%1.xpm").arg(QLatin1String(row->icon)))) << row->icon;
    }
  }
  // The Modbus query has its place in the PLC menu, the debug steps theirs in the Debug menu.
  for (int language : {1, 2, 3}) {
    const std::vector<MenuEntry>& menu = *tables.Menu(language * 100 + 101);
    ASSERT_GE(menu.size(), 5u);
    std::set<int> plc, debug;
    CollectMenuCommands(menu[3].children, language * 1000, plc);
    CollectMenuCommands(menu[4].children, language * 1000, debug);
    EXPECT_TRUE(plc.contains(20193)) << language;
    for (int number : {20203, 20204, 20205, 20206, 20207, 20208}) EXPECT_TRUE(debug.contains(number)) << number;
  }
}
