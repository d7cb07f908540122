#include "views/OutputPane.h"

#include "editor/GdiTables.h"
#include "views/ResourceTables.h"

namespace Tovra { inline namespace VarnSoft {

namespace {
constexpr int kPaneTitle = 109;
}

OutputView::OutputView(QWidget* parent) : QListWidget(parent) {
  setFont(GdiFont(0));
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setUniformItemSizes(true);
}

void OutputView::OnFrameAction(int32_t code, GuiDatum datum) {
  const char16_t* text = reinterpret_cast<const char16_t*>(datum);
  const QString line = text ? QString::fromUtf16(text) : QString();
  // Long reports arrive line by line: each change is drawn once, not item by item.
  setUpdatesEnabled(false);
  switch (code) {
    case 0x8400:
      clear();
      break;
    case 0x8401:
      addItem(line);
      break;
    case 0x8402: {
      const int selected = currentRow();
      if (count() > 0) delete takeItem(count() - 1);
      addItem(line);
      if (selected >= 0 && selected < count()) setCurrentRow(selected);
      break;
    }
    default:
      break;
  }
  if (count() > 0) scrollToItem(item(count() - 1));
  setUpdatesEnabled(true);
  viewport()->repaint();
}

OutputPane::OutputPane(QWidget* parent) : QDockWidget(ResourceString(kPaneTitle), parent), view_(new OutputView(this)) {
  setObjectName(QStringLiteral("OutputPane"));
  setWidget(view_);
  setFocusProxy(view_);
}

} }  // namespace Tovra::VarnSoft
