/*
 * Keeps output lines in a list model of blocks and shows them in a list view inside a dock pane.
 * Lines appended one at a time gather in the last unindented block, while a list appended at once
 * becomes its own block with its indent. firstRows_ holds each block's first row in ascending
 * order, so Find reaches any row by binary search, and rows_ is the total. Each change is wrapped
 * in the model's insert, reset or change signals. OutputView turns frame action codes into these
 * calls and keeps the last line in view.
 */
#include "views/OutputPane.h"

#include <algorithm>
#include <limits>

#include "editor/GdiTables.h"
#include "env/GuiEvents.h"
#include "views/ResourceTables.h"

namespace Tovra { inline namespace VarnSoft {

namespace {
constexpr int kPaneTitle = 109;

// The rows a list view can count.
constexpr size_t kMostRows = size_t(std::numeric_limits<int>::max());
}  // namespace

int OutputLinesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_); }

std::pair<const OutputLinesModel::Block*, size_t> OutputLinesModel::Find(size_t row) const {
  // upper_bound finds the first block that starts after the row, and the block before it holds the
  // row. For example, firstRows_ {0, 5, 105} and row 7 give block 1, place 2. The row must be
  // below rows_.
  const size_t block = size_t(std::upper_bound(firstRows_.begin(), firstRows_.end(), row) - firstRows_.begin()) - 1;
  return {&blocks_[block], row - firstRows_[block]};
}

QVariant OutputLinesModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || size_t(index.row()) >= rows_) return {};
  const auto [block, at] = Find(size_t(index.row()));
  return QString::fromStdU16String(block->indent + block->lines[at]);
}

void OutputLinesModel::Push(std::u16string_view line) {
  // A line never joins an indented block, so lines added one at a time show without indent.
  if (blocks_.empty() || !blocks_.back().indent.empty()) {
    blocks_.emplace_back();
    firstRows_.push_back(rows_);
  }
  blocks_.back().lines.push_back(line);
  ++rows_;
}

void OutputLinesModel::Clear() {
  beginResetModel();
  blocks_.clear();
  firstRows_.clear();
  rows_ = 0;
  endResetModel();
}

void OutputLinesModel::Append(std::u16string_view line) {
  // A full list drops the line without notice.
  if (rows_ >= kMostRows) return;
  beginInsertRows(QModelIndex(), int(rows_), int(rows_));
  Push(line);
  endInsertRows();
}

void OutputLinesModel::ReplaceLast(std::u16string_view line) {
  if (rows_ == 0) return Append(line);
  Block& last = blocks_.back();
  last.lines.pop_back();
  // An emptied block is dropped, so no block is ever empty and firstRows_ stays strictly
  // ascending.
  if (last.lines.empty()) {
    blocks_.pop_back();
    firstRows_.pop_back();
  }
  --rows_;
  // The new line goes into an unindented block, so replacing the last line of an indented block
  // shows the new line without indent.
  Push(line);
  const QModelIndex changed = index(int(rows_) - 1);
  // The row count is the same as before, so only a change is signalled and the selection stays.
  emit dataChanged(changed, changed, {Qt::DisplayRole});
}

void OutputLinesModel::AppendAll(const OutputLines& added) {
  const size_t headed = added.heading.empty() ? 0 : 1;
  const size_t count = headed + added.lines.size();
  // Comparing count with the room left keeps rows_ + count from overflowing. For example, with
  // rows_ = 10, a heading and 3 lines insert rows 10 to 13.
  if (count == 0 || count > kMostRows - rows_) return;
  beginInsertRows(QModelIndex(), int(rows_), int(rows_ + count) - 1);
  // The heading goes through Push, so it joins the last block when that block has no indent.
  if (headed) Push(added.heading);
  if (!added.lines.empty()) {
    // The sender's lines whole: taken over where it gives them up, else copied in one piece.
    Block& block = blocks_.emplace_back();
    block.indent = added.indent;
    if (added.taken) {
      block.lines = std::move(*added.taken);
    } else {
      block.lines = added.lines;
    }
    firstRows_.push_back(rows_);
    rows_ += blocks_.back().lines.size();
  }
  endInsertRows();
}

OutputView::OutputView(QWidget* parent) : QListView(parent), model_(new OutputLinesModel(this)) {
  setModel(model_);
  setFont(GdiFont(0));
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // With uniform sizes the view measures one row for all of them, which keeps long lists cheap to
  // lay out.
  setUniformItemSizes(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
}

void OutputView::OnFrameAction(int32_t code, GuiDatum datum) {
  const char16_t* text = reinterpret_cast<const char16_t*>(datum);
  const std::u16string_view line = text ? std::u16string_view(text) : std::u16string_view();
  // Long reports arrive line by line or all at once: each change is drawn once.
  setUpdatesEnabled(false);
  switch (code) {
    case 0x8400:
      model_->Clear();
      break;
    case 0x8401:
      model_->Append(line);
      break;
    case 0x8402:
      model_->ReplaceLast(line);
      break;
    case 0x8403:
      if (datum) model_->AppendAll(*reinterpret_cast<const OutputLines*>(datum));
      break;
    default:
      break;
  }
  // After each change the view scrolls to the last row; it is then repainted once with updates
  // back on.
  if (count() > 0) scrollTo(model_->index(count() - 1));
  setUpdatesEnabled(true);
  viewport()->repaint();
}

int OutputView::count() const { return model_->rowCount(); }

QString OutputView::Line(int row) const { return model_->data(model_->index(row), Qt::DisplayRole).toString(); }

int OutputView::currentRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

void OutputView::setCurrentRow(int row) { setCurrentIndex(model_->index(row)); }

OutputPane::OutputPane(QWidget* parent) : QDockWidget(ResourceString(kPaneTitle), parent), view_(new OutputView(this)) {
  setObjectName(QStringLiteral("OutputPane"));
  setWidget(view_);
  // Focus given to the pane passes on to the list.
  setFocusProxy(view_);
}

} }  // namespace Tovra::VarnSoft
