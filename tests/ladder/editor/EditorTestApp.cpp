// Painting needs a Qt GUI application: one offscreen application for the whole test program.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdlib>
#include <memory>

#include "editor/GdiTables.h"

namespace {

class GuiApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!QGuiApplication::instance()) app_ = std::make_unique<QGuiApplication>(argc_, argv_);
  }
  // The shared fonts go before the application that made them.
  void TearDown() override {
    Tovra::DeleteGdiResources();
    app_.reset();
  }

 private:
  int argc_ = 1;
  char name_[20] = "test_ladder_editor";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QGuiApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const g_guiEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment);

}  // namespace
