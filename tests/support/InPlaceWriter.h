// Writing over a file in place while a reader reads it, as a program does that writes a file
// without replacing it.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// Another process that writes the bytes into the file in place (WriteInPlace) again and again, as
// fast as it can, as a program does that keeps writing a file: from when it is made, once it has
// written them the first time, until it is stopped. (A process, not a thread: a thread of this
// one that frees memory keeps a heap of its own, where memory this process runs short of is then
// found.)
class InPlaceRewriter {
 public:
  InPlaceRewriter(const std::string& path, const void* bytes, size_t size) {
    int ready[2] = {-1, -1};
    int stop[2] = {-1, -1};
    if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(stop, O_CLOEXEC) != 0) {
      failed_ = true;
      return;
    }
    child_ = fork();
    if (child_ == 0) {
      // Only calls that are safe in the child of a process with threads.
      close(stop[1]);
      fcntl(stop[0], F_SETFL, O_NONBLOCK);
      bool told = false;
      char byte = 0;
      for (;;) {
        if (!WriteInPlace(path, bytes, size)) _exit(1);
        if (!told) told = write(ready[1], "w", 1) == 1;
        if (read(stop[0], &byte, 1) == 0) _exit(0);
      }
    }
    close(ready[1]);
    close(stop[0]);
    stop_ = stop[1];
    char byte = 0;
    if (child_ < 0 || read(ready[0], &byte, 1) != 1) failed_ = true;
    close(ready[0]);
  }
  ~InPlaceRewriter() { Stop(); }
  InPlaceRewriter(const InPlaceRewriter&) = delete;
  InPlaceRewriter& operator=(const InPlaceRewriter&) = delete;

  // Stops it once its present write is done: whether every write was done whole.
  bool Stop() {
    if (stop_ >= 0) close(stop_);
    stop_ = -1;
    int status = 0;
    if (child_ > 0 && waitpid(child_, &status, 0) == child_ && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) failed_ = true;
    child_ = -1;
    return !failed_;
  }

 private:
  pid_t child_ = -1;
  int stop_ = -1;
  bool failed_ = false;
};

}  // namespace varn_test
