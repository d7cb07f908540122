// The local variables of the program block shown in the program editor: one row per variable
// (local address, symbol, variable section, data type, comment), with the row commands and the
// block commands of the editor. The block is named by number (the view's table id) and follows
// the editor's active tab.
#pragma once

#include <string>

#include "views/TableView.h"

namespace Tovra { inline namespace VarnSoft {

class CProgramEditorVarView : public CTableView {
  Q_OBJECT
 public:
  explicit CProgramEditorVarView(QWidget* parent = nullptr);

  // The block shown first: MAIN or the first interrupt, else the first subroutine, else none.
  bool Create() override;
  uint32_t PouNumber() const { return TableId(); }

  int32_t GetRecordCount() override;

  // Also 0x8902: another block is shown (its number the datum).
  int OnFrameAction(int32_t code, GuiDatum datum) override;

 protected:
  int32_t RowFlags(int32_t record) override;
  bool QueryCommand(int number, bool& enabled) override;
  void DoCommand(int number) override;

 private:
  bool BlockExists() const;
  void RowsChanged(int32_t row);
};

// Insert Interrupt and Insert Subroutine of the grid and the program editor: the lowest free
// number gets a block and `event` is sent with it; false when no number is free.
bool InsertProgramBlock(bool subroutine, int32_t event);
// Delete Interrupt and Delete Subroutine: after the user agreed, the block goes and `event` is
// sent with the number of the block to show next; false when nothing was deleted.
bool DeleteProgramBlock(uint32_t number, bool subroutine, int32_t event);

// The pane above the networks that holds the grid.
class CProgramEditorVarPane : public CTableViewFrame {
  Q_OBJECT
 public:
  explicit CProgramEditorVarPane(QWidget* parent = nullptr);
  CProgramEditorVarView& VarView() const { return static_cast<CProgramEditorVarView&>(View()); }
};

} }  // namespace Tovra::VarnSoft
