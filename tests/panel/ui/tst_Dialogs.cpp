// The three dialogs on their own: the link texts of every tab read into the controls and written
// back, the bitmap library's import with its threshold and packing, the files its Add takes from
// the file dialog, its rows and preview, and the display settings with their clamps, presets,
// password and font; and the names typed into the file dialogs of Open and Save As.
#include <QBuffer>
#include <QFontDatabase>
#include <QImageReader>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <dlfcn.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <optional>

#include "PanelUiTestSupport.h"
#include "support/ChildProcess.h"
#include "support/FileDialogUser.h"
#include "support/InPlaceWriter.h"
#include "support/SteppedStamps.h"
#include "lib/PanelEnvironment.h"
#include "ui/EditBitmapLibraryWidget.h"
#include "ui/EditCommSettingWidget.h"
#include "ui/EditHardwareWidget.h"

using namespace Tovra;
using paneltest::ModalScript;

namespace {

struct Link {
  int32_t Type = 0;
  int32_t Station = 0;
  QString Name;
  QString Parameter;
};

const QList<PanelSerialPort> kPorts = {{QStringLiteral("/dev/ttyS0"), QStringLiteral("ttyS0")},
                                       {QStringLiteral("/dev/ttyUSB0"), QStringLiteral("ttyUSB0")}};
// Channel 1 is left out, as a channel whose description does not read.
const std::vector<KvaserChannel> kChannels = {{0, QStringLiteral("Virtual (Channel 1)")}, {2, QStringLiteral("Virtual (Channel 3)")}};

Link RoundTrip(EditCommSettingWidget& dialog, const Link& in, const QString& parameterBefore = QStringLiteral("before")) {
  dialog.setContent(in.Type, in.Station, in.Name, in.Parameter);
  Link out{-9, -9, QStringLiteral("before"), parameterBefore};
  dialog.getContent(out.Type, out.Station, out.Name, out.Parameter);
  return out;
}

// A picture file of the size in the folder, white with black pixels at the points.
QString PictureFile(const QString& folder, const QString& name, QSize size, const QList<QPoint>& black) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (const QPoint& p : black) image.setPixel(p, qRgb(0, 0, 0));
  const QString path = folder + u'/' + name;
  return image.save(path, "PNG") ? path : QString();
}

// The `count` lowest bytes of the number, the highest first.
QByteArray BigEndian(quint32 value, int count) {
  QByteArray bytes;
  for (int i = count - 1; i >= 0; --i) bytes += char(value >> (8 * i));
  return bytes;
}
// A PNG chunk's check sum.
quint32 Crc32(const QByteArray& bytes) {
  quint32 crc = 0xFFFFFFFF;
  for (const char byte : bytes) {
    crc ^= uchar(byte);
    for (int bit = 0; bit < 8; ++bit) crc = crc >> 1 ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}
quint32 LittleEndian32(const QByteArray& bytes, int at) {
  quint32 value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | uchar(bytes[at + i]);
  return value;
}
QByteArray LittleEndian32(quint32 value) {
  QByteArray bytes;
  for (int i = 0; i < 4; ++i) bytes += char(value >> (8 * i));
  return bytes;
}

// The picture WritePicture writes in a format the toolkit writes, made as the way it is written
// (`how`) asks: white, or noise where its pixels are to be most of its file or are compared.
QImage SourcePicture(QSize size, const QString& how) {
  // One bit a pixel where the format holds it: the file and its making stay small.
  QImage image(size, QImage::Format_Mono);
  image.fill(1);
  const QStringList noisy{"cut", "noise", "png cut", "bare", "blanks", "unended", "of 2 characters a pixel"};
  if (noisy.contains(how) || how.contains(QLatin1String("short"))) {
    quint32 noise = 12345;
    for (int y = 0; y < size.height(); ++y) {
      for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, (noise = noise * 1103515245 + 12345) >> 31);
    }
  }
  return image;
}

// The picture as a BMP of `shape` ("<bits>-bit", then "os2" for the OS/2 header, "top-down" for
// rows from the top down, "palette <n>" for a colour table of n entries, "bitfields" for pixels of
// 16 or 32 bits by colour masks), each pixel dark or light as the picture's is: a dark pixel is
// black, of index 0, a light one white, of index 1, in a colour table whose other entries are 0
// (black), as some programs write them.
QByteArray BmpFile(const QImage& picture, const QString& shape) {
  const auto le = [](quint32 value, int count) {
    QByteArray bytes;
    for (int i = 0; i < count; ++i) bytes += char(value >> (8 * i));
    return bytes;
  };
  const int bits = shape.section(u'-', 0, 0).toInt();
  const bool os2 = shape.contains(QLatin1String("os2"));
  const bool masks = shape.contains(QLatin1String("bitfields"));
  const int width = picture.width(), height = picture.height();
  const int entries = bits > 8 ? 0 : shape.contains(QLatin1String("palette")) ? shape.section(QLatin1String("palette "), 1).section(u' ', 0, 0).toInt()
                                                                             : 1 << bits;
  QByteArray table;
  for (int i = 0; i < entries; ++i) table += QByteArray(i == 1 ? "\xff\xff\xff\x00" : "\0\0\0\0", os2 ? 3 : 4);
  // Red, green and blue: 5, 6 and 5 bits of 16, or a byte each of 32.
  if (masks) table = bits == 16 ? le(0xF800, 4) + le(0x07E0, 4) + le(0x001F, 4) : le(0xFF0000, 4) + le(0xFF00, 4) + le(0xFF, 4);
  const int stride = (width * bits + 31) / 32 * 4;
  QByteArray pixels;
  for (int row = 0; row < height; ++row) {
    const int y = shape.contains(QLatin1String("top-down")) ? row : height - 1 - row;
    QByteArray line(stride, '\0');
    for (int x = 0; x < width; ++x) {
      const bool light = !IsDarkColour(picture.pixel(x, y));
      if (bits <= 8) {
        const int bit = x * bits;  // from the high bits of each byte on
        line[bit / 8] = char(uchar(line[bit / 8]) | (light ? 1 : 0) << (8 - bits - bit % 8));
      } else {
        line.replace(x * bits / 8, bits / 8, bits == 16 ? le(light ? (masks ? 0xFFFF : 0x7FFF) : 0, 2) : bits == 24 ? le(light ? 0xFFFFFF : 0, 3) : le(light ? 0xFFFFFF : 0, 4));
      }
    }
    pixels += line;
  }
  const QByteArray info = os2 ? le(12, 4) + le(quint32(width), 2) + le(quint32(height), 2) + le(1, 2) + le(quint32(bits), 2)
                              : le(40, 4) + le(quint32(width), 4) + le(quint32(shape.contains(QLatin1String("top-down")) ? -height : height), 4) +
                                    le(1, 2) + le(quint32(bits), 2) + le(masks ? 3 : 0, 4) + le(quint32(pixels.size()), 4) + le(0, 8) +
                                    le(quint32(entries == 1 << bits ? 0 : entries), 4) + le(0, 4);
  const quint32 offset = 14 + info.size() + table.size();
  return "BM" + le(offset + quint32(pixels.size()), 4) + le(0, 4) + le(offset, 4) + info + table + pixels;
}

// A picture file of the size in a format the toolkit writes, then grown to `grownTo` bytes (0: as
// written) with a tail that takes no room on the disk. Beside the formats as the toolkit writes
// them:
// - "gif": drawn here, a screen of that size holding one pixel of data; "gif screen" a screen of
//   that size whose one image is 1 x 1; "gif frame" one whose image is 3000 x 3000; "gif frame
//   moved" one whose image of that size begins a pixel to the right, "gif frame moved down" a row
//   down; "gif extensions, frame moved" the same after a graphic control, a comment and an
//   application extension; "gif frame moved, screen 0 x 0" the same on a screen of 0 x 0;
// - a size of 0 wide or high: a header that gives it (a BMP's, PNG's or JPEG's written for a
//   side of 1 and given 0; a PNM's after a comment), and no pixel;
// - "none": a file that is no picture; "missing": no file;
// - "<format> noise": a picture of noise, whose pixels are most of its file; "<format> cut": one
//   whose file is cut to nine tenths of its bytes; "<format> short <n>": one whose file lacks its
//   last n bytes; "bmp <shape> short <n>": one written by BmpFile lacking its last n bytes;
//   "xpm row <r> of <n> pixels": one whose pixel row r (from 1) holds n pixels; "xpm of 2
//   characters a pixel": one whose pixels and colours are named by two characters each (and
//   "..., row <r> of <n> pixels"); "xbm bare", "xpm bare": without a
//   line end after the last line; "xpm blanks":
//   with blanks and no line end after its "};"; "xpm unended": without its "};"; "pgm plain": a
//   PGM of numbers as text without a line end after the last one;
// - "png behind 20 MiB" and "png behind 1 MiB": a PNG whose pixels follow a chunk of that size;
// - "bmp behind 20 MiB": a BMP whose pixels begin at 20 MiB; "bmp behind its end": one whose
//   pixels would begin at 4 KiB, after the end of its file; "bmp ending at <bytes>": one whose
//   pixels end with the file's last byte, at that size;
// - "ico behind 20 MiB": an icon file whose icon begins at 20 MiB;
// - "ico png": an icon file whose icon is a PNG of that size; "ico png cut": one whose PNG is cut to
//   nine tenths, its directory giving what is left; "ico png understated": one whose directory
//   gives nine tenths of its whole PNG; "ico bitmap": one whose directory gives 0 (256 pixels) and
//   whose bitmap's header gives the size (its height twice, for the mask); "cur bitmap" the same as
//   a cursor.
bool WritePicture(const QString& path, const QString& format, QSize size, qint64 grownTo) {
  if (format == QLatin1String("missing")) return true;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const auto le16 = [](int value) { return QByteArray(1, char(value & 0xFF)) + char(value >> 8); };
  // Writes `bytes` from `at` on (a hole before it takes no room on the disk).
  const auto writeAt = [&file](qint64 at, const QByteArray& bytes) { return file.seek(at) && file.write(bytes) == bytes.size(); };
  const QByteArray kind = format.section(u' ', 0, 0).toLatin1();
  const QString how = format.section(u' ', 1);
  if (format == QLatin1String("none")) {
    file.write("not a picture");
  } else if (kind == "gif") {
    const QByteArray sides = le16(size.width()) + le16(size.height());
    const QByteArray screen = how.endsWith(QLatin1String("screen 0 x 0")) ? le16(0) + le16(0) : sides;
    const QByteArray image = how == QLatin1String("screen") ? le16(1) + le16(1) : how == QLatin1String("frame") ? le16(3000) + le16(3000) : sides;
    const QByteArray place = how.contains(QLatin1String("moved down")) ? le16(0) + le16(1) : how.contains(QLatin1String("moved")) ? le16(1) + le16(0)
                                                                                                                               : le16(0) + le16(0);
    // A graphic control (transparent index 0), a comment of two blocks, and an application's.
    const QByteArray extensions = how.startsWith(QLatin1String("extensions"))
                                      ? QByteArray("\x21\xf9\x04\x01\x00\x00\x00\x00", 8) + QByteArray("\x21\xfe\x03" "abc" "\x02" "de" "\x00", 10) +
                                            QByteArray("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19)
                                      : QByteArray();
    file.write(QByteArray("GIF89a") + screen + QByteArray("\x80\x00\x00\xff\xff\xff\x00\x00\x00", 9) + extensions + '\x2c' + place + image +
               QByteArray("\x00\x02\x02\x44\x01\x00\x3b", 7));
  } else if (size.isValid() && size.isEmpty() && (kind == "xbm" || kind == "xpm" || kind == "pbm" || kind == "pgm" || kind == "ppm")) {
    const QByteArray sides = QByteArray::number(size.width()) + ' ' + QByteArray::number(size.height());
    if (kind == "xbm") {
      file.write("#define zero_width " + QByteArray::number(size.width()) + "\n#define zero_height " + QByteArray::number(size.height()) +
                 "\nstatic char zero_bits[] = {\n};\n");
    } else if (kind == "xpm") {
      file.write("/* XPM */\nstatic char *zero[]={\n\"" + sides + " 1 1\",\n\". c #ffffff\"" +
                 QByteArray(",\n\"" + QByteArray(size.width(), '.') + '"').repeated(size.height()) + "};\n");
    } else {
      file.write((kind == "pbm" ? "P4\n" : kind == "pgm" ? "P5\n" : "P6\n") + QByteArray("# no pixel\n") + sides + (kind == "pbm" ? "\n" : "\n255\n"));
    }
  } else if (how == QLatin1String("bitmap")) {
    QByteArray header = LittleEndian32(40) + LittleEndian32(quint32(size.width())) + LittleEndian32(quint32(2 * size.height())) + le16(1) +
                        le16(32) + QByteArray(24, '\0');
    file.write(le16(0) + le16(kind == "cur" ? 2 : 1) + le16(1) + QByteArray("\x00\x00\x00\x00", 4) + le16(1) + le16(32) + LittleEndian32(40) +
               LittleEndian32(22) + header);
  } else if (kind == "bmp" && how.contains(QLatin1String("-bit"))) {
    file.write(BmpFile(SourcePicture(size, how), how).chopped(how.section(u' ', -1).toInt()));
  } else {
    // A picture of no pixel is written with a side of 1, which its header then gives as 0.
    const QSize drawn = size.isValid() && size.isEmpty() ? size.expandedTo(QSize(1, 1)) : size;
    QImage image = SourcePicture(drawn, how);
    // A BMP lacking its last bytes is one of 24 bits a pixel, whose rows are padded by 0 to 3.
    if (kind == "jpg" || (kind == "ico" && !how.startsWith(QLatin1String("png"))) || kind == "ppm" || kind == "xpm" ||
        (kind == "bmp" && how.startsWith(QLatin1String("short")))) {
      image = image.convertToFormat(QImage::Format_RGB32);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, how.startsWith(QLatin1String("png")) ? "png" : kind.constData())) return false;
    if (drawn != size) {
      const quint32 width = quint32(size.width()), height = quint32(size.height());
      if (kind == "bmp") {
        bytes.replace(18, 8, LittleEndian32(width) + LittleEndian32(height));
      } else if (kind == "png") {
        // The header chunk's sizes, and its check sum of them.
        bytes.replace(16, 8, BigEndian(width, 4) + BigEndian(height, 4));
        bytes.replace(29, 4, BigEndian(Crc32(bytes.mid(12, 17)), 4));
      } else if (kind == "jpg") {
        const qsizetype frame = bytes.indexOf("\xff\xc0");  // the start of the frame: its length, precision, height, width
        if (frame < 0) return false;
        bytes.replace(frame + 5, 4, BigEndian(height, 2) + BigEndian(width, 2));
      } else {
        return false;
      }
    }
    if (how.startsWith(QLatin1String("behind")) && kind == "png") {
      // After the signature and the head chunk: a private chunk of 20 (or 1) MiB, then the rest.
      const qint64 chunk = qint64(how.endsWith(QLatin1String("20 MiB")) ? 20 : 1) << 20;
      const char length[] = {char(chunk >> 24), char(chunk >> 16), char(chunk >> 8), char(chunk)};  // big-endian
      if (!writeAt(0, bytes.left(33) + QByteArray(length, 4) + "prVt") ||
          !writeAt(33 + 8 + chunk + 4, bytes.mid(33))) {
        return false;
      }
    } else if (kind == "bmp" && (how.startsWith(QLatin1String("behind")) || how.startsWith(QLatin1String("ending")))) {
      // The pixels moved to another offset, which the file's head gives.
      const int was = int(LittleEndian32(bytes, 10));
      const QByteArray pixels = bytes.mid(was);
      const qint64 at = how == QLatin1String("behind its end") ? 4096
                        : how.startsWith(QLatin1String("ending")) ? how.section(u' ', 2).toLongLong() - pixels.size()
                                                                  : qint64(20) << 20;
      QByteArray head = bytes.left(was);
      head.replace(2, 4, LittleEndian32(quint32(at + pixels.size())));
      head.replace(10, 4, LittleEndian32(quint32(at)));
      if (!writeAt(0, head) || (how != QLatin1String("behind its end") && !writeAt(at, pixels))) return false;
    } else if (kind == "ico" && how.startsWith(QLatin1String("behind"))) {
      QByteArray head = bytes.left(22);
      head.replace(18, 4, LittleEndian32(quint32(20) << 20));
      if (!writeAt(0, head) || !writeAt(qint64(20) << 20, bytes.mid(22))) return false;
    } else if (kind == "ico" && how.startsWith(QLatin1String("png"))) {
      const QByteArray png = how == QLatin1String("png cut") ? bytes.left(bytes.size() * 9 / 10) : bytes;
      const qsizetype told = how == QLatin1String("png understated") ? bytes.size() * 9 / 10 : png.size();
      const QByteArray entry = QByteArray("\x00\x00\x00\x00", 4) + le16(1) + le16(32) + LittleEndian32(quint32(told)) + LittleEndian32(22);
      file.write(le16(0) + le16(1) + le16(1) + entry + png);
    } else if (how == QLatin1String("plain")) {
      // Numbers as text, none after the last one.
      const QStringList white(size.width() * size.height(), QStringLiteral("255"));
      bytes = QStringLiteral("P2\n%1 %2\n255\n%3").arg(size.width()).arg(size.height()).arg(white.join(u' ')).toLatin1();
      file.write(bytes);
    } else if (how == QLatin1String("bare")) {
      file.write(bytes.trimmed());  // no line end after its last line
    } else if (how == QLatin1String("blanks")) {
      file.write(bytes.trimmed() + " \t ");  // blanks and no line end after "};"
    } else if (how == QLatin1String("unended")) {
      file.write(bytes.trimmed().chopped(2));  // without its "};"
    } else if (kind == "xpm" && (how.contains(QLatin1String("row ")) || how.contains(QLatin1String("characters")))) {
      // One string a line, as the toolkit writes them: the header, the colours, the pixel rows.
      QList<QByteArray> lines = bytes.split('\n');
      qsizetype header = 0;
      while (header < lines.size() && !lines[header].startsWith('"')) ++header;
      const QList<QByteArray> fields = lines.value(header).mid(1).split('"').value(0).split(' ');
      if (fields.size() < 4 || fields[3] != "1") return false;
      const qsizetype colours = fields[2].toInt();
      int perPixel = 1;
      if (how.contains(QLatin1String("2 characters"))) {
        // Each colour's name, and each pixel, written twice.
        perPixel = 2;
        lines[header] = '"' + fields.mid(0, 3).join(' ') + " 2" + lines[header].mid(lines[header].indexOf('"', 1));
        for (qsizetype i = header + 1; i < lines.size() && lines[i].startsWith('"'); ++i) {
          QByteArray& line = lines[i];
          const qsizetype end = line.indexOf('"', 1);
          QByteArray twice;
          for (qsizetype at = 1; at < (i <= header + colours ? 2 : end); ++at) twice += QByteArray(2, line[at]);
          line = '"' + twice + line.mid(i <= header + colours ? 2 : end);
        }
      }
      if (const QStringList row = how.section(QLatin1String("row "), 1).split(u' '); row.size() == 4) {
        // The row cut to n pixels, its string closed as before.
        QByteArray& line = lines[header + colours + row[0].toInt()];
        line = line.left(1 + row[2].toInt() * perPixel) + line.mid(line.indexOf('"', 1));
      }
      file.write(lines.join('\n'));
    } else if (how.startsWith(QLatin1String("short"))) {
      file.write(bytes.chopped(how.section(u' ', 1).toInt()));
    } else {
      file.write(bytes);
    }
  }
  if (how == QLatin1String("cut")) return file.resize(file.size() * 9 / 10);
  return grownTo == 0 || file.resize(grownTo);
}

// A fault planted in the reads of one file: from an offset on, every read of a byte there fails
// as a disk that cannot be read fails ("fails"), or the file is cut at that offset first, as when
// another program cuts it while it is read ("cut"), and grown to its size again once that read is
// over ("cut and grown again"); or, at the file's first read, another program
// cuts it at that offset ("cut at the first read") or writes it over in place with the bytes it
// holds, at its size ("written over at the first read"). Under the file's lease, at its first
// read, another program tries to open it for writing ("opened for writing at the first read"), its
// mode is set and a link made and removed ("its mode and links changed at the first read"), or the
// system takes the lease back ("its lease taken back at the first read", from `waits`). The reads
// of every other file go on as ever; those of the file are counted.
class ReadFault {
 public:
  ReadFault(const QString& path, off_t from, const QString& how, varn_test::FileWaits* waits = nullptr)
      : path_(QFile::encodeName(path)),
        from_(from),
        atFirstRead_(how.endsWith(QLatin1String("at the first read"))),
        cut_(how.startsWith(QLatin1String("cut"))),
        grown_(how.endsWith(QLatin1String("grown again"))),
        how_(how),
        waits_(waits) {
    struct stat st {};
    if (stat(path_.constData(), &st) != 0) return;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    size_ = st.st_size;
    planted_.store(this);
  }
  ~ReadFault() { planted_.store(nullptr); }
  ReadFault(const ReadFault&) = delete;
  ReadFault& operator=(const ReadFault&) = delete;

  // A read of `count` bytes at `offset` of the open file, as the planted fault makes it.
  static ssize_t Read(int fd, void* buffer, size_t count, off_t offset) {
    using SystemRead = ssize_t (*)(int, void*, size_t, off_t);
    static const auto systemRead = reinterpret_cast<SystemRead>(dlsym(RTLD_NEXT, "pread"));
    ReadFault* fault = planted_.load();
    struct stat st {};
    if (fault && fstat(fd, &st) == 0 && st.st_dev == fault->device_ && st.st_ino == fault->inode_) ++fault->reads_;
    if (fault && (fault->atFirstRead_ || offset + off_t(count) > fault->from_) && fstat(fd, &st) == 0 && st.st_dev == fault->device_ &&
        st.st_ino == fault->inode_) {
      if (fault->atFirstRead_) {
        if (!fault->acted_.exchange(true) && !fault->ActAtFirstRead(fd)) return -1;
      } else if (!fault->cut_) {
        errno = EIO;
        return -1;
      } else if (truncate(fault->path_.constData(), fault->from_) != 0) {
        return -1;
      } else if (fault->grown_) {
        const ssize_t got = systemRead(fd, buffer, count, offset);
        return truncate(fault->path_.constData(), fault->size_) == 0 ? got : -1;
      }
    }
    return systemRead(fd, buffer, count, offset);
  }
  // How many reads of the file there were.
  int Reads() const { return reads_.load(); }

 private:
  bool ActAtFirstRead(int fd) const {
    const std::string path = path_.toStdString();
    if (cut_) return truncate(path_.constData(), from_) == 0;
    // Within the step of the stamps in which it was last written at the time of the clock the
    // reader's waits move on, where it was written so: at that clock's time.
    if (how_.startsWith(QLatin1String("written over"))) return waits_ && waits_->Wrote() ? waits_->Rewrite() : WriteOver(fd);
    if (how_.startsWith(QLatin1String("opened for writing"))) return varn_test::FileWaits::HoldsBackWriters(path);
    if (how_.startsWith(QLatin1String("its mode and links"))) return varn_test::FileWaits::ChangesItsMetadata(path);
    return waits_ && waits_->TakeTheLeaseBack();
  }
  // Writes the file's first byte over with itself, through a descriptor of its own (the read of
  // it passes the fault, which has acted).
  bool WriteOver(int fd) const {
    char first = 0;
    if (pread(fd, &first, 1, 0) != 1) return false;
    const int out = open(path_.constData(), O_WRONLY | O_CLOEXEC);
    const bool written = out >= 0 && pwrite(out, &first, 1, 0) == 1;
    if (out >= 0) close(out);
    return written;
  }

  static inline std::atomic<ReadFault*> planted_{nullptr};
  QByteArray path_;
  off_t from_;
  bool atFirstRead_;
  bool cut_;
  bool grown_;
  QString how_;
  varn_test::FileWaits* waits_;
  std::atomic<bool> acted_{false};
  std::atomic<int> reads_{0};
  dev_t device_ = 0;
  ino_t inode_ = 0;
  off_t size_ = 0;
};

// The user "nobody" (65534 where the system does not know it).
uid_t NobodysId() {
  const passwd* nobody = getpwnam("nobody");
  return nobody ? nobody->pw_uid : 65534;
}

// While it lives, the process (every thread of it) is the user given, when it is not that user
// already: its real user as well as the one that opens files, as a program the user started is
// (what the system lets the real user reach can differ); root is root again after it.
class EffectiveUser {
 public:
  explicit EffectiveUser(uid_t user) : was_(geteuid()) {
    switched_ = user == was_ || setresuid(user, user, uid_t(-1)) == 0;
  }
  ~EffectiveUser() {
    if (geteuid() != was_ && setresuid(was_, was_, uid_t(-1)) != 0) qFatal("cannot act as user %u again", unsigned(was_));
  }
  EffectiveUser(const EffectiveUser&) = delete;
  EffectiveUser& operator=(const EffectiveUser&) = delete;
  bool Switched() const { return switched_; }

 private:
  uid_t was_;
  bool switched_ = false;
};

LibraryBitmap Bitmap(const QString& name) {
  LibraryBitmap bitmap;
  bitmap.Name = name;
  bitmap.Width = 1;
  bitmap.Height = 1;
  bitmap.Pixels = QByteArray(1, '\x01');
  return bitmap;
}

QStringList Rows(const EditBitmapLibraryWidget& dialog) {
  QStringList rows;
  for (int row = 0; row < dialog.listWidgetBitmap->count(); ++row) rows.append(dialog.listWidgetBitmap->item(row)->text());
  return rows;
}

}  // namespace

// Every read at an offset of a file, the program's own reads included, goes through the fault a
// test plants (ReadFault).
extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset) { return ReadFault::Read(fd, buffer, count, offset); }

class TestDialogs : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // Every block of 128 KiB or more is a mapping of its own, so that a memory budget holds each
    // picture to it whatever the blocks freed before left in the heap.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // A picture that decodes to more than 16 MB (2100 x 2100 pixels of 32 bits).
    largePicture = pictures.filePath(QStringLiteral("large.png"));
    QImage large(2100, 2100, QImage::Format_RGB32);
    large.fill(Qt::white);
    QVERIFY(large.save(largePicture));
  }

  // ---- link settings ----

  void LinkTextsOfEveryTab_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("station");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("outStation");
    QTest::addColumn<QString>("outName");
    QTest::addColumn<QString>("outParameter");
    const QString pipe3 = QStringLiteral("\\\\.\\PIPE\\TovraSim3");
    const QString pipe1 = QStringLiteral("\\\\.\\PIPE\\TovraSim1");
    // The pipe tab leaves the parameter as it was.
    QTest::newRow("pipe") << 0 << 7 << pipe3 << "x" << 0 << 7 << pipe3 << "before";
    QTest::newRow("pipe not listed") << 0 << 300 << "\\\\.\\PIPE\\tovrasim3" << "" << 0 << 255 << pipe1 << "before";
    QTest::newRow("serial") << 1 << 2 << "/dev/ttyUSB0" << "19200,7,O,2" << 1 << 2 << "/dev/ttyUSB0" << "19200,8,O,2";
    QTest::newRow("serial odd rate, lower-case parity") << 1 << 1 << "/dev/ttyS0" << "12345,8,e,1" << 1 << 1 << "/dev/ttyS0"
                                                        << "38400,8,E,1";
    QTest::newRow("serial letters") << 1 << 1 << "/dev/ttyS0" << " 1200, 8,M, 1" << 1 << 1 << "/dev/ttyS0" << "1200,8,M,1";
    QTest::newRow("serial unread") << 1 << 1 << "/dev/ttyS9" << "19200,8,O" << 1 << 1 << "/dev/ttyS0" << "9600,8,N,1";
    QTest::newRow("tcp") << 2 << 4 << "10.0.0.5" << "502" << 2 << 4 << "10.0.0.5" << "502";
    QTest::newRow("tcp port above range") << 2 << 0 << "host" << "70000" << 2 << 0 << "host" << "65535";
    QTest::newRow("tcp port unread") << 2 << 0 << "host" << "port" << 2 << 0 << "host" << "3320";
    QTest::newRow("kvaser") << 3 << 5 << "2,1,0" << "125000,8,3,2,100,200" << 3 << 5 << "2,1,0" << "125000,8,3,2,100,200";
    QTest::newRow("kvaser clamped") << 3 << 0 << "0,0,7" << "1000000,40,0,9,2000,-1" << 3 << 0 << "0,0,1"
                                    << "1000000,32,1,4,1024,0";
    // The dialog offers the speeds the bus runs: 10000 is one; any other shows and stays the
    // fall-back the port would use.
    QTest::newRow("kvaser slow speed") << 3 << 0 << "0,0,0" << "10000,6,2,1,21,22" << 3 << 0 << "0,0,0" << "10000,6,2,1,21,22";
    QTest::newRow("kvaser unknown speed") << 3 << 0 << "0,0,0" << "33333,6,2,1,21,22" << 3 << 0 << "0,0,0"
                                          << "500000,6,2,1,21,22";
    QTest::newRow("kvaser name of two numbers") << 3 << 0 << "2,1" << "125000,8,3,2,100,200" << 3 << 0 << "0,0,0"
                                                << "500000,6,2,1,21,22";
    QTest::newRow("kvaser parameter unread") << 3 << 0 << "2,0,1" << "125000,8,3" << 3 << 0 << "2,0,1" << "500000,6,2,1,21,22";
    QTest::newRow("kvaser channel not listed") << 3 << 0 << "1,0,0" << "" << 3 << 0 << "0,0,0" << "500000,6,2,1,21,22";
    QTest::newRow("unknown type") << 4 << 9 << "x" << "y" << 3 << 0 << "0,0,0" << "500000,6,2,1,21,22";
    QTest::newRow("negative type") << -1 << 9 << "x" << "y" << 3 << 0 << "0,0,0" << "500000,6,2,1,21,22";
  }
  void LinkTextsOfEveryTab() {
    QFETCH(int, type);
    QFETCH(int, station);
    QFETCH(QString, name);
    QFETCH(QString, parameter);
    QFETCH(int, tab);
    QFETCH(int, outStation);
    QFETCH(QString, outName);
    QFETCH(QString, outParameter);
    EditCommSettingWidget dialog(kPorts, kChannels);
    const Link out = RoundTrip(dialog, {type, station, name, parameter});
    QCOMPARE(dialog.tabWidgetCommSetting->currentIndex(), tab);
    QCOMPARE(out.Type, tab);
    QCOMPARE(out.Station, outStation);
    QCOMPARE(out.Name, outName);
    QCOMPARE(out.Parameter, outParameter);
  }

  // Without serial ports or Kvaser channels the texts still come out whole.
  void LinkTextsWithEmptyLists() {
    EditCommSettingWidget dialog(QList<PanelSerialPort>{}, std::vector<KvaserChannel>{});
    Link out = RoundTrip(dialog, {1, 1, QStringLiteral("/dev/ttyS0"), QStringLiteral("4800,8,S,2")});
    QCOMPARE(out.Name, QString());
    QCOMPARE(out.Parameter, QStringLiteral("4800,8,S,2"));
    out = RoundTrip(dialog, {3, 0, QStringLiteral("0,1,1"), QStringLiteral("250000,6,2,1,21,22")});
    QCOMPARE(out.Name, QStringLiteral("-1,1,1"));
    QCOMPARE(out.Parameter, QStringLiteral("250000,6,2,1,21,22"));
  }

  // The tab current at OK decides; Set Default touches its own tab only.
  void CurrentTabDecidesAndDefaultsStayOnTheirTab() {
    EditCommSettingWidget dialog(kPorts, kChannels);
    dialog.setContent(2, 4, QStringLiteral("10.0.0.5"), QStringLiteral("502"));
    dialog.spinBoxCommStation->setValue(9);
    dialog.spinBoxCanKvaserTseg1->setValue(9);
    dialog.pushButtonTcpIpDefault->click();
    QCOMPARE(dialog.lineEditTcpIpAddr->text(), QStringLiteral("192.168.0.1"));
    QCOMPARE(dialog.spinBoxTcpIpPortNum->value(), 3320);
    QCOMPARE(dialog.spinBoxCommStation->value(), 9);
    QCOMPARE(dialog.spinBoxCanKvaserTseg1->value(), 9);
    dialog.tabWidgetCommSetting->setCurrentIndex(1);
    Link out;
    out.Parameter = QStringLiteral("old");
    dialog.getContent(out.Type, out.Station, out.Name, out.Parameter);
    QCOMPARE(out.Type, 1);
    QCOMPARE(out.Station, 9);
    QCOMPARE(out.Name, QStringLiteral("/dev/ttyS0"));
    QCOMPARE(out.Parameter, QStringLiteral("9600,8,N,1"));
    dialog.tabWidgetCommSetting->setCurrentIndex(0);
    dialog.getContent(out.Type, out.Station, out.Name, out.Parameter);
    QCOMPARE(out.Parameter, QStringLiteral("9600,8,N,1"));
    QCOMPARE(out.Name, QStringLiteral("\\\\.\\PIPE\\TovraSim1"));
  }

  // ---- bitmap library ----

  void DarkByWeightedBrightness_data() {
    QTest::addColumn<uint>("colour");
    QTest::addColumn<bool>("dark");
    QTest::newRow("white") << uint(qRgb(255, 255, 255)) << false;
    QTest::newRow("red") << uint(qRgb(255, 0, 0)) << true;
    QTest::newRow("grey 128") << uint(qRgb(128, 128, 128)) << false;
    QTest::newRow("grey 127") << uint(qRgb(127, 127, 127)) << true;
    QTest::newRow("green") << uint(qRgb(0, 255, 0)) << true;  // (16 x 255) / 32 = 127
    QTest::newRow("transparent black") << uint(qRgba(0, 0, 0, 0)) << true;
    QTest::newRow("transparent white") << uint(qRgba(255, 255, 255, 0)) << false;
  }
  void DarkByWeightedBrightness() {
    QFETCH(uint, colour);
    QFETCH(bool, dark);
    QCOMPARE(IsDarkColour(colour), dark);
  }

  // A picture packs column by column, (height + 7) / 8 bytes each, bit 0 the top row.
  void ImportPacksColumns() {
    QTemporaryDir dir;
    const QString path = PictureFile(dir.path(), QStringLiteral("p.png"), QSize(20, 10), {QPoint(3, 9), QPoint(0, 0), QPoint(19, 7)});
    EditBitmapLibraryWidget dialog;
    dialog.importFiles({path});
    std::vector<LibraryBitmap> library;
    dialog.getContent(library);
    QCOMPARE(library.size(), size_t(1));
    const LibraryBitmap& b = library[0];
    QCOMPARE(b.Name, QStringLiteral("p.png (20x10)"));
    QCOMPARE(b.Width, 20);
    QCOMPARE(b.Height, 10);
    QCOMPARE(b.Pixels.size(), 40);
    QByteArray expected(40, '\0');
    expected[0] = 0x01;
    expected[7] = 0x02;
    expected[38] = char(0x80);
    QCOMPARE(b.Pixels, expected);
    QCOMPARE(dialog.selectedName(), b.Name);
  }

  // Files go in before the current row in the order chosen, the last one current; without a
  // current row at the end. Names stay unique; a file that is no picture is reported and skipped,
  // its box showing its name whole however long it is (over 300 characters, in a name of 250).
  void ImportPlacesAndNames() {
    QTemporaryDir dir;
    const QString a = PictureFile(dir.path(), QStringLiteral("a.png"), QSize(2, 2), {});
    const QString b = PictureFile(dir.path(), QStringLiteral("b.png"), QSize(3, 1), {});
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder of pictures")));
    const QString bad = dir.filePath(QStringLiteral("folder of pictures/<bad>") + QString(241, u'b') + QStringLiteral(".png"));
    QFile file(bad);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();

    EditBitmapLibraryWidget dialog;
    dialog.setContent({Bitmap(QStringLiteral("r0")), Bitmap(QStringLiteral("r1")), Bitmap(QStringLiteral("r2")), Bitmap(QStringLiteral("r3"))});
    QCOMPARE(dialog.selectedName(), QString());
    dialog.listWidgetBitmap->setCurrentRow(2);
    ModalScript script;
    QString reported;
    bool plain = false, whole = false;
    script.Then([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      QVERIFY(box);
      reported = box->text().remove(QChar(0x200B));  // the places where a line may break
      plain = box->textFormat() == Qt::PlainText;
      // Every line of the text within the box's width, and all of them within its height.
      if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        whole = label->minimumSizeHint().width() <= label->width() && label->heightForWidth(label->width()) <= label->height() &&
                label->geometry().right() < box->width();
      }
      box->accept();
    });
    dialog.importFiles({a, bad, QString(), b});
    QVERIFY(plain);
    QVERIFY(whole);
    QVERIFY(reported.contains(bad));
    QCOMPARE(Rows(dialog), (QStringList{"r0", "r1", "a.png (2x2)", "b.png (3x1)", "r2", "r3"}));
    QCOMPARE(dialog.listWidgetBitmap->currentRow(), 3);

    dialog.listWidgetBitmap->setCurrentRow(-1);
    dialog.importFiles({a, a});
    QCOMPARE(Rows(dialog).mid(6), (QStringList{"a.png (2x2) (2)", "a.png (2x2) (3)"}));
    QCOMPARE(dialog.listWidgetBitmap->currentRow(), 7);
  }

  // A picture is judged by its head, its kind and the size it tells: one whose bitmap is larger
  // than a panel carries (its pixel bytes and its width and height in one block of at most 65535
  // bytes) is refused before any pixel is read, however large the file, an icon's by the size of
  // the icon it holds and an XBM's by its head; so is a file the toolkit cannot read; a picture
  // followed by gigabytes is read from its head. A picture comes only when every byte it needs
  // was read from its file: one whose pixels lie past what is read of a file, or past its end,
  // is refused in every format, and so is one read from a file that could not be read or became
  // shorter meanwhile, with the system's reason. A picture whose head tells a size too small for
  // what it decodes to is held to the 16 MB the reader may decode; memory that runs out while
  // a picture is decoded or converted is named. The box names the file and why, in the window's
  // language, and the files chosen with it still come, all within a small memory budget. After
  // it, every other decoding of the program may take what it took before.
  void ImportTellsWhyAPictureIsRefused_data() {
    QTest::addColumn<QString>("format");  // see WritePicture
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qint64>("grownTo");   // the file's size, 0: as written
    QTest::addColumn<QString>("why");      // empty: taken; <size> the file's size as written
    QTest::addColumn<int>("budget");       // the memory it may take, in MiB
    QTest::addColumn<QString>("language");
    // A fault planted in the file's reads, from 512 KiB on or at its first read (ReadFault); after
    // "written again and again, and ", another program also writes the file in place again and
    // again from before it is chosen until it is refused.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("pixels");      // taken with every pixel of the picture written (SourcePicture)
    QTest::addColumn<QString>("rules");    // the logging rules while it is read
    QTest::addColumn<qint64>("stampStep"); // the step in which stamps are presented (nanoseconds), 0 as they are
    struct More {
      int budget = 64;
      const char* language = "en_US";
      const char* fault = "";
      bool pixels = false;
      const char* rules = "";
      qint64 stampStep = 0;
    };
    const auto row = [](const QString& name, const char* format, QSize size, qint64 grownTo, const QString& why, More more = {}) {
      QTest::newRow(qPrintable(name)) << format << size << grownTo << why << more.budget << QString::fromLatin1(more.language)
                                       << QString::fromLatin1(more.fault) << more.pixels << QString::fromLatin1(more.rules) << more.stampStep;
    };
    const QString tooLarge = QStringLiteral("The picture is %1 x %2 pixels, a bitmap of %3 bytes; a panel carries bitmaps of at most 65531 bytes.");
    const qint64 huge = qint64(1900) << 20;
    row("the largest bitmap, wide", "png", QSize(65531, 1), 0, QString());
    row("the largest bitmap, tall", "png", QSize(1, 524248), 0, QString());
    row("one byte more, wide", "png", QSize(65532, 1), 0, tooLarge.arg(65532).arg(1).arg(65532));
    row("one byte more, tall", "png", QSize(1, 524249), 0, tooLarge.arg(1).arg(524249).arg(65532));
    // Beyond the 128 MB the toolkit decodes, were it 32 bits a pixel.
    const QString tooLarge6000 = tooLarge.arg(6000).arg(6000).arg(4500000);
    row("6000 x 6000", "png", QSize(6000, 6000), 0, tooLarge6000);
    for (const char* format : {"png", "bmp", "pbm", "gif", "xbm"}) {
      row(QStringLiteral("6000 x 6000 %1 grown to 1.9 GB").arg(format), format, QSize(6000, 6000), huge, tooLarge6000);
    }
    // The icon's own size: a PNG in its first 37 KB, a bitmap whose directory gives 256 x 256.
    row("ico holding a 6000 x 6000 png, grown to 1.9 GB", "ico png", QSize(6000, 6000), huge, tooLarge6000);
    row("ico holding a 6000 x 6000 bitmap", "ico bitmap", QSize(6000, 6000), 0, tooLarge6000);
    for (const char* format : {"png", "bmp", "ppm", "pgm", "pbm", "xbm", "xpm", "jpg", "ico", "gif"}) {
      row(QStringLiteral("%1 as written").arg(format), format, QSize(20, 10), 0, QString());
      row(QStringLiteral("%1 with a 1.9 GB tail").arg(format), format, QSize(20, 10), huge, QString());
    }
    row("xbm without a line end at its end", "xbm bare", QSize(20, 10), 0, QString());
    row("pgm as text without a line end at its end", "pgm plain", QSize(20, 10), 0, QString());
    // Whole pictures whose reader looks past their end: for what closes an XPM, and for the
    // padding of a BMP's last row (24 bits a pixel: 1 to 3 bytes at widths 21 to 23).
    row("xpm without a line end at its end", "xpm bare", QSize(20, 10), 0, QString(), {.pixels = true});
    row("xpm with blanks after its end", "xpm blanks", QSize(20, 10), 0, QString(), {.pixels = true});
    row("xpm without its end", "xpm unended", QSize(20, 10), 0, QString(), {.pixels = true});
    for (int padding = 1; padding <= 3; ++padding) {
      row(QStringLiteral("bmp %1 wide lacking its last row's padding").arg(20 + padding),
          qPrintable(QStringLiteral("bmp short %1").arg(padding)), QSize(20 + padding, 10), 0, QString(), {.pixels = true});
    }
    // Every way of writing a BMP's rows (BmpFile), 37 pixels wide, or 40 without padding: lacking
    // its last row's padding it arrives; lacking a byte of pixels too it is refused, whatever its
    // colour table makes of the bytes it lacks.
    const QString pastEnd = QStringLiteral("The picture goes on past the end of its file, which has <size> bytes.");
    struct Shape {
      const char* shape;
      int width;
      int padding;  // of a row
    };
    const Shape shapes[] = {{"1-bit", 37, 3}, {"4-bit", 37, 1}, {"8-bit", 37, 3}, {"8-bit", 40, 0}, {"8-bit palette 2", 37, 3},
                            {"8-bit palette 2", 40, 0}, {"16-bit", 37, 2}, {"24-bit", 37, 1}, {"32-bit", 37, 0}, {"1-bit os2", 37, 3},
                            {"4-bit os2", 37, 1}, {"8-bit os2", 37, 3}, {"24-bit os2", 37, 1}, {"4-bit top-down", 37, 1},
                            {"24-bit top-down", 37, 1}, {"16-bit bitfields", 37, 2}, {"32-bit bitfields", 37, 0}};
    for (const auto& [shape, width, padding] : shapes) {
      const QString name = QStringLiteral("bmp %1 %2 wide").arg(shape).arg(width);
      if (padding > 0) {
        row(name + " lacking its last row's padding", qPrintable(QStringLiteral("bmp %1 short %2").arg(shape).arg(padding)), QSize(width, 23), 0,
            QString(), {.pixels = true});
      }
      row(name + " lacking a pixel byte", qPrintable(QStringLiteral("bmp %1 short %2").arg(shape).arg(padding + 1)), QSize(width, 23), 0, pastEnd);
    }
    // An XPM row that holds fewer pixels than its header tells, by one pixel, or the last row;
    // counted in pixels where two characters name each.
    const QString rowShort = QStringLiteral("Pixel row %1 of the picture holds %2 pixels, fewer than the 37 its header gives.");
    row("xpm with a short row", "xpm row 3 of 27 pixels", QSize(37, 23), 0, rowShort.arg(3).arg(27));
    row("xpm with a row one pixel short", "xpm row 3 of 36 pixels", QSize(37, 23), 0, rowShort.arg(3).arg(36));
    row("xpm with a short last row", "xpm row 23 of 27 pixels", QSize(37, 23), 0, rowShort.arg(23).arg(27));
    row("xpm of 2 characters a pixel", "xpm of 2 characters a pixel", QSize(37, 23), 0, QString(), {.pixels = true});
    row("xpm of 2 characters a pixel with a short row", "xpm of 2 characters a pixel, row 3 of 27 pixels", QSize(37, 23), 0,
        rowShort.arg(3).arg(27));
    // Read in pieces, whose last one finds less than it asks for.
    for (const char* format : {"jpg", "xpm", "png", "bmp"}) {
      row(QStringLiteral("%1 of noise, 300 x 200").arg(format), qPrintable(QStringLiteral("%1 noise").arg(format)), QSize(300, 200), 0, QString());
    }
    row("no picture", "none", QSize(), 0, "Unsupported image format");
    row("no picture, 1.9 GB", "none", QSize(), huge, "Unsupported image format");
    // Pictures whose pixels lie past what is read of a file, or past its end.
    const QString pastRead = QStringLiteral(
        "The picture goes on past the first 16777216 bytes of its file, the most that is read of a picture file; this file has <size> bytes.");
    row("png, pixels past 16 MiB", "png behind 20 MiB", QSize(20, 10), 0, pastRead);
    row("bmp, pixels past 16 MiB", "bmp behind 20 MiB", QSize(37, 23), 0, pastRead);
    row("ico, icon past 16 MiB", "ico behind 20 MiB", QSize(20, 10), 0, pastRead);
    row("bmp, pixels past its end", "bmp behind its end", QSize(37, 23), 0, pastEnd);
    row("bmp ending at the last byte read", "bmp ending at 16777216", QSize(37, 23), 0, QString());
    // Rows of 32 pixels at one bit take four bytes and no padding; of 37, five and three.
    row("bmp ending one byte past it", "bmp ending at 16777217", QSize(32, 23), 0, pastRead);
    row("bmp whose last row's padding ends one byte past it", "bmp ending at 16777217", QSize(37, 23), 0, QString());
    for (const char* format : {"png", "bmp", "ppm", "pgm", "pbm", "xbm", "xpm", "jpg", "ico", "gif"}) {
      row(QStringLiteral("%1 cut short").arg(format), qPrintable(QStringLiteral("%1 cut").arg(format)), QSize(20, 10), 0, pastEnd);
    }
    // A BMP lacking pixel bytes of its last row, alone or with its padding (24 bits a pixel).
    row("bmp lacking its last pixel byte", "bmp short 1", QSize(20, 10), 0, pastEnd);
    row("bmp lacking its padding and a pixel byte", "bmp short 2", QSize(21, 10), 0, pastEnd);
    row("bmp lacking its padding and four pixel bytes", "bmp short 7", QSize(23, 10), 0, pastEnd);
    // An icon's PNG cut short where the icon's directory gives what is left of it; where the file
    // holds the PNG whole, the directory alone is wrong.
    row("ico holding a png cut short, its directory giving what is left", "ico png cut", QSize(20, 10), 0, pastEnd);
    row("ico whose directory understates its png", "ico png understated", QSize(20, 10), 0, "Unable to read image data");
    // A file that cannot be read, or that another program cuts, while it is read.
    row("a read that fails", "png behind 1 MiB", QSize(20, 10), 0, "Input/output error", {.fault = "fails"});
    row("a file cut while it is read", "png behind 1 MiB", QSize(20, 10), 0,
        "The file became shorter while it was read: it had <size> bytes when opened, 524288 now", {.fault = "cut"});
    // The read that came back short tells the size, not the file as it is at the end.
    row("a file cut while it is read and grown again", "png behind 1 MiB", QSize(20, 10), 0,
        "The file became shorter while it was read: it had <size> bytes when opened, 524288 now", {.fault = "cut and grown again"});
    // Another program cuts the file after its picture, or writes it over at its size, while it is
    // read; or writes it within the step of its stamps in which it was written before it was
    // chosen (FAT's two seconds), or again and again while it is chosen (in whole seconds; and
    // over once it is read, should it have paused as a step ended).
    const QString changed = QStringLiteral("The file was changed while it was read");
    row("a file cut after its picture while it is read", "png", QSize(20, 10), 1 << 20,
        "The file became shorter while it was read: it had <size> bytes when opened, 524288 now", {.fault = "cut at the first read"});
    row("a file written over at its size while it is read", "png", QSize(20, 10), 0, changed, {.fault = "written over at the first read"});
    row("a file written, chosen and written over within two seconds, stamped in two-second steps", "png", QSize(20, 10), 0, changed,
        {.fault = "written over at the first read", .stampStep = 2 * varn_test::kWholeSecond});
    row("a file written again and again while it is chosen, and over at the first read, stamped in whole seconds", "png", QSize(20, 10), 0,
        changed, {.fault = "written again and again, and written over at the first read", .stampStep = varn_test::kWholeSecond});
    // Under the file's lease: another program holds it open for writing from before it is chosen
    // on, or tries to open it for writing while it is read (and waits), its mode and links change,
    // or the system takes the lease back while it is read.
    row("a file another program holds open for writing", "png", QSize(20, 10), 0, QStringLiteral("Another program is writing the file"),
        {.fault = "held open for writing"});
    row("a file another program opens for writing while it is read", "png", QSize(20, 10), 0, QString(),
        {.fault = "opened for writing at the first read", .pixels = true});
    row("a file whose mode and links change while it is read", "png", QSize(20, 10), 0, QString(),
        {.fault = "its mode and links changed at the first read", .pixels = true});
    row("a file whose lease the system takes back while it is read", "png", QSize(20, 10), 0, changed,
        {.fault = "its lease taken back at the first read"});
    // A GIF decodes to the size of its screen, which its image's head does not tell.
    const QString decodesTooLarge = QStringLiteral(
        "The picture's screen is %1 x %2 pixels: decoding it would take more than 16 MB, far more than any picture a panel carries takes.");
    row("gif, a 3000 x 3000 screen", "gif screen", QSize(3000, 3000), 0, decodesTooLarge.arg(3000).arg(3000));
    row("gif, a 7000 x 7000 screen", "gif screen", QSize(7000, 7000), 0, decodesTooLarge.arg(7000).arg(7000));
    row("gif, a screen of 16 MiB", "gif screen", QSize(2048, 2048), 0, tooLarge.arg(2048).arg(2048).arg(524288));
    row("gif, a screen a row past 16 MiB", "gif screen", QSize(2048, 2049), 0, decodesTooLarge.arg(2048).arg(2049));
    // The toolkit's warnings silenced by the user's logging rules.
    row("gif, a 3000 x 3000 screen, image warnings off", "gif screen", QSize(3000, 3000), 0, decodesTooLarge.arg(3000).arg(3000),
        {.rules = "qt.gui.imageio.warning=false"});
    // A frame that reaches past the screen, which would cut it off there, also after extension
    // blocks.
    const QString pastScreen = QStringLiteral("The picture's first frame, %1 x %2 pixels at %3, %4, reaches past its screen of 37 x 23 pixels.");
    row("gif, a frame larger than its screen", "gif frame", QSize(37, 23), 0, pastScreen.arg(3000).arg(3000).arg(0).arg(0));
    row("gif, a frame a pixel to the right of its screen", "gif frame moved", QSize(37, 23), 0, pastScreen.arg(37).arg(23).arg(1).arg(0));
    row("gif, a frame a row below its screen, in Chinese", "gif frame moved down", QSize(37, 23), 0,
        QStringLiteral("该图片的第一帧为 37 x 23 像素，位于 0, 1，超出了其 37 x 23 像素的逻辑屏幕。"), {.language = "zh_CN"});
    row("gif, extension blocks before a frame a pixel to the right of its screen, in Portuguese", "gif extensions, frame moved",
        QSize(37, 23), 0, QStringLiteral("O primeiro quadro da imagem, de 37 x 23 pixels em 1, 0, ultrapassa a sua tela de 37 x 23 pixels."),
        {.language = "pt_BR"});
    // A header that gives no pixel, in every format; a GIF's screen, whatever its frame.
    const QString noPixel = QStringLiteral("The picture's header gives it a size of %1 x %2 pixels: it holds no pixel.");
    for (const char* format : {"png", "bmp", "ppm", "pgm", "pbm", "xbm", "xpm", "jpg", "gif"}) {
      row(QStringLiteral("%1 0 pixels wide").arg(format), format, QSize(0, 23), 0, noPixel.arg(0).arg(23));
      row(QStringLiteral("%1 0 pixels high").arg(format), format, QSize(37, 0), 0, noPixel.arg(37).arg(0));
    }
    row("ico bitmap 0 pixels wide", "ico bitmap", QSize(0, 16), 0, noPixel.arg(0).arg(16));
    row("cur bitmap 0 pixels high", "cur bitmap", QSize(16, 0), 0, noPixel.arg(16).arg(0));
    row("gif, a frame a pixel to the right of a screen of 0 x 0", "gif frame moved, screen 0 x 0", QSize(37, 23), 0, noPixel.arg(0).arg(0));
    row("bmp 0 pixels high, in Chinese", "bmp", QSize(37, 0), 0, QStringLiteral("该图片的文件头给出的尺寸为 37 x 0 像素：它不含任何像素。"),
        {.language = "zh_CN"});
    row("xpm 0 pixels wide, in Portuguese", "xpm", QSize(0, 23), 0,
        QStringLiteral("O cabeçalho da imagem lhe dá um tamanho de 0 x 23 pixels: ela não contém nenhum pixel."), {.language = "pt_BR"});
    // Too little memory for the decoded picture, or for its conversion (1 bit a pixel to 32).
    const QString noMemory = QStringLiteral("There is not enough memory to read the picture.");
    row("memory runs out decoding", "jpg", QSize(500, 1000), 0, noMemory, {.budget = 1});
    row("memory runs out converting", "pbm", QSize(500, 1000), 0, noMemory, {.budget = 1});
    // The system's reason and the program's own in the window's language.
    row("a missing file, in Chinese", "missing", QSize(), 0, QStringLiteral("没有那个文件或目录"), {.language = "zh_CN"});
    row("a missing file, in Portuguese", "missing", QSize(), 0, QStringLiteral("Arquivo ou diretório inexistente"), {.language = "pt_BR"});
    row("a read that fails, in Portuguese", "png behind 1 MiB", QSize(20, 10), 0, QStringLiteral("Erro de entrada/saída"),
        {.language = "pt_BR", .fault = "fails"});
    row("bmp cut short, in Chinese", "bmp cut", QSize(20, 10), 0, QStringLiteral("图片超出了文件的末尾；此文件只有 <size> 字节。"),
        {.language = "zh_CN"});
  }
  void ImportTellsWhyAPictureIsRefused() {
    QFETCH(QString, format);
    QFETCH(QSize, size);
    QFETCH(qint64, grownTo);
    QFETCH(QString, why);
    QFETCH(int, budget);
    QFETCH(QString, language);
    QFETCH(QString, fault);
    QFETCH(bool, pixels);
    QFETCH(QString, rules);
    QFETCH(qint64, stampStep);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    if (budget < 64) QSKIP("a sanitizer's allocator takes no memory budget");
#endif
    const paneltest::InstalledTranslation translation(language);
    QVERIFY(translation.Loaded());
    QTemporaryDir dir;
    const QString first = PictureFile(dir.path(), QStringLiteral("first.png"), QSize(2, 2), {});
    const QString last = PictureFile(dir.path(), QStringLiteral("last.png"), QSize(3, 1), {});
    const QString path = dir.filePath(QStringLiteral("chosen.") + format.section(u' ', 0, 0));
    QVERIFY(WritePicture(path, format, size, grownTo));
    const qint64 written = QFileInfo(path).size();
    const std::string local = QFile::encodeName(path).toStdString();
    QByteArray bytes;
    std::optional<varn_test::SteppedStamps> stepped;
    const bool rewritten = fault.startsWith(QLatin1String("written again and again, and "));
    const bool held = fault == QLatin1String("held open for writing");
    // A fault that writes the file goes by its stamps, as where the system grants no lease (under
    // the lease, a write from the reader's own thread would wait for the lease's end), on the
    // real clock; where the file is written again at each wait, on a clock of its own.
    const bool writes = rewritten || stampStep > 0 || fault.startsWith(QLatin1String("cut")) || fault.startsWith(QLatin1String("written"));
    std::optional<varn_test::FileWaits> waits;
    if (!fault.isEmpty()) {
      waits.emplace(writes ? varn_test::FileWaits::Leases::None : varn_test::FileWaits::Leases::AsTheSystem,
                    writes && stampStep == 0 ? varn_test::FileWaits::Clock::Real : varn_test::FileWaits::Clock::Stepped);
    }
    if (stampStep > 0) {
      // Written again at the time of the clock the reader's waits move on, in a step after the one
      // in which the other files were written, whose stamps are then taken at once.
      QFile file(path);
      QVERIFY(file.open(QIODevice::ReadOnly));
      bytes = file.readAll();
      stepped.emplace(stampStep);
      QVERIFY(waits->Write(local, bytes.constData(), size_t(bytes.size()), stampStep));
    }
    const int limit = QImageReader::allocationLimit();
    paneltest::ScriptedPrompts prompts;
    EditBitmapLibraryWidget dialog(GlobalEnvironment(), prompts);
    {
      std::optional<ReadFault> planted;
      if (rewritten) waits->RewriteAtEachWait(local, bytes.constData(), size_t(bytes.size()), stampStep);
      const int writer = held ? open(local.c_str(), O_WRONLY | O_CLOEXEC) : -1;
      if (!fault.isEmpty()) planted.emplace(path, 512 * 1024, fault, &*waits);
      QLoggingCategory::setFilterRules(rules);
      const auto allRules = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
      const varn_test::MemoryBudget memory(size_t(budget) << 20);
      dialog.importFiles({first, path, last});
      if (writer >= 0) close(writer);
      if (rewritten || held) {
        // Refused before a byte of it is read, once the wait is over.
        QCOMPARE(planted->Reads(), 0);
        // Where this one is held, the other files chosen are leased, on an overlay settled too
        // (by a tick each at most); where it is rewritten, they are read by their stamps, in
        // whole seconds, and may be waited for until the second they were written in is over.
        QVERIFY(waits->Waited() >= plat::LongestFileWait());
        if (held) QVERIFY(waits->Waited() <= plat::LongestFileWait() + 2 * plat::StampTick());
      }
      if (rewritten) QVERIFY(!waits->RewritesFailed());
    }
    QStringList rows{"first.png (2x2)", "last.png (3x1)"};
    if (why.isEmpty()) {
      QVERIFY2(prompts.shown.empty(), prompts.shown.empty() ? "" : qPrintable(prompts.shown[0].text));
      rows.insert(1, QStringLiteral("%1 (%2x%3)").arg(QFileInfo(path).fileName()).arg(size.width()).arg(size.height()));
    } else {
      QCOMPARE(prompts.shown.size(), size_t(1));
      QCOMPARE(prompts.shown[0].kind, QStringLiteral("critical"));
      const QString told = QString(why).replace(QLatin1String("<size>"), QString::number(written));
      const QHash<QString, QString> failed{{"en_US", "Load Bitmap File Failed: "}, {"pt_BR", "Falha ao carregar o arquivo de bitmap: "},
                                           {"zh_CN", "加载位图文件失败："}};
      QCOMPARE(prompts.shown[0].text, failed.value(language) + path + "\r\n" + told);
    }
    QCOMPARE(Rows(dialog), rows);
    if (pixels) {
      // The picture that arrived is the one written, its last row too.
      std::vector<LibraryBitmap> library;
      dialog.getContent(library);
      QCOMPARE(library.at(1).Pixels, BitmapFromImage(SourcePicture(size, format.section(u' ', 1)), QString()).Pixels);
    }
    // Every other decoding may take what it took before: a picture of 17.6 MB decodes.
    QCOMPARE(QImageReader::allocationLimit(), limit);
    QCOMPARE(QImage(largePicture).size(), QSize(2100, 2100));
  }

  // Add Bitmap takes every file the user names in the file dialog, however they are named: typed
  // key by key (several in quotes, or one as it stands, or some in quotes and some not; with a
  // folder part or without; one the list does not show, hidden or no file, or in a folder the user
  // may not enter), pasted in one go, picked in the list (with Ctrl from
  // the second on, or for each one) or as a range (Shift with a click or the arrow keys, drawn
  // down or up); in the pictures' folder as the dialog shows it, or once the user went there by
  // typing its path and Enter or by a double click in the folder above. They come in the order the
  // user named them (a range in the list's order), also when the dialog sorts its list again
  // before Open. A name that names nothing gets the dialog's own box and the dialog stays open; a
  // file that is no picture, or that cannot be read, and a folder among the names, get their box
  // saying why, and the others still come.
  void AddTakesEveryFileNamed_data() {
    QTest::addColumn<QString>("folder");  // "shown" (in the list, or "in details"), "typed" or "double-clicked"
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("named");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("told");  // the boxes' texts in turn; %1 the pictures' folder
    // Not the list's order: closed/, sub/, arrow.png, box.png, dot20x10.png, locked.png, notes.png.
    const QStringList three{"dot20x10.png", "arrow.png", "box.png"};
    const QStringList threeRows{"dot20x10.png (20x10)", "arrow.png (5x7)", "box.png (8x8)"};
    const QStringList range{"arrow.png", "dot20x10.png"};
    const QStringList rangeUp{"dot20x10.png", "arrow.png"};
    const QStringList rangeRows{"arrow.png (5x7)", "box.png (8x8)", "dot20x10.png (20x10)"};
    const QStringList withFolders{"sub/ring.png", "arrow.png", "../pictures/box.png"};
    const QStringList withFoldersRows{"ring.png (6x3)", "arrow.png (5x7)", "box.png (8x8)"};
    const QStringList boxAndArrow{"box.png (8x8)", "arrow.png (5x7)"};
    const QString failed = QStringLiteral("Load Bitmap File Failed: %1/");
    const QStringList notFound{"rng.png\nFile not found.\nPlease verify the correct file name was given."};
    QTest::newRow("typed, three") << "shown" << "typed" << three << threeRows << QStringList();
    QTest::newRow("typed, one") << "shown" << "typed" << QStringList{"arrow.png"} << QStringList{"arrow.png (5x7)"} << QStringList();
    QTest::newRow("typed, one no picture") << "shown" << "typed" << QStringList{"box.png", "notes.png", "dot20x10.png"}
                                           << QStringList{"box.png (8x8)", "dot20x10.png (20x10)"}
                                           << QStringList{failed + "notes.png\r\nUnsupported image format"};
    QTest::newRow("typed, with folders") << "shown" << "typed" << withFolders << withFoldersRows << QStringList();
    QTest::newRow("typed, a hidden one") << "shown" << "typed" << QStringList{"box.png", ".hidden.png", "arrow.png"}
                                         << QStringList{"box.png (8x8)", ".hidden.png (4x4)", "arrow.png (5x7)"} << QStringList();
    QTest::newRow("typed, a FIFO") << "shown" << "typed" << QStringList{"box.png", "pipe", "arrow.png"} << boxAndArrow
                                   << QStringList{failed + "pipe\r\nIs a FIFO (named pipe), not a file"};
    QTest::newRow("typed, one unreadable") << "shown" << "typed" << QStringList{"box.png", "locked.png", "arrow.png"} << boxAndArrow
                                           << QStringList{failed + "locked.png\r\nPermission denied"};
    QTest::newRow("typed, one not found") << "shown" << "typed" << QStringList{"box.png", "rng.png", "arrow.png"} << QStringList()
                                          << notFound;
    // Every name counts, in quotes or not; a folder among names is no file.
    QTest::newRow("typed, one outside quotes") << "shown" << "typed as they stand" << QStringList{"box.png", "\"arrow.png\""}
                                               << boxAndArrow << QStringList();
    QTest::newRow("typed, one outside quotes not found") << "shown" << "typed as they stand" << QStringList{"rng.png", "\"arrow.png\""}
                                                         << QStringList() << notFound;
    QTest::newRow("pasted, one outside quotes") << "shown" << "pasted as they stand" << QStringList{"\"box.png\"", "arrow.png"}
                                                << boxAndArrow << QStringList();
    QTest::newRow("typed, a folder among them") << "shown" << "typed" << QStringList{"box.png", "sub", "arrow.png"} << boxAndArrow
                                                << QStringList{failed + "sub\r\nIs a folder, not a file"};
    QTest::newRow("typed, one through a file") << "shown" << "typed" << QStringList{"box.png", "box.png/x.png", "arrow.png"} << boxAndArrow
                                               << QStringList{failed + "box.png/x.png\r\nNot a directory"};
    QTest::newRow("typed, one in a folder not to be entered") << "shown" << "typed" << QStringList{"box.png", "closed/dot.png", "arrow.png"}
                                                              << boxAndArrow << QStringList{failed + "closed/dot.png\r\nPermission denied"};
    QTest::newRow("pasted") << "shown" << "pasted" << three << threeRows << QStringList();
    QTest::newRow("pasted, with folders") << "shown" << "pasted" << withFolders << withFoldersRows << QStringList();
    QTest::newRow("pasted, one not found") << "shown" << "pasted" << QStringList{"box.png", "rng.png", "arrow.png"} << QStringList()
                                           << notFound;
    QTest::newRow("picked") << "shown" << "picked" << three << threeRows << QStringList();
    QTest::newRow("picked with Ctrl") << "shown" << "picked with Ctrl" << three << threeRows << QStringList();
    QTest::newRow("picked, one no picture") << "shown" << "picked" << QStringList{"notes.png", "arrow.png"} << QStringList{"arrow.png (5x7)"}
                                            << QStringList{failed + "notes.png\r\nUnsupported image format"};
    QTest::newRow("range") << "shown" << "range" << range << rangeRows << QStringList();
    QTest::newRow("range up") << "shown" << "range" << rangeUp << rangeRows << QStringList();
    QTest::newRow("range by keys") << "shown" << "range by keys" << range << rangeRows << QStringList();
    QTest::newRow("range by keys up") << "shown" << "range by keys" << rangeUp << rangeRows << QStringList();
    QTest::newRow("details, picked") << "shown in details" << "picked" << three << threeRows << QStringList();
    QTest::newRow("details, range up") << "shown in details" << "range" << rangeUp << rangeRows << QStringList();
    QTest::newRow("details, range by keys up") << "shown in details" << "range by keys" << rangeUp << rangeRows << QStringList();
    QTest::newRow("folder typed, picked with Ctrl") << "typed" << "picked with Ctrl" << three << threeRows << QStringList();
    QTest::newRow("folder typed, one picked with Ctrl") << "typed" << "picked with Ctrl" << QStringList{"box.png"}
                                                        << QStringList{"box.png (8x8)"} << QStringList();
    QTest::newRow("folder typed, picked") << "typed" << "picked" << three << threeRows << QStringList();
    QTest::newRow("folder typed, names typed") << "typed" << "typed" << three << threeRows << QStringList();
    QTest::newRow("folder typed, pasted") << "typed" << "pasted" << three << threeRows << QStringList();
    QTest::newRow("folder typed, range") << "typed" << "range" << range << rangeRows << QStringList();
    QTest::newRow("folder typed, range up") << "typed" << "range" << rangeUp << rangeRows << QStringList();
    QTest::newRow("folder double-clicked, picked with Ctrl") << "double-clicked" << "picked with Ctrl" << three << threeRows << QStringList();
    QTest::newRow("folder double-clicked, range") << "double-clicked" << "range" << range << rangeRows << QStringList();
    QTest::newRow("folder double-clicked, range by keys up") << "double-clicked" << "range by keys" << rangeUp << rangeRows
                                                             << QStringList();
  }
  void AddTakesEveryFileNamed() {
    QFETCH(QString, folder);
    QFETCH(QString, how);
    QFETCH(QStringList, named);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, told);
    const paneltest::InstalledTranslation english(QStringLiteral("en_US"));
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("pictures/sub")));
    const QString pictures = dir.filePath(QStringLiteral("pictures"));
    QVERIFY(!PictureFile(pictures, QStringLiteral("box.png"), QSize(8, 8), {}).isEmpty());
    QVERIFY(!PictureFile(pictures, QStringLiteral("arrow.png"), QSize(5, 7), {QPoint(2, 0)}).isEmpty());
    QVERIFY(!PictureFile(pictures, QStringLiteral("dot20x10.png"), QSize(20, 10), {QPoint(3, 9)}).isEmpty());
    QVERIFY(!PictureFile(pictures, QStringLiteral(".hidden.png"), QSize(4, 4), {}).isEmpty());
    QVERIFY(!PictureFile(pictures, QStringLiteral("locked.png"), QSize(4, 4), {}).isEmpty());
    QVERIFY(!PictureFile(pictures + QStringLiteral("/sub"), QStringLiteral("ring.png"), QSize(6, 3), {}).isEmpty());
    QVERIFY(QDir(pictures).mkdir(QStringLiteral("closed")));
    QVERIFY(!PictureFile(pictures + QStringLiteral("/closed"), QStringLiteral("dot.png"), QSize(1, 1), {}).isEmpty());
    QVERIFY(QFile::setPermissions(pictures + QStringLiteral("/closed"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(WritePicture(pictures + QStringLiteral("/notes.png"), QStringLiteral("none"), QSize(), 0));
    QCOMPARE(mkfifo(QFile::encodeName(pictures + QStringLiteral("/pipe")).constData(), 0600), 0);
    QVERIFY(QFile::setPermissions(pictures + QStringLiteral("/locked.png"), {}));
    // Others may look into the folders: the user who may not read locked.png.
    for (const QString& folder : {dir.path(), pictures, pictures + QStringLiteral("/sub")}) {
      QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                                QFile::ReadOther | QFile::ExeOther));
    }

    EditBitmapLibraryWidget dialog(GlobalEnvironment(), QtPrompts());
    ModalScript script;
    QPointer<QFileDialog> shown;
    script.Then([&](QWidget* modal) {
      auto* files = qobject_cast<QFileDialog*>(modal);
      QVERIFY(files);
      shown = files;
      // The user goes to the pictures' folder.
      if (folder.startsWith(QLatin1String("shown"))) files->setDirectory(pictures);
      files->setViewMode(folder.endsWith(QLatin1String("in details")) ? QFileDialog::Detail : QFileDialog::List);
      if (folder == QLatin1String("double-clicked")) files->setDirectory(dir.path());
      if ((folder.startsWith(QLatin1String("shown")) || varn_test::EnterFolder(files, folder, pictures)) &&
          varn_test::ShowsFiles(files, {"box.png", "arrow.png", "dot20x10.png", "notes.png"})) {
        varn_test::SortListAgain(files);  // the list as the user sees it once the dialog sorted it
        varn_test::NameFiles(files, how, named);
        varn_test::SortListAgain(files);
        // Pressed once this step is over: a box the dialog shows is the next step's.
        QTimer::singleShot(0, files, [files] { varn_test::PressAccept(files); });
      } else {
        files->reject();
      }
    });
    // Where a name names nothing, the dialog stays open after its box with the names as the user
    // gave them, and the user cancels it; else it is gone once Open was pressed, and one the user
    // would still see is cancelled, so that the rows and boxes are compared at once.
    const bool namesNothing = !told.filter(QStringLiteral("\nFile not found.")).isEmpty();
    QStringList seen;
    for (qsizetype i = 0; i < told.size(); ++i) {
      script.Then([&seen, &shown, namesNothing](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        // Another window instead of the box (the file dialog still open) is closed.
        if (auto* other = qobject_cast<QDialog*>(modal); !box && other) QTimer::singleShot(0, other, &QDialog::reject);
        QVERIFY(box);
        seen.append(box->text());
        box->accept();
        if (!namesNothing && shown) QTimer::singleShot(0, shown, [&shown] { shown->reject(); });
      });
    }
    if (namesNothing) script.Then([&named, &how](QWidget* modal) {
      auto* files = qobject_cast<QFileDialog*>(modal);
      QVERIFY(files);
      QCOMPARE(varn_test::FileNameField(files)->text(), varn_test::FileNamesText(named, how));
      files->reject();
    });
    {
      // The user who may not read locked.png nor enter closed/: another than root, who reads
      // every file.
      const bool refused = named.contains(QStringLiteral("locked.png")) || named.contains(QStringLiteral("closed/dot.png"));
      const EffectiveUser user(refused && geteuid() == 0 ? NobodysId() : geteuid());
      if (!user.Switched()) QSKIP("cannot act as a user other than root");
      dialog.pushButtonAdd->click();
    }
    QVERIFY(script.Done());
    QCOMPARE(Rows(dialog), rows);
    for (QString& text : told) text.replace(QLatin1String("%1"), pictures);
    QCOMPARE(seen, told);
  }

  // Open and Save As take the name typed into the file dialog key by key; Save As gives a bare
  // name the project suffix, and asks before it replaces a file.
  void OpenAndSaveAsTakeTheTypedName_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("taken");
    QTest::newRow("open") << false << "line1.qmx" << "line1.qmx";
    QTest::newRow("open, in quotes") << false << "\"line1.qmx\"" << "line1.qmx";
    QTest::newRow("save as, a new name") << true << "line2" << "line2.qmx";
    QTest::newRow("save as, a file there") << true << "line1" << "line1.qmx";
  }
  void OpenAndSaveAsTakeTheTypedName() {
    QFETCH(bool, save);
    QFETCH(QString, typed);
    QFETCH(QString, taken);
    QTemporaryDir dir;
    for (const char* name : {"line1.qmx", "other.qmx"}) {
      QFile file(dir.filePath(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    ModalScript script;
    script.Then([&](QWidget* modal) {
      auto* files = qobject_cast<QFileDialog*>(modal);
      QVERIFY(files);
      if (!varn_test::ShowsFiles(files, {"line1.qmx", "other.qmx"})) {
        files->reject();
        return;
      }
      varn_test::NameFiles(files, QStringLiteral("typed"), {typed});
      // Pressed once this step is over: the question it may ask is the next step's.
      QTimer::singleShot(0, files, [files] { varn_test::PressAccept(files); });
    });
    const bool replaces = save && QFile::exists(dir.filePath(taken));
    if (replaces) script.Then([](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      QVERIFY(box);
      box->button(QMessageBox::Yes)->click();
    });
    const QString filter = QStringLiteral("Projects (*.qmx)");
    const QString chosen = save ? QtPrompts().SaveFileName(nullptr, QStringLiteral("Save As"), dir.path(), filter)
                                : QtPrompts().OpenFileName(nullptr, QStringLiteral("Open"), dir.path(), filter);
    QVERIFY(script.Done());
    QCOMPARE(chosen, dir.filePath(taken));
  }

  // Renaming refuses a name another row has, in exactly that spelling.
  void Rename() {
    EditBitmapLibraryWidget dialog;
    dialog.setContent({Bitmap(QStringLiteral("one")), Bitmap(QStringLiteral("two"))});
    dialog.selectName(QStringLiteral("two"));
    auto answer = [](const QString& text) {
      return [text](QWidget* modal) {
        auto* input = qobject_cast<QInputDialog*>(modal);
        QVERIFY(input);
        input->setTextValue(text);
        input->accept();
      };
    };
    ModalScript script;
    bool boxShown = false;
    script.Then(answer(QStringLiteral("one"))).Then([&](QWidget* modal) {
      boxShown = qobject_cast<QMessageBox*>(modal) != nullptr;
      static_cast<QDialog*>(modal)->accept();
    });
    dialog.pushButtonModifyName->click();
    QVERIFY(boxShown);
    QCOMPARE(Rows(dialog), (QStringList{"one", "two"}));
    script.Then(answer(QStringLiteral("two")));  // unchanged: no box
    dialog.pushButtonModifyName->click();
    script.Then(answer(QStringLiteral("ONE")));
    dialog.itemDoubleClickedBitmap(dialog.listWidgetBitmap->item(1));
    QVERIFY(script.Done());
    QCOMPARE(script.Ran(), 4);
    std::vector<LibraryBitmap> library;
    dialog.getContent(library);
    QCOMPARE(library[1].Name, QStringLiteral("ONE"));
  }

  // Bitmaps that were loaded come back byte for byte, also when the environment's colours are
  // the other way round; the preview draws them in those colours.
  void LoadedBitmapsComeBackUnchanged() {
    PanelEnvironment environment;
    environment.ColorGraphic = 0xFFFFFFFFu;     // light pixels
    environment.ColorBackground = 0xFF000000u;  // on a dark screen
    LibraryBitmap odd;
    odd.Name = QStringLiteral("odd");
    odd.Width = 2;
    odd.Height = 3;
    odd.Pixels = QByteArray("\xFD\x02", 2);  // the unused high bits of column 0 set
    paneltest::ScriptedPrompts prompts;
    EditBitmapLibraryWidget dialog(environment, prompts);
    dialog.setContent({odd, Bitmap(QStringLiteral("dot"))});
    dialog.selectName(QStringLiteral("odd"));
    dialog.listWidgetBitmap->setCurrentRow(1);
    dialog.pushButtonMoveUp->click();
    dialog.pushButtonMoveUp->click();
    std::vector<LibraryBitmap> library;
    dialog.getContent(library);
    QCOMPARE(library.size(), size_t(2));
    QCOMPARE(library[0].Name, QStringLiteral("dot"));
    QCOMPARE(library[1], odd);

    dialog.selectName(QStringLiteral("odd"));
    const QImage preview = dialog.previewLabel()->pixmap().toImage();
    QCOMPARE(preview.size(), QSize(2, 3));
    QCOMPARE(preview.pixel(0, 0), environment.ColorGraphic);  // bit 0 of 0xFD
    QCOMPARE(preview.pixel(0, 1), environment.ColorBackground);
    QCOMPARE(preview.pixel(1, 1), environment.ColorGraphic);
  }

  void RowsMoveAndGo() {
    EditBitmapLibraryWidget dialog;
    dialog.setContent({Bitmap(QStringLiteral("a")), Bitmap(QStringLiteral("b")), Bitmap(QStringLiteral("c"))});
    dialog.selectName(QStringLiteral("a"));
    dialog.pushButtonMoveUp->click();
    dialog.selectName(QStringLiteral("c"));
    dialog.pushButtonMoveDown->click();
    QCOMPARE(Rows(dialog), (QStringList{"a", "b", "c"}));
    dialog.pushButtonMoveUp->click();
    QCOMPARE(Rows(dialog), (QStringList{"a", "c", "b"}));
    QCOMPARE(dialog.selectedName(), QStringLiteral("c"));
    dialog.pushButtonRemove->click();
    QCOMPARE(Rows(dialog), (QStringList{"a", "b"}));
    std::vector<LibraryBitmap> library;
    dialog.getContent(library);
    QCOMPARE(library[1].Name, QStringLiteral("b"));
  }

  // Zoom from 100 % to 400 % and back, the preview growing with it.
  void Zoom() {
    EditBitmapLibraryWidget dialog;
    LibraryBitmap wide = Bitmap(QStringLiteral("w"));
    wide.Width = 5;
    wide.Height = 2;
    wide.Pixels = QByteArray(5, '\x01');
    dialog.setContent({wide});
    dialog.selectName(QString());
    QCOMPARE(dialog.labelScale->text(), QStringLiteral("100%"));
    QVERIFY(!dialog.pushButtonZoomOut->isEnabled());
    for (int i = 0; i < 4; ++i) dialog.clickedZoomIn(false);
    QCOMPARE(dialog.zoomFactor(), 4);
    QCOMPARE(dialog.labelScale->text(), QStringLiteral("400%"));
    QVERIFY(!dialog.pushButtonZoomIn->isEnabled());
    QVERIFY(dialog.pushButtonZoomOut->isEnabled());
    QCOMPARE(dialog.previewLabel()->pixmap().size(), QSize(20, 8));
    dialog.clickedZoomOut(false);
    QCOMPARE(dialog.previewLabel()->pixmap().size(), QSize(15, 6));
    // Inside a cell, away from the grid lines, the pixel's own colour.
    const QImage preview = dialog.previewLabel()->pixmap().toImage();
    QCOMPARE(preview.pixel(1, 1), GlobalEnvironment().ColorGraphic);
    QCOMPARE(preview.pixel(1, 4), GlobalEnvironment().ColorBackground);
    // A grid line between the cells' columns.
    QVERIFY(preview.pixel(2, 4) != GlobalEnvironment().ColorBackground || preview.pixel(3, 4) != GlobalEnvironment().ColorBackground);
  }

  // ---- the window tests' watch ----

  // A box that the code under test runs while no script expects one fails the test at once,
  // naming it, and is closed as Escape closes it; the code goes on along its cancel path.
  void AnUnscriptedBoxFailsItsTestAtOnce() {
    const int before = varn_test::UnexpectedModalWindows();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Unscripted"), QStringLiteral("Nobody answers this"), QMessageBox::Ok | QMessageBox::Cancel);
    QEXPECT_FAIL("", "the box was not scripted", Continue);
    const int answer = box.exec();
    QCOMPARE(varn_test::UnexpectedModalWindows(), before + 1);
    QCOMPARE(answer, int(QMessageBox::Cancel));
    // With a script waiting for it, the same box is the script's to answer.
    ModalScript script;
    script.Then([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
    box.exec();
    QVERIFY(script.Done());
    QCOMPARE(varn_test::UnexpectedModalWindows(), before + 1);
  }

  // ---- display settings ----

  void DisplaySettings() {
    DataDisplay display;
    display.Width = 800;
    display.Height = 8;
    display.GridWidth = 4;
    display.GridHeight = 200;
    display.Font = EditFont(QStringLiteral("No Such Family"), 13, 63, true);
    display.PassTitle = QStringLiteral("Code");
    EditHardwareWidget dialog;
    dialog.setContent(display);
    QCOMPARE(dialog.lineEditPassword->text(), QStringLiteral("000000"));
    QCOMPARE(dialog.comboBoxFontSize->currentText(), QStringLiteral("13"));
    QVERIFY(!dialog.checkBoxFontWeight->isChecked());
    dialog.pushButton240x128->click();
    QCOMPARE(display.Width, 800);  // nothing reaches the project before OK
    DataDisplay back = display;
    dialog.getContent(back);
    QCOMPARE(back.Width, 240);
    QCOMPARE(back.Height, 128);
    QCOMPARE(back.GridWidth, 4);
    QCOMPARE(back.GridHeight, 128);
    // A family not installed here stays as stored.
    QCOMPARE(back.Font, EditFont(QStringLiteral("No Such Family"), 13, 50, true));
    QCOMPARE(back.PassTitle, QStringLiteral("Code"));
    QCOMPARE(back.Password, QStringLiteral("000000"));

    display.Password = QStringLiteral("42");
    display.Font = EditFont(QFontDatabase::families().value(0), 8, 75, false);
    dialog.setContent(display);
    dialog.getContent(back);
    QCOMPARE(back.Password, QStringLiteral("42"));
    QCOMPARE(back.Font, EditFont(QFontDatabase::families().value(0), 8, 75, false));
    QCOMPARE(dialog.comboBoxFontFamily->count(), QFontDatabase::families().size());

    const std::pair<QPushButton*, QSize> presets[] = {
        {dialog.pushButton122x32, {122, 32}},   {dialog.pushButton128x64, {128, 64}},   {dialog.pushButton192x64, {192, 64}},
        {dialog.pushButton160x128, {160, 128}}, {dialog.pushButton240x64, {240, 64}},   {dialog.pushButton240x128, {240, 128}},
        {dialog.pushButton320x240, {320, 240}}};
    for (const auto& [button, size] : presets) {
      button->click();
      QCOMPARE(QSize(dialog.spinBoxWidth->value(), dialog.spinBoxHeight->value()), size);
    }
  }

  // OK takes a default font size that the panel carries, and a stored one the user typed nothing
  // over, also one beyond those; any other size typed is refused with a message (an empty field
  // is told as empty), and the dialog stays open with the size to correct.
  void DisplaySettingsFontSize_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("typed");  // null: left as shown
    QTest::addColumn<bool>("taken");
    QTest::newRow("standard size as shown") << 8 << QString() << true;
    QTest::newRow("1") << 8 << "1" << true;
    QTest::newRow("largest carried") << 8 << "72" << true;
    QTest::newRow("one more") << 8 << "73" << false;
    QTest::newRow("200") << 8 << "200" << false;
    QTest::newRow("beyond int") << 8 << "99999999999" << false;
    QTest::newRow("0") << 8 << "0" << false;
    QTest::newRow("negative") << 8 << "-4" << false;
    QTest::newRow("no number") << 8 << "big" << false;
    QTest::newRow("empty") << 8 << "" << false;
    // A stored size beyond the carried ones stays while the user leaves it alone.
    QTest::newRow("stored 100 as shown") << 100 << QString() << true;
    QTest::newRow("stored 100 typed again") << 100 << "100" << true;
    QTest::newRow("stored 100 changed to 101") << 100 << "101" << false;
    QTest::newRow("stored 0 as shown") << 0 << QString() << true;
    QTest::newRow("stored 96 as shown") << 96 << QString() << true;
    QTest::newRow("stored 96 emptied") << 96 << "" << false;
    QTest::newRow("stored 0 typed again") << 0 << "0" << true;
  }
  void DisplaySettingsFontSize() {
    QFETCH(int, stored);
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    const paneltest::InstalledTranslation english(QStringLiteral("en_US"));
    DataDisplay display;
    display.Font.FontSize = stored;
    paneltest::ScriptedPrompts prompts;
    EditHardwareWidget dialog(GlobalEnvironment(), prompts);
    dialog.setContent(display);
    dialog.show();
    if (!typed.isNull()) {
      // Typed as the user types: the field's text cleared, then key by key.
      QLineEdit* edit = dialog.comboBoxFontSize->lineEdit();
      edit->setFocus();
      edit->selectAll();
      QTest::keyClick(edit, Qt::Key_Delete);
      QTest::keyClicks(edit, typed);
    }
    dialog.pushButtonOk->click();
    QCOMPARE(prompts.shown.size(), size_t(taken ? 0 : 1));
    QCOMPARE(dialog.isVisible(), !taken);
    QCOMPARE(dialog.result(), taken ? int(QDialog::Accepted) : 0);
    const QString shown = typed.isNull() ? QString::number(stored) : typed;
    if (!taken) {
      QCOMPARE(prompts.shown[0].kind, QStringLiteral("warning"));
      QCOMPARE(prompts.shown[0].text,
               shown.trimmed().isEmpty()
                   ? QStringLiteral("The font size is empty: a panel carries font sizes from 1 to 72 points.")
                   : QStringLiteral("Font size %1 cannot be used: a panel carries font sizes from 1 to 72 points.").arg(shown.trimmed()));
      QCOMPARE(dialog.comboBoxFontSize->currentText(), shown);
      QVERIFY(dialog.comboBoxFontSize->lineEdit()->hasSelectedText() || shown.isEmpty());
    }
    DataDisplay back = display;
    back.Font.FontSize = -99;
    dialog.getContent(back);
    QCOMPARE(back.Font.FontSize, taken ? shown.toInt() : -99);
    // A refused size never becomes an entry of the list.
    QCOMPARE(dialog.comboBoxFontSize->findText(QStringLiteral("200")), -1);
  }
 private:
  QTemporaryDir pictures;
  QString largePicture;
};

QTEST_MAIN(TestDialogs)
#include "tst_Dialogs.moc"
