// The base of the editing engine's tests on a project: the model tests' base (English, absolute
// addressing, the fixture type's limits), a new FIX-STD project with its MAIN block at hand, and
// the ladder metrics at zoom 100 in the normal form, put back afterwards.
#pragma once

#include "EditorFixture.h"
#include "ModelTest.h"
#include "env/LadMetrics.h"

namespace varn_test {

class EditorTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    saved_ = Tovra::GetLadMetrics();
    Tovra::SetLadMetrics(100, false);
    project_ = &PushNewProject();
    main_ = &Tovra::FindPou(0, project_->programBlocks);
  }
  void TearDown() override {
    Tovra::SetLadMetrics(saved_.Zoom, saved_.Fx);
    ModelTest::TearDown();
  }

  Tovra::LadMetrics saved_;
  Tovra::Project* project_ = nullptr;
  Tovra::Pou* main_ = nullptr;
};

}  // namespace varn_test
