// The resize rules of the dialogs: how far each control moves and grows for a size change.
#include <gtest/gtest.h>

#include "views/DialogLayout.h"

using namespace Tovra;

TEST(DialogLayout, InputDialogs) {
  const std::vector<ControlShift> expected = {{0, 20, 0, 0}, {0, 20, 101, 0}, {50, 41, 0, 0}, {50, 41, 0, 0}};
  EXPECT_EQ(InputDialogShifts(101, 41), expected);
  EXPECT_EQ(InputDialogShifts(0, 0), std::vector<ControlShift>(4));
}

TEST(DialogLayout, FindDialog) {
  const ControlShift label{0, 0, 25, 0}, edit{25, 0, 76, 0}, radio{50, 0, 0, 0}, list{0, 0, 101, 30},
      button{50, 30, 0, 0};
  EXPECT_EQ(FindDialogShifts(101, 30),
            (std::vector<ControlShift>{label, label, edit, edit, radio, radio, list, button, button, button}));
  // Lower than at first: the list gives up the height, the buttons follow the bottom.
  EXPECT_EQ(FindDialogShifts(0, -20)[6], (ControlShift{0, 0, 0, -20}));
  EXPECT_EQ(FindDialogShifts(0, -20)[9], (ControlShift{0, -20, 0, 0}));
}

// PLC type dialog: a third of the growth to the list, the rest to the summaries; shrinking
// takes the height from the two summaries alone. In every case the column of controls stays in
// order: what the list gains moves the memory summary down, and the two summaries together
// change by exactly dh.
TEST(DialogLayout, PlcTypeDialog) {
  struct Case {
    int dw, dh;
    int listGrow, memoryDown, memoryGrow, instructionDown, instructionGrow;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0, 0},         {30, 90, 30, 30, 30, 60, 30}, {0, 10, 3, 3, 3, 6, 4},
      {0, -40, 0, 0, -20, -20, -20}, {0, -41, 0, 0, -20, -20, -21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dw << "," << c.dh);
    const std::vector<ControlShift> s = PlcTypeDialogShifts(c.dw, c.dh);
    ASSERT_EQ(s.size(), 10u);
    EXPECT_EQ(s[0], ControlShift{});
    EXPECT_EQ(s[1], (ControlShift{0, 0, c.dw, 0}));
    EXPECT_EQ(s[2], (ControlShift{0, 0, 0, c.listGrow}));
    EXPECT_EQ(s[3], (ControlShift{0, 0, c.dw, c.listGrow}));
    EXPECT_EQ(s[4], (ControlShift{0, c.memoryDown, 0, c.memoryGrow}));
    EXPECT_EQ(s[5], (ControlShift{0, c.memoryDown, c.dw, c.memoryGrow}));
    EXPECT_EQ(s[6], (ControlShift{0, c.instructionDown, 0, c.instructionGrow}));
    EXPECT_EQ(s[7], (ControlShift{0, c.instructionDown, c.dw, c.instructionGrow}));
    EXPECT_EQ(s[8], (ControlShift{c.dw / 2, c.dh, 0, 0}));
    EXPECT_EQ(s[9], s[8]);
    EXPECT_EQ(s[5].dy, s[3].dh);
    EXPECT_EQ(s[7].dy, s[5].dy + s[5].dh);
    EXPECT_EQ(s[7].dy + s[7].dh, c.dh);
  }
}

TEST(DialogLayout, ThreeQuarterHeightKeepsTheWidth) {
  EXPECT_EQ(ThreeQuarterHeight(QSize(405, 405)), QSize(405, 303));
}
