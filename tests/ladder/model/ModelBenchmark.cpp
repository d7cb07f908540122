// Speed of the model on large projects: copying a project is linear in its networks, and an
// edit of a symbol or data-block row revalidates big tables within a millisecond.
#include <benchmark/benchmark.h>

#include "ModelFixture.h"
#include "platform/text/Text.h"
#include "support/TestPaths.h"

using namespace Tovra;

namespace {

// The fixture type with room for big tables.
void UseBigLimits() {
  PlcType& type = varn_test::TestPlcType();
  varn_test::RestoreTestLimits();
  type.ProgramBlock.SizeItemInt = 100000;
  type.SymbolVar.SizePageUser = 4;
  type.SymbolVar.SizeItemUser = 2000;
  type.DataBlock.SizePage = 8;
  type.DataBlock.SizeItem = 1000;
}

// A ladder network with a few contacts, a coil and a comment.
Network SampleNetwork(int i) {
  Network network;
  for (int column = 0; column < 4; ++column) {
    LadElement element;
    element.column = column;
    element.isCell = 1;
    element.kind = column == 3 ? LadKindCoil : LadKindContact;
    element.name = column == 3 ? u"LAD_OUT" : u"LAD_NO";
    element.powerIn = {{0, u""}};
    element.powerOut = {{0, u""}};
    element.operandsIn = {PinText(0, u"BIT", u"M" + std::u16string(1, char16_t(u'0' + i % 10)) + u".0")};
    network.lad.elements.push_back(element);
  }
  UpdateNetworkExtent(network.lad);
  network.commentLines = {u"network comment"};
  return network;
}

void BM_CopyProject(benchmark::State& state) {
  UseBigLimits();
  Project& project = varn_test::PushNewProject();
  std::vector<Network> networks;
  for (int64_t i = 0; i < state.range(0); ++i) networks.push_back(SampleNetwork(static_cast<int>(i)));
  FindPou(0, project.programBlocks).history.Push(NetworkChange(0, {}, networks));
  for (auto _ : state) {
    Project copy = project;
    benchmark::DoNotOptimize(copy);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CopyProject)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

// 4 symbol tables of 2,000 rows and 8 data blocks of 1,000 rows, all rows filled and valid.
Project& BigTables() {
  UseBigLimits();
  Project& project = varn_test::PushNewProject();
  SymbolTables& symbols = project.symbolTables;
  int n = 0;
  for (uint32_t id = 0; id < 4; ++id) {
    SymbolTable& table = symbols.tables.GetOrAdd(id);
    table = symbols.tables.defaults.at(id);
    table.rows.resize(2000);
    for (SymbolRow& row : table.rows) {
      const std::string name = "S" + std::to_string(n);
      const std::string address = "V" + std::to_string(n / 8) + "." + std::to_string(n % 8);
      row.name.assign(name.begin(), name.end());
      row.address.assign(address.begin(), address.end());
      ++n;
    }
  }
  symbols.ValidateRows();
  DataBlockTable& data = project.dataBlocks;
  n = 0;
  for (uint32_t id = 0; id < 8; ++id) {
    DataBlockPage& page = data.pages.GetOrAdd(id);
    page = data.pages.defaults.at(id);
    page.rows.resize(1000);
    for (DataBlockRow& row : page.rows) {
      const std::string address = "VB" + std::to_string(n % 1024);
      const std::string value = std::to_string(n % 256);
      row.type = 1;
      row.address.assign(address.begin(), address.end());
      row.value.assign(value.begin(), value.end());
      ++n;
    }
  }
  data.ValidateRows();
  return project;
}

// One edit of a data-block row: the whole data block is validated again.
void BM_DataBlockEdit(benchmark::State& state) {
  GetEnvironment().PlcConfig.SymbolicAddr = static_cast<int>(state.range(0));
  DataBlockTable& data = BigTables().dataBlocks;
  bool flip = false;
  for (auto _ : state) {
    data.SetRowValue(3, 500, (flip = !flip) ? u"17" : u"18");
  }
  GetEnvironment().PlcConfig.SymbolicAddr = 0;
}
BENCHMARK(BM_DataBlockEdit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One edit of a symbol row: all symbol rows are validated again. With 1, each edit is followed by
// the rebuild of the symbol index that the next lookup of a name or address makes.
void BM_SymbolEdit(benchmark::State& state) {
  SymbolTables& symbols = BigTables().symbolTables;
  const bool lookup = state.range(0) != 0;
  bool flip = false;
  for (auto _ : state) {
    symbols.SetRowName(2, 1000, (flip = !flip) ? u"Renamed" : u"S5000");
    if (lookup) benchmark::DoNotOptimize(&symbols.Index());
  }
}
BENCHMARK(BM_SymbolEdit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The first validation of the same tables, with nothing computed before (as after loading).
void BM_FullValidation(benchmark::State& state) {
  Project& project = BigTables();
  for (auto _ : state) {
    state.PauseTiming();
    Project copy = project;
    for (auto& [id, table] : copy.symbolTables.tables.current)
      for (SymbolRow& row : table.rows) row.memo = SymbolRowMemo();
    for (auto& [id, page] : copy.dataBlocks.pages.current)
      for (DataBlockRow& row : page.rows) row.memo = DataBlockRowMemo();
    state.ResumeTiming();
    copy.symbolTables.ValidateRows();
    copy.dataBlocks.ValidateRows();
  }
}
BENCHMARK(BM_FullValidation)->Unit(benchmark::kMicrosecond);

// A new project of a type with many subroutines: the library's subroutine units take each one's
// parameters, and the library's key indexes are built once for all, so the time grows with the
// subroutines and not with their square.
void BM_NewProjectBySubroutines(benchmark::State& state) {
  varn_test::RestoreTestLimits();
  PlcType& type = varn_test::TestPlcType();
  const int32_t subroutines = static_cast<int32_t>(state.range(0));
  type.ProgramBlock.SizePageSbr = subroutines;
  type.ManagerFun.Load(plat::Utf8ToUtf16(varn_test::FixturesDir() + "/Kvel/FixStd/ManagerFun_en_US.xml"), subroutines);
  for (auto _ : state) benchmark::DoNotOptimize(&varn_test::PushNewProject());
  state.SetComplexityN(state.range(0));
  varn_test::RestoreTestLimits();
  type.ManagerFun.Load(plat::Utf8ToUtf16(varn_test::FixturesDir() + "/Kvel/FixStd/ManagerFun_en_US.xml"), type.ProgramBlock.SizePageSbr);
}
BENCHMARK(BM_NewProjectBySubroutines)->Arg(16)->Arg(64)->Arg(256)->Arg(1024)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace
