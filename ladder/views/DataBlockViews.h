// The data-block window: one tab per data block of the project, each a grid of its rows
// (address, data type, value, comment) with the validity the table computed for them.
#pragma once

#include <string>

#include "views/TableView.h"

namespace Tovra { inline namespace VarnSoft {

class CDataBlockView : public CTableView {
  Q_OBJECT
 public:
  explicit CDataBlockView(QWidget* parent = nullptr);

  int32_t GetRecordCount() override;

  // Also the jump to a row (its datum a location of a data-block row).
  int OnFrameAction(int32_t code, GuiDatum datum) override;

 protected:
  int32_t RowFlags(int32_t record) override;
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

} }  // namespace Tovra::VarnSoft
