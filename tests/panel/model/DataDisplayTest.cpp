// The edit operations of the panel project, as tables over small documents whose units and
// pages carry their identity (unit X = 100 x page + unit, page group mask = page + 1).
#include <gtest/gtest.h>

#include <functional>

#include "ModelTestSupport.h"
#include "lib/PanelEnvironment.h"
#include "model/DataDisplay.h"

using namespace Tovra;

namespace {

DataDisplay Document(const std::vector<int>& unitCounts, int32_t selection) {
  DataDisplay display;
  for (size_t p = 0; p < unitCounts.size(); ++p) {
    DataPage page;
    page.GroupMask = static_cast<int32_t>(p) + 1;
    for (int u = 0; u < unitCounts[p]; ++u) {
      EditStaticText text;
      text.X = static_cast<int32_t>(p) * 100 + u;
      page.Units.push_back(text);
    }
    display.Pages.push_back(page);
  }
  display.UnitSelection = selection;
  return display;
}

// "1:0,1 2: 3:200" lists every page by group mask with the X of its units.
std::string Shape(const DataDisplay& display) {
  std::string text;
  for (const DataPage& page : display.Pages) {
    if (!text.empty()) text += ' ';
    text += std::to_string(page.GroupMask) + ':';
    for (size_t u = 0; u < page.Units.size(); ++u) {
      if (u > 0) text += ',';
      text += std::to_string(UnitBase(page.Units[u]).X);
    }
  }
  return text;
}

Unit NewUnit() {
  EditDate date;
  date.X = 999;
  return date;
}

DataPage NewPage() {
  DataPage page;
  page.GroupMask = 9;
  return page;
}

struct OperationCase {
  const char* name;
  std::vector<int> pages;
  int32_t selection;
  std::function<bool(DataDisplay&)> operation;
  bool result;
  int32_t selectionAfter;
  const char* shapeAfter;
};

std::ostream& operator<<(std::ostream& os, const OperationCase& c) { return os << c.name; }

const auto kInsert = [](DataDisplay& d) { return d.InsertUnit(NewUnit()); };
const auto kAddPage = [](DataDisplay& d) { return d.AddPage(NewPage()); };
const auto kRemove = [](DataDisplay& d) { return d.RemoveSelection(); };
const auto kUp = [](DataDisplay& d) { return d.MoveUp(); };
const auto kDown = [](DataDisplay& d) { return d.MoveDown(); };

int32_t Sel(int32_t page, int32_t unit) { return MakeSelection(page, unit); }

}  // namespace

TEST(PanelDocument, EditOperations) {
  const OperationCase cases[] = {
      // Insert
      {"insert with the page selected appends", {2}, Sel(0, kPageItself), kInsert, true, Sel(0, 2), "1:0,1,999"},
      {"insert after unit 2 of five", {5}, Sel(0, 2), kInsert, true, Sel(0, 3), "1:0,1,2,999,3,4"},
      {"insert after the last unit", {2}, Sel(0, 1), kInsert, true, Sel(0, 2), "1:0,1,999"},
      {"insert into an empty page by unit 0", {0, 0}, Sel(1, 0), kInsert, true, Sel(1, 0), "1: 2:999"},
      {"insert with nothing selected", {2}, -1, kInsert, false, -1, "1:0,1"},
      {"insert with a stale page", {2}, Sel(3, 0), kInsert, false, Sel(3, 0), "1:0,1"},
      {"insert into no page at all", {}, 0, kInsert, false, 0, ""},
      // Add page
      {"add page with nothing selected appends", {1, 1}, -1, kAddPage, true, Sel(2, kPageItself), "1:0 2:100 9:"},
      {"add page after the page of a selected unit", {1, 1, 1}, Sel(1, 0), kAddPage, true, Sel(2, kPageItself), "1:0 2:100 9: 3:200"},
      {"add page after the selected page", {0, 0}, Sel(0, kPageItself), kAddPage, true, Sel(1, kPageItself), "1: 9: 2:"},
      {"add page with a stale page appends", {0}, Sel(5, 0), kAddPage, true, Sel(1, kPageItself), "1: 9:"},
      {"add page into no pages", {}, 0, kAddPage, true, Sel(0, kPageItself), "9:"},
      // Remove
      {"remove a middle unit selects the next", {3}, Sel(0, 1), kRemove, true, Sel(0, 1), "1:0,2"},
      {"remove the last unit selects the one before", {3}, Sel(0, 2), kRemove, true, Sel(0, 1), "1:0,1"},
      {"remove the only unit leaves unit 0", {0, 1}, Sel(1, 0), kRemove, true, Sel(1, 0), "1: 2:"},
      {"remove by unit 0 of an empty page removes the page", {0, 1}, Sel(0, 0), kRemove, true, Sel(0, kPageItself), "2:100"},
      {"remove a middle page selects the next", {1, 1, 1}, Sel(1, kPageItself), kRemove, true, Sel(1, kPageItself), "1:0 3:200"},
      {"remove the last page selects the one before", {1, 1}, Sel(1, kPageItself), kRemove, true, Sel(0, kPageItself), "1:0"},
      {"remove the only page", {2}, Sel(0, kPageItself), kRemove, true, Sel(0, kPageItself), ""},
      {"remove a unit index past the units removes the page", {2, 1}, Sel(0, 7), kRemove, true, Sel(0, kPageItself), "2:100"},
      {"remove with nothing selected", {2}, -1, kRemove, false, -1, "1:0,1"},
      {"remove with a stale page", {2}, Sel(1, 0), kRemove, false, Sel(1, 0), "1:0,1"},
      // Move up
      {"move unit up", {3}, Sel(0, 2), kUp, true, Sel(0, 1), "1:0,2,1"},
      {"move unit 0 up", {3}, Sel(0, 0), kUp, false, Sel(0, 0), "1:0,1,2"},
      {"move page up with its units", {1, 2}, Sel(1, kPageItself), kUp, true, Sel(0, kPageItself), "2:100,101 1:0"},
      {"move page 0 up", {1, 2}, Sel(0, kPageItself), kUp, false, Sel(0, kPageItself), "1:0 2:100,101"},
      {"move up an empty page by unit 0", {1, 0}, Sel(1, 0), kUp, true, Sel(0, kPageItself), "2: 1:0"},
      {"move up with nothing selected", {2}, -1, kUp, false, -1, "1:0,1"},
      // Move down
      {"move unit down", {3}, Sel(0, 0), kDown, true, Sel(0, 1), "1:1,0,2"},
      {"move the last unit down", {3}, Sel(0, 2), kDown, false, Sel(0, 2), "1:0,1,2"},
      {"move page down with its units", {2, 1}, Sel(0, kPageItself), kDown, true, Sel(1, kPageItself), "2:100 1:0,1"},
      {"move the last page down", {2, 1}, Sel(1, kPageItself), kDown, false, Sel(1, kPageItself), "1:0,1 2:100"},
      {"move down an empty page by unit 0", {0, 1}, Sel(0, 0), kDown, true, Sel(1, kPageItself), "2:100 1:"},
      {"move down with a stale page", {1}, Sel(4, kPageItself), kDown, false, Sel(4, kPageItself), "1:0"},
  };
  for (const OperationCase& c : cases) {
    DataDisplay display = Document(c.pages, c.selection);
    EXPECT_EQ(c.operation(display), c.result) << c;
    EXPECT_EQ(display.UnitSelection, c.selectionAfter) << c;
    EXPECT_EQ(Shape(display), c.shapeAfter) << c;
  }
}

TEST(PanelDocument, WhatTheSelectionAddresses) {
  struct Case {
    std::vector<int> pages;
    int32_t selection;
    int pageMask;  // 0: no current page
    int unitX;     // -1: no current unit
  };
  const Case cases[] = {
      {{2, 3}, Sel(1, 2), 2, 102},
      {{2, 3}, Sel(1, kPageItself), 2, -1},
      {{2, 3}, Sel(1, 3), 2, -1},  // an index past the units is the page itself
      {{0}, Sel(0, 0), 1, -1},
      {{2, 3}, Sel(2, 0), 0, -1},
      {{2, 3}, -1, 0, -1},
      {{}, 0, 0, -1},
  };
  for (const Case& c : cases) {
    DataDisplay display = Document(c.pages, c.selection);
    const DataPage* page = display.CurrentPage();
    EXPECT_EQ(page ? page->GroupMask : 0, c.pageMask) << c.selection;
    const Unit* unit = display.CurrentUnit();
    EXPECT_EQ(unit ? UnitBase(*unit).X : -1, c.unitX) << c.selection;
    const std::vector<Unit*> units = display.CurrentPageUnits();
    ASSERT_EQ(units.size(), page ? page->Units.size() : 0u) << c.selection;
    for (size_t u = 0; u < units.size(); ++u) EXPECT_EQ(units[u], &page->Units[u]);
  }
}

TEST(PanelDocument, NewProjectHasOneEmptyPageSelected) {
  DataDisplay display = Document({3, 1}, Sel(1, 0));
  display.Width = 240;
  display.Bitmaps.push_back(LibraryBitmap{QStringLiteral("b"), 1, 1, QByteArray(1, '\1')});
  display.Password = QStringLiteral("12");
  ASSERT_TRUE(NewProject(display));

  DataDisplay expected;
  expected.Pages.push_back(DataPage());
  expected.UnitSelection = Sel(0, kPageItself);
  EXPECT_EQ(display, expected);
  EXPECT_EQ(display.Width, 128);
  EXPECT_EQ(display.Height, 64);
  EXPECT_EQ(display.Scale, 3);
  EXPECT_EQ(display.GridWidth, 8);
  EXPECT_EQ(display.GridHeight, 16);
  EXPECT_EQ(display.Pages[0].GroupMask, 1);
  EXPECT_NE(display.CurrentPage(), nullptr);
  EXPECT_EQ(display.CurrentUnit(), nullptr);
  EXPECT_TRUE(display.CurrentPageUnits().empty());
}

TEST(PanelDocument, NewFontsCopyTheEnvironmentFont) {
  modeltest::EnvironmentFontScope scope(QStringLiteral("DejaVu Sans"), 12, 75, true);
  const EditFont expected(QStringLiteral("DejaVu Sans"), 12, 75, true);
  EXPECT_EQ(DataDisplay().Font, expected);
  EXPECT_EQ(std::get<EditVariable>(*MakeDefaultUnit('1')).Font, expected);
  EXPECT_EQ(std::get<EditTime>(*MakeDefaultUnit('B')).Font, expected);
}

TEST(PanelDocument, KindCodesAndDefaults) {
  for (int i = 0; i < kUnitKindCount; ++i) {
    const std::optional<Unit> unit = MakeDefaultUnit(kUnitKindCodes[i]);
    ASSERT_TRUE(unit.has_value());
    EXPECT_EQ(static_cast<int>(unit->index()), i);
    EXPECT_EQ(UnitKindCode(*unit), kUnitKindCodes[i]);
    EXPECT_EQ(UnitBase(*unit), (EditBase{0, 0, 1, 0}));
  }
  for (char code : {'0', 'C', 'a', 'b', '^', '\0'}) EXPECT_FALSE(MakeDefaultUnit(code).has_value()) << code;

  const EditVariable variable;
  EXPECT_EQ(variable.ConstType, 5);
  EXPECT_EQ(variable.ValueMin, -30000);
  EXPECT_EQ(variable.ValueMax, 30000);
  EXPECT_EQ(variable.CharWidth, 6);
  EXPECT_TRUE(variable.EditAuto);
  const EditStaticProgressBar bar;
  EXPECT_EQ(bar.Width, 32);
  EXPECT_EQ(bar.Height, 8);
  EXPECT_EQ(bar.ValueMax, 100);
}
