// Parse, resolve and print 100,000 operand texts against the standard and the FX fixture
// libraries, as a compile or a conversion does for every operand of every network.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "env/AccessKey.h"
#include "env/ManagerVar.h"
#include "env/OperandResolve.h"
#include "platform/text/Text.h"
#include "support/TestPaths.h"

namespace {

constexpr size_t kOperands = 100000;

Tovra::ManagerVar LoadFixture(const char* folder) {
  Tovra::ManagerVar library;
  library.Load(plat::Utf8ToUtf16(varn_test::FixturesDir() + "/Kvel/" + folder + "/ManagerVar_en_US.xml"));
  return library;
}

// Operand texts spread over every region and access, with a share of texts that do not resolve.
std::vector<std::u16string> MakeTexts(bool fx) {
  std::vector<std::u16string> texts;
  texts.reserve(kOperands);
  for (size_t i = 0; texts.size() < kOperands; ++i) {
    const std::u16string n = plat::Utf8ToUtf16(std::to_string(i % 1000));
    const std::u16string bit = plat::Utf8ToUtf16(std::to_string(i % 8));
    if (fx) {
      const char16_t* forms[] = {u"M", u"K4M", u"K8M", u"D", u"D", u"L", u"X"};
      std::u16string text = forms[i % 7] + n;
      if (i % 5 == 0) text += u"Z1";
      texts.push_back(text);
    } else {
      const char16_t* forms[] = {u"V", u"VB", u"VW", u"VD", u"I", u"LW", u"&VB", u"*VD", u"Q"};
      const std::u16string form = forms[i % 9];
      texts.push_back(form == u"V" || form == u"I" ? form + n + u"." + bit : form + n);
    }
  }
  return texts;
}

void Run(benchmark::State& state, const char* folder, bool fx, const char16_t* key) {
  const Tovra::ManagerVar library = LoadFixture(folder);
  const std::vector<std::u16string> texts = MakeTexts(fx);
  std::u16string back;
  back.reserve(32);
  size_t resolved = 0;
  for (auto _ : state) {
    resolved = 0;
    for (const std::u16string& text : texts) {
      uint32_t word = 0;
      const bool ok = key ? Tovra::OperandTextToCodeForKey(text, library, key, word)
                          : Tovra::OperandTextToCode(text, library, word);
      if (!ok) continue;
      ++resolved;
      if (key) {
        Tovra::OperandCodeToTextForKey(library, key, word, back);
      } else {
        Tovra::OperandCodeToText(library, word, back);
      }
      benchmark::DoNotOptimize(back.data());
    }
  }
  state.counters["resolved"] = double(resolved);
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(texts.size()));
}

void BM_Standard(benchmark::State& state) { Run(state, "FixStd", false, nullptr); }
void BM_StandardForKey(benchmark::State& state) { Run(state, "FixStd", false, u"Dvap:-:Lv:"); }
void BM_Fx(benchmark::State& state) { Run(state, "FixFx", true, nullptr); }

BENCHMARK(BM_Standard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StandardForKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fx)->Unit(benchmark::kMillisecond);

}  // namespace
