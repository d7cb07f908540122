// The test pipe: opened only as this user's FIFO in this user's private folder, never waiting
// longer than its wait, and written without blocking or ending the program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "app/TestPipe.h"
#include "support/TempDir.h"

using namespace Tovra;
using namespace std::chrono_literals;

namespace {

struct PipeFolder : ::testing::Test {
  varn_test::TempDir dir;
  std::string folder;
  std::string path;
  void SetUp() override {
    folder = (dir / "varn").string();
    std::filesystem::create_directory(folder);
    chmod(folder.c_str(), 0700);
    path = folder + "/tamsktest";
  }
  // A reader on the FIFO (opened without waiting for a writer).
  int Reader() { return open(path.c_str(), O_RDONLY | O_NONBLOCK); }
  std::string ReadAll(int fd) {
    std::string out;
    char buffer[256];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, size_t(n));
    return out;
  }
};

}  // namespace

TEST_F(PipeFolder, WritesToAFifoWithAReader) {
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const int reader = Reader();
  ASSERT_GE(reader, 0);
  TestPipe pipe;
  pipe.Connect(path, 5000ms);
  ASSERT_TRUE(pipe.IsOpen());
  pipe.Write("line\r\n");
  EXPECT_EQ(ReadAll(reader), "line\r\n");
  // The reader goes away: the write is lost and the program goes on.
  close(reader);
  pipe.Write("lost\r\n");
  EXPECT_TRUE(pipe.IsOpen());
}

TEST_F(PipeFolder, WaitsForALateReaderWithinTheWait) {
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  int reader = -1;
  std::thread late([&] {
    std::this_thread::sleep_for(100ms);  // the reader comes after the first attempts
    reader = Reader();
  });
  TestPipe pipe;
  pipe.Connect(path, 60000ms);
  late.join();
  EXPECT_TRUE(pipe.IsOpen());
  close(reader);
}

TEST_F(PipeFolder, RefusesWhatIsNotThisUsersFifoInAPrivateFolder) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
  };
  const std::string target = (dir / "elsewhere").string();
  const Case cases[] = {
      {"nothing there", [] {}},
      {"a regular file", [&] { std::ofstream(path) << "keep"; }},
      {"a link to a FIFO", [&] {
         mkfifo(target.c_str(), 0600);
         symlink(target.c_str(), path.c_str());
       }},
      {"a folder others may write", [&] {
         mkfifo(path.c_str(), 0600);
         chmod(folder.c_str(), 0777);
       }},
      {"a folder given as a link", [&] {
         mkfifo(path.c_str(), 0600);
         std::filesystem::create_directory_symlink(folder, dir / "linked");
       }},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(folder);
    std::filesystem::remove(dir / "linked");
    std::filesystem::remove(target);
    std::filesystem::create_directory(folder);
    chmod(folder.c_str(), 0700);
    c.prepare();
    const std::string used = std::string(c.name) == "a folder given as a link" ? (dir / "linked" / "tamsktest").string() : path;
    // Even with a reader, none of these is opened.
    const int reader = open((std::filesystem::exists(target) ? target : path).c_str(), O_RDONLY | O_NONBLOCK);
    TestPipe pipe;
    pipe.Connect(used, 60000ms);  // refused at once: the wait is for a reader of a good FIFO only
    EXPECT_FALSE(pipe.IsOpen()) << c.name;
    if (reader >= 0) close(reader);
  }
}

TEST_F(PipeFolder, AFifoWithoutAReaderIsGivenUpAfterTheWait) {
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  TestPipe pipe;
  const auto start = std::chrono::steady_clock::now();
  pipe.Connect(path, 150ms);
  EXPECT_FALSE(pipe.IsOpen());
  EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);
}
