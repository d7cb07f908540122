#include "env/Language.h"

#include <atomic>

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

} }  // namespace Tovra::VarnSoft
