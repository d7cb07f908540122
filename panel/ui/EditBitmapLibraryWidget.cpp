#include "ui/EditBitmapLibraryWidget.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QScopeGuard>
#include <algorithm>
#include <cctype>
#include <climits>
#include <cerrno>
#include <cstring>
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

// True, with the reason in why, when a header gives a picture of that size, which holds no pixel.
bool HoldsNoPixel(QSize size, QString& why) {
  if (!size.isValid() || !size.isEmpty()) return false;
  why = Text("xPictureNoPixels%1%2").arg(size.width()).arg(size.height());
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

// The toolkit's readers that take a file in pieces of their own size (the JPEG, GIF and XPM
// readers), and so ask for more than the file holds at its end. Every other reader asks for the
// bytes its picture needs, and asks for no byte past the file's end unless its picture goes on,
// but for the readers below, which look past a whole picture for bytes it may lack.
bool ReadsInPieces(const QByteArray& kind) { return kind == "jpeg" || kind == "gif" || kind == "xpm"; }
// The readers that refuse a picture whose file ends before it themselves, so that a picture they
// made holds every pixel it tells: past its end they look only for what closes the file. The PNM
// readers look for the byte after a plain text picture's last number, the XPM reader for the
// "};" after its last pixel row and the line end after that.
bool RefusesWhatEndsEarly(const QByteArray& kind) { return kind == "pbm" || kind == "pgm" || kind == "ppm" || kind == "xpm"; }
// The number of `count` bytes at `at`, the lowest first, as picture files' heads give numbers.
quint32 LittleEndian(const QByteArray& bytes, int at, int count) {
  quint32 value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | uchar(bytes[at + i]);
  return value;
}
// The number of `count` bytes at `at`, the highest first, as PNG and JPEG give numbers.
quint32 BigEndian(const QByteArray& bytes, int at, int count) {
  quint32 value = 0;
  for (int i = 0; i < count; ++i) value = value << 8 | uchar(bytes[at + i]);
  return value;
}
// A picture's width and height as a header gives them; invalid where a side is below 0 or past
// what a size holds.
QSize GivenSize(qint64 width, qint64 height) {
  if (width < 0 || height < 0 || width > INT_MAX || height > INT_MAX) return {};
  return QSize(int(width), int(height));
}

// A BMP's header as its reader takes it, with a Windows header or one of OS/2's first version:
// the sizes, the bits a pixel, whether its rows are plain pixels, and where they begin. None where
// the file does not hold the sizes.
struct BmpHead {
  qint64 width = 0;
  qint64 height = 0;  // the rows' count, whichever way they go
  qint64 bits = 0;
  bool uncompressed = false;  // plain, or 16 and 32 bits a pixel by colour masks
  qint64 pixels = 0;          // where the pixels begin in the file
};
std::optional<BmpHead> ReadBmpHead(QIODevice& file) {
  const qint64 was = file.pos();
  const auto done = qScopeGuard([&] { file.seek(was); });
  if (!file.seek(0)) return {};
  const QByteArray head = file.read(34);  // the file header and the info header up to its compression
  if (head.size() < 26) return {};
  const quint32 headerSize = LittleEndian(head, 14, 4);
  BmpHead bmp;
  bmp.pixels = LittleEndian(head, 10, 4);
  if (headerSize == 12) {  // OS/2: sizes of 16 bits, no compression
    bmp.width = LittleEndian(head, 18, 2);
    bmp.height = LittleEndian(head, 20, 2);
    bmp.bits = LittleEndian(head, 24, 2);
    bmp.uncompressed = true;
  } else if (headerSize >= 40) {
    bmp.width = qint32(LittleEndian(head, 18, 4));
    bmp.height = std::abs(qint64(qint32(LittleEndian(head, 22, 4))));  // below 0: rows from the top down
    if (head.size() == 34) {
      bmp.bits = LittleEndian(head, 28, 2);
      // Masks are not so in an OS/2 header of 64 bytes, where 3 stands for another coding.
      const quint32 compression = LittleEndian(head, 30, 4);
      bmp.uncompressed = compression == 0 || (compression == 3 && headerSize != 64);
    }
  } else {
    return {};
  }
  return bmp;
}

// Where the rows of an uncompressed BMP lie, by its header: the BMP reader reads each row whole,
// its pixels padded to a multiple of four bytes, and skips a row it cannot read whole (leaving it
// as the image held it). So it asks for the last row's padding, which is no pixel and which a file
// may lack: where the file holds every pixel byte, it is given the padding it lacks.
struct BmpRows {
  qint64 pixelEnd = 0;   // where the last row's pixels end in the file
  qint64 paddedEnd = 0;  // where its padding ends
};
std::optional<BmpRows> UncompressedBmpRows(QIODevice& file) {
  const std::optional<BmpHead> bmp = ReadBmpHead(file);
  if (!bmp || !bmp->uncompressed) return {};
  const qint64 width = bmp->width, height = bmp->height, bits = bmp->bits;
  // Sides far past any picture (the reader tells none that large) are not looked at.
  constexpr qint64 kMostSide = qint64(1) << 24;
  if (width <= 0 || height <= 0 || width > kMostSide || height > kMostSide || !(bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32)) return {};
  const qint64 stride = (width * bits + 31) / 32 * 4;
  const qint64 lastRow = bmp->pixels + stride * (height - 1);
  return BmpRows{lastRow + (width * bits + 7) / 8, lastRow + stride};
}

// An XPM's quoted strings followed as its bytes are read, in order, as the XPM reader takes them
// (a string is what lies between two quotes): the header's width, colours and characters a pixel,
// then the colour strings, then the pixel rows, each of which must hold the width. The reader
// fills a row its string does not hold with the image's first colour.
class XpmRows {
 public:
  void Take(const char* bytes, qint64 count) {
    const char* end = bytes + count;
    while (bytes < end) {
      const char* quote = static_cast<const char*>(std::memchr(bytes, '"', size_t(end - bytes)));
      const char* to = quote ? quote : end;
      if (inString_) {
        if (strings_ == 0 && header_.size() < kMostHeader) header_.append(bytes, std::min(qsizetype(to - bytes), kMostHeader - header_.size()));
        length_ += to - bytes;
      }
      if (!quote) return;
      if (inString_) EndString();
      inString_ = !inString_;
      length_ = 0;
      bytes = quote + 1;
    }
  }
  // The first pixel row (from 1 at the top) that holds fewer pixels than the header tells, 0
  // when none of those read does; and how many it holds.
  int ShortRow() const { return shortRow_; }
  qint64 ShortRowPixels() const { return shortPixels_; }
  int Width() const { return width_; }
  // The width and height the header gives, once its string is read; invalid before, or where it
  // does not begin with four numbers.
  QSize Size() const { return sized_ ? QSize(width_, height_) : QSize(); }

 private:
  static constexpr qsizetype kMostHeader = 256;
  void EndString() {
    if (strings_++ == 0) {
      const QList<QByteArray> fields = header_.simplified().split(' ');
      if (fields.size() < 4) return;
      int numbers[4] = {};
      for (int i = 0; i < 4; ++i) {
        bool number = false;
        numbers[i] = fields[i].toInt(&number);
        if (!number) return;
      }
      width_ = numbers[0];
      height_ = numbers[1];
      colours_ = numbers[2];
      perPixel_ = numbers[3];
      sized_ = true;
      return;
    }
    const qint64 row = strings_ - 1 - colours_;
    if (shortRow_ == 0 && perPixel_ > 0 && row >= 1 && row <= height_ && length_ < qint64(width_) * perPixel_) {
      shortRow_ = int(row);
      shortPixels_ = length_ / perPixel_;
    }
  }

  bool inString_ = false;
  QByteArray header_;
  qint64 strings_ = 0;
  qint64 length_ = 0;
  int width_ = 0, height_ = 0, colours_ = 0, perPixel_ = 0;
  bool sized_ = false;
  int shortRow_ = 0;
  qint64 shortPixels_ = 0;
};

// The first kMostPictureFileBytes of a regular file as a device the toolkit's image readers read
// in place, followed, where asked, by a few bytes of filler. Small reads (a reader taking a text
// picture line by line) come from a window read ahead; a read the file no longer holds, or that
// fails, is a read error of the device. While it watches, the device notes every read that asks
// for bytes past what it shows: a read that finds nothing left, or one that finds less than it
// asked for; and whether a read took filler. An XPM's rows may be followed as its bytes are read.
class PictureFileHead : public QIODevice {
 public:
  // False, with the reason, when the path names no regular file or it cannot be opened (a FIFO or
  // a device is refused before anything waits on it).
  bool Open(const QString& path, QString& why) {
    mode_t type = 0;
    switch (file_.Open(QFile::encodeName(path).toStdString(), &type)) {
      case plat::OneStateFile::Opened::Failed:
        why = FileErrorReason(file_.Error(), type);
        return false;
      case plat::OneStateFile::Opened::BeingWritten:
        why = TranslateKey("xFileBeingWritten");
        return false;
      case plat::OneStateFile::Opened::NeverSettled:
        why = TranslateKey("xFileChanged");
        return false;
      case plat::OneStateFile::Opened::Yes:
        break;
    }
    fileSize_ = qint64(file_.Stamp().size);
    ahead_.emplace(uint64_t(size()), [this](uint64_t offset, char* out, size_t count) {
      const long got = plat::ReadUpToAt(file_.Fd(), offset, out, count);
      if (got == long(count)) return;
      if (readError_.isEmpty()) readError_ = got < 0 ? FileErrorReason(errno, 0) : Shorter(qint64(offset) + got);
      throw ShortRead();
    });
    return QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  }
  bool isSequential() const override { return false; }
  // The bytes of the file the device shows.
  qint64 FileBytes() const { return std::min(fileSize_, kMostPictureFileBytes); }
  qint64 size() const override { return FileBytes() + fillerCount_; }
  // From now on the device shows `count` zero bytes after the file's bytes.
  void ShowFiller(qint64 count) { fillerCount_ = count; }
  // From now on the file's bytes are followed as an XPM's, in order from the first on.
  void FollowXpmRows() { xpmRows_.emplace(); }
  const std::optional<XpmRows>& FollowedXpmRows() const { return xpmRows_; }

  // Reads from now on are watched; what was noted before is forgotten.
  void Watch() {
    watching_ = true;
    foundNothing_ = foundLess_ = foundAtEnd_ = tookFiller_ = false;
  }
  // Whether a watched read took bytes of the filler.
  bool TookFiller() const { return tookFiller_; }
  // Whether a watched read asked for bytes past what the device shows: one that found nothing,
  // or, for a reader that asks for no more than its picture needs, one that found less.
  bool AskedPastEnd(bool readsInPieces) const { return foundNothing_ || (foundLess_ && !readsInPieces); }
  // Whether a reader, while watched, found the device at its end when it asked (as one does
  // before it reads what it needs next).
  bool FoundAtEnd() const { return foundAtEnd_; }
  bool atEnd() const override {
    const bool end = QIODevice::atEnd();
    if (end && watching_) foundAtEnd_ = true;
    return end;
  }
  // Why the bytes of a picture up to `end` were not all read: the file goes on past what is read
  // of it, or it ends before.
  QString Lacking(qint64 end) const {
    if (fileSize_ > kMostPictureFileBytes && end > kMostPictureFileBytes) {
      return VarnPanel::Text("xPictureFileCut%1%2").arg(QString::number(kMostPictureFileBytes), QString::number(fileSize_));
    }
    return VarnPanel::Text("xPictureFileShort%1").arg(QString::number(fileSize_));
  }
  // Why the bytes read may not be the file's: the system's reason for a read that failed, or that
  // the file became shorter or changed while it was read; empty when none of these.
  // Asked once the last byte is read (the file's lease, where one is held, is given back then).
  QString ReadTrouble() {
    plat::FileStamp now;
    const bool unchanged = file_.Unchanged(&now);
    if (!readError_.isEmpty()) return readError_;
    if (unchanged) return {};
    return now.size >= 0 && now.size < fileSize_ ? Shorter(qint64(now.size)) : TranslateKey("xFileChanged");
  }

 protected:
  qint64 readData(char* data, qint64 most) override {
    const qint64 count = std::min(most, size() - pos());
    Note(most, count);
    if (count <= 0) return 0;
    const qint64 fromFile = std::clamp(FileBytes() - pos(), qint64(0), count);
    try {
      if (fromFile > 0) ahead_->Read(uint64_t(pos()), data, size_t(fromFile));
    } catch (const ShortRead&) {
      return -1;
    }
    Follow(pos(), data, fromFile);
    TakeFiller(data + fromFile, count - fromFile);
    return count;
  }
  // A line, up to and with its line end, or up to where the device ends: a last line without a
  // line end is all there is, not a read past the end.
  qint64 readLineData(char* data, qint64 most) override {
    const qint64 begin = pos();
    qint64 got = 0;
    // A line asks for no more than there is: it ends where the device ends.
    if (begin >= size()) Note(most, 0);
    try {
      while (got < most && begin + got < FileBytes()) {
        const qint64 count = std::min({most - got, FileBytes() - (begin + got), kLinePiece});
        const char* bytes = ahead_->View(uint64_t(begin + got), size_t(count));
        const void* end = std::memchr(bytes, '\n', size_t(count));
        const qint64 taken = end ? static_cast<const char*>(end) - bytes + 1 : count;
        std::memcpy(data + got, bytes, size_t(taken));
        got += taken;
        if (end) break;
      }
    } catch (const ShortRead&) {
      Follow(begin, data, got);
      return got > 0 ? got : -1;
    }
    Follow(begin, data, got);
    if (got < most && (got == 0 || data[got - 1] != '\n')) {
      const qint64 filler = std::min(most - got, size() - std::max(begin + got, FileBytes()));
      if (filler > 0) {
        TakeFiller(data + got, filler);
        got += filler;
      }
    }
    return got;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  struct ShortRead {};
  static constexpr qint64 kLinePiece = 4096;

  void Note(qint64 asked, qint64 found) {
    if (!watching_ || asked <= 0) return;
    if (found <= 0) foundNothing_ = true;
    else if (found < asked) foundLess_ = true;
  }
  void TakeFiller(char* out, qint64 count) {
    if (count <= 0) return;
    std::memset(out, 0, size_t(count));
    if (watching_) tookFiller_ = true;
  }
  // The file's bytes read from `at` go to the XPM's rows where they follow those it took.
  void Follow(qint64 at, const char* data, qint64 count) {
    if (!xpmRows_ || at > followed_ || at + count <= followed_) return;
    xpmRows_->Take(data + (followed_ - at), at + count - followed_);
    followed_ = at + count;
  }
  QString Shorter(qint64 now) const { return TranslateKey("xFileShorter%1%2").arg(fileSize_).arg(now); }

  plat::OneStateFile file_;
  qint64 fileSize_ = 0;
  std::optional<plat::ReadAhead> ahead_;
  QString readError_;
  bool watching_ = false;
  bool foundNothing_ = false;
  bool foundLess_ = false;
  mutable bool foundAtEnd_ = false;
  qint64 fillerCount_ = 0;
  bool tookFiller_ = false;
  std::optional<XpmRows> xpmRows_;
  qint64 followed_ = 0;
};

// The size of the picture an icon file's reader makes of the first icon, and where that icon's
// bytes end, from the icon directory and the icon's own header (the size the directory gives is
// at most 256 x 256, and stands for the icon's own where it gives 0): an icon may hold a PNG of
// any size, or a bitmap as wide and high as its header says. Invalid when the file does not hold
// them.
struct IconPicture {
  QSize size;
  qint64 end = 0;
  qint64 offset = 0;  // where the icon's bytes begin
  bool png = false;
};
IconPicture FirstIconPicture(QIODevice& file) {
  IconPicture picture;
  const qint64 was = file.pos();
  const auto done = qScopeGuard([&] { file.seek(was); });
  if (!file.seek(0)) return picture;
  const QByteArray directory = file.read(22);  // the directory's head and its first entry
  if (directory.size() < 22) return picture;
  const qint64 offset = LittleEndian(directory, 18, 4);
  picture.offset = offset;
  picture.end = offset + LittleEndian(directory, 14, 4);
  if (!file.seek(offset)) return picture;
  const QByteArray head = file.read(24);
  if (head.size() < 24) return picture;
  picture.png = head.startsWith("\x89PNG\r\n\x1a\n");
  if (picture.png) {
    const quint32 width = BigEndian(head, 16, 4), height = BigEndian(head, 20, 4);
    if (width <= quint32(INT_MAX) && height <= quint32(INT_MAX)) picture.size = QSize(int(width), int(height));
  } else {
    const int width = uchar(directory[6]) != 0 ? uchar(directory[6]) : qint32(LittleEndian(head, 4, 4));
    const int height = uchar(directory[7]) != 0 ? uchar(directory[7]) : qint32(LittleEndian(head, 8, 4)) / 2;
    picture.size = QSize(width, height);
  }
  return picture;
}

// Where the PNG that begins at `at` ends by its own chunks, each of which tells its length: at the
// end of its last chunk (IEND), or of the first that goes on past the end of the device. An
// icon's reader hands its PNG as many bytes as the icon's directory gives, so that a directory
// that understates a PNG cut short makes the PNG fail for want of bytes past the file's end.
qint64 PngEnd(QIODevice& file, qint64 at) {
  const qint64 was = file.pos();
  const auto done = qScopeGuard([&] { file.seek(was); });
  qint64 chunk = at + 8;  // after the signature
  for (;;) {
    if (!file.seek(chunk)) return chunk + 12;
    const QByteArray head = file.read(8);  // the length and the type
    if (head.size() < 8) return chunk + 12;
    const quint32 length = BigEndian(head, 0, 4);
    const qint64 end = chunk + 12 + length;
    if (head.endsWith("IEND") || end > file.size()) return end;
    chunk = end;
  }
}

// A GIF's logical screen, into which its reader decodes the first frame, and that frame's place
// and size on it, from the file's head: the screen is the picture, which the size the reader tells
// need not show (for a screen whose side is 0 it tells how far the frame reaches), and a frame
// that reaches past it is cut off there. A screen the file does not hold is invalid, a frame it
// does not hold empty.
struct GifHead {
  QSize screen;
  QRect frame;
};
GifHead ReadGifHead(QIODevice& file) {
  const qint64 was = file.pos();
  const auto done = qScopeGuard([&] { file.seek(was); });
  GifHead gif;
  if (!file.seek(6)) return gif;
  const QByteArray screen = file.read(7);  // the sizes, the flags, the background and the aspect
  if (screen.size() < 7) return gif;
  gif.screen = QSize(int(LittleEndian(screen, 0, 2)), int(LittleEndian(screen, 2, 2)));
  // Past the global colour table, the blocks up to the first frame's head: extensions, each a
  // label and blocks that tell their sizes, up to an empty one.
  qint64 at = 13 + ((uchar(screen[4]) & 0x80) ? 3 << ((uchar(screen[4]) & 7) + 1) : 0);
  char introducer = 0;
  while (file.seek(at) && file.getChar(&introducer) && introducer == '\x21') {
    at += 2;
    char length = 0;
    while (file.seek(at) && file.getChar(&length) && length != 0) at += 1 + uchar(length);
    if (length != 0) return gif;
    ++at;
  }
  if (introducer != '\x2c') return gif;
  const QByteArray frame = file.read(8);
  if (frame.size() < 8) return gif;
  gif.frame = QRect(int(LittleEndian(frame, 0, 2)), int(LittleEndian(frame, 2, 2)), int(LittleEndian(frame, 4, 2)), int(LittleEndian(frame, 6, 2)));
  return gif;
}

// How much of a text picture's head is looked at for its sizes: a header that lies further on,
// after comments, is left to the picture's reader.
constexpr qint64 kMostTextHead = 64 * 1024;

// The width and height a PNM's header gives, read as its reader reads them: after "P", a digit
// from 1 to 6 and a blank, two numbers, each after blanks and comments (from "#" to the line's end).
QSize PnmHeadSize(const QByteArray& head, bool whole) {
  if (head.size() < 3 || head[0] != 'P' || head[1] < '1' || head[1] > '6' || !std::isspace(uchar(head[2]))) return {};
  qsizetype at = 2;
  const auto number = [&]() -> qint64 {
    for (;;) {
      while (at < head.size() && std::isspace(uchar(head[at]))) ++at;
      if (at >= head.size() || head[at] != '#') break;
      while (at < head.size() && head[at] != '\n') ++at;
    }
    qint64 value = -1;
    for (; at < head.size() && std::isdigit(uchar(head[at])) && value <= INT_MAX; ++at) value = std::max<qint64>(value, 0) * 10 + (head[at] - '0');
    // A number that runs to the end of what was looked at may go on.
    return at < head.size() || whole ? value : -1;
  };
  const qint64 width = number();
  return GivenSize(width, number());
}

// The width and height an XBM's header gives, read as its reader reads it: the first line that
// begins with "#" within the first 4096 bytes, each line shorter than 299 bytes, gives the width
// ("#define <name>_width <number>"), the next one the height.
QSize XbmHeadSize(const QByteArray& head) {
  constexpr qsizetype kMostLine = 299, kMostHead = 4096;
  qsizetype at = 0;
  // The next line, with its line end; empty at the end, or where it is too long.
  const auto line = [&]() -> QByteArray {
    const qsizetype end = head.indexOf('\n', at);
    const QByteArray text = head.mid(at, end < 0 ? -1 : end + 1 - at);
    at += text.size();
    return text.size() < kMostLine ? text : QByteArray();
  };
  const auto define = [](const QByteArray& text, const char* ending) -> qint64 {
    const QList<QByteArray> fields = text.simplified().split(' ');
    bool number = false;
    const int value = fields.size() == 3 ? fields[2].toInt(&number) : 0;
    return fields.size() == 3 && fields[0] == "#define" && fields[1].endsWith(ending) && number ? value : -1;
  };
  QByteArray first;
  do {
    first = line();
    if (first.isEmpty() || at >= kMostHead) return {};
  } while (!first.startsWith('#'));
  const qint64 width = define(first, "_width");
  return GivenSize(width, define(line(), "_height"));
}

// The width and height a JPEG's first frame header gives, found as its reader finds it: after the
// start of the image, marker after marker (each but the few without one telling its length) up
// to the first start of a frame. A height of 0 there would be given by a later marker, which the
// reader does not take.
QSize JpegHeadSize(QIODevice& file) {
  qint64 at = 2;
  for (;;) {
    if (!file.seek(at)) return {};
    const QByteArray marker = file.read(4);
    if (marker.size() < 2 || uchar(marker[0]) != 0xFF) return {};
    const uchar code = uchar(marker[1]);
    if (code == 0xFF) {  // a byte that fills before a marker
      ++at;
      continue;
    }
    if (code == 0x01 || (code >= 0xD0 && code <= 0xD7)) {  // no length
      at += 2;
      continue;
    }
    if (marker.size() < 4 || code == 0xD8 || code == 0xD9 || code == 0xDA) return {};
    if (code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC) {
      const QByteArray frame = file.read(5);  // the precision, the height and the width
      return frame.size() < 5 ? QSize() : GivenSize(BigEndian(frame, 3, 2), BigEndian(frame, 1, 2));
    }
    at += 2 + BigEndian(marker, 2, 2);
  }
}

// The width and height a picture's header gives, read as the reader of its kind reads them, for
// the kinds whose reader refuses a side of 0 without telling the size (BMP, PNG, JPEG, PNM, XBM
// and XPM); invalid where the file does not give them, and for another kind.
QSize HeadSize(QIODevice& file, const QByteArray& kind) {
  const qint64 was = file.pos();
  const auto done = qScopeGuard([&] { file.seek(was); });
  if (kind == "bmp") {
    const std::optional<BmpHead> bmp = ReadBmpHead(file);
    return bmp ? GivenSize(bmp->width, bmp->height) : QSize();
  }
  if (kind == "jpeg") return JpegHeadSize(file);
  if (!file.seek(0)) return {};
  if (kind == "png") {
    const QByteArray head = file.read(24);  // the signature and the header chunk up to its sizes
    if (head.size() < 24 || head.mid(12, 4) != "IHDR") return {};
    return GivenSize(BigEndian(head, 16, 4), BigEndian(head, 20, 4));
  }
  const QByteArray head = file.read(kMostTextHead);
  const bool whole = head.size() < kMostTextHead;
  if (kind == "pbm" || kind == "pgm" || kind == "ppm") return PnmHeadSize(head, whole);
  if (kind == "xbm") return XbmHeadSize(head);
  if (kind == "xpm") {
    XpmRows xpm;
    xpm.Take(head.constData(), head.size());
    return xpm.Size();
  }
  return {};
}

// Whether the toolkit refuses to make an image of that size at 32 bits a pixel (as the GIF reader
// makes every frame) under a decoding limit of `megabytes`.
bool PassesDecodingLimit(QSize size, int megabytes) {
  return megabytes > 0 && size.isValid() && qint64(size.width()) * size.height() * 4 > qint64(megabytes) << 20;
}

// While it lives, the toolkit's decoding limit, which is one for the whole process, holds the
// images a reader makes to `megabytes`; then it is what it was. It is lowered only around a
// reader that runs on the GUI thread, where VarnPanel decodes every picture, and that runs no
// event loop meanwhile: no other decoding meets it.
class DecodingLimit {
 public:
  explicit DecodingLimit(int megabytes) : was_(QImageReader::allocationLimit()) {
    QImageReader::setAllocationLimit(was_ > 0 ? std::min(was_, megabytes) : megabytes);
  }
  ~DecodingLimit() { QImageReader::setAllocationLimit(was_); }
  DecodingLimit(const DecodingLimit&) = delete;
  DecodingLimit& operator=(const DecodingLimit&) = delete;

 private:
  int was_;
};

// A picture file as an image; a null image, with the reason in why where one is known, when it
// cannot be one. The file is judged by its header first, its kind and the size it tells, and a
// picture too large for a panel, or whose decoding would pass the limit, is refused before any of
// its pixels is read. A picture arrives only when every byte its reader needs was read from the
// file: one whose pixels go on past what is read of the file, or past its end, is refused,
// whatever the reader made of it; one whose reader looked past the end for what it did not need
// arrives whole.
QImage ReadPicture(const QString& path, QString& why) {
  PictureFileHead file;
  if (!file.Open(path, why)) return {};
  const DecodingLimit limit(kMostDecodedMegabytes);
  // The kind by the file's first bytes. The XBM reader knows its own only by reading the whole
  // picture; a picture that its header shows to be one is read as one, so that its size is
  // judged before its pixels are read, and so is one whose header gives a side of 0, which the
  // reader refuses without a word.
  QByteArray kind = QImageReader::imageFormat(&file);
  if (kind.isEmpty()) {
    const QSize xbm = HeadSize(file, "xbm");
    if (QImageReader(&file, "xbm").size().isValid() || (xbm.isValid() && xbm.isEmpty())) kind = "xbm";
  }
  file.seek(0);
  // A header that gives a side of 0 is refused before the picture's reader meets it: the size
  // from the header of that kind, a GIF's by its screen. No frame shows on a screen of no pixel,
  // where the GIF reader would make the picture as large as the frame reaches instead.
  const GifHead gif = kind == "gif" ? ReadGifHead(file) : GifHead{};
  if (HoldsNoPixel(kind == "gif" ? gif.screen : HeadSize(file, kind), why)) return {};
  QImageReader reader(&file, kind);
  if (kind == "xpm") file.FollowXpmRows();
  if (kind.isEmpty()) {
    // No reader knows the file.
    reader.canRead();
    why = file.ReadTrouble();
    if (why.isEmpty()) why = reader.errorString();
    return {};
  }
  // The size from the header of that kind; an icon's from the icon's own header.
  IconPicture icon;
  file.Watch();
  QSize size = reader.size();
  if (kind == "ico") {
    icon = FirstIconPicture(file);
    if (icon.size.isValid()) size = icon.size;
  }
  if (HoldsNoPixel(size, why) || TooLargeForAPanel(size, why)) return {};
  if (kind == "gif") {
    // A GIF decodes into an image of its screen, which the toolkit refuses to make past the limit.
    if (PassesDecodingLimit(gif.screen, QImageReader::allocationLimit())) {
      why = Text("xPictureScreenTooLarge%1%2%3").arg(gif.screen.width()).arg(gif.screen.height()).arg(QImageReader::allocationLimit());
      return {};
    }
    if (!gif.frame.isEmpty() && !QRect(QPoint(), gif.screen).contains(gif.frame)) {
      why = Text("xPictureFramePastScreen%1%2%3%4%5%6")
                .arg(QString::number(gif.frame.width()), QString::number(gif.frame.height()), QString::number(gif.frame.x()),
                     QString::number(gif.frame.y()), QString::number(gif.screen.width()), QString::number(gif.screen.height()));
      return {};
    }
  }
  // A header that does not read for want of bytes: the file is cut short.
  const bool headerCut = !size.isValid() && (file.AskedPastEnd(ReadsInPieces(kind)) || file.FoundAtEnd());
  QImage image;
  bool read = false;
  if (!headerCut) {
    // A BMP that holds every pixel byte is shown the padding its last row lacks, no more: a
    // reader that asks for more finds less than it asked for.
    const std::optional<BmpRows> rows = kind == "bmp" ? UncompressedBmpRows(file) : std::nullopt;
    if (rows && rows->pixelEnd <= file.FileBytes() && file.FileBytes() < rows->paddedEnd) file.ShowFiller(rows->paddedEnd - file.FileBytes());
    // The image a reader fills is made here, so that memory that runs out for it is named, and
    // filled, so that no pixel a reader leaves is what the memory held.
    const QImage::Format format = reader.imageFormat();
    if (size.isValid() && format != QImage::Format_Invalid) {
      image = QImage(size, format);
      if (image.isNull()) throw std::bad_alloc();
      image.fill(0);
    }
    file.Watch();
    read = reader.read(&image);
  }
  why = file.ReadTrouble();
  if (!why.isEmpty()) return {};
  // Bytes the reader asked for and did not get, or that it would have read had it not found the
  // file at its end, or that the icon (its directory, or the PNG it holds) gives past it.
  const bool askedPastEnd = file.AskedPastEnd(ReadsInPieces(kind)) && !(read && RefusesWhatEndsEarly(kind));
  const qint64 iconEnd = !read && icon.png ? std::max(icon.end, PngEnd(file, icon.offset)) : icon.end;
  if (headerCut || askedPastEnd || (!read && (file.FoundAtEnd() || file.TookFiller())) || iconEnd > file.FileBytes()) {
    why = file.Lacking(std::max(iconEnd, file.FileBytes() + 1));
    return {};
  }
  if (!read) {
    why = reader.errorString();
    return {};
  }
  // An XPM row its string does not hold whole.
  if (const std::optional<XpmRows>& xpm = file.FollowedXpmRows(); xpm && xpm->ShortRow() > 0) {
    why = Text("xPictureRowShort%1%2%3").arg(xpm->ShortRow()).arg(xpm->ShortRowPixels()).arg(xpm->Width());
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
