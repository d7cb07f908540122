// What the fuzz entries share: the input as a file for the readers that take a path, and a
// cursor that takes choices, numbers and pieces from the front of the input.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace varn_fuzz {

// A folder of this process's own under $TMPDIR, else in shared memory (a fuzz program writes its
// input thousands of times a second, which a disk slows down), else under /tmp; removed when
// the process ends.
inline const std::filesystem::path& ScratchFolder() {
  struct Folder {
    std::filesystem::path path;
    Folder() {
      const char* tmp = std::getenv("TMPDIR");
      std::string parent = tmp && *tmp ? tmp : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
      std::string pattern = parent + "/varn-fuzz-XXXXXX";
      if (!mkdtemp(pattern.data())) std::abort();
      path = pattern;
    }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static Folder folder;
  return folder.path;
}

// Writes the input to the file `name` inside the scratch folder and gives its path.
inline std::filesystem::path WriteInput(const uint8_t* data, size_t size, const std::string& name) {
  const std::filesystem::path path = ScratchFolder() / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  out.close();
  if (!out) std::abort();
  return path;
}

// Takes choices and pieces from the front of the input; past its end every value is 0 and
// every piece empty.
class InputCursor {
 public:
  InputCursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint16_t Word() { return uint16_t(Byte() | (Byte() << 8)); }
  uint32_t Long() { return uint32_t(Word()) | (uint32_t(Word()) << 16); }
  bool Flag() { return Byte() & 1; }

  // The next `count` bytes, fewer at the end of the input.
  std::string_view Bytes(size_t count) {
    count = std::min(count, size_ - at_);
    std::string_view piece(reinterpret_cast<const char*>(data_ + at_), count);
    at_ += count;
    return piece;
  }
  std::string_view Rest() { return Bytes(size_ - at_); }
  // A piece whose length comes first (one byte, or two when `wide`).
  std::string_view Sized(bool wide = false) { return Bytes(wide ? Word() : Byte()); }

  bool AtEnd() const { return at_ >= size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// Text as UTF-16 code units from pairs of bytes, low byte first (any unit, unpaired surrogates
// included), or with `latin1` one unit per byte, which reaches the ASCII forms of the parsers
// sooner.
inline std::u16string Utf16Units(std::string_view bytes, bool latin1) {
  std::u16string text;
  if (latin1) {
    for (char c : bytes) text.push_back(char16_t(uint8_t(c)));
  } else {
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
      text.push_back(char16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8)));
    }
  }
  return text;
}

}  // namespace varn_fuzz
