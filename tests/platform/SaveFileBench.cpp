// Saving a small file through the replacing save on a memory folder (/dev/shm where there is
// one), straight to the file and through a chain of symbolic links beside it: the time of a save
// without a disk's flush, where the walk of the path and its links shows.
//
// The system calls of a save: strace -c -f build/bin/bench_save_file --benchmark_filter=Counted
// makes 1000 saves of each kind (the few calls of the setting up aside).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/os/SaveFile.h"

namespace {

namespace fs = std::filesystem;

class MemoryFolder {
 public:
  MemoryFolder() {
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "varn-save-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~MemoryFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  MemoryFolder(const MemoryFolder&) = delete;
  MemoryFolder& operator=(const MemoryFolder&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// A save of 4 KiB to file.qmw, straight (0) or through links c0 -> c1 -> ... -> file.qmw.
void BM_SaveThroughLinks(benchmark::State& state) {
  const int links = int(state.range(0));
  MemoryFolder folder;
  if (folder.Path().empty()) {
    state.SkipWithError("no folder");
    return;
  }
  std::ofstream(folder.Path() / "file.qmw") << "old";
  for (int i = 0; i < links; ++i) {
    const std::string text = i + 1 < links ? "c" + std::to_string(i + 1) : "file.qmw";
    fs::create_symlink(text, folder.Path() / ("c" + std::to_string(i)));
  }
  const std::string path = (folder.Path() / (links > 0 ? "c0" : "file.qmw")).string();
  const std::string bytes(4096, 'b');
  for (auto _ : state) {
    if (!plat::SaveFileReplacing(path, bytes)) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveThroughLinks)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveThroughLinks)->Name("Counted")->Arg(0)->Arg(10)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
