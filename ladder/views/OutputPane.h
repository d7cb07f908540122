// The dockable "Information Output" pane: the list of lines that compiles, conversions and the
// link write (messages, the closing error count, retries). It keeps no data of its own; the
// lines are the list's items.
#pragma once

#include <QDockWidget>
#include <QListWidget>

#include "views/FrameAction.h"

namespace Tovra { inline namespace VarnSoft {

class OutputView : public QListWidget {
  Q_OBJECT
 public:
  explicit OutputView(QWidget* parent = nullptr);

  // 0x8400 removes every line, 0x8401 appends the datum's text, 0x8402 replaces the last line
  // by it (appends it to an empty list) and keeps the selected index. Every change ends with
  // the last line in view and one repaint.
  void OnFrameAction(int32_t code, GuiDatum datum);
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
