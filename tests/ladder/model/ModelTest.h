// The base of the model tests: English texts, absolute addressing and the fixture type's
// usual limits before each test.
#pragma once

#include <gtest/gtest.h>

#include "ModelFixture.h"

namespace varn_test {

class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tovra::SetUiLanguage(Tovra::LangEnglish);
    Tovra::GetEnvironment().PlcConfig.SymbolicAddr = 0;
    RestoreTestLimits();
  }
  void TearDown() override { Tovra::GetEnvironment().PlcConfig.SymbolicAddr = 0; }
};

}  // namespace varn_test
