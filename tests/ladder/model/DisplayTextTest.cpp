#include "model/DisplayText.h"

#include <gtest/gtest.h>

using namespace Tovra;

TEST(DisplayText, NumbersIndentsAndNames) {
  EXPECT_EQ(IntToText(-5), u"-5");
  EXPECT_EQ(IntToText(0), u"0");
  EXPECT_EQ(IntToText(-2147483647 - 1), u"-2147483648");
  EXPECT_EQ(IndentText(u""), u"    ");
  EXPECT_EQ(IndentText(u"MAIN (OB1)"), u"    MAIN (OB1)");
  EXPECT_EQ(ComposeDisplayName(u"SBR_0", u"SBR0"), u"SBR_0 (SBR0)");
}
