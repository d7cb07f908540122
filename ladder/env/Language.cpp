/*
 * Keeps the interface language in a relaxed atomic and picks one of three texts by it. A language
 * value outside the three yields nullptr from PickByLanguage. SystemReasonText converts the
 * platform's UTF-8 reason text for the current language to UTF-16.
 */
#include "env/Language.h"

#include <atomic>

#include "platform/os/SystemReason.h"
#include "platform/text/Text.h"

namespace Tovra { inline namespace VarnSoft {

namespace {
std::atomic<int> g_uiLanguage{LangEnglish};
}

int GetUiLanguage() { return g_uiLanguage.load(std::memory_order_relaxed); }

void SetUiLanguage(int language) { g_uiLanguage.store(language, std::memory_order_relaxed); }

const char16_t* PickByLanguage(const char16_t* english, const char16_t* chinese, const char16_t* portuguese) {
  switch (GetUiLanguage()) {
    case LangEnglish:
      return english;
    case LangChinese:
      return chinese;
    case LangPortuguese:
      return portuguese;
    default:
      return nullptr;
  }
}

std::u16string SystemReasonText(int code) { return plat::Utf8ToUtf16(plat::SystemReason(code, GetUiLanguage())); }

} }  // namespace Tovra::VarnSoft
