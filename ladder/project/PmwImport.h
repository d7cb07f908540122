// The import of FXGP/WIN project files (".pmw"): the program of the file, a sequence of 16-bit
// FX instruction words, becomes STL networks in the main block of a new project of the
// configured PLC type. Only the program is imported; everything else in the file is ignored.
//
// The file is untrusted input: every length is checked, and a file the import cannot read gets
// one of the three import errors below, never a read outside its bytes. ReadPmwProgram and
// PmwProgramToStlText work on byte buffers, so the steps can be driven without a file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "env/ExceptionBase.h"
#include "env/WorkerUi.h"

namespace Tovra { inline namespace VarnSoft {

TOVRA_EXCEPTION_CLASS_DETAIL(ExceptionParseBinaryPmwError, ExceptionError, u"Parse PMW Binary Error",
                             u"解析PMW数据错误", u"Erro de analisar dados PMW")
TOVRA_EXCEPTION_CLASS(ExceptionParseBinaryPmwParamError, ExceptionParseBinaryPmwError,
                      u"Parse PMW Binary Parameter Error", u"解析PMW数据参数错误",
                      u"Erro de análise PMW parâmetros de dados")
TOVRA_EXCEPTION_CLASS_DETAIL(ExceptionParseBinaryPmwDictateError, ExceptionParseBinaryPmwError,
                             u"Parse PMW Binary Dictate Error", u"解析PMW数据指令错误",
                             u"Erro de análise PMW instrução de dados")

struct PmwInstruction {
  int32_t position = 0;     // byte offset of its word in the program; position / 2 is the step
  int32_t tableIndex = -1;  // its record in FxInstructionCodeTable
  std::vector<std::u16string> operands;
  bool networkStart = false;
};

// The Open PMW File command: a fresh project filled by ImportPmwFile replaces the current one,
// which stays as it was when the import fails (the error is shown with the hand icon and the
// answer is false). The imported project has no file path, so Save asks for a name and never
// writes over the .pmw file; it counts as modified.
bool ImportPmwProject(const std::u16string& path, UserPrompts& prompts);
// The whole import into the current project, prepared as the New command prepares one.
void ImportPmwFile(const std::u16string& path);

// The program bytes of the file at the path. Only a regular file is read, and of it only as far
// as a program can reach (252 + 65535 bytes); what lies after that is never looked at. A file
// that becomes shorter while it is read says so.
std::vector<uint8_t> ReadPmwFile(const std::u16string& path);
// The program bytes of a file's contents: the bytes from offset 348 up to 252 + n, n being the
// 16-bit number at offset 78. A slice that would end before it begins is an empty program.
std::vector<uint8_t> ReadPmwProgram(std::span<const uint8_t> file, std::u16string_view fileName);

void DecodePmwInstructions(std::span<const uint8_t> program, std::vector<PmwInstruction>& instructions);
// One operand of form 1 (a device inside an instruction word: one word), 2 (one operand word),
// 4 (two operand words) or 8 (four operand words); ExceptionParseBinaryPmwParamError.
void DecodePmwOperand(std::span<const uint16_t> words, int32_t form, std::u16string& text);
// Checks every instruction against the current project's instruction library (all unsupported
// ones are listed in one error) and marks where networks begin.
void BuildPmwStlLines(std::vector<PmwInstruction>& instructions);
std::u16string WritePmwStlText(const std::vector<PmwInstruction>& instructions);
// Decode, check and write in one: the STL program text of a program.
std::u16string PmwProgramToStlText(std::span<const uint8_t> program);

} }  // namespace Tovra::VarnSoft
