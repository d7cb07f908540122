// The status-chart pane: one tab per status chart of the project, each a grid of the chart's rows
// with its column groups side by side (address, display format, live value, forced state). Unlike
// the other tables a chart is edited online too: values are written and bits forced from it, and
// the live values are repainted when the monitor's redraw action comes.
#pragma once

#include <optional>
#include <string>

#include "views/TableView.h"

namespace Tovra { inline namespace VarnSoft {

class CStatusChartView : public CTableView {
  Q_OBJECT
 public:
  explicit CStatusChartView(QWidget* parent = nullptr);

  // The column groups the view was made with (the chart layout of the PLC type at that time).
  int32_t GetFieldCount() override { return groups_; }
  int32_t GetRecordCount() override;

  // The value text or forced choice an editor of the cell opens with: while the editor is open
  // the one it opened with, else the live one, which becomes the offer.
  std::u16string OfferedText(const GridCell& cell);
  int32_t OfferedIndex(const GridCell& cell);

  // Also the live-value action: the values of the visible cells are asked (and so polled) and
  // shown at once.
  int OnFrameAction(int32_t code, GuiDatum datum) override;

 protected:
  // In the link states ChartsEditable allows.
  bool CellsEditable() override;
  bool QueryCommand(int number, bool& enabled) override;
  void DoCommand(int number) override;

 private:
  bool ChartShown() const;
  void Cut();
  void Copy();
  void Paste();
  void DeleteChart();

  int32_t groups_;
  // The value text or forced choice an open editor was offered: live values change under it, and
  // the grid writes a commit only when the cell still offers what it opened with.
  struct Offered {
    GridCell cell;
    std::u16string text;
    int32_t index = 0;
  };
  std::optional<Offered> offered_;
};

// The pane's content: its tabs follow the charts; a change of the chart layout (another PLC type)
// makes every view anew with the new column groups.
class CStatusChartPane : public CTableTabFrame {
  Q_OBJECT
 public:
  explicit CStatusChartPane(QWidget* parent = nullptr);

  int OnFrameAction(int32_t code, GuiDatum datum) override;
  // True when the active chart's view has the focus (menu and toolbar commands go to it first).
  bool HasFocusedView() const { return FocusedView() != nullptr; }
};

// The link states in which status charts are edited: offline or online, no command running.
bool ChartsEditable(int onlineState);

} }  // namespace Tovra::VarnSoft
