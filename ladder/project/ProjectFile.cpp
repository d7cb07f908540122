#include "project/ProjectFile.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "env/Environment.h"
#include "env/ExchangeErrors.h"
#include "env/PlcType.h"
#include "project/ProjectList.h"
#include "project/ProjectStream.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

template <class T>
using ById = std::map<int32_t, T>;

// A top-level section: the first record with its key; missing is a format fault.
StreamStruct Section(const StreamRecords& top, std::string_view key) {
  const std::optional<StreamRecordRef> record = FirstStreamRecord(top, key);
  if (!record) throw ExceptionParseStreamError();
  return StreamStruct(RecordValue(top.Bytes(), *record));
}

// A version-1.0 program block: three numbers nobody reads any more, and the networks.
void LoadLegacyBlock(const StreamRange& range, std::vector<Network>& networks) {
  StreamStruct s(range);
  s.Int("#1");
  s.Int("#2");
  s.Flag("#3");
  s.Vector("#4", networks, LoadNetwork);
}

// Merges tables of a version-1.0 file by id: an id with a default takes the default's header
// and the file's content; any other id is dropped (and noted).
template <class Entry, class Body>
void MergeById(TableSet<Entry>& set, Body Entry::*body, const ById<Body>& loaded, RepairNotes& notes) {
  for (const auto& [id, content] : loaded)
    if (ResetTableFromDefault(set, static_cast<uint32_t>(id), body, content) == NoTable)
      notes.TableDropped(NameTable(u"", u"", static_cast<uint32_t>(id)));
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

void MergeLegacyBlocks(PouTable& table, const ById<std::vector<Network>>& blocks, const ById<TableHeader>& headers,
                       const ById<std::vector<SymbolRow>>& locals, bool subroutine, RepairNotes& notes) {
  std::set<uint32_t> merged;
  for (const auto& [stored, networks] : blocks) {
    const TableHeader* header = FindLegacyEntry(headers, stored, subroutine);
    const std::vector<SymbolRow>* rows = FindLegacyEntry(locals, stored, subroutine);
    if (!header || !rows) throw ExceptionParseStreamError();
    const uint32_t number = subroutine ? SubroutineNumber(stored) : static_cast<uint32_t>(stored);
    if (!table.defaults.contains(number)) {
      notes.TableDropped(NameTable(header->symbol, header->address, number));
      continue;
    }
    if (!merged.insert(number).second) continue;  // the same block under its other number
    Pou pou(0);
    pou.history.ReplaceNetworks(networks);
    pou.locals = *rows;
    AssignPouEntry(table.GetOrAdd(number), PouEntry(*header, std::move(pou)));
  }
}

void ReadLegacySections(const StreamRecords& top, Project& project, RepairNotes& notes) {
  ById<std::vector<SymbolRow>> symbolRows;
  Section(top, "SymbolVar").VectorEntries("#1", symbolRows, LoadSymbolRow);
  MergeById(project.symbolTables.tables, &SymbolTable::rows, symbolRows, notes);

  ById<std::vector<DataBlockRow>> dataRows;
  Section(top, "DataBlock").VectorEntries("#1", dataRows, LoadDataBlockRow);
  MergeById(project.dataBlocks.pages, &DataBlockPage::rows, dataRows, notes);

  ById<std::vector<uint8_t>> systemPages;
  Section(top, "SystemBlock").VectorEntries("#1", systemPages, LoadByteLeaf);
  MergeById(project.systemBlock.pages, &SystemBlockPageEntry::bytes, systemPages, notes);

  ById<TableHeader> mainHeaders, subroutineHeaders;
  const StreamStruct functions = Section(top, "SymbolFun");
  functions.Entries("#1", mainHeaders, LoadTableHeader);
  functions.Entries("#2", subroutineHeaders, LoadTableHeader);
  ById<std::vector<SymbolRow>> mainLocals, subroutineLocals;
  const StreamStruct variables = Section(top, "SymbolVar");
  variables.VectorEntries("#2", mainLocals, LoadSymbolRow);
  variables.VectorEntries("#3", subroutineLocals, LoadSymbolRow);
  const StreamStruct program = Section(top, "ProgramBlock");
  const int32_t viewMode = program.Int("#1");
  if (viewMode != FormStl && viewMode != FormLad) throw ExceptionParseStreamError();
  program.Flag("#2");
  ById<std::vector<Network>> mainBlocks, subroutines;
  program.Entries("#3", mainBlocks, LoadLegacyBlock);
  program.Entries("#4", subroutines, LoadLegacyBlock);
  ProgramBlocks& blocks = project.programBlocks;
  blocks.viewMode = viewMode;
  MergeLegacyBlocks(blocks.mainTable, mainBlocks, mainHeaders, mainLocals, false, notes);
  MergeLegacyBlocks(blocks.subroutineTable, subroutines, subroutineHeaders, subroutineLocals, true, notes);

  ById<std::vector<StatusChartCell>> chartCells;
  Section(top, "StatusChart").VectorEntries("#1", chartCells, LoadStatusChartCell);
  MergeById(project.statusCharts.charts, &StatusChartPage::cells, chartCells, notes);
}

// The top-level records of a project file of either version; of each, the first one counts.
constexpr std::string_view kProjectKeys[] = {"FileVer",     "PlcType",   "SymbolVar",    "DataBlock",
                                              "SystemBlock", "SymbolFun", "ProgramBlock", "StatusChart"};
// Far beyond the name of any record a project file holds.
constexpr size_t kLongestKey = 255;

std::u16string ByteOffset(uint64_t at) {
  const std::string digits = std::to_string(at);
  return std::u16string(digits.begin(), digits.end());
}

[[noreturn]] void RefuseRecordAt(uint64_t at, bool cut) {
  std::u16string detail = u"\r\n  ";
  if (cut) {
    detail += SayInUiLanguage(u"The file ends inside the record at byte ", u"文件在第 ", u"O arquivo termina dentro do registro no byte ");
    detail += ByteOffset(at);
    detail += SayInUiLanguage(u"", u" 字节处的记录中途结束", u"");
  } else {
    detail += SayInUiLanguage(u"Not a project file: the record at byte ", u"不是项目文件：第 ",
                              u"Não é um arquivo de projeto: o registro no byte ");
    detail += ByteOffset(at);
    detail += SayInUiLanguage(u" does not begin with a name", u" 字节处的记录不以名称开头", u" não começa com um nome");
  }
  throw ExceptionParseStreamError(detail);
}

// The version is looked at as soon as its record is read: a file of another version is refused
// before anything after that record is read.
void CheckVersion(StreamSource& source, uint64_t begin, uint32_t length) {
  StreamBytes value(length);
  source.Read(begin, value.data(), length);
  std::u16string version;
  LoadTextLeaf(WholeStream(value), version);
  if (version != ProjectFileSignature && version != ProjectFileSignatureV10) throw ExceptionInitFileVerError();
}

// The top-level records that a project file uses (the first of each key), read from the source
// into a record list of their own. Only the heads of the other records are read: their values
// are skipped. A record that does not begin with a name (an empty key, a byte that is not
// printable ASCII, a key longer than any a project uses) shows that the file is no project and
// ends the reading at once, as does a record that runs past the end of the file; so does a
// version record of another version. Every top-level record a project file was ever written
// with is such a name.
StreamBytes ReadProjectRecords(StreamSource& source) {
  const uint64_t size = source.Size();
  if (size == 0) throw ExceptionParseStreamError();
  struct Kept {
    uint64_t at;
    uint64_t size;
  };
  std::vector<Kept> kept;
  bool seen[std::size(kProjectKeys)] = {};
  uint64_t keptSize = 0;
  uint8_t head[kLongestKey + 5];
  for (uint64_t at = 0; at < size;) {
    const size_t room = size_t(std::min<uint64_t>(sizeof head, size - at));
    source.Read(at, head, room);
    size_t keyLength = 0;
    for (; keyLength < room && head[keyLength] != 0; ++keyLength)
      if (head[keyLength] < 0x20 || head[keyLength] > 0x7E || keyLength == kLongestKey) RefuseRecordAt(at, false);
    if (keyLength == 0) RefuseRecordAt(at, false);
    if (room - keyLength < 5) RefuseRecordAt(at, true);
    const uint32_t length = StreamLengthAt(head + keyLength + 1);
    const uint64_t valueBegin = at + keyLength + 5;
    if (length > size - valueBegin) RefuseRecordAt(at, true);
    const std::string_view key(reinterpret_cast<const char*>(head), keyLength);
    const auto known = std::find(std::begin(kProjectKeys), std::end(kProjectKeys), key);
    if (known != std::end(kProjectKeys) && !seen[known - std::begin(kProjectKeys)]) {
      seen[known - std::begin(kProjectKeys)] = true;
      kept.push_back({at, valueBegin + length - at});
      keptSize += kept.back().size;
      if (key == kProjectKeys[0]) CheckVersion(source, valueBegin, length);
    }
    at = valueBegin + length;
  }
  if (!seen[0]) {
    throw ExceptionParseStreamError(
        u"\r\n  " + std::u16string(SayInUiLanguage(u"Not a project file: it holds no version record",
                                                    u"不是项目文件：没有版本记录",
                                                    u"Não é um arquivo de projeto: não contém registro de versão")));
  }
  if (keptSize > std::numeric_limits<uint32_t>::max()) throw ExceptionParseStreamError();
  StreamBytes records(static_cast<size_t>(keptSize));
  size_t filled = 0;
  for (const Kept& record : kept) {
    source.Read(record.at, records.data() + filled, static_cast<size_t>(record.size));
    filled += static_cast<size_t>(record.size);
  }
  return records;
}

// The project from its top-level records.
void LoadProjectRecords(StreamView bytes, RepairNotes& notes) {
  const StreamRange whole = WholeStream(bytes);
  const StreamRecords top(whole);
  std::u16string version;
  LoadStreamMember(top, "FileVer", version, LoadTextLeaf);
  const bool legacy = version == ProjectFileSignatureV10;
  if (!legacy && version != ProjectFileSignature) throw ExceptionInitFileVerError();
  std::u16string typeName;
  LoadStreamMember(top, "PlcType", typeName, LoadTextLeaf);
  if (!GetEnvironment().SelectPlcType(typeName)) throw ExceptionInitPlcTypeError();
  ResetProjectSections();
  Project& project = CurrentProject();
  if (legacy) {
    ReadLegacySections(top, project, notes);
  } else {
    LoadProjectSections(whole, project);
  }
  RepairProjectSections(notes);
}

}  // namespace

StreamBytes SaveProjectBytes(const Project& project) {
  StreamBytes out;
  // Built in one piece reserved from the size of the project's file, not grown step by step:
  // growing would take each size in turn and copy the bytes over, all of it memory the process
  // has to fault in. What the edits since added fits in the margin; pages reserved and not
  // written cost nothing.
  if (project.fileBytes > 0) out.reserve(project.fileBytes + project.fileBytes / 8 + 4096);
  SaveStreamMember(out, "FileVer", std::u16string(ProjectFileSignature), SaveTextValue);
  SaveStreamMember(out, "PlcType", project.Type().Name, SaveTextValue);
  SaveProjectSections(project, out);
  return out;
}

void WriteProjectFile(const std::u16string& path) {
  Project& project = CurrentProject();
  const StreamBytes bytes = SaveProjectBytes(project);
  WriteProjectFileBytes(bytes, path);
  project.fileBytes = bytes.size();
}

void ReadProjectStream(StreamSource& source, RepairNotes& notes) {
  const StreamBytes records = ReadProjectRecords(source);
  LoadProjectRecords(records, notes);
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
