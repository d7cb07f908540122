/*
 * Tests a LadDiagram built from elements: its column and row extent come from those elements,
 * malformed element kinds and network forms raise logic errors, and two diagrams are equal only
 * when both the element order and the extent match. The last test checks that a default Network is
 * an empty LAD network.
 */
#include <gtest/gtest.h>

#include "env/Exceptions.h"
#include "model/Network.h"

using namespace Tovra;

namespace {

// Places an element of the given kind at a cell; isCell defaults to 1, and the vertical-link case
// passes 0.
LadElement Element(int32_t column, int32_t row, int32_t kind, uint8_t isCell = 1) {
  LadElement element;
  element.column = column;
  element.row = row;
  element.kind = kind;
  element.isCell = isCell;
  return element;
}

}  // namespace

// Extents run one past the farthest cell: a contact at column 2 gives 3 columns, and the box at
// column 3 is two columns wide, giving 5. Its lowest pin, at offset 2 below row 1, gives 4 rows.
TEST(LadDiagram, ExtentFollowsTheElements) {
  LadElement box = Element(3, 1, LadKindBox);
  box.powerIn = {{0, u"EN"}, {2, u"R"}};  // pins down to row offset 2
  LadElement fxBox = Element(0, 4, LadKindFxBox);
  fxBox.operandsIn = {PinText(0, u"S1", u"D0"), PinText(1, u"S2", u"D1")};
  fxBox.operandsOut = {PinText(0, u"D", u"D2")};
  struct Case {
    const char* what;
    std::vector<LadElement> elements;
    int32_t columns;
    int32_t rows;
  } cases[] = {
      {"no elements", {}, 0, 0},
      {"contact", {Element(2, 0, LadKindContact)}, 3, 1},
      {"vertical link", {Element(1, 2, LadKindLine, 0)}, 3, 4},
      {"box: two columns, down to its lowest pin", {box}, 5, 1 + 3},
      {"FX box: a cell per operand", {fxBox}, 4, 5},
      {"largest of several", {Element(0, 0, LadKindCoil), Element(6, 2, LadKindFxCoil)}, 7, 3},
  };
  for (Case& c : cases) {
    LadDiagram diagram(c.elements);
    EXPECT_EQ(diagram.columns, c.columns) << c.what;
    EXPECT_EQ(diagram.rows, c.rows) << c.what;
  }
}

TEST(LadDiagram, MalformedKindsAreLogicErrors) {
  // Kinds 0 and 8 are refused, and so is a contact that is not marked as a cell.
  for (LadElement element : {Element(0, 0, 0), Element(0, 0, 8), Element(0, 0, LadKindContact, 0)}) {
    // The elements are assigned after default construction so that UpdateNetworkExtent is the call
    // that checks them.
    LadDiagram diagram;
    diagram.elements = {element};
    EXPECT_THROW(UpdateNetworkExtent(diagram), ExceptionLogicError);
  }
}

TEST(LadDiagram, ComparesOrderAndExtent) {
  LadDiagram a({Element(0, 0, LadKindContact), Element(1, 0, LadKindCoil)});
  LadDiagram b({Element(1, 0, LadKindCoil), Element(0, 0, LadKindContact)});
  EXPECT_NE(a, b);
  LadDiagram c = a;
  EXPECT_EQ(a, c);
  c.columns = 9;
  EXPECT_NE(a, c);
}

TEST(Network, DefaultIsAnEmptyLadNetwork) {
  Network network;
  EXPECT_EQ(network.form, FormLad);
  EXPECT_TRUE(network.stlLines.empty());
  EXPECT_EQ(network.lad, LadDiagram());
  EXPECT_TRUE(network.commentLines.empty());
  // The value 3 is not one of the network forms, so it is refused.
  EXPECT_THROW(CheckNetworkForm(3), ExceptionLogicError);
  EXPECT_NO_THROW(CheckNetworkForm(FormStl));
}
