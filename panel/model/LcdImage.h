// The panel image: one tree of blocks that the operator panel runs. Every block is its total
// length (4 bytes, header and children included), its tag (2), its own length (2), its own
// content and then its child blocks; all integers are little-endian. Fonts and bitmaps are
// reached through block references (image offset of the referenced block's content) and texts
// are lists of glyph indices into a text font.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace Tovra { inline namespace VarnPanel {

enum LcdTag : uint16_t {
  kTagRoot = 0x10,
  kTagVariable = 0x20,
  kTagTextList = 0x21,
  kTagBitmapList = 0x22,
  kTagDate = 0x23,
  kTagTime = 0x24,
  kTagStaticText = 0x30,
  kTagAnimationText = 0x31,
  kTagStaticBitmap = 0x32,
  kTagAnimationBitmap = 0x33,
  kTagStaticBar = 0x34,
  kTagAnimationBar = 0x35,
  kTagPage = 0x40,
  kTagTextFont = 0x50,
  kTagNumberFont = 0x51,
  kTagBitmap = 0x51,  // the same tag as a number font
};

constexpr int kBlockHeaderSize = 8;
// The largest own content and glyph record that their length fields can hold.
constexpr int kMaxOwnLength = 0xFFFF;
// A bitmap block's own content is its width and height, two bytes each, then its pixel bytes.
constexpr int kMostBitmapPixelBytes = kMaxOwnLength - 4;
constexpr int kMaxGlyphRecordSize = 0xFF;
constexpr int kGlyphRecordHeadSize = 4;
// Group mask of the password page that every image carries after the project's pages.
constexpr int32_t kPasswordPageGroupMask = 0x8000;
constexpr int kGlyphListEnd = 0xFFFF;
// The highest panel password.
constexpr uint32_t kMaxPanelPassword = 999999;

// The characters of a number font, in record order: digits, ".", "-", ":", space, A to Z,
// a to z.
extern const QString kNumberFontCharacters;
constexpr int kNumberFontSize = 66;

// The low 8, 16 or 32 bits of a value, little-endian.
void PushU8(QByteArray& image, int64_t value);
void PushU16(QByteArray& image, int64_t value);
void PushU32(QByteArray& image, int64_t value);
void PatchU16(QByteArray& image, qsizetype at, int64_t value);
void PatchU32(QByteArray& image, qsizetype at, int64_t value);

// Appends a block header with its tag and zero lengths; returns the block's offset.
qsizetype BeginLcdBlock(QByteArray& image, LcdTag tag);
// The size of the own content written since the block began.
inline qsizetype OwnLength(const QByteArray& image, qsizetype block) { return image.size() - block - kBlockHeaderSize; }
// Stores the own length; false, nothing stored, when it does not fit in its 16 bits.
bool PatchOwnLength(QByteArray& image, qsizetype block);
// Stores the total length once the block and its children are written.
void EndLcdBlock(QByteArray& image, qsizetype block);

// The image as text: "0x" and two lowercase hexadecimal digits and ", " per byte, CR LF after
// every sixteenth byte.
QString DumpLcdImage(const QByteArray& image);

} }  // namespace Tovra::VarnPanel
