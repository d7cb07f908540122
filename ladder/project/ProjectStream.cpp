#include "project/ProjectStream.h"

#include <algorithm>
#include <limits>
#include <type_traits>

#include "env/Helpers.h"
#include "model/RepairNotes.h"
#include "model/TextBounds.h"
#include "platform/text/Text.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

bool InRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

// A text as a leaf; for a project file (`most` not -1), refused when it is longer than a file's
// reader keeps of a text of its kind (`most` bytes): what is saved opens again. The save looks for
// such texts first, to say where they are (FindTextTooLong); this holds where it would not.
void SaveText(std::u16string_view text, int64_t most, StreamBytes& out) {
  const size_t before = out.size();
  SaveTextLeaf(text, out);
  const uint64_t length = out.size() - before - 7;
  if (most < 0 || length <= uint64_t(most)) return;
  out.resize(before);
  const std::u16string bytes = plat::Utf8ToUtf16(std::to_string(length)), limit = plat::Utf8ToUtf16(std::to_string(most));
  throw ExceptionParseStreamError(
      u"\r\n  " + std::u16string(SayInUiLanguage(u"The text ", u"文本 ", u"O texto ")) + QuotedBeginning(text) +
      SayInUiLanguage(u" has ", u" 有 ", u" tem ") + bytes +
      SayInUiLanguage(u" bytes, more than the ", u" 字节，超过项目文件中此类文本所能保存的 ", u" bytes, mais que os ") + limit +
      SayInUiLanguage(u" bytes a project file keeps of such a text", u" 字节", u" bytes que um arquivo de projeto guarda de um texto assim"));
}

// Where a fault of a record lies, named by the place of the model it fills: a table of a section
// by its entry, a row, a network, an STL line, a ladder element.
template <class T>
constexpr PlaceKind PlaceOfType() {
  using P = PlaceKind;
  if constexpr (std::is_same_v<T, StlLine>) return P::Line;
  if constexpr (std::is_same_v<T, LadElement>) return P::Element;
  if constexpr (std::is_same_v<T, Network>) return P::Network;
  if constexpr (std::is_same_v<T, SymbolTable>) return P::SymbolTable;
  if constexpr (std::is_same_v<T, DataBlockPage>) return P::DataBlock;
  if constexpr (std::is_same_v<T, SystemBlockPageEntry>) return P::SystemPage;
  if constexpr (std::is_same_v<T, PouEntry>) return P::Block;
  if constexpr (std::is_same_v<T, StatusChartPage>) return P::Chart;
  return P::None;
}
template <class T>
constexpr PlaceKind PlaceOf = PlaceOfType<T>();
constexpr uint8_t PlaceTag(PlaceKind kind) { return static_cast<uint8_t>(kind); }
constexpr PlaceKind RowsPlace(ProjectCap cap) {
  return cap == CapNetworks ? PlaceKind::Network : cap == CapLocalRows ? PlaceKind::LocalRow : PlaceKind::Row;
}

// The saver and loader of every stored value: the leaves directly, any other type through the
// members its Fields overload lists (defined below, after all of them). A flag is read back by
// FieldReader::Flag.
// `kept`: for a project file, whose texts must be no longer than its reader keeps.
void Save(int32_t value, StreamBytes& out, bool = false) { SaveIntLeaf(value, out); }
void Save(bool value, StreamBytes& out, bool = false) { SaveFlagLeaf(value, out); }
void Save(uint8_t value, StreamBytes& out, bool = false) { SaveByteLeaf(value, out); }
void Save(const std::u16string& value, StreamBytes& out, bool kept = false) {
  SaveText(value, kept ? LongestNameBytes : -1, out);
}
template <class T>
void Save(const T& value, StreamBytes& out, bool kept = false);

// `kept`: for a project file, whose texts keep their bytes that are no text for the repair to
// replace and name (LoadTextLeafKeeping), and which notes that one did.
void Load(const StreamRange& range, int32_t& value, bool*) { LoadIntLeaf(range, value); }
void Load(const StreamRange& range, uint8_t& value, bool*) { LoadByteLeaf(range, value); }
void Load(const StreamRange& range, std::u16string& value, bool* kept) {
  if (kept) {
    LoadTextLeafKeeping(range, value, *kept);
  } else {
    LoadTextLeaf(range, value);
  }
}
template <class T>
void Load(const StreamRange& range, T& value, bool* kept);

// Each stored type lists its members once, as calls on an archive (the Fields overloads below):
// the writer appends their records in that order, the reader looks each up by its key. The
// writer is handed the values through a const_cast and never changes them. Check states what a
// loaded value must satisfy; Reading tells the few types that finish a loaded value apart.
class FieldWriter {
 public:
  static constexpr bool Reading = false;

  // `kept`: texts no longer than a project file's reader keeps (SaveText).
  explicit FieldWriter(StreamBytes& out, bool kept = false) : out_(out), kept_(kept) {}

  template <class T>
  void Field(std::string_view key, const T& value) {
    SaveStreamMember(out_, key, value, [this](const T& v, StreamBytes& out) { Save(v, out, kept_); });
  }
  // One record per element.
  template <class T>
  void List(std::string_view key, const std::vector<T>& values) {
    SaveStreamVector(out_, key, values, [this](const T& v, StreamBytes& out) { Save(v, out, kept_); });
  }
  template <class T, class Fields>
  void List(std::string_view key, const std::vector<T>& values, Fields&& fields) {
    SaveStreamVector(out_, key, values, [&](const T& v, StreamBytes& out) {
      FieldWriter a(out, kept_);
      fields(a, const_cast<T&>(v));
    });
  }
  // One record per entry, "key" and then "value", in ascending key order.
  template <class Map>
  void Entries(std::string_view key, const Map& map) {
    SaveStreamMap(out_, key, map, [this](const typename Map::mapped_type& v, StreamBytes& out) { Save(v, out, kept_); });
  }
  // A structure of its own whose members `fields` lists.
  template <class Fields>
  void Group(std::string_view key, Fields&& fields) {
    const size_t placeholder = BeginStreamRecord(key, out_);
    fields(*this);
    EndStreamRecord(placeholder, out_);
  }
  // A vector of which a reader keeps no more than the cap (the unread count is the reader's).
  template <class T>
  void Rows(std::string_view key, const std::vector<T>& values, const uint32_t&, ProjectCap, std::string_view = {}) {
    List(key, values);
  }
  // The operand or pin lists of a ladder element, of which a file's reader keeps no more than an
  // instruction of the PLC type takes (and one past, for the repair to note).
  template <class T>
  void Operands(std::string_view key, const std::vector<T>& values) {
    List(key, values);
  }
  // The name and number and the operands of an STL line, which make one instruction line.
  void LineName(std::string_view key, const std::u16string& name, const int32_t& number) { NumberedName(key, name, number); }
  void LineOperands(std::string_view key, const std::vector<std::u16string>& values) { List(key, values); }
  // A text of a comment, and the lines of one.
  void Comment(std::string_view key, const std::u16string& value) {
    SaveStreamMember(out_, key, value, [this](const std::u16string& v, StreamBytes& out) {
      SaveText(v, kept_ ? LongestCommentBytes : -1, out);
    });
  }
  void Comments(std::string_view key, const std::vector<std::u16string>& lines) {
    for (const std::u16string& line : lines) Comment(key, line);
  }
  // A number kept as a flag: 0 or 1 in the model.
  void Flag(std::string_view key, const uint8_t& value) { Field(key, value != 0); }
  // A name and its number as stored (StoredNumberedName).
  void NumberedName(std::string_view key, const std::u16string& name, const int32_t& number) {
    Field(key, StoredNumberedName(name, number));
  }
  void Check(bool) {}

 private:
  StreamBytes& out_;
  bool kept_;
};

class FieldReader {
 public:
  static constexpr bool Reading = true;

  // `kept`: as Load takes it.
  explicit FieldReader(const StreamRange& range, bool* kept = nullptr) : struct_(range), kept_(kept) {}

  template <class T>
  void Field(std::string_view key, T& value) {
    struct_.Member(key, value, [this](const StreamRange& range, T& target) { Load(range, target, kept_); });
  }
  template <class T>
  void List(std::string_view key, std::vector<T>& values) {
    struct_.Vector(key, values, [&](const StreamRange& range, T& target) {
      LoadStreamPlaced(PlaceTag(PlaceOf<T>), values.size() - 1, std::nullopt, [&] { Load(range, target, kept_); });
    });
  }
  template <class T, class Fields>
  void List(std::string_view key, std::vector<T>& values, Fields&& fields) {
    struct_.Vector(key, values, [&](const StreamRange& range, T& target) {
      LoadStreamPlaced(PlaceTag(PlaceOf<T>), values.size() - 1, std::nullopt, [&] {
        FieldReader a(range, kept_);
        fields(a, target);
      });
    });
  }
  // A table's entry gives its id to the place of a fault in it.
  template <class Map>
  void Entries(std::string_view key, Map& map) {
    using Value = typename Map::mapped_type;
    auto load = [this](const StreamRange& range, Value& target) { Load(range, target, kept_); };
    if constexpr (PlaceOf<Value> == PlaceKind::None) {
      struct_.Entries(key, map, load);
    } else {
      LoadStreamEntries(struct_.Records(), key, map, [&](const StreamRecords& entry, Value& value) {
        int32_t id = 0;
        LoadStreamMember(entry, "key", id, LoadIntLeaf);
        LoadStreamPlaced(PlaceTag(PlaceOf<Value>), map.size(), id, [&] { LoadStreamMember(entry, "value", value, load); });
      });
    }
  }
  // Read inside its record, so that a fault of its members is placed there.
  template <class Fields>
  void Group(std::string_view key, Fields&& fields) {
    bool read = false;
    struct_.Member(key, read, [&](const StreamRange& value, bool& done) {
      FieldReader a(value, kept_);
      fields(a);
      done = true;
    });
  }
  template <class T>
  void Rows(std::string_view key, std::vector<T>& values, uint32_t& unread, ProjectCap cap, std::string_view = {}) {
    LoadStreamRows(struct_.Records(), key, values, unread, [&](const StreamRange& range, T& target) {
      LoadStreamPlaced(PlaceTag(RowsPlace(cap)), values.size() - 1, std::nullopt, [&] { Load(range, target, kept_); });
    });
  }
  template <class T>
  void Operands(std::string_view key, std::vector<T>& values) {
    List(key, values);
  }
  void LineName(std::string_view key, std::u16string& name, int32_t& number) { NumberedName(key, name, number); }
  void LineOperands(std::string_view key, std::vector<std::u16string>& values) { List(key, values); }
  void Comment(std::string_view key, std::u16string& value) { Field(key, value); }
  void Comments(std::string_view key, std::vector<std::u16string>& lines) { List(key, lines); }
  void Flag(std::string_view key, uint8_t& value) { value = struct_.Flag(key) ? 1 : 0; }
  void NumberedName(std::string_view key, std::u16string& name, int32_t& number) {
    std::u16string text;
    Field(key, text);
    SplitNumberedName(name, text, number);
  }
  void Check(bool valid) {
    if (!valid) throw ExceptionParseStreamError();
  }

 private:
  StreamStruct struct_;
  bool* kept_;
};

// What the records of a stored type hold, from the same member lists: each member with the
// shape of its records, the plain ones taken once and vectors and maps as often as they come.
class FieldShaper {
 public:
  static constexpr bool Reading = false;

  template <class T>
  void Field(std::string_view key, const T&);
  template <class T>
  void List(std::string_view key, const std::vector<T>&);
  template <class Map>
  void Entries(std::string_view key, const Map&);
  template <class Fields>
  void Group(std::string_view key, Fields&& fields) {
    FieldShaper group;
    fields(group);
    members.push_back({key, false, StructShape(std::move(group.members))});
  }
  template <class T>
  void Rows(std::string_view key, const std::vector<T>&, const uint32_t&, ProjectCap cap, std::string_view counted = {});
  template <class T>
  void Operands(std::string_view key, const std::vector<T>&);
  // An STL line's name and its operands, each two bytes apart: together one instruction line.
  void LineName(std::string_view key, const std::u16string&, const int32_t&) {
    members.push_back({.key = key, .shape = TextLeafShape(), .wholeCap = CapInstructionLine, .group = 1});
  }
  void LineOperands(std::string_view key, const std::vector<std::u16string>&) {
    members.push_back({.key = key,
                       .every = true,
                       .shape = TextLeafShape(),
                       .wholeCap = CapInstructionLine,
                       .group = 1,
                       .apart = StreamShape::Member::Apart::Each});
  }
  void Comment(std::string_view key, const std::u16string&) { members.push_back({key, false, CommentLeafShape()}); }
  // The lines of a comment, which make one comment together.
  void Comments(std::string_view key, const std::vector<std::u16string>&) {
    members.push_back({.key = key,
                       .every = true,
                       .shape = CommentLeafShape(),
                       .whole = LongestCommentBytes,
                       .apart = StreamShape::Member::Apart::Between});
  }
  void Flag(std::string_view key, const uint8_t&) { members.push_back({key, false, FlagLeafShape()}); }
  void NumberedName(std::string_view key, const std::u16string&, const int32_t&) {
    members.push_back({key, false, TextLeafShape()});
  }
  void Check(bool) {}

  std::vector<StreamShape::Member> members;
};

template <class A>
void Fields(A& a, TableHeader& v) {
  a.Field("#1", v.symbol);
  a.Field("#2", v.address);
  a.Comment("#3", v.comment);
}

template <class A>
void Fields(A& a, SymbolRow& v) {
  a.Field("#1", v.flags);
  a.Field("#2", v.section);
  a.Field("#3", v.type);
  a.Field("#4", v.name);
  a.Field("#5", v.address);
  a.Comment("#6", v.comment);
}

template <class A>
void Fields(A& a, DataBlockRow& v) {
  a.Field("#1", v.flags);
  a.Field("#2", v.type);
  a.Field("#3", v.address);
  a.Field("#4", v.value);
  a.Comment("#5", v.comment);
}

template <class A>
void Fields(A& a, StatusChartCell& v) {
  a.Field("#1", v.format);
  a.Field("#2", v.address);
}

template <class A>
void Fields(A& a, StlLine& v) {
  a.LineName("#1", v.mnemonic, v.number);
  a.LineOperands("#2", v.operands);
  a.Comments("#3", v.comment);
}

template <class A>
void Fields(A& a, IdText& v) {
  a.Field("#1", v.text);
  a.Field("#2", v.id);
  a.Check(InRange(v.id, 0, LadMaxCoordinate));
}

template <class A>
void Fields(A& a, PinText& v) {
  a.Field("#1", v.index);
  a.Field("#2", v.name);
  a.Field("#3", v.text);
  a.Check(InRange(v.index, 0, LadMaxCoordinate));
}

// A ladder element; `lowest` is the lowest column and row allowed (below 0 only on the
// clipboard, where they are relative to the cursor).
template <class A>
void ElementFields(A& a, LadElement& v, int32_t lowest) {
  a.Field("#1", v.column);
  a.Field("#2", v.row);
  a.Flag("#3", v.isCell);
  a.Field("#4", v.kind);
  a.Check(InRange(v.column, lowest, LadMaxCoordinate) && InRange(v.row, lowest, LadMaxCoordinate));
  a.Check(InRange(v.kind, LadKindLine, LadKindFxBox) && (v.isCell || v.kind == LadKindLine));
  a.NumberedName("#5", v.name, v.number);
  a.Operands("#6", v.powerIn);
  a.Operands("#7", v.powerOut);
  a.Operands("#8", v.operandsId);
  a.Operands("#9", v.operandsIn);
  a.Operands("#10", v.operandsOut);
  a.Comments("#11", v.comment);
}

template <class A>
void Fields(A& a, LadElement& v) {
  ElementFields(a, v, 0);
}

template <class A>
void Fields(A& a, LadDiagram& v) {
  a.Field("#1", v.columns);
  a.Field("#2", v.rows);
  a.Check(InRange(v.columns, 0, LadMaxExtent) && InRange(v.rows, 0, LadMaxExtent));
  a.List("#3", v.elements);
  if constexpr (A::Reading) UpdateNetworkExtent(v);
}

template <class A>
void Fields(A& a, Network& v) {
  a.Field("#1", v.form);
  a.Check(v.form == FormStl || v.form == FormLad);
  a.Group("#2", [&](A& lines) { lines.List("#1", v.stlLines); });
  a.Field("#3", v.lad);
  a.Comments("#4", v.commentLines);
}

// A block's networks go to its history: loaded ones replace the live networks and clear the
// undo steps.
template <class A>
void Fields(A& a, Pou& v) {
  if constexpr (A::Reading) {
    std::vector<Network> networks;
    a.Rows("#1", networks, v.unreadNetworks, CapNetworks);
    v.history.ReplaceNetworks(std::move(networks));
  } else {
    a.Rows("#1", v.history.networks, v.unreadNetworks, CapNetworks);
  }
  a.Rows("#2", v.locals, v.unreadLocals, CapLocalRows);
}

template <class A>
void Fields(A& a, PouEntry& v) {
  a.Field("#1", v.header);
  a.Field("#2", v.pou);
}

// The table entries of the sections: a header and the table's rows, of which a reader keeps no
// more than the PLC type allows (a chart's cells past its cells are counted when they hold an
// address).
template <class A>
void Fields(A& a, SymbolTable& v) {
  a.Field("#1", v.header);
  a.Rows("#2", v.rows, v.unreadRows, CapSymbolRows);
}

template <class A>
void Fields(A& a, DataBlockPage& v) {
  a.Field("#1", v.header);
  a.Rows("#2", v.rows, v.unreadRows, CapDataRows);
}

template <class A>
void Fields(A& a, SystemBlockPageEntry& v) {
  a.Field("#1", v.header);
  a.List("#2", v.bytes);
}

template <class A>
void Fields(A& a, StatusChartPage& v) {
  a.Field("#1", v.header);
  a.Rows("#2", v.cells, v.unreadAddresses, CapChartCells, "#2");
}

// The sections of a version-1.1 file.
template <class A>
void Fields(A& a, SymbolTables& v) {
  a.Entries("#1", v.tables.current);
}

template <class A>
void Fields(A& a, DataBlockTable& v) {
  a.Entries("#1", v.pages.current);
}

template <class A>
void Fields(A& a, SystemBlockTable& v) {
  a.Entries("#1", v.pages.current);
}

template <class A>
void Fields(A& a, ProgramBlocks& v) {
  a.Field("#1", v.viewMode);
  a.Check(v.viewMode == FormStl || v.viewMode == FormLad);
  a.Entries("#2", v.mainTable.current);
  a.Entries("#3", v.subroutineTable.current);
}

template <class A>
void Fields(A& a, StatusChartModel& v) {
  a.Entries("#1", v.charts.current);
}

template <class A>
void Fields(A& a, Project& v) {
  a.Field("SymbolVar", v.symbolTables);
  a.Field("DataBlock", v.dataBlocks);
  a.Field("SystemBlock", v.systemBlock);
  a.Field("ProgramBlock", v.programBlocks);
  a.Field("StatusChart", v.statusCharts);
}

// The payloads of the clipboard: cells may lie left of and above the cursor.
template <class A>
void NetworkListFields(A& a, std::vector<Network>& networks) {
  a.List("#1", networks);
}

template <class A>
void CellListFields(A& a, std::vector<LadElement>& elements) {
  a.List("#1", elements, [](A& e, LadElement& element) { ElementFields(e, element, -LadMaxCoordinate); });
}

// The shape of a stored type's records, made once from its member list (the value only names
// the members: nothing is read from it).
template <class T>
const StreamShapeRef& ShapeOf() {
  if constexpr (std::is_same_v<T, int32_t>) {
    return IntLeafShape();
  } else if constexpr (std::is_same_v<T, bool>) {
    return FlagLeafShape();
  } else if constexpr (std::is_same_v<T, uint8_t>) {
    return ByteLeafShape();
  } else if constexpr (std::is_same_v<T, std::u16string>) {
    return TextLeafShape();
  } else {
    static const StreamShapeRef shape = [] {
      FieldShaper a;
      T value = StreamFresh<T>::Make();
      Fields(a, value);
      return StructShape(std::move(a.members));
    }();
    return shape;
  }
}

template <class T>
void FieldShaper::Field(std::string_view key, const T&) {
  members.push_back({key, false, ShapeOf<T>()});
}

template <class T>
void FieldShaper::List(std::string_view key, const std::vector<T>&) {
  members.push_back({.key = key, .every = true, .shape = ShapeOf<T>(), .place = PlaceTag(PlaceOf<T>)});
}

template <class T>
void FieldShaper::Rows(std::string_view key, const std::vector<T>&, const uint32_t&, ProjectCap cap, std::string_view counted) {
  members.push_back({.key = key, .every = true, .shape = ShapeOf<T>(), .cap = cap, .counted = counted, .place = PlaceTag(RowsPlace(cap))});
}

template <class T>
void FieldShaper::Operands(std::string_view key, const std::vector<T>&) {
  members.push_back({.key = key, .every = true, .shape = ShapeOf<T>(), .cap = CapOperands, .marksPastCap = true});
}

template <class Map>
void FieldShaper::Entries(std::string_view key, const Map&) {
  using Value = typename Map::mapped_type;
  static const StreamShapeRef entry = MapEntryShape(ShapeOf<Value>());
  members.push_back({.key = key, .every = true, .shape = entry, .place = PlaceTag(PlaceOf<Value>)});
}

template <class T>
void Save(const T& value, StreamBytes& out, bool kept) {
  FieldWriter a(out, kept);
  Fields(a, const_cast<T&>(value));
}

template <class T>
void Load(const StreamRange& range, T& value, bool* kept) {
  FieldReader a(range, kept);
  Fields(a, value);
}

template <class Value, class Saver>
StreamBytes Payload(std::string_view key, const Value& value, Saver save) {
  StreamBytes out;
  SaveStreamMember(out, key, value, save);
  return out;
}

}  // namespace

void SaveTextValue(const std::u16string& text, StreamBytes& out) { SaveTextLeaf(text, out); }

void LoadTableHeader(const StreamRange& range, TableHeader& header, bool* kept) { Load(range, header, kept); }
void SaveTableHeader(const TableHeader& header, StreamBytes& out) { Save(header, out); }
void LoadSymbolRow(const StreamRange& range, SymbolRow& row, bool* kept) { Load(range, row, kept); }
void SaveSymbolRow(const SymbolRow& row, StreamBytes& out) { Save(row, out); }
void LoadDataBlockRow(const StreamRange& range, DataBlockRow& row, bool* kept) { Load(range, row, kept); }
void SaveDataBlockRow(const DataBlockRow& row, StreamBytes& out) { Save(row, out); }
void LoadStatusChartCell(const StreamRange& range, StatusChartCell& cell, bool* kept) { Load(range, cell, kept); }
void SaveStatusChartCell(const StatusChartCell& cell, StreamBytes& out) { Save(cell, out); }
void LoadNetwork(const StreamRange& range, Network& network, bool* kept) { Load(range, network, kept); }
void SaveNetwork(const Network& network, StreamBytes& out) { Save(network, out); }
void LoadLadElement(const StreamRange& range, LadElement& element) { Load(range, element, nullptr); }
void SaveLadElement(const LadElement& element, StreamBytes& out) { Save(element, out); }

void LoadSystemBlockSection(const StreamRange& range, SystemBlockTable& table) { Load(range, table, nullptr); }

void LoadProjectSections(const StreamRange& range, Project& project, bool* kept) { Load(range, project, kept); }
void SaveProjectSections(const Project& project, StreamBytes& out) { Save(project, out, true); }

ProjectCaps ProjectRowCaps(const Project& project) {
  auto cap = [](int64_t n) { return uint32_t(std::clamp<int64_t>(n, 0, std::numeric_limits<uint32_t>::max())); };
  const SymbolTables& symbols = project.symbolTables;
  const ProgramBlocks& blocks = project.programBlocks;
  return {cap(symbols.SizeItemUser), cap(std::max(symbols.SizeItemInt, symbols.SizeItemSbr)),
          cap(std::max(blocks.SizeItemInt, blocks.SizeItemSbr)), cap(int64_t(project.dataBlocks.SizeItem)),
          cap(int64_t(project.statusCharts.CellCount())), cap(MostOperands(project)),
          cap(InstructionLineBound(MostOperands(project)))};
}

const StreamShapeRef& ProjectSectionsShape() { return ShapeOf<Project>(); }
const StreamShapeRef& SymbolRowShape() { return ShapeOf<SymbolRow>(); }
const StreamShapeRef& DataBlockRowShape() { return ShapeOf<DataBlockRow>(); }
const StreamShapeRef& TableHeaderShape() { return ShapeOf<TableHeader>(); }
const StreamShapeRef& NetworkShape() { return ShapeOf<Network>(); }
const StreamShapeRef& StatusChartCellShape() { return ShapeOf<StatusChartCell>(); }

void SaveNetworkList(const std::vector<Network>& networks, StreamBytes& out) {
  FieldWriter a(out);
  NetworkListFields(a, const_cast<std::vector<Network>&>(networks));
}

void LoadNetworkList(const StreamRange& range, std::vector<Network>& networks) {
  FieldReader a(range);
  NetworkListFields(a, networks);
}

void SaveLadElementList(const std::vector<LadElement>& elements, StreamBytes& out) {
  FieldWriter a(out);
  CellListFields(a, const_cast<std::vector<LadElement>&>(elements));
}

void LoadLadElementList(const StreamRange& range, std::vector<LadElement>& elements) {
  FieldReader a(range);
  CellListFields(a, elements);
}

StreamBytes MakeNetworksPayload(const std::vector<Network>& networks) {
  return Payload(ClipboardNetworksKey, networks, SaveNetworkList);
}

StreamBytes MakeCellsPayload(const std::vector<LadElement>& elements) {
  return Payload(ClipboardCellsKey, elements, SaveLadElementList);
}

ClipboardPayload ReadClipboardPayload(StreamView bytes) {
  if (bytes.size() > MostClipboardPayloadBytes) {
    const std::u16string size = plat::Utf8ToUtf16(std::to_string(bytes.size()));
    const std::u16string most = plat::Utf8ToUtf16(std::to_string(MostClipboardPayloadBytes));
    throw ExceptionParseStreamError(
        u"\r\n  " + std::u16string(SayInUiLanguage(u"The clipboard holds ", u"剪贴板中有 ", u"A área de transferência contém ")) + size +
        SayInUiLanguage(u" bytes, more than the ", u" 字节，超过项目文件所能容纳的 ", u" bytes, mais que os ") + most +
        SayInUiLanguage(u" bytes a project file can hold", u" 字节", u" bytes que um arquivo de projeto pode conter"));
  }
  const StreamRecords records(WholeStream(bytes));
  ClipboardPayload payload;
  if (records.Empty() || ++records.begin() != records.end()) return payload;
  const StreamRecordRef record = *records.begin();
  const StreamRange value = RecordValue(bytes, record);
  if (StreamKeyEquals(bytes, record, ClipboardNetworksKey)) {
    LoadNetworkList(value, payload.networks);
    payload.kind = ClipboardPayload::Kind::Networks;
  } else if (StreamKeyEquals(bytes, record, ClipboardCellsKey)) {
    LoadLadElementList(value, payload.elements);
    payload.kind = ClipboardPayload::Kind::Cells;
  }
  return payload;
}

} }  // namespace Tovra::VarnSoft
