/*
 * Reads a PLC type's memory-area library through the shared XML loop and the state table below.
 * Each start element fills a staged region, access or marker in parse_. Each end element appends
 * the finished part to its parent, so markers reach their access and accesses their region before
 * that region joins the list. Load then copies the staged values into the public fields and builds
 * the area indexes.
 */
#include "lib/VarLibrary.h"

#include <QXmlStreamReader>
#include <utility>

#include "lib/ExceptionError.h"
#include "lib/XmlRead.h"

namespace Tovra { inline namespace VarnPanel {

namespace {

// The index is the state and the pair holds the element that opens it and its parent state. Inside
// ManagerVar (1), Region gives 4, an Access inside it 5 and a Marker inside that 6. PackVar,
// PackInst and Marker have no children, so any element inside them is refused.
const XmlStateInfo kStates[] = {
    {"", -1}, {"ManagerVar", 0}, {"PackVar", 1}, {"PackInst", 1}, {"Region", 1}, {"Access", 4}, {"Marker", 5}};

PackPair ReadPair(const XmlAttributes& a, const char* pos, const char* length) {
  PackPair pair;
  pair.Pos = a.Int(pos);
  pair.Length = a.Int(length);
  return pair;
}

// Turns the attribute's word into a width code, so "Word" gives 2; any other word raises
// "XmlValueError".
int32_t ReadWidth(const XmlAttributes& a, const char* name) {
  int32_t width = 0;
  if (!ParseWidthCode(a.Raw(name), width)) a.Fail();
  return width;
}

}  // namespace

int32_t WidthBits(int32_t width) {
  static const int32_t kBits[] = {1, 8, 16, 32};
  if (width < 0 || width > 3) throw ExceptionError("LogicError");
  return kBits[width];
}

int32_t WidthBytes(int32_t width) {
  static const int32_t kBytes[] = {0, 1, 2, 4};
  if (width < 0 || width > 3) throw ExceptionError("LogicError");
  return kBytes[width];
}

// Exact, case-sensitive match against the eight names; on false the area is left as it was, and
// the region reader turns that into "XmlValueError".
bool ParseAreaKind(const QString& value, int32_t& area) {
  static const std::pair<const char*, int32_t> kAreas[] = {
      {"Di", kAreaDi}, {"Do", kAreaDo}, {"Ri", kAreaRi}, {"Ro", kAreaRo},
      {"Local", kAreaLocal}, {"Const", kAreaConst}, {"Dynamic", kAreaDynamic}, {"Static", kAreaStatic}};
  for (const auto& [word, code] : kAreas) {
    if (value == QLatin1String(word)) {
      area = code;
      return true;
    }
  }
  return false;
}

// Each letter may stand anywhere, in any order, and case matters while other characters are
// ignored: "AV" gives 1|2 = 3 and an empty text gives 0.
int32_t ParseUseFlags(const QString& value) {
  int32_t flags = 0;
  if (value.contains(u'A')) flags |= kUseAddress;
  if (value.contains(u'V')) flags |= kUseDirect;
  if (value.contains(u'P')) flags |= kUsePointer;
  if (value.contains(u'Z')) flags |= kUseIndexed;
  return flags;
}

bool ParseWidthCode(const QString& value, int32_t& width) {
  static const char* const kWords[] = {"Bit", "Byte", "Word", "Dword"};
  for (int32_t code = 0; code < 4; ++code) {
    if (value == QLatin1String(kWords[code])) {
      width = code;
      return true;
    }
  }
  return false;
}

void VarLibrary::ResetReader() {
  parse_ = ParseArea{};
}

void VarLibrary::Load(const QString& path) {
  ResetReader();
  ReadXmlFile(
      path, [&](QXmlStreamReader& r) { ReadStartElement(path, r); }, [&](QXmlStreamReader& r) { ReadEndElement(path, r); });
  // An element the file lacks keeps what the reset staged: FxMode and PrefixAutoBase become 0 and
  // the prefixes empty, while PackVar and PackInst keep the previous load's layouts.
  FxMode = parse_.FxMode;
  Prefix8 = parse_.Prefix8;
  Prefix10 = parse_.Prefix10;
  Prefix16 = parse_.Prefix16;
  PrefixAutoBase = parse_.PrefixAutoBase;
  PackVar = parsePackVar_;
  PackInst = parsePackInst_;
  Regions = std::move(parse_.Regions);
  ResetReader();
  // Runs after the commit, so an "XmlCreateError" here leaves the new regions committed along with
  // their rebuilt indexes.
  XmlCreateIndex();
}

void VarLibrary::ReadStartElement(const QString& path, const QXmlStreamReader& reader) {
  const int next = EnterXmlState(path, reader, kStates, parse_.State);
  parse_.State = next;

  const XmlAttributes a(path, reader);
  switch (next) {
    case 1:
      parse_.FxMode = a.Int("FxMode");
      parse_.Prefix8 = a.Text("Prefix8");
      parse_.Prefix10 = a.Text("Prefix10");
      parse_.Prefix16 = a.Text("Prefix16");
      parse_.PrefixAutoBase = a.Int("PrefixAutoBase");
      break;
    case 2: {
      PackVarLayout& v = parsePackVar_;
      v.Use = ReadPair(a, "UsePos", "UseLength");
      v.Slot = ReadPair(a, "SlotPos", "SlotLength");
      v.Width = ReadPair(a, "WidthPos", "WidthLength");
      v.Bit = ReadPair(a, "BitPos", "BitLength");
      v.Offset = ReadPair(a, "OffsetPos", "OffsetLength");
      v.K = ReadPair(a, "KPos", "KLength");
      v.Z = ReadPair(a, "ZPos", "ZLength");
      break;
    }
    case 3:
      parsePackInst_.Type = ReadPair(a, "TypePos", "TypeLength");
      parsePackInst_.Size = ReadPair(a, "SizePos", "SizeLength");
      parsePackInst_.Index = ReadPair(a, "IndexPos", "IndexLength");
      break;
    case 4: {
      VarRegion& r = parse_.Region;
      r.Slot = a.Int("Slot");
      r.Name = a.Text("Name");
      if (!ParseAreaKind(a.Raw("Area"), r.Area)) a.Fail();
      // Area, AreaBegin, AreaEnd and the two digit lengths are checked while reading; Comment is
      // the only optional attribute.
      r.AreaBegin = a.Int("AreaBegin", 0, kMaxAreaAddress);
      r.AreaEnd = a.Int("AreaEnd", 0, kMaxAreaAddress);
      r.Use = ParseUseFlags(a.Raw("Use"));
      r.GroupEnable = a.Int("GroupEnable");
      r.OffsetBegin = a.Int("OffsetBegin");
      r.OffsetLength = a.Int("OffsetLength", 0, kMaxNumberDigits);
      r.OffsetBase = a.Int("OffsetBase");
      r.BitOffsetBegin = a.Int("BitOffsetBegin");
      r.BitOffsetLength = a.Int("BitOffsetLength", 0, kMaxNumberDigits);
      r.BitOffsetBase = a.Int("BitOffsetBase");
      r.Comment = a.TextOr("Comment", QString());
      break;
    }
    case 5: {
      VarAccess& x = parse_.Access;
      x.Name = a.Text("Name");
      x.Width = ReadWidth(a, "Width");
      x.Step = ReadWidth(a, "Step");
      x.Offset = ReadWidth(a, "Offset");
      break;
    }
    case 6: {
      VarMarker& m = parse_.Marker;
      m.Begin = a.Int("Begin");
      m.End = a.Int("End");
      m.BitBegin = a.Int("BitBegin");
      m.BitEnd = a.Int("BitEnd");
      m.Value = a.Text("Value");
      break;
    }
    default:
      break;
  }
}

void VarLibrary::ReadEndElement(const QString& path, const QXmlStreamReader& reader) {
  const int32_t state = parse_.State;
  const int parent = LeaveXmlState(path, reader, kStates, state);
  switch (state) {
    // std::exchange both appends the finished part and resets the staged one, so the next sibling
    // starts from defaults instead of inheriting, for example, the previous region's accesses.
    case 4: parse_.Regions.append(std::exchange(parse_.Region, VarRegion{})); break;
    case 5: parse_.Region.Accesses.append(std::exchange(parse_.Access, VarAccess{})); break;
    case 6: parse_.Access.Markers.append(std::exchange(parse_.Marker, VarMarker{})); break;
    default: break;
  }
  parse_.State = parent;
}

void VarLibrary::XmlCreateIndex() {
  for (QList<int>& list : AreaIndex) list.clear();
  IoIndex.clear();
  for (qsizetype i = 0; i < Regions.size(); ++i) {
    const int32_t area = Regions[i].Area;
    if (area >= 0 && area < kAreaCount) AreaIndex[area].append(static_cast<int>(i));
  }
  // Example: regions Di, Const, Do, Local, Di give AreaIndex[Di] = {0, 4} and IoIndex = {0, 4, 2},
  // grouped by area rather than by region order.
  for (int32_t area : {kAreaDi, kAreaDo, kAreaRi, kAreaRo}) IoIndex += AreaIndex[area];
  if (AreaIndex[kAreaConst].size() != 1 || AreaIndex[kAreaLocal].size() != 1) {
    throw ExceptionError("XmlCreateError", QStringLiteral("::XmlCreateIndex()"));
  }
}

QString VarLibrary::ValueRangeText(int32_t dataType) const {
  struct Range {
    const char* low;
    const char* high;
    int base;
  };
  static const Range kRanges[] = {
      {"0", "1", 10}, {"00", "FF", 16}, {"0000", "FFFF", 16}, {"00000000", "FFFFFFFF", 16},
      {"-128", "127", 10}, {"-32768", "32767", 10}, {"-2147483648", "2147483647", 10},
      {"0", "255", 10}, {"0", "65535", 10}, {"0", "4294967295", 10}};
  // REAL has no range entry and is answered before the bounds check, since kRanges covers only
  // codes 0 to 9.
  if (dataType == 10) return QStringLiteral("REAL");
  if (dataType < 0 || dataType > 10) throw ExceptionError("LogicError");
  const Range& r = kRanges[dataType];
  // The prefix is dropped when the range's base is the library's auto base. With PrefixAutoBase 10
  // and Prefix16 "16#", code 2 gives "16#0000 ~ 16#FFFF" and code 5 gives "-32768 ~ 32767"; a
  // prefix goes before a minus sign.
  const QString prefix = PrefixAutoBase == r.base ? QString() : (r.base == 16 ? Prefix16 : Prefix10);
  return prefix + QLatin1String(r.low) + QStringLiteral(" ~ ") + prefix + QLatin1String(r.high);
}

} }  // namespace Tovra::VarnPanel
