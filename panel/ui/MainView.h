// The page canvas: the selected page drawn as the panel shows it, magnified by the view scale
// and overlaid with the optional grid. A click selects a unit, a drag moves it, and a project
// file dropped on it is handed to the main window.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "model/DataDisplay.h"

class QMenu;

namespace Tovra { inline namespace VarnPanel {

struct PanelEnvironment;

// A library bitmap ready to draw, in its four colourings: index 0 shown, 1 shown and inverted,
// 2 hidden, 3 hidden and inverted.
struct BitmapCacheEntry {
  QString name;
  int width = 0;
  int height = 0;
  std::array<QPixmap, 4> pixmaps;
};

class MainView : public QWidget {
  Q_OBJECT

 public:
  MainView(DataDisplay& display, PanelEnvironment& environment, QWidget* parent = nullptr);
  ~MainView() override;

  QSize sizeHint() const override;
  // New page and grid images for the display size, scale and grid; resizes and repaints.
  void resetImages();
  // A new grid image for the scale and grid; resizes and repaints.
  void updateGridImage();
  // The menu of the right button and of the manager tree; its actions belong to the main window.
  QMenu* contextMenu() const { return contextMenu_.get(); }

  // Ends a drag. The main window calls it whenever the project's units change under the canvas,
  // so that a drag never moves a unit other than the one pressed.
  void endDrag();
  bool dragging() const { return dragActive; }

  // The selected page drawn at panel resolution (what paintEvent magnifies).
  const QImage& drawPage();
  const QImage& gridOverlay() const { return gridImage; }
  const std::vector<std::unique_ptr<BitmapCacheEntry>>& bitmaps() const { return bitmapCache; }

 signals:
  void selectionChanged();
  void positionChanged();
  void projectFileDropped(const QString* path);

 public slots:
  void updateBitmapBuffer();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void drawUnit(QPainter& painter, const Unit& unit, bool selected);
  void drawText(QPainter& painter, const EditBase& base, const EditFont& font, const QString& sample, bool selected);
  void drawProgressBar(QPainter& painter, const EditStaticProgressBar& bar, bool animated, bool selected);
  void drawBitmap(QPainter& painter, const EditBase& base, const QString* name, bool selected);
  void startDrag(QPoint mouse, int32_t unitIndex, const QRect& extent);
  int scale() const;

  DataDisplay& display;
  PanelEnvironment& environment;
  QPoint pressPoint;
  QPoint dragOrigin;
  // The dragged unit by its place: page and unit index at the press.
  bool dragActive = false;
  int32_t dragPage = 0;
  int32_t dragUnit = 0;
  QImage pageImage;
  QImage gridImage;
  std::vector<std::unique_ptr<BitmapCacheEntry>> bitmapCache;
  std::unique_ptr<QMenu> contextMenu_;
};

} }  // namespace Tovra::VarnPanel
