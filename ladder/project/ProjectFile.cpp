#include "project/ProjectFile.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <list>
#include <map>
#include <new>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "env/Environment.h"
#include "env/ExchangeErrors.h"
#include "env/PlcType.h"
#include "model/TextBounds.h"
#include "platform/os/ReadFile.h"
#include "platform/text/Text.h"
#include "project/ProjectList.h"
#include "project/ProjectStream.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

template <class T>
using ById = std::map<int32_t, T>;

std::u16string Decimal(uint64_t value) { return plat::Utf8ToUtf16(std::to_string(value)); }

std::u16string Quoted(std::string_view key) { return u"\"" + std::u16string(key.begin(), key.end()) + u"\""; }

std::u16string Detail(const std::u16string& english, const std::u16string& chinese, const std::u16string& portuguese) {
  return u"\r\n  " + std::u16string(SayInUiLanguage(english.c_str(), chinese.c_str(), portuguese.c_str()));
}

// Loads a top-level section, the first record with its key, as a structure; missing is a
// format fault, and so is a fault of its value, each placed as the stream places them.
template <class Load>
void LoadSection(const StreamRecords& top, std::string_view key, Load&& load) {
  const std::optional<StreamRecordRef> record = FirstStreamRecord(top, key);
  if (!record) throw ExceptionStreamFault::Missing(key);
  LoadStreamRecordValue(top.Bytes(), *record, key, [&](const StreamRange& range) { load(StreamStruct(range)); });
}

// The rows of a table of a version-1.0 file, and how many past the PLC type's limit were left
// unread (StreamKeeper).
template <class Row>
struct LegacyRows {
  std::vector<Row> rows;
  uint32_t unread = 0;
};

// The entries of a map whose values are rows ("key", then a "value" record per row).
template <class Row, class Loader>
void LoadLegacyRows(const StreamStruct& s, std::string_view key, ById<LegacyRows<Row>>& target, Loader load) {
  LoadStreamEntries(s.Records(), key, target, [&](const StreamRecords& entry, LegacyRows<Row>& value) {
    LoadStreamRows(entry, "value", value.rows, value.unread, load);
  });
}

// A loader of a stored type that keeps, as `load` does given `kept`, the bytes of its texts that
// are no text, for the repair.
template <class T>
auto Keeping(void (*load)(const StreamRange&, T&, bool*), bool* kept) {
  return [load, kept](const StreamRange& range, T& value) { load(range, value, kept); };
}

// A version-1.0 program block: three numbers nobody reads any more, and the networks (`kept`: as
// the loaders take it).
void LoadLegacyBlock(const StreamRange& range, LegacyRows<Network>& block, bool* kept) {
  StreamStruct s(range);
  s.Int("#1");
  s.Int("#2");
  s.Flag("#3");
  LoadStreamRows(s.Records(), "#4", block.rows, block.unread, Keeping(LoadNetwork, kept));
}

// Merges tables of a version-1.0 file by id: an id with a default takes the default's header
// and the file's content (and the count of its rows left unread); any other id is dropped (and
// noted).
template <class Entry, class Body>
void MergeById(TableSet<Entry>& set, Body Entry::*body, const ById<Body>& loaded, RepairNotes& notes) {
  for (const auto& [id, content] : loaded)
    if (ResetTableFromDefault(set, static_cast<uint32_t>(id), body, content) == NoTable)
      notes.TableDropped(NameTable(u"", u"", static_cast<uint32_t>(id)));
}

template <class Entry, class Row>
void MergeById(TableSet<Entry>& set, std::vector<Row> Entry::*body, uint32_t Entry::*unread,
               const ById<LegacyRows<Row>>& loaded, RepairNotes& notes) {
  for (const auto& [id, content] : loaded) {
    if (ResetTableFromDefault(set, static_cast<uint32_t>(id), body, content.rows) == NoTable) {
      notes.TableDropped(NameTable(u"", u"", static_cast<uint32_t>(id)));
    } else {
      set.Get(static_cast<uint32_t>(id)).*unread = content.unread;
    }
  }
}

// Version-1.0 files number a subroutine either as the table does (0x10000 + n) or by n alone.
uint32_t SubroutineNumber(int32_t stored) {
  return stored >= 0 && stored < int32_t(SubroutineNumberBase) ? SubroutineNumberBase + uint32_t(stored)
                                                                : static_cast<uint32_t>(stored);
}

template <class T>
const T* FindLegacyEntry(const ById<T>& map, int32_t stored, bool subroutine) {
  auto it = map.find(stored);
  if (it == map.end() && subroutine) {
    const int64_t base = SubroutineNumberBase;
    if (stored >= 0 && stored < base) {
      it = map.find(static_cast<int32_t>(stored + base));
    } else if (stored >= base && stored < 2 * base) {
      it = map.find(static_cast<int32_t>(stored - base));
    }
  }
  return it == map.end() ? nullptr : &it->second;
}

// A block of a version-1.0 file for which the file holds no header or no local variables.
class ExceptionLegacyBlockLacks : public ExceptionParseStreamError {
 public:
  ExceptionLegacyBlockLacks(uint64_t at, int32_t block, bool header) : at(at), block(block), header(header) {}
  uint64_t at;    // where the record "ProgramBlock" begins
  int32_t block;  // the block's number as stored
  bool header;    // its header lacks, else its local variables
};

std::u16string LegacyBlockDetail(const ExceptionLegacyBlockLacks& lacks, uint64_t at) {
  const std::u16string block = plat::Utf8ToUtf16(std::to_string(lacks.block)), byte = Decimal(at);
  const std::u16string where = lacks.header ? u"\"SymbolFun\"" : u"\"SymbolVar\"";
  return Detail(u"The program block " + block + u" in the record \"ProgramBlock\" at byte " + byte +
                    (lacks.header ? u" has no header" : u" has no local variables") + u" in the record " + where,
                u"第 " + byte + u" 字节处的记录 \"ProgramBlock\" 中的程序块 " + block + u" 在记录 " + where +
                    (lacks.header ? u" 中没有标题" : u" 中没有局部变量"),
                u"O bloco de programa " + block + u" do registro \"ProgramBlock\" no byte " + byte +
                    (lacks.header ? u" não tem cabeçalho" : u" não tem variáveis locais") + u" no registro " + where);
}

void MergeLegacyBlocks(PouTable& table, const ById<LegacyRows<Network>>& blocks, const ById<TableHeader>& headers,
                       const ById<LegacyRows<SymbolRow>>& locals, bool subroutine, uint64_t blocksAt, RepairNotes& notes) {
  std::set<uint32_t> merged;
  for (const auto& [stored, networks] : blocks) {
    const TableHeader* header = FindLegacyEntry(headers, stored, subroutine);
    const LegacyRows<SymbolRow>* rows = FindLegacyEntry(locals, stored, subroutine);
    if (!header || !rows) throw ExceptionLegacyBlockLacks(blocksAt, stored, !header);
    const uint32_t number = subroutine ? SubroutineNumber(stored) : static_cast<uint32_t>(stored);
    if (!table.defaults.contains(number)) {
      notes.TableDropped(NameTable(header->symbol, header->address, number));
      continue;
    }
    if (!merged.insert(number).second) continue;  // the same block under its other number
    Pou pou(0);
    pou.history.ReplaceNetworks(networks.rows);
    pou.unreadNetworks = networks.unread;
    pou.locals = rows->rows;
    pou.unreadLocals = rows->unread;
    AssignPouEntry(table.GetOrAdd(number), PouEntry(*header, std::move(pou)));
  }
}

void ReadLegacySections(const StreamRecords& top, Project& project, RepairNotes& notes, bool* kept) {
  ById<LegacyRows<SymbolRow>> symbolRows;
  LoadSection(top, "SymbolVar", [&](const StreamStruct& s) { LoadLegacyRows(s, "#1", symbolRows, Keeping(LoadSymbolRow, kept)); });
  MergeById(project.symbolTables.tables, &SymbolTable::rows, &SymbolTable::unreadRows, symbolRows, notes);

  ById<LegacyRows<DataBlockRow>> dataRows;
  LoadSection(top, "DataBlock", [&](const StreamStruct& s) { LoadLegacyRows(s, "#1", dataRows, Keeping(LoadDataBlockRow, kept)); });
  MergeById(project.dataBlocks.pages, &DataBlockPage::rows, &DataBlockPage::unreadRows, dataRows, notes);

  ById<std::vector<uint8_t>> systemPages;
  LoadSection(top, "SystemBlock", [&](const StreamStruct& s) { s.VectorEntries("#1", systemPages, LoadByteLeaf); });
  MergeById(project.systemBlock.pages, &SystemBlockPageEntry::bytes, systemPages, notes);

  ById<TableHeader> mainHeaders, subroutineHeaders;
  LoadSection(top, "SymbolFun", [&](const StreamStruct& functions) {
    functions.Entries("#1", mainHeaders, Keeping(LoadTableHeader, kept));
    functions.Entries("#2", subroutineHeaders, Keeping(LoadTableHeader, kept));
  });
  ById<LegacyRows<SymbolRow>> mainLocals, subroutineLocals;
  LoadSection(top, "SymbolVar", [&](const StreamStruct& variables) {
    LoadLegacyRows(variables, "#2", mainLocals, Keeping(LoadSymbolRow, kept));
    LoadLegacyRows(variables, "#3", subroutineLocals, Keeping(LoadSymbolRow, kept));
  });
  int32_t viewMode = 0;
  ById<LegacyRows<Network>> mainBlocks, subroutines;
  LoadSection(top, "ProgramBlock", [&](const StreamStruct& program) {
    viewMode = program.Int("#1");
    if (viewMode != FormStl && viewMode != FormLad) throw ExceptionParseStreamError();
    program.Flag("#2");
    program.Entries("#3", mainBlocks, Keeping(LoadLegacyBlock, kept));
    program.Entries("#4", subroutines, Keeping(LoadLegacyBlock, kept));
  });
  ProgramBlocks& blocks = project.programBlocks;
  blocks.viewMode = viewMode;
  const uint64_t blocksAt = FirstStreamRecord(top, "ProgramBlock")->key;
  MergeLegacyBlocks(blocks.mainTable, mainBlocks, mainHeaders, mainLocals, false, blocksAt, notes);
  MergeLegacyBlocks(blocks.subroutineTable, subroutines, subroutineHeaders, subroutineLocals, true, blocksAt, notes);

  ById<LegacyRows<StatusChartCell>> chartCells;
  LoadSection(top, "StatusChart", [&](const StreamStruct& s) { LoadLegacyRows(s, "#1", chartCells, Keeping(LoadStatusChartCell, kept)); });
  MergeById(project.statusCharts.charts, &StatusChartPage::cells, &StatusChartPage::unreadAddresses, chartCells, notes);
}

// The top-level records of a project file of either version; of each, the first one counts.
constexpr std::string_view kProjectKeys[] = {"FileVer",     "PlcType",   "SymbolVar",    "DataBlock",
                                              "SystemBlock", "SymbolFun", "ProgramBlock", "StatusChart"};
// The place of a key among them, or their count for a key of none.
size_t ProjectKeyIndex(std::string_view key) {
  return size_t(std::find(std::begin(kProjectKeys), std::end(kProjectKeys), key) - std::begin(kProjectKeys));
}
// How much of the version's text is looked at: its text is what comes before its first zero
// byte, and this is the longest version a message names. The PLC type's text is looked at as far
// as the longest installed type's name, and at least as far.
constexpr uint64_t kNameLook = 64;

// Where a fault lies, with its name when it has one: "The record "K" at byte N" and its forms;
// inside a project's place (as Save names it: `place`, in the user interface's language), that
// place first: "block "MAIN (INT0)", network 3: the record "K" at byte N".
struct RecordWords {
  std::u16string english, chinese, portuguese;
};
RecordWords RecordAtByte(std::string_view key, uint64_t at, const std::u16string& place = {}) {
  const std::u16string byte = Decimal(at);
  const std::u16string name = key.empty() ? u"" : u" " + Quoted(key);
  if (place.empty()) {
    return {u"The record" + name + u" at byte " + byte, u"第 " + byte + u" 字节处的记录" + name,
            u"O registro" + name + u" no byte " + byte};
  }
  return {place + u": the record" + name + u" at byte " + byte, place + u"：第 " + byte + u" 字节处的记录" + name,
          place + u": o registro" + name + u" no byte " + byte};
}

// The place in the project where a fault lies, outermost first, in the user interface's language.
std::u16string FaultPlace(const ExceptionStreamFault& fault) {
  std::vector<ProjectPlace> places;
  for (auto place = fault.places.rbegin(); place != fault.places.rend(); ++place)
    places.push_back({static_cast<PlaceKind>(place->tag), place->index, place->id.has_value(), place->id.value_or(0)});
  return ProjectPlaceWords(CurrentProject(), places);
}

// A record that claims more than what holds it has left: the file, or the record around it.
std::u16string ClaimDetail(const ExceptionStreamFault& fault, bool inFile) {
  const RecordWords r = RecordAtByte(fault.key, fault.at, FaultPlace(fault));
  const std::u16string claimed = Decimal(fault.claimed), room = Decimal(fault.room);
  return Detail(r.english + u" claims " + claimed + u" bytes, more than the " + room +
                    (inFile ? u" bytes left in the file" : u" bytes left in the record that holds it"),
                r.chinese + u" 声称有 " + claimed + (inFile ? u" 字节，超过文件所剩的 " : u" 字节，超过包含它的记录所剩的 ") +
                    room + u" 字节",
                r.portuguese + u" declara " + claimed + u" bytes, mais que os " + room +
                    (inFile ? u" bytes que restam no arquivo" : u" bytes que restam no registro que o contém"));
}

// A record inside another whose head is cut: the record that holds it ends inside its head.
std::u16string CutDetail(const ExceptionStreamFault& fault) {
  const RecordWords r = RecordAtByte(fault.key, fault.at, FaultPlace(fault));
  const std::u16string room = Decimal(fault.room);
  return Detail(r.english + u" is cut short: the record that holds it ends " + room + u" bytes on, inside its name or its length",
                r.chinese + u"不完整：包含它的记录在 " + room + u" 字节后结束，位于其名称或长度之中",
                r.portuguese + u" está incompleto: o registro que o contém termina " + room +
                    u" bytes adiante, dentro do seu nome ou do seu comprimento");
}

// A top-level record whose head shows that the file is no project, or that runs past its end.
[[noreturn]] void RefuseTopRecord(const ExceptionStreamFault& fault) {
  using Kind = ExceptionStreamFault::Kind;
  const std::u16string byte = Decimal(fault.at);
  switch (fault.kind) {
    case Kind::NoName:
      throw ExceptionParseStreamError(Detail(u"Not a project file: the record at byte " + byte + u" does not begin with a name",
                                             u"不是项目文件：第 " + byte + u" 字节处的记录不以名称开头",
                                             u"Não é um arquivo de projeto: o registro no byte " + byte + u" não começa com um nome"));
    case Kind::LongName:
      throw ExceptionParseStreamError(Detail(u"Not a project file: the record at byte " + byte + u" has a name longer than 255 bytes",
                                             u"不是项目文件：第 " + byte + u" 字节处的记录名称超过 255 字节",
                                             u"Não é um arquivo de projeto: o registro no byte " + byte + u" tem um nome com mais de 255 bytes"));
    case Kind::Claims:
      throw ExceptionParseStreamError(ClaimDetail(fault, true));
    default:
      throw ExceptionParseStreamError(Detail(u"The file ends inside the record at byte " + byte,
                                             u"文件在第 " + byte + u" 字节处的记录中途结束",
                                             u"O arquivo termina dentro do registro no byte " + byte));
  }
}

// Says what is wrong with a record of a project file, where in the project it lies (as Save names
// a place) and where in the file (`at`).
std::u16string FaultDetail(ExceptionStreamFault fault, uint64_t at) {
  using Kind = ExceptionStreamFault::Kind;
  if (!fault.placed) {
    const std::u16string missing = Quoted(fault.missing);
    return Detail(u"The file holds no record " + missing, u"文件中没有记录 " + missing, u"O arquivo não contém o registro " + missing);
  }
  fault.at = at;
  if (fault.kind == Kind::Claims) return ClaimDetail(fault, false);
  if (fault.kind == Kind::Cut) return CutDetail(fault);
  const RecordWords r = RecordAtByte(fault.key, at, FaultPlace(fault));
  switch (fault.kind) {
    case Kind::NoName:
      return Detail(r.english + u" does not begin with a name", r.chinese + u"不以名称开头",
                    r.portuguese + u" não começa com um nome");
    case Kind::LongName:
      return Detail(r.english + u" has a name longer than 255 bytes", r.chinese + u"名称超过 255 字节",
                    r.portuguese + u" tem um nome com mais de 255 bytes");
    default:
      if (!fault.missing.empty()) {
        return Detail(r.english + u" lacks its record " + Quoted(fault.missing), r.chinese + u" 缺少记录 " + Quoted(fault.missing),
                      r.portuguese + u" não tem o registro " + Quoted(fault.missing));
      }
      return Detail(r.english + u" is damaged", r.chinese + u" 已损坏", r.portuguese + u" está danificado");
  }
}

// A text from a file, for a message: quoted, with what is no printable character shown as "?".
std::u16string QuotedText(std::u16string text) {
  for (char16_t& c : text)
    if (c < 0x20 || c == 0x7F) c = u'?';
  return u"\"" + text + u"\"";
}

// A record of the top that holds no text where its one text belongs, saying what it holds
// instead: nothing, zero bytes, another record, or more after its text.
[[noreturn]] void RefuseNoText(plat::ReadAhead& file, const StreamHeadAt& record) {
  const RecordWords r = RecordAtByte(record.key, record.at);
  if (record.begin == record.end) {
    throw ExceptionParseStreamError(Detail(r.english + u" holds no text: it is empty", r.chinese + u" 不含文本：它是空的",
                                           r.portuguese + u" não contém texto: está vazio"));
  }
  const StreamHeadAt first = ReadStreamHead(file, record.begin, record.end, StreamNames::Any);
  if (first.end - first.at == 5 && first.key.empty()) {
    throw ExceptionParseStreamError(Detail(r.english + u" holds no text: it begins with zero bytes", r.chinese + u" 不含文本：它以零字节开头",
                                           r.portuguese + u" não contém texto: começa com bytes zero"));
  }
  if (first.key != ":s") {
    std::u16string name;
    for (const char c : first.key) name += c >= 0x20 && c < 0x7F ? char16_t(c) : u'?';
    const std::u16string quoted = u"\"" + name + u"\"";
    throw ExceptionParseStreamError(Detail(r.english + u" holds no text: it begins with the record " + quoted,
                                           r.chinese + u" 不含文本：它以记录 " + quoted + u" 开头",
                                           r.portuguese + u" não contém texto: começa com o registro " + quoted));
  }
  const std::u16string more = Decimal(record.end - first.end);
  throw ExceptionParseStreamError(Detail(r.english + u" holds " + more + u" bytes after its text",
                                         r.chinese + u" 在其文本之后还有 " + more + u" 字节",
                                         r.portuguese + u" contém " + more + u" bytes após o seu texto"));
}

// A text leaf that must be one of a few known texts, looked at up to its first zero byte within
// its first `look` bytes (a text read as a loader reads it). None: no zero byte comes within the
// look of a longer text, which then is longer than any known one; `bytes` is the leaf's length.
// A value that is no text leaf is refused, saying what it holds; a leaf whose head is wrong is
// named itself.
struct ChosenText {
  std::optional<std::u16string> text;
  uint64_t bytes = 0;
};
ChosenText ReadChosenText(plat::ReadAhead& file, const StreamHeadAt& record, uint64_t look) {
  if (record.begin == record.end) RefuseNoText(file, record);
  const StreamHeadAt leaf = ReadStreamHead(file, record.begin, record.end, StreamNames::Any);
  if (leaf.key != ":s" || leaf.end != record.end) RefuseNoText(file, record);
  ChosenText chosen;
  chosen.bytes = leaf.end - leaf.begin;
  std::string narrow(size_t(std::min(chosen.bytes, look)), '\0');
  file.Read(leaf.begin, narrow.data(), narrow.size());
  const size_t zero = narrow.find('\0');
  if (zero == std::string::npos && chosen.bytes > look) return chosen;
  std::u16string text;
  plat::Cp936ToWideReplacing(std::string_view(narrow).substr(0, zero), text);
  chosen.text = std::move(text);
  return chosen;
}

// The version is looked at as soon as its record is read: a file of another version is refused
// before anything after that record is read. True for version 1.0.
bool CheckVersion(plat::ReadAhead& file, const StreamHeadAt& record) {
  const ChosenText version = ReadChosenText(file, record, kNameLook);
  if (version.text == ProjectFileSignature) return false;
  if (version.text == ProjectFileSignatureV10) return true;
  const RecordWords r = RecordAtByte(record.key, record.at);
  const std::u16string reads = u"\"" + std::u16string(ProjectFileSignature) + u"\"";
  const std::u16string readsV10 = u"\"" + std::u16string(ProjectFileSignatureV10) + u"\"";
  const std::u16string bytes = Decimal(version.bytes);
  if (version.text) {
    const std::u16string text = QuotedText(*version.text);
    throw ExceptionInitFileVerError(Detail(
        r.english + u" holds the version " + text + u"; this program reads " + reads + u" and " + readsV10,
        r.chinese + u" 的版本为 " + text + u"；本程序读取 " + reads + u" 和 " + readsV10,
        r.portuguese + u" contém a versão " + text + u"; este programa lê " + reads + u" e " + readsV10));
  }
  throw ExceptionInitFileVerError(Detail(
      r.english + u" holds a text of " + bytes + u" bytes; this program reads " + reads + u" and " + readsV10,
      r.chinese + u" 是一段 " + bytes + u" 字节的文本；本程序读取 " + reads + u" 和 " + readsV10,
      r.portuguese + u" contém um texto de " + bytes + u" bytes; este programa lê " + reads + u" e " + readsV10));
}

// The PLC type is looked at before any section: its record names an installed type, of which the
// name is given back.
std::u16string CheckPlcType(plat::ReadAhead& file, const StreamHeadAt& record) {
  const std::list<PlcType>& types = GetEnvironment().PlcTypes;
  uint64_t look = kNameLook;
  for (const PlcType& type : types) {
    std::string narrow;
    if (WideToNarrow(type.Name, narrow)) look = std::max<uint64_t>(look, narrow.size());
  }
  const ChosenText name = ReadChosenText(file, record, look);
  if (name.text && std::any_of(types.begin(), types.end(), [&](const PlcType& t) { return t.Name == *name.text; })) return *name.text;
  const RecordWords r = RecordAtByte(record.key, record.at);
  if (name.text) {
    const std::u16string text = QuotedText(*name.text);
    throw ExceptionInitPlcTypeError(Detail(r.english + u" names the PLC type " + text + u", which is not installed",
                                           r.chinese + u" 指定的 PLC 类型 " + text + u" 未安装",
                                           r.portuguese + u" indica o tipo de PLC " + text + u", que não está instalado"));
  }
  const std::u16string bytes = Decimal(name.bytes);
  throw ExceptionInitPlcTypeError(
      Detail(r.english + u" holds a text of " + bytes + u" bytes, longer than the name of any installed PLC type",
             r.chinese + u" 是一段 " + bytes + u" 字节的文本，比任何已安装的 PLC 类型名称都长",
             r.portuguese + u" contém um texto de " + bytes + u" bytes, mais longo que o nome de qualquer tipo de PLC instalado"));
}

// The sections of a version-1.0 file, as ReadLegacySections loads them.
const StreamShape& LegacySectionsShape() {
  static const StreamShapeRef shape = [] {
    const StreamShapeRef block = StructShape({{"#1", false, IntLeafShape()},
                                              {"#2", false, IntLeafShape()},
                                              {"#3", false, FlagLeafShape()},
                                              {.key = "#4",
                                               .every = true,
                                               .shape = NetworkShape(),
                                               .cap = CapNetworks,
                                               .place = static_cast<uint8_t>(PlaceKind::Network)}});
    const StreamShapeRef headers = MapEntryShape(TableHeaderShape());
    const StreamShapeRef blocks = MapEntryShape(block);
    const StreamShapeRef locals = VectorEntryShape(SymbolRowShape(), CapLocalRows);
    return StructShape({
        {"SymbolVar", false,
         StructShape({{"#1", true, VectorEntryShape(SymbolRowShape(), CapSymbolRows)}, {"#2", true, locals}, {"#3", true, locals}})},
        {"DataBlock", false, StructShape({{"#1", true, VectorEntryShape(DataBlockRowShape(), CapDataRows)}})},
        {"SystemBlock", false, StructShape({{"#1", true, VectorEntryShape(ByteLeafShape())}})},
        {"SymbolFun", false, StructShape({{"#1", true, headers}, {"#2", true, headers}})},
        {"ProgramBlock", false,
         StructShape({{"#1", false, IntLeafShape()}, {"#2", false, FlagLeafShape()}, {"#3", true, blocks}, {"#4", true, blocks}})},
        {"StatusChart", false, StructShape({{"#1", true, VectorEntryShape(StatusChartCellShape(), CapChartCells, "#2")}})},
    });
  }();
  return *shape;
}

// The reading of a project file up to its sections, in one walk through a window read ahead:
// the top-level records are walked head by head (the first of each key a project uses is taken,
// the others are skipped unread). A record that does not begin with a name (an empty key, a byte
// that is not printable ASCII, a key longer than any a project uses) shows that the file is no
// project and ends the reading at once, as does a record that runs past the end of the file;
// so does a version record of another version, as soon as it is read. Every record a project
// file was ever written with has such a name. Then the PLC type is checked and selected, the
// sections are reset, and the sections the file's version uses are kept (StreamKeeper) into
// `kept`, along the shape of what they store and up to the PLC type's row limits; `places` says
// where each kept byte lies in the file; `beyond`, whether anything kept lies beyond a bound of
// what a project keeps (StreamKeeper::Beyond). True for a version-1.0 file.
bool KeepProjectSections(StreamSource& source, StreamKept& kept, StreamPlaces& places, uint64_t& topBytes, bool& beyond) {
  const uint64_t size = source.Size();
  if (size == 0) throw ExceptionParseStreamError(Detail(u"The file is empty", u"文件为空", u"O arquivo está vazio"));
  plat::ReadAhead file(
      size, [&](uint64_t offset, char* out, size_t count) { source.Read(offset, reinterpret_cast<uint8_t*>(out), count); },
      [&](uint64_t offset) { return source.DataFrom(offset); });
  std::optional<StreamHeadAt> found[std::size(kProjectKeys)];
  bool legacy = false;
  for (uint64_t at = 0; at < size;) {
    StreamHeadAt head;
    try {
      head = ReadStreamHead(file, at, size, StreamNames::Printable);
    } catch (const ExceptionStreamFault& fault) {
      RefuseTopRecord(fault);
    }
    at = head.end;
    const size_t known = ProjectKeyIndex(head.key);
    if (known == std::size(kProjectKeys) || found[known]) continue;
    head.key = kProjectKeys[known];  // the name as it stays, beyond the window's next look
    if (known == 0) legacy = CheckVersion(file, head);
    found[known] = head;
  }
  if (!found[0]) {
    throw ExceptionParseStreamError(Detail(u"Not a project file: it holds no version record", u"不是项目文件：没有版本记录",
                                           u"Não é um arquivo de projeto: não contém registro de versão"));
  }
  if (!found[1]) throw ExceptionStreamFault::Missing(kProjectKeys[1]);
  topBytes = found[0]->end - found[0]->at + found[1]->end - found[1]->at;
  if (!GetEnvironment().SelectPlcType(CheckPlcType(file, *found[1]))) throw ExceptionInitPlcTypeError();
  ResetProjectSections();

  const StreamShape& sections = legacy ? LegacySectionsShape() : *ProjectSectionsShape();
  // What is kept is no more than the sections' records: room for that is taken at once (pages
  // not written cost nothing), as far as it can be had, so that the bytes need not grow step by
  // step; where it cannot, they grow as they come.
  uint64_t most = 0;
  for (const StreamShape::Member& section : sections.members) {
    const size_t known = ProjectKeyIndex(section.key);
    if (found[known]) most += found[known]->end - found[known]->at;
  }
  kept.Reserve(most);
  const ProjectCaps caps = ProjectRowCaps(CurrentProject());
  StreamKeeper keeper(file, kept, places, caps);
  for (const StreamShape::Member& section : sections.members) {
    const size_t known = ProjectKeyIndex(section.key);
    if (!found[known]) continue;  // the loader says which section is missing
    StreamHeadAt head = *found[known];
    head.key = section.key;
    keeper.Keep(head, *section.shape);
  }
  beyond = keeper.Beyond();
  return legacy;
}

}  // namespace

StreamBytes SaveProjectBytes(const Project& project) {
  StreamBytes out;
  // Built in one piece reserved from the size of the project's records (as read or last
  // written), not grown step by step: growing would take each size in turn and copy the bytes
  // over, all of it memory the process has to fault in. What the edits since added fits in the
  // margin; pages reserved and not written cost nothing. The room is only a guess: where it
  // cannot be had, the bytes grow as they come.
  if (project.fileBytes > 0) {
    try {
      out.reserve(project.fileBytes + project.fileBytes / 8 + 4096);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
  }
  // A text or record of texts that the reader would refuse is named where it lies, before a byte
  // is written.
  CheckTextsToSave(project);
  try {
    SaveStreamMember(out, "FileVer", std::u16string(ProjectFileSignature), SaveTextValue);
    SaveStreamMember(out, "PlcType", project.Type().Name, SaveTextValue);
    SaveProjectSections(project, out);
  } catch (const ExceptionParseStreamError&) {
    // A text the writer met and could not write is named where it lies: looked for only now, since
    // the look converts every text again.
    CheckTextsWritten(project);
    throw;
  }
  return out;
}

void WriteProjectFile(const std::u16string& path) {
  Project& project = CurrentProject();
  try {
    const StreamBytes bytes = SaveProjectBytes(project);
    WriteProjectFileBytes(bytes, path);
    project.fileBytes = bytes.size();
  } catch (const std::bad_alloc&) {
    // Whatever the save took is given back by now; the old file was not touched.
    throw ExceptionParseStreamError(u"\r\n  " + std::u16string(SayInUiLanguage(
                                                       u"There is not enough memory to save the project",
                                                       u"内存不足，无法保存项目",
                                                       u"Não há memória suficiente para salvar o projeto")));
  }
}

void ReadProjectStream(StreamSource& source, RepairNotes& notes) {
  try {
    StreamPlaces places;
    StreamKept kept;
    bool legacy = false;
    bool beyond = false;
    uint64_t topBytes = 0;  // the version's and the type's records
    try {
      legacy = KeepProjectSections(source, kept, places, topBytes, beyond);
      source.RequireUnchanged();
    } catch (const ExceptionStreamFault& fault) {
      // A file written while it was read says so before what it then showed.
      source.RequireUnchanged();
      throw ExceptionParseStreamError(FaultDetail(fault, fault.at));
    } catch (const ExceptionStreamTooLarge&) {
      source.RequireUnchanged();
      throw ExceptionParseStreamError(Detail(u"The project's records hold more than 4 GiB, more than a project file can",
                                             u"项目的记录超过 4 GiB，超出项目文件所能容纳的大小",
                                             u"Os registros do projeto ocupam mais de 4 GiB, mais do que um arquivo de projeto comporta"));
    } catch (...) {
      source.RequireUnchanged();
      throw;
    }
    // Whether a text kept bytes that are no text, for the repair to replace and name.
    bool keptBytes = false;
    try {
      const StreamRange whole = WholeStream(kept.View());
      if (legacy) {
        ReadLegacySections(StreamRecords(whole), CurrentProject(), notes, &keptBytes);
      } else {
        LoadProjectSections(whole, CurrentProject(), &keptBytes);
      }
    } catch (const ExceptionStreamFault& fault) {
      throw ExceptionParseStreamError(FaultDetail(fault, places.FileByte(fault.at)));
    } catch (const ExceptionLegacyBlockLacks& lacks) {
      throw ExceptionParseStreamError(LegacyBlockDetail(lacks, places.FileByte(lacks.at)));
    }
    RepairProjectSections(notes, beyond || keptBytes);
    // What the project holds, for the next save's room: its records, not the records skipped.
    CurrentProject().fileBytes = kept.Size() + topBytes;
  } catch (const std::bad_alloc&) {
    // Whatever the reading took is given back by now; the caller drops the fresh project.
    throw ExceptionParseStreamError(Detail(u"There is not enough memory to open the project", u"内存不足，无法打开项目",
                                           u"Não há memória suficiente para abrir o projeto"));
  }
}

void LoadProjectBytes(StreamView bytes, RepairNotes& notes) {
  StreamMemorySource memory(bytes);
  ReadProjectStream(memory, notes);
}

void ReadProjectFile(const std::u16string& path, RepairNotes& notes) {
  StreamFileSource file(path);
  ReadProjectStream(file, notes);
}

} }  // namespace Tovra::VarnSoft
