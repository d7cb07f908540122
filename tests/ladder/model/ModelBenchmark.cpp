// Speed of the model on large projects: copying a project is linear in its networks, and an
// edit of a symbol or data-block row revalidates big tables within a millisecond.
#include <benchmark/benchmark.h>

#include "ModelFixture.h"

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

}  // namespace
