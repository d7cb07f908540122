#include "platform/os/FreeMemory.h"

#include <malloc.h>

#include <cstdio>
#include <cstring>

namespace plat {

namespace {

// Below this, freed memory is kept whatever the program's size.
constexpr size_t kKeptAnyway = size_t(64) << 20;

// The resident anonymous memory of the process (heap, mapped blocks, thread stacks), from
// /proc/self/status; 0 when it cannot be read.
size_t ResidentAnonymousBytes() {
  FILE* status = std::fopen("/proc/self/status", "re");
  if (!status) return 0;
  size_t kib = 0;
  char line[128];
  while (std::fgets(line, sizeof line, status)) {
    if (std::strncmp(line, "RssAnon:", 8) == 0) {
      std::sscanf(line + 8, "%zu", &kib);
      break;
    }
  }
  std::fclose(status);
  return kib * 1024;
}

}  // namespace

void KeepFreedMemoryForReuse() {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, int(kKeptAnyway));
}

HeapUse CurrentHeapUse() {
  const struct mallinfo2 info = mallinfo2();
  const size_t used = info.uordblks + info.hblkhd;
  const size_t resident = ResidentAnonymousBytes();
  return {used, resident > used ? resident - used : 0};
}

bool WorthReleasing(const HeapUse& use) {
  return use.residentFree > kKeptAnyway && use.residentFree > use.used / 10;
}

bool ReleaseFreeMemoryIfMuch() {
  if (!WorthReleasing(CurrentHeapUse())) return false;
  ReleaseFreeMemory();
  return true;
}

void ReleaseFreeMemory() { malloc_trim(0); }

}  // namespace plat
