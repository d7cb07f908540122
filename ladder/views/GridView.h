// What every table view of the program shares on top of the grid: the palette of its three cell
// roles, the shared font, blank row headers in a 30-pixel column, blank rows while a command runs
// from the offline state, a popup menu on the right button, its answers to the frame actions,
// and Cut, Copy, Paste and Select All acting on an open edit box.
#pragma once

#include <QMenu>
#include <QPointer>
#include <cstdint>
#include <functional>

#include "model/TableSet.h"
#include "views/ExtendListCtrl.h"
#include "views/FrameAction.h"



namespace Tovra { inline namespace VarnSoft {

// Whether the windows show the model in a link state: not while a command runs from the offline
// state (2, 6, 7), when the model may be replaced under them.
bool ViewsShowModel(int onlineState);

// The link state the windows go by; the program's by default, a test's where it sets one.
using OnlineStateSource = std::function<int()>;
int ProgramOnlineState();

// The part a sub-column plays in a view's palette.
enum class CellRole {
  White,    // edited values
  Pale,     // read-only values
  Comment,  // comments: pale, with green text
  Face,     // icons and positions that do not exist
};

class CGridView : public CExtendListCtrl, public FrameActionTarget {
  Q_OBJECT
 public:
  // `actionGroup` is the code of the view's row resynchronisation (its low byte 00); the code
  // after it redraws.
  explicit CGridView(int32_t actionGroup, QWidget* parent = nullptr);

  // The table shown, in views of one of several tables; set by the host before Create.
  uint32_t TableId() const { return tableId_; }
  void SetTableId(uint32_t id) { tableId_ = id; }
  int32_t ActionGroup() const { return actionGroup_; }

  // The menu the right button opens; its commands are the main window's actions.
  void SetPopupMenu(QMenu* menu) { popup_ = menu; }
  QMenu* PopupMenu() const { return popup_; }
  void SetOnlineStateSource(OnlineStateSource source) { onlineState_ = std::move(source); }

  int OnFrameAction(int32_t code, GuiDatum datum) override;

  // While the edit box is open Cut, Copy, Paste and Select All act on its text and are enabled;
  // each answers false (and does nothing) when the box is closed, so that the view's own block
  // operations apply.
  bool EditBoxOpen() const;
  bool EditCut();
  bool EditCopy();
  bool EditPaste();
  bool EditSelectAll();

  QColor GetCellColor(const GridCell& cell, int32_t code) override;
  QBrush GetCellBrush(const GridCell& cell, int32_t code) override;
  QPen GetCellPen(const GridCell& cell, int32_t code) override;
  QFont GetCellFont(const GridCell& cell) override;
  void GetRowHeaderColumn(CellFormat& format) override;
  void GetRowHeader(int32_t record, int32_t subRow, CellFormat& format) override;

 protected:
  virtual CellRole RoleOf(int32_t field, int32_t subColumn) = 0;
  // The role of one cell; its sub-column's by default, a view whose cells differ down a column
  // answers per cell.
  virtual CellRole RoleOfCell(const GridCell& cell) { return RoleOf(cell.field, cell.subColumn); }
  // The shared colour of a cell's text: green for comments, black otherwise; a view that marks
  // invalid cells answers the invalid-text colour for them.
  virtual int TextColourOf(const GridCell& cell, CellRole role);

  bool ShowsRows() const override;
  void RightButtonReleased(QPoint global) override;
  // The link state the view goes by now.
  int LinkState() const { return onlineState_ ? onlineState_() : 0; }

 private:
  bool HasField(const GridCell& cell);

  int32_t actionGroup_;
  uint32_t tableId_ = NoTable;
  QPointer<QMenu> popup_;
  OnlineStateSource onlineState_;
};

} }  // namespace Tovra::VarnSoft
