/*
 * Reads a PLC type's memory-area library from XML into a ManagerVar, and maps width codes to bit
 * and byte sizes. ManagerVarReader tracks its depth in ParseState while walking ManagerVar,
 * Region, Access and Marker elements. It fills one pending region, access and marker from their
 * attributes and moves each into its parent when its end tag arrives; PackVar and PackInst
 * elements are passed over. Load then requires exactly one Local and one Const region, checks
 * slots and region sizes against the operand-word layout, and builds the listing. Only after that
 * does it assign the results to its members.
 */
#include "env/ManagerVar.h"

#include <algorithm>
#include <utility>

#include "env/Exceptions.h"
#include "env/Language.h"
#include "env/NumberText.h"
#include "env/OperandResolve.h"
#include "env/XmlRead.h"

namespace Tovra { inline namespace VarnSoft {

// The range check comes before indexing, so the table is read only at 0..3; for example, WidthWord
// (2) gives 16.
int32_t AccessWidthBits(int32_t width) {
  static constexpr int32_t Bits[] = {1, 8, 16, 32};
  if (width < 0 || width > 3) throw ExceptionLogicError();
  return Bits[width];
}

int32_t AccessWidthBytes(int32_t width) {
  static constexpr int32_t Bytes[] = {0, 1, 2, 4};
  if (width < 0 || width > 3) throw ExceptionLogicError();
  return Bytes[width];
}

namespace {

// Where the reader stands: the element depth of the library's grammar, and one more state
// for the panel editor's packing elements, which share the file and are passed over here.
enum : int {
  InDocument = 0,
  InManagerVar = 1,
  InRegion = 2,
  InAccess = 3,
  InMarker = 4,
  // Not a depth of the grammar: it is entered from InManagerVar and returns there. A child element
  // inside a panel element reaches StartElement's default case and is reported as a status error.
  InPanelElement = 5,
};

// Elements of the panel editor under the root; their attributes are the panel's business.
bool IsPanelElement(std::u16string_view name) { return name == u"PackVar" || name == u"PackInst"; }

// Matching is exact and case-sensitive; on false, area keeps its old value and the caller turns
// that into BadValue.
bool ParseArea(std::u16string_view text, int32_t& area) {
  static constexpr std::pair<std::u16string_view, int32_t> Areas[] = {
      {u"Di", AreaDi},   {u"Do", AreaDo},       {u"Ri", AreaRi},
      {u"Ro", AreaRo},   {u"Local", AreaLocal}, {u"Const", AreaConst}};
  for (const auto& [word, value] : Areas) {
    if (text == word) {
      area = value;
      return true;
    }
  }
  return false;
}

// The position of the word is the width code, so "Bit" gives WidthBit (0) and "Dword" gives
// WidthDword (3); any other spelling fails.
bool ParseWidthCode(std::u16string_view text, int32_t& width) {
  static constexpr std::u16string_view Words[] = {u"Bit", u"Byte", u"Word", u"Dword"};
  for (int32_t i = 0; i < 4; ++i) {
    if (text == Words[i]) {
      width = i;
      return true;
    }
  }
  return false;
}

// Each known letter ORs in its flag, and other characters are ignored; "AVx" gives KindAddressOf |
// KindDirect, and an empty text gives 0, so this never fails.
int32_t ParseUseLetters(std::u16string_view text) {
  int32_t use = 0;
  for (char16_t c : text) {
    if (c == u'A') use |= KindAddressOf;
    if (c == u'V') use |= KindDirect;
    if (c == u'P') use |= KindPointer;
    if (c == u'Z') use |= KindIndexed;
  }
  return use;
}

// Load reads the public fields after ReadXmlFile; the private pending objects only live between a
// start tag and its end tag.
class ManagerVarReader : public XmlReader {
 public:
  int32_t FxMode = 0;
  std::u16string Prefix8;
  std::u16string Prefix10;
  std::u16string Prefix16;
  int32_t PrefixAutoBase = 0;
  std::vector<Region> Regions;

 protected:
  // Each state admits one child name. The state advances before attributes are read, so EndElement
  // later knows which pending object to close.
  void StartElement(std::u16string_view name, const XmlAttributes& attributes) override {
    switch (ParseState) {
      case InDocument:
        if (name != u"ManagerVar") return ReportXmlError(u"Name error");
        ParseState = InManagerVar;
        return ReadAttributes(attributes, &ManagerVarReader::RootAttribute);
      case InManagerVar:
        if (IsPanelElement(name)) {
          // The name is kept so that EndElement can require the same name to close it; the panel
          // element's attributes are not read.
          panelElement_ = name;
          ParseState = InPanelElement;
          return;
        }
        if (name != u"Region") return ReportXmlError(u"Name error");
        ParseState = InRegion;
        return ReadAttributes(attributes, &ManagerVarReader::RegionAttribute);
      case InRegion:
        if (name != u"Access") return ReportXmlError(u"Name error");
        ParseState = InAccess;
        return ReadAttributes(attributes, &ManagerVarReader::AccessAttribute);
      case InAccess:
        if (name != u"Marker") return ReportXmlError(u"Name error");
        ParseState = InMarker;
        return ReadAttributes(attributes, &ManagerVarReader::MarkerAttribute);
      default: return ReportXmlError(u"Status error");
    }
  }

  // Each end tag moves its pending object into its parent. A marker enters access_.Markers while
  // that access is still pending, and the access reaches Regions only when its own region closes.
  void EndElement(std::u16string_view name) override {
    switch (ParseState) {
      case InManagerVar:
        if (name != u"ManagerVar") return ReportXmlError(u"Name error");
        ParseState = InDocument;
        return;
      case InRegion:
        if (name != u"Region") return ReportXmlError(u"Name error");
        // std::exchange also resets region_ to defaults, so the next Region starts with no
        // attributes or accesses left over from the previous one.
        Regions.push_back(std::exchange(region_, Region{}));
        ParseState = InManagerVar;
        return;
      case InAccess:
        if (name != u"Access") return ReportXmlError(u"Name error");
        region_.Accesses.push_back(std::exchange(access_, Access{}));
        ParseState = InRegion;
        return;
      case InMarker:
        if (name != u"Marker") return ReportXmlError(u"Name error");
        access_.Markers.push_back(std::exchange(marker_, Marker{}));
        ParseState = InAccess;
        return;
      case InPanelElement:
        // A mismatched pair such as <PackVar></PackInst> is a name error.
        if (name != panelElement_) return ReportXmlError(u"Name error");
        ParseState = InManagerVar;
        return;
      default: return ReportXmlError(u"Status error");
    }
  }

 private:
  // OutOfBounds differs from BadValue only in that the report names the attribute, which is kept
  // in boundName_.
  enum class Outcome { Ok, UnknownAttribute, BadValue, OutOfBounds };
  using AttributeReader = Outcome (ManagerVarReader::*)(std::u16string_view, std::u16string_view);

  // The read function is picked by the element. The first failing attribute stops the loop, and
  // the attributes before it have already been stored.
  void ReadAttributes(const XmlAttributes& attributes, AttributeReader read) {
    for (const XmlAttribute& attribute : attributes) {
      switch ((this->*read)(attribute.Name, attribute.Value)) {
        case Outcome::Ok: break;
        case Outcome::UnknownAttribute: return ReportXmlError(u"Attribute error");
        case Outcome::BadValue: return ReportXmlError(u"Value error");
        // boundName_ was set by Bounded in the same call that returned this outcome.
        case Outcome::OutOfBounds: return ReportXmlError(u"Value error : \"" + boundName_ + u"\"");
      }
    }
  }

  static Outcome Integer(std::u16string_view value, int32_t& out) {
    return ParseIntWithRadix(out, value) ? Outcome::Ok : Outcome::BadValue;
  }
  // A number that sizes a text or a memory area: one outside [min, max] is reported with the
  // attribute's name.
  Outcome Bounded(std::u16string_view name, std::u16string_view value, int32_t& out, int32_t min, int32_t max) {
    // The range includes both ends: for AreaEnd, 1048576 (MaxAreaAddress) passes and 1048577 is
    // reported as "AreaEnd".
    if (!ParseIntWithRadix(out, value)) return Outcome::BadValue;
    if (out >= min && out <= max) return Outcome::Ok;
    boundName_ = name;
    return Outcome::OutOfBounds;
  }
  static Outcome Text(std::u16string_view value, std::u16string& out) {
    return PickLanguageText(value, out) ? Outcome::Ok : Outcome::BadValue;
  }
  static Outcome Width(std::u16string_view value, int32_t& out) {
    return ParseWidthCode(value, out) ? Outcome::Ok : Outcome::BadValue;
  }

  Outcome RootAttribute(std::u16string_view name, std::u16string_view value) {
    if (name == u"FxMode") return Integer(value, FxMode);
    if (name == u"Prefix8") return Text(value, Prefix8);
    if (name == u"Prefix10") return Text(value, Prefix10);
    if (name == u"Prefix16") return Text(value, Prefix16);
    if (name == u"PrefixAutoBase") return Integer(value, PrefixAutoBase);
    return Outcome::UnknownAttribute;
  }

  // Writes go into region_, the pending region, so the values belong to the Region element now
  // open.
  Outcome RegionAttribute(std::u16string_view name, std::u16string_view value) {
    Region& r = region_;
    if (name == u"Slot") return Integer(value, r.Slot);
    if (name == u"Name") return Text(value, r.Name);
    if (name == u"Area") return ParseArea(value, r.Area) ? Outcome::Ok : Outcome::BadValue;
    // AreaBegin and AreaEnd are not compared with each other; a reversed pair is counted as size 0
    // by CheckLayoutLimits and is left out by BuildListing.
    if (name == u"AreaBegin") return Bounded(name, value, r.AreaBegin, 0, MaxAreaAddress);
    if (name == u"AreaEnd") return Bounded(name, value, r.AreaEnd, 0, MaxAreaAddress);
    if (name == u"Use") {
      r.Use = ParseUseLetters(value);
      return Outcome::Ok;
    }
    if (name == u"GroupEnable") return Integer(value, r.GroupEnable);
    if (name == u"OffsetBegin") return Integer(value, r.OffsetBegin);
    if (name == u"OffsetBase") return Integer(value, r.OffsetBase);
    // The digit count an operand number is filled to is limited to MaxNumberDigits (32).
    if (name == u"OffsetLength") return Bounded(name, value, r.OffsetLength, 0, MaxNumberDigits);
    if (name == u"BitOffsetBegin") return Integer(value, r.BitOffsetBegin);
    if (name == u"BitOffsetBase") return Integer(value, r.BitOffsetBase);
    if (name == u"BitOffsetLength") return Bounded(name, value, r.BitOffsetLength, 0, MaxNumberDigits);
    if (name == u"Comment") return Text(value, r.Comment);
    return Outcome::UnknownAttribute;
  }

  Outcome AccessAttribute(std::u16string_view name, std::u16string_view value) {
    if (name == u"Name") return Text(value, access_.Name);
    // Width, Step and Offset all use the width words, so each of them holds a code 0..3.
    if (name == u"Width") return Width(value, access_.Width);
    if (name == u"Step") return Width(value, access_.Step);
    if (name == u"Offset") return Width(value, access_.Offset);
    return Outcome::UnknownAttribute;
  }

  // A Marker attribute that is not given keeps its default of -1.
  Outcome MarkerAttribute(std::u16string_view name, std::u16string_view value) {
    if (name == u"Begin") return Integer(value, marker_.Begin);
    if (name == u"End") return Integer(value, marker_.End);
    if (name == u"BitBegin") return Integer(value, marker_.BitBegin);
    if (name == u"BitEnd") return Integer(value, marker_.BitEnd);
    if (name == u"Value") return Text(value, marker_.Value);
    return Outcome::UnknownAttribute;
  }

  Region region_;
  Access access_;
  Marker marker_;
  std::u16string panelElement_;
  std::u16string boundName_;
};

// The slot of the one region of an area; ExceptionParseXmlError (no detail) for none or more.
int32_t SingleSlotOfArea(const std::vector<Region>& regions, int32_t area) {
  // The -1 is never returned, because any count other than 1 throws; two Local regions, or none,
  // fail.
  int32_t slot = -1;
  int count = 0;
  for (const Region& region : regions) {
    if (region.Area == area) {
      slot = region.Slot;
      ++count;
    }
  }
  if (count != 1) throw ExceptionParseXmlError();
  return slot;
}

// Every resolved operand of a region must fit the operand word of the library's layout, or
// the word would silently name another place: slots and region sizes are checked here.
void CheckLayoutLimits(const std::vector<Region>& regions, int32_t fxMode, std::u16string_view path) {
  // No operand word is built for another layout, but slots and region sizes still size the
  // monitor's images: they keep to the wider bound of the two layouts.
  const OperandWordLimits limits = fxMode == 0   ? StandardLayoutLimits
                                   : fxMode == 1 ? FxLayoutLimits
                                                 : OperandWordLimits{FxLayoutLimits.MaxSlot, StandardLayoutLimits.MaxRegionSize};
  // The cross reference lists every byte of every region: all regions together hold no more
  // than the slots of the layout could at their largest.
  const int64_t maxTotal = int64_t(limits.MaxSlot + 1) * limits.MaxRegionSize;
  // Sizes are summed in 64 bits and a reversed region adds 0. The total includes the current
  // region, so the region named in the error is the first one that pushes the sum past maxTotal.
  int64_t total = 0;
  for (const Region& region : regions) {
    const int64_t size = int64_t(region.AreaEnd) - int64_t(region.AreaBegin);
    total += std::max<int64_t>(size, 0);
    // A region passes only if its slot is in 0..MaxSlot, its own size is within MaxRegionSize and
    // the running total is still within maxTotal.
    if (region.Slot >= 0 && region.Slot <= limits.MaxSlot && size <= limits.MaxRegionSize && total <= maxTotal) continue;
    // Only the first failing region is reported; the message names the region and the file in the
    // language PickByLanguage selects.
    std::u16string detail = u"\r\n  ";
    detail += PickByLanguage(u"Region exceeds the operand word layout : ", u"区域超出操作数字的格式 : ",
                             u"Região excede o formato da palavra de operando : ");
    detail += u"\"" + region.Name + u"\"\r\n  In file \"";
    detail += path;
    detail += u"\"";
    throw ExceptionParseXmlError(detail);
  }
}

// Width 0 means no padding, so 99 is written as "99".
void AppendDecimal(std::u16string& text, int64_t value) { text += FormatInt64(value, 10, 0, u'0', true); }

// For each region that has bytes, the listing gives a header with the name, a MODBUS tag and the
// inclusive byte range, then a dashed line, then one line per access with its width name and the
// first and last operand texts.
std::u16string BuildListing(const std::vector<Region>& regions) {
  static constexpr const char16_t* Modbus[] = {u"  MODBUS 1x", u"  MODBUS 0x", u"  MODBUS 3x", u"  MODBUS 4x"};
  static constexpr const char16_t* WidthNames[] = {u" BOOL\t\t", u" BYTE\t\t", u" WORD\t\t", u" DWORD\t\t"};
  std::u16string listing;
  for (const Region& region : regions) {
    // Regions that are empty or reversed produce no lines.
    if (region.AreaBegin >= region.AreaEnd) continue;
    listing += u"\"" + region.Name + u"\"";
    // Modbus is indexed by the area code and has entries only for AreaDi..AreaRo (0..3); Const and
    // Local regions get no tag.
    if (region.Area >= AreaDi && region.Area <= AreaRo) listing += Modbus[region.Area];
    listing += u" (";
    AppendDecimal(listing, region.AreaBegin);
    listing += u" ~ ";
    // The end is exclusive, so AreaBegin 0 and AreaEnd 100 are printed as "(0 ~ 99)".
    AppendDecimal(listing, int64_t(region.AreaEnd) - 1);
    listing += u")\r\n";
    listing.append(40, u'-');
    listing += u"\r\n";
    for (const Access& access : region.Accesses) {
      const auto [first, last] = GetAccessRangeText(region, access);
      // access.Width is set only by ParseWidthCode or by its WidthBit default, so it stays within
      // the four names.
      listing += WidthNames[access.Width];
      listing += first + u" ~ " + last + u"\r\n";
    }
    listing += u"\r\n";
  }
  return listing;
}

}  // namespace

// Reading, the slot checks, the layout check and the listing all run on the reader's data before
// any member of this object changes.
void ManagerVar::Load(std::u16string_view path) {
  ManagerVarReader reader;
  ReadXmlFile(reader, path);
  const int32_t localSlot = SingleSlotOfArea(reader.Regions, AreaLocal);
  const int32_t constSlot = SingleSlotOfArea(reader.Regions, AreaConst);
  CheckLayoutLimits(reader.Regions, reader.FxMode, path);
  std::u16string listing = BuildListing(reader.Regions);

  // From here on there are only assignments and moves, so a load that failed above leaves the
  // previous contents in place.
  FxMode = reader.FxMode;
  Prefix8 = std::move(reader.Prefix8);
  Prefix10 = std::move(reader.Prefix10);
  Prefix16 = std::move(reader.Prefix16);
  PrefixAutoBase = reader.PrefixAutoBase;
  Regions = std::move(reader.Regions);
  LocalSlot = localSlot;
  ConstSlot = constSlot;
  Listing = std::move(listing);
}

} }  // namespace Tovra::VarnSoft
