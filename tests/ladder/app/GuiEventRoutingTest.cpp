// From model events to window codes: the event table with the ids it computes from the project,
// the events that mark the project modified, the "go to" events, and the router's receivers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <memory>

#include "app/GuiEventRouting.h"
#include "model/CrossReferenceTable.h"
#include "model/Project.h"

using namespace Tovra;

namespace {

std::vector<FrameCode> Codes(std::initializer_list<std::pair<int32_t, GuiDatum>> list) {
  std::vector<FrameCode> codes;
  for (auto [code, datum] : list) codes.push_back({code, datum});
  return codes;
}

struct RecordingTarget : FrameActionTarget {
  std::vector<FrameCode> seen;
  int OnFrameAction(int32_t code, GuiDatum datum) override {
    seen.push_back({code, datum});
    return 1;
  }
};

}  // namespace

TEST(GuiEventRouting, FirstIdsComeFromTheProjectAtTheTimeOfTheCall) {
  Project project;
  EXPECT_EQ(FirstIdsOf(&project).firstDataBlock, -1);
  EXPECT_EQ(FirstIdsOf(&project).firstBlock, -1);
  EXPECT_EQ(FirstIdsOf(&project).firstTable, -1);
  EXPECT_EQ(FirstIdsOf(nullptr).firstBlock, -1);

  project.dataBlocks.pages.current[7];
  project.dataBlocks.pages.current[3];
  project.programBlocks.subroutineTable.current[SubroutineNumberBase + 2];
  project.symbolTables.tables.current[5];
  ProjectFirstIds ids = FirstIdsOf(&project);
  EXPECT_EQ(ids.firstDataBlock, 3);
  EXPECT_EQ(ids.firstBlock, GuiDatum(SubroutineNumberBase + 2));  // no main block: the first subroutine
  EXPECT_EQ(ids.firstTable, 5);
  project.programBlocks.mainTable.current[4];
  EXPECT_EQ(FirstIdsOf(&project).firstBlock, 4);
}

TEST(GuiEventRouting, EventTable) {
  const ProjectFirstIds none;
  const ProjectFirstIds firsts{3, 0, 5};
  static const char16_t text[] = u"line";
  const GuiDatum t = TextDatum(text);
  struct Case {
    const char* name;
    int32_t event;
    GuiDatum datum;
    ProjectFirstIds ids;
    bool modifies;
    std::vector<FrameCode> codes;
  };
  const std::vector<FrameCode> projectReplaced = Codes({{0x8000, 0}, {0x8001, 0}, {0x8200, 0}, {0x8300, 0},
                                                        {0x8400, 0}, {0x8700, 0}, {0x8702, 3}, {0x8902, 0},
                                                        {0x8B00, 0}, {0x8B02, 0}, {0x8A02, 0}, {0x8A00, 0},
                                                        {0x8C00, 0}, {0x8E00, 0}, {0x8E02, 5}});
  std::vector<FrameCode> emptyProject = projectReplaced;
  for (FrameCode& c : emptyProject)
    if (c.code == 0x8702 || c.code == 0x8902 || c.code == 0x8B02 || c.code == 0x8E02) c.datum = -1;
  const std::vector<FrameCode> blockList = Codes({{0x8000, 0}, {0x8303, 9}, {0x8307, 0}, {0x8C00, 0},
                                                  {0x8902, 9}, {0x8B00, 0}, {0x8B02, 9}});
  const Case cases[] = {
      {"title", 0x000, 0, firsts, false, Codes({{0x8000, 0}})},
      {"project replaced", 0x001, 0, firsts, false, projectReplaced},
      {"project replaced, nothing in it", 0x001, 0, none, false, emptyProject},
      {"command state changed", 0x002, 0, firsts, false,
       Codes({{0x8201, 0}, {0x8601, 0}, {0x8901, 0}, {0x8A00, 0}, {0x8C01, 0}, {0x8D01, 0}})},
      {"converted to LAD", 0x004, 0, firsts, true,
       Codes({{0x8000, 0}, {0x8307, 0}, {0x8001, 0}, {0x8A02, 0}, {0x8A00, 0}})},
      {"output line", 0x007, t, firsts, false, Codes({{0x8401, t}})},
      {"output replace", 0x008, t, firsts, false, Codes({{0x8402, t}})},
      {"output lines", 0x009, t, firsts, false, Codes({{0x8403, t}})},
      {"live values", 0x00B, 0, firsts, false, Codes({{0x8102, 0}, {0x8501, 0}, {0x8A01, 0}})},
      {"chart list", 0x103, 4, firsts, true, Codes({{0x8000, 0}, {0x8306, 4}, {0x8200, 0}, {0x8202, 4}})},
      {"tree opens a block", 0x307, 2, firsts, false, Codes({{0x8001, 0}, {0x8902, 2}, {0x8B02, 2}})},
      {"tree renames a block", 0x30A, 2, firsts, true,
       Codes({{0x8000, 0}, {0x8C01, 0}, {0x8902, 2}, {0x8B01, 0}, {0x8B02, 2}})},
      {"subroutine inserted in the editor", 0xA01, 9, firsts, true, blockList},
      {"subroutine deleted in the grid", 0x902, 9, firsts, true, blockList},
      {"program edited", 0xA00, 0, firsts, true, Codes({{0x8000, 0}})},
      {"system block accepted", 0x800, 0, firsts, true, Codes({{0x8000, 0}})},
      {"symbols edited", 0xD00, 0, firsts, true, Codes({{0x8000, 0}, {0x8A00, 0}})},
      {"cross reference rebuilt", 0xF00, 0, firsts, false, Codes({{0x8F00, 0}})},
      {"input dialog", 0xA04, t, firsts, false, Codes({{0x800C, t}})},
      // Events that send nothing leave the project as it was.
      {"chart grid", 0x101, 0, firsts, false, {}},
      {"chart pane", 0x200, 0, firsts, false, {}},
      {"data-block window", 0x700, 0, firsts, false, {}},
      {"symbol window", 0xE00, 0, firsts, false, {}},
      {"not an event", 0x123, 0, firsts, false, {}},
      {"negative", -1, 0, firsts, false, {}},
  };
  for (const Case& c : cases) {
    const EventExpansion e = ExpandGuiEvent(c.event, c.datum, c.ids);
    EXPECT_EQ(e.setsModified, c.modifies) << c.name;
    EXPECT_EQ(e.codes, c.codes) << c.name;
  }
}

TEST(GuiEventRouting, GoToALocationOpensItsWindow) {
  const ProgramLocation dataBlockRow{0, 4, 12};
  const ProgramLocation network{1, 0x10002, 3};
  const ProgramLocation ladOperand{3, 0, 1, 2, 0};
  const ProgramLocation otherKind{5, 1};
  const ProgramLocation tooShort{1};
  auto d = [](const ProgramLocation& l) { return reinterpret_cast<GuiDatum>(&l); };
  const ProjectFirstIds firsts;
  for (int32_t event : {0xA03, 0xF01}) {
    EXPECT_EQ(ExpandGuiEvent(event, d(dataBlockRow), firsts).codes,
              Codes({{0x8004, 0}, {0x8702, 4}, {0x8602, d(dataBlockRow)}}));
    EXPECT_EQ(ExpandGuiEvent(event, d(network), firsts).codes,
              Codes({{0x8001, 0}, {0x8902, 0x10002}, {0x8B02, 0x10002}, {0x8A03, d(network)}}));
    EXPECT_EQ(ExpandGuiEvent(event, d(ladOperand), firsts).codes,
              Codes({{0x8001, 0}, {0x8902, 0}, {0x8B02, 0}, {0x8A03, d(ladOperand)}}));
    EXPECT_TRUE(ExpandGuiEvent(event, d(otherKind), firsts).codes.empty());
    EXPECT_TRUE(ExpandGuiEvent(event, d(tooShort), firsts).codes.empty());
    EXPECT_TRUE(ExpandGuiEvent(event, 0, firsts).codes.empty());
    EXPECT_FALSE(ExpandGuiEvent(event, d(network), firsts).setsModified);
  }
}

TEST(GuiEventRouting, RouterHandsCodesToLiveReceiversOnly) {
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name};
  QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  std::unique_ptr<QApplication> own;
  if (!app) own = std::make_unique<QApplication>(argc, argv);

  FrameRouter router;
  RecordingTarget output, dataBlocks;
  QWidget outputWindow;
  auto* dataBlockWindow = new QWidget;
  router.Register(0x8400, &outputWindow, &output);
  router.Register(0x8600, dataBlockWindow, &dataBlocks);
  router.Register(0x8700, dataBlockWindow, &dataBlocks);
  EXPECT_TRUE(router.Route(0x8401, 42));
  EXPECT_TRUE(router.Route(0x8702, 3));
  EXPECT_FALSE(router.Route(0x8501, 0));  // no receiver of the 0x85 codes
  EXPECT_FALSE(router.Route(0x8801, 0));
  delete dataBlockWindow;  // the data-block window was closed
  EXPECT_FALSE(router.Route(0x8702, 3));
  EXPECT_EQ(output.seen, Codes({{0x8401, 42}}));
  EXPECT_EQ(dataBlocks.seen, Codes({{0x8702, 3}}));
}
