// PLC-type folders for the tests: a fixture type from tests/fixtures/Kvel copied into a
// program folder's Kvel folder, together with the test plug-ins its description names.
#pragma once

#include <filesystem>
#include <string>

#include "support/TestPaths.h"

namespace varn_test {

// Copies tests/fixtures/Kvel/<type> to <programFolder>/Kvel/<folderName> (the type's own name
// when empty) and puts the test plug-ins beside it; returns the new folder.
inline std::filesystem::path InstallFixtureType(const std::filesystem::path& programFolder, const std::string& type,
                                                const std::string& folderName = "") {
  namespace fs = std::filesystem;
  const fs::path target = programFolder / "Kvel" / (folderName.empty() ? type : folderName);
  fs::create_directories(target);
  fs::copy(fs::path(varn_test::FixturesDir()) / "Kvel" / type, target,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  for (const char* plugin : {"TestSysBlock.so", "TestDriver.so", "TestDriverNoUpload.so"}) {
    fs::copy_file(fs::path(varn_test::TestPluginDir()) / plugin, target / plugin, fs::copy_options::overwrite_existing);
  }
  return target;
}

}  // namespace varn_test
