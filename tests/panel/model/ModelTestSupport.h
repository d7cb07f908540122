// Helpers of the panel model tests.
#pragma once

#include <gtest/gtest.h>

#include "lib/PanelEnvironment.h"
#include "panel/lib/PanelTestSupport.h"

namespace modeltest {

// Sets the environment's font, which every new font copies, for one test.
class EnvironmentFontScope {
 public:
  EnvironmentFontScope(const QString& family, int size, int weight, bool italic) : saved_(Tovra::GlobalEnvironment()) {
    Tovra::PanelEnvironment& environment = Tovra::GlobalEnvironment();
    environment.FontFamily = family;
    environment.FontSize = size;
    environment.FontWeight = weight;
    environment.FontItalic = italic ? 1 : 0;
  }
  ~EnvironmentFontScope() { Tovra::GlobalEnvironment() = saved_; }

 private:
  Tovra::PanelEnvironment saved_;
};

}  // namespace modeltest
