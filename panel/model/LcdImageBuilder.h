// Compiles the panel project into the panel image: the pages with their elements in one pass,
// then the generated password page, then one block per distinct text font, number font and
// bitmap. References to fonts, glyphs and bitmaps are written as placeholders and patched once
// their blocks stand. Addresses become operand words through the PLC type's variable library;
// the first refused address stops the build and names its page and unit.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/DataDisplay.h"
#include "model/GlyphRasterizer.h"
#include "model/LcdImage.h"

namespace Tovra { inline namespace VarnPanel {

class VarLibrary;

// The font sizes, in points, that the panel image carries. A glyph record holds 251 pixel bytes
// (kMaxGlyphRecordSize less its head): as many columns as the font's widest character, each
// column the font's whole line, (rows + 7) / 8 bytes. At the panel's 96 dpi a line is at least
// an em (size x 96 / 72 pixels) tall, and no character a text shows (a full stop, an "i", a
// stroke) is narrower than a fifth of an em. The largest size at which such a glyph still fits
// is the bound: at 72 points an em is 96 pixels, 20 columns of 12 bytes; at 73 points 20 columns
// of 13 bytes no longer fit. (Measured with the fonts here, the narrowest printable character of
// any family fits up to 68 points, and a number font, whose widest character is about an em,
// up to 31, or 38 in a monospaced family.) Within the bound the builder measures a font and
// refuses it when its glyphs do not fit; beyond it the font is refused unmeasured, so that no
// compile spends long on a size no panel shows (Qt's metrics even overflow at thousands of
// points). The font fields take the sizes from kMinFontSize to kMaxFontSize.
constexpr bool NarrowestGlyphFits(int32_t points) {
  const int64_t em = (static_cast<int64_t>(points) * kPanelDpi + 71) / 72;
  const int64_t columns = (em + 4) / 5, columnBytes = (em + 7) / 8;
  return columns * columnBytes <= kMaxGlyphRecordSize - kGlyphRecordHeadSize;
}
constexpr int32_t LargestCarriedFontSize() {
  int32_t points = 1;
  while (NarrowestGlyphFits(points + 1)) ++points;
  return points;
}
constexpr int32_t kMinFontSize = 1;
constexpr int32_t kMaxFontSize = LargestCarriedFontSize();
static_assert(kMaxFontSize == 72);
constexpr bool IsCarriedFontSize(int32_t points) { return points >= kMinFontSize && points <= kMaxFontSize; }

// Where something of the image comes from: a unit of a project page, or a unit of the
// generated password page.
struct ImageCause {
  int Page = 0;
  int Unit = 0;
  bool PasswordPage = false;
};

struct ImageGlyphUse {
  char16_t CodeUnit = 0;
  std::vector<qsizetype> Offsets;  // 2-byte glyph-index placeholders
};

struct ImageTextFont {
  EditFont Font;
  std::vector<qsizetype> References;  // 4-byte block-reference placeholders
  std::vector<ImageGlyphUse> Glyphs;  // in order of first use: the glyph index is the position
  QHash<char16_t, int> GlyphIndex;
  ImageCause FirstUse;
};

struct ImageNumberFont {
  EditFont Font;
  std::vector<qsizetype> References;
  ImageCause FirstUse;
};

struct ImageBitmapRef {
  QString Name;
  std::vector<qsizetype> References;
  ImageCause FirstUse;
};

class LcdImageBuilder {
 public:
  // The current PLC type's variable library and Qt's rendering.
  LcdImageBuilder();
  // A builder over a library (none refuses every address) and a rasteriser, which must outlive
  // it.
  LcdImageBuilder(const VarLibrary* library, GlyphRasterizer& rasterizer);

  // Writes the whole image. Raises ExceptionError: "BinaryAddressError" (an address the library
  // refuses, or a value type outside 0..9), "BinaryBitmapNotFoundError" (a bitmap name the
  // library lacks), "BinaryBlockLengthError", "BinaryFontLengthError" and
  // "BinaryBitmapLengthError" (an element, font or bitmap block of more than 65535 bytes of own
  // content), "BinaryGlyphSizeError" (a font whose glyph records would exceed 255 bytes, raised
  // unmeasured at the first unit that needs a glyph of a font above kMaxFontSize). Call once per
  // builder.
  void Build(const DataDisplay& display);

  const QByteArray& Image() const { return image_; }
  QString DumpLcdImage() const { return Tovra::DumpLcdImage(image_); }

  // The page and unit being written, or, after a failure, those of the unit that caused it;
  // a cause on the generated password page gives the last project page (0 without pages) and
  // unit 0xFFFF, the page itself.
  int CurrentPageNumber() const { return currentPage_; }
  int CurrentUnitNumber() const { return currentUnit_; }
  // The selection that shows the cause of a failure: (page << 16) | unit of the counters. A
  // cause on the password page selects the last project page, so that a page stays selected.
  int32_t ErrorSelection() const { return MakeSelection(currentPage_, currentUnit_); }

  const std::vector<ImageTextFont>& TextFonts() const { return textFonts_; }
  const std::vector<ImageNumberFont>& NumberFonts() const { return numberFonts_; }
  const std::vector<ImageBitmapRef>& Bitmaps() const { return bitmaps_; }

 private:
  void WritePage(const DataPage& page);
  void WriteUnit(const Unit& unit);
  void WriteHead(const EditBase& base);
  void WriteAnimation(const EditAnimation& animation);
  void WriteUnitBlock(LcdTag tag, const EditBase& base, const EditAnimation* animation, const std::function<void()>& fields);
  void WriteVariable(const EditVariable& unit);
  void WriteDateOrTime(LcdTag tag, const EditBase& base, const EditFont& font, int32_t editEnable);
  void WriteTextList(const EditTextList& unit);
  void WriteBitmapList(const EditBitmapList& unit);
  void WriteText(LcdTag tag, const EditStaticText& unit, const EditAnimation* animation);
  void WriteBitmap(LcdTag tag, const EditStaticBitmap& unit, const EditAnimation* animation);
  void WriteBar(LcdTag tag, const EditStaticProgressBar& unit, const EditAnimation* animation);
  void WriteGlyphList(ImageTextFont& font, const QString& text);

  ImageTextFont& UseTextFont(const EditFont& font);
  void UseTextGlyph(ImageTextFont& font, char16_t codeUnit);
  void UseNumberFont(const EditFont& font);
  void UseBitmap(const QString& name);
  // Raises the glyph size error for the unit being written when the font is above the sizes the
  // image carries.
  void RefuseUncarriedFont(const EditFont& font);

  void WriteTextFontBlock(const ImageTextFont& font);
  void WriteNumberFontBlock(const ImageNumberFont& font);
  void WriteFontBlock(LcdTag tag, const EditFont& font, const QString& characters, const ImageCause& cause);
  // Closes a font or bitmap block's own content, or raises the length error of its kind.
  void PatchOwnLengthOf(qsizetype block, const char* lengthErrorKey, const ImageCause& cause, const QString& detailHead = QString());
  void WriteBitmapBlock(const ImageBitmapRef& bitmap);
  void PatchOwnLengthOf(qsizetype block);

  uint32_t Resolve(const char* accessClass, const QString& address);
  uint32_t ResolveBitOrWord(const QString& address);
  uint32_t ResolveByConstType(int32_t constType, const QString& address);
  // The first bitmap of the project's library with exactly that name, or null.
  const LibraryBitmap* FindLibraryBitmap(const QString& name) const;

  // Points the counters at the cause and raises the key with the cause's page and unit lines
  // after the detail's own lines.
  [[noreturn]] void Fail(const char* key, const ImageCause& cause, const QString& detailHead = QString());
  ImageCause CurrentCause() const { return {currentPage_, currentUnit_, writingPasswordPage_}; }

  const VarLibrary* library_;
  GlyphRasterizer& rasterizer_;
  const DataDisplay* display_ = nullptr;
  std::vector<ImageTextFont> textFonts_;
  std::vector<ImageNumberFont> numberFonts_;
  std::vector<ImageBitmapRef> bitmaps_;
  QHash<QString, size_t> bitmapIndex_;
  QByteArray image_;
  int currentPage_ = 0;
  int currentUnit_ = 0;
  bool writingPasswordPage_ = false;
};

// The operator panel's number of a password text: leading white space skipped, then decimal
// digits up to the first other character. False when no digit stands there or the number
// exceeds 32 bits.
bool ParseWideUInt(const QString& text, uint32_t& number);

// The text as the image draws it: a line break or tab would lay a glyph out as two lines, so
// each of CR, LF and tab counts as a blank.
char16_t GlyphCodeUnit(char16_t codeUnit);

} }  // namespace Tovra::VarnPanel
