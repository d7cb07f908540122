// Fixed texts in the user-interface language: progress steps, questions, prompts and status
// words. Each getter returns a static text of the current language, or nullptr for a language
// number outside 1..3.
#pragma once

namespace Tovra { inline namespace VarnSoft {

const char16_t* GetTextClearPlc();
const char16_t* GetTextDetachPlc();
const char16_t* GetTextReadDataPage();
const char16_t* GetTextWriteDataPage();
const char16_t* GetTextReadSystemPage();
const char16_t* GetTextWriteSystemPage();
const char16_t* GetTextReadProgramArgument();
const char16_t* GetTextWriteProgramArgument();
const char16_t* GetTextReadProgramInstruction();
const char16_t* GetTextWriteProgramInstruction();
const char16_t* GetTextWriteStatus();
// Appended to an imported instruction that has no counterpart; the leading blank belongs to it.
const char16_t* GetTextUnsupportedInstruction();
const char16_t* GetTextSaveChanges();
const char16_t* GetTextInputSymbol();
const char16_t* GetTextInputAddress();
const char16_t* GetTextInputComment();
const char16_t* GetTextReplaced();
const char16_t* GetTextFailed();

} }  // namespace Tovra::VarnSoft
