#include "model/TextBounds.h"

#include <algorithm>
#include <concepts>
#include <cstdio>
#include <limits>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "env/Helpers.h"
#include "env/PlcType.h"
#include "model/Project.h"
#include "model/RepairNotes.h"
#include "model/StlText.h"
#include "platform/text/Text.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// No character takes more than this in a project file.
constexpr int64_t kMostBytesPerUnit = 4;
constexpr int64_t kLineBreakBytes = 2;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

std::u16string Number(size_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

std::u16string Say(const char16_t* english, const char16_t* chinese, const char16_t* portuguese) {
  return SayInUiLanguage(english, chinese, portuguese);
}

const char16_t* KindWord(TextKind kind) {
  switch (kind) {
    case TextKind::Operand: return SayInUiLanguage(u"operand", u"操作数", u"operando");
    case TextKind::Instruction: return SayInUiLanguage(u"instruction line", u"指令行", u"linha de instrução");
    case TextKind::Comment: return SayInUiLanguage(u"comment", u"注释", u"comentário");
    case TextKind::Value: return SayInUiLanguage(u"value", u"值", u"valor");
    case TextKind::Address: return SayInUiLanguage(u"address", u"地址", u"endereço");
    default: return SayInUiLanguage(u"name", u"名称", u"nome");
  }
}

std::optional<int64_t> WrittenBytes(std::u16string_view text) {
  std::string narrow;
  if (!WideToNarrow(StorableText(text), narrow)) return std::nullopt;
  return int64_t(narrow.size());
}

// The bytes of a text: counted (StoredTextBytes), or, for a look after a write that failed
// (`written`), as the writer converts it.
std::optional<int64_t> BytesOf(std::u16string_view text, bool written) {
  return written ? WrittenBytes(text) : StoredTextBytes(text);
}

// Whether measured bytes are within a bound: none (a text that cannot be written) is not.
bool Within(const std::optional<int64_t>& bytes, int64_t bound) { return bytes && *bytes <= bound; }

// Bytes that lie apart and bytes of texts together, none when those of one text are none.
template <class Texts>
std::optional<int64_t> SumBytes(int64_t apart, const Texts& texts, bool written) {
  int64_t sum = apart;
  for (const auto& text : texts) {
    const std::optional<int64_t> more = BytesOf(text, written);
    if (!more) return std::nullopt;
    sum += *more;  // each text is far below 2^63 bytes, and so are all a network holds
  }
  return sum;
}

std::optional<int64_t> CommentBytesBy(const std::vector<std::u16string>& lines, bool written) {
  return SumBytes(lines.empty() ? 0 : kLineBreakBytes * int64_t(lines.size() - 1), lines, written);
}

// The two bytes that set an operand apart in an instruction line ("  " before the first, ", "
// before each other), and the most that a name's "#" and number add.
constexpr int64_t kOperandApart = 2;
constexpr int64_t kMostNumberBytes = 12;

std::optional<int64_t> InstructionBytesBy(const StlLine& line, bool written) {
  const std::optional<int64_t> name = BytesOf(StoredNumberedName(line.mnemonic, line.number), written);
  if (!name) return std::nullopt;
  return SumBytes(*name + kOperandApart * int64_t(line.operands.size()), line.operands, written);
}

// Texts that even four bytes a unit would keep within their bound fit without being measured,
// but for the writer's look (`written`), which converts every one.

// A comment fits so when its longest form would.
bool CommentFits(const std::vector<std::u16string>& lines, bool written = false) {
  int64_t most = lines.empty() ? 0 : kLineBreakBytes * int64_t(lines.size() - 1);
  for (const std::u16string& line : lines) most += kMostBytesPerUnit * int64_t(line.size());
  return (!written && most <= LongestCommentBytes) || Within(CommentBytesBy(lines, written), LongestCommentBytes);
}

// An instruction line fits its whole (`bound`) likewise.
bool InstructionFits(const StlLine& line, int64_t bound, bool written = false) {
  int64_t units = int64_t(line.mnemonic.size()) + kMostNumberBytes;
  for (const std::u16string& operand : line.operands) units += kOperandApart + int64_t(operand.size());
  return (!written && kMostBytesPerUnit * units <= bound) || Within(InstructionBytesBy(line, written), bound);
}

// A text likewise.
bool FitsBy(std::u16string_view text, int64_t bound, bool written) {
  return (!written && kMostBytesPerUnit * int64_t(text.size()) <= bound) || Within(BytesOf(text, written), bound);
}

// The first of the texts whose bytes are none, or none.
template <class Texts>
std::optional<std::u16string_view> FirstUnmeasured(const Texts& texts, bool written) {
  for (const auto& text : texts)
    if (!BytesOf(text, written)) return std::u16string_view(text);
  return std::nullopt;
}

// What a name's number adds to it as a file stores it ("#" and the digits, ASCII).
int64_t NumberBytes(std::u16string_view name, int32_t number) {
  return int64_t(StoredNumberedName(name, number).size() - name.size());
}

// The beginning of an STL line's instruction line as FormatStlLine shows it, enough of it for
// QuotedBeginning (whose 32 characters take at most 64 units).
std::u16string InstructionBeginning(const StlLine& line) {
  constexpr size_t kEnough = 66;
  std::u16string text;
  ComposeNumberedName(text, std::u16string_view(line.mnemonic).substr(0, kEnough), line.number);
  for (size_t i = 0; i < line.operands.size() && text.size() < kEnough; ++i) {
    text += i == 0 ? u"  " : u", ";
    text += std::u16string_view(line.operands[i]).substr(0, kEnough);
  }
  return text;
}

// The text cut to its first `most` bytes as a file stores it, in whole characters.
void CutText(std::u16string& text, int64_t most) {
  std::string narrow;
  if (!WideToNarrow(StorableText(text), narrow)) {
    // (Every text converts; were one not to, a quarter of the bound in units fits whatever it holds.)
    text.resize(std::min(text.size(), size_t(std::max<int64_t>(most, 0) / kMostBytesPerUnit)));
    return;
  }
  const size_t cut = plat::Cp936CutAt(narrow, size_t(std::max<int64_t>(most, 0)));
  std::u16string wide;
  NarrowToWide(std::string_view(narrow).substr(0, cut), wide);
  text = std::move(wide);
}

// The lines of a comment cut to its whole: the lines that fit, the one that reaches past it cut
// to what is left (dropped when nothing of it fits), the others dropped.
void CutComment(std::vector<std::u16string>& lines) {
  int64_t spent = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int64_t apart = i == 0 ? 0 : kLineBreakBytes;
    const std::optional<int64_t> bytes = StoredTextBytes(lines[i]);
    if (Within(bytes, LongestCommentBytes - spent - apart)) {
      spent += apart + *bytes;
      continue;
    }
    const int64_t room = LongestCommentBytes - spent - apart;
    if (room > 0) CutText(lines[i], room);
    lines.resize(room > 0 && !lines[i].empty() ? i + 1 : i);
    return;
  }
}

// An STL line (its name and each operand within their bounds) cut to its instruction line's whole
// (`bound`): the operands that fit, the one that reaches past it cut to what is left (dropped when
// nothing of it fits), the others dropped.
void CutInstruction(StlLine& line, int64_t bound) {
  // (A name that cannot be written, which its caller does not cut, leaves no room.)
  const std::optional<int64_t> name = StoredTextBytes(StoredNumberedName(line.mnemonic, line.number));
  int64_t room = name ? bound - *name : 0;
  for (size_t i = 0; i < line.operands.size(); ++i) {
    const std::optional<int64_t> bytes = StoredTextBytes(line.operands[i]);
    if (Within(bytes, room - kOperandApart)) {
      room -= kOperandApart + *bytes;
      continue;
    }
    if (room > kOperandApart) CutText(line.operands[i], room - kOperandApart);
    line.operands.resize(room > kOperandApart && !line.operands[i].empty() ? i + 1 : i);
    return;
  }
}

// What was cut to its bound, and the operands past what an instruction takes, for a repair note.
std::u16string TextCutWords(std::u16string_view text, TextKind kind, int64_t bound) {
  const std::u16string quoted = QuotedBeginning(text), most = Number(size_t(bound));
  const std::u16string word = KindWord(kind);
  switch (GetUiLanguage()) {
    case LangChinese: return word + u" " + quoted + u" 已截短为项目文件为" + word + u"保存的 " + most + u" 字节";
    case LangPortuguese: {
      const bool feminine = kind == TextKind::Instruction;
      return (feminine ? u"a " : u"o ") + word + u" " + quoted + (feminine ? u" foi cortada" : u" foi cortado") +
             u" para os " + most + u" bytes que um arquivo de projeto guarda de " + (feminine ? u"uma " : u"um ") + word;
    }
    default: {
      const bool vowel = kind == TextKind::Operand || kind == TextKind::Instruction || kind == TextKind::Address;
      return u"the " + word + u" " + quoted + u" was cut to the " + most + u" bytes a project file keeps of " +
             (vowel ? u"an " : u"a ") + word;
    }
  }
}

// What was found beyond its bound (TextTooLongWords, for any bound).
std::u16string TooLongWords(std::u16string_view text, TextKind kind, int64_t bytes, int64_t bound) {
  const std::u16string quoted = QuotedBeginning(text), count = Number(size_t(bytes)), most = Number(size_t(bound));
  const std::u16string word = KindWord(kind);
  switch (GetUiLanguage()) {
    case LangChinese: return word + u" " + quoted + u" 有 " + count + u" 字节，超过项目文件为" + word + u"保存的 " + most + u" 字节";
    case LangPortuguese: {
      const bool feminine = kind == TextKind::Instruction;
      return (feminine ? u"a " : u"o ") + word + u" " + quoted + u" tem " + count + u" bytes, mais que os " + most +
             u" bytes que um arquivo de projeto guarda de " + (feminine ? u"uma " : u"um ") + word;
    }
    default: {
      const bool vowel = kind == TextKind::Operand || kind == TextKind::Instruction || kind == TextKind::Address;
      return u"the " + word + u" " + quoted + u" has " + count + u" bytes, more than the " + most +
             u" bytes a project file keeps of " + (vowel ? u"an " : u"a ") + word;
    }
  }
}

// What replaced the bytes of a text that are no text of the code page, for a repair note: how many
// sequences, their bytes (the first few), and by what.
std::u16string ReplacedWords(std::u16string_view text, TextKind kind, const std::vector<std::string>& sequences) {
  constexpr size_t kShown = 8;
  const char* digits = "0123456789ABCDEF";
  std::u16string bytes;
  for (size_t i = 0; i < sequences.size() && i <= kShown; ++i) {
    if (i > 0) bytes += Say(u", ", u"、", u", ");
    if (i == kShown) {
      bytes += u"...";
      break;
    }
    for (size_t b = 0; b < sequences[i].size(); ++b) {
      const auto byte = static_cast<unsigned char>(sequences[i][b]);
      if (b > 0) bytes += u' ';
      bytes += char16_t(digits[byte >> 4]);
      bytes += char16_t(digits[byte & 15]);
    }
  }
  const std::u16string quoted = QuotedBeginning(text), word = KindWord(kind), count = Number(sequences.size());
  const bool one = sequences.size() == 1;
  switch (GetUiLanguage()) {
    case LangChinese:
      return word + u" " + quoted + u" 中有 " + count + u" 处字节序列不是代码页 936 的文本（" + bytes +
             (one ? u"），已替换为 \"\uFFFD\"" : u"），每处已替换为 \"\uFFFD\"");
    case LangPortuguese: {
      const bool feminine = kind == TextKind::Instruction;
      return (feminine ? u"a " : u"o ") + word + u" " + quoted +
             (one ? u" tinha uma sequência de bytes que não é texto da página de código 936 (" + bytes +
                        u"), substituída por \"\uFFFD\""
                  : u" tinha " + count + u" sequências de bytes que não são texto da página de código 936 (" + bytes +
                        u"), cada uma substituída por \"\uFFFD\"");
    }
    default:
      return u"the " + word + u" " + quoted +
             (one ? u" held a sequence of bytes that is no text in code page 936 (" + bytes + u"), which was replaced by \"\uFFFD\""
                  : u" held " + count + u" sequences of bytes that are no text in code page 936 (" + bytes +
                        u"), each replaced by \"\uFFFD\"");
  }
}

std::u16string OperandsCutWords(int32_t most) {
  const std::u16string m = Number(size_t(std::max(most, 0)));
  return Say(u"the operands past the ", u"超出此 PLC 类型的指令最多有的 ", u"os operandos além dos ") + m +
         Say(u" an instruction of the PLC type takes were removed", u" 个操作数的部分已删除",
             u" que uma instrução do tipo de PLC aceita foram removidos");
}

// Where texts lie, in words joined by ", " (by "，" in Chinese): a table of a section, a block,
// its local variables, a row, a network, an STL line, a ladder element, a comment. A place is
// given as a function that makes its words, called only for a text found beyond its bound.
// The repair may note every text of a block: its place's words are made once (Remembered).
template <class Make>
class Remembered {
 public:
  explicit Remembered(Make make) : make_(std::move(make)) {}
  const std::u16string& operator()() const {
    if (!words_) words_ = make_();
    return *words_;
  }

 private:
  Make make_;
  mutable std::optional<std::u16string> words_;
};

std::u16string Then(const std::u16string& words, std::u16string_view more) {
  if (words.empty()) return std::u16string(more);
  return words + Say(u", ", u"，", u", ") + std::u16string(more);
}

// What was found at a place.
const char16_t* PlacedSeparator() { return SayInUiLanguage(u": ", u"：", u": "); }
std::u16string Placed(const std::u16string& place, const std::u16string& what) {
  return place.empty() ? what : place + PlacedSeparator() + what;
}

std::u16string RowWords(size_t index) { return Say(u"row ", u"第 ", u"linha ") + Number(index + 1) + Say(u"", u" 行", u""); }
// A network by the number the program editor heads it with, counted from 0.
std::u16string NetworkWords(size_t index) { return Say(u"network ", u"网络 ", u"rede ") + Number(index); }
std::u16string LineWords(size_t index) {
  return Say(u"line ", u"第 ", u"instrução ") + Number(index + 1) + Say(u"", u" 条语句", u"");
}
std::u16string ElementWords(int32_t column, int32_t row) {
  const std::u16string c = Number(size_t(std::max(column, 0)) + 1), r = Number(size_t(std::max(row, 0)) + 1);
  if (GetUiLanguage() == LangChinese) return u"第 " + r + u" 行第 " + c + u" 列的元素";
  return Say(u"element at column ", u"", u"elemento na coluna ") + c + Say(u", row ", u"", u", linha ") + r;
}
std::u16string ClipboardWords() { return Say(u"clipboard", u"剪贴板", u"área de transferência"); }
std::u16string LocalsWords() { return Say(u"local variables", u"局部变量", u"variáveis locais"); }

std::u16string TableName(const TableHeader& header, uint32_t id) {
  return QuotedBeginning(NameTable(header.symbol, header.address, id));
}

template <class T, class U>
concept Is = std::same_as<std::remove_const_t<T>, U>;

// How the texts and lists at a place are looked at: found, or (given notes: `cuts`) cut; and for
// a look after a write that failed (`written`), each text converted as the writer converts it,
// whatever its length.
struct Look {
  Look(RepairNotes* cuts = nullptr, bool written = false) : cuts(cuts), written(written) {}
  RepairNotes* cuts;
  bool written;
  // Given, the rows whose names the repair replaced bytes in, for NoteAlikeNames.
  std::vector<const SymbolRow*>* renamed = nullptr;
};

// The bytes kept in one of a few texts that are no text, each sequence replaced by U+FFFD: their
// bytes and where each U+FFFD lies, so that a note names only those a cut leaves.
struct ReplacedBytes {
  size_t text;  // among the texts
  std::vector<std::string> sequences;
  std::vector<size_t> at;
};

// The texts and lists at a place, checked against their bounds: the first beyond its bound, or
// that cannot be written, is found (its place and why, empty when none), or, given notes, every one
// beyond its bound is cut to it and noted where it lies (one that cannot be written is left for
// Save to name). Cutting takes what it cuts as a changeable object.
template <class Place>
class TextChecks {
 public:
  explicit TextChecks(const Place& place, Look look = {}) : place_(place), cuts_(look.cuts), written_(look.written) {}

  bool Done() const { return !found.empty(); }

  // A text (a view of one is only looked at). A chart cell's address, whose chart's repair empties
  // it past its bound, is not cut (`cut` false).
  template <class S>
  TextChecks& Text(S& text, TextKind kind, bool cut = true) {
    std::vector<ReplacedBytes> replaced;
    if constexpr (std::is_same_v<S, std::u16string>) {
      if (cuts_) replaced = Replace({&text});
    }
    // Most texts are short enough to fit whatever they hold (FitsBy), and are not measured.
    if (!Done() && (written_ || kMostBytesPerUnit * int64_t(text.size()) > TextBound(kind))) Measured(text, kind, cut);
    if constexpr (std::is_same_v<S, std::u16string>) {
      NoteReplaced(replaced, kind, place_, [&](size_t) { return text.size(); }, [&](size_t) { return std::u16string(text); });
    }
    return *this;
  }
  template <Is<std::vector<std::u16string>> Lines>
  TextChecks& Comment(Lines& lines) {
    // (In Chinese the kind's word that names the text names the place too.)
    auto place = [this] { return GetUiLanguage() == LangChinese ? place_() : Then(place_(), Say(u"comment", u"注释", u"comentário")); };
    if constexpr (!std::is_const_v<Lines>) {
      if (cuts_) {
        std::vector<std::u16string*> texts;
        for (std::u16string& line : lines) texts.push_back(&line);
        const std::vector<ReplacedBytes> replaced = Replace(texts);
        CommentChecked(lines, place);
        NoteReplaced(replaced, TextKind::Comment, place, [&](size_t line) { return line < lines.size() ? lines[line].size() : 0; },
                     [&](size_t line) { return lines[line]; });
        return *this;
      }
    }
    return CommentChecked(lines, place);
  }
  // A name and its number as a file stores them (StoredNumberedName), joined only when it could
  // be too long: the number and its "#" take at most 12 characters. Cut, the name keeps room for
  // its number.
  template <Is<std::u16string> S>
  TextChecks& NumberedName(S& name, int32_t number) {
    if constexpr (!std::is_const_v<S>) {
      if (cuts_) {
        const std::vector<ReplacedBytes> replaced = Replace({&name});
        NumberedNameChecked(name, number);
        NoteReplaced(replaced, TextKind::Name, place_, [&](size_t) { return name.size(); }, [&](size_t) { return name; });
        return *this;
      }
    }
    return NumberedNameChecked(name, number);
  }
  // An STL line's name and number and its operands, each within its kind, and together one
  // instruction line within its whole (`bound`, InstructionLineBound). The bytes that are no text
  // are named in the name or the operand that holds them, once the line is cut.
  template <Is<StlLine> Line>
  TextChecks& Instruction(Line& line, int64_t bound) {
    if constexpr (!std::is_const_v<Line>) {
      if (cuts_) {
        const std::vector<ReplacedBytes> name = Replace({&line.mnemonic});
        std::vector<std::pair<size_t, std::vector<ReplacedBytes>>> operands;  // those that held some
        for (size_t i = 0; i < line.operands.size(); ++i)
          if (std::vector<ReplacedBytes> replaced = Replace({&line.operands[i]}); !replaced.empty())
            operands.emplace_back(i, std::move(replaced));
        InstructionChecked(line, bound);
        NoteReplaced(name, TextKind::Name, place_, [&](size_t) { return line.mnemonic.size(); },
                     [&](size_t) { return line.mnemonic; });
        for (const auto& entry : operands) {
          const size_t i = entry.first;
          auto kept = [&](size_t) { return i < line.operands.size() ? line.operands[i].size() : 0; };
          NoteReplaced(entry.second, TextKind::Operand, place_, kept, [&](size_t) { return line.operands[i]; });
        }
        return *this;
      }
    }
    return InstructionChecked(line, bound);
  }
  // An operand or pin list of an element (noted once for the element, however many were cut).
  template <class List>
  TextChecks& Count(List& list, int32_t most) {
    if (Done() || int64_t(list.size()) <= int64_t(most)) return *this;
    if constexpr (!std::is_const_v<List>) {
      if (cuts_) {
        list.erase(list.begin() + std::max(most, 0), list.end());
        if (std::exchange(operandsCut_, true)) return *this;
        return Note(place_(), OperandsCutWords(most));
      }
    }
    At(place_(), TooManyOperandsWords(list.size(), most));
    return *this;
  }
  // Whether bytes that are no text were replaced in a text looked at so far.
  bool Replaced() const { return replaced_; }
  // What a check of a part found, unless one was found before.
  TextChecks& Also(std::u16string part) {
    if (found.empty()) found = std::move(part);
    return *this;
  }

  std::u16string found;

 private:
  template <class Lines, class Where>
  TextChecks& CommentChecked(Lines& lines, const Where& place) {
    if (Done() || CommentFits(lines, written_)) return *this;
    const std::optional<int64_t> bytes = CommentBytesBy(lines, written_);
    if (!bytes) return Unwritten(place(), UnwrittenTextWords(lines.front(), TextKind::Comment, *FirstUnmeasured(lines, written_)));
    if constexpr (!std::is_const_v<Lines>) {
      if (cuts_) {
        CutComment(lines);
        return Note(place(), TextCutWords(lines.empty() ? u"" : lines.front(), TextKind::Comment, LongestCommentBytes));
      }
    }
    At(place(), TextTooLongWords(lines.front(), TextKind::Comment, *bytes));
    return *this;
  }
  template <Is<std::u16string> S>
  TextChecks& NumberedNameChecked(S& name, int32_t number) {
    if (Done() || (!written_ && kMostBytesPerUnit * int64_t(name.size() + kMostNumberBytes) <= LongestNameBytes))
      return *this;
    const std::u16string stored = StoredNumberedName(name, number);
    if (FitsBy(stored, LongestNameBytes, written_)) return *this;
    const std::optional<int64_t> bytes = BytesOf(stored, written_);
    if (!bytes) return Unwritten(place_(), UnwrittenTextWords(stored, TextKind::Name));
    if constexpr (!std::is_const_v<S>) {
      if (cuts_) {
        CutText(name, LongestNameBytes - NumberBytes(name, number));
        return Note(place_(), TextCutWords(name, TextKind::Name, LongestNameBytes));
      }
    }
    At(place_(), TextTooLongWords(stored, TextKind::Name, *bytes));
    return *this;
  }
  template <Is<StlLine> Line>
  TextChecks& InstructionChecked(Line& line, int64_t bound) {
    NumberedName(line.mnemonic, line.number);
    for (auto& operand : line.operands) Text(operand, TextKind::Operand);
    if (Done() || InstructionFits(line, bound, written_)) return *this;
    const std::optional<int64_t> bytes = InstructionBytesBy(line, written_);
    if (!bytes) {
      const std::u16string name = StoredNumberedName(line.mnemonic, line.number);
      const std::u16string_view holder = BytesOf(name, written_) ? *FirstUnmeasured(line.operands, written_) : name;
      return Unwritten(place_(), UnwrittenTextWords(InstructionBeginning(line), TextKind::Instruction, holder));
    }
    if constexpr (!std::is_const_v<Line>) {
      if (cuts_) {
        CutInstruction(line, bound);
        return Note(place_(), TextCutWords(InstructionBeginning(line), TextKind::Instruction, bound));
      }
    }
    At(place_(), TooLongWords(InstructionBeginning(line), TextKind::Instruction, *bytes, bound));
    return *this;
  }
  template <class S>
  TextChecks& Measured(S& text, TextKind kind, bool cut) {
    const std::optional<int64_t> bytes = BytesOf(text, written_);
    if (Within(bytes, TextBound(kind))) return *this;
    if (!bytes) return Unwritten(place_(), UnwrittenTextWords(text, kind));
    if constexpr (std::is_same_v<S, std::u16string>) {
      if (cuts_) {
        if (!cut) return *this;
        CutText(text, TextBound(kind));
        return Note(place_(), TextCutWords(text, kind, TextBound(kind)));
      }
    }
    At(place_(), TextTooLongWords(text, kind, *bytes));
    return *this;
  }
  void At(const std::u16string& place, const std::u16string& what) { found = Placed(place, what); }
  // The bytes kept in the texts that are no text replaced, each sequence by U+FFFD.
  std::vector<ReplacedBytes> Replace(const std::vector<std::u16string*>& texts) {
    std::vector<ReplacedBytes> replaced;
    std::vector<std::string> sequences;
    std::vector<size_t> at;
    for (size_t i = 0; i < texts.size(); ++i) {
      if (plat::Cp936ReplaceKept(*texts[i], &sequences, &at) == 0) continue;
      replaced.push_back({i, std::move(sequences), std::move(at)});
      sequences.clear();
      at.clear();
    }
    if (!replaced.empty()) replaced_ = true;
    return replaced;
  }
  // Those replaced bytes that what was kept of the texts still holds (`kept`(text): the units kept
  // of it, none of one dropped), noted once for them at `place`, with the first text that holds
  // one as it then reads (`shown`(text)); a sequence that a cut took away with the rest is no
  // longer there to be named.
  template <class Where, class Kept, class Shown>
  void NoteReplaced(const std::vector<ReplacedBytes>& replaced, TextKind kind, const Where& place, const Kept& kept,
                    const Shown& shown) {
    std::vector<std::string> sequences;
    std::optional<size_t> first;
    for (const ReplacedBytes& text : replaced) {
      const size_t units = kept(text.text);
      for (size_t i = 0; i < text.sequences.size(); ++i) {
        if (text.at[i] >= units) continue;
        sequences.push_back(text.sequences[i]);
        if (!first) first = text.text;
      }
    }
    if (first) Note(place(), ReplacedWords(shown(*first), kind, sequences));
  }
  TextChecks& Note(const std::u16string& place, const std::u16string& what) {
    // Placed's words, put straight into the note.
    cuts_->Lines.Append({place, place.empty() ? u"" : PlacedSeparator(), what});
    return *this;
  }
  // A text that cannot be written: cutting would not change that, so the repair leaves it.
  TextChecks& Unwritten(const std::u16string& place, const std::u16string& what) {
    if (!cuts_) At(place, what);
    return *this;
  }
  const Place& place_;
  RepairNotes* cuts_;
  bool written_;
  bool operandsCut_ = false;
  bool replaced_ = false;
};

// `bound`: the whole of its instruction line (InstructionLineBound).
template <Is<StlLine> Line, class Place>
std::u16string FindIn(Line& line, const Place& place, int64_t bound, Look look = {}) {
  TextChecks checks(place, look);
  return checks.Instruction(line, bound).Comment(line.comment).found;
}

template <Is<LadElement> Element, class Place>
std::u16string FindIn(Element& element, const Place& place, int32_t mostOperands, Look look = {}) {
  TextChecks checks(place, look);
  checks.NumberedName(element.name, element.number);
  for (auto* pins : {&element.powerIn, &element.powerOut}) {
    checks.Count(*pins, mostOperands);
    for (auto& pin : *pins) checks.Text(pin.text, TextKind::Name);
  }
  for (auto* operands : {&element.operandsId, &element.operandsIn, &element.operandsOut}) {
    checks.Count(*operands, mostOperands);
    for (auto& operand : *operands) checks.Text(operand.name, TextKind::Name).Text(operand.text, TextKind::Operand);
  }
  return checks.Comment(element.comment).found;
}

template <Is<Network> Net, class Place>
std::u16string FindIn(Net& network, const Place& place, int32_t mostOperands, Look look = {}) {
  TextChecks checks(place, look);
  checks.Comment(network.commentLines);
  const int64_t lineBound = InstructionLineBound(mostOperands);
  for (size_t i = 0; i < network.stlLines.size() && !checks.Done(); ++i)
    checks.Also(FindIn(network.stlLines[i], Remembered([&] { return Then(place(), LineWords(i)); }), lineBound, look));
  for (size_t i = 0; i < network.lad.elements.size() && !checks.Done(); ++i) {
    auto& element = network.lad.elements[i];
    checks.Also(
        FindIn(element, Remembered([&] { return Then(place(), ElementWords(element.column, element.row)); }), mostOperands, look));
  }
  return checks.found;
}

template <Is<TableHeader> Header, class Place>
std::u16string FindIn(Header& header, const Place& place, Look look = {}) {
  return TextChecks(place, look)
      .Text(header.symbol, TextKind::Name)
      .Text(header.address, TextKind::Address)
      .Text(header.comment, TextKind::Comment)
      .found;
}

template <Is<SymbolRow> Row, class Place>
std::u16string FindIn(Row& row, const Place& place, Look look = {}) {
  TextChecks checks(place, look);
  checks.Text(row.name, TextKind::Name);
  if (look.renamed && checks.Replaced()) look.renamed->push_back(&row);
  return checks.Text(row.address, TextKind::Address).Text(row.comment, TextKind::Comment).found;
}

template <Is<DataBlockRow> Row, class Place>
std::u16string FindIn(Row& row, const Place& place, Look look = {}) {
  return TextChecks(place, look).Text(row.address, TextKind::Address).Text(row.value, TextKind::Value).Text(row.comment, TextKind::Comment).found;
}

template <Is<StatusChartCell> Cell, class Place>
std::u16string FindIn(Cell& cell, const Place& place, Look look = {}) {
  return TextChecks(place, look).Text(cell.address, TextKind::Address, false).found;
}

template <class Rows, class Place>
std::u16string FindInRows(Rows& rows, const Place& place, Look look = {}) {
  for (size_t i = 0; i < rows.size(); ++i) {
    std::u16string found = FindIn(rows[i], Remembered([&] { return Then(place(), RowWords(i)); }), look);
    if (!found.empty()) return found;
  }
  return {};
}

// The tables of a section: each header and its rows (those `rowsOf` gives, none for none).
template <class Map, class RowsOf>
std::u16string FindInTables(Map& tables, std::u16string (*words)(std::u16string_view), RowsOf rowsOf, Look look) {
  for (auto& entry : tables) {
    auto& table = entry.second;
    const Remembered place([&] { return words(TableName(table.header, entry.first)); });
    std::u16string found = FindIn(table.header, place, look);
    if (found.empty()) found = rowsOf(table, place);
    if (!found.empty()) return found;
  }
  return {};
}

std::u16string SymbolTableWords(std::u16string_view name) {
  return Say(u"symbol table ", u"符号表 ", u"tabela de símbolos ") + std::u16string(name);
}
std::u16string DataBlockWords(std::u16string_view name) {
  return Say(u"data block ", u"数据块 ", u"bloco de dados ") + std::u16string(name);
}
std::u16string SystemBlockWords(std::u16string_view name) {
  return Say(u"system block page ", u"系统块页 ", u"página do bloco de sistema ") + std::u16string(name);
}
std::u16string StatusChartWords(std::u16string_view name) {
  return Say(u"status chart ", u"状态表 ", u"tabela de estado ") + std::u16string(name);
}
std::u16string BlockWords(std::u16string_view name) { return Say(u"block ", u"程序块 ", u"bloco ") + std::u16string(name); }

[[noreturn]] void RefuseChange(const std::u16string& found) {
  throw ExceptionTextTooLong(u"\r\n  " + Say(u"The change was not made", u"未做更改", u"A alteração não foi feita") +
                             u"\r\n  " + found);
}

[[noreturn]] void RefuseEntering(TextEntry entry, const std::u16string& found) {
  const std::u16string heading = entry == TextEntry::Import
                                     ? Say(u"Nothing was imported", u"未导入任何内容", u"Nada foi importado")
                                     : Say(u"Nothing was pasted", u"未粘贴任何内容", u"Nada foi colado");
  throw ExceptionTextTooLong(u"\r\n  " + heading + u"\r\n  " + found);
}

[[noreturn]] void RefuseUnwritten(const std::u16string& heading, const std::u16string& found) {
  throw ExceptionTextNotWritable(u"\r\n  " + heading + u"\r\n  " + found);
}

std::u16string NothingCopiedWords(bool cut) {
  return cut ? Say(u"Nothing was cut", u"未剪切任何内容", u"Nada foi recortado")
             : Say(u"Nothing was copied", u"未复制任何内容", u"Nada foi copiado");
}

// A program block by its name, or by its number when the project has none of that number.
std::u16string BlockPlaceWords(const Project& project, uint32_t block) {
  const PouEntry* entry = project.programBlocks.FindEntry(block);
  return BlockWords(entry ? TableName(entry->header, block) : Number(block));
}

}  // namespace

std::u16string StorableText(std::u16string_view text) {
  std::u16string out(text.substr(0, text.find(u'\0')));
  for (size_t i = 0; i < out.size(); ++i) {
    const char16_t c = out[i];
    if (IsHighSurrogate(c) && i + 1 < out.size() && IsLowSurrogate(out[i + 1])) {
      ++i;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      out[i] = u'\uFFFD';
    }
  }
  return out;
}

std::optional<int64_t> StoredTextBytes(std::u16string_view text) {
  // Counted, not converted: a save converts each text once, as it writes it.
  text = text.substr(0, text.find(u'\0'));
  std::optional<size_t> bytes = plat::Cp936Length(text);
  if (!bytes) bytes = plat::Cp936Length(StorableText(text));
  if (!bytes) return std::nullopt;
  return int64_t(*bytes);
}

bool TextFits(std::u16string_view text, TextKind kind) { return FitsBy(text, TextBound(kind), false); }

std::optional<int64_t> CommentBytes(const std::vector<std::u16string>& lines) { return CommentBytesBy(lines, false); }

int64_t InstructionLineBound(int32_t mostOperands) {
  return LongestNameBytes + int64_t(std::max(mostOperands, 0)) * (kOperandApart + LongestNameBytes);
}

std::optional<int64_t> InstructionLineBytes(const StlLine& line) { return InstructionBytesBy(line, false); }

std::u16string StoredNumberedName(std::u16string_view name, int32_t number) {
  std::u16string text;
  ComposeNumberedName(text, name, number);
  if (number == 0 && name.find(u'#') != std::u16string_view::npos) text += u"#0";
  return text;
}

int32_t MostOperands(const Project& project) {
  size_t most = size_t(std::max(project.symbolTables.SizeItemSbr, 0));
  const ManagerFun& library = project.managerFun;
  for (const FunStlUnit& unit : library.StlUnits) most = std::max(most, unit.Operands.size());
  for (const FunLadUnit& unit : library.LadUnits) {
    for (size_t count : {unit.OperandId.size(), unit.OperandIn.size(), unit.OperandOut.size(), unit.PowerIn.size(),
                         unit.PowerOut.size()})
      most = std::max(most, count);
  }
  return int32_t(std::min<size_t>(most, size_t(std::numeric_limits<int32_t>::max())));
}

std::u16string QuotedBeginning(std::u16string_view text) {
  constexpr size_t kShown = 32;
  std::u16string out = u"\"";
  size_t i = 0;
  for (size_t shown = 0; i < text.size() && shown < kShown; ++shown) {
    const char16_t c = text[i];
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      out += text.substr(i, 2);
      i += 2;
      continue;
    }
    out += c < 0x20 || c == 0x7F ? u'?' : IsHighSurrogate(c) || IsLowSurrogate(c) ? u'\uFFFD' : c;
    ++i;
  }
  if (i < text.size()) out += u"...";
  return out + u"\"";
}

std::u16string TextTooLongWords(std::u16string_view text, TextKind kind, int64_t bytes) {
  return TooLongWords(text, kind, bytes, TextBound(kind));
}

std::u16string TooManyOperandsWords(size_t count, int32_t most) {
  const std::u16string n = Number(count), m = Number(size_t(std::max(most, 0)));
  return Say(u"it has ", u"有 ", u"tem ") + n + Say(u" operands, more than the ", u" 个操作数，超过此 PLC 类型的指令最多有的 ", u" operandos, mais que os ") +
         m + Say(u" an instruction of the PLC type takes", u" 个", u" que uma instrução do tipo de PLC aceita");
}

std::u16string UnwrittenTextWords(std::u16string_view text, std::optional<TextKind> kind, std::u16string_view holder) {
  const std::u16string storable = StorableText(holder.empty() ? text : holder);
  // The first character the converter has no form for, as U+XXXX.
  std::u16string code;
  for (size_t i = 0; i < storable.size() && code.empty(); ++i) {
    const size_t units = IsHighSurrogate(storable[i]) && i + 1 < storable.size() ? 2 : 1;
    const std::u16string_view character = std::u16string_view(storable).substr(i, units);
    if (!plat::Cp936Length(character)) {
      const char32_t c = units == 2 ? 0x10000 + ((char32_t(character[0]) - 0xD800) << 10) + (char32_t(character[1]) - 0xDC00)
                                    : char32_t(character[0]);
      char hex[16];
      std::snprintf(hex, sizeof hex, "U+%04X", unsigned(c));
      code = plat::Utf8ToUtf16(hex);
    }
    i += units - 1;
  }
  const std::u16string quoted = QuotedBeginning(text);
  const std::u16string word = kind ? KindWord(*kind) : Say(u"text", u"文本", u"texto");
  switch (GetUiLanguage()) {
    case LangChinese:
      return word + u" " + quoted + (code.empty() ? u" 含有文本转换器无法写入的字符" : u" 含有字符 " + code + u"，文本转换器无法写入该字符");
    case LangPortuguese: {
      const bool feminine = kind == TextKind::Instruction;
      return (feminine ? u"a " : u"o ") + word + u" " + quoted +
             (code.empty() ? u" contém um caractere que o conversor de texto não consegue gravar"
                           : u" contém o caractere " + code + u", que o conversor de texto não consegue gravar");
    }
    default:
      return u"the " + word + u" " + quoted +
             (code.empty() ? u" holds a character the text converter cannot write"
                           : u" holds the character " + code + u", which the text converter cannot write");
  }
}

std::u16string TextRefusalWords(std::u16string_view text, TextKind kind) {
  const std::optional<int64_t> bytes = StoredTextBytes(text);
  return bytes ? TextTooLongWords(text, kind, *bytes) : UnwrittenTextWords(text, kind);
}

namespace {

// What a row's name became alike, for a repair note: `the name "A\uFFFD" is now the same as the
// name of <other>` (and of `more` rows more).
std::u16string AlikeWords(std::u16string_view name, const std::u16string& other, size_t more) {
  const std::u16string quoted = QuotedBeginning(name), count = Number(more);
  switch (GetUiLanguage()) {
    case LangChinese:
      return u"名称 " + quoted + u" 现在与" + other + (more == 0 ? u"的名称相同" : u"及另外 " + count + u" 行的名称相同");
    case LangPortuguese:
      return u"o nome " + quoted +
             (more == 0 ? u" agora é igual ao nome de " + other
                        : u" agora é igual aos nomes de " + other + u" e de mais " + count + (more == 1 ? u" linha" : u" linhas"));
    default:
      return u"the name " + quoted +
             (more == 0 ? u" is now the same as the name of " + other
                        : u" is now the same as the names of " + other + u" and " + count + (more == 1 ? u" more row" : u" more rows"));
  }
}

// Rows of one name space whose names were alike no other before the repair replaced bytes in them
// (`renamed`, in order) and now are: each named with the first other row of its name, and how
// many more. `rows`(visit) visits every row of the name space in order, visit(row, place) with a
// function that gives the row's place.
template <class Rows>
void NoteAlikeNames(const std::vector<const SymbolRow*>& renamed, const Rows& rows, RepairNotes& notes) {
  if (renamed.empty()) return;
  // The rows of each name that was replaced in, with their places.
  std::unordered_map<std::u16string_view, std::vector<std::pair<const SymbolRow*, std::u16string>>> alike;
  for (const SymbolRow* row : renamed) alike.try_emplace(row->name);
  rows([&](const SymbolRow& row, const auto& place) {
    const auto found = alike.find(row.name);
    if (found != alike.end()) found->second.emplace_back(&row, place());
  });
  for (const SymbolRow* row : renamed) {
    const auto& same = alike.find(row->name)->second;
    if (same.size() < 2) continue;
    const auto self = std::find_if(same.begin(), same.end(), [&](const auto& entry) { return entry.first == row; });
    const auto& other = same[self == same.begin() ? 1 : 0];
    notes.Lines.push_back(Placed(self->second, AlikeWords(row->name, other.second, same.size() - 2)));
  }
}

// Everything a project file of the project holds, checked as TextChecks checks (found or cut, as
// `look` says).
template <Is<Project> P>
std::u16string FindInProject(P& project, Look look) {
  auto rows = [look](auto& table, const auto& place) { return FindInRows(table.rows, place, look); };
  // The symbols' names are one name space: the names a replacement made alike are named.
  std::vector<const SymbolRow*> renamed;
  Look naming = look;
  if (look.cuts) naming.renamed = &renamed;
  auto& tables = project.symbolTables.tables.current;
  std::u16string found = FindInTables(
      tables, SymbolTableWords, [naming](auto& table, const auto& place) { return FindInRows(table.rows, place, naming); }, naming);
  if (look.cuts) {
    NoteAlikeNames(renamed, [&](const auto& visit) {
      for (const auto& entry : tables) {
        const auto& table = entry.second;
        for (size_t i = 0; i < table.rows.size(); ++i)
          visit(table.rows[i], [&] { return Then(SymbolTableWords(TableName(table.header, entry.first)), RowWords(i)); });
      }
    }, *look.cuts);
  }
  if (found.empty()) found = FindInTables(project.dataBlocks.pages.current, DataBlockWords, rows, look);
  if (found.empty()) {
    found = FindInTables(project.systemBlock.pages.current, SystemBlockWords,
                         [](const auto&, const auto&) { return std::u16string(); }, look);
  }
  const int32_t mostOperands = MostOperands(project);
  for (auto* blocks : {&project.programBlocks.mainTable, &project.programBlocks.subroutineTable}) {
    if (!found.empty()) break;
    found = FindInTables(blocks->current, BlockWords, [&](auto& entry, const auto& place) {
      // A block's local variables are a name space of their own.
      const Remembered localsPlace([&] { return Then(place(), LocalsWords()); });
      std::vector<const SymbolRow*> renamedLocals;
      Look naming = look;
      if (look.cuts) naming.renamed = &renamedLocals;
      std::u16string inBlock = FindInRows(entry.pou.locals, localsPlace, naming);
      if (look.cuts) {
        NoteAlikeNames(renamedLocals, [&](const auto& visit) {
          for (size_t i = 0; i < entry.pou.locals.size(); ++i)
            visit(entry.pou.locals[i], [&] { return Then(localsPlace(), RowWords(i)); });
        }, *look.cuts);
      }
      auto& networks = entry.pou.history.networks;
      for (size_t i = 0; i < networks.size() && inBlock.empty(); ++i)
        inBlock = FindIn(networks[i], Remembered([&] { return Then(place(), NetworkWords(i)); }), mostOperands, look);
      return inBlock;
    }, look);
  }
  if (found.empty()) {
    found = FindInTables(project.statusCharts.charts.current, StatusChartWords,
                         [look](auto& chart, const auto& place) { return FindInRows(chart.cells, place, look); }, look);
  }
  return found;
}

}  // namespace

std::u16string FindTextTooLong(const Project& project) { return FindInProject(project, Look()); }

void CutProjectToBounds(Project& project, RepairNotes& notes) { FindInProject(project, Look(&notes)); }

namespace {

// Of a line typed as an STL line: why it holds more than a project keeps, at `place`.
template <class Place>
std::u16string FindInTypedLine(std::u16string_view text, const Place& place, int64_t bound) {
  // The line as it would be kept were it no instruction: every word of it after the first an
  // operand.
  StlLine line;
  FillRawStlLine(text, line);
  const size_t comment = FindCommentStart(text);
  if (comment != std::u16string::npos) line.comment.emplace_back(text.substr(comment + 2));
  return FindIn(line, place, bound);
}

}  // namespace

std::u16string FindStlTextTooLong(std::u16string_view text, int32_t mostOperands, size_t firstLine) {
  std::vector<std::u16string> lines;
  SplitTextLines(lines, text);
  const int64_t bound = InstructionLineBound(mostOperands);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::u16string found = FindInTypedLine(lines[i], [&] { return LineWords(firstLine + i); }, bound);
    if (!found.empty()) return found;
  }
  return {};
}

std::u16string FindTypedTextTooLong(std::u16string_view text, TextKind kind, const Project* project) {
  if (kind != TextKind::Instruction) return TextFits(text, kind) ? std::u16string() : TextRefusalWords(text, kind);
  // Even four bytes a unit, the name's number and every word set apart, within a name's bound.
  if (kMostBytesPerUnit * (int64_t(text.size()) + kMostNumberBytes) <= LongestNameBytes) return {};
  return FindInTypedLine(text, [] { return std::u16string(); }, InstructionLineBound(project ? MostOperands(*project) : 0));
}

void CheckEnteringNetworks(const std::vector<Network>& networks, const Project& project, TextEntry entry) {
  const int32_t mostOperands = MostOperands(project);
  for (size_t i = 0; i < networks.size(); ++i) {
    const std::u16string found = FindIn(
        networks[i], [&] { return Then(entry == TextEntry::Paste ? ClipboardWords() : u"", NetworkWords(i)); }, mostOperands);
    if (!found.empty()) RefuseEntering(entry, found);
  }
}

void CheckEnteringElements(const std::vector<LadElement>& elements, const Project& project) {
  const int32_t mostOperands = MostOperands(project);
  // Cells on the clipboard lie relative to the cursor: the clipboard is their place.
  for (const LadElement& element : elements) {
    const std::u16string found = FindIn(element, ClipboardWords, mostOperands);
    if (!found.empty()) RefuseEntering(TextEntry::Paste, found);
  }
}

void CheckEnteringRows(const std::vector<SymbolRow>& rows) {
  const std::u16string found = FindInRows(rows, ClipboardWords);
  if (!found.empty()) RefuseEntering(TextEntry::Paste, found);
}

void CheckEnteringRows(const std::vector<DataBlockRow>& rows) {
  const std::u16string found = FindInRows(rows, ClipboardWords);
  if (!found.empty()) RefuseEntering(TextEntry::Paste, found);
}

void CheckPastedText(std::u16string_view text, TextKind kind, size_t row) {
  const std::u16string found = TextChecks([&] { return Then(ClipboardWords(), RowWords(row)); }).Text(text, kind).found;
  if (!found.empty()) RefuseEntering(TextEntry::Paste, found);
}

void CheckEditedNetwork(const Network& network, size_t index, const Project& project) {
  const std::u16string found = FindIn(network, [&] { return NetworkWords(index); }, MostOperands(project));
  if (!found.empty()) RefuseChange(found);
}

void CheckBlockHistory(const NetworkHistory& history, uint32_t block, const Project& project) {
  auto blockWords = [&] { return BlockPlaceWords(project, block); };
  const int32_t mostOperands = MostOperands(project);
  for (size_t i = 0; i < history.networks.size(); ++i) {
    const std::u16string found = FindIn(history.networks[i], [&] { return Then(blockWords(), NetworkWords(i)); }, mostOperands);
    if (!found.empty()) RefuseChange(found);
  }
  auto undoWords = [&] {
    return Then(blockWords(), Say(u"a network an undo or redo brings back", u"撤销或重做恢复的网络", u"uma rede que desfazer ou refazer traz de volta"));
  };
  for (const NetworkStep& step : history.steps)
    for (const NetworkChange& change : step)
      for (const std::vector<Network>* networks : {&change.takenOut, &change.putIn})
        for (const Network& network : *networks) {
          const std::u16string found = FindIn(network, undoWords, mostOperands);
          if (!found.empty()) RefuseChange(found);
        }
}

void CheckTextsToSave(const Project& project) {
  const std::u16string found = FindTextTooLong(project);
  if (found.empty()) return;
  throw ExceptionTextTooLong(u"\r\n  " +
                             Say(u"The project was not saved", u"项目未保存", u"O projeto não foi salvo") +
                             u"\r\n  " + found);
}

void CheckEnteringText(std::u16string_view text, TextKind kind) {
  if (!TextFits(text, kind)) RefuseChange(TextRefusalWords(text, kind));
}

void CheckTextsWritten(const Project& project) {
  const Look written(nullptr, true);
  auto typeWords = [] { return Say(u"PLC type", u"PLC 类型", u"tipo de PLC"); };
  std::u16string found = TextChecks(typeWords, written).Text(project.Type().Name, TextKind::Name).found;
  if (found.empty()) found = FindInProject(project, written);
  if (!found.empty()) RefuseUnwritten(Say(u"The project was not saved", u"项目未保存", u"O projeto não foi salvo"), found);
}

// The texts of copied networks and cells: their operand lists are not the writer's to judge.
constexpr int32_t kAnyOperands = std::numeric_limits<int32_t>::max();

void CheckCopiedNetworks(const std::vector<Network>& networks, uint32_t block, size_t first, const Project& project, bool cut) {
  for (size_t i = 0; i < networks.size(); ++i) {
    const std::u16string found = FindIn(
        networks[i], [&] { return Then(BlockPlaceWords(project, block), NetworkWords(first + i)); }, kAnyOperands, Look(nullptr, true));
    if (!found.empty()) RefuseUnwritten(NothingCopiedWords(cut), found);
  }
}

void CheckCopiedCells(const std::vector<LadElement>& cells, uint32_t block, size_t network, int32_t column, int32_t row,
                      const Project& project, bool cut) {
  for (const LadElement& cell : cells) {
    // The cell where it lies in the network: relative to the cursor on the clipboard.
    auto place = [&] {
      constexpr int64_t most = std::numeric_limits<int32_t>::max();
      const int64_t c = std::clamp<int64_t>(int64_t(column) + cell.column, 0, most);
      const int64_t r = std::clamp<int64_t>(int64_t(row) + cell.row, 0, most);
      return Then(Then(BlockPlaceWords(project, block), NetworkWords(network)), ElementWords(int32_t(c), int32_t(r)));
    };
    const std::u16string found = FindIn(cell, place, kAnyOperands, Look(nullptr, true));
    if (!found.empty()) RefuseUnwritten(NothingCopiedWords(cut), found);
  }
}

namespace {

// A table of a section by its id, as its default of the PLC type names it.
template <class Set>
std::u16string DefaultTableName(const Set& set, int32_t id) {
  const auto found = set.defaults.find(static_cast<uint32_t>(id));
  return found == set.defaults.end() ? TableName(TableHeader(), static_cast<uint32_t>(id))
                                     : TableName(found->second.header, static_cast<uint32_t>(id));
}

std::u16string PlaceWords(const Project& project, const ProjectPlace& place) {
  std::u16string (*words)(std::u16string_view) = nullptr;
  std::u16string name;
  switch (place.kind) {
    case PlaceKind::Row: return RowWords(place.index);
    case PlaceKind::LocalRow: return Then(LocalsWords(), RowWords(place.index));
    case PlaceKind::Network: return NetworkWords(place.index);
    case PlaceKind::Line: return LineWords(place.index);
    case PlaceKind::Element: {
      const std::u16string n = Number(place.index + 1);
      return Say(u"element ", u"第 ", u"elemento ") + n + Say(u"", u" 个元素", u"");
    }
    case PlaceKind::SymbolTable:
      words = SymbolTableWords;
      if (place.named) name = DefaultTableName(project.symbolTables.tables, place.id);
      break;
    case PlaceKind::DataBlock:
      words = DataBlockWords;
      if (place.named) name = DefaultTableName(project.dataBlocks.pages, place.id);
      break;
    case PlaceKind::SystemPage:
      words = SystemBlockWords;
      if (place.named) name = DefaultTableName(project.systemBlock.pages, place.id);
      break;
    case PlaceKind::Block: {
      words = BlockWords;
      const ProgramBlocks& blocks = project.programBlocks;
      if (place.named) {
        name = blocks.mainTable.defaults.contains(static_cast<uint32_t>(place.id)) ? DefaultTableName(blocks.mainTable, place.id)
                                                                                  : DefaultTableName(blocks.subroutineTable, place.id);
      }
      break;
    }
    case PlaceKind::Chart:
      words = StatusChartWords;
      if (place.named) name = DefaultTableName(project.statusCharts.charts, place.id);
      break;
    default: return {};
  }
  // A table whose id was not read: by its place among the section's tables.
  if (!place.named) name = Say(u"(entry ", u"（第 ", u"(entrada ") + Number(place.index + 1) + Say(u")", u" 项）", u")");
  return words(name);
}

}  // namespace

std::u16string TablePlaceWords(PlaceKind kind, std::u16string_view symbol, std::u16string_view address, uint32_t id,
                               std::optional<size_t> row) {
  const std::u16string name = TableName({std::u16string(symbol), std::u16string(address), u""}, id);
  std::u16string words;
  switch (kind) {
    case PlaceKind::SymbolTable: words = SymbolTableWords(name); break;
    case PlaceKind::DataBlock: words = DataBlockWords(name); break;
    case PlaceKind::SystemPage: words = SystemBlockWords(name); break;
    case PlaceKind::Block: words = BlockWords(name); break;
    case PlaceKind::Chart: words = StatusChartWords(name); break;
    default: words = name; break;
  }
  return row ? Then(words, RowWords(*row)) : words;
}

std::u16string ProjectPlaceWords(const Project& project, const std::vector<ProjectPlace>& places) {
  std::u16string words;
  for (const ProjectPlace& place : places) {
    const std::u16string more = PlaceWords(project, place);
    if (!more.empty()) words = Then(words, more);
  }
  return words;
}

} }  // namespace Tovra::VarnSoft
