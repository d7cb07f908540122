/*
 * Writes the panel image's integers and block frames. Values are appended or overwritten byte by
 * byte, lowest byte first. A block opens with a zeroed 8-byte header whose tag is set at once; its
 * own length is patched when its own content ends, and its total length after its children. So a
 * caller goes BeginLcdBlock, own content, PatchOwnLength, children, EndLcdBlock.
 */
#include "model/LcdImage.h"

namespace Tovra { inline namespace VarnPanel {

const QString kNumberFontCharacters = QStringLiteral("0123456789.-: ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

namespace {

void PushLittleEndian(QByteArray& image, int64_t value, int bytes) {
  // Casting to unsigned before shifting keeps negative values well defined: -1 pushed as two bytes
  // gives 0xFF, 0xFF.
  for (int i = 0; i < bytes; ++i) image.append(static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF));
}

void PatchLittleEndian(QByteArray& image, qsizetype at, int64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) image[at + i] = static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF);
}

}  // namespace

void PushU8(QByteArray& image, int64_t value) { PushLittleEndian(image, value, 1); }
void PushU16(QByteArray& image, int64_t value) { PushLittleEndian(image, value, 2); }
void PushU32(QByteArray& image, int64_t value) { PushLittleEndian(image, value, 4); }
void PatchU16(QByteArray& image, qsizetype at, int64_t value) { PatchLittleEndian(image, at, value, 2); }
void PatchU32(QByteArray& image, qsizetype at, int64_t value) { PatchLittleEndian(image, at, value, 4); }

qsizetype BeginLcdBlock(QByteArray& image, LcdTag tag) {
  const qsizetype block = image.size();
  image.append(kBlockHeaderSize, '\0');
  // The tag sits at offset 4, after the 4-byte total length; both length fields stay zero until
  // patched.
  PatchU16(image, block + 4, tag);
  return block;
}

bool PatchOwnLength(QByteArray& image, qsizetype block) {
  const qsizetype own = OwnLength(image, block);
  if (own > kMaxOwnLength) return false;
  PatchU16(image, block + 6, own);
  return true;
}

void EndLcdBlock(QByteArray& image, qsizetype block) { PatchU32(image, block, image.size() - block); }

QString DumpLcdImage(const QByteArray& image) {
  static const char kDigits[] = "0123456789abcdef";
  QString text;
  text.reserve(image.size() * 6 + image.size() / 8);
  for (qsizetype p = 0; p < image.size(); ++p) {
    const auto byte = static_cast<uint8_t>(image[p]);
    text += QLatin1String("0x");
    text += QLatin1Char(kDigits[byte >> 4]);
    text += QLatin1Char(kDigits[byte & 0xF]);
    text += QLatin1String(", ");
    // Sixteen bytes per line: byte 15 is followed by CR LF, byte 16 starts the next line.
    if ((p + 1) % 16 == 0) text += QLatin1String("\r\n");
  }
  return text;
}

} }  // namespace Tovra::VarnPanel
