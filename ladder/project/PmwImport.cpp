/*
 * Imports a program from a PMW file. The file is read from one stable state, and its program bytes
 * are found by a size field. Those bytes are split into little-endian 16-bit words and decoded
 * into FX instructions with text operands. The instructions are checked against the function
 * library, and a stack walk over their kinds marks where networks start. The result is written as
 * STL text with NETWORK lines. ImportPmwFile resets a new project and loads that text into block
 * 0. ImportPmwProject runs this as a project-building command and leaves the project with no path
 * and marked modified.
 */
#include "project/PmwImport.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "env/Environment.h"
#include "env/Exceptions.h"
#include "env/Language.h"
#include "env/LanguageMessage.h"
#include "model/OperationReport.h"
#include "model/PouConversion.h"
#include "model/Project.h"
#include "platform/os/ReadFile.h"
#include "platform/text/Text.h"
#include "project/FxCodeTable.h"
#include "project/ProjectCommands.h"
#include "project/RecordStream.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Bytes 78 and 79 hold a little-endian count n. The program starts at byte 348 and ends at byte
// 252+n, so only n above 96 yields program bytes; e.g. n=100 gives bytes 348 to 351, two words.
constexpr size_t kSizeOffset = 78;
constexpr size_t kProgramOffset = 348;
constexpr size_t kProgramEndBase = 252;

std::u16string Decimal(int64_t value) {
  const std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

// Three octal digits, lowest last; e.g. 10 gives "012".
std::u16string Octal3(int32_t value) {
  std::u16string text(3, u'0');
  for (int i = 2; i >= 0; --i, value /= 8) text[size_t(i)] = char16_t(u'0' + value % 8);
  return text;
}

// Fixed-width uppercase hex, filled from the right; e.g. Hex(0x1F, 4) gives "001F".
std::u16string Hex(uint32_t value, int digits) {
  static const char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string text(size_t(digits), u'0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4) text[size_t(i)] = kDigits[value & 0xF];
  return text;
}

uint8_t High(uint16_t word) { return uint8_t(word >> 8); }
uint8_t Low(uint16_t word) { return uint8_t(word & 0xFF); }
// A word with a high byte from 0x80 to 0xAF is an operand of the instruction before it, not an
// instruction of its own.
bool IsOperandWord(uint16_t word) { return High(word) >= 0x80 && High(word) <= 0xAF; }

[[noreturn]] void ParamError() { throw ExceptionParseBinaryPmwParamError(); }
[[noreturn]] void DictateError() { throw ExceptionParseBinaryPmwDictateError(); }

// A device inside an instruction word: selector s and number b.
std::u16string DeviceText(int32_t s, int32_t b) {
  // s from 0 to 3 extends the S numbering by 256 per step, so s=2, b=5 gives S517. X and Y are
  // octal (s=4, b=8 gives X010), and s from 8 to 13 gives M0 to M1535. s=7 and values outside 0-15
  // fail.
  if (s >= 0 && s <= 3) return u"S" + Decimal(256 * s + b);
  if (s == 4) return u"X" + Octal3(b);
  if (s == 5) return u"Y" + Octal3(b);
  if (s == 6) return u"T" + Decimal(b);
  if (s >= 8 && s <= 13) return u"M" + Decimal(256 * (s - 8) + b);
  if (s == 14) return u"C" + Decimal(b);
  if (s == 15) return u"M" + Decimal(8000 + b);
  ParamError();
}

// The index suffix of an operand by its first word's high byte: none, "V" or "Z", with the
// register number when it is not 0.
std::u16string IndexSuffix(uint8_t h0, int32_t n) {
  // Only the high nibble counts: 0x80 means no index, 0x90 V, and any other Z; e.g. h0 0x92 with n
  // 3 gives V3.
  const uint8_t group = h0 & 0xF0;
  if (group == 0x80) return {};
  return (group == 0x90 ? u"V" : u"Z") + (n != 0 ? Decimal(n) : std::u16string());
}

std::u16string DecodeWide(std::span<const uint16_t> w, int32_t form) {
  const uint8_t h0 = High(w[0]), b0 = Low(w[0]), b1 = Low(w[1]);
  const uint8_t group = h0 & 0xF0;
  if (group != 0x80 && group != 0x90 && group != 0xA0) ParamError();
  // The low nibble of the first word's high byte picks the operand kind. Bits 9-12 of the second
  // word hold the selector and bits 6-8 the register number. In form 8, the low bytes of words 2
  // and 3 add bits 16-31 to constants.
  const int32_t selector = (w[1] >> 9) & 0xF;
  const int32_t n = (w[1] >> 6) & 0x7;
  switch (h0 & 0x0F) {
    case 0x0: {  // K constant
      // E.g. low bytes 0x10 and 0x27 give K10000; the index number of a constant comes from the
      // second word's high-byte low nibble, not from n.
      uint32_t value = uint32_t(b1) << 8 | b0;
      if (form == 8) value |= uint32_t(Low(w[2])) << 16 | uint32_t(Low(w[3])) << 24;
      return u"K" + Decimal(value) + IndexSuffix(h0, High(w[1]) & 0x0F);
    }
    case 0x2: {  // H constant
      uint32_t value = uint32_t(b1) << 8 | b0;
      if (form == 8) value |= uint32_t(Low(w[2])) << 16 | uint32_t(Low(w[3])) << 24;
      return u"H" + Hex(value, form == 8 ? 8 : 4) + IndexSuffix(h0, High(w[1]) & 0x0F);
    }
    case 0x4: {  // bit device with a digit count
      const int32_t c = w[1] & 0x3F;
      // A nonzero selector is a digit count written as a K prefix; e.g. selector 2, c 4 and b0 0
      // give K2X000.
      std::u16string text = selector != 0 ? u"K" + Decimal(selector) : std::u16string();
      if (c <= 15)
        text += DeviceText(c, b0);
      else if (c >= 40 && c <= 45)
        text += u"M" + Decimal(1536 + 256 * (c & 7) + b0);
      else
        ParamError();
      return text + IndexSuffix(h0, n);
    }
    case 0x6: {  // word device
      // The 14-bit address is halved: low byte 0x10 with selector 3 gives D8, and with selector 0
      // gives D8008.
      const int32_t a = ((b1 & 0x3F) * 256 + b0) / 2;
      int32_t number = 0;
      std::u16string letter = u"D";
      switch (selector) {
        case 0: number = 8000 + a; break;
        case 1: letter = u"T"; number = a; break;
        case 2: letter = u"C"; number = a; break;
        case 3: number = a; break;
        case 4: number = 1000 + a; break;
        default: ParamError();
      }
      if (letter == u"D") {
        // The index registers live among the special data registers.
        if (number == 8028) return u"Z";
        if (number == 8029) return u"V";
        // 8182 gives Z1, 8183 V1, up to 8195 V7; like 8028 and 8029, these return without an index
        // suffix.
        if (number >= 8182 && number <= 8195)
          return number % 2 == 0 ? u"Z" + Decimal((number - 8180) / 2) : u"V" + Decimal((number - 8181) / 2);
      }
      return letter + Decimal(number) + IndexSuffix(h0, n);
    }
    case 0x8:  // pointer
      if (selector != 0) ParamError();
      return u"P" + Decimal(((b1 & 0x3F) * 256 + b0) / 2) + IndexSuffix(h0, n);
    default:
      ParamError();
  }
}

std::u16string WordsText(std::span<const uint16_t> words, int32_t form) {
  std::u16string text;
  // Goes through the public decoder, which checks the form and the word count before decoding.
  DecodePmwOperand(words, form, text);
  return text;
}

void Record(std::vector<PmwInstruction>& out, size_t word, int32_t code, std::vector<std::u16string> operands) {
  PmwInstruction instruction;
  // position is twice the word index, so step numbers come back by halving it.
  instruction.position = int32_t(2 * word);
  instruction.tableIndex = FindPmwOpcode(code);
  instruction.operands = std::move(operands);
  out.push_back(std::move(instruction));
}

const FxInstructionCode& RecordOf(const PmwInstruction& instruction) {
  // at() bounds-checks tableIndex, so an index outside the table throws instead of reading past
  // it.
  return FxInstructionCodeTable().at(size_t(instruction.tableIndex));
}

void AppendInstructionText(std::u16string& out, const PmwInstruction& instruction) {
  out += RecordOf(instruction).mnemonic;
  for (size_t i = 0; i < instruction.operands.size(); ++i) {
    // Two spaces go before the first operand and one between the rest, e.g. a mnemonic, then "  K1
    // D0".
    out += i == 0 ? u"  " : u" ";
    out += instruction.operands[i];
  }
}

}  // namespace

void DecodePmwOperand(std::span<const uint16_t> words, int32_t form, std::u16string& text) {
  // form is the operand's size in bytes: 1 and 2 read one word, 4 reads two and 8 reads four; any
  // other form, or too few words, fails.
  const size_t needed = form == 8 ? 4 : form == 4 ? 2 : 1;
  if ((form != 1 && form != 2 && form != 4 && form != 8) || words.size() < needed) ParamError();
  const uint16_t w = words[0];
  if (form == 1) {
    // Form 1 takes the selector from bits 8-11 and the number from the low byte.
    text = DeviceText((w >> 8) & 0xF, Low(w));
  } else if (form == 2) {
    const uint8_t h = High(w);
    // In form 2, a high byte from 0x80 to 0x8F carries the selector in its low nibble; 0xA8 to
    // 0xAD give the upper M range, e.g. 0xA9 with low byte 0 gives M1792.
    if (h >= 0x80 && h <= 0x8F)
      text = DeviceText(h & 0x0F, Low(w));
    else if (h >= 0xA8 && h <= 0xAD)
      text = u"M" + Decimal(1536 + 256 * (h - 0xA8) + Low(w));
    else
      ParamError();
  } else {
    text = DecodeWide(words, form);
  }
}

std::vector<uint8_t> ReadPmwProgram(std::span<const uint8_t> file, std::u16string_view fileName) {
  auto sizeError = [&]() {
    return ExceptionParseBinaryPmwError(u"\r\n  File size error: \"" + std::u16string(fileName) + u"\"");
  };
  // A file too short for the size field fails, as does one shorter than the end the field gives.
  if (file.size() < kSizeOffset + 2) throw sizeError();
  const size_t n = size_t(file[kSizeOffset]) | size_t(file[kSizeOffset + 1]) << 8;
  const size_t end = kProgramEndBase + n;
  if (file.size() < end) throw sizeError();
  if (end <= kProgramOffset) return {};  // n below 96: no program
  // The returned program spans [348, 252+n).
  return std::vector<uint8_t>(file.begin() + kProgramOffset, file.begin() + ptrdiff_t(end));
}

std::vector<uint8_t> ReadPmwFile(const std::u16string& path) {
  auto refuse = [&](const std::u16string& why) { return ExceptionParseBinaryPmwError(u"\r\n  " + why + u" : \"" + path + u"\""); };
  // As a project file: read whole from one state.
  plat::OneStateFile file;
  switch (file.Open(plat::Utf16ToUtf8(path))) {
    case plat::OneStateFile::Opened::Failed:
      throw ExceptionParseBinaryPmwError(u"\r\n  Open file error : \"" + path + u"\"");
    case plat::OneStateFile::Opened::BeingWritten:
      throw refuse(BeingWrittenText());
    case plat::OneStateFile::Opened::NeverSettled:
      throw refuse(ChangedWhileReadText());
    case plat::OneStateFile::Opened::Yes:
      break;
  }
  // A negative size from the stamp counts as 0.
  const size_t size = size_t(std::max<int64_t>(file.Stamp().size, 0));
  // The program ends 64 KiB past its offset at most, whatever the file holds after it: only the
  // bytes up to there are read, of a file of any size.
  std::vector<uint8_t> bytes(std::min<size_t>(size, kProgramEndBase + 0xFFFF));
  const long got = plat::ReadUpToAt(file.Fd(), 0, reinterpret_cast<char*>(bytes.data()), bytes.size());
  // errno is saved right after the read, before the stamp check can overwrite it.
  const int code = errno;
  plat::FileStamp now;
  const bool unchanged = file.Unchanged(&now);
  if (got < 0) throw refuse(SystemReasonText(code));
  // On a short read, the message uses the current size if the file shrank, else the bytes actually
  // read, against the size seen at open.
  if (size_t(got) < bytes.size())
    throw refuse(ShrunkFileText(size, now.size >= 0 && uint64_t(now.size) < size ? uint64_t(now.size) : uint64_t(got)));
  // Checked after the read, so a change during reading refuses the file even when every byte
  // arrived.
  if (!unchanged) throw refuse(ChangedWhileReadText());
  // Up to 252+0xFFFF bytes are kept, so a file's largest possible program end always lies within
  // them.
  return ReadPmwProgram(bytes, path);
}

void DecodePmwInstructions(std::span<const uint8_t> program, std::vector<PmwInstruction>& instructions) {
  // Words are 16 bits, so an empty or odd-length program fails.
  if (program.empty() || program.size() % 2 != 0) DictateError();
  std::vector<uint16_t> words(program.size() / 2);
  for (size_t i = 0; i < words.size(); ++i) words[i] = uint16_t(program[2 * i] | program[2 * i + 1] << 8);
  instructions.clear();
  size_t at = 0;
  while (at < words.size()) {
    const uint16_t word = words[at];
    const uint8_t b = Low(word);
    // The top nibble of each word decides how many words the instruction takes.
    switch (word >> 12) {
      case 0x0:
      case 0x1: {
        size_t k = 0;
        while (at + 1 + k < words.size() && IsOperandWord(words[at + 1 + k])) ++k;
        const std::span<const uint16_t> ops(words.data() + at + 1, k);
        auto need = [&](size_t count) {
          if (k != count) DictateError();
        };
        // MC and MCR name a nesting level N0 to N7.
        auto nest = [&](uint16_t operand) {
          if (High(operand) != 0x80 || Low(operand) >= 8) DictateError();
          return u"N" + Decimal(Low(operand));
        };
        if ((word >= 0x0002 && word <= 0x0009) || word == 0x000C || (word >= 0x01CA && word <= 0x01CF)) {
          // These codes take exactly one 2-byte operand.
          need(1);
          Record(instructions, at, word, {WordsText(ops, 2)});
        } else if (word == 0x000A) {
          need(2);
          Record(instructions, at, word, {nest(ops[0]), WordsText(ops.subspan(1), 2)});
        } else if (word == 0x000B) {
          need(1);
          Record(instructions, at, word, {nest(ops[0])});
        } else if (word == 0x000D) {
          need(2);
          Record(instructions, at, word, {WordsText(ops, 4)});
        } else if (word == 0x000E) {
          DictateError();
        } else if (word == 0x000F) {
          need(0);
          Record(instructions, at, word, {});
        } else if ((word & 0xFF00) == 0x0600 || (word & 0xFF00) == 0x0E00) {
          // High byte 0x06 or 0x0E: the low byte is the timer or counter number, recorded under
          // one code per family together with a 4-byte set value; e.g. 0x0605 becomes T5.
          need(2);
          const bool timer = (word & 0xFF00) == 0x0600;
          Record(instructions, at, timer ? 0x06FF : 0x0EFF, {(timer ? u"T" : u"C") + Decimal(b), WordsText(ops, 4)});
        } else {
          FindPmwOpcode(word);
          // Odd codes take 4-word (8-byte) operands and even codes 2-word (4-byte) ones; e.g. k=4
          // with an even code gives two operands.
          const size_t size = (word & 1) ? 4 : 2;
          if (k % size != 0) DictateError();
          std::vector<std::u16string> operands;
          for (size_t i = 0; i < k; i += size) operands.push_back(WordsText(ops.subspan(i, size), int32_t(2 * size)));
          Record(instructions, at, word, std::move(operands));
        }
        at += 1 + k;
        break;
      }
      case 0x2: case 0x3: case 0x4: case 0x5: case 0x6: case 0x7:
      case 0xC: case 0xD: case 0xE:
        // One-word instructions: the word itself is the form-1 operand, and the record code keeps
        // only its top nibble, with the rest set to 0xFFF.
        Record(instructions, at, word | 0x0FFF, {WordsText(std::span<const uint16_t>(&words[at], 1), 1)});
        ++at;
        break;
      case 0xB:
        Record(instructions, at, 0xBFFF, {((word & 0x0800) ? u"I" : u"P") + Decimal(word & 0x07FF)});
        ++at;
        break;
      case 0xF:
        if ((word & 0xFF00) == 0xF000) {
          // The state number is in the word that follows, which is an instruction of its own.
          if (at + 1 >= words.size()) DictateError();
          // Only one word is consumed here, so the following word is still decoded in its own
          // turn.
          Record(instructions, at, 0xF0FF, {u"S" + Decimal(Low(words[at + 1]))});
        } else if ((word & 0xFF00) == 0xF700) {
          Record(instructions, at, 0xF7FF, {});
        } else if (word >= 0xFFF8 && word <= 0xFFFD) {
          Record(instructions, at, word, {});
        } else if (word != 0xFFFF) {
          DictateError();
        }
        ++at;
        break;
      default:  // an operand word where an instruction belongs
        DictateError();
    }
  }
}

void BuildPmwStlLines(std::vector<PmwInstruction>& instructions) {
  const ManagerFun& library = CurrentProject().managerFun;
  std::u16string unsupported;
  std::vector<const FunStlUnit*> units;
  for (const PmwInstruction& instruction : instructions) {
    const FxInstructionCode& record = RecordOf(instruction);
    // Each instruction must match exactly one library entry by mnemonic and operand count, and
    // must not be marked unsupported. Every failure is gathered first, so one error lists them
    // all.
    library.FindLibraryEntriesByName({record.mnemonic, int32_t(instruction.operands.size())}, units);
    if (units.size() == 1 && record.kind != FxKindUnsupported) continue;
    std::u16string step = Decimal(instruction.position / 2);
    // The step is the word index right-aligned in 6 characters; e.g. word 12 gives "    12".
    if (step.size() < 6) step.insert(0, 6 - step.size(), u' ');
    unsupported += u"\r\n  " + step + u" : ";
    AppendInstructionText(unsupported, instruction);
    const char16_t* tail = GetTextUnsupportedInstruction();
    if (tail) unsupported += tail;
  }
  if (!unsupported.empty()) throw ExceptionParseBinaryPmwDictateError(unsupported);

  // Blocks and branch points, each remembering the instruction that started it.
  std::vector<size_t> blocks;
  std::vector<size_t> branches;
  for (size_t i = 0; i < instructions.size(); ++i) {
    // Loads open blocks. Series, parallel, invert and output need an open block, and block merges
    // need two. Push saves a branch point, read opens a block from it, and pop does the same and
    // removes it.
    switch (RecordOf(instructions[i]).kind) {
      case FxKindLoad:
        blocks.push_back(i);
        break;
      case FxKindSeries:
      case FxKindParallel:
      case FxKindInvert:
      case FxKindOutput:
        if (blocks.empty()) DictateError();
        break;
      case FxKindSeriesBlocks:
      case FxKindParallelBlocks: {
        if (blocks.size() < 2) DictateError();
        blocks.pop_back();  // the merged block keeps the lower one's start
        break;
      }
      case FxKindPush:
        if (blocks.empty()) DictateError();
        branches.push_back(i);
        break;
      case FxKindRead:
        if (branches.empty()) DictateError();
        blocks.push_back(i);
        break;
      case FxKindPop:
        if (branches.empty()) DictateError();
        blocks.push_back(i);
        branches.pop_back();
        break;
      case FxKindNetwork:
        // An explicit network instruction marks itself.
        instructions[i].networkStart = true;
        break;
      default:
        DictateError();
    }
  }
  // Blocks still open at the end that began with a load each start a network; blocks opened by
  // read or pop are not marked.
  for (size_t start : blocks)
    if (RecordOf(instructions[start]).kind == FxKindLoad) instructions[start].networkStart = true;
}

std::u16string WritePmwStlText(const std::vector<PmwInstruction>& instructions) {
  std::u16string text;
  for (const PmwInstruction& instruction : instructions) {
    // A NETWORK line goes before each marked instruction; every line ends in CRLF.
    if (instruction.networkStart) text += u"NETWORK\r\n";
    AppendInstructionText(text, instruction);
    text += u"\r\n";
  }
  return text;
}

std::u16string PmwProgramToStlText(std::span<const uint8_t> program) {
  std::vector<PmwInstruction> instructions;
  DecodePmwInstructions(program, instructions);
  BuildPmwStlLines(instructions);
  return WritePmwStlText(instructions);
}

void ImportPmwFile(const std::u16string& path) {
  NewProjectDefaults();
  std::u16string text = PmwProgramToStlText(ReadPmwFile(path));
  Project& project = CurrentProject();
  OperationReport report(0, 0, 100);
  // All blocks are converted to STL form before the text loads into block 0.
  ConvertAllPous(report, project.programBlocks, FormStl);
  PouEntry* main = project.programBlocks.FindEntry(0);
  // A block 0 missing after defaults is a logic error, not a fault of the file.
  if (!main) throw ExceptionLogicError();
  main->pou.LoadStlText(u"\r\n", text);
  report.End();
}

bool ImportPmwProject(const std::u16string& path, UserPrompts& prompts) {
  // A false return means the command did not complete, and then the path and the modified flag are
  // left alone.
  if (!RunProjectBuildingCommand(prompts, [&](RepairNotes&) { ImportPmwFile(path); })) return false;
  Environment& env = GetEnvironment();
  // The imported project keeps no path and counts as modified.
  env.ProjectPath.clear();
  env.ProjectModified = true;
  return true;
}

} }  // namespace Tovra::VarnSoft
