// Saving a small file through the replacing save on a memory folder (/dev/shm where there is
// one), straight to the file, through a chain of symbolic links beside it and through a chain of
// linked folders: the time of a save without a disk's flush, where the walk of the path and its
// links shows.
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

// A save of 4 KiB to file.qmw, straight (0) or through links: a chain of file links
// c0 -> c1 -> ... -> file.qmw (path c0), or of folder links d0 -> d1 -> ... -> real, the folder
// that holds file.qmw (path d0/file.qmw).
void SaveThroughLinks(benchmark::State& state, bool folders) {
  const int links = int(state.range(0));
  MemoryFolder folder;
  if (folder.Path().empty()) {
    state.SkipWithError("no folder");
    return;
  }
  const std::string prefix = folders ? "d" : "c";
  const std::string end = folders ? "real" : "file.qmw";
  if (folders) fs::create_directory(folder.Path() / end);
  std::ofstream(folder.Path() / (folders ? "real/file.qmw" : "file.qmw")) << "old";
  for (int i = 0; i < links; ++i) {
    const std::string text = i + 1 < links ? prefix + std::to_string(i + 1) : end;
    fs::create_symlink(text, folder.Path() / (prefix + std::to_string(i)));
  }
  const fs::path first = folder.Path() / (links > 0 ? prefix + "0" : end);
  const std::string path = (folders ? first / "file.qmw" : first).string();
  const std::string bytes(4096, 'b');
  for (auto _ : state) {
    if (!plat::SaveFileReplacing(path, bytes)) state.SkipWithError("save failed");
  }
}
void BM_SaveThroughLinks(benchmark::State& state) { SaveThroughLinks(state, false); }
void BM_SaveThroughLinkedFolders(benchmark::State& state) { SaveThroughLinks(state, true); }
BENCHMARK(BM_SaveThroughLinks)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveThroughLinkedFolders)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveThroughLinks)->Name("Counted")->Arg(0)->Arg(10)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveThroughLinkedFolders)
    ->Name("CountedFolders")
    ->Arg(10)
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
