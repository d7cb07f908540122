// Round trips through both converters over generated networks.
#include <gtest/gtest.h>

#include <random>

#include "LadDescribe.h"
#include "LadNotation.h"
#include "model/LadToStl.h"
#include "model/StlToLad.h"
#include "platform/text/Text.h"

using namespace Tovra;

namespace {

// Random STL networks of series and parallel contacts, with several outputs, branches saved by
// LPS and read by LRD and LPP, boxes with one and two power inputs, and second rungs.
class StlGenerator {
 public:
  explicit StlGenerator(uint32_t seed) : random_(seed) {}

  std::vector<StlLine> Network() {
    lines_.clear();
    const int rungs = Pick(1, 2);
    for (int r = 0; r < rungs; ++r) Rung();
    return lines_;
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  void Add(const char16_t* mnemonic, std::vector<std::u16string> operands = {}) {
    StlLine line;
    line.mnemonic = mnemonic;
    line.operands = std::move(operands);
    lines_.push_back(std::move(line));
  }
  std::u16string Bit(const char16_t* area) { return area + plat::Utf8ToUtf16(std::to_string(next_++ % 64)); }

  // Leaves one expression on the data stack.
  void Expression(int depth) {
    const int kind = depth <= 0 ? 0 : Pick(0, 4);
    switch (kind) {
      case 0:
      case 1:
        Add(Pick(0, 3) ? u"LD" : u"LDN", {Bit(u"I0.")});
        return;
      case 2:
        Expression(depth - 1);
        Expression(depth - 1);
        Add(u"ALD");
        return;
      case 3:
        Expression(depth - 1);
        Expression(depth - 1);
        Add(u"OLD");
        return;
      default:
        Expression(depth - 1);
        Expression(depth - 1);
        Add(u"CTU", {Bit(u"C"), u"10"});
        return;
    }
  }

  // Outputs of the expression on the top of the stack.
  void Outputs(int depth) {
    const int kind = depth <= 0 ? 0 : Pick(0, 3);
    if (kind == 0) {
      const int coils = Pick(1, 2);
      for (int i = 0; i < coils; ++i) Add(u"=", {Bit(u"Q0.")});
      return;
    }
    if (kind == 1) {
      Add(u"MOVW", {Bit(u"VW"), Bit(u"VW")});
      Outputs(depth - 1);
      return;
    }
    const int branches = Pick(2, 3);
    Add(u"LPS");
    for (int b = 0; b < branches; ++b) {
      if (b > 0) Add(b + 1 < branches ? u"LRD" : u"LPP");
      Expression(1);
      Add(u"ALD");
      Outputs(depth - 1);
    }
  }

  void Rung() {
    Expression(Pick(0, 3));
    Outputs(Pick(0, 2));
  }

  std::mt19937 random_;
  std::vector<StlLine> lines_;
  int next_ = 0;
};

}  // namespace

TEST(StlLadRoundTrip, CanonicalLadderAndStatementListSurviveBothWays) {
  const ManagerFun& library = varn_test::FixtureLibrary();
  StlGenerator generator(20261214);
  int converted = 0;
  for (int i = 0; i < 400; ++i) {
    Network source;
    source.form = FormStl;
    source.stlLines = generator.Network();
    // The generated STL, through both converters, gives the canonical statement list and the
    // canonical ladder of the network.
    Network canonical = source;
    ConvertNetworkToLad(canonical, library);
    ConvertNetworkToStl(canonical, library);
    const std::vector<StlLine> stl = canonical.stlLines;
    ConvertNetworkToLad(canonical, library);
    const LadDiagram lad = canonical.lad;
    // The canonical ladder goes to STL and back unchanged...
    Network trip = canonical;
    ConvertNetworkToStl(trip, library);
    ConvertNetworkToLad(trip, library);
    ASSERT_EQ(varn_test::Describe(trip.lad), varn_test::Describe(lad))
        << "network " << i << "\n" << testing::PrintToString(varn_test::StlText(source.stlLines));
    ASSERT_EQ(trip.lad, lad);
    // ...and so does the canonical statement list through LAD.
    ConvertNetworkToStl(trip, library);
    ASSERT_EQ(varn_test::StlText(trip.stlLines), varn_test::StlText(stl)) << "network " << i;
    ASSERT_EQ(trip.stlLines, stl);
    ++converted;
  }
  EXPECT_EQ(converted, 400);
}
