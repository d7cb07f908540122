#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/os/LockKeys.h"
#include "platform/os/ProgramFolder.h"
#include "platform/os/SaveFile.h"
#include "support/TempDir.h"

using varn_test::ReadBytes;
using varn_test::TempDir;

TEST(ProgramFolder, IsTheExecutablesFolderUnlessSet) {
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ(plat::ProgramFolder(), exe.parent_path().string());
  plat::SetProgramFolder("/tmp/somewhere/");
  EXPECT_EQ(plat::ProgramFolder(), "/tmp/somewhere");
  plat::SetProgramFolder("");
  EXPECT_EQ(plat::ProgramFolder(), exe.parent_path().string());
}

TEST(SaveFile, ReplacesWholeAndKeepsPermissions) {
  TempDir dir;
  std::string path = (dir / "a.xml").string();
  std::string error;
  ASSERT_TRUE(plat::SaveFileReplacing(path, std::string("new\0file", 8), &error)) << error;
  EXPECT_EQ(ReadBytes(path), std::string("new\0file", 8));

  chmod(path.c_str(), 0600);
  ASSERT_TRUE(plat::SaveFileReplacing(path, "second", &error)) << error;
  EXPECT_EQ(ReadBytes(path), "second");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Nothing but the file itself is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(SaveFile, AFailedSaveLeavesTheOldFile) {
  TempDir dir;
  // The target is a non-empty folder: the rename fails after the temporary file was written.
  std::filesystem::create_directories(dir / "busy" / "inner");
  std::string error;
  EXPECT_FALSE(plat::SaveFileReplacing((dir / "busy").string(), "x", &error));
  EXPECT_NE(error.find("cannot replace"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "busy" / "inner"));
  // A folder that does not exist: the temporary file cannot be made.
  EXPECT_FALSE(plat::SaveFileReplacing((dir / "none" / "a.xml").string(), "x", &error));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(LockKeys, ALitLedOfAnyKeyboardTurnsItsKeyOn) {
  TempDir dir;
  auto led = [&](const std::string& name, const char* brightness) {
    std::filesystem::create_directories(dir / name);
    dir.Write(name + "/brightness", brightness);
  };
  // Two keyboards: the first has caps lock off, the second on; num lock is lit on the first;
  // an LED of another kind and a scroll-lock LED without a brightness file count for nothing.
  led("input3::capslock", "0\n");
  led("input7::capslock", "1\n");
  led("input3::numlock", "255\n");
  led("phy0-led", "1\n");
  std::filesystem::create_directories(dir / "input3::scrolllock");
  const plat::LockKeys keys = plat::ReadLockKeys(dir.Path().string());
  EXPECT_TRUE(keys.capsLock);
  EXPECT_TRUE(keys.numLock);
  EXPECT_FALSE(keys.scrollLock);

  const plat::LockKeys none = plat::ReadLockKeys((dir / "missing").string());
  EXPECT_FALSE(none.capsLock || none.numLock || none.scrollLock);
}
