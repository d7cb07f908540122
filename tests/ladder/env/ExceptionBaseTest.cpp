#include "env/ExceptionBase.h"

#include <gtest/gtest.h>

namespace {

TOVRA_EXCEPTION_CLASS_DETAIL(SampleAreaError, Tovra::ExceptionError, u"Area", u"区域", u"Área")
TOVRA_EXCEPTION_CLASS(SampleKindError, SampleAreaError, u"Kind", u"种类", u"Tipo")

struct LanguageGuard {
  ~LanguageGuard() { Tovra::SetUiLanguage(Tovra::LangEnglish); }
};

}  // namespace

TEST(ExceptionBase, MostDerivedTextInLanguageOfConstruction) {
  LanguageGuard guard;
  Tovra::SetUiLanguage(Tovra::LangChinese);
  SampleKindError kind;
  Tovra::SetUiLanguage(Tovra::LangPortuguese);
  EXPECT_EQ(kind.Message(), u"种类");  // chosen at construction, not when read
  EXPECT_EQ(SampleKindError().Message(), u"Tipo");
  try {
    throw SampleKindError();
  } catch (const SampleAreaError& e) {
    EXPECT_EQ(e.Message(), u"Tipo");
  }
}

TEST(ExceptionBase, DetailAppendsDirectly) {
  LanguageGuard guard;
  EXPECT_EQ(SampleAreaError(u"\r\n  detail").Message(), u"Area\r\n  detail");
  EXPECT_EQ(SampleAreaError(u"").Message(), SampleAreaError().Message());
  Tovra::SetUiLanguage(7);
  EXPECT_EQ(SampleAreaError().Message(), u"");
}
