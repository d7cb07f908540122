// The program image read back into the current project: data-block pages, system-block pages
// and program blocks whose networks come back in STL form. What the compiler drops (symbols,
// comments, the LAD form, the names of locals) does not come back: locals are named by their
// kind and position (IN1, IN_OUT1, OUT1, ...).
//
// The caller pushes a fresh project, resets its sections from the PLC type, parses the image
// into it and drops the fresh project again when that fails:
//
//   PushNewProjectForType(); ResetProjectSections();
//   RepairNotes notes;
//   try { ParseImageIntoFreshProject(image, notes); } catch (...) { PopNewProject(); throw; }
//
// The image comes from the PLC or a plug-in and is not trusted: every page, header, operand word
// and pool reference is checked, and a bad one fails its page, block or network with a reported
// error, never the process.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/ConvertRecords.h"
#include "model/DataBlocks.h"
#include "model/DisplayText.h"
#include "model/Network.h"
#include "model/Pou.h"
#include "model/RepairNotes.h"
#include "model/SymbolRow.h"
#include "project/ProgramImage.h"

namespace Tovra { inline namespace VarnSoft {

class OperationReport;

// The three passes in order; what the after-load repairs change goes to the notes.
void ParseProjectImage(OperationReport& report, const ProgramImage& image, RepairNotes& notes);
// An upload's image into the current project, fresh and with its sections reset: the three
// passes without lines or progress, then the default symbol tables and the first status chart,
// which the image does not carry. "Parse Binary Error" when any page, block or network fails;
// the caller then drops the project. The notes are shown once the project has become current.
void ParseImageIntoFreshProject(const ProgramImage& image, RepairNotes& notes);
void ParseDataBlockImage(OperationReport& report, const ProgramImage& image, RepairNotes& notes);
void ParseSystemBlockImage(OperationReport& report, const ProgramImage& image, RepairNotes& notes);
void ParseProgramBlockImage(OperationReport& report, const ProgramImage& image, RepairNotes& notes);

// The display name of a page or block of an image read into the fresh project, which may not
// have it yet: the current entry's, else the type's default of that number. A block the type
// does not define is named by its default address form (INTn, SBRn).
template <class Entry>
std::u16string ParsedName(const TableSet<Entry>& set, uint32_t number) {
  const Entry* entry = TableSet<Entry>::FindEntryById(set.current, number);
  if (!entry) entry = TableSet<Entry>::FindEntryById(set.defaults, number);
  return entry ? ComposeDisplayName(entry->header.symbol, entry->header.address) : std::u16string();
}
std::u16string ParsedBlockName(const ProgramBlocks& blocks, uint32_t number);
std::u16string UnknownBlockName(uint32_t number);

// Rows of one data page; ExceptionParseBinaryDataError.
std::vector<DataBlockRow> ParseDataRows(std::span<const uint32_t> words, const DataBlockTable& table);
// Locals of one argument page; ExceptionParseBinaryArgumentError.
std::vector<SymbolRow> ParseArgumentPage(std::span<const uint32_t> words);
// "IN", "IN_OUT" or "OUT" and the counter; ExceptionLogicError for another kind.
std::u16string LocalArgumentName(int32_t kind, int32_t counter);

// The networks of one instruction page. The page is walked instruction by instruction, so a
// network ends only at a marker where a header could start; a network that fails is reported
// under the block's number and its index and left out.
std::vector<Network> ParseInstructionPage(const ProgramImage& image, OperationReport& report, uint32_t block,
                                          std::span<const uint32_t> words);
// The instructions of one network's words; ExceptionParseBinaryInstructionError, or
// ExceptionParseBinaryError for a constant outside the pool.
std::vector<ResolvedInstruction> decodeInstructionWords(const ProgramImage& image, std::span<const uint32_t> words);

uint32_t ReadPoolNumber(int64_t index, int32_t width, const ProgramImage& image);
// The STRING constant at the index (length byte and characters); ExceptionParseBinaryError when
// it runs past the pool.
void ReadPoolString(int64_t index, ConstantValue& constant, const ProgramImage& image);

} }  // namespace Tovra::VarnSoft
