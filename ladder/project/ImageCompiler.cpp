#include <algorithm>
#include <string>

#include "env/AccessKey.h"
#include "env/Constant.h"
#include "env/Exceptions.h"
#include "env/Operand.h"
#include "env/PlcType.h"
#include "model/OperationReport.h"
#include "model/PouConversion.h"
#include "model/Project.h"
#include "model/StlToLad.h"
#include "model/SymbolicForms.h"
#include "project/ProgramImage.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

std::u16string DecimalText(int64_t value) {
  const std::string narrow = std::to_string(value);
  return std::u16string(narrow.begin(), narrow.end());
}

int64_t WordBytes(const std::map<int32_t, ImageWords>& pages) {
  int64_t words = 0;
  for (const auto& [number, page] : pages) words += int64_t(page.size());
  return 4 * words;
}

int32_t ClampSize(int64_t size) { return int32_t(std::min<int64_t>(size, INT32_MAX)); }

// Counts an error when the pages of one kind need more room than the type has. The download and
// Save Binary write no size lines, so without this an oversized image would only fail in the PLC.
void CheckCapacity(OperationReport& report, const char16_t* en, const char16_t* zh, const char16_t* pt, int64_t size,
                   int64_t capacity) {
  if (size <= capacity) return;
  const ExceptionParseBinarySizeError error(SizeOverRoomText(size, capacity));
  ReportItemError(PickByLanguage(en, zh, pt), error, report);
}

}  // namespace

std::u16string SizeOverRoomText(int64_t size, int64_t room) {
  return u" (" + DecimalText(size) + u" > " + DecimalText(room) + u")";
}

uint32_t EncodeInstructionHeader(const InstructionHeader& header, int32_t fxMode) {
  const int32_t maxCount = fxMode == 1 ? 7 : 255;
  if (header.code < 0 || header.code >= 0x20000 || header.operandCount < 0 || header.operandCount > maxCount)
    throw ExceptionParseBinaryInstructionError();
  const uint32_t high = uint32_t(header.code) >> 16;
  uint32_t word = (uint32_t(header.code) & 0xFFFFu) << 16;
  if (fxMode == 1) {
    word |= (5u + high) | (uint32_t(header.operandCount) << 3);
  } else {
    word |= (4u + high) | ((uint32_t(header.lineNumber) & 0xFu) << 4) | (uint32_t(header.operandCount) << 8);
  }
  return word;
}

bool DecodeInstructionHeader(uint32_t word, int32_t fxMode, InstructionHeader& header) {
  // The kind bits give bit 16 of the code: 4 and 5 in the standard layout, 5 and 6 in the FX
  // layout, as the compiler writes them.
  const uint32_t kind = fxMode == 1 ? (word & 0x7u) : (word & 0xFu);
  const uint32_t clear = fxMode == 1 ? 5u : 4u;
  if (kind != clear && kind != clear + 1) return false;
  header.code = int32_t(((kind - clear) << 16) | (word >> 16));
  if (fxMode == 1) {
    header.operandCount = int32_t((word >> 3) & 0x7u);
    header.lineNumber = 0;
  } else {
    header.operandCount = int32_t((word >> 8) & 0xFFu);
    header.lineNumber = int32_t((word >> 4) & 0xFu);
  }
  return true;
}

uint32_t ReorderPoolWord(uint32_t value, int32_t width) {
  switch (width) {
    case WidthBit:
    case WidthByte:
      return value;
    case WidthWord:
      return ((value & 0xFFu) << 8) | ((value >> 8) & 0xFFu);
    case WidthDword:
      return ((value & 0xFFu) << 24) | ((value & 0xFF00u) << 8) | ((value >> 8) & 0xFF00u) | (value >> 24);
    default:
      return 0;
  }
}

ConstantPoolBuilder::ConstantPoolBuilder(ImageWords& pool, bool bigEndian) : pool_(pool), bigEndian_(bigEndian) {
  for (size_t i = 0; i < pool_.size(); ++i) first_.try_emplace(pool_[i], int32_t(i));
}

int32_t ConstantPoolBuilder::Append(uint32_t word) {
  const int32_t index = int32_t(pool_.size());
  pool_.push_back(word);
  first_.try_emplace(word, index);
  return index;
}

void ConstantPoolBuilder::TruncateTo(size_t size) {
  for (size_t i = size; i < pool_.size(); ++i) {
    const auto it = first_.find(pool_[i]);
    if (it != first_.end() && size_t(it->second) >= size) first_.erase(it);
  }
  if (size < pool_.size()) pool_.resize(size);
}

int32_t ConstantPoolBuilder::FindOrAppendPoolWord(uint32_t word) {
  const auto it = first_.find(word);
  return it != first_.end() ? it->second : Append(word);
}

int32_t ConstantPoolBuilder::AddPoolNumber(int32_t width, uint32_t value) {
  return FindOrAppendPoolWord(bigEndian_ ? ReorderPoolWord(value, width) : value);
}

int32_t ConstantPoolBuilder::AddPoolConstant(int32_t dataType, const ConstantValue& constant, int32_t width) {
  if (dataType != DataTypeString) return AddPoolNumber(width, uint32_t(constant.Value));
  // A string is its bytes in order (length byte first), four to a word, the last padded with 0.
  const int32_t index = int32_t(pool_.size());
  const std::vector<uint8_t>& bytes = constant.Bytes;
  for (size_t at = 0; at < bytes.size(); at += 4) {
    uint32_t word = 0;
    for (size_t k = 0; k < 4 && at + k < bytes.size(); ++k) word |= uint32_t(bytes[at + k]) << (8 * k);
    Append(word);
  }
  return index;
}

ImageWords CompileDataRows(const std::vector<DataBlockRow>& rows, const DataBlockTable& table) {
  const ManagerVar& library = CurrentProject().managerVar;
  ImageWords words;
  for (const DataBlockRow& row : rows) {
    if (row.flags != DataFullyValid) continue;
    if (row.type < 0 || size_t(row.type) >= table.accessKeys.size()) throw ExceptionParseBinaryDataError();
    OperandAddress operand;
    OperandCode code;
    if (!operand.ParseOperand(row.address) ||
        !library.OperandToCodeForKey(table.accessKeys[size_t(row.type)], operand, code))
      throw ExceptionParseBinaryDataError();
    uint32_t address = 0;
    if (library.FxMode == 1) {
      code.IndexRegister = row.type;
      EncodeOperandCode(library, code, address);
    } else {
      code.Kind = row.type;
      PackOperandWord(code, library.FxMode, address);
    }
    ConstantValue value;
    if (!value.Parse(library, row.type, row.value) || value.IndexRegister != IndexNone)
      throw ExceptionParseBinaryDataError();
    words.push_back(address);
    words.push_back(uint32_t(value.Value));
  }
  return words;
}

void CompileDataBlockImage(OperationReport& report, ProgramImage& image) {
  const Project& project = CurrentProject();
  DataBlockTable table = project.dataBlocks;
  table.ShowAddresses();
  if (report.WritesMessages()) ReportCompilingDataBlock(report);
  report.PushErrorScope();
  for (uint32_t page : table.pages.ListIds()) {
    ReportDataBlockName(report, page);
    try {
      if (page > uint32_t(MaxImageDataPage)) throw ExceptionParseBinaryPageNumberError();
      image.dataPages[int32_t(page)] = CompileDataRows(table.pages.Get(page).rows, table);
    } catch (const ExceptionParseBinaryError& error) {
      ReportDataBlockError(page, error, report);
    }
  }
  if (report.PopErrorScope() != 0) return;
  const auto& limits = project.Type().DataBlock;
  const int64_t size = WordBytes(image.dataPages);
  const int64_t capacity = int64_t(limits.SizePage) * limits.SizeItem * 8;
  ReportDataBlockSize(ClampSize(capacity), report, ClampSize(size));
  CheckCapacity(report, u"Data Block", u"数据块", u"Bloco de dados", size, capacity);
}

void CompileSystemBlockImage(OperationReport& report, ProgramImage& image) {
  const Project& project = CurrentProject();
  const SystemBlockTable& table = project.systemBlock;
  if (report.WritesMessages()) ReportCompilingSystemBlock(report);
  report.PushErrorScope();
  for (uint32_t page : table.pages.ListIds()) {
    ReportSystemBlockName(report, page);
    try {
      if (page > uint32_t(MaxImageSystemPage)) throw ExceptionParseBinaryPageNumberError();
      image.systemPages[int32_t(page)] = table.pages.Get(page).bytes;
    } catch (const ExceptionParseBinaryError& error) {
      ReportSystemBlockError(page, error, report);
    }
  }
  if (report.PopErrorScope() != 0) return;
  int64_t size = 0;
  for (const auto& [number, bytes] : image.systemPages) size += int64_t(bytes.size());
  const int64_t capacity = project.Type().SystemBlock.SizeBinary;
  ReportSystemBlockSize(ClampSize(capacity), report, ClampSize(size));
  CheckCapacity(report, u"System Block", u"系统块", u"Bloco de sistema", size, capacity);
}

ImageWords BuildArgumentPage(const std::vector<SymbolRow>& locals) {
  const Project& project = CurrentProject();
  const ManagerVar& library = project.managerVar;
  const std::vector<std::u16string>& keys = project.symbolTables.localKeys;
  ImageWords words;
  for (const SymbolRow& row : locals) {
    if (row.flags != RowFullyValid || row.section < SectionIn || row.section > SectionOut) continue;
    if (row.type < 0 || size_t(row.type) >= keys.size()) throw ExceptionParseBinaryArgumentError();
    OperandAddress operand;
    OperandCode code;
    if (!operand.ParseOperand(row.address) || !library.OperandToCodeForKey(keys[size_t(row.type)], operand, code))
      throw ExceptionParseBinaryArgumentError();
    if (code.Kind != KindDirect || code.Slot != library.LocalSlot) throw ExceptionParseBinaryArgumentError();
    code.Kind = row.section;
    code.Slot = row.type;
    uint32_t word = 0;
    PackOperandWord(code, library.FxMode, word);
    words.push_back(word);
  }
  return words;
}

void encodeInstructionWords(ConstantPoolBuilder& pool, const std::vector<ResolvedInstruction>& instructions,
                            ImageWords& words) {
  const Project& project = CurrentProject();
  const ManagerFun& functions = project.managerFun;
  const ManagerVar& library = project.managerVar;
  for (const ResolvedInstruction& instruction : instructions) {
    if (instruction.UnitIndex < 0 || size_t(instruction.UnitIndex) >= functions.StlUnits.size())
      throw ExceptionParseBinaryInstructionError();
    const FunStlUnit& unit = functions.StlUnits[size_t(instruction.UnitIndex)];
    if (instruction.Operands.size() != unit.Operands.size()) throw ExceptionParseBinaryInstructionError();
    const InstructionHeader header{unit.Slot, int32_t(unit.Operands.size()), instruction.Number};
    words.push_back(EncodeInstructionHeader(header, library.FxMode));
    for (size_t i = 0; i < unit.Operands.size(); ++i) {
      const FunOperand& definition = unit.Operands[i];
      const std::u16string& text = instruction.Operands[i];
      uint32_t word = 0;
      if (OperandTextToCodeForKey(text, library, definition.Capacity, word)) {
        words.push_back(word);
        continue;
      }
      if ((AccessKey::ParseFlags(definition.Capacity) & KeyConstant) == 0) throw ExceptionParseBinaryInstructionError();
      if (definition.Const < 0 || definition.Const >= DataTypeCount) throw ExceptionParseBinaryInstructionError();
      ConstantValue constant;
      if (!constant.Parse(library, definition.Const, text)) throw ExceptionParseBinaryInstructionError();
      const int32_t width = AccessKey::ParseWidth(definition.Capacity);
      const int32_t index = pool.AddPoolConstant(definition.Const, constant, width);
      OperandCode code;
      code.Kind = constant.IndexRegister == IndexNone ? KindDirect : KindIndexed;
      code.Slot = library.ConstSlot;
      code.Width = width;
      code.Offset = 4 * index;
      code.IndexRegister = constant.IndexRegister == IndexNone ? 0 : constant.IndexRegister;
      // A pool offset or register the layout's fields cannot hold would be cut into another
      // constant's word: the network fails instead.
      try {
        EncodeOperandCode(library, code, word);
      } catch (const ExceptionLogicError&) {
        throw ExceptionParseBinaryInstructionError();
      }
      words.push_back(word);
    }
  }
}

NetworkCompiler::NetworkCompiler(ConstantPoolBuilder& pool)
    : project_(CurrentProject()), pool_(pool), marker_(NetworkMarker(project_.managerVar.FxMode)) {}

void NetworkCompiler::Compile(const Network& network, ImageWords& words) {
  if (network.form != FormStl) throw ExceptionParseBinaryInstructionError();
  words.push_back(marker_);
  instructions_.clear();
  try {
    ResolveStlLines(network.stlLines, project_.managerFun, instructions_);
  } catch (const ExceptionAnalyzeIgnoreError&) {
    return;
  }
  encodeInstructionWords(pool_, instructions_, words);
}

void CompileNetworks(ImageWords& words, ConstantPoolBuilder& pool, OperationReport& report, uint32_t block,
                     const Pou& pou) {
  NetworkCompiler compiler(pool);
  const std::vector<Network>& networks = pou.history.networks;
  for (size_t i = 0; i < networks.size(); ++i) {
    try {
      compiler.Compile(networks[i], words);
    } catch (const ExceptionError& error) {
      ReportNetworkError(block, error, report, int32_t(i));
    }
  }
}

void CompileProgramBlockImage(OperationReport& report, ProgramImage& image) {
  const Project& project = CurrentProject();
  const ProgramBlocks& blocks = project.programBlocks;
  const std::vector<uint32_t> numbers = ListPouNumbers(blocks);

  if (report.WritesMessages()) ReportCompilingProgramBlock(report);
  report.PushErrorScope();
  for (uint32_t number : numbers) {
    try {
      if (!HasOwnImageBlockCode(number)) throw ExceptionParseBinaryPageNumberError();
      image.argumentPages[int32_t(number)] = BuildArgumentPage(FindPou(number, project.programBlocks).locals);
    } catch (const ExceptionParseBinaryError& error) {
      ReportBlockError(number, error, report);
    }
  }
  if (report.PopErrorScope() != 0) return;

  report.PushErrorScope();
  int32_t total = 0;
  for (uint32_t number : numbers) total += FindPou(number, blocks).NetworkCount();
  report.itemFirst = 0;
  report.itemLast = total;
  int32_t done = 0;
  ConstantPoolBuilder pool(image.constantPool, project.Type().BigEndian != 0);
  NetworkCompiler compiler(pool);
  for (uint32_t number : numbers) {
    if (report.WritesMessages()) ReportNameLine(report, FunctionDisplayName(number, project.programBlocks));
    const Pou& pou = FindPou(number, blocks);
    report.PushErrorScope();
    report.itemBase = done;
    // Each network is converted on a copy of its own and compiled at once, so the compile
    // takes no copy of the program. The compiler reads addresses only, so the copy is in
    // absolute form whatever the symbolic-addressing setting. What the network compile fails
    // on is listed after the conversion's errors, and only when the block converted whole, as
    // when the block is converted first and compiled after. Every network that is not in STL
    // form converts, whatever view its block is shown in: a block shown as STL may hold LAD
    // networks (pasted from the LAD view, or left by a failed change of view).
    const NetworkViewStep step(number, true, FormStl, false, report);
    const size_t poolBefore = pool.Size();
    ImageWords words;
    std::vector<std::pair<int32_t, std::exception_ptr>> failed;
    bool converted = true;
    const std::vector<Network>& networks = pou.history.networks;
    for (size_t i = 0; i < networks.size(); ++i) {
      Network network = networks[i];
      converted = step.Convert(network, int32_t(i)) && converted;
      if (!converted) continue;
      try {
        compiler.Compile(network, words);
      } catch (const ExceptionError&) {
        failed.emplace_back(int32_t(i), std::current_exception());
      }
    }
    done += pou.NetworkCount();
    if (report.PopErrorScope() != 0) {
      // A block that does not convert whole is not compiled: none of its constants stay.
      pool.TruncateTo(poolBefore);
      continue;
    }
    report.PushErrorScope();
    for (const auto& [index, failure] : failed) {
      try {
        std::rethrow_exception(failure);
      } catch (const ExceptionError& error) {
        ReportNetworkError(number, error, report, index);
      }
    }
    if (report.PopErrorScope() == 0) image.instructionPages[int32_t(number)] = std::move(words);
  }
  if (report.PopErrorScope() != 0) return;

  const auto& limits = project.Type().ProgramBlock;
  const int64_t constantSize = 4 * int64_t(image.constantPool.size());
  const int64_t instructionSize = WordBytes(image.instructionPages);
  ReportProgramBlockSize(limits.SizeBinaryConst, ClampSize(instructionSize), report, ClampSize(constantSize),
                         limits.SizeBinaryInstruction);
  CheckCapacity(report, u"Program Block", u"程序块", u"Bloco", constantSize, limits.SizeBinaryConst);
  CheckCapacity(report, u"Program Block", u"程序块", u"Bloco", instructionSize, limits.SizeBinaryInstruction);
}

void CompileProjectImage(OperationReport& report, ProgramImage& image) {
  CompileDataBlockImage(report, image);
  CompileSystemBlockImage(report, image);
  CompileProgramBlockImage(report, image);
}

ProgramImage CompileImageForDownload(ProgressSink* sink) {
  ProgramImage image;
  OperationReport report(ReportProgress, 0, 100, sink);
  CompileProjectImage(report, image);
  const int32_t errors = report.ErrorCount();
  report.End();
  if (errors != 0) throw ExceptionParseBinaryError();
  return image;
}

} }  // namespace Tovra::VarnSoft
