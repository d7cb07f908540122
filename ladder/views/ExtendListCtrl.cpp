/*
 * Draws a grid by hand on the scroll area's viewport, under a horizontal QHeaderView that sits in
 * the viewport's top margin. Each record takes one or more list rows and each field one or more
 * list columns, with list column 0 used as a row header. Counts, texts, colours, brushes and fonts
 * come from the grid's own Get… methods; the versions here return palette values and empty
 * formats. Cursor and selection live in state_. Mouse and key events feed state_, and the repaint
 * decision it returns drives updates. A line edit and a drop-down list open over the cursor cell;
 * their results come back through OnEditResult and OnListResult. Create sets up the columns, and
 * GridSyncRows must follow any change in the model's size.
 */
#include "views/ExtendListCtrl.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <utility>

#include "editor/GdiTables.h"
#include "views/CommandTarget.h"
#include "views/QtText.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// A default cell, passed where a colour or font is asked for without a particular cell.
const GridCell kNoCell{};

// Any format other than right or centre aligns left.
Qt::Alignment HeaderAlignment(uint32_t format) {
  switch (format) {
    case HeaderRight: return Qt::AlignRight | Qt::AlignVCenter;
    case HeaderCentre: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// Outlines rect one pixel thick from inside, using QRect's right() and bottom() (left+width−1). An
// empty rect or a NoBrush brush draws nothing.
void FrameRect(QPainter& painter, const QRect& rect, const QBrush& brush) {
  if (rect.width() <= 0 || rect.height() <= 0 || brush.style() == Qt::NoBrush) return;
  painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), brush);
  painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), brush);
  painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), brush);
  painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), brush);
}

}  // namespace

// Centre wins over right for horizontal alignment. Vertical alignment only applies to single-line
// text; multi-line text is always top-aligned, with optional word wrap. Mnemonic underlining is on
// unless NoPrefix is set. Eliding applies only to single-line text. The clip and save/restore keep
// the text inside rect and leave the painter as it was.
void DrawCellText(QPainter& painter, std::u16string_view text, const QRect& rect, const QFont& font,
                  const QColor& colour, uint32_t format) {
  if (text.empty() || rect.width() <= 0 || rect.height() <= 0) return;
  QString shown = ToQString((format & CellTextExpandTabs) ? std::u16string_view(ExpandTabs(text)) : text);
  int flags = (format & CellTextCentre) ? Qt::AlignHCenter : (format & CellTextRight) ? Qt::AlignRight : Qt::AlignLeft;
  if (format & CellTextSingleLine) {
    flags |= Qt::TextSingleLine;
    flags |= (format & CellTextVCentre) ? Qt::AlignVCenter : (format & CellTextBottom) ? Qt::AlignBottom : Qt::AlignTop;
  } else {
    flags |= Qt::AlignTop;
    if (format & CellTextWordBreak) flags |= Qt::TextWordWrap;
  }
  if (!(format & CellTextNoPrefix)) flags |= Qt::TextShowMnemonic;
  painter.save();
  painter.setClipRect(rect, Qt::IntersectClip);
  painter.setFont(font);
  painter.setPen(colour);
  painter.setBackgroundMode(Qt::TransparentMode);
  if ((format & CellTextEndEllipsis) && (format & CellTextSingleLine))
    shown = QFontMetrics(font).elidedText(shown, Qt::ElideRight, rect.width());
  painter.drawText(rect, flags, shown);
  painter.restore();
}

CExtendListCtrl::CExtendListCtrl(QWidget* parent)
    : QAbstractScrollArea(parent),
      header_(new QHeaderView(Qt::Horizontal, this)),
      headerModel_(new QStandardItemModel(0, 0, this)),
      edit_(new CExtendInplaceEdit(viewport(), kGridEditBoxId)),
      list_(new CExtendInplaceList(viewport(), kGridListBoxId)) {
  // The top viewport margin equals the header height, which leaves the strip LayoutHeader puts the
  // header into.
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setAutoFillBackground(false);
  header_->setModel(headerModel_);
  header_->setSectionResizeMode(QHeaderView::Interactive);
  header_->setStretchLastSection(false);
  header_->setSectionsClickable(false);
  header_->setHighlightSections(false);
  header_->setMinimumSectionSize(0);
  header_->setFixedHeight(kGridHeaderHeight);
  header_->setFocusPolicy(Qt::NoFocus);
  setViewportMargins(0, kGridHeaderHeight, 0, 0);
  // A column width change alters the header's total length, so the horizontal range and the
  // painted cells must follow.
  connect(header_, &QHeaderView::sectionResized, this, [this] {
    UpdateScrollRanges();
    viewport()->update();
  });
  edit_->SetOwner(this);
  list_->SetOwner(this);
  edit_->SetHandler([this](const InplaceResult& r) { return OnEditResult(r); });
  list_->SetHandler([this](const InplaceResult& r) { return OnListResult(r); });
  // Scrolling first takes the focus, which ends an open editor with its value taken.
  for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()})
    connect(bar, &QAbstractSlider::actionTriggered, this, [this] { setFocus(Qt::OtherFocusReason); });
}

CExtendListCtrl::~CExtendListCtrl() {
  // The view's answers are gone by now; an editor losing its focus while the grid goes writes
  // nothing.
  edit_->SetHandler({});
  list_->SetHandler({});
}

GridCounts CExtendListCtrl::Counts() {
  return {GetRecordCount(), GetFieldCount(), GetRowsPerRecord(), GetSubColumnCount()};
}

// The background colour is read once here, not on every paint. Negative header widths become 0.
// Always returns true. LayoutHeader and GridSyncRows must run after the column count is set so
// ranges and the cursor fit it.
bool CExtendListCtrl::Create() {
  const GridCounts counts = Counts();
  background_ = GetCellColor(kNoCell, CellBackground + CellOrdinary);
  columns_ = counts.ListColumns();
  headerModel_->setColumnCount(columns_);
  auto setColumn = [this](int column, const CellFormat& format) {
    headerModel_->setHeaderData(column, Qt::Horizontal, ToQString(format.text));
    headerModel_->setHeaderData(column, Qt::Horizontal, int(HeaderAlignment(format.format)), Qt::TextAlignmentRole);
    header_->resizeSection(column, std::max(0, format.width));
  };
  CellFormat format;
  GetRowHeaderColumn(format);
  setColumn(0, format);
  for (int32_t f = 0; f < counts.fields; ++f) {
    for (int32_t s = 0; s < counts.subColumns; ++s) {
      // Reset before each call, so a field the override leaves unset does not carry over from the
      // previous column.
      format = CellFormat{};
      GetColumnHeader(f, s, format);
      setColumn(ListColumnOf(counts, f, s), format);
    }
  }
  LayoutHeader();
  GridSyncRows();
  return true;
}

// Codes are a part (background, text, fill, line) plus a state (ordinary, cursor, selected). An
// invalid QColor means "not given".
QColor CExtendListCtrl::GetCellColor(const GridCell&, int32_t code) {
  switch (code) {
    case CellBackground + CellOrdinary: return palette().color(QPalette::Button);
    case CellText + CellOrdinary:
    case CellText + CellCursor: return palette().color(QPalette::Text);
    case CellText + CellSelected: return palette().color(QPalette::HighlightedText);
    default: return {};
  }
}

QBrush CExtendListCtrl::GetCellBrush(const GridCell&, int32_t code) {
  switch (code) {
    case CellFill + CellOrdinary:
    case CellFill + CellCursor: return palette().brush(QPalette::Base);
    case CellFill + CellSelected: return palette().brush(QPalette::Highlight);
    case CellLine + CellCursor: return palette().brush(QPalette::WindowText);
    default: return Qt::NoBrush;
  }
}

QPen CExtendListCtrl::GetCellPen(const GridCell&, int32_t code) {
  // Ordinary cells get a one-pixel white grid line; every other line code gets no pen.
  if (code == CellLine + CellOrdinary) return QPen(Qt::white, 1);
  return Qt::NoPen;
}

QFont CExtendListCtrl::GetCellFont(const GridCell&) { return font(); }

void CExtendListCtrl::GetColumnHeader(int32_t, int32_t, CellFormat& format) { format = CellFormat{}; }
void CExtendListCtrl::GetRowHeader(int32_t, int32_t, CellFormat& format) { format = CellFormat{}; }
void CExtendListCtrl::GetCell(const GridCell&, CellFormat& format) { format = CellFormat{}; }

// Characters of category Cc, such as a tab or a backspace, are refused; everything else may be
// typed.
bool CExtendListCtrl::IsCharAllowed(const GridCell&, char16_t character) {
  return QChar(character).category() != QChar::Other_Control;
}

// ---- rows, cursor and scrolling ----

void CExtendListCtrl::GridSyncRows() {
  // Whatever an open editor holds was meant for the rows as they were.
  edit_->Cancel();
  list_->Cancel();
  // Cursor and selection are clamped to the new counts before the scroll range is reset from the
  // new row count.
  const GridCounts counts = Counts();
  itemCount_ = std::max(0, counts.ListRows());
  state_.ClampCursor(counts);
  state_.ClampSelection(counts);
  UpdateScrollRanges();
  RedrawIfVisible();
}

// The repaint is skipped while the grid is hidden.
void CExtendListCtrl::RedrawIfVisible() {
  if (!isVisible()) return;
  viewport()->update();
  header_->viewport()->update();
}

void CExtendListCtrl::GridSelectRow(int32_t record) { state_.SelectRow(record); }

// Focus inside one of the grid's own editors also counts as the grid's.
bool CExtendListCtrl::OwnsFocus() const {
  const QWidget* focus = WorkFocusWidget();
  return focus && (focus == this || focus == edit_ || focus == list_);
}

// Counts only whole rows, and at least 1, so a viewport shorter than one row still gives a page
// step of 1.
int CExtendListCtrl::FullRowsVisible() const { return std::max(1, viewport()->height() / kGridRowHeight); }

// The vertical scroll bar counts list rows, not pixels.
int32_t CExtendListCtrl::TopRow() const { return verticalScrollBar()->value(); }

// Scrolls only as far as needed. With top=10 and 5 visible rows, row 8 makes 8 the top row. Row 16
// makes 16−5+1=12 the top row, so the cursor lands on the last full row.
void CExtendListCtrl::EnsureCursorVisible() {
  if (!HasCursor() || itemCount_ == 0) return;
  const GridCounts counts = Counts();
  const int32_t row = ListRowOf(counts, state_.cursor.record, state_.cursor.subRow);
  const int32_t top = TopRow();
  const int rows = FullRowsVisible();
  if (row < top) verticalScrollBar()->setValue(row);
  else if (row >= top + rows) verticalScrollBar()->setValue(row - rows + 1);
}

// Vertical range is rows minus visible rows. For example, 30 rows with 8 visible gives 0..22, so
// the last page is full. The horizontal range is in pixels: the header's length minus the viewport
// width. The header offset is re-synced because the range change may have clamped the value.
void CExtendListCtrl::UpdateScrollRanges() {
  const int rows = FullRowsVisible();
  QScrollBar* vertical = verticalScrollBar();
  vertical->setRange(0, std::max(0, itemCount_ - rows));
  vertical->setPageStep(rows);
  vertical->setSingleStep(1);
  const int width = header_->length();
  QScrollBar* horizontal = horizontalScrollBar();
  horizontal->setRange(0, std::max(0, width - viewport()->width()));
  horizontal->setPageStep(std::max(1, viewport()->width()));
  horizontal->setSingleStep(kGridRowHeight);
  header_->setOffset(horizontal->value());
}

// The header spans the viewport's width in the margin strip directly above it.
void CExtendListCtrl::LayoutHeader() {
  const QRect area = viewport()->geometry();
  header_->setGeometry(area.left(), area.top() - kGridHeaderHeight, area.width(), kGridHeaderHeight);
}

void CExtendListCtrl::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  LayoutHeader();
  UpdateScrollRanges();
}

// The deltas are ignored. The whole viewport is repainted from the scroll bars' values rather than
// scrolled.
void CExtendListCtrl::scrollContentsBy(int, int) {
  header_->setOffset(horizontalScrollBar()->value());
  viewport()->update();
}

// Taking the focus first ends an open editor, as scroll bar actions do.
void CExtendListCtrl::wheelEvent(QWheelEvent* event) {
  setFocus(Qt::OtherFocusReason);
  QAbstractScrollArea::wheelEvent(event);
}

// The rectangle is in viewport coordinates. Rows above the top row get a negative y.
QRect CExtendListCtrl::CellRect(int32_t listRow, int32_t listColumn) const {
  return QRect(header_->sectionViewportPosition(listColumn), (listRow - TopRow()) * kGridRowHeight,
               header_->sectionSize(listColumn), kGridRowHeight);
}

// Uses the smaller of the row count at the last GridSyncRows and the model's current count, so
// nothing past either end is read.
int32_t CExtendListCtrl::LiveRows(const GridCounts& counts) const {
  return std::min(itemCount_, std::max(0, counts.ListRows()));
}

// Checks each part of the cell against the counts, and the mapped list position against the live
// rows and the columns made by Create.
bool CExtendListCtrl::InModel(const GridCounts& counts, const GridCell& cell) const {
  return cell.Exists() && ListRowOf(counts, cell.record, cell.subRow) < LiveRows(counts) && cell.field < counts.fields &&
         cell.subRow < counts.rowsPerRecord && cell.subColumn < counts.subColumns &&
         ListColumnOf(counts, cell.field, cell.subColumn) < columns_;
}

// The point is in viewport coordinates. logicalIndexAt already accounts for the header's
// horizontal offset. Anything outside the live rows or the columns gives an empty hit. Column 0,
// the row header, is a hit like any other.
GridHit CExtendListCtrl::HitTest(QPoint point) {
  if (point.y() < 0 || point.x() < 0) return {};
  const int32_t row = TopRow() + point.y() / kGridRowHeight;
  const int column = header_->logicalIndexAt(point.x());
  if (row >= LiveRows(Counts()) || column < 0 || column >= columns_) return {};
  return {row, column};
}

// ---- painting ----

void CExtendListCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  // An invalid background colour falls back to the palette's button colour.
  painter.fillRect(viewport()->rect(), background_.isValid() ? background_ : palette().color(QPalette::Button));
  if (!ShowsRows() || columns_ == 0) return;
  const GridCounts counts = Counts();
  const int32_t top = TopRow();
  // Rows the model no longer has (it shrank and the resynchronisation has not come yet) stay blank.
  const int32_t end = std::min<int64_t>(LiveRows(counts), int64_t(top) + viewport()->height() / kGridRowHeight + 1);
  // The extra row covers a partly visible row at the bottom. The int64 sum avoids overflow near
  // the top of the int32 range.
  for (int32_t row = top; row < end; ++row) DrawRow(painter, row, (row - top) * kGridRowHeight, counts);
}

// Columns are drawn right to left, and those wholly outside the viewport or zero wide are skipped.
// Column 0 is drawn as a row header for every row; other columns only where the mapped cell
// exists. The saved state undoes each cell's pen changes after the row.
void CExtendListCtrl::DrawRow(QPainter& painter, int32_t listRow, int y, const GridCounts& counts) {
  SavedPainterState saved(painter);
  const int width = viewport()->width();
  for (int32_t column = columns_ - 1; column >= 0; --column) {
    const QRect rect(header_->sectionViewportPosition(column), y, header_->sectionSize(column), kGridRowHeight);
    if (rect.width() <= 0 || rect.right() < 0 || rect.left() >= width) continue;
    const GridCell cell = CellAtListPosition(counts, listRow, column);
    if (column == 0) DrawRowHeader(painter, rect, cell);
    else if (cell.Exists()) DrawCell(painter, rect, cell);
  }
}

// The bevel extends 2 px past the rect's left edge. Text is inset 5 px on each side and is drawn
// only when more than 2 px are left, so the rect must be over 12 px wide.
void CExtendListCtrl::DrawRowHeader(QPainter& painter, const QRect& rect, const GridCell& cell) {
  QStyleOptionButton button;
  button.initFrom(this);
  button.rect = rect.adjusted(-2, 0, 0, 0);
  button.state = QStyle::State_Enabled | QStyle::State_Raised;
  style()->drawControl(QStyle::CE_PushButtonBevel, &button, &painter, this);
  CellFormat format;
  GetRowHeader(cell.record, cell.subRow, format);
  if (format.text.empty()) return;
  const QRect textRect = button.rect.adjusted(5, 0, -5, 0);
  if (button.rect.width() - 10 > 2)
    DrawCellText(painter, format.text, textRect, GetCellFont(kNoCell), palette().color(QPalette::WindowText),
                 format.format);
}

// The grid line is drawn only on the bottom and right edges, so neighbouring cells share one line.
// For example, with height 18 and width 40, a list cell at the cursor or selected gets a drop-down
// button (36 < 40) 17 px square at the right, leaving 23 px for the text. An image index that is
// −1 or outside images_ draws nothing. A valid image takes a height-wide square at the left, and
// the text is moved past it even when the image is too big to draw.
void CExtendListCtrl::DrawCell(QPainter& painter, QRect rect, const GridCell& cell) {
  const int32_t state = state_.StateOf(cell);
  const QBrush fill = GetCellBrush(cell, state + CellFill);
  if (fill.style() != Qt::NoBrush) painter.fillRect(rect, fill);
  const int left = rect.left(), top = rect.top(), right = rect.left() + rect.width(), bottom = rect.top() + rect.height();
  const QPen pen = GetCellPen(cell, CellLine + CellOrdinary);
  if (pen.style() != Qt::NoPen) {
    painter.setPen(pen);
    painter.drawLine(QPoint(left, bottom - 1), QPoint(right - 1, bottom - 1));
    painter.drawLine(QPoint(right - 1, bottom - 1), QPoint(right - 1, top));
  }
  const int height = rect.height();
  QRect area = rect;
  if (GetEditKind(cell) == GridEditList && (state == CellCursor || state == CellSelected) && 2 * height < rect.width()) {
    QStyleOptionButton button;
    button.initFrom(this);
    button.rect = QRect(right - height, top, height - 1, height - 1);
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &button, &painter, this);
    QStyleOption arrow = button;
    arrow.rect = button.rect.adjusted(3, 3, -3, -3);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);
    area.setWidth(area.width() - (height - 1));
  }
  if (state == CellCursor) FrameRect(painter, QRect(left, top, rect.width() - 1, height - 1), GetCellBrush(cell, CellLine + CellCursor));
  CellFormat format;
  GetCell(cell, format);
  if (format.image != -1 && rect.width() > height && format.image >= 0 && size_t(format.image) < images_.size()) {
    const QPixmap& image = images_[size_t(format.image)];
    if (image.width() <= height && image.height() <= height)
      painter.drawPixmap(left + (height - image.width()) / 2, top + (height - image.height()) / 2, image);
    area.setLeft(left + height);
  }
  if (format.text.empty()) return;
  if (area.width() - 10 > 2)
    DrawCellText(painter, format.text, area.adjusted(5, 0, -5, 0), GetCellFont(cell), GetCellColor(cell, state + CellText),
                 format.format);
}

// ---- mouse ----

void CExtendListCtrl::Repaint(GridRepaint repaint) {
  // Any repaint other than None redraws the whole viewport.
  if (repaint != GridRepaint::None) viewport()->update();
}

// Every press is accepted so it goes no further, but only the left button acts. Shift extends the
// selection from state_'s anchor.
void CExtendListCtrl::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  endingDoubleClick_ = false;  // a double click whose release went elsewhere is over
  setFocus(Qt::MouseFocusReason);
  Repaint(state_.Press(Counts(), HitTest(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier));
}

void CExtendListCtrl::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  Repaint(state_.Move(Counts(), HitTest(event->position().toPoint()), hasFocus()));
}

// The right button is handled on release, with the global position. The left release asks state_
// whether the click opens an editor, after the focus has been taken.
void CExtendListCtrl::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::RightButton) return RightButtonReleased(event->globalPosition().toPoint());
  if (event->button() != Qt::LeftButton) return;
  const bool opens = state_.Release();
  // The release of a double click leaves the focus where the double click's action put it (a
  // view that went to a place in another window).
  if (std::exchange(endingDoubleClick_, false)) return;
  setFocus(Qt::MouseFocusReason);
  if (opens) OpenEditor();
}

// Only marks the double click, so that the release that follows skips the focus change and the
// editor opening.
void CExtendListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton) endingDoubleClick_ = true;
}

// Accepted and dropped, so the right button release alone answers the click and no parent shows a
// menu.
void CExtendListCtrl::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

void CExtendListCtrl::focusOutEvent(QFocusEvent* event) {
  state_.LoseFocus();
  QAbstractScrollArea::focusOutEvent(event);
}

// ---- keys and typing ----

void CExtendListCtrl::ClearCursorCell() {
  // Delete empties a text cell or sets a list cell's index to −1. The repaint happens only if the
  // setter reports a change.
  if (!InModel(Counts(), state_.cursor)) return;
  bool changed = false;
  switch (GetEditKind(state_.cursor)) {
    case GridEditBox: changed = SetEditText(state_.cursor, u""); break;
    case GridEditList: changed = SetListIndex(state_.cursor, -1); break;
    default: break;
  }
  if (changed) viewport()->update();
}

// Enter opens the cursor cell's editor. Arrow keys move the cursor through state_ and then scroll
// it into view. Any other key that yields text goes to TypeText, and keys without text go to the
// scroll area.
void CExtendListCtrl::keyPressEvent(QKeyEvent* event) {
  auto step = [this](GridStep direction) {
    if (!state_.Step(Counts(), direction)) return;
    EnsureCursorVisible();
    viewport()->update();
  };
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (HasCursor()) OpenEditor();
      return event->accept();
    case Qt::Key_Left: step(GridStep::Left); return event->accept();
    case Qt::Key_Right: step(GridStep::Right); return event->accept();
    case Qt::Key_Up: step(GridStep::Up); return event->accept();
    case Qt::Key_Down: step(GridStep::Down); return event->accept();
    case Qt::Key_Delete: ClearCursorCell(); return event->accept();
    // Paging keys scroll the list; the cursor stays where it is.
    case Qt::Key_PageUp: verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub); return event->accept();
    case Qt::Key_PageDown: verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); return event->accept();
    case Qt::Key_Home: verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum); return event->accept();
    case Qt::Key_End: verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum); return event->accept();
    default: break;
  }
  if (HasCursor() && !event->text().isEmpty()) {
    TypeText(event->text(), event->modifiers());
    return event->accept();
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void CExtendListCtrl::inputMethodEvent(QInputMethodEvent* event) {
  // Text committed by an input method is treated like typed text. Preedit text is dropped.
  if (HasCursor() && !event->commitString().isEmpty()) TypeText(event->commitString(), Qt::NoModifier);
  event->accept();
}

void CExtendListCtrl::TypeText(const QString& text, Qt::KeyboardModifiers modifiers) {
  // Ctrl and Alt chords are commands and menu keys, not typing.
  if (modifiers & (Qt::ControlModifier | Qt::AltModifier)) return;
  // Typing opens only a text cell whose edit box is closed. Characters IsCharAllowed refuses are
  // dropped, so "a\t" opens the box with "a". Nothing opens if no character is left.
  if (!InModel(Counts(), state_.cursor)) return;
  if (GetEditKind(state_.cursor) != GridEditBox || edit_->isVisible()) return;
  QString typed;
  for (QChar c : text)
    if (IsCharAllowed(state_.cursor, c.unicode())) typed += c;
  if (!typed.isEmpty()) OpenEditor(typed);
}

// ---- editors ----

void CExtendListCtrl::OpenEditor(const QString& typed) {
  if (!HasCursor()) return;
  const GridCounts counts = Counts();
  const GridCell cell = state_.cursor;
  const int32_t row = ListRowOf(counts, cell.record, cell.subRow);
  const int32_t column = ListColumnOf(counts, cell.field, cell.subColumn);
  if (!InModel(counts, cell)) return;
  const QRect rect = CellRect(row, column);
  const GridEditKind kind = GetEditKind(cell);
  const QColor text = GetCellColor(cell, CellText + CellCursor);
  if (kind == GridEditBox && !edit_->isVisible()) {
    opened_ = {row, column, GetEditText(cell), -1};
    edit_->setFont(GetCellFont(cell));
    QPalette colours = edit_->palette();
    if (text.isValid()) colours.setColor(QPalette::Text, text);
    edit_->setPalette(colours);
    edit_->SetTextKind(GetTextKind(cell));
    edit_->Show(QPoint(0, 0), rect.adjusted(0, 0, -1, -1), opened_.text, row, column);
    edit_->selectAll();
    if (!typed.isEmpty()) {
      edit_->setText(typed);
      edit_->setCursorPosition(int(typed.size()));
    }
  } else if (kind == GridEditList && !list_->isVisible()) {
    std::vector<std::u16string> items;
    GetListItems(cell, items);
    const QFont font = GetCellFont(cell);
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const std::u16string& item : items) widest = std::max(widest, metrics.horizontalAdvance(ToQString(item)));
    const int wantedWidth = widest + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + metrics.horizontalAdvance(u'0');
    const int wantedHeight = metrics.height() * int(items.size()) + 2;
    // Placed in the grid's client area, which starts with the column header above the rows.
    const QPoint origin = viewport()->pos() - QPoint(0, kGridHeaderHeight);
    const QRect client(origin, QSize(viewport()->width(), viewport()->height() + kGridHeaderHeight));
    const QRect cellRect = rect.adjusted(-1, -1, 0, 0).translated(viewport()->pos());
    const std::optional<QRect> placed = PlaceDropDown(client, kGridHeaderHeight, wantedWidth, cellRect, wantedHeight);
    if (!placed) return;
    opened_ = {row, column, {}, GetListIndex(cell)};
    list_->setFont(font);
    QPalette colours = list_->palette();
    if (text.isValid()) colours.setColor(QPalette::Text, text);
    list_->setPalette(colours);
    list_->Show(QPoint(0, 0), row, column, items, opened_.index, placed->translated(-viewport()->pos()));
  }
}

bool CExtendListCtrl::OpenedCellMatches(const InplaceResult& result, GridCell& cell) {
  // The editors report the list row and column they were shown with in kind and subKind. A result
  // for another cell, or for column 0 (the row header), is ignored.
  if (result.kind != opened_.listRow || result.subKind != opened_.listColumn) return false;
  if (result.kind < 0 || result.subKind < 1) return false;
  const GridCounts counts = Counts();
  cell = CellAtListPosition(counts, result.kind, result.subKind);
  return InModel(counts, cell);
}

// Only Enter writes. The return value is 0, or 1 when CommitEditText threw; per the comment below,
// 1 keeps the box open.
int CExtendListCtrl::OnEditResult(const InplaceResult& result) {
  GridCell cell;
  if (result.closingKey != InplaceEnter || !OpenedCellMatches(result, cell)) return 0;
  // The row may show another record by now (the model changed under the editor): the value goes
  // only to a cell that still holds what the editor opened on.
  if (GetEditKind(cell) != GridEditBox || GetEditText(cell) != opened_.text) return 0;
  bool changed = false;
  try {
    changed = CommitEditText(cell, result.text);
  } catch (...) {
    // Refused: nothing changed, and the box stays open with what was typed and the keyboard.
    edit_->TellCaughtRefusal();
    return 1;
  }
  if (changed) viewport()->update();
  return 0;
}

int CExtendListCtrl::OnListResult(const InplaceResult& result) {
  GridCell cell;
  // Like OnEditResult, but the list's index must still be the one it opened with. A refused
  // SetListIndex is not caught here.
  if (result.closingKey != InplaceEnter || !OpenedCellMatches(result, cell)) return 0;
  if (GetEditKind(cell) != GridEditList || GetListIndex(cell) != opened_.index) return 0;
  if (SetListIndex(cell, result.index)) viewport()->update();
  return 0;
}

} }  // namespace Tovra::VarnSoft
