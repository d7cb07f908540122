/*
 * Turns a DataDisplay into the panel image in one Build call: the root block with size and
 * password, each project page with its units, a generated password page, then one block per
 * distinct text font, number font and bitmap. While units are written, each use of a font, glyph
 * or bitmap appends a zero placeholder and records its offset in textFonts_, numberFonts_ or
 * bitmaps_. The trailing blocks patch those offsets once their own offset is known. currentPage_,
 * currentUnit_ and writingPasswordPage_ track the unit being written, so each recorded first use
 * and each Fail can name where a problem arose.
 */
#include "model/LcdImageBuilder.h"

#include <algorithm>

#include "lib/ExceptionError.h"
#include "lib/PanelUtil.h"
#include "lib/PlcTypeCatalogue.h"
#include "lib/VarLibrary.h"

namespace Tovra { inline namespace VarnPanel {

namespace {

// A function-local static, created on first use and shared by every builder made with the default
// constructor.
QtGlyphRasterizer& SharedQtRasterizer() {
  static QtGlyphRasterizer rasterizer;
  return rasterizer;
}

// The password page that every image carries after the project's pages.
DataPage PasswordPage(const DataDisplay& display) {
  // Only font and text are set on the title; its position and flags stay as a default
  // EditStaticText has them.
  EditStaticText title;
  title.Font = display.Font;
  title.Text = display.PassTitle;
  EditVariable entry;
  entry.X = 16;
  entry.Y = 16;
  entry.Font = display.Font;
  entry.EditEnable = 1;
  entry.EditAuto = true;
  entry.EditDepth = 6;
  // A six-digit editable entry at (16, 16) whose range 0..999999 matches the password the root
  // block stores; value type 9 makes ResolveByConstType read SMD40 with the "Dv:" class.
  entry.ConstType = 9;
  entry.CharWidth = 6;
  entry.Digit = 0;
  entry.ValueMin = 0;
  entry.ValueMax = static_cast<int32_t>(kMaxPanelPassword);
  entry.Address = QStringLiteral("SMD40");
  DataPage page;
  page.GroupMask = kPasswordPageGroupMask;
  page.Units = {title, entry};
  return page;
}

}  // namespace

// Accumulates in 64 bits and stops as soon as the value passes UINT32_MAX, so the product never
// overflows: "4294967296" fails at its last digit, while " 12ab" gives 12.
bool ParseWideUInt(const QString& text, uint32_t& number) {
  qsizetype at = 0;
  while (at < text.size() && text[at].isSpace()) ++at;
  uint64_t value = 0;
  const qsizetype first = at;
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
    value = value * 10 + static_cast<uint64_t>(text[at].unicode() - u'0');
    if (value > UINT32_MAX) return false;
  }
  // No digit after the blanks, as in empty text or "-5", returns false with number untouched.
  if (at == first) return false;
  number = static_cast<uint32_t>(value);
  return true;
}

char16_t GlyphCodeUnit(char16_t codeUnit) {
  return codeUnit == u'\r' || codeUnit == u'\n' || codeUnit == u'\t' ? u' ' : codeUnit;
}

LcdImageBuilder::LcdImageBuilder() : LcdImageBuilder(CurrentVarLibrary(), SharedQtRasterizer()) {}

LcdImageBuilder::LcdImageBuilder(const VarLibrary* library, GlyphRasterizer& rasterizer) : library_(library), rasterizer_(rasterizer) {}

// display_ points at the caller's display; FindLibraryBitmap and Fail read it while Build runs.
void LcdImageBuilder::Build(const DataDisplay& display) {
  display_ = &display;
  const qsizetype root = BeginLcdBlock(image_, kTagRoot);
  PushU16(image_, display.Width);
  PushU16(image_, display.Height);
  uint32_t password = 0;
  // A password that does not parse counts as 0, and one above 999999 is stored as 999999:
  // "1234567" gives 999999.
  if (!ParseWideUInt(display.Password, password)) password = 0;
  PushU32(image_, std::min(password, kMaxPanelPassword));
  // The result is not checked: the root's own content is always 8 bytes.
  PatchOwnLength(image_, root);

  // All pages are written before any font or bitmap block, so every placeholder exists when the
  // trailing blocks patch it.
  for (size_t p = 0; p < display.Pages.size(); ++p) {
    currentPage_ = static_cast<int>(p);
    WritePage(display.Pages[p]);
  }
  // The page counter keeps the last project page here; the flag tells the password page's
  // units apart from that page's.
  writingPasswordPage_ = true;
  WritePage(PasswordPage(display));
  writingPasswordPage_ = false;

  // Resource blocks follow in order of first use, text fonts before number fonts before bitmaps;
  // they are children of the root.
  for (const ImageTextFont& font : textFonts_) WriteTextFontBlock(font);
  for (const ImageNumberFont& font : numberFonts_) WriteNumberFontBlock(font);
  for (const ImageBitmapRef& bitmap : bitmaps_) WriteBitmapBlock(bitmap);
  EndLcdBlock(image_, root);
}

void LcdImageBuilder::WritePage(const DataPage& page) {
  // A page's own content is only its 2-byte group mask; its units follow as child blocks.
  const qsizetype block = BeginLcdBlock(image_, kTagPage);
  PushU16(image_, page.GroupMask);
  PatchOwnLength(image_, block);
  for (size_t u = 0; u < page.Units.size(); ++u) {
    currentUnit_ = static_cast<int>(u);
    WriteUnit(page.Units[u]);
  }
  EndLcdBlock(image_, block);
}

void LcdImageBuilder::WriteUnit(const Unit& unit) {
  // The last branch's static_assert makes a Unit alternative without a branch fail to compile.
  // Static kinds pass a null animation, so their blocks carry no animation words.
  std::visit(
      [this](const auto& u) {
        using T = std::decay_t<decltype(u)>;
        if constexpr (std::is_same_v<T, EditVariable>) WriteVariable(u);
        else if constexpr (std::is_same_v<T, EditDate>) WriteDateOrTime(kTagDate, u, u.Font, u.EditEnable);
        else if constexpr (std::is_same_v<T, EditTime>) WriteDateOrTime(kTagTime, u, u.Font, u.EditEnable);
        else if constexpr (std::is_same_v<T, EditTextList>) WriteTextList(u);
        else if constexpr (std::is_same_v<T, EditBitmapList>) WriteBitmapList(u);
        else if constexpr (std::is_same_v<T, EditStaticText>) WriteText(kTagStaticText, u, nullptr);
        else if constexpr (std::is_same_v<T, EditAnimationText>) WriteText(kTagAnimationText, u, &u.Animation);
        else if constexpr (std::is_same_v<T, EditStaticBitmap>) WriteBitmap(kTagStaticBitmap, u, nullptr);
        else if constexpr (std::is_same_v<T, EditAnimationBitmap>) WriteBitmap(kTagAnimationBitmap, u, &u.Animation);
        else if constexpr (std::is_same_v<T, EditStaticProgressBar>) WriteBar(kTagStaticBar, u, nullptr);
        else if constexpr (std::is_same_v<T, EditAnimationProgressBar>) WriteBar(kTagAnimationBar, u, &u.Animation);
        else static_assert(sizeof(T) == 0, "every element kind has a block");
      },
      unit);
}

// Every element block shares one head: X and Y in 2 bytes, Show and Invert in 1, then with an
// animation four resolved 4-byte operand words, then the kind's own fields. An own length above
// 65535 raises BinaryBlockLengthError for the unit being written.
void LcdImageBuilder::WriteUnitBlock(LcdTag tag, const EditBase& base, const EditAnimation* animation, const std::function<void()>& fields) {
  const qsizetype block = BeginLcdBlock(image_, tag);
  PushU16(image_, base.X);
  PushU16(image_, base.Y);
  PushU8(image_, base.Show);
  PushU8(image_, base.Invert);
  if (animation != nullptr) {
    // Offsets move by values, show and invert follow conditions.
    PushU32(image_, Resolve("Wv:", animation->VarX));
    PushU32(image_, Resolve("Wv:", animation->VarY));
    PushU32(image_, Resolve("Tv:", animation->VarShow));
    PushU32(image_, Resolve("Tv:", animation->VarInvert));
  }
  // The fields may register placeholders, which record image_.size() at that moment, so they must
  // be appended straight into image_ in their final place.
  fields();
  PatchOwnLengthOf(block);
  EndLcdBlock(image_, block);
}

void LcdImageBuilder::WriteVariable(const EditVariable& unit) {
  WriteUnitBlock(kTagVariable, unit, nullptr, [&] {
    UseNumberFont(unit.Font);
    PushU8(image_, unit.EditEnable);
    PushU8(image_, unit.EditAuto ? 1 : 0);
    PushU8(image_, unit.EditDepth);
    PushU8(image_, unit.ConstType);
    PushU8(image_, unit.CharWidth);
    PushU8(image_, unit.Digit);
    PushU32(image_, unit.ValueMin);
    PushU32(image_, unit.ValueMax);
    PushU32(image_, ResolveByConstType(unit.ConstType, unit.Address));
  });
}

void LcdImageBuilder::WriteDateOrTime(LcdTag tag, const EditBase& base, const EditFont& font, int32_t editEnable) {
  WriteUnitBlock(tag, base, nullptr, [&] {
    UseNumberFont(font);
    PushU8(image_, editEnable);
  });
}

// After the font reference and edit flags comes the address, then the text count in 2 bytes and
// each text as its glyph list.
void LcdImageBuilder::WriteTextList(const EditTextList& unit) {
  WriteUnitBlock(kTagTextList, unit, nullptr, [&] {
    ImageTextFont& font = UseTextFont(unit.Font);
    PushU8(image_, unit.EditEnable);
    PushU8(image_, unit.EditLoop ? 1 : 0);
    PushU32(image_, ResolveBitOrWord(unit.Address));
    PushU16(image_, unit.Texts.size());
    for (const QString& text : unit.Texts) WriteGlyphList(font, text);
  });
}

void LcdImageBuilder::WriteBitmapList(const EditBitmapList& unit) {
  WriteUnitBlock(kTagBitmapList, unit, nullptr, [&] {
    PushU8(image_, unit.EditEnable);
    PushU8(image_, unit.EditLoop ? 1 : 0);
    PushU32(image_, ResolveBitOrWord(unit.Address));
    PushU16(image_, unit.Names.size());
    // Each name becomes a 4-byte placeholder patched later with that bitmap block's content
    // offset.
    for (const QString& name : unit.Names) UseBitmap(name);
  });
}

void LcdImageBuilder::WriteText(LcdTag tag, const EditStaticText& unit, const EditAnimation* animation) {
  WriteUnitBlock(tag, unit, animation, [&] { WriteGlyphList(UseTextFont(unit.Font), unit.Text); });
}

void LcdImageBuilder::WriteBitmap(LcdTag tag, const EditStaticBitmap& unit, const EditAnimation* animation) {
  WriteUnitBlock(tag, unit, animation, [&] { UseBitmap(unit.Name); });
}

void LcdImageBuilder::WriteBar(LcdTag tag, const EditStaticProgressBar& unit, const EditAnimation* animation) {
  // Width, height and range go in 2 bytes each.
  WriteUnitBlock(tag, unit, animation, [&] {
    PushU16(image_, unit.Width);
    PushU16(image_, unit.Height);
    PushU16(image_, unit.ValueMin);
    PushU16(image_, unit.ValueMax);
    // The bar shows a value.
    PushU32(image_, Resolve("Wv:", unit.Address));
  });
}

// Each UTF-16 code unit becomes one 2-byte glyph index, then the 0xFFFF end marker. If "A" is the
// font's first glyph, "A\tA" writes 0, 1, 0, 0xFFFF, the tab counted as a blank.
void LcdImageBuilder::WriteGlyphList(ImageTextFont& font, const QString& text) {
  for (const QChar ch : text) UseTextGlyph(font, GlyphCodeUnit(ch.unicode()));
  PushU16(image_, kGlyphListEnd);
}

// Fonts match by EditFont equality, so one font used on any page shares one block, named after its
// first unit. The returned reference points into textFonts_ and holds only until the next
// push_back.
ImageTextFont& LcdImageBuilder::UseTextFont(const EditFont& font) {
  auto found = std::find_if(textFonts_.begin(), textFonts_.end(), [&](const ImageTextFont& f) { return f.Font == font; });
  if (found == textFonts_.end()) {
    textFonts_.push_back(ImageTextFont{font, {}, {}, {}, CurrentCause()});
    found = std::prev(textFonts_.end());
  }
  found->References.push_back(image_.size());
  PushU32(image_, 0);
  return *found;
}

// The size check runs once per font, at its first glyph; a font used only by empty texts is never
// checked here.
void LcdImageBuilder::UseTextGlyph(ImageTextFont& font, char16_t codeUnit) {
  if (font.Glyphs.empty()) RefuseUncarriedFont(font.Font);
  auto found = font.GlyphIndex.constFind(codeUnit);
  if (found == font.GlyphIndex.constEnd()) {
    // A new code unit gets the next index, its position in Glyphs; repeats reuse it, so "aba"
    // yields 0, 1, 0.
    found = font.GlyphIndex.insert(codeUnit, static_cast<int>(font.Glyphs.size()));
    font.Glyphs.push_back(ImageGlyphUse{codeUnit, {}});
  }
  // The offset is taken before the zero is appended, so it points at the placeholder itself.
  font.Glyphs[static_cast<size_t>(*found)].Offsets.push_back(image_.size());
  PushU16(image_, 0);
}

// The size check runs on every use: a number font block always holds all of kNumberFontCharacters.
void LcdImageBuilder::UseNumberFont(const EditFont& font) {
  RefuseUncarriedFont(font);
  auto found = std::find_if(numberFonts_.begin(), numberFonts_.end(), [&](const ImageNumberFont& f) { return f.Font == font; });
  if (found == numberFonts_.end()) {
    numberFonts_.push_back(ImageNumberFont{font, {}, CurrentCause()});
    found = std::prev(numberFonts_.end());
  }
  found->References.push_back(image_.size());
  PushU32(image_, 0);
}

// Only the upper bound is checked; sizes below 1 reach MakePanelFont, which draws them at 1 point.
void LcdImageBuilder::RefuseUncarriedFont(const EditFont& font) {
  // Named with the unit that first needs a glyph of it, before any glyph is measured or drawn:
  // measuring a font of thousands of points alone takes minutes.
  if (font.FontSize > kMaxFontSize) Fail("BinaryGlyphSizeError", CurrentCause());
}

// Bitmaps are keyed by name, so one name anywhere shares one block; whether the library has it is
// checked only when that block is written.
void LcdImageBuilder::UseBitmap(const QString& name) {
  auto found = bitmapIndex_.constFind(name);
  if (found == bitmapIndex_.constEnd()) {
    found = bitmapIndex_.insert(name, bitmaps_.size());
    bitmaps_.push_back(ImageBitmapRef{name, {}, CurrentCause()});
  }
  bitmaps_[*found].References.push_back(image_.size());
  PushU32(image_, 0);
}

// Indices are patched from each glyph's position and the characters gathered in that order, so
// record k draws the glyph that index k names.
void LcdImageBuilder::WriteTextFontBlock(const ImageTextFont& font) {
  QString characters;
  characters.reserve(static_cast<qsizetype>(font.Glyphs.size()));
  for (size_t k = 0; k < font.Glyphs.size(); ++k) {
    for (qsizetype offset : font.Glyphs[k].Offsets) PatchU16(image_, offset, static_cast<int64_t>(k));
    characters += QChar(font.Glyphs[k].CodeUnit);
  }
  // Content begins right after the 8-byte header at the image's current end, where BeginLcdBlock
  // will append.
  const qsizetype content = image_.size() + kBlockHeaderSize;
  for (qsizetype offset : font.References) PatchU32(image_, offset, content);
  WriteFontBlock(kTagTextFont, font.Font, characters, font.FirstUse);
}

void LcdImageBuilder::WriteNumberFontBlock(const ImageNumberFont& font) {
  const qsizetype content = image_.size() + kBlockHeaderSize;
  for (qsizetype offset : font.References) PatchU32(image_, offset, content);
  WriteFontBlock(kTagNumberFont, font.Font, kNumberFontCharacters, font.FirstUse);
}

// Content is one byte of record size, then one equal-sized record per character: advance, left
// bearing, right bearing and height as a byte each, then the pixel bytes.
void LcdImageBuilder::WriteFontBlock(LcdTag tag, const EditFont& font, const QString& characters, const ImageCause& cause) {
  const qsizetype block = BeginLcdBlock(image_, tag);
  if (characters.isEmpty()) {
    // A font with no characters, used only by empty texts, is a single zero byte.
    PushU8(image_, 0);
  } else {
    // Every font here is within the sizes the image carries (RefuseUncarriedFont). It is measured
    // before anything is drawn, and one too large for its records is refused without rendering
    // its glyphs.
    const GlyphLayout layout = rasterizer_.Measure(font, characters);
    const int pixelBytes = layout.PixelBytes();
    // 12 columns of 2 bytes give 4 + 24 = 28 bytes per record, within 255; 20 columns of 13 bytes
    // give 264 and are refused.
    if (kGlyphRecordHeadSize + pixelBytes > kMaxGlyphRecordSize) Fail("BinaryGlyphSizeError", cause);
    // Records have one size: a block that would run past 65535 bytes is refused before drawing.
    if (1 + static_cast<int64_t>(kGlyphRecordHeadSize + pixelBytes) * characters.size() > kMaxOwnLength) {
      Fail("BinaryFontLengthError", cause);
    }
    std::vector<Glyph> glyphs;
    glyphs.reserve(static_cast<size_t>(characters.size()));
    rasterizer_.Rasterize(font, characters, layout, glyphs);
    PushU8(image_, kGlyphRecordHeadSize + pixelBytes);
    for (Glyph& glyph : glyphs) {
      // Each metric keeps its low byte, so a negative bearing is stored in two's complement: -2
      // becomes 0xFE.
      PushU8(image_, glyph.Advance);
      PushU8(image_, glyph.LeftBearing);
      PushU8(image_, glyph.RightBearing);
      PushU8(image_, glyph.Height);
      glyph.Pixels.resize(pixelBytes, '\0');  // every record exactly its size
      image_.append(glyph.Pixels);
    }
  }
  PatchOwnLengthOf(block, "BinaryFontLengthError", cause);
  EndLcdBlock(image_, block);
}

// The library lookup fails before any placeholder is patched; own content is width, height and the
// library's pixel bytes.
void LcdImageBuilder::WriteBitmapBlock(const ImageBitmapRef& bitmap) {
  const qsizetype block = BeginLcdBlock(image_, kTagBitmap);
  const LibraryBitmap* found = FindLibraryBitmap(bitmap.Name);
  // Named with the bitmap and the first unit that shows it.
  if (found == nullptr) Fail("BinaryBitmapNotFoundError", bitmap.FirstUse, DetailLine("xBitmapName", bitmap.Name));
  for (qsizetype offset : bitmap.References) PatchU32(image_, offset, block + kBlockHeaderSize);
  PushU16(image_, found->Width);
  PushU16(image_, found->Height);
  image_.append(found->Pixels);
  // Pixels longer than 65531 bytes push the own length past 65535 and raise
  // BinaryBitmapLengthError naming the bitmap.
  PatchOwnLengthOf(block, "BinaryBitmapLengthError", bitmap.FirstUse, DetailLine("xBitmapName", bitmap.Name));
  EndLcdBlock(image_, block);
}

// Element blocks report an overflow against the unit being written.
void LcdImageBuilder::PatchOwnLengthOf(qsizetype block) { PatchOwnLengthOf(block, "BinaryBlockLengthError", CurrentCause()); }

void LcdImageBuilder::PatchOwnLengthOf(qsizetype block, const char* lengthErrorKey, const ImageCause& cause, const QString& detailHead) {
  if (!PatchOwnLength(image_, block)) Fail(lengthErrorKey, cause, detailHead);
}

const LibraryBitmap* LcdImageBuilder::FindLibraryBitmap(const QString& name) const {
  for (const LibraryBitmap& bitmap : display_->Bitmaps) {
    if (bitmap.Name == name) return &bitmap;
  }
  return nullptr;
}

uint32_t LcdImageBuilder::Resolve(const char* accessClass, const QString& address) {
  uint32_t word = 0;
  if (library_ == nullptr || !library_->ResolveAddress(QLatin1String(accessClass), address, word)) {
    Fail("BinaryAddressError", CurrentCause());
  }
  return word;
}

uint32_t LcdImageBuilder::ResolveBitOrWord(const QString& address) {
  // The lists show a bit address's state or a word's value; their Bit box shows which one the
  // address is read as.
  uint32_t word = 0;
  // An address that resolves with "Tv:" wins; otherwise the "Wv:" attempt decides, and its failure
  // is the one reported.
  if (library_ != nullptr && library_->ResolveAddress(QStringLiteral("Tv:"), address, word)) return word;
  return Resolve("Wv:", address);
}

uint32_t LcdImageBuilder::ResolveByConstType(int32_t constType, const QString& address) {
  // Value types 0 to 9 map to classes: 1, 4 and 7 share "Bv:", 2, 5 and 8 "Wv:", 3, 6 and 9 "Dv:".
  static const char* const kClasses[] = {"Tv:", "Bv:", "Wv:", "Dv:", "Bv:", "Wv:", "Dv:", "Bv:", "Wv:", "Dv:"};
  // Out-of-range types fail before the table is indexed.
  if (constType < 0 || constType >= static_cast<int32_t>(std::size(kClasses))) Fail("BinaryAddressError", CurrentCause());
  return Resolve(kClasses[constType], address);
}

// Detail lines follow the caller's head: a password-page or 1-based page line, then the 1-based
// unit line. A cause on page 0, unit 2 adds page 1 and unit 3, and leaves the counters at 0 and 2
// for ErrorSelection.
void LcdImageBuilder::Fail(const char* key, const ImageCause& cause, const QString& detailHead) {
  QString detail = detailHead;
  if (cause.PasswordPage) {
    detail += DetailLine("xWrittingPasswordPage");
    // The password page has no place in the project: its last page stays selected, so that
    // the commands that place elements still have a page to place them on.
    currentPage_ = std::max(0, static_cast<int>(display_->Pages.size()) - 1);
    currentUnit_ = kPageItself;
  } else {
    detail += DetailLine("xWrittingPage", QString::number(cause.Page + 1));
    currentPage_ = cause.Page;
    currentUnit_ = cause.Unit;
  }
  // The unit line comes from the cause's own unit index, on the password page as well.
  detail += DetailLine("xWrittingUnit", QString::number(cause.Unit + 1));
  throw ExceptionError(key, detail);
}

} }  // namespace Tovra::VarnPanel
