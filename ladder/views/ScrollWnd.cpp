#include "views/ScrollWnd.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace Tovra { inline namespace VarnSoft {

namespace {

// One guard for every scrolling window: showing or hiding a bar resizes the viewport, whose size
// change would otherwise fit the bars again from inside the fitting.
bool g_sizing = false;

ScrollRequest RequestOf(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return ScrollRequest::LineBack;
    case QAbstractSlider::SliderSingleStepAdd: return ScrollRequest::LineForward;
    case QAbstractSlider::SliderPageStepSub: return ScrollRequest::PageBack;
    case QAbstractSlider::SliderPageStepAdd: return ScrollRequest::PageForward;
    case QAbstractSlider::SliderToMinimum: return ScrollRequest::ToStart;
    case QAbstractSlider::SliderToMaximum: return ScrollRequest::ToEnd;
    case QAbstractSlider::SliderMove: return ScrollRequest::Thumb;
    default: return ScrollRequest::Other;
  }
}

}  // namespace

CScrollWnd::CScrollWnd(QWidget* parent) : QAbstractScrollArea(parent) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  for (Qt::Orientation o : {Qt::Vertical, Qt::Horizontal})
    connect(Bar(o), &QAbstractSlider::actionTriggered, this, [this, o](int action) { OnAction(o, action); });
}

QScrollBar* CScrollWnd::Bar(Qt::Orientation bar) const {
  return bar == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
}

// The bar widget shows the bar's state: a bar without a range is hidden, the widget's range ends
// at the last page's start.
void CScrollWnd::Push(Qt::Orientation o) {
  const ScrollBarInfo& info = Info(o);
  QScrollBar* bar = Bar(o);
  const Qt::ScrollBarPolicy policy = info.Present() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
  if (o == Qt::Vertical) setVerticalScrollBarPolicy(policy);
  else setHorizontalScrollBarPolicy(policy);
  bar->setRange(info.minimum, info.HighestPosition());
  bar->setPageStep(std::max(1, info.page));
  bar->setValue(info.position);
  bar->setSliderPosition(info.position);
}

int CScrollWnd::GetScrollPos(Qt::Orientation bar, bool tracking) const {
  return tracking ? Bar(bar)->sliderPosition() : Info(bar).position;
}

void CScrollWnd::SetScrollPos(Qt::Orientation bar, int position) {
  Info(bar).SetPosition(position);
  Push(bar);
}

void CScrollWnd::UpdateScrollBars() {
  const QSize client = viewport()->size();
  LayoutScrollBars(client.width(), client.height(), verticalScrollBar()->sizeHint().width(),
                   horizontalScrollBar()->sizeHint().height(), GetDocumentExtent(), vertical_, horizontal_);
  Push(Qt::Vertical);
  Push(Qt::Horizontal);
}

void CScrollWnd::OnAction(Qt::Orientation o, int action) {
  ScrollBarInfo& info = Info(o);
  const int lineBack = o == Qt::Vertical ? GetLineUpStep() : GetLineLeftStep();
  const int lineForward = o == Qt::Vertical ? GetLineDownStep() : GetLineRightStep();
  const bool repaint = ApplyScrollRequest(info, RequestOf(action), lineBack, lineForward, Bar(o)->sliderPosition());
  // The bar applies the slider position once this signal returns.
  Bar(o)->setSliderPosition(info.position);
  if (repaint) viewport()->update();
  OnScrolled();
}

void CScrollWnd::scrollContentsBy(int, int) {
  // Positions change only through the bar state above; the viewport repaints from it.
}

void CScrollWnd::resizeEvent(QResizeEvent* event) {
  if (g_sizing) return;
  g_sizing = true;
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
  g_sizing = false;
}

void CScrollWnd::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta == 0) return event->ignore();
  ApplyWheel(vertical_, delta, GetLineUpStep(), GetLineDownStep());
  Push(Qt::Vertical);
  viewport()->update();
  event->accept();
  OnScrolled();
}

} }  // namespace Tovra::VarnSoft
