// A grid over a small in-memory table for the widget tests: records of three fields, one list
// row per record and one sub-column per field. Field 0 is edited in the edit box, field 1 is
// chosen from a list, field 2 is read-only. Every question the grid asks is counted.
#pragma once

#include <QApplication>
#include <QTest>
#include <string>
#include <vector>

#include "views/ExtendListCtrl.h"

namespace Tovra {

struct TestRecord {
  std::u16string name;
  int32_t choice = 0;
  std::u16string note;
};

inline const std::vector<std::u16string> kTestChoices = {u"BOOL", u"BYTE", u"WORD", u"DWORD"};

template <class Base = CExtendListCtrl>
class GridTestView : public Base {
 public:
  std::vector<TestRecord> records;
  int cellQuestions = 0;
  int setTextCalls = 0;
  int setIndexCalls = 0;
  bool acceptValues = true;

  // The arguments after the count go to the base grid.
  template <class... BaseArgs>
  explicit GridTestView(int count = 5, BaseArgs&&... baseArgs) : Base(std::forward<BaseArgs>(baseArgs)...) {
    for (int i = 0; i < count; ++i)
      records.push_back({u"name" + std::u16string(1, char16_t(u'0' + i % 10)), i % 4, u"note"});
  }

  int32_t GetRecordCount() override { return int32_t(records.size()); }
  int32_t GetFieldCount() override { return 3; }
  int32_t GetRowsPerRecord() override { return 1; }
  int32_t GetSubColumnCount() override { return 1; }
  void GetRowHeaderColumn(CellFormat& format) override { format = {30, 15, {}, 0, -1}; }
  void GetColumnHeader(int32_t field, int32_t, CellFormat& format) override {
    static const std::u16string titles[] = {u"Name", u"Type", u"Note"};
    format = {100, -1, titles[field], 0, -1};
  }
  void GetCell(const GridCell& cell, CellFormat& format) override {
    ++cellQuestions;
    const TestRecord& r = records.at(size_t(cell.record));
    const std::u16string_view text = cell.field == 0   ? std::u16string_view(r.name)
                                     : cell.field == 1 ? std::u16string_view(kTestChoices.at(size_t(r.choice)))
                                                       : std::u16string_view(r.note);
    format = {-1, -1, text, CellTextStandard, -1};
  }
  GridEditKind GetEditKind(const GridCell& cell) override {
    return cell.field == 0 ? GridEditBox : cell.field == 1 ? GridEditList : GridEditNone;
  }
  void GetListItems(const GridCell&, std::vector<std::u16string>& items) override { items = kTestChoices; }
  std::u16string GetEditText(const GridCell& cell) override { return records.at(size_t(cell.record)).name; }
  bool SetEditText(const GridCell& cell, std::u16string_view text) override {
    ++setTextCalls;
    if (!acceptValues) return false;
    records.at(size_t(cell.record)).name = text;
    return true;
  }
  int32_t GetListIndex(const GridCell& cell) override { return records.at(size_t(cell.record)).choice; }
  bool SetListIndex(const GridCell& cell, int32_t index) override {
    ++setIndexCalls;
    if (!acceptValues) return false;
    records.at(size_t(cell.record)).choice = index < 0 ? 0 : index;
    return true;
  }

  // Where the mouse goes to hit a list row and column.
  QPoint PointOf(int32_t listRow, int32_t listColumn) { return this->CellRect(listRow, listColumn).center(); }
  void Click(int32_t listRow, int32_t listColumn, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(this->viewport(), Qt::LeftButton, modifiers, PointOf(listRow, listColumn));
  }
};

// Shows a widget in an active window, so that focus changes happen as for a user.
inline bool ShowActive(QWidget& widget, QSize size = QSize(400, 300)) {
  widget.resize(size);
  widget.show();
  QApplication::setActiveWindow(&widget);
  return QTest::qWaitForWindowActive(&widget);
}

}  // namespace Tovra
