// The project file (".qmw"): a record stream of the top-level records "FileVer" (the signature
// text), "PlcType" (the PLC type's name) and the sections "SymbolVar", "DataBlock",
// "SystemBlock", "ProgramBlock" and "StatusChart". Files are written in version 1.1; version
// 1.0 files, whose sections are laid out differently and which keep the program blocks' headers
// in a section "SymbolFun", are read too.
#pragma once

#include <string>
#include <string_view>

#include "model/Project.h"
#include "model/RepairNotes.h"
#include "project/RecordStream.h"

namespace Tovra { inline namespace VarnSoft {

inline constexpr std::u16string_view ProjectFileSignature = u"QUARTZ-MERIDIAN 1.1";
inline constexpr std::u16string_view ProjectFileSignatureV10 = u"QUARTZ-MERIDIAN 1.0";

// The bytes of a version-1.1 file of the project: the signature, its PLC type's name and the
// current entries of its five sections (map entries in ascending id order). Texts are code page
// 936, with the GB18030 form of characters it cannot hold.
StreamBytes SaveProjectBytes(const Project& project);
// Writes the current project to the path through a replaced temporary file; the project is not
// changed. ExceptionParseStreamError when the file cannot be written, also when memory runs out
// while it is made (the old file then stays).
void WriteProjectFile(const std::u16string& path);

// Reads a project file into the current project, which the caller has just pushed fresh and
// drops again when this throws (ProjectList.h). Steps: the signature (ExceptionInitFileVerError
// unless exactly one of the two versions), the PLC type selected by name
// (ExceptionInitPlcTypeError when it is not installed; nothing else changed before), the
// sections reset, the file's sections loaded, the after-load repair, whose changes go to the
// notes. Every format fault and file error is ExceptionParseStreamError. Top-level records are
// found by key: their order does not matter and records of other keys are skipped unread.
//
// A file that is no project is refused at its first top-level record that shows it, and
// nothing after that record is read: one that does not begin with a name (as the first record
// of a file of zero bytes, or of random ones), one whose name is longer than 255 bytes, one that
// runs past the end of the file, a version record of another version. The message then says
// which record it was; a file without a version record says so too, and so does one without a
// section. A fault inside a record names where in the project it lies as Save names a place
// (block, network, line or element; table and row), then the innermost record that holds it and
// the file's byte where that record begins.
//
// The file is read once, through a window read ahead (few reads however small its records), and
// nothing of a record is held before it is checked against what a record of its kind can hold:
// the version's text is looked at up to its first zero byte within the longest version a
// message names (a longer text is refused by its head, saying how long it is), the PLC type's
// within the longest installed type's name; each section is walked head by head down to its
// leaves along what it stores (lengths within the record that holds them, leaves of their kind
// and length) and what is checked is kept in the same step. Inside the sections a record of any name that no member reads, or a
// second of a member taken once, is skipped unread, and so are the rows, networks and chart
// cells past the PLC type's limits, which the repair counts in its notes. No text and no list of
// operands refuses a file: a text is read up to its first zero byte (the rest of its record
// skipped unread), and of one longer than its kind, of a comment's lines past their whole and of
// an STL line's operands past its instruction line's whole (InstructionLineBound) no more is
// kept than a character past the bound, and of an element's operand list one past what an
// instruction takes; the repair cuts them to their bounds and notes where (CutProjectToBounds). A
// text whose bytes are not all text of the code page comes in with every character that converts,
// and the repair replaces each sequence of bytes that does not by U+FFFD and notes where and
// which. Whatever happens to the
// file meanwhile, the reading ends with a project or a refusal; a file written while it was read
// is refused, saying so. The message of each refusal says what was found where and what was
// expected, also for a version or PLC type not known (with the class's text first), a file that
// becomes shorter while it is read, and memory that runs out while it is opened. The project's
// fileBytes become the size of the records kept.
void ReadProjectFile(const std::u16string& path, RepairNotes& notes);
// The same from any source of bytes.
void ReadProjectStream(StreamSource& source, RepairNotes& notes);
// The same on bytes already in memory.
void LoadProjectBytes(StreamView bytes, RepairNotes& notes);

} }  // namespace Tovra::VarnSoft
