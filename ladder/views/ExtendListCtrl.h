// The owner-drawn grid behind every table window: a column header, a row-header column, rows of
// 18 pixels, a cell cursor and a block selection, keyboard and mouse navigation and two in-place
// editors. The grid keeps no cell data: a derived view answers every question (counts, headers,
// cells, colours, how a cell is edited, what to do with an edited value) from the model at the
// moment the grid asks, and calls GridSyncRows when the model's record count changed.
#pragma once

#include <QAbstractScrollArea>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPen>
#include <QPixmap>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "views/GridCursor.h"
#include "views/InplaceEditors.h"

class QHeaderView;
class QStandardItemModel;

namespace Tovra { inline namespace VarnSoft {

inline constexpr int kGridRowHeight = 18;
inline constexpr int kGridHeaderHeight = 18;
inline constexpr int kGridEditBoxId = 101;
inline constexpr int kGridListBoxId = 102;

// Text format flags of cells and row headers, as the views give them.
enum CellTextFormat : uint32_t {
  CellTextCentre = 0x1,
  CellTextRight = 0x2,
  CellTextVCentre = 0x4,
  CellTextBottom = 0x8,
  CellTextWordBreak = 0x10,
  CellTextSingleLine = 0x20,
  CellTextExpandTabs = 0x40,
  CellTextNoPrefix = 0x800,
  CellTextEndEllipsis = 0x8000,
  // What every view puts in its cells: one line, vertically centred, no prefix, ellipsis.
  CellTextStandard = 0x8824,
};

// Column header alignment.
enum HeaderAlign : uint32_t { HeaderLeft = 0, HeaderRight = 1, HeaderCentre = 2 };

// What a view says about a header or a cell. The text is the view's; it must stay valid until
// the grid has drawn it.
struct CellFormat {
  int32_t width = 0;     // column width in pixels; read for column headers only
  int32_t reserved = 0;  // not read by the grid
  std::u16string_view text;
  uint32_t format = 0;  // headers: HeaderAlign; cells and row headers: CellTextFormat flags
  int32_t image = 0;    // index into the grid's image list, -1 for none
};

// Draws a cell's text with its format flags, clipped to the rectangle.
void DrawCellText(QPainter& painter, std::u16string_view text, const QRect& rect, const QFont& font,
                  const QColor& colour, uint32_t format);

class CExtendListCtrl : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit CExtendListCtrl(QWidget* parent = nullptr);
  ~CExtendListCtrl() override;

  // Builds the columns from the view's headers and the rows from its counts. Columns exist from
  // here on: the field and sub-column counts and the headers must not change afterwards.
  virtual bool Create();

  // Colours of cells by CellState code; an invalid colour, no brush or no pen means none.
  virtual QColor GetCellColor(const GridCell& cell, int32_t code);
  virtual QBrush GetCellBrush(const GridCell& cell, int32_t code);
  virtual QPen GetCellPen(const GridCell& cell, int32_t code);
  // The font of a cell; the cell is all -1 for the row headers.
  virtual QFont GetCellFont(const GridCell& cell);

  virtual int32_t GetRecordCount() { return 0; }
  virtual int32_t GetFieldCount() { return 0; }
  virtual int32_t GetRowsPerRecord() { return 0; }
  virtual int32_t GetSubColumnCount() { return 0; }
  virtual void GetRowHeaderColumn(CellFormat& format) { format = CellFormat{}; }
  virtual void GetColumnHeader(int32_t field, int32_t subColumn, CellFormat& format);
  virtual void GetRowHeader(int32_t record, int32_t subRow, CellFormat& format);
  virtual void GetCell(const GridCell& cell, CellFormat& format);

  virtual GridEditKind GetEditKind(const GridCell&) { return GridEditNone; }
  virtual bool IsCharAllowed(const GridCell& cell, char16_t character);
  virtual void GetListItems(const GridCell&, std::vector<std::u16string>& items) { items.clear(); }
  // The text the edit box opens with, and the kind of text it holds (TextEntry.h).
  virtual std::u16string GetEditText(const GridCell&) { return {}; }
  virtual TextKind GetTextKind(const GridCell&) { return TextKind::Name; }
  // True when the model took the value.
  virtual bool SetEditText(const GridCell&, std::u16string_view) { return false; }
  // The same for the text an edit box ended with: an error of the model leaves the call, so that
  // the box stays open with the text (the refusal told).
  virtual bool CommitEditText(const GridCell& cell, std::u16string_view text) { return SetEditText(cell, text); }
  virtual int32_t GetListIndex(const GridCell&) { return 0; }
  // Index -1 clears the cell.
  virtual bool SetListIndex(const GridCell&, int32_t) { return false; }

  // Makes the rows follow the view's record count; an open editor is cancelled first, and the
  // cursor and the selection are clamped.
  void GridSyncRows();
  void RedrawIfVisible();
  void GridSelectRow(int32_t record);
  bool HasCursor() const { return state_.HasCursor(); }
  bool HasSelection() const { return state_.HasSelection(); }
  void EnsureCursorVisible();
  void ClampCursor() { state_.ClampCursor(Counts()); }
  void ClampSelection() { state_.ClampSelection(Counts()); }
  bool OwnsFocus() const;

  const GridCursorState& CursorState() const { return state_; }
  GridCursorState& CursorState() { return state_; }
  int32_t ListRowCount() const { return itemCount_; }
  int32_t ListColumnCount() const { return columns_; }
  int32_t TopRow() const;
  // The rectangle of a list row and column in the viewport.
  QRect CellRect(int32_t listRow, int32_t listColumn) const;
  GridHit HitTest(QPoint viewportPoint);

  CExtendInplaceEdit& EditBox() { return *edit_; }
  const CExtendInplaceEdit& EditBox() const { return *edit_; }
  CExtendInplaceList& ListBox() { return *list_; }
  void SetImageList(std::vector<QPixmap> images) { images_ = std::move(images); }
  QHeaderView& Header() const { return *header_; }

 protected:
  GridCounts Counts();
  // Whether rows are painted now; a view leaves them blank while the model is busy.
  virtual bool ShowsRows() const { return true; }
  // The right button went up at a global position (the views open their popup menu).
  virtual void RightButtonReleased(QPoint) {}
  // Opens the cursor cell's editor; `typed` is the text typed to open it, if any.
  void OpenEditor(const QString& typed = {});

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // A double click does nothing in the grid itself; views that act on one call this first.
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  // Menus open on the right button's release (RightButtonReleased); the windows behind the grid
  // must not open theirs.
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // What an editor was opened on, so that a late commit never writes into another cell.
  struct OpenedCell {
    int32_t listRow = -1;
    int32_t listColumn = -1;
    std::u16string text;
    int32_t index = -1;
  };

  void DrawRow(QPainter& painter, int32_t listRow, int y, const GridCounts& counts);
  void DrawRowHeader(QPainter& painter, const QRect& rect, const GridCell& cell);
  void DrawCell(QPainter& painter, QRect rect, const GridCell& cell);
  void TypeText(const QString& text, Qt::KeyboardModifiers modifiers);
  void ClearCursorCell();
  void Repaint(GridRepaint repaint);
  int OnEditResult(const InplaceResult& result);
  int OnListResult(const InplaceResult& result);
  bool OpenedCellMatches(const InplaceResult& result, GridCell& cell);
  void UpdateScrollRanges();
  void LayoutHeader();
  int FullRowsVisible() const;
  // The list rows the model still has: a model can shrink before the grid is resynchronised, and
  // a row past its records is neither drawn nor handed to the view.
  int32_t LiveRows(const GridCounts& counts) const;
  bool InModel(const GridCounts& counts, const GridCell& cell) const;

  QHeaderView* header_;
  QStandardItemModel* headerModel_;
  CExtendInplaceEdit* edit_;
  CExtendInplaceList* list_;
  GridCursorState state_;
  OpenedCell opened_;
  std::vector<QPixmap> images_;
  QColor background_;
  int32_t itemCount_ = 0;
  int32_t columns_ = 0;
  bool endingDoubleClick_ = false;  // the next left release ends a double click
};

} }  // namespace Tovra::VarnSoft
