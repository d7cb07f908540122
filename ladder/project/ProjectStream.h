// The stored form of the project model in the record stream: every stored type with its loader
// and saver, the five sections of a project file, and the ladder editor's two clipboard
// payloads. Each type lists its members once, and that one list drives both its saver and its
// loader. Structures store their members under "#1", "#2", ... in the order of the list;
// loaders require every member and skip records they do not know.
//
// Loaders refuse, with ExceptionParseStreamError, values that the model never holds: a view
// mode or network form other than 1 and 2, an element kind outside 1..7, a vertical link of
// another kind than a line, a grid position, pin or operand slot outside 0..LadMaxCoordinate
// (a clipboard cell list, relative to the cursor, may go as far below 0), and diagram counts
// outside 0..LadMaxExtent. A loaded diagram gets its counts recomputed from its elements.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/DataBlocks.h"
#include "model/Network.h"
#include "model/Pou.h"
#include "model/Project.h"
#include "model/StatusChartModel.h"
#include "model/SymbolTables.h"
#include "model/SystemBlock.h"
#include "project/RecordStream.h"

namespace Tovra { inline namespace VarnSoft {

inline constexpr int32_t LadMaxCoordinate = 0xFFFF;
inline constexpr int32_t LadMaxExtent = 2 * (LadMaxCoordinate + 1);

// A program block read from a file starts without networks: the file gives them all.
template <>
struct StreamFresh<PouEntry> {
  static PouEntry Make() { return PouEntry(TableHeader(), Pou(0)); }
};

// Stored types. A loader given `kept` loads for a project file: of a text whose bytes are not all
// text of the code page it keeps the bytes that are not for the repair to replace and name
// (LoadTextLeafKeeping), and sets `kept` when it did; without, it replaces them (LoadTextLeaf).
void LoadTableHeader(const StreamRange& range, TableHeader& header, bool* kept = nullptr);
void SaveTableHeader(const TableHeader& header, StreamBytes& out);
void LoadSymbolRow(const StreamRange& range, SymbolRow& row, bool* kept = nullptr);
void SaveSymbolRow(const SymbolRow& row, StreamBytes& out);
void LoadDataBlockRow(const StreamRange& range, DataBlockRow& row, bool* kept = nullptr);
void SaveDataBlockRow(const DataBlockRow& row, StreamBytes& out);
void LoadStatusChartCell(const StreamRange& range, StatusChartCell& cell, bool* kept = nullptr);
void SaveStatusChartCell(const StatusChartCell& cell, StreamBytes& out);
void LoadNetwork(const StreamRange& range, Network& network, bool* kept = nullptr);
void SaveNetwork(const Network& network, StreamBytes& out);
void LoadLadElement(const StreamRange& range, LadElement& element);
void SaveLadElement(const LadElement& element, StreamBytes& out);
// A text leaf into a wide text (a loader of the vector member kind).
void SaveTextValue(const std::u16string& text, StreamBytes& out);

// The sections of a version-1.1 project file. Loaders replace the current entries only (the
// defaults, lists and limits stay those of the PLC type); of two entries with one id the first
// stays. A block's networks replace its live networks and its undo steps are cleared.
void LoadSystemBlockSection(const StreamRange& range, SystemBlockTable& table);
// All five sections of the project, as records "SymbolVar", "DataBlock", "SystemBlock",
// "ProgramBlock" and "StatusChart" among the top-level records of a file (`kept`: as above).
void LoadProjectSections(const StreamRange& range, Project& project, bool* kept = nullptr);
void SaveProjectSections(const Project& project, StreamBytes& out);

// The vectors of a project of which a file's reader keeps no more than the PLC type allows
// (StreamKeeper): the rows of a symbol table, a block's local variables, a block's networks, the
// rows of a data-block page and the cells of a status chart. Of the two limits of main blocks and
// subroutines, the larger; the repair cuts to each. The elements past a cap are counted into the
// unread counts of their table, which the repair reports. And the operand and pin lists of a
// ladder element, of which no instruction of the type takes more (MostOperands): the reader keeps
// one past that, and the repair cuts the list and notes it (CutProjectToBounds). And the bytes of
// an STL line's instruction line (InstructionLineBound, at most 4 GiB - 1, more than a file keeps
// in all), of which the reader keeps a character past.
enum ProjectCap : int {
  CapSymbolRows,
  CapLocalRows,
  CapNetworks,
  CapDataRows,
  CapChartCells,
  CapOperands,
  CapInstructionLine,
  ProjectCapCount
};
using ProjectCaps = std::array<uint32_t, ProjectCapCount>;
ProjectCaps ProjectRowCaps(const Project& project);

// What the records of the stored types hold (RecordStream.h), from the same member lists: the
// five sections of a version-1.1 file as the members of one structure, and the types that the
// sections of a version-1.0 file hold.
const StreamShapeRef& ProjectSectionsShape();
const StreamShapeRef& SymbolRowShape();
const StreamShapeRef& DataBlockRowShape();
const StreamShapeRef& TableHeaderShape();
const StreamShapeRef& NetworkShape();
const StreamShapeRef& StatusChartCellShape();

// Clipboard payloads of the ladder editor: exactly one record whose key names the content.
inline constexpr std::string_view ClipboardNetworksKey = "clipboard_editmix";
inline constexpr std::string_view ClipboardCellsKey = "clipboard_ladunit";

// The values of the two payload records: whole networks, or the cells of one network with
// columns and rows relative to the cell cursor.
void SaveNetworkList(const std::vector<Network>& networks, StreamBytes& out);
void LoadNetworkList(const StreamRange& range, std::vector<Network>& networks);
void SaveLadElementList(const std::vector<LadElement>& elements, StreamBytes& out);
void LoadLadElementList(const StreamRange& range, std::vector<LadElement>& elements);

// Whole payloads as they go to the clipboard.
StreamBytes MakeNetworksPayload(const std::vector<Network>& networks);
StreamBytes MakeCellsPayload(const std::vector<LadElement>& elements);

struct ClipboardPayload {
  enum class Kind { None, Networks, Cells };
  Kind kind = Kind::None;
  std::vector<Network> networks;
  std::vector<LadElement> elements;
};
// The most bytes a clipboard payload may hold: no more than the networks of a project's block
// take in its file. A project file's reader keeps at most StreamMostKept bytes of a file, and
// besides its networks every project file holds at least its version record (38 bytes) and its
// PLC type's (20 bytes and more); the networks lie in the payload's value as they lie there.
inline constexpr uint64_t MostClipboardPayloadBytes = StreamMostKept - 38 - 20;

// What the clipboard bytes hold. Kind None when they are not exactly one record with one of
// the two keys (not ours to paste); ExceptionParseStreamError when they are malformed, and at
// once, before a byte of them is looked at, when they are more than MostClipboardPayloadBytes,
// saying so. A run of zero bytes in them is walked at the speed of the bytes (StreamRecords).
ClipboardPayload ReadClipboardPayload(StreamView bytes);

} }  // namespace Tovra::VarnSoft
