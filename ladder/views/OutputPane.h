// The dockable "Information Output" pane: the list of lines that compiles, conversions, the link
// write (messages, the closing error count, retries) and the repair after loading show. The lines
// are kept one after another in a few large buffers (TextLines) and laid out only where they are
// seen, so that a list of many lines, such as a repair note of a line per text of a large
// project, costs its characters and is taken in one step.
#pragma once

#include <QAbstractListModel>
#include <QDockWidget>
#include <QListView>
#include <string>
#include <utility>
#include <vector>

#include "env/TextLines.h"
#include "views/FrameAction.h"

namespace Tovra { inline namespace VarnSoft {

struct OutputLines;

// The lines as a list model of one column, kept in blocks of lines shown after a block's indent:
// a list of many lines that comes at once is one block, taken over whole where its sender gives it
// up, copied in one piece otherwise.
class OutputLinesModel : public QAbstractListModel {
  Q_OBJECT
 public:
  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  void Clear();
  void Append(std::u16string_view line);
  // Replaces the last line (appends to an empty list); the rows stay, and so does the selection.
  void ReplaceLast(std::u16string_view line);
  // Appends a heading (when it has one) and each line after the indent, as one insertion.
  void AppendAll(const OutputLines& lines);

 private:
  struct Block {
    TextLines lines;
    std::u16string indent;
  };
  // The block that holds a row, and the row's place in it.
  std::pair<const Block*, size_t> Find(size_t row) const;
  void Push(std::u16string_view line);

  std::vector<Block> blocks_;
  std::vector<size_t> firstRows_;  // of each block
  size_t rows_ = 0;
};

class OutputView : public QListView {
  Q_OBJECT
 public:
  explicit OutputView(QWidget* parent = nullptr);

  // 0x8400 removes every line, 0x8401 appends the datum's text, 0x8402 replaces the last line
  // by it (appends it to an empty list) and keeps the selected index, 0x8403 appends the lines
  // of the datum's OutputLines record in one step. Every change ends with the last line in view
  // and one repaint.
  void OnFrameAction(int32_t code, GuiDatum datum);

  int count() const;
  QString Line(int row) const;
  int currentRow() const;
  void setCurrentRow(int row);

 private:
  OutputLinesModel* model_;
};

class OutputPane : public QDockWidget, public FrameActionTarget {
  Q_OBJECT
 public:
  explicit OutputPane(QWidget* parent = nullptr);

  OutputView* View() const { return view_; }
  int OnFrameAction(int32_t code, GuiDatum datum) override {
    view_->OnFrameAction(code, datum);
    return 1;
  }

 private:
  OutputView* view_;
};

} }  // namespace Tovra::VarnSoft
