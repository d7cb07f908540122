// Writing over a file in place while a reader reads it, as a program does that writes a file
// without replacing it.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

namespace varn_test {

// Writes the bytes into the file from its start, in place, and cuts off what it held after them;
// whether all of it was done.
inline bool WriteInPlace(const std::string& path, const void* bytes, size_t size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pwrite(fd, static_cast<const char*>(bytes) + done, size - done, off_t(done));
    if (n <= 0) break;
    done += size_t(n);
  }
  struct stat st {};
  const bool cut = fstat(fd, &st) != 0 || st.st_size <= off_t(size) || ftruncate(fd, off_t(size)) == 0;
  close(fd);
  return done == size && cut;
}

// A writer on a thread of its own that writes the bytes into the file in place (WriteInPlace) once
// it is set off, while the thread that set it off goes on reading. The bytes must stay as they
// are until it has written.
class InPlaceWriter {
 public:
  InPlaceWriter(std::string path, const void* bytes, size_t size)
      : thread_([this, path = std::move(path), bytes, size] {
          while (!go_.load(std::memory_order_acquire)) std::this_thread::yield();
          writing_.store(true, std::memory_order_release);
          written_ = WriteInPlace(path, bytes, size);
        }) {}
  ~InPlaceWriter() { Join(); }
  InPlaceWriter(const InPlaceWriter&) = delete;
  InPlaceWriter& operator=(const InPlaceWriter&) = delete;

  // Sets the writer off, and returns once it is about to write.
  void SetOff() {
    go_.store(true, std::memory_order_release);
    while (!writing_.load(std::memory_order_acquire)) std::this_thread::yield();
  }
  // Waits until it has written, setting it off first if nobody did: whether all of it was written.
  bool Join() {
    go_.store(true, std::memory_order_release);
    if (thread_.joinable()) thread_.join();
    return written_;
  }

 private:
  std::atomic<bool> go_{false};
  std::atomic<bool> writing_{false};
  bool written_ = false;
  std::thread thread_;  // last: it starts once the rest is made
};

}  // namespace varn_test
