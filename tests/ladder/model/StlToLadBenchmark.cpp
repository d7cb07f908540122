// Converting 10,000 typical statement-list networks to ladder: the target is well under a second.
#include <benchmark/benchmark.h>

#include <string>

#include "LadNotation.h"
#include "model/StlToLad.h"
#include "platform/text/Text.h"

using namespace Tovra;

namespace {

StlLine Line(const char16_t* mnemonic, std::vector<std::u16string> operands = {}) {
  StlLine line;
  line.mnemonic = mnemonic;
  line.operands = std::move(operands);
  return line;
}

std::u16string Bit(const char* area, int n) { return plat::Utf8ToUtf16(area + std::to_string(n / 8) + "." + std::to_string(n % 8)); }

// Rotating through the shapes of everyday rungs: a self-holding circuit, series and parallel
// contacts with two outputs, a branch with LPS/LRD/LPP, a timer, a move box and a counter.
std::vector<StlLine> TypicalNetwork(int n) {
  const std::u16string a = Bit("I", n % 128), b = Bit("I", (n + 1) % 128), c = Bit("M", n % 256),
                       q = Bit("Q", n % 64), r = Bit("Q", (n + 7) % 64);
  switch (n % 6) {
    case 0:
      return {Line(u"LD", {a}), Line(u"O", {q}), Line(u"AN", {b}), Line(u"=", {q})};
    case 1:
      return {Line(u"LD", {a}), Line(u"A", {b}), Line(u"LD", {c}), Line(u"AN", {a}),
              Line(u"OLD"),     Line(u"A", {c}), Line(u"=", {q}),  Line(u"=", {r})};
    case 2:
      return {Line(u"LD", {a}),  Line(u"LPS"),    Line(u"A", {b}), Line(u"=", {q}), Line(u"LRD"),
              Line(u"AN", {c}),  Line(u"=", {r}), Line(u"LPP"),    Line(u"A", {c}), Line(u"S", {q, u"1"})};
    case 3:
      return {Line(u"LD", {a}), Line(u"AN", {b}), Line(u"TON", {u"T" + plat::Utf8ToUtf16(std::to_string(n % 64)), u"100"}),
              Line(u"=", {q})};
    case 4:
      return {Line(u"LD", {a}), Line(u"EU"), Line(u"ALD"), Line(u"MOVW", {u"16", u"VW10"}), Line(u"=", {q})};
    default:
      return {Line(u"LD", {a}), Line(u"LD", {b}), Line(u"CTU", {u"C" + plat::Utf8ToUtf16(std::to_string(n % 64)), u"20"}),
              Line(u"=", {q})};
  }
}

void BM_StlToLad10000Networks(benchmark::State& state) {
  const ManagerFun& library = varn_test::FixtureLibrary();
  std::vector<Network> source(10000);
  for (int i = 0; i < 10000; ++i) {
    source[size_t(i)].form = FormStl;
    source[size_t(i)].stlLines = TypicalNetwork(i);
  }
  std::vector<Network> networks;
  for (auto _ : state) {
    state.PauseTiming();
    networks = source;  // the converted copies of the last round are freed outside the timing
    state.ResumeTiming();
    for (Network& network : networks) ConvertNetworkToLad(network, library);
    benchmark::DoNotOptimize(networks.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_StlToLad10000Networks)->Unit(benchmark::kMillisecond);

// One long network: 500 rungs of a contact in series with a parallel pair, each with two coils,
// all on one rail.
void BM_StlToLadLongNetwork(benchmark::State& state) {
  const ManagerFun& library = varn_test::FixtureLibrary();
  Network source;
  source.form = FormStl;
  for (int n = 0; n < 500; ++n) {
    const std::vector<StlLine> rung = TypicalNetwork(n * 6 + 1);
    source.stlLines.insert(source.stlLines.end(), rung.begin(), rung.end());
  }
  Network network;
  for (auto _ : state) {
    state.PauseTiming();
    network = source;
    state.ResumeTiming();
    ConvertNetworkToLad(network, library);
    benchmark::DoNotOptimize(network.lad.elements.data());
  }
}
BENCHMARK(BM_StlToLadLongNetwork)->Unit(benchmark::kMillisecond);

}  // namespace
