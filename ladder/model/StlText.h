// Statement list as text: one STL line and its parser, the lines of one network, and the STL
// program text of whole networks ("NETWORK" lines, "//" comment lines, STL lines), which the
// clipboard commands, the in-place STL editor and the FX import read and write.
//
// Separators inside a line are TAB, blank and comma, and "//" starts the comment, except inside
// a double-quoted string constant, which is one token whatever it holds.
//
// The parsers read the libraries, symbol tables and subroutine table of the project they are
// given (the current one by default); the editor state gives the block whose local symbols count
// and whether operands come back as symbol names or as addresses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "env/ManagerFun.h"
#include "model/EditorState.h"
#include "model/Network.h"
#include "model/Project.h"

namespace Tovra { inline namespace VarnSoft {

// The tokens of an instruction text: split at TAB, blank and comma, with no empty tokens.
std::vector<std::u16string> SplitInstructionTokens(std::u16string_view text);
// Where the comment of a line starts (its "//"), or npos.
size_t FindCommentStart(std::u16string_view text);

// One operand text in the library's form for the operand definition: a symbol becomes its
// address, an address its canonical spelling (by the definition's access key), a constant its
// normal form (by the definition's data type); then, in a symbolic block, a known address its
// symbol name. Text that is neither address nor constant stays as it is.
void NormalizeOperandText(std::u16string& text, const FunOperand& definition, const EditorState& state,
                          const Project& project = CurrentProject());

// 'LD  I0.0', 'MOV  VW0, VW2', 'LD  I0.0  //start', '//note'; only the first comment is printed.
std::u16string FormatStlLine(const StlLine& line);

// True when the text names an instruction of the library; `out` then holds the mnemonic (the
// subroutine's name in a symbolic block), its number and as many normalised operands as the
// instruction has ("???" for missing ones). Whatever the answer, the comment of the text has
// been appended to `out`'s comment lines.
bool ParseStlLine(std::u16string_view text, StlLine& out, const EditorState& state,
                  const Project& project = CurrentProject());
// The line as typed, for text ParseStlLine refused: the first token's name and number, the
// other tokens as operands, unchecked. Keeps what `out` already holds in its comment lines.
void FillRawStlLine(std::u16string_view text, StlLine& out);

bool NetworkToTextLines(std::vector<std::u16string>& out, const std::vector<StlLine>& lines);
// The text of the lines for the in-place STL editor: as NetworkToTextLines, but a line with more
// than one comment line keeps them all, the further ones as "//" lines of their own, so that the
// editor shows and stores every comment.
std::vector<std::u16string> StlEditTextLines(const std::vector<StlLine>& lines);
// One STL line per text line: parsed, or the raw line when the parser refuses it.
bool TextLinesToNetwork(std::vector<StlLine>& out, const std::vector<std::u16string>& textLines,
                        const EditorState& state, const Project& project = CurrentProject());
// Comment lines ("//" with only blanks and tabs before it) become the network's comment lines;
// every other line becomes one of its STL lines.
bool ParseStlNetwork(const EditorState& state, Network& network, const std::u16string* first,
                     const std::u16string* end, const Project& project = CurrentProject());

// A line whose first token is NETWORK, in any letter case.
bool IsNetworkLine(std::u16string_view line);

// "NETWORK", the comment lines behind "//" and, only for an STL network in the STL view, its
// STL lines; each line followed by the separator.
std::u16string WriteStlProgramText(const std::vector<Network>& networks, const EditorState& state,
                                   std::u16string_view separator);
// The networks of the text, each an STL network. Lines before the first NETWORK line form the
// first network; a separator at the very end ends the last line and adds no line of its own.
std::vector<Network> ReadStlProgramText(std::u16string_view text, std::u16string_view separator,
                                        const EditorState& state, const Project& project = CurrentProject());

} }  // namespace Tovra::VarnSoft
