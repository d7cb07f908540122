/*
 * Draws the current page at the display's scale with a grid on top, and lets the user select and
 * drag units with the mouse. updateBitmapBuffer decodes the library's bitmaps once into four
 * coloured pixmaps each, so it must run again after the library or the colours change.
 * updateGridImage must run after a scale or grid change. Each paint redraws the unscaled page
 * image, stretches it and lays the grid over it. A left press picks a unit and starts a drag,
 * moves shift it by whole page pixels, and a dropped file's path goes out through
 * projectFileDropped.
 */
#include "ui/MainView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineF>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <algorithm>

#include "lib/PanelEnvironment.h"
#include "model/GlyphRasterizer.h"
#include "ui/UnitGeometry.h"

namespace Tovra { inline namespace VarnPanel {

namespace {

QColor Rgba(uint32_t argb) { return QColor::fromRgba(argb); }

// The one-pixel frame over the box's outermost rows and columns.
void Outline(QPainter& painter, const QRect& box, const QColor& colour) {
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(colour, 1, Qt::SolidLine));
  // A one-wide pen on drawRect covers width+1 by height+1 pixels, so one is taken off each side to
  // stay inside the box.
  painter.drawRect(QRect(box.left(), box.top(), box.width() - 1, box.height() - 1));
}

}  // namespace

MainView::MainView(DataDisplay& display, PanelEnvironment& environment, QWidget* parent)
    : QWidget(parent), display(display), environment(environment), contextMenu_(std::make_unique<QMenu>()) {
  setAcceptDrops(true);
  // The canvas takes the keyboard when clicked, so its keys (Del, Up, Down) reach its commands.
  setFocusPolicy(Qt::StrongFocus);
  resetImages();
  updateBitmapBuffer();
}

MainView::~MainView() = default;

int MainView::scale() const { return std::max(1, display.Scale); }

QSize MainView::sizeHint() const { return QSize(display.Width * display.Scale, display.Height * display.Scale); }

void MainView::resetImages() {
  pageImage = MakePanelImage(QSize(display.Width, display.Height));
  updateGridImage();
}

void MainView::updateGridImage() {
  const int s = display.Scale;
  const int width = display.Width * s;
  const int height = display.Height * s;
  gridImage = QImage(width, height, QImage::Format_ARGB32);
  gridImage.fill(0x00FFFFFFu);
  const QColor background = Rgba(environment.ColorBackground);
  // Lines are the background at half strength per channel with the given alpha. For example,
  // background (200, 100, 40) gives (100, 50, 20).
  auto lineColour = [&](int alpha) { return QColor(background.red() / 2, background.green() / 2, background.blue() / 2, alpha); };
  QPainter painter(&gridImage);
  auto draw = [&](int alpha, std::vector<QLineF> lines) {
    painter.setPen(QPen(lineColour(alpha), 1));
    painter.drawLines(lines.data(), static_cast<int>(lines.size()));
  };
  const double gh = static_cast<double>(display.GridHeight) * s;
  const double gw = static_cast<double>(display.GridWidth) * s;
  if (display.Grid && gh > 0 && gw > 0) {
    std::vector<QLineF> lines;
    // With Scale 4 and GridHeight 8, gh is 32 and the horizontal lines lie at y 31.5, 63.5 and so
    // on. The half-pixel offset puts each one-pixel line on a pixel row instead of between two
    // rows.
    for (double y = gh - 0.5; y < height; y += gh) lines.emplace_back(0, y, width, y);
    for (double x = -0.5; x < width; x += gw) lines.emplace_back(x, 0, x, height);
    draw(255, std::move(lines));
  }
  // Above scale 1 each page pixel row gets a faint line under it. Vertical pixel lines follow only
  // above scale 2, and they are fainter still.
  if (s > 1) {
    std::vector<QLineF> lines;
    for (double y = s - 0.5; y < height; y += s) lines.emplace_back(0, y, width, y);
    draw(64, std::move(lines));
  }
  if (s > 2) {
    std::vector<QLineF> lines;
    for (double x = s - 0.5; x < width; x += s) lines.emplace_back(x, 0, x, height);
    draw(32, std::move(lines));
  }
  painter.end();
  // Resizing here keeps the widget at the scaled page size whenever the grid is rebuilt.
  resize(sizeHint());
  update();
}

void MainView::updateBitmapBuffer() {
  bitmapCache.clear();
  const QColor graphic = Rgba(environment.ColorGraphic);
  const QColor unShow = Rgba(environment.ColorGraphicUnShow);
  const QColor shape = Rgba(environment.ColorGraphicShape);
  const QColor background = Rgba(environment.ColorBackground);
  // The order fixes the pixmap index that drawBitmap picks: 0 shown, 1 shown inverted, 2 not
  // shown, 3 not shown inverted. In each pair the first colour fills the image and the second
  // marks the set pixels.
  const std::array<std::pair<QColor, QColor>, 4> colourings = {
      {{shape, graphic}, {graphic, background}, {shape, unShow}, {unShow, background}}};
  for (const LibraryBitmap& bitmap : display.Bitmaps) {
    auto entry = std::make_unique<BitmapCacheEntry>();
    entry->name = bitmap.Name;
    entry->width = bitmap.Width;
    entry->height = bitmap.Height;
    const int64_t needed = BitmapByteCount(bitmap.Width, bitmap.Height);
    // Pixels are stored column by column, each column in (Height + 7) / 8 bytes, with bit 0 for
    // the top row of each byte. For example, Height 10 gives 2 bytes per column, and pixel (3, 9)
    // is bit 1 of byte 7.
    const int columnBytes = (bitmap.Height + 7) / 8;
    // A bitmap with no size or too few bytes still gets an entry with its name and size, but no
    // pixmaps are made for it.
    const bool usable = bitmap.Width > 0 && bitmap.Height > 0 && needed >= 0 && bitmap.Pixels.size() >= needed;
    for (size_t i = 0; i < colourings.size(); ++i) {
      if (!usable) continue;
      QImage image(bitmap.Width, bitmap.Height, QImage::Format_ARGB32);
      image.fill(colourings[i].first);
      const QRgb set = colourings[i].second.rgba();
      for (int c = 0; c < bitmap.Width; ++c) {
        for (int r = 0; r < bitmap.Height; ++r) {
          const auto byte = static_cast<uint8_t>(bitmap.Pixels[c * columnBytes + r / 8]);
          if (byte & (1u << (r % 8))) image.setPixel(c, r, set);
        }
      }
      entry->pixmaps[i] = QPixmap::fromImage(image);
    }
    bitmapCache.push_back(std::move(entry));
  }
}

const QImage& MainView::drawPage() {
  // Rebuilt when the display's size changed since the last paint.
  if (pageImage.size() != QSize(display.Width, display.Height)) pageImage = MakePanelImage(QSize(display.Width, display.Height));
  pageImage.fill(Rgba(environment.ColorBackground));
  if (display.CurrentPage()) {
    const Unit* selected = display.CurrentUnit();
    QPainter painter(&pageImage);
    // Units are drawn in the order given, so a later unit paints over an earlier one.
    for (const Unit* unit : display.CurrentPageUnits()) drawUnit(painter, *unit, unit == selected);
  }
  return pageImage;
}

void MainView::drawUnit(QPainter& painter, const Unit& unit, bool selected) {
  QString sample;
  const EditFont* font = nullptr;
  // A unit with a sample text and font is drawn as text. The rest are matched by kind, and a kind
  // not listed here draws nothing.
  if (UnitSample(unit, sample, font)) {
    drawText(painter, UnitBase(unit), *font, sample, selected);
  } else if (const auto* u = std::get_if<EditBitmapList>(&unit)) {
    // A bitmap list shows its first name. With no names it is drawn as a missing bitmap.
    drawBitmap(painter, *u, u->Names.isEmpty() ? nullptr : &u->Names.constFirst(), selected);
  } else if (const auto* u = std::get_if<EditStaticBitmap>(&unit)) {
    drawBitmap(painter, *u, &u->Name, selected);
  } else if (const auto* u = std::get_if<EditAnimationBitmap>(&unit)) {
    drawBitmap(painter, *u, &u->Name, selected);
  } else if (const auto* u = std::get_if<EditStaticProgressBar>(&unit)) {
    drawProgressBar(painter, *u, false, selected);
  } else if (const auto* u = std::get_if<EditAnimationProgressBar>(&unit)) {
    drawProgressBar(painter, *u, true, selected);
  }
}

void MainView::drawText(QPainter& painter, const EditBase& base, const EditFont& font, const QString& sample, bool selected) {
  const QColor element = Rgba(base.Show ? environment.ColorGraphic : environment.ColorGraphicUnShow);
  const QRect box = TextBox(font, base.X, base.Y, sample);
  // An inverted element swaps the fill and text colours: the box takes the element colour and the
  // text takes the background colour.
  painter.fillRect(box, base.Invert ? element : Rgba(environment.ColorGraphicShape));
  painter.setFont(MakePanelFont(font));
  painter.setPen(base.Invert ? Rgba(environment.ColorBackground) : element);
  painter.drawText(box, Qt::AlignLeft, sample);
  if (selected) Outline(painter, box, Rgba(environment.ColorSelected));
}

void MainView::drawProgressBar(QPainter& painter, const EditStaticProgressBar& bar, bool animated, bool selected) {
  const QColor element = Rgba(bar.Show ? environment.ColorGraphic : environment.ColorGraphicUnShow);
  const QColor inner = bar.Invert ? Rgba(environment.ColorBackground) : element;
  const QRect box(bar.X, bar.Y, bar.Width, bar.Height);
  painter.fillRect(box, bar.Invert ? element : Rgba(environment.ColorGraphicShape));
  Outline(painter, box, inner);
  // The sample bar shows a value: half of the inner width (static) or of the whole width
  // (animated), as the two kinds have always shown it.
  const bool drawn = animated ? (bar.Width / 2 != 0 && bar.Height > 4) : (bar.Width > 4 && bar.Height > 4);
  if (drawn) {
    // For example, with Width 20 a static bar fills (20 - 4) / 2 = 8 pixels and an animated one 20
    // / 2 = 10, both starting at X + 2.
    const int width = animated ? bar.Width / 2 : (bar.Width - 4) / 2;
    painter.fillRect(QRect(bar.X + 2, bar.Y + 2, width, bar.Height - 4), inner);
  }
  if (selected) Outline(painter, box, Rgba(environment.ColorSelected));
}

void MainView::drawBitmap(QPainter& painter, const EditBase& base, const QString* name, bool selected) {
  const BitmapCacheEntry* found = nullptr;
  if (name) {
    for (const auto& entry : bitmapCache) {
      if (entry->name == *name) {
        found = entry.get();
        break;
      }
    }
  }
  QRect box;
  if (found) {
    // The index follows the colourings order of updateBitmapBuffer. For example, a unit that is
    // not shown and is inverted gives 3.
    const int index = (base.Show ? 0 : 2) + (base.Invert ? 1 : 0);
    painter.drawPixmap(base.X, base.Y, found->pixmaps[index]);
    box = QRect(base.X, base.Y, found->width, found->height);
  } else {
    // A name not in the library, or a null name, gets a filled placeholder of kMissingBitmapWidth
    // by kMissingBitmapHeight.
    box = QRect(base.X, base.Y, kMissingBitmapWidth, kMissingBitmapHeight);
    const QColor element = Rgba(base.Show ? environment.ColorGraphic : environment.ColorGraphicUnShow);
    painter.fillRect(box, base.Invert ? element : Rgba(environment.ColorGraphicShape));
  }
  if (selected) Outline(painter, box, Rgba(environment.ColorSelected));
}

void MainView::paintEvent(QPaintEvent*) {
  const QImage& page = drawPage();
  QPainter painter(this);
  // The unscaled page is stretched to Scale times its size. The grid, already at that size, goes
  // on top.
  painter.drawImage(QRect(0, 0, display.Width * display.Scale, display.Height * display.Scale), page);
  painter.drawImage(QPoint(0, 0), gridImage);
}

void MainView::endDrag() {
  dragActive = false;
  dragPage = 0;
  dragUnit = 0;
  pressPoint = QPoint();
  dragOrigin = QPoint();
}

void MainView::startDrag(QPoint mouse, int32_t unitIndex, const QRect& extent) {
  pressPoint = mouse;
  dragOrigin = extent.topLeft();
  dragActive = true;
  // The page is taken from the high 16 bits of UnitSelection, read as signed. The unit index comes
  // from the caller.
  dragPage = static_cast<int16_t>(display.UnitSelection >> 16);
  dragUnit = unitIndex;
}

void MainView::mousePressEvent(QMouseEvent* event) {
  // Any other button stops a drag in progress and leaves the selection alone.
  if (event->button() != Qt::LeftButton) {
    endDrag();
    return;
  }
  const QPoint mouse = event->position().toPoint();
  // Widget pixels become page pixels here. For example, at scale 3 a click at (10, 7) lands on
  // page point (3, 2).
  const QPoint point(mouse.x() / scale(), mouse.y() / scale());
  const int32_t before = display.UnitSelection;
  if (const Unit* unit = display.CurrentUnit()) {
    const QRect extent = UnitExtent(display, unit);
    // The selected unit wins over any unit above it, so it can be dragged where units overlap. The
    // selection stays as it is.
    if (extent.contains(point)) {
      startDrag(mouse, display.UnitSelection & 0xFFFF, extent);
      return;
    }
  }
  DataPage* page = display.CurrentPage();
  if (!page) return;
  const int32_t pageIndex = static_cast<int16_t>(display.UnitSelection >> 16);
  int32_t hit = kPageItself;
  // The search runs from the last unit to the first, so a later unit wins where units overlap.
  for (int32_t i = static_cast<int32_t>(page->Units.size()) - 1; i >= 0; --i) {
    const QRect extent = UnitExtent(display, &page->Units[i]);
    if (extent.contains(point)) {
      hit = i;
      display.UnitSelection = MakeSelection(pageIndex, i);
      startDrag(mouse, i, extent);
      break;
    }
  }
  if (hit == kPageItself) display.UnitSelection = MakeSelection(pageIndex, kPageItself);
  // The view repaints and signals only when the selection changed.
  if (display.UnitSelection != before) {
    update();
    emit selectionChanged();
  }
}

void MainView::mouseMoveEvent(QMouseEvent* event) {
  if (!dragActive) return;
  // The unit is looked up by its place at every move: one that has gone ends the drag.
  if (dragPage < 0 || dragPage >= static_cast<int32_t>(display.Pages.size()) || dragUnit < 0 ||
      dragUnit >= static_cast<int32_t>(display.Pages[dragPage].Units.size())) {
    endDrag();
    return;
  }
  Unit& unit = display.Pages[dragPage].Units[dragUnit];
  const QPoint mouse = event->position().toPoint();
  // Integer division truncates toward zero, so less than one scale step moves nothing; the
  // press is the reference, so rounding does not add up. The position stays within the range
  // the property fields and the image hold (EditablePositionBounds).
  auto follow = [&](int32_t origin, int32_t travel) {
    const PositionBounds bounds = EditablePositionBounds(origin);
    // For example, at scale 3 a travel of 7 widget pixels moves the unit 2 page pixels, and a
    // travel of -2 moves it none. The result is clamped to EditablePositionBounds of the origin.
    return std::clamp(origin + travel / scale(), bounds.Min, bounds.Max);
  };
  SetUnitPosition(&unit, follow(dragOrigin.x(), mouse.x() - pressPoint.x()), follow(dragOrigin.y(), mouse.y() - pressPoint.y()));
  update();
  // Emitted on every move with a valid unit, even when the clamped position did not change.
  emit positionChanged();
}

void MainView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    endDrag();
  } else if (event->button() == Qt::RightButton) {
    // A right release opens the context menu at the mouse, in screen coordinates.
    contextMenu_->popup(mapToGlobal(event->position().toPoint()));
  }
}

// Leaving the widget ends any drag, so coming back with the button held does not move the unit.
void MainView::leaveEvent(QEvent*) { endDrag(); }

void MainView::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasFormat(QStringLiteral("text/uri-list"))) event->acceptProposedAction();
}

void MainView::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty()) return;
  // Only the first URL is used. One that is not a local file gives an empty path, and nothing is
  // emitted.
  const QString path = urls.constFirst().toLocalFile();
  if (!path.isEmpty()) emit projectFileDropped(&path);
}

} }  // namespace Tovra::VarnPanel
