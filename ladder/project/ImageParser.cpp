/*
 * Reads a compiled program image back into the current project in three passes: data-block pages,
 * then system-block pages, then program blocks. Each pass counts its errors in its own scope of
 * the report, and if any occurred it returns before its size report and after-load repair. Program
 * blocks load in two stages. First the argument pages create each block with its locals. Only if
 * none of them failed are the instruction pages split into networks, decoded against the function
 * library and the constant pool, and stored as STL lines. ParseImageIntoFreshProject runs the
 * passes and turns any counted error into one exception.
 */
#include "project/ImageParser.h"

#include <algorithm>

#include "env/AccessKey.h"
#include "env/Constant.h"
#include "env/Environment.h"
#include "env/Exceptions.h"
#include "env/Operand.h"
#include "env/PlcType.h"
#include "model/LadToStl.h"
#include "model/LocalVariables.h"
#include "model/OperationReport.h"
#include "model/Project.h"
#include "model/SymbolicForms.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Operand word value that data pages and argument pages skip without making a row; in a data page
// the value word paired with it is skipped too.
constexpr uint32_t kSkippedWord = 0xFFFFFFFFu;

// Caps a byte count at INT32_MAX so the int32_t size reports get no wrapped value; e.g. 3000000000
// becomes 2147483647.
int32_t ClampSize(int64_t size) { return int32_t(std::min<int64_t>(size, INT32_MAX)); }

// Whether the PLC configuration asks for symbolic addressing; decides whether tables switch to
// showing symbols after loading.
bool Symbolic() { return GetEnvironment().PlcConfig.SymbolicAddr != 0; }

// Word to code in the library's layout; a kind code the layout does not define fails as the
// given error, for the page or network the word belongs to.
template <class Error>
void DecodeWord(uint32_t word, const ManagerVar& library, OperandCode& code) {
  try {
    DecodeOperandCode(word, library, code);
  } catch (const ExceptionLogicError&) {
    // Only logic errors are translated; any other exception from the decoder passes through as it
    // is.
    throw Error();
  }
}

// One network's words in the page: [begin, end), and whether its instructions lined up.
struct NetworkSpan {
  // Index of the first word after the network's marker.
  size_t begin = 0;
  // Index of the next marker, or the page size; equals begin for an empty network.
  size_t end = 0;
  // Set false once the walk lost step with instruction boundaries; such a network is reported as
  // failed rather than decoded.
  bool whole = true;
};

// Walks the page by the headers' operand counts: a network ends at a marker that stands where a
// header could, so an operand word equal to the marker never ends one. After a word that is no
// header, or a header whose operands run past the page, the instructions no longer line up and
// the network ends at the next marker word.
std::vector<NetworkSpan> SplitNetworks(std::span<const uint32_t> words, int32_t fxMode) {
  const uint32_t marker = NetworkMarker(fxMode);
  std::vector<NetworkSpan> spans;
  size_t at = 0;
  while (at < words.size()) {
    NetworkSpan span;
    // The word at 'at' is taken as a marker without a check, so the page's first word always opens
    // the first network. E.g. {M, H, op, M, H0}, where H has one operand and H0 none, gives the
    // whole spans [1,3) and [4,5).
    span.begin = ++at;  // the marker, whose value is not tested
    while (at < words.size() && words[at] != marker) {
      InstructionHeader header;
      // Words left counts the header itself, so the operand count must be strictly smaller: with 3
      // words left, at most 2 operands fit.
      if (DecodeInstructionHeader(words[at], fxMode, header) &&
          size_t(header.operandCount) < words.size() - at) {
        at += 1 + size_t(header.operandCount);
        continue;
      }
      span.whole = false;
      // The search starts one past the word that failed; with no later marker, at becomes the page
      // size and the span runs to the end.
      at = size_t(std::find(words.begin() + std::ptrdiff_t(at) + 1, words.end(), marker) - words.begin());
    }
    span.end = at;
    spans.push_back(span);
  }
  return spans;
}

}  // namespace

// Numbers at or above SubroutineNumberBase are named SBR counted from the base; lower ones are
// named INT with their own number.
std::u16string UnknownBlockName(uint32_t number) {
  return number >= SubroutineNumberBase ? NumberedTableText(u"SBR", number - SubroutineNumberBase)
                                        : NumberedTableText(u"INT", number);
}

// A block with a table is named by its current entry or the type's default; one without a table
// gets the INT or SBR form.
std::u16string ParsedBlockName(const ProgramBlocks& blocks, uint32_t number) {
  const PouTable* table = blocks.TableForNumber(number);
  return table ? ParsedName(*table, number) : UnknownBlockName(number);
}

std::u16string LocalArgumentName(int32_t kind, int32_t counter) {
  static const char16_t* const names[] = {u"IN", u"IN_OUT", u"OUT"};
  if (kind < SectionIn || kind > SectionOut) throw ExceptionLogicError();
  // The digits are ASCII, so widening each char to char16_t keeps the text; e.g. an OUT kind with
  // counter 2 gives OUT2.
  const std::string digits = std::to_string(counter);
  return names[kind] + std::u16string(digits.begin(), digits.end());
}

uint32_t ReadPoolNumber(int64_t index, int32_t width, const ProgramImage& image) {
  // index counts 32-bit pool words; a negative or past-the-end index fails as a parse error
  // instead of reading outside the pool.
  if (index < 0 || index >= int64_t(image.constantPool.size())) throw ExceptionParseBinaryError();
  const uint32_t word = image.constantPool[size_t(index)];
  // On big-endian PLC types the word is reordered by the operand's width; otherwise it is returned
  // as stored.
  return CurrentProject().Type().BigEndian != 0 ? ReorderPoolWord(word, width) : word;
}

void ReadPoolString(int64_t index, ConstantValue& constant, const ProgramImage& image) {
  const int64_t poolBytes = 4 * int64_t(image.constantPool.size());
  // Bytes are taken low end first within each pool word: byte 4k is bits 0-7 of word k, and byte
  // 4k+3 is bits 24-31.
  auto byteAt = [&](int64_t at) { return uint8_t(image.constantPool[size_t(at / 4)] >> (8 * (at % 4))); };
  const int64_t first = 4 * index;
  if (index < 0 || first >= poolBytes) throw ExceptionParseBinaryError();
  // The first byte is the length, and the string fills length+1 bytes with it; e.g. index 2 and
  // length 5 span bytes 8 to 13, so 13 must lie below poolBytes.
  const int64_t length = byteAt(first);
  if (first + length >= poolBytes) throw ExceptionParseBinaryError();
  // The constant is reset first so nothing from an earlier use stays in Bytes before appending.
  constant = ConstantValue();
  constant.Value = 0;
  constant.IndexRegister = IndexNone;
  // The length byte itself goes first into Bytes, ahead of the characters.
  for (int64_t at = first; at <= first + length; ++at) constant.Bytes.push_back(byteAt(at));
}

std::vector<DataBlockRow> ParseDataRows(std::span<const uint32_t> words, const DataBlockTable& table) {
  const ManagerVar& library = CurrentProject().managerVar;
  // Words come in pairs, an operand word and then a value word; an odd count cannot be paired and
  // fails the page.
  if (words.size() % 2 != 0) throw ExceptionParseBinaryDataError();
  std::vector<DataBlockRow> rows;
  for (size_t i = 0; i < words.size(); i += 2) {
    if (words[i] == kSkippedWord) continue;
    OperandCode code;
    int32_t type = 0;
    // In FX mode 1 the full decoder runs and the row type comes in IndexRegister; other modes
    // unpack the word and carry the type in Kind. Either field is cleared or set to direct so the
    // address lookup does not read it as addressing.
    if (library.FxMode == 1) {
      DecodeWord<ExceptionParseBinaryDataError>(words[i], library, code);
      type = code.IndexRegister;
      code.IndexRegister = 0;
    } else {
      UnpackOperandWord(words[i], library.FxMode, code);
      type = code.Kind;
      code.Kind = KindDirect;
    }
    // The type picks the access key, so it must index table.accessKeys.
    if (type < 0 || size_t(type) >= table.accessKeys.size()) throw ExceptionParseBinaryDataError();
    DataBlockRow row;
    row.flags = DataFullyValid;
    row.type = type;
    OperandAddress operand;
    if (!library.CodeToOperandForKey(table.accessKeys[size_t(type)], code, operand) ||
        !FormatOperand(operand, row.address))
      throw ExceptionParseBinaryDataError();
    ConstantValue value;
    // The value word is reinterpreted as signed 32 bits and formatted by the row's type.
    value.Value = int32_t(words[i + 1]);
    value.IndexRegister = IndexNone;
    if (!ConstantValue::Format(type, library, value, row.value)) throw ExceptionParseBinaryDataError();
    rows.push_back(std::move(row));
  }
  return rows;
}

void ParseDataBlockImage(OperationReport& report, const ProgramImage& image, RepairNotes& notes) {
  Project& project = CurrentProject();
  DataBlockTable& table = project.dataBlocks;
  if (report.WritesMessages()) ReportCompilingDataBlock(report);
  report.PushErrorScope();
  int64_t size = 0;
  // Size counts 4 bytes per word of every page, including pages that fail.
  for (const auto& [number, words] : image.dataPages) {
    size += 4 * int64_t(words.size());
    const uint32_t page = uint32_t(number);
    if (report.WritesMessages()) ReportNameLine(report, ParsedName(table.pages, page));
    try {
      // The rows are parsed before the reset call, so a page whose rows fail is never reset; it is
      // only reported.
      ResetDataPageFromDefault(table, page, ParseDataRows(words, table));  // no default: dropped
    } catch (const ExceptionParseBinaryError& error) {
      ReportItemError(ParsedName(table.pages, page), error, report);
    }
  }
  // Any error in this pass skips the size report, the repair and the symbol display.
  if (report.PopErrorScope() != 0) return;
  const auto& limits = project.Type().DataBlock;
  ReportDataBlockSize(ClampSize(int64_t(limits.SizePage) * limits.SizeItem * 8), report, ClampSize(size));
  table.RepairAfterLoad(notes);
  if (Symbolic()) table.ShowSymbols();
}

void ParseSystemBlockImage(OperationReport& report, const ProgramImage& image, RepairNotes& notes) {
  Project& project = CurrentProject();
  if (report.WritesMessages()) ReportCompilingSystemBlock(report);
  report.PushErrorScope();
  int64_t size = 0;
  for (const auto& [number, bytes] : image.systemPages) {
    // System pages are taken as raw bytes with no decoding, so size is their byte count.
    size += int64_t(bytes.size());
    if (report.WritesMessages()) ReportNameLine(report, ParsedName(project.systemBlock.pages, uint32_t(number)));
    ResetSystemPageFromDefault(project.systemBlock, uint32_t(number), bytes);  // no default: dropped
  }
  if (report.PopErrorScope() != 0) return;
  ReportSystemBlockSize(project.Type().SystemBlock.SizeBinary, report, ClampSize(size));
  project.systemBlock.CheckAfterLoad(notes);
}

std::vector<SymbolRow> ParseArgumentPage(std::span<const uint32_t> words) {
  const Project& project = CurrentProject();
  const ManagerVar& library = project.managerVar;
  const std::vector<std::u16string>& keys = project.symbolTables.localKeys;
  std::vector<SymbolRow> rows;
  // One counter per section kind, so each kind numbers from 1 on its own: IN, OUT, IN give IN1,
  // OUT1, IN2.
  int32_t counters[3] = {0, 0, 0};
  for (uint32_t word : words) {
    if (word == kSkippedWord) continue;
    OperandCode code;
    UnpackOperandWord(word, library.FxMode, code);
    // Kind selects the section and Slot the local key; both are range-checked before they index
    // counters and keys.
    if (code.Kind < SectionIn || code.Kind > SectionOut || code.Slot < 0 || size_t(code.Slot) >= keys.size())
      throw ExceptionParseBinaryArgumentError();
    SymbolRow row(code.Kind);
    row.flags = RowFullyValid;
    row.type = code.Slot;
    row.name = LocalArgumentName(code.Kind, ++counters[code.Kind]);
    // The code is then aimed at the library's local slot as a direct operand, so the key's lookup
    // gives the local's address.
    code.Kind = KindDirect;
    code.Slot = library.LocalSlot;
    OperandAddress operand;
    if (!library.CodeToOperandForKey(keys[size_t(row.type)], code, operand) || !FormatOperand(operand, row.address))
      throw ExceptionParseBinaryArgumentError();
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<ResolvedInstruction> decodeInstructionWords(const ProgramImage& image, std::span<const uint32_t> words) {
  const Project& project = CurrentProject();
  const ManagerVar& library = project.managerVar;
  std::vector<ResolvedInstruction> instructions;
  std::vector<const FunStlUnit*> units;
  size_t at = 0;
  while (at < words.size()) {
    InstructionHeader header;
    // Every word at an instruction boundary must decode as a header; unlike SplitNetworks, there
    // is no resync here.
    if (!DecodeInstructionHeader(words[at], library.FxMode, header)) throw ExceptionParseBinaryInstructionError();
    ++at;
    // Here the count is compared with the words left after the header, so operands may fill the
    // rest exactly.
    if (size_t(header.operandCount) > words.size() - at) throw ExceptionParseBinaryInstructionError();
    FindLibraryEntriesByCode(units, project.managerFun, header.code, header.operandCount);
    // The header must match exactly one library entry by code and operand count; none, or several,
    // fail the network.
    if (units.size() != 1) throw ExceptionParseBinaryInstructionError();
    const FunStlUnit& unit = *units[0];
    ResolvedInstruction instruction;
    // The unit's index is its position in StlUnits, found by pointer difference.
    instruction.UnitIndex = int32_t(&unit - project.managerFun.StlUnits.data());
    instruction.Number = header.lineNumber;
    for (const FunOperand& definition : unit.Operands) {
      const uint32_t word = words[at++];
      OperandCode code;
      DecodeWord<ExceptionParseBinaryInstructionError>(word, library, code);
      std::u16string text;
      // A word addressing the constant slot refers into the pool by byte offset, so dividing by 4
      // gives the word index. The definition must accept constants and name a valid data type.
      if (code.Slot == library.ConstSlot) {
        if ((AccessKey::ParseFlags(definition.Capacity) & KeyConstant) == 0 || definition.Const < 0 ||
            definition.Const >= DataTypeCount)
          throw ExceptionParseBinaryInstructionError();
        ConstantValue constant;
        if (definition.Const == DataTypeString) {
          // Strings read length-prefixed bytes; other types read one word and keep the index
          // register unless the operand is direct.
          ReadPoolString(code.Offset / 4, constant, image);
        } else {
          constant.Value = int32_t(ReadPoolNumber(code.Offset / 4, code.Width, image));
          constant.IndexRegister = code.Kind == KindDirect ? IndexNone : code.IndexRegister;
        }
        if (!ConstantValue::Format(definition.Const, library, constant, text))
          throw ExceptionParseBinaryInstructionError();
      } else if (!OperandCodeToTextForKey(library, definition.Capacity, word, text)) {
        throw ExceptionParseBinaryInstructionError();
      }
      instruction.Operands.push_back(std::move(text));
    }
    instructions.push_back(std::move(instruction));
  }
  return instructions;
}

std::vector<Network> ParseInstructionPage(const ProgramImage& image, OperationReport& report, uint32_t block,
                                          std::span<const uint32_t> words) {
  const Project& project = CurrentProject();
  std::vector<Network> networks;
  int32_t index = 0;
  for (const NetworkSpan& span : SplitNetworks(words, project.managerVar.FxMode)) {
    try {
      // A network that lost step is thrown inside the try, so it takes the same reporting path and
      // is left out.
      if (!span.whole) throw ExceptionParseBinaryInstructionError();
      Network network;
      network.form = FormStl;
      // The span starts after the marker word, so the marker is never decoded as an instruction.
      FormatStlLines(decodeInstructionWords(image, words.subspan(span.begin, span.end - span.begin)),
                     project.managerFun, network.stlLines);
      networks.push_back(std::move(network));
    } catch (const ExceptionError& error) {
      ReportNetworkError(block, error, report, index);
    }
    // index counts every span, failed or not, so a reported index matches the network's position
    // in the page.
    ++index;
  }
  return networks;
}

void ParseProgramBlockImage(OperationReport& report, const ProgramImage& image, RepairNotes& notes) {
  Project& project = CurrentProject();
  ProgramBlocks& blocks = project.programBlocks;
  // Shared empty page for blocks with no argument page, so they still get a Pou with no locals.
  static const ImageWords noArguments;
  if (report.WritesMessages()) ReportCompilingProgramBlock(report);

  std::vector<uint32_t> numbers;
  std::vector<uint32_t> unknown;
  report.PushErrorScope();
  for (const auto& [number, words] : image.instructionPages) {
    const auto arguments = image.argumentPages.find(number);
    const uint32_t block = uint32_t(number);
    try {
      Pou pou;
      pou.locals = ParseArgumentPage(arguments == image.argumentPages.end() ? noArguments : arguments->second);
      (ResetPouFromDefault(blocks, block, pou) == NoTable ? unknown : numbers).push_back(block);
    } catch (const ExceptionParseBinaryError& error) {
      ReportItemError(ParsedBlockName(blocks, block), error, report);
    }
  }
  const int32_t argumentErrors = report.PopErrorScope();
  // A block the type does not define is reported and left out; the others still load, so
  // that every fault of the image is reported.
  for (uint32_t block : unknown) ReportItemError(UnknownBlockName(block), ExceptionParseBinaryError(), report);
  // Instruction pages are decoded only if every argument page parsed.
  if (argumentErrors != 0) return;

  const bool symbolic = Symbolic();
  blocks.viewMode = FormStl;
  StampPouSettings(symbolic, FormStl, blocks.mainTable);
  StampPouSettings(symbolic, FormStl, blocks.subroutineTable);
  LayOutAllLocals();
  // Calls carry as many operands as their subroutine has parameters.
  UpdateAllSubroutineInterfaces();

  report.PushErrorScope();
  for (uint32_t number : numbers) {
    if (report.WritesMessages()) ReportNameLine(report, FunctionDisplayName(number, blocks));
    report.PushErrorScope();
    // The number came from this map's keys, so at() finds it.
    std::vector<Network> networks = ParseInstructionPage(image, report, number, image.instructionPages.at(int32_t(number)));
    // The networks are replaced even when some failed; the failed ones are simply absent.
    FindPou(number, blocks).history.ReplaceNetworks(std::move(networks));
    report.PopErrorScope();
  }
  // Unknown blocks also suppress the size report and repair, though the known blocks were loaded.
  if (report.PopErrorScope() != 0 || !unknown.empty()) return;
  int64_t instructionSize = 0;
  for (const auto& [number, words] : image.instructionPages) instructionSize += 4 * int64_t(words.size());
  const auto& limits = project.Type().ProgramBlock;
  ReportProgramBlockSize(limits.SizeBinaryConst, ClampSize(instructionSize), report,
                         ClampSize(4 * int64_t(image.constantPool.size())), limits.SizeBinaryInstruction);
  blocks.RepairAfterLoad(notes);
  if (symbolic) blocks.ShowSymbols();
}

void ParseProjectImage(OperationReport& report, const ProgramImage& image, RepairNotes& notes) {
  ParseDataBlockImage(report, image, notes);
  ParseSystemBlockImage(report, image, notes);
  ParseProgramBlockImage(report, image, notes);
}

void ParseImageIntoFreshProject(const ProgramImage& image, RepairNotes& notes) {
  OperationReport report(0, 0, 100);
  ParseProjectImage(report, image, notes);
  // The count is read before End, after all three passes have run.
  const int32_t errors = report.ErrorCount();
  report.End();
  if (errors != 0) throw ExceptionParseBinaryError();
  Project& project = CurrentProject();
  // Default tables and charts are created only after a parse with no errors.
  project.symbolTables.CreateDefaultTables();
  project.statusCharts.CreateInitialCharts();
}

} }  // namespace Tovra::VarnSoft
