#include "project/ProjectFile.h"

#include <algorithm>
#include <iterator>
#include <limits>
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
#include "platform/os/ReadFile.h"
#include "project/ProjectList.h"
#include "project/ProjectStream.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

template <class T>
using ById = std::map<int32_t, T>;

// Loads a top-level section, the first record with its key, as a structure; missing is a
// format fault, and so is a fault of its value, each placed as the stream places them.
template <class Load>
void LoadSection(const StreamRecords& top, std::string_view key, Load&& load) {
  const std::optional<StreamRecordRef> record = FirstStreamRecord(top, key);
  if (!record) throw ExceptionStreamFault::Missing(key);
  LoadStreamRecordValue(top.Bytes(), *record, key, [&](const StreamRange& range) { load(StreamStruct(range)); });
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
  LoadSection(top, "SymbolVar", [&](const StreamStruct& s) { s.VectorEntries("#1", symbolRows, LoadSymbolRow); });
  MergeById(project.symbolTables.tables, &SymbolTable::rows, symbolRows, notes);

  ById<std::vector<DataBlockRow>> dataRows;
  LoadSection(top, "DataBlock", [&](const StreamStruct& s) { s.VectorEntries("#1", dataRows, LoadDataBlockRow); });
  MergeById(project.dataBlocks.pages, &DataBlockPage::rows, dataRows, notes);

  ById<std::vector<uint8_t>> systemPages;
  LoadSection(top, "SystemBlock", [&](const StreamStruct& s) { s.VectorEntries("#1", systemPages, LoadByteLeaf); });
  MergeById(project.systemBlock.pages, &SystemBlockPageEntry::bytes, systemPages, notes);

  ById<TableHeader> mainHeaders, subroutineHeaders;
  LoadSection(top, "SymbolFun", [&](const StreamStruct& functions) {
    functions.Entries("#1", mainHeaders, LoadTableHeader);
    functions.Entries("#2", subroutineHeaders, LoadTableHeader);
  });
  ById<std::vector<SymbolRow>> mainLocals, subroutineLocals;
  LoadSection(top, "SymbolVar", [&](const StreamStruct& variables) {
    variables.VectorEntries("#2", mainLocals, LoadSymbolRow);
    variables.VectorEntries("#3", subroutineLocals, LoadSymbolRow);
  });
  int32_t viewMode = 0;
  ById<std::vector<Network>> mainBlocks, subroutines;
  LoadSection(top, "ProgramBlock", [&](const StreamStruct& program) {
    viewMode = program.Int("#1");
    if (viewMode != FormStl && viewMode != FormLad) throw ExceptionParseStreamError();
    program.Flag("#2");
    program.Entries("#3", mainBlocks, LoadLegacyBlock);
    program.Entries("#4", subroutines, LoadLegacyBlock);
  });
  ProgramBlocks& blocks = project.programBlocks;
  blocks.viewMode = viewMode;
  MergeLegacyBlocks(blocks.mainTable, mainBlocks, mainHeaders, mainLocals, false, notes);
  MergeLegacyBlocks(blocks.subroutineTable, subroutines, subroutineHeaders, subroutineLocals, true, notes);

  ById<std::vector<StatusChartCell>> chartCells;
  LoadSection(top, "StatusChart", [&](const StreamStruct& s) { s.VectorEntries("#1", chartCells, LoadStatusChartCell); });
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

std::u16string Quoted(std::string_view key) { return u"\"" + std::u16string(key.begin(), key.end()) + u"\""; }

enum class BadHead { NoName, LongName, Cut };

[[noreturn]] void RefuseRecordAt(uint64_t at, BadHead why) {
  std::u16string detail = u"\r\n  ";
  const std::u16string byte = ByteOffset(at);
  switch (why) {
    case BadHead::Cut:
      detail += SayInUiLanguage(u"The file ends inside the record at byte ", u"文件在第 ", u"O arquivo termina dentro do registro no byte ");
      detail += byte;
      detail += SayInUiLanguage(u"", u" 字节处的记录中途结束", u"");
      break;
    case BadHead::NoName:
    case BadHead::LongName:
      detail += SayInUiLanguage(u"Not a project file: the record at byte ", u"不是项目文件：第 ",
                                u"Não é um arquivo de projeto: o registro no byte ");
      detail += byte;
      detail += why == BadHead::NoName
                    ? SayInUiLanguage(u" does not begin with a name", u" 字节处的记录不以名称开头", u" não começa com um nome")
                    : SayInUiLanguage(u" has a name longer than 255 bytes", u" 字节处的记录名称超过 255 字节",
                                      u" tem um nome com mais de 255 bytes");
      break;
  }
  throw ExceptionParseStreamError(detail);
}

// A top-level record kept for the load: where it lies in the file and in the bytes kept.
struct KeptRecord {
  uint64_t at;
  uint64_t size;
  uint64_t kept;
};

// The version is looked at as soon as its record is read: a file of another version is refused
// before anything after that record is read.
void CheckVersion(plat::ReadAhead& source, uint64_t begin, uint32_t length) {
  StreamBytes value(length);
  source.Read(begin, reinterpret_cast<char*>(value.data()), length);
  std::u16string version;
  LoadTextLeaf(WholeStream(value), version);
  if (version != ProjectFileSignature && version != ProjectFileSignatureV10) throw ExceptionInitFileVerError();
}

// The top-level records that a project file uses (the first of each key), read from the source
// into a record list of their own, and where each came from. Only the heads of the other records
// are read: their values are skipped. The heads are read through a window read ahead, so that a
// file of many small records costs few reads. A record that does not begin with a name (an empty
// key, a byte that is not printable ASCII, a key longer than any a project uses) shows that the
// file is no project and ends the reading at once, as does a record that runs past the end of
// the file; so does a version record of another version. Every top-level record a project file
// was ever written with is such a name.
StreamBytes ReadProjectRecords(StreamSource& source, std::vector<KeptRecord>& kept) {
  const uint64_t size = source.Size();
  if (size == 0) throw ExceptionParseStreamError();
  plat::ReadAhead file(size, [&](uint64_t offset, char* out, size_t count) {
    source.Read(offset, reinterpret_cast<uint8_t*>(out), count);
  });
  kept.clear();
  bool seen[std::size(kProjectKeys)] = {};
  uint64_t keptSize = 0;
  uint8_t head[kLongestKey + 5];
  for (uint64_t at = 0; at < size;) {
    const size_t room = size_t(std::min<uint64_t>(sizeof head, size - at));
    file.Read(at, reinterpret_cast<char*>(head), room);
    size_t keyLength = 0;
    for (; keyLength < room && head[keyLength] != 0; ++keyLength) {
      if (head[keyLength] < 0x20 || head[keyLength] > 0x7E) RefuseRecordAt(at, BadHead::NoName);
      if (keyLength == kLongestKey) RefuseRecordAt(at, BadHead::LongName);
    }
    if (keyLength == 0) RefuseRecordAt(at, BadHead::NoName);
    if (room - keyLength < 5) RefuseRecordAt(at, BadHead::Cut);
    const uint32_t length = StreamLengthAt(head + keyLength + 1);
    const uint64_t valueBegin = at + keyLength + 5;
    if (length > size - valueBegin) RefuseRecordAt(at, BadHead::Cut);
    const std::string_view key(reinterpret_cast<const char*>(head), keyLength);
    const auto known = std::find(std::begin(kProjectKeys), std::end(kProjectKeys), key);
    if (known != std::end(kProjectKeys) && !seen[known - std::begin(kProjectKeys)]) {
      seen[known - std::begin(kProjectKeys)] = true;
      kept.push_back({at, valueBegin + length - at, keptSize});
      keptSize += kept.back().size;
      if (key == kProjectKeys[0]) CheckVersion(file, valueBegin, length);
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
  for (const KeptRecord& record : kept)
    file.Read(record.at, reinterpret_cast<char*>(records.data() + record.kept), static_cast<size_t>(record.size));
  return records;
}

// Says where in the file a fault of its kept records lies, and which record it is.
std::u16string FaultDetail(const ExceptionStreamFault& fault, const std::vector<KeptRecord>& kept) {
  if (!fault.placed) {
    return u"\r\n  " + std::u16string(SayInUiLanguage(u"The file holds no record ", u"文件中没有记录 ",
                                                       u"O arquivo não contém o registro ")) +
           Quoted(fault.missing);
  }
  uint64_t at = fault.at;
  for (const KeptRecord& record : kept)
    if (fault.at >= record.kept && fault.at < record.kept + record.size) at = record.at + (fault.at - record.kept);
  const std::u16string byte = ByteOffset(at);
  const std::u16string name = fault.key.empty() ? u"" : u" " + Quoted(fault.key);
  std::u16string english = u"The record" + name + u" at byte " + byte;
  std::u16string chinese = u"第 " + byte + u" 字节处的记录" + name;
  std::u16string portuguese = u"O registro" + name + u" no byte " + byte;
  if (fault.missing.empty()) {
    english += u" is damaged";
    chinese += u" 已损坏";
    portuguese += u" está danificado";
  } else {
    english += u" lacks its record " + Quoted(fault.missing);
    chinese += u" 缺少记录 " + Quoted(fault.missing);
    portuguese += u" não tem o registro " + Quoted(fault.missing);
  }
  return u"\r\n  " + std::u16string(SayInUiLanguage(english.c_str(), chinese.c_str(), portuguese.c_str()));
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
  SaveStreamMember(out, "FileVer", std::u16string(ProjectFileSignature), SaveTextValue);
  SaveStreamMember(out, "PlcType", project.Type().Name, SaveTextValue);
  SaveProjectSections(project, out);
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
  std::vector<KeptRecord> kept;
  const StreamBytes records = ReadProjectRecords(source, kept);
  try {
    LoadProjectRecords(records, notes);
  } catch (const ExceptionStreamFault& fault) {
    throw ExceptionParseStreamError(FaultDetail(fault, kept));
  }
  // What the project holds, for the next save's room: its records, not the records skipped.
  CurrentProject().fileBytes = records.size();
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
