// The test pipe: when a test harness serves the FIFO "tamsktest" in the user's own runtime
// folder at start-up, VarnSoft opens it for writing and reports there that it could not show
// help while a PLC command ran. Nothing else is ever written to it.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace Tovra { inline namespace VarnSoft {

class TestPipe {
 public:
  TestPipe() = default;
  ~TestPipe() { Close(); }
  TestPipe(const TestPipe&) = delete;
  TestPipe& operator=(const TestPipe&) = delete;

  // The FIFO's place: "tamsktest" in the pipe folder ($XDG_RUNTIME_DIR/varn, else /tmp/varn-<uid>).
  static std::string DefaultPath();

  // Opens the FIFO for writing when it is there: a FIFO of this user (no link followed) in a
  // folder of this user that no one else may write. While it has no reader yet, tries again
  // until the wait has passed; without such a FIFO it returns at once. Never blocks longer.
  void Connect(const std::string& path, std::chrono::milliseconds wait);
  bool IsOpen() const { return fd_ >= 0; }
  // Writes the bytes without blocking; a reader that is gone or full loses them.
  void Write(std::string_view bytes);
  void Close();

 private:
  int fd_ = -1;
};

} }  // namespace Tovra::VarnSoft
