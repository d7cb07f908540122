#include "ui/EditBitmapLibraryWidget.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>

#include "lib/PanelEnvironment.h"
#include "lib/PanelUtil.h"
#include "model/LcdImage.h"
#include "model/PanelStream.h"
#include "platform/os/ReadFile.h"
#include "platform/widgets/SteadyPictures.h"
#include "ui/ListFields.h"
#include "ui/PanelPrompts.h"

namespace Tovra { inline namespace VarnPanel {

namespace {

constexpr int kMaxZoom = 4;

QString Text(const char* key) { return QCoreApplication::translate("EditBitmapLibraryWidget", key); }

int BytesPerColumn(int height) { return (height + 7) / 8; }

// True, with the reason in why, when a picture of that size makes a bitmap larger than a panel
// image can carry.
bool TooLargeForAPanel(QSize size, QString& why) {
  if (!size.isValid()) return false;
  const int64_t bytes = BitmapByteCount(size.width(), size.height());
  if (bytes <= kMostBitmapPixelBytes) return false;
  why = Text("xPictureTooLarge%1%2%3%4")
            .arg(QString::number(size.width()), QString::number(size.height()), QString::number(bytes),
                 QString::number(kMostBitmapPixelBytes));
  return true;
}

// How much of a picture file is read at most, and how large a picture the toolkit may make while
// decoding one: far more than any picture a panel carries takes (it has at most 524248 pixels,
// which no way of writing them makes a file of more than some 10 MB or an image of more than 16
// bytes a pixel), so that a file of any size, whatever its header claims, costs little time and
// memory. A reader that looks for the end of a file, as the GIF reader does for the sizes of all
// its frames, stops there.
constexpr qint64 kMostPictureFileBytes = qint64(16) << 20;
constexpr int kMostDecodedMegabytes = 16;

// The first kMostPictureFileBytes of a regular file as a device the toolkit's image readers read
// in place. Small reads (a reader taking a text picture line by line) come from a window read
// ahead; a read the file no longer holds, or that fails, is a read error of the device.
class PictureFileHead : public QIODevice {
 public:
  ~PictureFileHead() override {
    if (fd_ >= 0) plat::CloseFile(fd_);
  }
  // False, with the reason, when the path names no regular file or it cannot be opened (a FIFO or
  // a device is refused before anything waits on it).
  bool Open(const QString& path, QString& why) {
    plat::FileStamp stamp;
    mode_t type = 0;
    fd_ = plat::OpenRegularFile(QFile::encodeName(path).toStdString(), stamp, &type);
    if (fd_ < 0) {
      why = FileErrorReason(errno, type);
      return false;
    }
    fileSize_ = qint64(stamp.size);
    ahead_.emplace(uint64_t(size()), [this](uint64_t offset, char* out, size_t count) {
      const long got = plat::ReadUpToAt(fd_, offset, out, count);
      if (got == long(count)) return;
      if (got < 0) readError_ = FileErrorReason(errno, 0);
      throw ShortRead();
    });
    return QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  }
  bool isSequential() const override { return false; }
  qint64 size() const override { return std::min(fileSize_, kMostPictureFileBytes); }
  // Whether the file holds more than the device shows.
  bool Cut() const { return fileSize_ > kMostPictureFileBytes; }
  qint64 FileSize() const { return fileSize_; }
  // The system's reason for a read that failed; empty when none did.
  const QString& ReadError() const { return readError_; }

 protected:
  qint64 readData(char* data, qint64 most) override {
    const qint64 count = std::min(most, size() - pos());
    if (count <= 0) return 0;
    try {
      ahead_->Read(uint64_t(pos()), data, size_t(count));
    } catch (const ShortRead&) {
      return -1;
    }
    return count;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  struct ShortRead {};

  int fd_ = -1;
  qint64 fileSize_ = 0;
  std::optional<plat::ReadAhead> ahead_;
  QString readError_;
};

// A picture file as an image; a null image, with the reason in why where one is known, when it
// cannot be one. The file is judged by its header first, its kind and the size it tells, and a
// picture too large for a panel is refused before any of its pixels is read.
QImage ReadPicture(const QString& path, QString& why) {
  PictureFileHead file;
  if (!file.Open(path, why)) return {};
  // The kind by the file's first bytes; the size from the header of that kind.
  const bool known = !QImageReader::imageFormat(&file).isEmpty();
  QImageReader reader(&file);
  reader.setAllocationLimit(kMostDecodedMegabytes);
  if (TooLargeForAPanel(reader.size(), why)) return {};
  QImage image;
  if (!reader.read(&image)) {
    why = !file.ReadError().isEmpty() ? file.ReadError() : reader.errorString();
    if (known && file.Cut()) {
      why += QStringLiteral("\r\n") + Text("xPictureFileCut%1%2").arg(QString::number(kMostPictureFileBytes), QString::number(file.FileSize()));
    }
    return {};
  }
  if (TooLargeForAPanel(image.size(), why)) return {};
  return image;
}

}  // namespace

bool IsDarkColour(QRgb colour) { return (11 * qRed(colour) + 16 * qGreen(colour) + 5 * qBlue(colour)) / 32 < 128; }

LibraryBitmap BitmapFromImage(const QImage& image, const QString& name) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  // The toolkit gives no picture when it has no memory for one.
  if (argb.isNull() && !image.isNull()) throw std::bad_alloc();
  LibraryBitmap bitmap;
  bitmap.Name = name;
  bitmap.Width = argb.width();
  bitmap.Height = argb.height();
  const int perColumn = BytesPerColumn(bitmap.Height);
  bitmap.Pixels = QByteArray(qsizetype(bitmap.Width) * perColumn, '\0');
  for (int y = 0; y < bitmap.Height; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < bitmap.Width; ++x) {
      if (IsDarkColour(line[x])) {
        char& byte = bitmap.Pixels[qsizetype(x) * perColumn + y / 8];
        byte = char(byte | (1 << (y % 8)));
      }
    }
  }
  return bitmap;
}

QImage ImageFromBitmap(const LibraryBitmap& bitmap, QRgb graphic, QRgb background) {
  if (bitmap.Width <= 0 || bitmap.Height <= 0) return {};
  QImage image(bitmap.Width, bitmap.Height, QImage::Format_ARGB32);
  image.fill(background);
  const int perColumn = BytesPerColumn(bitmap.Height);
  for (int x = 0; x < bitmap.Width; ++x) {
    for (int y = 0; y < bitmap.Height; ++y) {
      const qsizetype at = qsizetype(x) * perColumn + y / 8;
      // A short pixel array (it never passes the project reader) draws its missing part clear.
      if (at < bitmap.Pixels.size() && (uchar(bitmap.Pixels[at]) >> (y % 8)) & 1) image.setPixel(x, y, graphic);
    }
  }
  return image;
}

EditBitmapLibraryWidget::EditBitmapLibraryWidget(QWidget* parent)
    : EditBitmapLibraryWidget(GlobalEnvironment(), QtPrompts(), parent) {}

EditBitmapLibraryWidget::EditBitmapLibraryWidget(const PanelEnvironment& environment, PanelPrompts& prompts, QWidget* parent)
    : QDialog(parent), environment(environment), prompts(prompts) {
  setupUi(this);
  // The same icons at every opening: the cache keeps what it painted of each icon.
  setWindowIcon(plat::SteadyIcon(QStringLiteral(":/res/ViewBitmapLibrary.png")));
  const std::pair<QPushButton*, const char*> icons[] = {
      {pushButtonAdd, ":/res/EditAdd.png"},       {pushButtonRemove, ":/res/EditRemove.png"}, {pushButtonMoveUp, ":/res/EditMoveUp.png"},
      {pushButtonMoveDown, ":/res/EditMoveDown.png"}, {pushButtonZoomIn, ":/res/ViewZoomIn.png"}, {pushButtonZoomOut, ":/res/ViewZoomOut.png"}};
  for (const auto& [button, file] : icons) button->setIcon(plat::SteadyIcon(QString::fromLatin1(file)));
  labelPreview = new QLabel;
  labelPreview->setObjectName(QStringLiteral("labelPreview"));
  labelPreview->setBackgroundRole(QPalette::Base);
  labelPreview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  labelPreview->setScaledContents(true);
  scrollAreaBitmap->setBackgroundRole(QPalette::Dark);
  scrollAreaBitmap->setWidget(labelPreview);
  showZoom();
  connect(pushButtonAdd, &QPushButton::clicked, this, &EditBitmapLibraryWidget::clickedAdd);
  connect(pushButtonRemove, &QPushButton::clicked, this, &EditBitmapLibraryWidget::clickedRemove);
  connect(pushButtonMoveUp, &QPushButton::clicked, this, &EditBitmapLibraryWidget::clickedMoveUp);
  connect(pushButtonMoveDown, &QPushButton::clicked, this, &EditBitmapLibraryWidget::clickedMoveDown);
  connect(pushButtonModifyName, &QPushButton::clicked, this, &EditBitmapLibraryWidget::clickedModifyName);
  connect(pushButtonZoomIn, &QPushButton::clicked, this, &EditBitmapLibraryWidget::clickedZoomIn);
  connect(pushButtonZoomOut, &QPushButton::clicked, this, &EditBitmapLibraryWidget::clickedZoomOut);
  connect(pushButtonOk, &QPushButton::clicked, this, &EditBitmapLibraryWidget::clickedOk);
  connect(pushButtonCancel, &QPushButton::clicked, this, &EditBitmapLibraryWidget::clickedCancel);
  connect(listWidgetBitmap, &QListWidget::itemDoubleClicked, this, &EditBitmapLibraryWidget::itemDoubleClickedBitmap);
  connect(listWidgetBitmap, &QListWidget::currentRowChanged, this, &EditBitmapLibraryWidget::currentRowChangedBitmap);
}

void EditBitmapLibraryWidget::setContent(const std::vector<LibraryBitmap>& library) {
  listWidgetBitmap->clear();
  bitmaps = library;
  for (const LibraryBitmap& bitmap : bitmaps) listWidgetBitmap->addItem(bitmap.Name);
  listWidgetBitmap->setCurrentRow(-1);
}

void EditBitmapLibraryWidget::selectName(const QString& name) {
  for (int row = 0; row < listWidgetBitmap->count(); ++row) {
    if (listWidgetBitmap->item(row)->text() == name) {
      listWidgetBitmap->setCurrentRow(row);
      return;
    }
  }
  if (listWidgetBitmap->count() > 0) listWidgetBitmap->setCurrentRow(0);
}

void EditBitmapLibraryWidget::getContent(std::vector<LibraryBitmap>& library) const {
  library = bitmaps;
  for (size_t row = 0; row < library.size(); ++row) library[row].Name = listWidgetBitmap->item(int(row))->text();
}

QString EditBitmapLibraryWidget::selectedName() const {
  const QListWidgetItem* item = listWidgetBitmap->currentItem();
  return item ? item->text() : QString();
}

bool EditBitmapLibraryWidget::askName(QString& name) {
  QString answer;
  if (!prompts.Text(this, windowTitle(), Text("xBitmapName"), name, answer) || answer == name) return false;
  name = answer;
  return true;
}

QString EditBitmapLibraryWidget::uniqueName(const QString& name) const {
  auto taken = [&](const QString& candidate) { return !listWidgetBitmap->findItems(candidate, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty(); };
  QString candidate = name;
  for (int n = 2; taken(candidate); ++n) candidate = QStringLiteral("%1 (%2)").arg(name, QString::number(n));
  return candidate;
}

void EditBitmapLibraryWidget::importFiles(const QStringList& paths) {
  for (qsizetype i = 0; i < paths.size(); ++i) {
    const QString& path = paths[i];
    if (path.isEmpty()) continue;
    QString why;
    try {
      const QImage image = ReadPicture(path, why);
      if (!image.isNull()) {
        const int current = listWidgetBitmap->currentRow();
        const int at = current >= 0 && current < listWidgetBitmap->count() ? current : listWidgetBitmap->count();
        const QString name = uniqueName(QStringLiteral("%1 (%2x%3)").arg(QFileInfo(path).fileName(), QString::number(image.width()),
                                                                          QString::number(image.height())));
        bitmaps.insert(bitmaps.begin() + at, BitmapFromImage(image, name));
        listWidgetBitmap->insertItem(at, name);
        if (i == paths.size() - 1) listWidgetBitmap->setCurrentRow(at);
        continue;
      }
    } catch (const std::bad_alloc&) {
      // What was taken for this picture is given back; the next one may well fit.
      why = Text("xPictureOutOfMemory");
    }
    const QString failed = Text("xLoadFailed%1").arg(path);
    prompts.Critical(this, windowTitle(), why.isEmpty() ? failed : failed + QStringLiteral("\r\n") + why);
  }
}

void EditBitmapLibraryWidget::clickedAdd(bool) {
  importFiles(prompts.OpenFileNames(this, Text("xOpenFile"), ApplicationFolder() + QStringLiteral("/BitmapLib"), QString()));
}

void EditBitmapLibraryWidget::clickedRemove(bool) {
  const int row = listWidgetBitmap->currentRow();
  if (row < 0 || row >= int(bitmaps.size())) return;
  // The bitmaps change first: the list reports its new current row while it changes.
  bitmaps.erase(bitmaps.begin() + row);
  RemoveCurrentListRow(listWidgetBitmap);
  currentRowChangedBitmap(listWidgetBitmap->currentRow());
}

void EditBitmapLibraryWidget::moveCurrent(int step) {
  const int row = listWidgetBitmap->currentRow();
  const int to = row + step;
  if (row < 0 || to < 0 || to >= int(bitmaps.size())) return;
  std::swap(bitmaps[size_t(row)], bitmaps[size_t(to)]);
  MoveCurrentListRow(listWidgetBitmap, step);
  currentRowChangedBitmap(listWidgetBitmap->currentRow());
}

void EditBitmapLibraryWidget::clickedMoveUp(bool) { moveCurrent(-1); }
void EditBitmapLibraryWidget::clickedMoveDown(bool) { moveCurrent(1); }

void EditBitmapLibraryWidget::rename(QListWidgetItem* item) {
  if (!item) return;
  QString name = item->text();
  if (!askName(name)) return;
  if (!listWidgetBitmap->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty()) {
    prompts.Critical(this, windowTitle(), Text("xBitmapNameDuplicate"));
    return;
  }
  item->setText(name);
}

void EditBitmapLibraryWidget::clickedModifyName(bool) { rename(listWidgetBitmap->currentItem()); }
void EditBitmapLibraryWidget::itemDoubleClickedBitmap(QListWidgetItem* item) { rename(item); }

void EditBitmapLibraryWidget::showZoom() {
  labelScale->setText(QStringLiteral("%1%").arg(zoom * 100));
  pushButtonZoomIn->setEnabled(zoom < kMaxZoom);
  pushButtonZoomOut->setEnabled(zoom > 1);
}

void EditBitmapLibraryWidget::clickedZoomIn(bool) {
  if (zoom < kMaxZoom) ++zoom;
  currentRowChangedBitmap(listWidgetBitmap->currentRow());
  showZoom();
}

void EditBitmapLibraryWidget::clickedZoomOut(bool) {
  if (zoom > 1) --zoom;
  currentRowChangedBitmap(listWidgetBitmap->currentRow());
  showZoom();
}

void EditBitmapLibraryWidget::currentRowChangedBitmap(int row) {
  if (row < 0 || row >= int(bitmaps.size())) {
    labelPreview->setPixmap(QPixmap());
    labelPreview->adjustSize();
    return;
  }
  const QImage picture = ImageFromBitmap(bitmaps[size_t(row)], environment.ColorGraphic, environment.ColorBackground);
  QImage image(picture.width() * zoom, picture.height() * zoom, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.drawImage(image.rect(), picture);
    const QRgb background = environment.ColorBackground;
    const QColor lines(qRed(background) / 2, qGreen(background) / 2, qBlue(background) / 2);
    if (zoom > 1) {
      QColor colour = lines;
      colour.setAlpha(64);
      painter.setPen(colour);
      for (double y = zoom - 0.5; y < image.height(); y += zoom) painter.drawLine(QPointF(0, y), QPointF(image.width(), y));
    }
    if (zoom > 2) {
      QColor colour = lines;
      colour.setAlpha(32);
      painter.setPen(colour);
      for (double x = zoom - 0.5; x < image.width(); x += zoom) painter.drawLine(QPointF(x, 0), QPointF(x, image.height()));
    }
  }
  labelPreview->setPixmap(QPixmap::fromImage(image));
  labelPreview->resize(image.size());
}

bool RunBitmapLibrary(QWidget* parent, DataDisplay& display, const PanelEnvironment& environment, const QString& name,
                      QString& picked, PanelPrompts& prompts) {
  EditBitmapLibraryWidget dialog(environment, prompts, parent);
  dialog.setContent(display.Bitmaps);
  dialog.selectName(name);
  if (prompts.Exec(dialog) != QDialog::Accepted) return false;
  dialog.getContent(display.Bitmaps);
  picked = dialog.selectedName();
  return true;
}

void EditBitmapLibraryWidget::clickedOk(bool) { accept(); }
void EditBitmapLibraryWidget::clickedCancel(bool) { reject(); }

} }  // namespace Tovra::VarnPanel
