// A window with two scroll bars driven by the size of a document that the derived class reports.
// It decides which bars are needed, keeps their ranges and pages in step with the window's size
// and scrolls by lines, pages, thumb and wheel with line steps the derived class chooses. The
// derived class paints the viewport, reading the positions with GetScrollPos.
#pragma once

#include <QAbstractScrollArea>
#include <QRect>

#include "views/ScrollModel.h"

namespace Tovra { inline namespace VarnSoft {

class CScrollWnd : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit CScrollWnd(QWidget* parent = nullptr);

  // Fits both bars to the document and the window; run whenever the document's size changes.
  virtual void UpdateScrollBars();
  virtual int GetLineUpStep() const { return 1; }
  virtual int GetLineDownStep() const { return 1; }
  virtual int GetLineLeftStep() const { return 1; }
  virtual int GetLineRightStep() const { return 1; }
  // The whole document in scroll units (pixels by default).
  virtual QRect GetDocumentExtent() const { return QRect(0, 0, 200, 200); }

  // The bar's position, or the thumb's while it is dragged when `tracking` is set.
  int GetScrollPos(Qt::Orientation bar, bool tracking = false) const;
  void SetScrollPos(Qt::Orientation bar, int position);
  const ScrollBarInfo& BarInfo(Qt::Orientation bar) const { return Info(bar); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  // After every line, page, thumb and wheel scroll, once the bars hold the new positions.
  virtual void OnScrolled() {}

 private:
  ScrollBarInfo& Info(Qt::Orientation bar) { return bar == Qt::Vertical ? vertical_ : horizontal_; }
  const ScrollBarInfo& Info(Qt::Orientation bar) const { return bar == Qt::Vertical ? vertical_ : horizontal_; }
  QScrollBar* Bar(Qt::Orientation bar) const;
  void Push(Qt::Orientation bar);
  void OnAction(Qt::Orientation bar, int action);

  ScrollBarInfo vertical_;
  ScrollBarInfo horizontal_;
};

} }  // namespace Tovra::VarnSoft
