// When the heap gives freed memory back to the system, and that it keeps it for reuse otherwise.
// Each test builds the heap state it looks at itself, so that it holds whatever ran before it in
// the same process.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/os/FreeMemory.h"

namespace {

constexpr size_t kMiB = size_t(1) << 20;

// Under a sanitizer its own allocator stands in for glibc's heap: what is asked of glibc's heap
// cannot be seen there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kGlibcHeap = false;
#else
constexpr bool kGlibcHeap = true;
#endif

long PageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// A block with every page written, so that its pages are resident (through a volatile pointer:
// the optimiser would drop writes to memory that is only freed afterwards).
char* Touched(size_t bytes) {
  char* block = static_cast<char*>(std::malloc(bytes));
  volatile char* pages = block;
  for (size_t at = 0; at < bytes; at += 4096) pages[at] = 1;
  return block;
}

// Frees that much memory in blocks of the heap's own (below its mapping size), with a block kept
// above all of them, so that none joins the top of the heap, which glibc would hand back by
// itself. Whatever the heap held before (other tests' free holes), the block kept is taken until
// it lies above every freed one: the ones taken from holes on the way are kept too. The blocks
// kept are returned for the caller to free.
std::vector<char*> FreeInTheMiddle(size_t bytes) {
  constexpr size_t kBlock = 64 * 1024;
  std::vector<char*> freed, kept;
  for (size_t done = 0; done < bytes; done += kBlock) freed.push_back(Touched(kBlock));
  const auto highest = reinterpret_cast<uintptr_t>(*std::max_element(freed.begin(), freed.end()));
  // Each try takes a hole of the block's size or more, or the top; a heap holds few such holes.
  for (size_t tries = 0; tries < 4096; ++tries) {
    kept.push_back(Touched(kBlock));
    if (reinterpret_cast<uintptr_t>(kept.back()) > highest) break;
  }
  for (char* block : freed) std::free(block);
  return kept;
}

TEST(FreeMemory, FreeMemoryIsWorthGivingBackOnlyWhenItIsALot) {
  const struct {
    size_t used;
    size_t residentFree;
    bool worth;
  } cases[] = {
      {10 * kMiB, 60 * kMiB, false},     // six times what is used, but cheap to keep
      {3000 * kMiB, 200 * kMiB, false},  // a lot, but less than a tenth of a large program
      {300 * kMiB, 150 * kMiB, true},    // a closed cross reference of a large program
      {30 * kMiB, 300 * kMiB, true},     // a large project replaced by a small one
  };
  for (const auto& c : cases)
    EXPECT_EQ(plat::WorthReleasing({c.used, c.residentFree}), c.worth) << c.used << " " << c.residentFree;
}

TEST(FreeMemory, ALotOfFreedMemoryGoesBackAndALittleStays) {
  if (!kGlibcHeap) GTEST_SKIP() << "the sanitizer's allocator is not glibc's heap";
  std::vector<char*> guards = FreeInTheMiddle(16 * kMiB);
  EXPECT_GE(plat::CurrentHeapUse().residentFree, 12 * kMiB);
  EXPECT_FALSE(plat::ReleaseFreeMemoryIfMuch());
  EXPECT_GE(plat::CurrentHeapUse().residentFree, 12 * kMiB);  // kept for the next to reuse

  const std::vector<char*> more = FreeInTheMiddle(256 * kMiB);
  guards.insert(guards.end(), more.begin(), more.end());
  EXPECT_GE(plat::CurrentHeapUse().residentFree, 200 * kMiB);
  EXPECT_TRUE(plat::ReleaseFreeMemoryIfMuch());
  EXPECT_LT(plat::CurrentHeapUse().residentFree, 64 * kMiB);
  for (char* guard : guards) std::free(guard);
}

// A large block freed and taken again (as each save takes the buffer of the file) finds its
// pages still there: none has to be faulted in anew.
TEST(FreeMemory, ALargeBlockTakenAgainReusesItsPages) {
  if (!kGlibcHeap) GTEST_SKIP() << "the sanitizer's allocator is not glibc's heap";
  plat::KeepFreedMemoryForReuse();
  std::free(Touched(16 * kMiB));
  const long before = PageFaults();
  std::free(Touched(16 * kMiB));
  EXPECT_LT(PageFaults() - before, 64);
}

}  // namespace
