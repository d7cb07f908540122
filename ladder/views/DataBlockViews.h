// The data-block window: one tab per data block of the project, each a grid of its rows
// (address, data type, value, comment) with the validity the table computed for them.
#pragma once

#include <string>

#include "views/TableView.h"

namespace Tovra::inline VarnSoft {

class CDataBlockView : public CTableView {
  Q_OBJECT
 public:
  explicit CDataBlockView(QWidget* parent = nullptr);

  int32_t GetRecordCount() override;
  void GetCell(const GridCell& cell, CellFormat& format) override;
  GridEditKind GetEditKind(const GridCell& cell) override;
  bool IsCharAllowed(const GridCell& cell, char16_t character) override;
  void GetListItems(const GridCell& cell, std::vector<std::u16string>& items) override;
  std::u16string GetEditText(const GridCell& cell) override;
  bool SetEditText(const GridCell& cell, std::u16string_view text) override;
  int32_t GetListIndex(const GridCell& cell) override;
  bool SetListIndex(const GridCell& cell, int32_t index) override;

  // Also the jump to a row (its datum a location of a data-block row).
  int OnFrameAction(int32_t code, GuiDatum datum) override;

 protected:
  CellRole RoleOf(int32_t field, int32_t subColumn) override;
  int TextColourOf(const GridCell& cell, CellRole role) override;
  bool QueryCommand(int number, bool& enabled) override;
  void DoCommand(int number) override;

 private:
  bool PageExists() const;
  void JumpTo(GuiDatum location);
  void Cut();
  void Paste();
  void RowsChanged(int32_t row);
  void DeletePage();
};

// The data-block window: its tabs follow the data blocks of the project.
class CDataBlockFrm : public CTableTabFrame {
  Q_OBJECT
 public:
  explicit CDataBlockFrm(QWidget* parent = nullptr);
};

}  // namespace Tovra::VarnSoft
