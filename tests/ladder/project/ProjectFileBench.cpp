// Saving and opening a project of many LAD networks: the bytes alone, and the Save and Open
// commands with their file (written through a temporary file, flushed and renamed); Save of a
// comment of a megabyte, and the refusal of a name past its bound. And opening files whose texts
// claim far more than they hold (a short text, then zero bytes that take no disk), with the
// reader's peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "ProjectSample.h"
#include "env/PlcType.h"
#include "model/Pou.h"
#include "model/TextBounds.h"
#include "ladder/model/ModelFixture.h"
#include "platform/text/Text.h"
#include "project/ProjectCommands.h"
#include "project/ProjectFile.h"
#include "project/ProjectList.h"
#include "project/ProjectStream.h"
#include "support/ForeignBytes.h"
#include "support/TempDir.h"

namespace {

using namespace Tovra;

void PrepareProject(benchmark::State& state) {
  varn_test::TestPlcType().ProgramBlock.SizeItemInt = static_cast<int32_t>(state.range(0)) + 16;
  varn_test::PushSampleProject(static_cast<int>(state.range(0)));
}

void SaveBytes(benchmark::State& state) {
  PrepareProject(state);
  size_t size = 0;
  for (auto _ : state) {
    const StreamBytes bytes = SaveProjectBytes(CurrentProject());
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = double(size);
  state.SetComplexityN(state.range(0));
}

void LoadBytes(benchmark::State& state) {
  PrepareProject(state);
  const StreamBytes bytes = SaveProjectBytes(CurrentProject());
  for (auto _ : state) {
    Tovra::PushNewProject();
    RepairNotes notes;
    LoadProjectBytes(bytes, notes);
    PopNewProject();
  }
  state.SetComplexityN(state.range(0));
}

// A file written piece by piece, with holes where nothing is written.
class SparseFile {
 public:
  explicit SparseFile(const std::filesystem::path& path) : path_(path), out_(path, std::ios::binary | std::ios::trunc) {}
  ~SparseFile() {
    out_.close();
    std::filesystem::resize_file(path_, size_);
  }
  uint64_t Size() const { return size_; }
  void Write(const void* data, size_t count) {
    out_.seekp(std::streamoff(size_));
    out_.write(static_cast<const char*>(data), std::streamsize(count));
    size_ += count;
  }
  void Hole(uint64_t count) { size_ += count; }
  void Length(uint64_t at, uint32_t length) {
    const uint8_t bytes[4] = {uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), uint8_t(length >> 24)};
    out_.seekp(std::streamoff(at));
    out_.write(reinterpret_cast<const char*>(bytes), 4);
  }

 private:
  std::filesystem::path path_;
  std::ofstream out_;
  uint64_t size_ = 0;
};

// The records of a range written again, each member at `path` (keys from the top) holding its
// text leaf with a length of `claim`: its text, then holes.
void WriteClaiming(SparseFile& out, const StreamBytes& bytes, const StreamRange& range, const std::vector<std::string_view>& path,
                   size_t depth, uint32_t claim) {
  for (const StreamRecordRef& record : StreamRecords(range)) {
    const std::string_view key = StreamKey(bytes, record);
    out.Write(key.data(), key.size() + 1);  // and its NUL
    const uint64_t field = out.Size();
    out.Hole(4);
    if (depth < path.size() && key == path[depth] && depth + 1 == path.size()) {
      const StreamRecordRef leaf = *StreamRecords(RecordValue(bytes, record)).begin();
      const uint8_t head[7] = {':', 's', 0, uint8_t(claim), uint8_t(claim >> 8), uint8_t(claim >> 16), uint8_t(claim >> 24)};
      out.Write(head, 7);
      out.Write(bytes.data() + leaf.begin, leaf.end - leaf.begin);
      out.Hole(claim - (leaf.end - leaf.begin));
    } else if (depth < path.size() && key == path[depth]) {
      WriteClaiming(out, bytes, RecordValue(bytes, record), path, depth + 1, claim);
    } else {
      out.Write(bytes.data() + record.begin, record.end - record.begin);
    }
    out.Length(field, uint32_t(out.Size() - field - 4));
  }
}

// Opening a file of texts that claim far more than they hold, each read up to its zero byte: 0,
// 4,000 networks whose comment claims a megabyte; 1, 479 STL lines of 64 operands that claim
// 128 KiB each; 2, 4,000 ladder elements whose comment claims a megabyte. About 4 GiB each, a few
// megabytes of disk.
void OpenLongClaims(benchmark::State& state) {
  varn_test::TestPlcType().ProgramBlock.SizeItemInt = 4100;
  Project& project = varn_test::PushSampleProject();
  std::vector<Network>& networks = FindPou(0, project.programBlocks).history.networks;
  std::vector<std::string_view> path = {"ProgramBlock", "#2", "value", "#2", "#1"};
  uint32_t claim = uint32_t(1) << 20;
  if (state.range(0) == 0) {
    networks.resize(4000, Network());
    for (Network& network : networks) network.commentLines = {u"comment"};
    path.push_back("#4");
  } else if (state.range(0) == 1) {
    networks[0].stlLines.assign(479, StlLine{u"LD", 0, std::vector<std::u16string>(64, u"I0.0"), {}});
    path.insert(path.end(), {"#2", "#1", "#2"});
    claim = uint32_t(128) << 10;
  } else {
    networks.assign(800, varn_test::SampleLadNetwork(1));
    for (Network& network : networks)
      for (LadElement& element : network.lad.elements) element.comment = {u"note"};
    path.insert(path.end(), {"#3", "#3", "#11"});
  }
  const StreamBytes bytes = SaveProjectBytes(project);
  varn_test::TempDir dir;
  const std::filesystem::path file = dir / "claims.qmw";
  {
    SparseFile out(file);
    WriteClaiming(out, bytes, WholeStream(bytes), path, 0, claim);
  }
  const std::u16string name = plat::Utf8ToUtf16(file.string());
  for (auto _ : state) {
    Tovra::PushNewProject();
    RepairNotes notes;
    ReadProjectFile(name, notes);
    PopNewProject();
  }
  struct stat st {};
  stat(file.c_str(), &st);
  rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["file_GiB"] = double(st.st_size) / double(1 << 30);
  state.counters["disk_MiB"] = double(st.st_blocks) * 512 / double(1 << 20);
  state.counters["peak_MiB"] = double(usage.ru_maxrss) / 1024;
  varn_test::RestoreTestLimits();
}

void SaveAndOpenCommands(benchmark::State& state) {
  PrepareProject(state);
  varn_test::TempDir dir;
  const std::u16string path = plat::Utf8ToUtf16((dir / "bench.qmw").string());
  varn_test::RecordingPrompts prompts;
  for (auto _ : state) {
    if (!SaveProjectFile(path, prompts) || !OpenProjectFile(path, prompts)) state.SkipWithError("command failed");
  }
  state.SetComplexityN(state.range(0));
}

// The Open command (the note shown) of a project of the given networks (0), clean (1 = 0) or with a
// byte that is no text of the code page in every text (1 = 1), as a file written in another code
// page has: the repair replaces each and the note names each text. Counters: the note's lines
// and the peak resident memory of the process (run one case alone for its own peak).
void OpenForeignBytes(benchmark::State& state) {
  PrepareProject(state);
  const StreamBytes clean = SaveProjectBytes(CurrentProject());
  const StreamBytes bytes = state.range(1) ? varn_test::WithByteInEveryText(clean) : clean;
  varn_test::TempDir dir;
  const std::filesystem::path file = dir / "foreign.qmw";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  const std::u16string path = plat::Utf8ToUtf16(file.string());
  size_t boxed = 0;
  for (auto _ : state) {
    varn_test::RecordingPrompts prompts;
    if (!OpenProjectFile(path, prompts)) state.SkipWithError("open failed");
    for (const auto& message : prompts.messages) boxed = message.text.size();
  }
  rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["box_chars"] = double(boxed);
  state.counters["peak_MiB"] = double(usage.ru_maxrss) / 1024;
  state.SetComplexityN(state.range(0));
}

// Reading a clipboard payload of one network with a run of zero bytes of the given megabytes
// (records of no name and no value): before the network (0), or inside it, before its members (1).
void ReadClipboardZeros(benchmark::State& state) {
  const StreamBytes zeros(size_t(state.range(0)) << 20, 0);
  StreamBytes network;
  SaveNetwork(varn_test::SampleLadNetwork(3), network);
  if (state.range(1) == 1) network.insert(network.begin(), zeros.begin(), zeros.end());
  StreamBytes value = state.range(1) == 0 ? zeros : StreamBytes();
  SaveStreamMember(value, "#1", network, [](const StreamBytes& v, StreamBytes& out) { out.insert(out.end(), v.begin(), v.end()); });
  StreamBytes payload;
  SaveStreamMember(payload, ClipboardNetworksKey, value, [](const StreamBytes& v, StreamBytes& out) { out.insert(out.end(), v.begin(), v.end()); });
  for (auto _ : state) {
    const ClipboardPayload read = ReadClipboardPayload(payload);
    if (read.networks.size() != 1) state.SkipWithError("the network was not read");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(payload.size()));
}

// Save of a project whose network comment is a megabyte (the most a comment keeps): of Chinese
// characters (two bytes each; 0) and of characters outside the 16-bit range (four bytes each,
// two units; 1). The second is within twice the first.
void SaveMegabyteComment(benchmark::State& state) {
  Project& project = varn_test::PushSampleProject();
  std::u16string comment;
  if (state.range(0) == 0) {
    comment.assign(size_t(1) << 19, u'中');
  } else {
    for (size_t i = 0; i < (size_t(1) << 18); ++i) comment += u"\U00020000";
  }
  FindPou(0, project.programBlocks).history.networks[0].commentLines = {comment};
  for (auto _ : state) {
    const StreamBytes bytes = SaveProjectBytes(project);
    benchmark::DoNotOptimize(bytes.data());
  }
}

// What a name of 32,768 characters outside the 16-bit range (131,072 bytes, past a name's bound)
// costs to be refused.
void RefuseLongName(benchmark::State& state) {
  std::u16string name;
  for (int i = 0; i < 32768; ++i) name += u"\U00020000";
  for (auto _ : state) {
    if (TextFits(name, TextKind::Name)) state.SkipWithError("the name was taken");
  }
}

}  // namespace

// First, so that the peak memory it reports is its own.
BENCHMARK(OpenLongClaims)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveMegabyteComment)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RefuseLongName)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveBytes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(LoadBytes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(ReadClipboardZeros)->Args({200, 0})->Args({1000, 0})->Args({200, 1})->Args({1000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(OpenForeignBytes)->Args({1000, 0})->Args({1000, 1})->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(SaveAndOpenCommands)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
