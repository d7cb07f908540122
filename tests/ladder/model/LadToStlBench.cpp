// Conversion of 10,000 typical ladder networks (5 to 20 elements each) to statement list.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "LadNotation.h"
#include "model/LadToStl.h"

namespace {

using Tovra::Network;

std::string Bit(const char* area, int n) {
  return std::string(area) + std::to_string(n / 8) + "." + std::to_string(n % 8);
}

// Shapes found in everyday programs, each in a few sizes.
std::vector<std::vector<std::string>> Shapes(int size) {
  std::vector<std::vector<std::string>> shapes;
  // A series rung of size contacts with two coils in parallel at its end.
  std::string series;
  std::string below;
  for (int i = 0; i < size; ++i) {
    series += (i % 3 == 2 ? "NC(" : "NO(") + Bit("I", i) + (i + 1 == size ? ")| " : ") ");
    below += ". ";
  }
  shapes.push_back({series + "OUT(Q0.0)", below + "S(Q0.1,1)"});
  // Start/stop latch: parallel hold contacts in front of a series of conditions.
  std::vector<std::string> latch{"NO(I1.0)| NC(I1.1)", "NO(Q1.0)|", "NO(M1.0)"};
  for (int i = 0; i < size - 3; ++i) latch[0] += " NO(" + Bit("M", 20 + i) + ")";
  latch[0] += " OUT(Q1.0)";
  shapes.push_back(latch);
  // One condition feeding several branches (LPS, LRD, LPP).
  const int count = size / 2;
  std::vector<std::string> branches;
  for (int i = 0; i < count; ++i) {
    const std::string head = i == 0 ? "NO(I2.0)" : ".";
    branches.push_back(head + (i + 1 < count ? "| " : " ") + "NO(" + Bit("I", 24 + i) + ") OUT(" + Bit("Q", 24 + i) +
                       ")");
  }
  shapes.push_back(branches);
  // A timer, a word move and a counter behind their conditions.
  shapes.push_back({"NO(I3.0) NC(I3.1) TON(T37,100) OUT(M3.0)", "NO(T37) MOV_W(VW0,VW2) OUT(M3.1)"});
  shapes.push_back({"NO(I4.0) NO(I4.1) CTU(C0,10) OUT(Q4.0)", "NO(I4.2) - ."});
  return shapes;
}

std::vector<Network> TypicalNetworks(size_t count) {
  const Tovra::ManagerFun& library = varn_test::FixtureLibrary();
  std::vector<Network> shapes;
  for (int size : {4, 6, 9, 12}) {
    for (const auto& rows : Shapes(size)) {
      Network network;
      network.lad = varn_test::ParseLad(library, rows);
      shapes.push_back(network);
    }
  }
  std::vector<Network> networks;
  networks.reserve(count);
  for (size_t i = 0; i < count; ++i) networks.push_back(shapes[i % shapes.size()]);
  return networks;
}

void BM_ConvertTenThousandNetworks(benchmark::State& state) {
  const Tovra::ManagerFun& library = varn_test::FixtureLibrary();
  std::vector<Network> networks = TypicalNetworks(10000);
  size_t elements = 0;
  for (const Network& network : networks) elements += network.lad.elements.size();
  for (auto _ : state) {
    for (Network& network : networks) {
      network.form = Tovra::FormLad;
      Tovra::ConvertNetworkToStl(network, library);
    }
    benchmark::DoNotOptimize(networks.back().stlLines.data());
  }
  state.counters["elements/network"] = double(elements) / double(networks.size());
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(networks.size()));
}
BENCHMARK(BM_ConvertTenThousandNetworks)->Unit(benchmark::kMillisecond);

// One long network: the cost grows with its size, not with its square.
void BM_ConvertOneLongNetwork(benchmark::State& state) {
  const Tovra::ManagerFun& library = varn_test::FixtureLibrary();
  std::vector<std::string> rows;
  for (int64_t i = 0; i < state.range(0); ++i) {
    rows.push_back("NO(" + Bit("I", int(i % 64)) + ") NC(" + Bit("M", int(i % 64)) + ") OUT(" + Bit("Q", int(i % 64)) +
                   ")");
  }
  Network network;
  network.lad = varn_test::ParseLad(library, rows);
  for (auto _ : state) {
    network.form = Tovra::FormLad;
    Tovra::ConvertNetworkToStl(network, library);
    benchmark::DoNotOptimize(network.stlLines.data());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ConvertOneLongNetwork)->RangeMultiplier(4)->Range(64, 4096)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
