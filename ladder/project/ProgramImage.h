// The program image that a PLC of the project's type runs, and the compiler that builds it from
// the current project.
//
// The image holds the data blocks as pairs of address and value words, the system block as byte
// pages, and every program block as a page of argument descriptors and a page of instruction
// words, with one pool of constants shared by all blocks. Words are host values; whenever an
// image travels (download, driver plug-in, file) each word goes as its four bytes, least
// significant first, and a system page as its bytes in order. Every map is walked in ascending
// number.
//
// Compiling: CompileProjectImage is the one entry point for a whole project. It runs the data,
// system and program passes on one report and one image, reporting each failing page, block and
// network into the report and going on with the next. The caller then reads the report's
// ErrorCount and refuses the image when it is not 0:
//
//   ProgramImage image;
//   OperationReport report(ReportProgress | ReportMessages, 0, 100, sink);
//   CompileProjectImage(report, image);
//   if (report.ErrorCount() != 0) throw ExceptionParseBinaryError();
//
// The compiler never changes the user's project: it works on copies in absolute form (symbols
// replaced by addresses, whatever the symbolic-addressing setting), converted to STL.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <unordered_map>
#include <vector>

#include "env/ExceptionBase.h"
#include "env/Language.h"
#include "env/PlcReplies.h"
#include "env/WordBytes.h"
#include "model/ConvertRecords.h"
#include "model/DataBlocks.h"
#include "model/Pou.h"
#include "model/SymbolRow.h"

namespace Tovra { inline namespace VarnSoft {

class OperationReport;
class ProgressSink;
class Project;
class ManagerVar;
struct ConstantValue;

// The detail, when there is one, names what could not be read.
TOVRA_EXCEPTION_CLASS_DETAIL(ExceptionParseBinaryError, ExceptionError, u"Parse Binary Error", u"解析数据错误",
                             u"Erro de analisar binário")
TOVRA_EXCEPTION_CLASS(ExceptionParseBinaryDataError, ExceptionParseBinaryError, u"Parse Data Block Error",
                      u"解析数据块错误", u"Erro de Bloco de dados")
TOVRA_EXCEPTION_CLASS(ExceptionParseBinaryArgumentError, ExceptionParseBinaryError,
                      u"Parse Program Block (Argument) Error", u"解析程序块(参数)错误",
                      u"Erro de análise Bloco(parâmetros)")
TOVRA_EXCEPTION_CLASS(ExceptionParseBinaryInstructionError, ExceptionParseBinaryError,
                      u"Parse Program Block (Instruction) Error", u"解析程序块(指令)错误",
                      u"Erro de análise Bloco(instrução)")
// A page whose number the download commands cannot carry: its number would land in another
// page's pack code.
TOVRA_EXCEPTION_CLASS(ExceptionParseBinaryPageNumberError, ExceptionParseBinaryError,
                      u"Page Number Out Of Range", u"页号超出范围", u"Número de página fora do intervalo")
// The pages of one kind need more room than the PLC type has; the detail gives size and room.
TOVRA_EXCEPTION_CLASS_DETAIL(ExceptionParseBinarySizeError, ExceptionParseBinaryError, u"Size Exceeds Capacity",
                             u"大小超出容量", u"Tamanho excede a capacidade")

using ImageWords = std::vector<uint32_t>;

struct ProgramImage {
  std::map<int32_t, ImageWords> dataPages;
  std::map<int32_t, std::vector<uint8_t>> systemPages;
  ImageWords constantPool;
  std::map<int32_t, ImageWords> argumentPages;     // by block number
  std::map<int32_t, ImageWords> instructionPages;  // by block number

  bool operator==(const ProgramImage&) const = default;
};

// " (size > room)", the detail of an error about pages that need more room than the type has.
std::u16string SizeOverRoomText(int64_t size, int64_t room);

// The image's words as they travel (env/WordBytes.h), under the names the image's callers know.
inline constexpr auto& ImageWordBytes = WordsToBytes;
inline constexpr auto& ImageBytesToWords = BytesToWords;

// The highest page numbers the download's pack codes can carry (the number goes into 4 bits,
// and system pages from 16 on into a second code).
inline constexpr int32_t MaxImageDataPage = 15;
inline constexpr int32_t MaxImageSystemPage = 31;

// Whether a block has a code of its own in the download's pack codes (BlockCodeFromId): only n
// from 0 to 127 comes back from its code, a higher one would be written over the block that
// shares it.
inline bool HasOwnImageBlockCode(uint32_t block) {
  return BlockIdFromCode(BlockCodeFromId(int32_t(block))) == int32_t(block);
}

// Network marker word of a layout (FxMode 0 standard, 1 FX).
inline uint32_t NetworkMarker(int32_t fxMode) { return fxMode == 1 ? 4u : 3u; }

// What an instruction header word holds.
struct InstructionHeader {
  int32_t code = 0;          // the STL unit's Slot number, 0 .. 0x1FFFF
  int32_t operandCount = 0;  // standard layout up to 255, FX layout up to 7
  int32_t lineNumber = 0;    // only its low 4 bits travel, and only in the standard layout
};
// The header word of the layout; ExceptionParseBinaryInstructionError for a code or an operand
// count that its fields cannot hold (the line number is cut to 4 bits, as the format has it).
uint32_t EncodeInstructionHeader(const InstructionHeader& header, int32_t fxMode);
// The fields of a header word; false when its kind bits are not an instruction's.
bool DecodeInstructionHeader(uint32_t word, int32_t fxMode, InstructionHeader& header);

// The pool word of a number on a big-endian PLC type: bit and byte widths unchanged, word width
// its two low bytes swapped (upper half cleared), double word its four bytes reversed, any other
// width 0. The same reordering reads it back.
uint32_t ReorderPoolWord(uint32_t value, int32_t width);

// The constant pool being filled: numbers share the first equal word (one a string filled
// included), strings are always appended. Words are found through an index, so filling is
// linear in the number of constants.
class ConstantPoolBuilder {
 public:
  ConstantPoolBuilder(ImageWords& pool, bool bigEndian);
  // The pool index of a constant of the data type, for an operand of the width code.
  int32_t AddPoolConstant(int32_t dataType, const ConstantValue& constant, int32_t width);
  int32_t AddPoolNumber(int32_t width, uint32_t value);
  int32_t FindOrAppendPoolWord(uint32_t word);
  // The pool's size now, and the pool taken back to such a size: what was added since is gone,
  // as if it had never been added.
  size_t Size() const { return pool_.size(); }
  void TruncateTo(size_t size);

 private:
  int32_t Append(uint32_t word);
  ImageWords& pool_;
  bool bigEndian_;
  std::unordered_map<uint32_t, int32_t> first_;
};

// The passes, on the current project; CompileProjectImage runs all three in order.
void CompileProjectImage(OperationReport& report, ProgramImage& image);
// The image that goes out of this system (download, driver plug-in, binary file): the current
// project compiled with its progress (0..100, no lines) on the sink; "Parse Binary Error" when
// any page, block or network fails, so nothing half compiled leaves.
ProgramImage CompileImageForDownload(ProgressSink* sink);
void CompileDataBlockImage(OperationReport& report, ProgramImage& image);
void CompileSystemBlockImage(OperationReport& report, ProgramImage& image);
void CompileProgramBlockImage(OperationReport& report, ProgramImage& image);

// The words of one data page: address and value of every row with flags 15, with the table's
// access keys. ExceptionParseBinaryDataError.
ImageWords CompileDataRows(const std::vector<DataBlockRow>& rows, const DataBlockTable& table);
// The descriptors of a block's IN, IN_OUT and OUT locals. ExceptionParseBinaryArgumentError.
ImageWords BuildArgumentPage(const std::vector<SymbolRow>& locals);
// Appends the marker and the instruction words of one network (already STL) to the words; its
// constants go into the pool. ExceptionParseBinaryInstructionError for a network not in STL, and
// the errors of resolving and encoding its lines (the words appended until then stay).
class NetworkCompiler {
 public:
  explicit NetworkCompiler(ConstantPoolBuilder& pool);
  void Compile(const Network& network, ImageWords& words);

 private:
  const Project& project_;
  ConstantPoolBuilder& pool_;
  uint32_t marker_;
  std::vector<ResolvedInstruction> instructions_;  // reused from network to network
};

// Appends a marker and the instruction words of every network of the block (already STL);
// reports each failing network under the block's number and goes on.
void CompileNetworks(ImageWords& words, ConstantPoolBuilder& pool, OperationReport& report, uint32_t block,
                     const Pou& pou);
// Header and operand words of one network's instructions; constants go into the pool.
// ExceptionParseBinaryInstructionError.
void encodeInstructionWords(ConstantPoolBuilder& pool, const std::vector<ResolvedInstruction>& instructions,
                            ImageWords& words);

} }  // namespace Tovra::VarnSoft
