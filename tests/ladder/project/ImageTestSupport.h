// Projects of the two fixture types for the program-image tests, STL text put into blocks, and
// a compile of the current project with its report lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ProjectSample.h"
#include "env/Environment.h"
#include "ladder/comm/CommFakes.h"
#include "ladder/model/ModelTest.h"
#include "model/LocalVariables.h"
#include "model/OperationReport.h"
#include "model/PouConversion.h"
#include "model/StlText.h"
#include "project/ImageParser.h"
#include "project/ProgramImage.h"
#include "project/ProjectList.h"

namespace varn_test {

inline std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The percentage of a size line, as the report writes it.
inline std::string Percent(int64_t size, int64_t capacity) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", double(float(double(size) * 100.0 / double(capacity))));
  return buffer;
}

struct RecordingSinkLines {
  commtest::RecordingSink sink;
  bool Has(const std::u16string& line) const {
    for (const auto& l : sink.lines)
      if (l == line) return true;
    return false;
  }
  bool HasPrefix(const std::u16string& prefix) const {
    for (const auto& l : sink.lines)
      if (l.starts_with(prefix)) return true;
    return false;
  }
  std::string Dump() const {
    std::string out;
    for (const auto& l : sink.lines) {
      for (char16_t c : l) out += c < 0x80 ? char(c) : '?';
      out += '\n';
    }
    return out;
  }
};

class ImageTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    Tovra::PlcType& fx = FxPlcType();
    savedFx_ = {fx.DataBlock, fx.ProgramBlock};
    fx.DataBlock = {4, 1, 100, 4};
  }
  void TearDown() override {
    Tovra::PlcType& fx = FxPlcType();
    fx.DataBlock = savedFx_.first;
    fx.ProgramBlock = savedFx_.second;
    ModelTest::TearDown();
  }

  static Tovra::Project& PushStdProject() { return PushNewProject(); }
  static Tovra::Project& PushFxProject() {
    FxPlcType();
    Tovra::Environment& env = Tovra::GetEnvironment();
    env.ProjectList.clear();
    env.ProjectList.splice(env.ProjectList.end(), Tovra::NewProjectNode(Tovra::Project()));
    if (!env.SelectPlcType(u"FIX-FX")) throw Tovra::ExceptionLogicError();
    Tovra::ResetProjectSections();
    Tovra::FillProjectSections();
    return Tovra::CurrentProject();
  }

  // The block's networks become those of the STL program text; the program shows STL.
  static void SetStl(Tovra::Project& project, uint32_t block, const std::u16string& text) {
    Tovra::OperationReport quiet(0, 0, 100);
    Tovra::ConvertAllPous(quiet, project.programBlocks, Tovra::FormStl);
    Tovra::Pou& pou = Tovra::FindPou(block, project.programBlocks);
    pou.history.ReplaceNetworks(Tovra::ReadStlProgramText(text, u"\n", pou.state, project));
  }

  // Compiles the current project with both report flags; the image and the error count.
  static std::pair<Tovra::ProgramImage, int32_t> Compile(Tovra::ProgressSink* sink = nullptr) {
    Tovra::ProgramImage image;
    Tovra::OperationReport report(Tovra::ReportProgress | Tovra::ReportMessages, 0, 100, sink);
    Tovra::CompileProjectImage(report, image);
    const int32_t count = report.ErrorCount();
    report.End();
    return {std::move(image), count};
  }

  // Parses the image into a fresh project of the current project's type, which stays current;
  // the error count.
  static int32_t ParseIntoFresh(const Tovra::ProgramImage& image, Tovra::ProgressSink* sink = nullptr) {
    Tovra::PushNewProjectForType();
    Tovra::ResetProjectSections();
    Tovra::OperationReport report(sink ? static_cast<uint32_t>(Tovra::ReportMessages) : 0, 0, 100, sink);
    Tovra::RepairNotes notes;
    Tovra::ParseProjectImage(report, image, notes);
    const int32_t count = report.ErrorCount();
    report.End();
    return count;
  }

  // The STL text of every network of a block, one string per network.
  static std::vector<std::u16string> BlockText(const Tovra::Project& project, uint32_t block) {
    std::vector<std::u16string> texts;
    for (const Tovra::Network& network : Tovra::FindPou(block, project.programBlocks).history.networks) {
      std::u16string text;
      for (const Tovra::StlLine& line : network.stlLines) text += Tovra::FormatStlLine(line) + u"\n";
      texts.push_back(std::move(text));
    }
    return texts;
  }

 private:
  std::pair<decltype(Tovra::PlcType::DataBlock), decltype(Tovra::PlcType::ProgramBlock)> savedFx_;
};

}  // namespace varn_test
