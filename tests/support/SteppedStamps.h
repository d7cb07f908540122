// Stamps of files as a file system gives them that stamps in coarser steps than this one: the
// clock's tick, as a system does that stamps every change with its clock's tick (where this one
// may stamp finer), 10 ms as exFAT does, a whole second as ext2 does, or two seconds as FAT does.
// A test writes a file, opens it and writes it again within one such step, as a user's program
// may.
#pragma once

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/os/ReadFile.h"
#include "support/InPlaceWriter.h"

namespace varn_test {

inline constexpr int64_t kWholeSecond = 1000000000;

inline int64_t RealNow() {
  timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  return int64_t(now.tv_sec) * kWholeSecond + now.tv_nsec;
}

inline void SleepFor(int64_t nanoseconds) {
  const timespec sleep{time_t(nanoseconds / kWholeSecond), long(nanoseconds % kWholeSecond)};
  nanosleep(&sleep, nullptr);
}

// Returns early in a step of `step` nanoseconds of the clock (steps counted from the epoch, as a
// file system stamps them), so that what is done within the next milliseconds falls within it: at
// once while most of the present one is left (or 20 ms of a longer one), else once the next one
// has begun.
inline void EarlyInAStep(int64_t step) {
  const int64_t left = step - RealNow() % step;
  if (left < std::min(step * 3 / 4, int64_t(20000000))) SleepFor(left + 20000);
}

// Returns once the next step of `step` nanoseconds has begun, early in it: what was done before
// lies in an earlier step than what is done within the next milliseconds.
inline void AtTheNextStep(int64_t step) { SleepFor(step - RealNow() % step + 20000); }

// While it lives, every stamp is presented as a file system gives it that stamps in whole steps
// of `step` nanoseconds (plat::PresentStampsInSteps).
class SteppedStamps {
 public:
  explicit SteppedStamps(int64_t step) : step_(step) { plat::PresentStampsInSteps(step); }
  ~SteppedStamps() { plat::PresentStampsInSteps(0); }
  SteppedStamps(const SteppedStamps&) = delete;
  SteppedStamps& operator=(const SteppedStamps&) = delete;

  // Returns early in a step (varn_test::EarlyInAStep).
  void EarlyInAStep() const { varn_test::EarlyInAStep(step_); }
  // Returns once the next step has begun (varn_test::AtTheNextStep).
  void NextStep() const { AtTheNextStep(step_); }

  // Writes the bytes over the file in place (WriteInPlace), stamped with the present time. A
  // system that stamps a change with its coarse clock, which may lag the time by a tick or two,
  // stamps it finer when its times were looked at since the last change and that clock has not
  // moved on since: the file is written, looked at and written again, so that this write is
  // stamped as finely as one that follows it.
  static bool WriteNow(const std::string& path, const void* bytes, size_t size) {
    struct stat st {};
    return WriteInPlace(path, bytes, size) && stat(path.c_str(), &st) == 0 && WriteInPlace(path, bytes, size);
  }

 private:
  int64_t step_;
};

}  // namespace varn_test
