// Operand texts of panel elements: access classes, tokens, matching against the regions of a
// memory-area library, packing into 32-bit words and the texts that describe a class.
#include <QChar>

#include "lib/ExceptionError.h"
#include "lib/VarLibrary.h"

namespace Tovra { inline namespace VarnPanel {

namespace {

// Every malformed access-class text ends here, and the parser never hands back a partial class.
[[noreturn]] void FormatFailure() { throw ExceptionError("FormatError"); }

bool IsAsciiDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }
bool IsCapital(QChar c) { return c.unicode() >= u'A' && c.unicode() <= u'Z'; }

// The four shapes of an access, by which of Width, Step and Offset count bits.
enum class Shape { None, BitBit, ByteAndBit, AddressedValue, BitNumberedValue };

// Classifies by which of Width, Step and Offset equal kWidthBit. The shapes are all three bit,
// Width only, none, or Offset bit with a non-bit Width and any Step. Other combinations, such as
// Width and Step bit with Offset not, give None.
Shape ShapeOf(const VarAccess& access) {
  const bool w = access.Width == kWidthBit, s = access.Step == kWidthBit, o = access.Offset == kWidthBit;
  if (w && s && o) return Shape::BitBit;
  if (w && !s && !o) return Shape::ByteAndBit;
  if (!w && !s && !o) return Shape::AddressedValue;
  if (!w && o) return Shape::BitNumberedValue;
  return Shape::None;
}

int32_t WidthFromLetter(QChar c) {
  switch (c.unicode()) {
    case u'T': return kWidthBit;
    case u'B': return kWidthByte;
    case u'W': return kWidthWord;
    case u'D': return kWidthDword;
    default: return -1;
  }
}

// 0 means the character is not a kind letter, which ParseAccessClass uses to send it to the region
// name instead.
int32_t KindFlag(QChar c) {
  switch (c.unicode()) {
    case u'a': return kUseAddress;
    case u'v': return kUseDirect;
    case u'p': return kUsePointer;
    case u'z': return kUseIndexed;
    default: return 0;
  }
}

// A size in bytes, compared by CheckRange with byte offsets.
int32_t RegionSize(const VarRegion& region) {
  return region.AreaEnd - region.AreaBegin;
}

}  // namespace

// The first section is a width letter followed by kind letters or 'c'. In list mode the second
// section starts with '+' or '-' for include or exclude, and each later section is one entry. For
// example, "Dva:+:bvM:" gives a dword class with address and direct kinds, including byte direct
// access to region "M".
void ParseAccessClass(const QString& text, AccessClass& accessClass) {
  QStringList sections = text.split(u':');
  // At least one ':' is required, and the text after the last one is dropped whatever it holds.
  if (sections.size() < 2) FormatFailure();
  sections.removeLast();  // whatever follows the last ":"
  // A mode section with no entry after it is refused.
  if (sections.size() == 2) FormatFailure();
  for (const QString& section : sections) {
    // Refusing empty sections also keeps the [0] accesses below in range.
    if (section.isEmpty()) FormatFailure();
  }
  AccessClass result;
  const QString& first = sections[0];
  result.Width = WidthFromLetter(first[0]);
  if (result.Width < 0) FormatFailure();
  for (qsizetype i = 1; i < first.size(); ++i) {
    // 'c' marks a class that also accepts constants; DescribeAccess then adds the value range.
    const int32_t flag = first[i] == u'c' ? kClassConst : KindFlag(first[i]);
    if (flag == 0) FormatFailure();
    result.Flags |= flag;
  }
  if (sections.size() > 2) {
    if (sections[1][0] == u'+') {
      result.ListMode = AccessClass::kInclude;
    } else if (sections[1][0] == u'-') {
      result.ListMode = AccessClass::kExclude;
    } else {
      FormatFailure();
    }
    for (qsizetype s = 2; s < sections.size(); ++s) {
      AccessClassEntry entry;
      // An entry starts with the class width, which a lower-case width letter overrides.
      // Upper-case letters and other non-kind characters build the region name, so "bvM" gives
      // byte width, direct kind and region "M".
      entry.Width = result.Width;
      for (QChar c : sections[s]) {
        const int32_t width = WidthFromLetter(c.toUpper());
        if (c.isLower() && width >= 0) {
          entry.Width = width;
        } else if (KindFlag(c) != 0) {
          entry.Flags |= KindFlag(c);
        } else {
          entry.RegionName += c;
        }
      }
      result.Entries.append(entry);
    }
  }
  // The class is assigned only at the end, so a failure leaves the caller's class unchanged.
  accessClass = result;
}

int32_t ParseAccessClassFlags(const QString& text) {
  AccessClass accessClass;
  ParseAccessClass(text, accessClass);
  return accessClass.Flags;
}

// Upper-cases ASCII letters and splits the text into a prefix token ("&", "*" or empty), then runs
// of capitals and of digits, with "." as its own token; other characters are dropped. A missing
// number before "." or at the end becomes "0". So "&vw10" gives ["&","VW","10"], "I0.3" gives
// ["","I","0",".","3"] and "M" gives ["","M","0"].
void SplitOperandTokens(const QString& text, QStringList& tokens) {
  tokens.clear();
  QString upper = text;
  for (QChar& c : upper) {
    if (c.unicode() >= u'a' && c.unicode() <= u'z') c = QChar(c.unicode() - u'a' + u'A');
  }
  qsizetype i = 0;
  if (!upper.isEmpty()) {
    if (upper[0] == u'&' || upper[0] == u'*') {
      tokens.append(upper.left(1));
      i = 1;
    } else {
      tokens.append(QString());
    }
  }
  tokens.append(QString());
  bool letters = true;
  for (; i < upper.size(); ++i) {
    const QChar c = upper[i];
    if (IsCapital(c)) {
      if (letters) {
        tokens.last() += c;
      } else {
        tokens.append(QString(c));
        letters = true;
      }
    } else if (c == u'.') {
      if (letters) tokens.append(QStringLiteral("0"));
      tokens.append(QStringLiteral("."));
      letters = true;
    } else if (IsAsciiDigit(c)) {
      if (!letters) {
        tokens.last() += c;
      } else if (tokens.last().isEmpty() && i + 1 < upper.size()) {
        tokens.last() += c;
      } else {
        tokens.append(QString(c));
        letters = false;
      }
    }
  }
  if (letters) tokens.append(QStringLiteral("0"));
}

// Peels optional parts off the tokens: ".bit" from the end, then a Z or V register with digit 0 to
// 7, then a leading K group of 1 to 8. What remains must be exactly prefix, area and number.
// "VW10Z3" gives register 3, and "VW10V" reads as V with "0", giving register 8.
bool ParsePanelOperand(const QString& text, PanelOperand& operand) {
  QStringList t;
  SplitOperandTokens(text, t);
  PanelOperand result;
  if (t.isEmpty()) return false;
  if (t[0] == u'&') {
    result.Kind = kUseAddress;
  } else if (t[0] == u'*') {
    result.Kind = kUsePointer;
  } else {
    result.Kind = kUseDirect;
  }
  // Requiring five tokens ensures that prefix, area and number remain after two are removed.
  if (t.size() >= 5 && t[t.size() - 2] == u'.') {
    result.BitText = t.last();
    t.resize(t.size() - 2);
  }
  if (t.size() >= 5 && (t[t.size() - 2] == u'Z' || t[t.size() - 2] == u'V')) {
    int32_t index = 0;
    if (!ParseDecimalNumber(t.last(), index) || index < 0 || index > 7) return false;
    result.IndexRegister = index + (t[t.size() - 2] == u'V' ? 8 : 0);
    t.resize(t.size() - 2);
  }
  if (t.size() >= 5 && t[1] == u'K') {
    int32_t group = 0;
    if (!ParseDecimalNumber(t[2], group) || group < 1 || group > 8) return false;
    result.GroupCount = group;
    t.remove(1, 2);
  }
  if (t.size() != 3) return false;
  result.AreaText = t[1];
  result.NumberText = t[2];
  // A register turns a direct operand into an indexed one, and an operand with & or * plus a
  // register is refused.
  if (result.IndexRegister >= 0) {
    if (result.Kind != kUseDirect) return false;
    result.Kind = kUseIndexed;
  }
  operand = result;
  return true;
}

// Registers 0 and 8 print as a bare "Z" and "V", others with their digit (11 gives "V3"), matching
// how ParsePanelOperand reads a bare letter as digit 0.
bool FormatPanelOperand(const PanelOperand& operand, QString& text) {
  QString result;
  switch (operand.Kind) {
    case kUseAddress: result = QStringLiteral("&"); break;
    case kUseDirect: case kUseIndexed: break;
    case kUsePointer: result = QStringLiteral("*"); break;
    default: return false;
  }
  if (operand.GroupCount >= 0) result += QStringLiteral("K") + QString::number(operand.GroupCount);
  result += operand.AreaText + operand.NumberText;
  const int32_t z = operand.IndexRegister;
  if (z >= 0) {
    result += z < 8 ? QStringLiteral("Z") : QStringLiteral("V");
    if (z % 8 != 0) result += QString::number(z % 8);
  }
  if (!operand.BitText.isEmpty()) result += QStringLiteral(".") + operand.BitText;
  text = result;
  return true;
}

// Pads with leading zeros to digits, then accepts only digits below base, in either case. Empty
// text fails when digits is 0 but reads as "000" = 0 when digits is 3. Base 16 "1F" gives 31.
bool ParseNumberInBase(const QString& text, int32_t& value, int32_t base, int32_t digits) {
  if (base != 8 && base != 10 && base != 16) return false;
  QString padded = text;
  if (digits > padded.size()) padded.prepend(QString(digits - padded.size(), u'0'));
  if (padded.isEmpty()) return false;
  int64_t number = 0;
  for (QChar c : padded) {
    const int d = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
    if (d < 0 || d >= base) return false;
    number = number * base + d;
    // Checking after each digit keeps the 64-bit accumulator from overflowing.
    if (number > INT32_MAX) return false;
  }
  value = static_cast<int32_t>(number);
  return true;
}

bool ParseDecimalNumber(const QString& text, int32_t& value) {
  return ParseNumberInBase(text, value, 10, 0);
}

void FormatNumberInBase(int64_t value, QString& text, int32_t base, int32_t digits) {
  // A library's radix other than these is printed in decimal, as the programming tool does.
  if (base != 8 && base != 10 && base != 16) base = 10;
  // Lower-case digits left-padded with zeros, so 31 in base 16 with 4 digits gives "001f".
  text = QString::number(value, base).toLower();
  if (digits > text.size()) text.prepend(QString(digits - text.size(), u'0'));
}

// fxMode 0 renumbers address, direct and pointer to 0, 1 and 2 and has no code for indexed; fxMode
// 1 renumbers direct to 0 and indexed to 1. Other modes pack the kind flag itself. Each value is
// then masked to its Length and shifted to its Pos, so 5 with Pos 8 and Length 3 adds 0x500.
void PackOperand(const OperandFields& fields, const PackVarLayout& layout, int32_t fxMode, uint32_t& word) {
  int32_t use = fields.Use;
  if (fxMode == 0) {
    switch (use) {
      case kUseAddress: use = 0; break;
      case kUseDirect: use = 1; break;
      case kUsePointer: use = 2; break;
      case kUseIndexed: throw ExceptionError("LogicError");
      default: break;
    }
  } else if (fxMode == 1) {
    if (use == kUseDirect) use = 0;
    else if (use == kUseIndexed) use = 1;
  }
  const std::pair<int32_t, PackPair> parts[] = {
      {use, layout.Use}, {fields.Slot, layout.Slot}, {fields.Width, layout.Width}, {fields.Bit, layout.Bit},
      {fields.Offset, layout.Offset}, {fields.Group, layout.K}, {fields.Index, layout.Z}};
  uint32_t result = 0;
  for (const auto& [value, pair] : parts) {
    // A Pos or Length of -1 marks a field the layout does not carry.
    if (pair.Pos == -1 || pair.Length == -1) continue;
    const uint32_t length = static_cast<uint32_t>(pair.Length);
    const uint32_t pos = static_cast<uint32_t>(pair.Pos);
    const uint64_t mask = length >= 32 ? 0xFFFFFFFFull : ((1ull << length) - 1);
    // Bits placed beyond bit 31 are lost; a position of 32 or more leaves nothing.
    if (pos < 32) result |= static_cast<uint32_t>(((static_cast<uint32_t>(value) & mask) << pos) & 0xFFFFFFFFull);
  }
  word = result;
}

bool VarLibrary::MatchOperand(const VarRegion& region, const VarAccess& access, const PanelOperand& operand, int32_t flags, int32_t width) const {
  // The kind must be allowed by both the region and the class flags, and the area must be region
  // name plus access name, such as "V" and "W" giving "VW".
  if (!(operand.Kind & region.Use) || !(operand.Kind & flags)) return false;
  if (operand.AreaText != region.Name + access.Name) return false;
  // & needs a byte access requested as dword, direct and indexed need equal widths, and * needs a
  // dword access with any non-bit requested width.
  switch (operand.Kind) {
    case kUseAddress: return access.Width == kWidthByte && width == kWidthDword;
    case kUseDirect: case kUseIndexed: return access.Width == width;
    case kUsePointer: return access.Width == kWidthDword && width != kWidthBit;
    default: return false;
  }
}

bool VarLibrary::ComputeFields(const VarRegion& region, const VarAccess& access, const PanelOperand& operand, OperandFields& fields) const {
  OperandFields f;
  f.Use = operand.Kind;
  f.Slot = region.Slot;
  f.Width = access.Width;
  int32_t number = 0;
  // Numbers below OffsetBegin are refused, and m is the number counted from the region start.
  if (!ParseNumberInBase(operand.NumberText, number, region.OffsetBase, region.OffsetLength) || number < region.OffsetBegin) return false;
  const int64_t m = static_cast<int64_t>(number) - region.OffsetBegin;
  const bool noGroup = operand.GroupCount < 0;
  int64_t offset = 0;
  switch (ShapeOf(access)) {
    case Shape::BitBit:
      if (!operand.BitText.isEmpty() || !noGroup) return false;
      // Bit numbering, so number 19 with OffsetBegin 0 gives offset 2 and bit 3.
      offset = m / 8;
      f.Bit = static_cast<int32_t>(m % 8);
      break;
    case Shape::ByteAndBit: {
      int32_t bit = 0;
      if (!ParseNumberInBase(operand.BitText, bit, region.BitOffsetBase, region.BitOffsetLength) || bit < region.BitOffsetBegin) return false;
      const int64_t b = static_cast<int64_t>(bit) - region.BitOffsetBegin;
      // The bit part may exceed 7 up to the Step width, spilling into later bytes. With a one-byte
      // Offset width and a 16-bit Step, "10.9" gives offset 11 and bit 1.
      if (b >= WidthBits(access.Step) || !noGroup) return false;
      offset = WidthBytes(access.Offset) * m + b / 8;
      f.Bit = static_cast<int32_t>(b % 8);
      break;
    }
    case Shape::AddressedValue:
      if (!operand.BitText.isEmpty() || !noGroup) return false;
      // The number counts units of the Offset width, so 4 with a two-byte Offset width gives
      // offset 8.
      offset = WidthBytes(access.Offset) * m;
      break;
    case Shape::BitNumberedValue:
      if (!operand.BitText.isEmpty()) return false;
      offset = m / 8;
      f.Bit = static_cast<int32_t>(m % 8);
      // K is kept, as K-1, only when the region enables groups and 4*K fits the width in bits. A
      // region with groups requires K and one without forbids it, so for a 32-bit width K is 1 to
      // 8.
      if (region.GroupEnable != 0 && !noGroup && 4 * operand.GroupCount <= WidthBits(access.Width)) {
        f.Group = operand.GroupCount - 1;
      } else if (region.GroupEnable != 0 || !noGroup) {
        return false;
      }
      break;
    case Shape::None:
      return false;
  }
  // Offsets past the 32-bit range are refused before narrowing.
  if (offset > INT32_MAX) return false;
  f.Offset = static_cast<int32_t>(offset);
  if (operand.Kind == kUseIndexed) {
    f.Index = operand.IndexRegister;
  } else if (operand.IndexRegister >= 0) {
    return false;
  }
  fields = f;
  return true;
}

// Bit accesses allow offsets up to size-1 with bit at most 7. With bit-numbered Step and Offset,
// the value must fit from offset and a nonzero bit needs one byte more: size 10 with a two-byte
// width accepts offset 8 bit 0 and refuses offset 8 bit 1. Otherwise the larger of width and step
// must fit, the offset must be a step multiple and the bit must be zero.
bool VarLibrary::CheckRange(const VarRegion& region, const VarAccess& access, const OperandFields& fields) const {
  const int64_t size = RegionSize(region);
  const int64_t offset = fields.Offset;
  if (access.Width == kWidthBit) {
    if (ShapeOf(access) == Shape::None) return false;
    return offset <= size - 1 && fields.Bit <= 7;
  }
  const int64_t bytes = WidthBytes(access.Width);
  if (access.Step == kWidthBit && access.Offset == kWidthBit) {
    if (offset > size - bytes) return false;
    return fields.Bit == 0 || offset < size - bytes;
  }
  if (access.Step != kWidthBit) {
    const int64_t larger = WidthBytes(std::max(access.Width, access.Step));
    return offset <= size - larger && offset % WidthBytes(access.Step) == 0 && fields.Bit == 0;
  }
  return false;
}

void VarLibrary::PackFields(const OperandFields& fields, uint32_t& word) const {
  PackOperand(fields, PackVar, FxMode, word);
}

bool VarLibrary::TryPair(const VarRegion& region, const VarAccess& access, const PanelOperand& operand, int32_t flags, int32_t width, uint32_t& word) const {
  OperandFields fields;
  // Match, compute and range check run in that order, and word is written only when all three
  // pass.
  if (!MatchOperand(region, access, operand, flags, width) || !ComputeFields(region, access, operand, fields) || !CheckRange(region, access, fields)) {
    return false;
  }
  PackFields(fields, word);
  return true;
}

// Walks the regions and their accesses in order and stops at the first pair that accepts the
// operand. In list mode the entries for this region and width come first: an include hit succeeds
// and an exclude hit rejects outright. Outside include mode the class's own flags and width are
// tried next.
bool VarLibrary::ResolveAddress(const QString& accessClassText, const QString& operandText, uint32_t& word) const {
  PanelOperand operand;
  if (!ParsePanelOperand(operandText, operand)) return false;
  AccessClass accessClass;
  // A malformed class throws, while a malformed operand only returns false.
  ParseAccessClass(accessClassText, accessClass);
  uint32_t packed = 0;
  for (const VarRegion& region : Regions) {
    for (const VarAccess& access : region.Accesses) {
      if (accessClass.ListMode != AccessClass::kNone) {
        for (const AccessClassEntry& entry : accessClass.Entries) {
          if (entry.RegionName != region.Name || entry.Width != access.Width) continue;
          if (TryPair(region, access, operand, entry.Flags, entry.Width, packed)) {
            if (accessClass.ListMode == AccessClass::kExclude) return false;
            word = packed;
            return true;
          }
        }
      }
      if (accessClass.ListMode != AccessClass::kInclude && TryPair(region, access, operand, accessClass.Flags, accessClass.Width, packed)) {
        word = packed;
        return true;
      }
    }
  }
  return false;
}

// Turns byte offset and bit back into the number in the region's base and digit count. For
// byte-and-bit, the part below a step boundary returns to the bit text, so a one-byte Offset width
// with a two-byte Step turns offset 11 bit 1 into number 10 and bit 9.
bool VarLibrary::FieldsToOperand(const VarRegion& region, const VarAccess& access, const OperandFields& fields, PanelOperand& operand) const {
  PanelOperand result;
  result.Kind = fields.Use;
  result.AreaText = region.Name + access.Name;
  int64_t number = 0;
  switch (ShapeOf(access)) {
    case Shape::BitBit:
      number = static_cast<int64_t>(fields.Offset) * 8 + fields.Bit + region.OffsetBegin;
      break;
    case Shape::ByteAndBit: {
      const int64_t s = WidthBytes(access.Step), o = WidthBytes(access.Offset);
      number = (fields.Offset - fields.Offset % s) / o + region.OffsetBegin;
      FormatNumberInBase(fields.Bit + (fields.Offset % s) * 8 + region.BitOffsetBegin, result.BitText, region.BitOffsetBase, region.BitOffsetLength);
      break;
    }
    case Shape::AddressedValue:
      number = fields.Offset / WidthBytes(access.Offset) + region.OffsetBegin;
      break;
    case Shape::BitNumberedValue:
      number = static_cast<int64_t>(fields.Offset) * 8 + fields.Bit + region.OffsetBegin;
      if (region.GroupEnable != 0) result.GroupCount = fields.Group + 1;
      break;
    case Shape::None:
      return false;
  }
  FormatNumberInBase(number, result.NumberText, region.OffsetBase, region.OffsetLength);
  if (fields.Use == kUseIndexed) result.IndexRegister = fields.Index;
  operand = result;
  return true;
}

// Formats the first and last direct operands, the first at offset and bit 0 and the last at the
// end that CheckRange allows. With groups enabled both use the largest K, the width in bits
// divided by 4. An unusable shape gives two empty texts.
std::pair<QString, QString> VarLibrary::AccessRangeTexts(const VarRegion& region, const VarAccess& access) const {
  const Shape shape = ShapeOf(access);
  if (shape == Shape::None) return {};
  OperandFields first;
  first.Use = kUseDirect;
  first.Slot = region.Slot;
  first.Width = access.Width;
  if (shape == Shape::BitNumberedValue && region.GroupEnable != 0) first.Group = WidthBits(access.Width) / 4 - 1;
  OperandFields last = first;
  const int32_t size = RegionSize(region);
  if (access.Width == kWidthBit) {
    last.Offset = size - 1;
    last.Bit = 7;
  } else if (shape == Shape::BitNumberedValue && access.Step == kWidthBit) {
    last.Offset = size - WidthBytes(access.Width);
  } else {
    last.Offset = size - WidthBytes(std::max(access.Width, access.Step));
  }
  PanelOperand a, b;
  QString firstText, lastText;
  if (!FieldsToOperand(region, access, first, a) || !FieldsToOperand(region, access, last, b)) return {};
  FormatPanelOperand(a, firstText);
  FormatPanelOperand(b, lastText);
  return {firstText, lastText};
}

// Records for each region and access the kinds the class admits. Include mode counts only listed
// entries, never adds &, and gives * only for dword accesses. Exclude mode starts from the class's
// kinds and removes each matching entry's direct and indexed kinds, plus * for dword accesses. A
// malformed class throws; otherwise the result is true.
bool VarLibrary::ListAccessMatches(const QString& accessClassText, QList<AccessMatch>& matches) const {
  AccessClass c;
  ParseAccessClass(accessClassText, c);
  matches.clear();
  // The kinds a region and access give to a class (or an entry) of the given flags and width.
  auto kindsFor = [](const VarRegion& region, const VarAccess& access, int32_t flags, int32_t width) {
    const int32_t f = region.Use & flags;
    int32_t kinds = 0;
    // Each kind follows the width rule MatchOperand applies to it.
    if ((f & kUseAddress) && width == kWidthDword && access.Width == kWidthByte) kinds |= kUseAddress;
    if ((f & kUseDirect) && access.Width == width) kinds |= kUseDirect;
    if ((f & kUsePointer) && access.Width == kWidthDword && width != kWidthBit) kinds |= kUsePointer;
    if ((f & kUseIndexed) && access.Width == width) kinds |= kUseIndexed;
    return kinds;
  };
  for (int r = 0; r < Regions.size(); ++r) {
    const VarRegion& region = Regions[r];
    for (int x = 0; x < region.Accesses.size(); ++x) {
      const VarAccess& access = region.Accesses[x];
      auto entryApplies = [&](const AccessClassEntry& e) { return e.RegionName == region.Name && e.Width == access.Width; };
      if (c.ListMode == AccessClass::kInclude) {
        for (const AccessClassEntry& e : c.Entries) {
          if (!entryApplies(e)) continue;
          const int32_t f = region.Use & e.Flags;
          int32_t kinds = f & (kUseDirect | kUseIndexed);
          if ((f & kUsePointer) && access.Width == kWidthDword) kinds |= kUsePointer;
          if (kinds) matches.append({kinds, r, x});
        }
        continue;
      }
      int32_t kinds = kindsFor(region, access, c.Flags, c.Width);
      if (c.ListMode == AccessClass::kExclude) {
        for (const AccessClassEntry& e : c.Entries) {
          if (!entryApplies(e)) continue;
          int32_t removed = e.Flags & region.Use & (kUseDirect | kUseIndexed);
          if ((e.Flags & region.Use & kUsePointer) && access.Width == kWidthDword) removed |= kUsePointer;
          kinds &= ~removed;
        }
      }
      if (kinds) matches.append({kinds, r, x});
    }
  }
  return true;
}

bool VarLibrary::DescribeAccess(const QString& accessClassText, int32_t dataType, const QString& separator, QString& text) const {
  QList<AccessMatch> matches;
  ListAccessMatches(accessClassText, matches);
  const int32_t flags = ParseAccessClassFlags(accessClassText);
  QStringList lines;
  auto rangeOf = [&](const AccessMatch& m) { return AccessRangeTexts(Regions[m.Region], Regions[m.Region].Accesses[m.Access]); };
  // Lists the direct ranges first, each marked " (Z)" when indexing is also allowed, then all
  // address ranges and then all pointer ranges with their prefix on both ends.
  for (const AccessMatch& m : matches) {
    if (!(m.Kinds & kUseDirect)) continue;
    const auto [first, last] = rangeOf(m);
    lines.append(first + QStringLiteral(" ~ ") + last + ((m.Kinds & kUseIndexed) ? QStringLiteral(" (Z)") : QString()));
  }
  for (const auto& [kind, mark] : {std::pair{kUseAddress, u'&'}, std::pair{kUsePointer, u'*'}}) {
    for (const AccessMatch& m : matches) {
      if (!(m.Kinds & kind)) continue;
      const auto [first, last] = rangeOf(m);
      lines.append(QChar(mark) + first + QStringLiteral(" ~ ") + QChar(mark) + last);
    }
  }
  if (flags & kClassConst) lines.append(ValueRangeText(dataType));
  // Without any line, text is left unchanged and the result is false.
  if (lines.isEmpty()) return false;
  text = lines.join(separator);
  return true;
}

} }  // namespace Tovra::VarnPanel
