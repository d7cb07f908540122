// The folders that the tests read: the checkout's fixtures and the build tree's runnable tree,
// test plug-ins and programs. They are compiled into one source generated in the build tree,
// never into the tests' own compile commands, so that a checkout in another folder compiles the
// tests with the same commands and reuses the compiler cache's objects.
#pragma once

#include <string>

namespace varn_test {

std::string SourceDir();      // the checkout
std::string FixturesDir();    // tests/fixtures of the checkout
std::string BuildDir();       // the build tree
std::string BinDir();         // programs of the build tree that are not staged (tests, peers)
std::string StageDir();       // the runnable tree: programs, Kvel.xml, Kvel/
std::string TestPluginDir();  // the plug-ins that the fixture PLC types name

}  // namespace varn_test
