/*
 * Reads and writes statement-list program text. Tokens and comments honour double quotes.
 * ParseStlLine resolves a line against the project's library and normalises each operand through
 * NormalizeOperandText; FillRawStlLine keeps unparsed text as typed. ReadStlProgramText splits the
 * text into lines at the separator, cuts them at NETWORK lines and hands each span to
 * ParseStlNetwork, and WriteStlProgramText does the reverse. Pou::LoadStlText chains reading,
 * checks and writing, so the caller's text ends up as the text of the stored networks.
 */
#include "model/StlText.h"

#include "env/AccessKey.h"
#include "env/Helpers.h"
#include "model/Pou.h"
#include "model/SymbolResolve.h"
#include "model/TextBounds.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

bool IsSeparator(char16_t c) { return c == u'\t' || c == u' ' || c == u','; }

// Filler for operands a line did not give; ParseStlLine pads with it.
const std::u16string kMissingOperand = u"???";

// The text before the comment of a line.
std::u16string_view CodePart(std::u16string_view text) {
  // Uses FindCommentStart, so a "//" inside quotes does not cut the line.
  const size_t comment = FindCommentStart(text);
  return comment == std::u16string_view::npos ? text : text.substr(0, comment);
}

// Appends the comment of the text, if any, to the comment lines.
void TakeComment(std::u16string_view text, std::vector<std::u16string>& comment) {
  const size_t start = FindCommentStart(text);
  // Skips the two slashes; blanks after them stay in the comment.
  if (start != std::u16string_view::npos) comment.emplace_back(text.substr(start + 2));
}

// A comment line of program text: "//" with nothing but blanks and tabs before it.
bool IsCommentLine(std::u16string_view line, std::u16string_view& comment) {
  // A blank line is no comment line, and neither is "LD I0.0 //x", whose "//" follows code.
  const size_t start = line.find_first_not_of(u" \t");
  if (start == std::u16string_view::npos || line.substr(start, 2) != u"//") return false;
  comment = line.substr(start + 2);
  return true;
}

}  // namespace

// A quote toggles quoting and stays in the token, so 'MOV "a, b", VW0' gives 'MOV', '"a, b"' and
// 'VW0'. An unclosed quote runs to the end of the text.
std::vector<std::u16string> SplitInstructionTokens(std::u16string_view text) {
  std::vector<std::u16string> tokens;
  std::u16string current;
  bool quoted = false;
  for (char16_t c : text) {
    if (!quoted && IsSeparator(c)) {
      if (!current.empty()) tokens.push_back(std::move(current));
      current.clear();
      continue;
    }
    if (c == u'"') quoted = !quoted;
    current += c;
  }
  if (!current.empty()) tokens.push_back(std::move(current));
  return tokens;
}

// A lone "/" is no comment; in "LD I0.0 //x" the result is 8.
size_t FindCommentStart(std::u16string_view text) {
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'"') quoted = !quoted;
    else if (!quoted && text[i] == u'/' && i + 1 < text.size() && text[i + 1] == u'/') return i;
  }
  return std::u16string_view::npos;
}

// The symbol becomes an address first, so the library sees an address. A round trip through the
// key gives the canonical spelling; if it fails, a definition with a constant type (Const >= 0)
// normalises the text as a constant. The symbol form is restored last in symbolic state, with the
// block's local symbols.
void NormalizeOperandText(std::u16string& text, const FunOperand& definition, const EditorState& state,
                          const Project& project) {
  const uint32_t block = uint32_t(state.blockNumber);
  SymbolToAddress(text, project.symbolTables, block);
  uint32_t word = 0;
  std::u16string canonical;
  // Text is replaced only when both directions succeed.
  if (OperandTextToCodeForKey(text, project.managerVar, definition.Capacity, word) &&
      OperandCodeToTextForKey(project.managerVar, definition.Capacity, word, canonical)) {
    text = std::move(canonical);
  } else if (definition.Const >= 0) {
    project.managerVar.NormalizeConstantText(definition.Const, text);
  }
  if (state.symbolic) AddressToSymbol(text, project.symbolTables, block);
}

std::u16string FormatStlLine(const StlLine& line) {
  std::u16string text;
  ComposeNumberedName(text, line.mnemonic, line.number);
  for (size_t i = 0; i < line.operands.size(); ++i) {
    // Two blanks come before the first operand and ", " between the others.
    text += i == 0 ? u"  " : u", ";
    text += line.operands[i];
  }
  // Only the first comment line is printed. The padding appears only after a mnemonic, so a
  // comment-only line prints as "//note".
  if (!line.comment.empty()) {
    if (!line.mnemonic.empty()) text += u"  ";
    text += u"//";
    text += line.comment.front();
  }
  return text;
}

bool ParseStlLine(std::u16string_view text, StlLine& out, const EditorState& state, const Project& project) {
  // The comment is taken first, so it is kept even when the line is refused.
  TakeComment(text, out.comment);
  std::vector<std::u16string> tokens = SplitInstructionTokens(CodePart(text));
  if (tokens.empty()) return false;
  int32_t number = 0;
  std::u16string name;
  SplitNumberedName(name, tokens.front(), number);
  tokens.front() = std::move(name);
  const PouTable& subroutines = project.programBlocks.subroutineTable;
  // The subroutine name is rewritten before the library lookup and turned back at the end in
  // symbolic state.
  subroutines.EntryNameToAddress(tokens.front());

  std::vector<const FunStlUnit*> units;
  // Lookup by name and operand count first; unless exactly one unit matches, all units with the
  // mnemonic are searched, and the first found is used.
  project.managerFun.FindLibraryEntriesByName(UnitQuery{tokens.front(), int32_t(tokens.size() - 1)}, units);
  if (units.size() != 1) project.managerFun.FindStlUnitsByMnemonic(tokens.front(), units);
  if (units.empty()) return false;

  const FunStlUnit& unit = *units.front();
  out.mnemonic = tokens.front();
  out.number = number;
  tokens.resize(unit.Operands.size() + 1, kMissingOperand);
  out.operands.clear();
  for (size_t i = 0; i < unit.Operands.size(); ++i) {
    NormalizeOperandText(tokens[i + 1], unit.Operands[i], state, project);
    out.operands.push_back(std::move(tokens[i + 1]));
  }
  if (state.symbolic) subroutines.EntryAddressToName(out.mnemonic);
  return true;
}

void FillRawStlLine(std::u16string_view text, StlLine& out) {
  std::vector<std::u16string> tokens = SplitInstructionTokens(CodePart(text));
  // A blank line still yields an empty mnemonic instead of indexing an empty vector.
  if (tokens.empty()) tokens.emplace_back();
  SplitNumberedName(out.mnemonic, tokens.front(), out.number);
  out.operands.assign(std::make_move_iterator(tokens.begin() + 1), std::make_move_iterator(tokens.end()));
}

bool NetworkToTextLines(std::vector<std::u16string>& out, const std::vector<StlLine>& lines) {
  out.clear();
  out.reserve(lines.size());
  for (const StlLine& line : lines) out.push_back(FormatStlLine(line));
  // Always true; every line formats.
  return true;
}

std::vector<std::u16string> StlEditTextLines(const std::vector<StlLine>& lines) {
  std::vector<std::u16string> text;
  text.reserve(lines.size());
  for (const StlLine& line : lines) {
    text.push_back(FormatStlLine(line));
    // Comment lines after the first become "//" lines of their own.
    for (size_t i = 1; i < line.comment.size(); ++i) text.push_back(u"//" + line.comment[i]);
  }
  return text;
}

namespace {

// Every line yields an StlLine: parsed when the library knows it, raw otherwise.
StlLine ParseOrRawStlLine(std::u16string_view text, const EditorState& state, const Project& project) {
  StlLine line;
  if (!ParseStlLine(text, line, state, project)) FillRawStlLine(text, line);
  return line;
}

}  // namespace

bool TextLinesToNetwork(std::vector<StlLine>& out, const std::vector<std::u16string>& textLines,
                        const EditorState& state, const Project& project) {
  out.clear();
  out.reserve(textLines.size());
  for (const std::u16string& text : textLines) out.push_back(ParseOrRawStlLine(text, state, project));
  return true;
}

// Comment lines anywhere in the span are appended to commentLines in order, without clearing them
// first; stlLines are replaced.
bool ParseStlNetwork(const EditorState& state, Network& network, const std::u16string* first,
                     const std::u16string* end, const Project& project) {
  std::vector<const std::u16string*> kept;
  for (const std::u16string* line = first; line != end; ++line) {
    std::u16string_view comment;
    if (IsCommentLine(*line, comment)) network.commentLines.emplace_back(comment);
    else kept.push_back(line);
  }
  network.stlLines.clear();
  network.stlLines.reserve(kept.size());
  for (const std::u16string* line : kept) network.stlLines.push_back(ParseOrRawStlLine(*line, state, project));
  return true;
}

bool IsNetworkLine(std::u16string_view line) {
  const std::vector<std::u16string> tokens = SplitInstructionTokens(CodePart(line));
  // The comment is stripped first, and letter case is ignored, so "network 1 //x" counts.
  return !tokens.empty() && ToUpperCopy(tokens.front()) == u"NETWORK";
}

std::u16string WriteStlProgramText(const std::vector<Network>& networks, const EditorState& state,
                                   std::u16string_view separator) {
  std::u16string text;
  for (const Network& network : networks) {
    text += u"NETWORK";
    text += separator;
    for (const std::u16string& comment : network.commentLines) {
      text += u"//";
      text += comment;
      text += separator;
    }
    // Header and comments are always written; STL lines only when both the view and the network
    // are STL.
    if (state.viewForm != FormStl || network.form != FormStl) continue;
    for (const StlLine& line : network.stlLines) {
      text += FormatStlLine(line);
      text += separator;
    }
  }
  return text;
}

std::vector<Network> ReadStlProgramText(std::u16string_view text, std::u16string_view separator,
                                        const EditorState& state, const Project& project) {
  std::vector<Network> networks;
  std::vector<std::u16string> lines;
  SplitString(lines, text, separator);
  // The separator ends a line; after the last one no further line begins.
  if (!lines.empty() && lines.back().empty() && !separator.empty()) lines.pop_back();
  if (text.empty()) return networks;

  // A leading NETWORK line is skipped so it adds no empty first network; "LD I0.0 / NETWORK / =
  // Q0.0" gives two networks.
  size_t start = !lines.empty() && IsNetworkLine(lines.front()) ? 1 : 0;
  auto addNetwork = [&](size_t first, size_t end) {
    Network& network = networks.emplace_back();
    network.form = FormStl;
    ParseStlNetwork(state, network, lines.data() + first, lines.data() + end, project);
  };
  for (size_t i = start; i < lines.size(); ++i) {
    if (!IsNetworkLine(lines[i])) continue;
    addNetwork(start, i);
    start = i + 1;
  }
  // The last span is always added, so a trailing NETWORK line yields an empty last network.
  addNetwork(start, lines.size());
  return networks;
}

// The history is replaced only after the checks return, and the text is then rewritten from the
// stored networks.
void Pou::LoadStlText(std::u16string_view separator, std::u16string& text) {
  std::vector<Network> networks = ReadStlProgramText(text, separator, state);
  CheckEnteringNetworks(networks, CurrentProject(), TextEntry::Import);
  CheckNetworkLimit(networks.size());
  history.ReplaceNetworks(std::move(networks));
  text = WriteStlProgramText(history.networks, state, separator);
}

} }  // namespace Tovra::VarnSoft
