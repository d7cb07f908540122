#include "env/PlcType.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "env/Exceptions.h"
#include "env/Helpers.h"
#include "env/NumberText.h"
#include "env/XmlFields.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

struct StateDef {
  const char16_t* element;
  int parent;
};

// Index = state number: 0 before the root, 1 in "PlcType", the rest its children. States
// without children (3, 5, 6, 8, 10 to 16) accept no element.
constexpr std::array<StateDef, 17> kStates = {{
    {u"", -1},                // 0
    {u"PlcType", 0},          // 1
    {u"Describe", 1},         // 2
    {u"Item", 2},             // 3
    {u"Module", 1},           // 4
    {u"Status", 4},           // 5
    {u"Type", 4},             // 6
    {u"FatalErrors", 1},      // 7
    {u"Error", 7},            // 8
    {u"NonFatalErrors", 1},   // 9
    {u"Error", 9},            // 10
    {u"SymbolVar", 1},        // 11
    {u"DataBlock", 1},        // 12
    {u"SystemBlock", 1},      // 13
    {u"ProgramBlock", 1},     // 14
    {u"StatusChart", 1},      // 15
    {u"Communication", 1},    // 16
}};

// The same file is read by the panel editor, which keeps elements of its own in it: these
// child elements of a state, with all they hold, belong to the panel editor alone and are
// passed over here.
struct PanelPart {
  int state;
  const char16_t* name;
};

constexpr PanelPart kPanelElements[] = {
    {11, u"Property"}, {12, u"Property"}, {13, u"Property"}, {15, u"Property"}, {14, u"Function"},
};

bool IsPanelElement(int state, std::u16string_view name) {
  for (const PanelPart& part : kPanelElements) {
    if (part.state == state && name == part.name) return true;
  }
  return false;
}

class PlcTypeReader : public XmlReader {
 public:
  PlcTypeDescription Staged;

 protected:
  void StartElement(std::u16string_view name, const XmlAttributes& attributes) override {
    if (panelDepth_ > 0 || IsPanelElement(ParseState, name)) {
      ++panelDepth_;
      return;
    }
    const int next = EnterXmlState(*this, std::span<const StateDef>(kStates), name);
    if (next < 0) return;
    ParseState = next;
    ReadAttributes(next, attributes);
  }

  void EndElement(std::u16string_view name) override {
    if (panelDepth_ > 0) {
      --panelDepth_;
      return;
    }
    if (!LeaveXmlState(*this, std::span<const StateDef>(kStates), name)) return;
    Commit(ParseState);
    ParseState = kStates[size_t(ParseState)].parent;
  }

 private:
  DescribeItem item_;
  IdText entry_;  // a status or an error
  ModuleType type_;
  int panelDepth_ = 0;  // > 0 inside an element of the panel editor

  // The panel editor reads the same file with attributes of its own (the type's name and text,
  // the picture, the table sizes of its own view, the panel image limit); they are accepted
  // here and left to it, so that one description serves both programs.
  void ReadAttributes(int state, const XmlAttributes& attributes) {
    PlcTypeDescription& d = Staged;
    switch (state) {
      case 1:
        ReadXmlFields(*this, attributes,
                      {TextField(u"Name", d.Name), TextField(u"Information", d.Information),
                       IntField(u"FxMode", d.FxMode), IntField(u"BigEndian", d.BigEndian),
                       IgnoredField(u"PlcName"), IgnoredField(u"PlcInfor")});
        return;
      case 2:
        ReadXmlFields(*this, attributes, {TextField(u"ImgFile", d.Describe.ImgFile), IgnoredField(u"ImageFile")});
        return;
      case 3:
        ReadXmlFields(*this, attributes, {TextField(u"Key", item_.Key), TextField(u"Value", item_.Value)});
        return;
      case 5:
        ReadXmlFields(*this, attributes, {IntField(u"Value", entry_.id), TextField(u"Comment", entry_.text)});
        return;
      case 6:
        ReadXmlFields(*this, attributes,
                      {IntField(u"Id", type_.Id), TextField(u"Name", type_.Name), TextField(u"Comment", type_.Comment)});
        return;
      case 8:
      case 10:
        ReadXmlFields(*this, attributes, {IntField(u"Id", entry_.id), TextField(u"Comment", entry_.text)});
        return;
      case 11: {
        auto& s = d.SymbolVar;
        ReadXmlFields(*this, attributes,
                      {IntField(u"SizeItemInt", s.SizeItemInt), IntField(u"SizeItemInitInt", s.SizeItemInitInt),
                       IntField(u"SizeItemSbr", s.SizeItemSbr), IntField(u"SizeItemInitSbr", s.SizeItemInitSbr),
                       IntField(u"SizePageUser", s.SizePageUser), IntField(u"SizePageInitUser", s.SizePageInitUser),
                       IntField(u"SizeItemUser", s.SizeItemUser), IntField(u"SizeItemInitUser", s.SizeItemInitUser),
                       IgnoredField(u"SizePage"), IgnoredField(u"SizePageInit"), IgnoredField(u"SizeItem"),
                       IgnoredField(u"SizeItemInit")});
        return;
      }
      case 12: {
        auto& s = d.DataBlock;
        ReadXmlFields(*this, attributes,
                      {IntField(u"SizePage", s.SizePage), IntField(u"SizePageInit", s.SizePageInit),
                       IntField(u"SizeItem", s.SizeItem), IntField(u"SizeItemInit", s.SizeItemInit)});
        return;
      }
      case 13: {
        auto& s = d.SystemBlock;
        ReadXmlFields(*this, attributes,
                      {TextField(u"FileName", s.FileName), IntField(u"SizePage", s.SizePage),
                       IntField(u"SizeBinary", s.SizeBinary)});
        return;
      }
      case 14: {
        auto& s = d.ProgramBlock;
        ReadXmlFields(*this, attributes,
                      {IntField(u"SizePageInt", s.SizePageInt), IntField(u"SizePageInitInt", s.SizePageInitInt),
                       IntField(u"SizeItemInt", s.SizeItemInt), IntField(u"SizeItemInitInt", s.SizeItemInitInt),
                       IntField(u"SizePageSbr", s.SizePageSbr), IntField(u"SizePageInitSbr", s.SizePageInitSbr),
                       IntField(u"SizeItemSbr", s.SizeItemSbr), IntField(u"SizeItemInitSbr", s.SizeItemInitSbr),
                       IntField(u"SizeBinaryConst", s.SizeBinaryConst),
                       IntField(u"SizeBinaryInstruction", s.SizeBinaryInstruction), IgnoredField(u"SizeBinaryLcd")});
        return;
      }
      case 15: {
        auto& s = d.StatusChart;
        ReadXmlFields(*this, attributes,
                      {IntField(u"SizePage", s.SizePage), IntField(u"SizePageInit", s.SizePageInit),
                       IntField(u"SizeItemRow", s.SizeItemRow), IntField(u"SizeItemColumn", s.SizeItemColumn)});
        return;
      }
      case 16: {
        auto& s = d.Communication;
        ReadXmlFields(*this, attributes,
                      {TextField(u"FileName", s.FileName), IntField(u"ExchSelf", s.ExchSelf),
                       IntField(u"ExchPackSize", s.ExchPackSize), TextField(u"ExchSupport", s.ExchSupport)});
        return;
      }
      default:  // "Module", "FatalErrors" and "NonFatalErrors": attributes are not read
        return;
    }
  }

  // Appends the finished entry; an entry whose number attribute is missing gets 0.
  void Commit(int state) {
    switch (state) {
      case 3:
        Staged.Describe.Items.push_back(std::exchange(item_, {}));
        return;
      case 5:
        Staged.Module.Statuses.push_back(std::exchange(entry_, {}));
        return;
      case 6:
        Staged.Module.Types.push_back(std::exchange(type_, {}));
        return;
      case 8:
        Staged.FatalErrors.push_back(std::exchange(entry_, {}));
        return;
      case 10:
        Staged.NonFatalErrors.push_back(std::exchange(entry_, {}));
        return;
      default:
        return;
    }
  }
};

std::u16string Quoted(const std::u16string& text) { return u"\"" + text + u"\""; }

// Bounds of the numbers that size what every project of the type builds. Interrupt numbers stay
// below the subroutine base and subroutine ids below 0x20000; one table holds at most 65536 rows,
// networks, chart rows or chart columns; and the default tables of one section, which every new
// or opened project builds, hold at most 2^18 rows, networks or chart cells together (some
// 60 MiB), so that one large number cannot make start-up abort or take gigabytes.
constexpr int64_t kMaxTables = 0x10000;
constexpr int64_t kMaxRows = 0x10000;
constexpr int64_t kMaxDefaultItems = int64_t(1) << 18;

struct SizeBound {
  const char16_t* name;
  int64_t value;
  int64_t max;
};

int64_t Smaller(int64_t a, int64_t b) { return std::max<int64_t>(std::min(a, b), 0); }

// Values that later code sizes tables with, divides by or turns into subroutine ids: a broken
// description is refused here, with the value it names, instead of failing somewhere later.
void CheckRanges(const PlcTypeDescription& d, const std::u16string& path) {
  const auto& s = d.SymbolVar;
  const auto& p = d.ProgramBlock;
  const auto& c = d.StatusChart;
  constexpr int64_t kAny = INT32_MAX;
  // Rows or networks of a section's default tables: at least one per table, so that the count of
  // tables counts too.
  auto items = [](int64_t tables, int64_t rows) { return tables * std::max<int64_t>(rows, 1); };
  const SizeBound sizes[] = {
      {u"SymbolVar SizeItemInt", s.SizeItemInt, kMaxRows},
      {u"SymbolVar SizeItemInitInt", s.SizeItemInitInt, kMaxRows},
      {u"SymbolVar SizeItemSbr", s.SizeItemSbr, kMaxRows},
      {u"SymbolVar SizeItemInitSbr", s.SizeItemInitSbr, kMaxRows},
      {u"SymbolVar SizePageUser", s.SizePageUser, kMaxTables},
      {u"SymbolVar SizePageInitUser", s.SizePageInitUser, kMaxTables},
      {u"SymbolVar SizeItemUser", s.SizeItemUser, kMaxRows},
      {u"SymbolVar SizeItemInitUser", s.SizeItemInitUser, kMaxRows},
      {u"DataBlock SizePage", d.DataBlock.SizePage, kMaxTables},
      {u"DataBlock SizePageInit", d.DataBlock.SizePageInit, kMaxTables},
      {u"DataBlock SizeItem", d.DataBlock.SizeItem, kMaxRows},
      {u"DataBlock SizeItemInit", d.DataBlock.SizeItemInit, kMaxRows},
      {u"SystemBlock SizePage", d.SystemBlock.SizePage, kMaxTables},
      {u"SystemBlock SizeBinary", d.SystemBlock.SizeBinary, kAny},
      {u"ProgramBlock SizePageInt", p.SizePageInt, kMaxTables},
      {u"ProgramBlock SizePageInitInt", p.SizePageInitInt, kMaxTables},
      {u"ProgramBlock SizeItemInt", p.SizeItemInt, kMaxRows},
      {u"ProgramBlock SizeItemInitInt", p.SizeItemInitInt, kMaxRows},
      {u"ProgramBlock SizePageSbr", p.SizePageSbr, kMaxTables},
      {u"ProgramBlock SizePageInitSbr", p.SizePageInitSbr, kMaxTables},
      {u"ProgramBlock SizeItemSbr", p.SizeItemSbr, kMaxRows},
      {u"ProgramBlock SizeItemInitSbr", p.SizeItemInitSbr, kMaxRows},
      {u"ProgramBlock SizeBinaryConst", p.SizeBinaryConst, kAny},
      {u"ProgramBlock SizeBinaryInstruction", p.SizeBinaryInstruction, kAny},
      {u"StatusChart SizePage", c.SizePage, kMaxTables},
      {u"StatusChart SizePageInit", c.SizePageInit, kMaxTables},
      {u"StatusChart SizeItemRow", c.SizeItemRow, kMaxRows},
      {u"StatusChart SizeItemColumn", c.SizeItemColumn, kMaxRows},
      // What the defaults of each section hold, named by the number that multiplies the tables.
      {u"SymbolVar SizeItemInitUser", items(s.SizePageUser, Smaller(s.SizeItemUser, s.SizeItemInitUser)),
       kMaxDefaultItems},
      {u"DataBlock SizeItemInit", items(d.DataBlock.SizePage, Smaller(d.DataBlock.SizeItem, d.DataBlock.SizeItemInit)),
       kMaxDefaultItems},
      {u"SymbolVar SizeItemInitInt", items(p.SizePageInt, Smaller(p.SizeItemInt, p.SizeItemInitInt) + s.SizeItemInitInt),
       kMaxDefaultItems},
      {u"SymbolVar SizeItemInitSbr",
       items(p.SizePageSbr, Smaller(p.SizeItemSbr, p.SizeItemInitSbr) + 4 * int64_t(s.SizeItemInitSbr)), kMaxDefaultItems},
      {u"StatusChart SizeItemColumn", items(c.SizePage, int64_t(c.SizeItemRow) * c.SizeItemColumn), kMaxDefaultItems},
  };
  const char16_t* bad = nullptr;
  for (const auto& [name, value, max] : sizes) {
    if (value < 0 || value > max) {
      bad = name;
      break;
    }
  }
  // The built-in protocol cuts data into packets of this size after their 4-byte head, and a
  // frame counts a packet in 16 bits.
  if (!bad && d.Communication.ExchSelf != 0 &&
      (d.Communication.ExchPackSize < 4 || d.Communication.ExchPackSize > MaxExchPackSize))
    bad = u"Communication ExchPackSize";
  if (bad) {
    throw ExceptionParseXmlError(u"\r\n  Value error : " + Quoted(bad) + u"\r\n  In file " + Quoted(path));
  }
}

void BindPlugin(PluginBinding& binding, const std::u16string& folder, const std::u16string& fileName) {
  const std::u16string path = folder + u"/" + fileName;
  // A plug-in is loaded only from the type's own folder.
  if (!IsBarePluginFileName(fileName)) {
    throw ExceptionParseLibraryError(u"\r\n  Load dll error : " + Quoted(path));
  }
  binding.Load(path);
}

}  // namespace

bool ParseHexInt(std::u16string_view text, uint16_t& value) {
  int64_t number = 0;
  if (!ParseInt64InBase(16, text, number) || number < 0 || number > 0xFFFF) return false;
  value = uint16_t(number);
  return true;
}

void PlcType::Load(const std::u16string& folder, const std::u16string& suffix) {
  LanguageSuffix = suffix;
  const std::u16string path = folder + u"/PlcType" + suffix + u".xml";
  PlcTypeReader reader;
  ReadXmlFile(reader, path);

  static_cast<PlcTypeDescription&>(*this) = std::move(reader.Staged);
  DescriptionPath = path;
  Folder = path.substr(0, path.find_last_of(u'/'));
  CheckRanges(*this, path);

  const std::u16string picturePath = folder + u"/" + Describe.ImgFile;
  PlcPicture picture;
  if (!picture.LoadBmp(picturePath)) {
    throw ExceptionParseXmlError(u"\r\n  Open image file error : " + Quoted(picturePath));
  }
  Picture = std::move(picture);

  ManagerFun.Load(folder + u"/ManagerFun" + suffix + u".xml", ProgramBlock.SizePageSbr);
  ManagerVar.Load(folder + u"/ManagerVar" + suffix + u".xml");
  BindPlugin(SystemBlockLibrary, folder, SystemBlock.FileName);
  BindPlugin(PlcDriverLibrary, folder, Communication.FileName);

  std::vector<std::u16string> parts;
  SplitString(parts, Communication.ExchSupport, u"|");
  const std::u16string maskError = u"\r\n  Create exch support mask error : " + Quoted(DescriptionPath);
  if (parts.size() % 2 != 0) throw ExceptionParseXmlError(maskError);
  for (size_t i = 0; i < parts.size(); i += 2) {
    ExchSupportEntry& entry = ExchSupportEntries.emplace_back();
    if (!ParseHexInt(parts[i], entry.Mask) || !ParseHexInt(parts[i + 1], entry.Value)) {
      throw ExceptionParseXmlError(maskError);
    }
  }
}

bool PlcType::SupportsCommand(uint16_t code) const {
  for (const ExchSupportEntry& entry : ExchSupportEntries) {
    if ((code & entry.Mask) == entry.Value) return true;
  }
  return false;
}

} }  // namespace Tovra::VarnSoft
