// Draws VarnPanel's icons and pictures at build time, so the program's art lives as code in
// the repository: `varnpanel_art FOLDER NAME...` writes FOLDER/NAME for every name it knows and
// fails on a name it does not know. A name ending in ".bmp" is written as a BMP, all others as
// PNG.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>
#include <map>

namespace {

// The panel's own colours: its screen, its dark pixels and the frame of the device.
const QColor kScreen(0xBD, 0xCD, 0xDA);
const QColor kPixel(0x1E, 0x2A, 0x38);
const QColor kFrame(0x46, 0x5A, 0x6E);
const QColor kAccent(0xE0, 0x7A, 0x1F);  // marks the animated kinds and actions
const QColor kPaper(0xFA, 0xFA, 0xF5);
const QColor kInk(0x30, 0x30, 0x30);
const QColor kGreen(0x2E, 0x8B, 0x3E);
const QColor kRed(0xC0, 0x30, 0x30);
const QColor kBlue(0x2F, 0x6F, 0xC0);

QFont ArtFont(int pixelSize, bool bold = true) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

// A small LCD screen with a frame: the motif of every element icon.
void Screen(QPainter& p, const QRectF& r) {
  p.setPen(QPen(kFrame, 1));
  p.setBrush(kScreen);
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 1.5, 1.5);
}

void Glyphs(QPainter& p, const QRectF& r, const QString& text, int pixelSize) {
  p.setPen(kPixel);
  p.setFont(ArtFont(pixelSize));
  p.drawText(r, Qt::AlignCenter, text);
}

// The motion mark of an animated element: an orange arrow in the lower right corner.
void MotionMark(QPainter& p) {
  QPainterPath path;
  path.moveTo(9, 15);
  path.lineTo(15, 12);
  path.lineTo(9, 9);
  path.closeSubpath();
  p.setPen(QPen(Qt::white, 1));
  p.setBrush(kAccent);
  p.drawPath(path);
}

void Bars(QPainter& p, double fill) {
  Screen(p, QRectF(0, 3, 16, 10));
  p.setPen(QPen(kPixel, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(2.5, 5.5, 11, 5));
  p.fillRect(QRectF(4, 7, 8 * fill, 2), kPixel);
}

void Picture(QPainter& p) {
  Screen(p, QRectF(0, 1, 16, 14));
  // A mountain and a sun in panel pixels.
  QPainterPath hill;
  hill.moveTo(2, 13);
  hill.lineTo(6, 6);
  hill.lineTo(9, 10);
  hill.lineTo(11, 8);
  hill.lineTo(14, 13);
  hill.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(kPixel);
  p.drawPath(hill);
  p.drawEllipse(QRectF(10, 3, 3, 3));
}

void ListOf(QPainter& p, const std::function<void(QPainter&, const QRectF&)>& entry) {
  for (int i = 0; i < 3; ++i) {
    const QRectF row(0, i * 5 + 0.5, 16, 5);
    p.setPen(QPen(kFrame, 1));
    p.setBrush(i == 0 ? kScreen : kPaper);
    p.drawRect(row.adjusted(0.5, 0, -0.5, 0));
    entry(p, row);
  }
}

// A sheet of paper with a folded corner.
void Sheet(QPainter& p) {
  QPainterPath sheet;
  sheet.moveTo(3.5, 1.5);
  sheet.lineTo(10.5, 1.5);
  sheet.lineTo(13.5, 4.5);
  sheet.lineTo(13.5, 14.5);
  sheet.lineTo(3.5, 14.5);
  sheet.closeSubpath();
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawPath(sheet);
  p.drawLine(QPointF(10.5, 1.5), QPointF(10.5, 4.5));
  p.drawLine(QPointF(10.5, 4.5), QPointF(13.5, 4.5));
}

void Arrow(QPainter& p, bool up, const QColor& colour) {
  QPainterPath path;
  if (up) {
    path.moveTo(8, 1);
    path.lineTo(14, 8);
    path.lineTo(10, 8);
    path.lineTo(10, 15);
    path.lineTo(6, 15);
    path.lineTo(6, 8);
    path.lineTo(2, 8);
  } else {
    path.moveTo(8, 15);
    path.lineTo(14, 8);
    path.lineTo(10, 8);
    path.lineTo(10, 1);
    path.lineTo(6, 1);
    path.lineTo(6, 8);
    path.lineTo(2, 8);
  }
  path.closeSubpath();
  p.setPen(QPen(colour.darker(140), 1));
  p.setBrush(colour);
  p.drawPath(path);
}

void Zoom(QPainter& p, const QString& factor) {
  p.setPen(QPen(kInk, 1.5));
  p.setBrush(kPaper);
  p.drawEllipse(QRectF(1, 1, 11, 11));
  p.setPen(QPen(kInk, 2.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(10.5, 10.5), QPointF(14.5, 14.5));
  p.setPen(kBlue);
  p.setFont(ArtFont(8));
  p.drawText(QRectF(1, 1, 11, 11), Qt::AlignCenter, factor);
}

void Grid(QPainter& p) {
  p.fillRect(QRectF(1, 1, 14, 14), kScreen);
  p.setPen(QPen(kFrame, 1));
  for (int i = 0; i <= 3; ++i) {
    p.drawLine(QPointF(1.5 + i * 13.0 / 3, 1.5), QPointF(1.5 + i * 13.0 / 3, 14.5));
    p.drawLine(QPointF(1.5, 1.5 + i * 13.0 / 3), QPointF(14.5, 1.5 + i * 13.0 / 3));
  }
}

// The program's own mark: an operator panel with a screen and four keys.
void PanelMark(QPainter& p, double size) {
  p.save();
  p.scale(size / 64.0, size / 64.0);
  QLinearGradient body(0, 0, 0, 64);
  body.setColorAt(0, kFrame.lighter(130));
  body.setColorAt(1, kFrame.darker(130));
  p.setPen(QPen(kFrame.darker(160), 2));
  p.setBrush(body);
  p.drawRoundedRect(QRectF(3, 6, 58, 52), 7, 7);
  p.setPen(QPen(kPixel, 1.5));
  p.setBrush(kScreen);
  p.drawRoundedRect(QRectF(9, 12, 46, 26), 2, 2);
  p.setPen(Qt::NoPen);
  p.setBrush(kPixel);
  // "V" drawn in big panel pixels.
  const int v[][2] = {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {3, 3}, {3, 2}, {4, 1}, {4, 0}};
  for (const auto& px : v) p.drawRect(QRectF(14 + px[0] * 3.5, 16 + px[1] * 3.5, 3, 3));
  p.drawRect(QRectF(36, 30, 14, 3));
  p.drawRect(QRectF(36, 23, 10, 3));
  const QColor keys[] = {kGreen, kRed, kAccent, kBlue};
  for (int i = 0; i < 4; ++i) {
    p.setBrush(keys[i]);
    p.drawEllipse(QRectF(11 + i * 11.5, 44, 7, 7));
  }
  p.restore();
}

QImage Canvas(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  return image;
}

QImage Icon(const std::function<void(QPainter&)>& draw) {
  QImage image = Canvas(16, 16);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p);
  return image;
}

QImage Splash() {
  QImage image(480, 270, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient back(0, 0, 0, 270);
  back.setColorAt(0, QColor(0x24, 0x34, 0x46));
  back.setColorAt(1, QColor(0x0E, 0x16, 0x20));
  p.fillRect(image.rect(), back);
  // A faint pixel lattice, as the canvas shows it when magnified.
  p.setPen(QColor(255, 255, 255, 14));
  for (int x = 0; x < 480; x += 8) p.drawLine(x, 0, x, 270);
  for (int y = 0; y < 270; y += 8) p.drawLine(0, y, 480, y);
  p.translate(40, 70);
  PanelMark(p, 128);
  p.resetTransform();
  p.setPen(kScreen);
  p.setFont(ArtFont(40));
  p.drawText(QRectF(190, 80, 280, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Varn IHM"));
  p.setFont(ArtFont(18, false));
  p.drawText(QRectF(192, 130, 280, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("1.2"));
  p.setPen(QColor(0xBD, 0xCD, 0xDA, 150));
  p.setFont(ArtFont(12, false));
  p.drawText(QRectF(192, 230, 280, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Panel editor of the Varn suite"));
  return image;
}

QImage Title() {
  QImage image = Canvas(300, 56);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  PanelMark(p, 56);
  p.setPen(kFrame.darker(150));
  p.setFont(ArtFont(30));
  p.drawText(QRectF(66, 0, 234, 56), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Varn IHM"));
  return image;
}

QImage Mark(int size) {
  QImage image = Canvas(size, size);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  PanelMark(p, size);
  return image;
}

std::map<QString, std::function<QImage()>> Pictures() {
  std::map<QString, std::function<QImage()>> art;
  auto icon = [&](const char* name, std::function<void(QPainter&)> draw) {
    art[QString::fromLatin1(name)] = [draw] { return Icon(draw); };
  };
  icon("res/EditDataPage.png", [](QPainter& p) {
    Screen(p, QRectF(0, 2, 16, 12));
    p.fillRect(QRectF(2, 4, 12, 2), kPixel);
    p.fillRect(QRectF(2, 8, 7, 1), kPixel);
    p.fillRect(QRectF(2, 10, 9, 1), kPixel);
  });
  icon("res/EditVariable.png", [](QPainter& p) {
    Screen(p, QRectF(0, 3, 16, 10));
    Glyphs(p, QRectF(0, 3, 16, 10), QStringLiteral("12"), 9);
  });
  icon("res/EditTextList.png", [](QPainter& p) {
    ListOf(p, [](QPainter& q, const QRectF& row) { q.fillRect(QRectF(3, row.top() + 2, 8, 1), kPixel); });
  });
  icon("res/EditBitmapList.png", [](QPainter& p) {
    ListOf(p, [](QPainter& q, const QRectF& row) {
      q.fillRect(QRectF(3, row.top() + 1.5, 2, 2), kPixel);
      q.fillRect(QRectF(7, row.top() + 2, 6, 1), kFrame);
    });
  });
  icon("res/EditStaticText.png", [](QPainter& p) {
    Screen(p, QRectF(0, 2, 16, 12));
    Glyphs(p, QRectF(0, 2, 16, 12), QStringLiteral("A"), 10);
  });
  icon("res/EditAnimationText.png", [](QPainter& p) {
    Screen(p, QRectF(0, 2, 16, 12));
    Glyphs(p, QRectF(0, 1, 11, 12), QStringLiteral("A"), 10);
    MotionMark(p);
  });
  icon("res/EditStaticBitmap.png", [](QPainter& p) { Picture(p); });
  icon("res/EditAnimationBitmap.png", [](QPainter& p) {
    Picture(p);
    MotionMark(p);
  });
  icon("res/EditStaticProgressBar.png", [](QPainter& p) { Bars(p, 0.5); });
  icon("res/EditAnimationProgressBar.png", [](QPainter& p) {
    Bars(p, 0.75);
    MotionMark(p);
  });
  icon("res/EditDate.png", [](QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(1.5, 2.5, 13, 12));
    p.fillRect(QRectF(2, 3, 12, 3), kRed);
    p.setPen(kInk);
    p.setFont(ArtFont(7));
    p.drawText(QRectF(1, 6, 14, 9), Qt::AlignCenter, QStringLiteral("31"));
  });
  icon("res/EditTime.png", [](QPainter& p) {
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(kPaper);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(kInk, 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(8, 4));
    p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
  });
  icon("res/FileNew.png", [](QPainter& p) { Sheet(p); });
  icon("res/FileOpen.png", [](QPainter& p) {
    p.setPen(QPen(QColor(0x9A, 0x73, 0x1D), 1));
    p.setBrush(QColor(0xF0, 0xC8, 0x5A));
    p.drawRect(QRectF(1.5, 4.5, 12, 9));
    p.drawRect(QRectF(1.5, 3.5, 5, 2));
    QPainterPath flap;
    flap.moveTo(3.5, 7.5);
    flap.lineTo(15.5, 7.5);
    flap.lineTo(13.5, 13.5);
    flap.lineTo(1.5, 13.5);
    flap.closeSubpath();
    p.setBrush(QColor(0xF8, 0xDC, 0x8A));
    p.drawPath(flap);
  });
  icon("res/FileSave.png", [](QPainter& p) {
    p.setPen(QPen(kBlue.darker(150), 1));
    p.setBrush(kBlue);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.fillRect(QRectF(4, 2, 8, 5), kPaper);
    p.fillRect(QRectF(5, 10, 6, 4), QColor(0xD0, 0xD0, 0xD0));
  });
  icon("res/EditCut.png", [](QPainter& p) {
    p.setPen(QPen(kInk, 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(2, 10, 4, 4));
    p.drawEllipse(QRectF(10, 10, 4, 4));
    p.drawLine(QPointF(5, 10.5), QPointF(11, 1.5));
    p.drawLine(QPointF(11, 10.5), QPointF(5, 1.5));
  });
  icon("res/EditCopy.png", [](QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(1.5, 1.5, 8, 10));
    p.drawRect(QRectF(6.5, 4.5, 8, 10));
    for (int y = 7; y <= 12; y += 2) p.drawLine(QPointF(8.5, y + 0.5), QPointF(12.5, y + 0.5));
  });
  icon("res/EditPaste.png", [](QPainter& p) {
    p.setPen(QPen(QColor(0x7A, 0x55, 0x2A), 1));
    p.setBrush(QColor(0xC8, 0x96, 0x5A));
    p.drawRect(QRectF(1.5, 2.5, 11, 12));
    p.setBrush(QColor(0xB0, 0xB0, 0xB0));
    p.drawRect(QRectF(4.5, 1.5, 5, 3));
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(6.5, 6.5, 8, 8));
  });
  icon("res/EditRemove.png", [](QPainter& p) {
    p.setPen(QPen(kRed, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
  });
  icon("res/EditAdd.png", [](QPainter& p) {
    p.setPen(QPen(kGreen, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
    p.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
  });
  icon("res/EditMoveUp.png", [](QPainter& p) { Arrow(p, true, kGreen); });
  icon("res/EditMoveDown.png", [](QPainter& p) { Arrow(p, false, kGreen); });
  icon("res/ToolsCompile.png", [](QPainter& p) {
    Sheet(p);
    p.setPen(QPen(kBlue, 1));
    for (int y = 5; y <= 11; y += 2) p.drawLine(QPointF(5.5, y + 0.5), QPointF(10.5, y + 0.5));
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(kGreen);
    p.drawEllipse(QRectF(8.5, 8.5, 7, 7));
  });
  icon("res/ToolsDownload.png", [](QPainter& p) {
    Screen(p, QRectF(0, 9, 16, 7));
    Arrow(p, false, kBlue);
  });
  icon("res/ViewGrid.png", [](QPainter& p) { Grid(p); });
  icon("res/ViewSnapToGrid.png", [](QPainter& p) {
    Grid(p);
    p.fillRect(QRectF(1.5 + 13.0 / 3, 1.5 + 13.0 / 3, 13.0 / 3, 13.0 / 3), kAccent);
  });
  icon("res/ViewZoom100.png", [](QPainter& p) { Zoom(p, QStringLiteral("1")); });
  icon("res/ViewZoom200.png", [](QPainter& p) { Zoom(p, QStringLiteral("2")); });
  icon("res/ViewZoom300.png", [](QPainter& p) { Zoom(p, QStringLiteral("3")); });
  icon("res/ViewZoom400.png", [](QPainter& p) { Zoom(p, QStringLiteral("4")); });
  icon("res/ViewZoomIn.png", [](QPainter& p) { Zoom(p, QStringLiteral("+")); });
  icon("res/ViewZoomOut.png", [](QPainter& p) { Zoom(p, QStringLiteral("-")); });
  // An hourglass: the download's wait box.
  icon("res/MessageWait.png", [](QPainter& p) {
    QPainterPath glass;
    glass.moveTo(3.5, 1.5);
    glass.lineTo(12.5, 1.5);
    glass.lineTo(8.5, 8);
    glass.lineTo(12.5, 14.5);
    glass.lineTo(3.5, 14.5);
    glass.lineTo(7.5, 8);
    glass.closeSubpath();
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawPath(glass);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawPolygon(QPolygonF({QPointF(5.5, 13.5), QPointF(10.5, 13.5), QPointF(8, 10)}));
  });
  icon("res/ViewPlcType.png", [](QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(0x5A, 0x64, 0x6E));
    p.drawRect(QRectF(3.5, 1.5, 9, 13));
    for (int y = 3; y <= 12; y += 3) {
      p.drawLine(QPointF(1, y + 0.5), QPointF(3, y + 0.5));
      p.drawLine(QPointF(13, y + 0.5), QPointF(15, y + 0.5));
    }
    p.setBrush(kGreen);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(6, 3, 3, 3));
  });
  icon("res/ViewHardware.png", [](QPainter& p) {
    Screen(p, QRectF(0, 2, 16, 12));
    p.setPen(QPen(kPixel, 1));
    p.drawLine(QPointF(3, 7.5), QPointF(13, 7.5));
    p.drawLine(QPointF(3, 7.5), QPointF(5, 5.5));
    p.drawLine(QPointF(3, 7.5), QPointF(5, 9.5));
    p.drawLine(QPointF(13, 7.5), QPointF(11, 5.5));
    p.drawLine(QPointF(13, 7.5), QPointF(11, 9.5));
  });
  icon("res/ViewBitmapLibrary.png", [](QPainter& p) {
    p.setPen(QPen(kFrame, 1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(4.5, 0.5, 11, 10));
    p.save();
    p.translate(-0.0, 4);
    p.scale(0.75, 0.75);
    Picture(p);
    p.restore();
  });
  icon("res/ViewCommSetting.png", [](QPainter& p) {
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(1, 8), QPointF(5, 8));
    p.drawLine(QPointF(11, 8), QPointF(15, 8));
    p.setBrush(kBlue);
    p.drawRect(QRectF(4.5, 4.5, 7, 7));
    p.setPen(QPen(Qt::white, 1));
    p.drawLine(QPointF(6.5, 8), QPointF(9.5, 8));
  });
  icon("res/HelpAbout.png", [](QPainter& p) {
    p.setPen(QPen(kBlue.darker(140), 1));
    p.setBrush(kBlue);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(Qt::white);
    p.setFont(ArtFont(10));
    p.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("i"));
  });
  // The panel linked to the PLC, at the head of the wait box.
  art[QStringLiteral("res/MessagePlug.png")] = [] {
    QImage image = Canvas(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Screen(p, QRectF(1, 4, 16, 12));
    Glyphs(p, QRectF(1, 4, 16, 12), QStringLiteral("A"), 9);
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(0x5A, 0x64, 0x6E));
    p.drawRect(QRectF(20.5, 14.5, 10, 16));
    p.setBrush(kGreen);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(23, 17, 3, 3));
    p.setPen(QPen(kBlue, 1.5));
    p.setBrush(Qt::NoBrush);
    QPainterPath cable;
    cable.moveTo(9, 16);
    cable.cubicTo(9, 28, 18, 22, 20.5, 24);
    p.drawPath(cable);
    return image;
  };
  art[QStringLiteral("res/MainIconSmall.png")] = [] { return Mark(32); };
  art[QStringLiteral("res/MainIconNormal.png")] = [] { return Mark(64); };
  art[QStringLiteral("res/TitleSmall.png")] = [] { return Title(); };
  art[QStringLiteral("splash.bmp")] = [] { return Splash(); };
  return art;
}

}  // namespace

int main(int argc, char** argv) {
  // Text drawing needs an application object; no window is shown.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: varnpanel_art FOLDER NAME...\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const auto pictures = Pictures();
  for (int i = 2; i < argc; ++i) {
    const QString name = QString::fromLocal8Bit(argv[i]);
    const auto found = pictures.find(name);
    if (found == pictures.end()) {
      std::fprintf(stderr, "varnpanel_art: no picture named %s\n", argv[i]);
      return 1;
    }
    const QString path = folder + u'/' + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QImage image = found->second();
    const bool bmp = name.endsWith(QLatin1String(".bmp"));
    if (!image.save(path, bmp ? "BMP" : "PNG")) {
      std::fprintf(stderr, "varnpanel_art: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
