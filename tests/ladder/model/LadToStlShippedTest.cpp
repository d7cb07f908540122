// The shipped PLC types, as the build stages them, convert everyday ladders into their own
// mnemonics: the standard set, and the FX set with its boxes several columns wide.
#include <gtest/gtest.h>

#include "LadNotation.h"
#include "env/Exceptions.h"
#include "model/LadToStl.h"
#include "platform/text/Text.h"
#include "support/TestPaths.h"

using namespace Tovra;

TEST(LadToStl, ShippedTypesConvertWithTheirOwnMnemonics) {
  struct Case {
    const char* type;
    std::vector<std::string> rows;
    std::vector<std::string> stl;
  };
  const Case cases[] = {
      {"ZR50-TLMQV81",
       {"NO(I0.0)| NC(I0.1) OUT(Q0.0)", ". NO(I0.2) OUT(Q0.1)"},
       {"LD I0.0", "LPS", "AN I0.1", "= Q0.0", "LPP", "A I0.2", "= Q0.1"}},
      {"ZR50-TLMQV81", {"NO(I0.0)| OUT(Q0.0)", "NO(I0.1)"}, {"LD I0.0", "O I0.1", "= Q0.0"}},
      {"ZR32-KPTN40",
       {"LD(X000)| LDI(X001) OUT(Y000)", ". LD(X002) OUT(Y001)"},
       {"LD X000", "MPS", "ANI X001", "OUT Y000", "MPP", "AND X002", "OUT Y001"}},
      // A compare contact takes one column for its name and one per operand.
      {"ZR32-KPTN40", {"=(K10,D0) . . OUT(Y002)"}, {"LD= K10, D0", "OUT Y002"}},
      {"ZR32-KPTN40", {"LD(X000) MOV(K1,D0)"}, {"LD X000", "MOV K1, D0"}},
      {"ZR32-KPTN40", {"LD(X000)| OUT(T0,K10)", "LD(X003)"}, {"LD X000", "OR X003", "OUT T0, K10"}},
  };
  for (const Case& c : cases) {
    ManagerFun library;
    library.Load(plat::Utf8ToUtf16(varn_test::StageDir() + "/Kvel/" + c.type + "/ManagerFun_en_US.xml"), 0);
    Network network;
    network.lad = varn_test::ParseLad(library, c.rows);
    try {
      ConvertNetworkToStl(network, library);
    } catch (const ExceptionError& e) {
      ADD_FAILURE() << c.type << " " << c.rows[0] << ": " << plat::Utf16ToUtf8(e.Message());
      continue;
    }
    EXPECT_EQ(varn_test::StlText(network.stlLines), c.stl) << c.type << " " << c.rows[0];
  }
}
