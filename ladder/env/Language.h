// The user-interface language number read by every exception constructor and text getter.
#pragma once

#include <string>

namespace Tovra { inline namespace VarnSoft {

// 1 English, 2 Simplified Chinese, 3 Brazilian Portuguese.
enum : int { LangEnglish = 1, LangChinese = 2, LangPortuguese = 3 };

// The current language. It is the Environment's UiLanguage; kept here so that the exception
// classes and the text getters do not depend on the whole Environment.
int GetUiLanguage();
void SetUiLanguage(int language);

// Picks one of three texts by the current language; nullptr for a language outside 1..3.
const char16_t* PickByLanguage(const char16_t* english, const char16_t* chinese, const char16_t* portuguese);

// The system's reason for an error number (errno) in the current language (plat::SystemReason,
// which VarnPanel speaks too).
std::u16string SystemReasonText(int code);

} }  // namespace Tovra::VarnSoft
