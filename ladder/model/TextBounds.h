// What a project keeps of each kind of text and of the records that hold texts: one number for
// each, which the project file's reader reads up to, Save writes up to, and every editor, paste and
// import holds, so that no text enters a project that its file could not keep.
//
// Texts are measured as a project file stores them: in code page 936, a character it cannot hold
// in its GB18030 form, up to the text's first NUL (StoredText). No character takes more than 4
// bytes, so a text of a quarter of a bound's UTF-16 units or fewer fits without being measured.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "env/ExceptionBase.h"
#include "model/Network.h"

namespace Tovra { inline namespace VarnSoft {

class NetworkHistory;
class Project;
struct SymbolRow;
struct DataBlockRow;
struct RepairNotes;

// The kinds of text a project keeps. A name is also a mnemonic and a pin's name; an address is
// a table's, a symbol's, a data block row's or a chart cell's, bounded as a name is; an operand
// is the text of an instruction's operand; an instruction line is an instruction with its
// operands as typed in one line (a statement-list line without its comment), which the program
// splits into those; a comment is a whole comment, all its lines with a line break (CR LF, two
// bytes) between each two; a value is a data block's value, bounded as a name is.
enum class TextKind { Name, Operand, Instruction, Comment, Value, Address };

// A name, an operand or a value: what a one-line editor holds, 32767 characters of the longest
// form.
inline constexpr int64_t LongestNameBytes = 4 * 32767;
// A comment: a megabyte.
inline constexpr int64_t LongestCommentBytes = int64_t(1) << 20;

// The bound of a text of the kind. An instruction line is no one text but a name and operands:
// each of those holds its own kind's bound, and the line as a whole InstructionLineBound.
constexpr int64_t TextBound(TextKind kind) { return kind == TextKind::Comment ? LongestCommentBytes : LongestNameBytes; }

// The bytes an instruction line (an STL line without its comment, as FormatStlLine shows it)
// keeps as a whole: what its parts keep together when an instruction takes the most operands an
// instruction of the PLC type takes, a name and that many operands, each at its bound and each
// with the two bytes that set it apart. So the whole is never tighter than its parts: whatever
// an instruction holds fits, in every view, and a line of more, shorter words (a note typed
// without "//") fits by its bytes.
int64_t InstructionLineBound(int32_t mostOperands);

// A text as a project file can store it: up to its first NUL, a lone surrogate half replaced by
// U+FFFD.
std::u16string StorableText(std::u16string_view text);
// The bytes the text takes in a project file; none for a text that the converter cannot write,
// which no count stands for.
std::optional<int64_t> StoredTextBytes(std::u16string_view text);
// Whether a text fits its kind (one that cannot be written fits none).
bool TextFits(std::u16string_view text, TextKind kind);
// The bytes of a comment of lines, the line breaks between them included; none when a line's are.
std::optional<int64_t> CommentBytes(const std::vector<std::u16string>& lines);
// The bytes of an STL line's instruction line: its name and number as a file stores them, and each
// operand with the two bytes that set it apart (as FormatStlLine shows the line without its
// comment); none when a text's are. However many operands it has, an STL line keeps its name
// within a name's bound, each operand within an operand's and these bytes within
// InstructionLineBound.
std::optional<int64_t> InstructionLineBytes(const StlLine& line);

// A name and its number as a project file stores them: joined as ComposeNumberedName joins them,
// except that a name which itself holds a "#" keeps the number 0 too, so that reading cuts it at
// the same "#" again instead of at one inside the name.
std::u16string StoredNumberedName(std::u16string_view name, int32_t number);

// The most operands an instruction of the project's PLC type takes, and so the most a ladder
// element keeps in each of its operand and pin lists: the most any unit of its instruction library
// has, and a subroutine call's (one for each local variable a subroutine may have). (An STL line
// is bounded by its bytes instead: InstructionLineBound.)
int32_t MostOperands(const Project& project);

// The beginning of a text for a message, quoted: its first 32 characters (a character outside
// the 16-bit range whole, never half of it) and "..." when more follow; control characters as
// "?".
std::u16string QuotedBeginning(std::u16string_view text);

// A text, or a record of texts, beyond what a project keeps of it: a refusal of the paste, the
// import or the typing that would have brought it in. The detail says where it is and why.
TOVRA_EXCEPTION_CLASS_DETAIL(ExceptionTextTooLong, ExceptionError, u"Text Too Long", u"文本过长", u"Texto longo demais")

// What was found beyond a bound, in words of the user interface's language, without where it is:
// `the comment "Motor..." has 1100000 bytes, more than the 1048576 bytes a project file keeps
// of a comment`, or `it has 70 operands, more than the 64 an instruction of the PLC type takes`.
std::u16string TextTooLongWords(std::u16string_view text, TextKind kind, int64_t bytes);
std::u16string TooManyOperandsWords(size_t count, int32_t most);
// What was found in a text that cannot be written, likewise: `the name "Tank..." holds the
// character U+E78D, which the text converter cannot write`, the text named by its beginning and
// its kind (none: "the text"), the character the first of `holder` (the text itself when empty)
// that the converter has no form for.
std::u16string UnwrittenTextWords(std::u16string_view text, std::optional<TextKind> kind, std::u16string_view holder = {});
// Why a text does not fit its kind: its bytes (TextTooLongWords), or the character that cannot be
// written (UnwrittenTextWords).
std::u16string TextRefusalWords(std::u16string_view text, TextKind kind);

// The first text or record of texts beyond what a project keeps in everything a project file
// of the project holds, with where it lies and why, in words of the user interface's language
// ("block "MAIN (INT0)", network 3, line 2: the operand ..."); empty when all fit.
std::u16string FindTextTooLong(const Project& project);

// Of text typed into a network's statement-list editor (each line an STL line, its words as typed,
// for a PLC type whose instructions take at most `mostOperands` operands; the text's first line
// the editor's line `firstLine`, counted from 0): why it holds more than a project keeps, saying
// on which line, or empty when it does not.
std::u16string FindStlTextTooLong(std::u16string_view text, int32_t mostOperands, size_t firstLine = 0);
// Of a text typed into a one-line editor of the kind: why it is more than a project keeps, or
// empty. An instruction line is split into its words as a statement-list line is (with the
// project's MostOperands; none without a project).
std::u16string FindTypedTextTooLong(std::u16string_view text, TextKind kind, const Project* project);

// The repair of what a project holds beyond a bound, for a project read from a file (whose reader
// keeps of a text no more than a character past its bound, so that this finds it) or carried over
// to another PLC type (whose instructions may take fewer operands): every text beyond its kind cut
// to it in whole characters (a name with room for its number), a comment to its whole (the lines
// past it dropped), an STL line's instruction line to InstructionLineBound (the operands past it
// dropped), an element's operand and pin lists to MostOperands; each change noted with where it
// lies, as FindTextTooLong names it, so that Save finds nothing it cannot write. A chart cell's
// address is not cut: no address a chart can show is that long, and the chart's repair empties
// and names it. Before, in every text the bytes that a file's reader kept because they are no text
// of the code page (plat::Cp936ToWideKeeping) are replaced, each sequence by U+FFFD, and noted
// where they lay with the bytes replaced.
void CutProjectToBounds(Project& project, RepairNotes& notes);

// Where in a project a record lies, for a message: outermost first, each a kind and its table's
// id (when known) or its place among its like (from 0), in the words that Save's look and the
// repair use ("block "MAIN (INT0)", network 3, line 2"). A table's name is its default's, of the
// project's PLC type.
enum class PlaceKind : uint8_t { None, SymbolTable, DataBlock, SystemPage, Block, Chart, Row, LocalRow, Network, Line, Element };
struct ProjectPlace {
  PlaceKind kind = PlaceKind::None;
  uint32_t index = 0;  // among its like, from 0
  bool named = false;  // a table whose id is known
  int32_t id = 0;
};
std::u16string ProjectPlaceWords(const Project& project, const std::vector<ProjectPlace>& places);
// A table of a section (of the kind, by its default's header), and a row of it, so named
// ("symbol table "USR_0 (USR0)"", "status chart "CHT_0 (CHT0)", row 3").
std::u16string TablePlaceWords(PlaceKind kind, std::u16string_view symbol, std::u16string_view address, uint32_t id,
                               std::optional<size_t> row = std::nullopt);
template <class Set>
std::u16string TablePlaceWords(PlaceKind kind, const Set& set, uint32_t id, std::optional<size_t> row = std::nullopt) {
  return TablePlaceWords(kind, set.DefaultSymbol(id), set.DefaultAddress(id), id, row);
}

// How texts come in from outside, for the refusal's words.
enum class TextEntry { Paste, Import };
// ExceptionTextTooLong saying that nothing was pasted (or imported), where and why, at the first
// network (element, row) that holds more than a project keeps; the places count them from 1.
void CheckEnteringNetworks(const std::vector<Network>& networks, const Project& project, TextEntry entry);
void CheckEnteringElements(const std::vector<LadElement>& elements, const Project& project);
void CheckEnteringRows(const std::vector<SymbolRow>& rows);
void CheckEnteringRows(const std::vector<DataBlockRow>& rows);
// The same for one text of a pasted row (counted from 0).
void CheckPastedText(std::u16string_view text, TextKind kind, size_t row);
// ExceptionTextTooLong saying that the change was not made, where and why, when an edit would
// leave the network (at its index in the block) holding more than a project keeps; or when a
// text that goes into a project by itself is beyond its kind.
void CheckEditedNetwork(const Network& network, size_t index, const Project& project);
void CheckEnteringText(std::u16string_view text, TextKind kind);
// The same, naming the block, when a network of the block's history (one it shows, or one that an
// undo or a redo would bring back) holds more than a project keeps.
void CheckBlockHistory(const NetworkHistory& history, uint32_t block, const Project& project);
// ExceptionTextTooLong saying that the project was not saved, where and why, at the first text
// or record FindTextTooLong finds.
void CheckTextsToSave(const Project& project);

// A text that Save or Copy met and could not write (the converter refused it, or it is longer than
// a project file keeps of it): the refusal says what was not done, where the text lies and why.
TOVRA_EXCEPTION_CLASS_DETAIL(ExceptionTextNotWritable, ExceptionError, u"Text Cannot Be Written", u"文本无法写入",
                             u"Texto não pode ser gravado")
// Where the writer's failure lies, once a write has failed: every text looked at as the writer
// converts it, whatever its length. ExceptionTextNotWritable saying that the project was not saved
// (that nothing was copied, or cut: of the networks copied from the block, the first of them its
// network `first`; of the cells copied from its network `network`, relative to the cell `column`,
// `row`), where and why, at the first text that cannot be written; nothing when none is found.
void CheckTextsWritten(const Project& project);
void CheckCopiedNetworks(const std::vector<Network>& networks, uint32_t block, size_t first, const Project& project, bool cut);
void CheckCopiedCells(const std::vector<LadElement>& cells, uint32_t block, size_t network, int32_t column, int32_t row,
                      const Project& project, bool cut);

} }  // namespace Tovra::VarnSoft
