#include "project/ProjectFile.h"

#include <map>
#include <set>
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
StreamStruct Section(StreamView bytes, const StreamIndex& top, std::string_view key) {
  const StreamRecordRef* record = FindStreamRecord(bytes, top, key);
  if (!record) throw ExceptionParseStreamError();
  return StreamStruct(RecordValue(bytes, *record));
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

void ReadLegacySections(StreamView bytes, const StreamIndex& top, Project& project, RepairNotes& notes) {
  ById<std::vector<SymbolRow>> symbolRows;
  Section(bytes, top, "SymbolVar").VectorEntries("#1", symbolRows, LoadSymbolRow);
  MergeById(project.symbolTables.tables, &SymbolTable::rows, symbolRows, notes);

  ById<std::vector<DataBlockRow>> dataRows;
  Section(bytes, top, "DataBlock").VectorEntries("#1", dataRows, LoadDataBlockRow);
  MergeById(project.dataBlocks.pages, &DataBlockPage::rows, dataRows, notes);

  ById<std::vector<uint8_t>> systemPages;
  Section(bytes, top, "SystemBlock").VectorEntries("#1", systemPages, LoadByteLeaf);
  MergeById(project.systemBlock.pages, &SystemBlockPageEntry::bytes, systemPages, notes);

  ById<TableHeader> mainHeaders, subroutineHeaders;
  const StreamStruct functions = Section(bytes, top, "SymbolFun");
  functions.Entries("#1", mainHeaders, LoadTableHeader);
  functions.Entries("#2", subroutineHeaders, LoadTableHeader);
  ById<std::vector<SymbolRow>> mainLocals, subroutineLocals;
  const StreamStruct variables = Section(bytes, top, "SymbolVar");
  variables.VectorEntries("#2", mainLocals, LoadSymbolRow);
  variables.VectorEntries("#3", subroutineLocals, LoadSymbolRow);
  const StreamStruct program = Section(bytes, top, "ProgramBlock");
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
  Section(bytes, top, "StatusChart").VectorEntries("#1", chartCells, LoadStatusChartCell);
  MergeById(project.statusCharts.charts, &StatusChartPage::cells, chartCells, notes);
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

void LoadProjectBytes(StreamView bytes, RepairNotes& notes) {
  const StreamRange whole = WholeStream(bytes);
  StreamIndex top;
  IndexStreamRecords(whole, top);
  std::u16string version;
  LoadStreamMember(bytes, top, "FileVer", version, LoadTextLeaf);
  const bool legacy = version == ProjectFileSignatureV10;
  if (!legacy && version != ProjectFileSignature) throw ExceptionInitFileVerError();
  std::u16string typeName;
  LoadStreamMember(bytes, top, "PlcType", typeName, LoadTextLeaf);
  if (!GetEnvironment().SelectPlcType(typeName)) throw ExceptionInitPlcTypeError();
  ResetProjectSections();
  Project& project = CurrentProject();
  if (legacy) {
    ReadLegacySections(bytes, top, project, notes);
  } else {
    LoadProjectSections(whole, project);
  }
  RepairProjectSections(notes);
}

void ReadProjectFile(const std::u16string& path, RepairNotes& notes) {
  const StreamBytes bytes = ReadProjectFileBytes(path);
  LoadProjectBytes(bytes, notes);
}

} }  // namespace Tovra::VarnSoft
