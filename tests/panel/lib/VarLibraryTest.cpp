#include <gtest/gtest.h>

#include "PanelTestSupport.h"
#include "lib/VarLibrary.h"

using namespace Tovra;
using paneltest::ExpectError;
using paneltest::TempFolder;

namespace {

const char kRoot[] = "<ManagerVar FxMode=\"1\" Prefix8=\"o#\" Prefix10=\"K\" Prefix16=\"H\" PrefixAutoBase=\"16\">";

QByteArray Region(const char* name, const char* area, const QByteArray& inner = {}, const char* use = "V", const char* extra = "Comment=\"c\"") {
  return QByteArray("<Region Slot=\"3\" Name=\"") + name + "\" Area=\"" + area + "\" AreaBegin=\"0\" AreaEnd=\"16\" Use=\"" + use +
         "\" GroupEnable=\"0\" OffsetBegin=\"0\" OffsetLength=\"1\" OffsetBase=\"10\""
         " BitOffsetBegin=\"0\" BitOffsetLength=\"1\" BitOffsetBase=\"10\" " + extra + ">" + inner + "</Region>";
}

QByteArray Library(const QByteArray& content) {
  return QByteArray(kRoot) + Region("L", "Local") + Region("C", "Const") + content + "</ManagerVar>";
}

}  // namespace

TEST(PanelVarLibrary, SharedFixturesLoad) {
  VarLibrary standard;
  standard.Load(paneltest::FixtureKvel() + QStringLiteral("/FixStd/ManagerVar_en_US.xml"));
  EXPECT_EQ(standard.FxMode, 0);
  EXPECT_EQ(standard.PackVar.Offset.Pos, 16);
  EXPECT_EQ(standard.PackVar.K.Pos, -1);
  EXPECT_EQ(standard.AreaIndex[kAreaConst].size(), 1);
  uint32_t word = 0;
  EXPECT_TRUE(standard.ResolveAddress(QStringLiteral("Dv:"), QStringLiteral("SMD40"), word));

  VarLibrary fx;
  fx.Load(paneltest::FixtureKvel() + QStringLiteral("/FixFx/ManagerVar_en_US.xml"));
  EXPECT_EQ(fx.FxMode, 1);
  EXPECT_EQ(fx.PackVar.Z.Pos, 12);
  EXPECT_EQ(fx.PackInst.Index.Length, 16);
}

TEST(PanelVarLibrary, ValuesAndOrder) {
  TempFolder temp;
  const QByteArray content =
      "<PackVar UsePos=\"0\" UseLength=\"4\" SlotPos=\"4\" SlotLength=\"4\" WidthPos=\"8\" WidthLength=\"4\" BitPos=\"12\" BitLength=\"4\""
      " OffsetPos=\"16\" OffsetLength=\"16\" KPos=\"-1\" KLength=\"-1\" ZPos=\"-1\" ZLength=\"-1\"/>"
      "<PackVar UsePos=\"1\" UseLength=\"2\" SlotPos=\"4\" SlotLength=\"4\" WidthPos=\"8\" WidthLength=\"4\" BitPos=\"12\" BitLength=\"4\""
      " OffsetPos=\"16\" OffsetLength=\"16\" KPos=\"-1\" KLength=\"-1\" ZPos=\"16#1F\" ZLength=\"1\"/>"
      "<PackInst TypePos=\"0\" TypeLength=\"8\" SizePos=\"8\" SizeLength=\"8\" IndexPos=\"16\" IndexLength=\"16\"/>" +
      Region("Q", "Do",
             "<Access Name=\"B\" Width=\"Byte\" Step=\"Byte\" Offset=\"Byte\"><Marker Begin=\"1\" End=\"2\" BitBegin=\"-1\" BitEnd=\"-1\""
             " Value=\"${one}${一}${um}\"/><Marker Begin=\"5\" End=\"6\" BitBegin=\"0\" BitEnd=\"8\" Value=\"five\"/></Access>"
             "<Access Name=\"W\" Width=\"Word\" Step=\"Byte\" Offset=\"Byte\"/>",
             "VZ") +
      Region("I", "Di", {}, "V", "") + Region("S", "Static", {}, "XV") + Region("M", "Ro", {}, "zv");
  VarLibrary library;
  library.Load(temp.Write(QStringLiteral("v.xml"), Library(content)));
  EXPECT_EQ(library.Prefix8, QStringLiteral("o#"));
  EXPECT_EQ(library.Prefix16, QStringLiteral("H"));
  EXPECT_EQ(library.PrefixAutoBase, 16);
  EXPECT_EQ(library.PackVar.Use.Pos, 1);  // the second PackVar counts
  EXPECT_EQ(library.PackVar.Z.Pos, 31);
  ASSERT_EQ(library.Regions.size(), 6);
  const VarRegion& q = library.Regions[2];
  EXPECT_EQ(q.Name, QStringLiteral("Q"));
  EXPECT_EQ(q.Use, 10);
  EXPECT_EQ(library.Regions[4].Use, 2);
  EXPECT_EQ(library.Regions[5].Use, 0);
  ASSERT_EQ(q.Accesses.size(), 2);
  EXPECT_EQ(q.Accesses[1].Width, kWidthWord);
  ASSERT_EQ(q.Accesses[0].Markers.size(), 2);
  EXPECT_EQ(q.Accesses[0].Markers[0].BitBegin, -1);
  EXPECT_EQ(q.Accesses[0].Markers[1].Value, QStringLiteral("five"));
  EXPECT_EQ(library.Regions[3].Comment, QString());
  EXPECT_EQ(library.AreaIndex[kAreaStatic], QList<int>{4});
  EXPECT_EQ(library.IoIndex, (QList<int>{3, 2, 5}));  // Di, then Do, then Ro
}

TEST(PanelVarLibrary, UseLetters) {
  const std::pair<const char*, int32_t> cases[] = {{"VZ", 10}, {"", 0}, {"X", 0}, {"XV", 2}, {"zv", 0}, {"AVPZ", 15}};
  for (const auto& [text, flags] : cases) EXPECT_EQ(ParseUseFlags(QString::fromUtf8(text)), flags) << text;
}

TEST(PanelVarLibrary, GrammarErrors) {
  const QByteArray accessOpen = "<Region Slot=\"3\" Name=\"V\" Area=\"Ro\" AreaBegin=\"0\" AreaEnd=\"16\" Use=\"V\" GroupEnable=\"0\" OffsetBegin=\"0\""
                                " OffsetLength=\"1\" OffsetBase=\"10\" BitOffsetBegin=\"0\" BitOffsetLength=\"1\" BitOffsetBase=\"10\">\n";
  const paneltest::GrammarCase cases[] = {
      {"other root", "<ManagerFun/>", "XmlNameError", 1, 13},
      {"access under the root", "\n<Access Name=\"\" Width=\"Bit\" Step=\"Bit\" Offset=\"Bit\"/>", "XmlNameError", 2, 53},
      {"marker in a region", "%R<Marker Begin=\"0\" End=\"0\" BitBegin=\"0\" BitEnd=\"0\" Value=\"\"/>", "XmlNameError", 2, 60},
      {"element in PackVar", "<PackVar UsePos=\"0\" UseLength=\"4\" SlotPos=\"4\" SlotLength=\"4\" WidthPos=\"8\" WidthLength=\"4\" BitPos=\"12\""
       " BitLength=\"4\" OffsetPos=\"16\" OffsetLength=\"16\" KPos=\"-1\" KLength=\"-1\" ZPos=\"-1\" ZLength=\"-1\">\n<X/>", "XmlStatusError", 2, 4},
      {"element in PackInst", "<PackInst TypePos=\"0\" TypeLength=\"8\" SizePos=\"8\" SizeLength=\"8\" IndexPos=\"16\" IndexLength=\"16\">\n<X/>",
       "XmlStatusError", 2, 4},
      {"element in a marker", "%R<Access Name=\"\" Width=\"Bit\" Step=\"Byte\" Offset=\"Byte\">\n<Marker Begin=\"0\" End=\"0\" BitBegin=\"0\" BitEnd=\"0\" Value=\"\"><X/>",
       "XmlStatusError", 3, 63},
      {"missing PackVar value", "\n<PackVar UsePos=\"0\"/>", "XmlValueError", 2, 21},
      {"lower-case area", "\n<Region Slot=\"1\" Name=\"V\" Area=\"di\">", "XmlValueError", 2, 36},
      {"upper-case area", "\n<Region Slot=\"1\" Name=\"V\" Area=\"DI\">", "XmlValueError", 2, 36},
      {"missing slot", "\n<Region Name=\"V\" Area=\"Di\">", "XmlValueError", 2, 27},
      {"DWORD width", "%R<Access Name=\"\" Width=\"DWORD\" Step=\"Byte\" Offset=\"Byte\">", "XmlValueError", 2, 56},
      {"DWord step", "%R<Access Name=\"\" Width=\"Dword\" Step=\"DWord\" Offset=\"Byte\">", "XmlValueError", 2, 57},
      {"bad marker number", "%R<Access Name=\"\" Width=\"Bit\" Step=\"Byte\" Offset=\"Byte\">\n<Marker Begin=\"x\"/>", "XmlValueError", 3, 19},
      {"malformed text", "\n<Region Slot=\"1\" Name=\"${}\">", "XmlValueError", 2, 28},
      {"cut off", "\n<PackInst", "XmlParseErrr", 2, 9},
  };
  paneltest::CheckGrammarErrors(
      cases,
      [&](QByteArray xml) {
        xml.replace("%R", accessOpen);
        return xml.startsWith("<Manager") ? xml : QByteArray(kRoot) + xml;
      },
      [](const QString& path) { VarLibrary().Load(path); });
  EXPECT_EQ(ExpectError([] { VarLibrary().Load(QStringLiteral("/nonexistent.xml")); }).key, QByteArray("XmlOpenFileError"));
}

// The numbers that size operand texts and memory areas are bounded as they are read, with the
// bounds of the programming tool's reader; the error names the file, the place and the attribute.
TEST(PanelVarLibrary, SizingNumbersAreBounded) {
  TempFolder temp;
  const struct {
    const char* attributes;
    const char* attribute;  // nullptr: loads
  } cases[] = {
      {"AreaBegin=\"0\" AreaEnd=\"2000000000\" OffsetLength=\"0\" BitOffsetLength=\"0\"", "AreaEnd"},
      {"AreaBegin=\"-1\" AreaEnd=\"8\" OffsetLength=\"0\" BitOffsetLength=\"0\"", "AreaBegin"},
      {"AreaBegin=\"0\" AreaEnd=\"8\" OffsetLength=\"2000000000\" BitOffsetLength=\"0\"", "OffsetLength"},
      {"AreaBegin=\"0\" AreaEnd=\"8\" OffsetLength=\"0\" BitOffsetLength=\"33\"", "BitOffsetLength"},
      {"AreaBegin=\"1048560\" AreaEnd=\"1048576\" OffsetLength=\"32\" BitOffsetLength=\"32\"", nullptr},
  };
  for (const auto& c : cases) {
    const QByteArray region = QByteArray("\n<Region Slot=\"1\" Name=\"V\" Area=\"Ro\" ") + c.attributes +
                              " Use=\"V\" GroupEnable=\"0\" OffsetBegin=\"0\" OffsetBase=\"10\" BitOffsetBegin=\"0\""
                              " BitOffsetBase=\"10\"/>";
    const QString path = temp.Write(QStringLiteral("v.xml"), Library(region));
    if (!c.attribute) {
      VarLibrary library;
      library.Load(path);
      EXPECT_EQ(library.Regions[2].AreaEnd, 1 << 20);
      continue;
    }
    const paneltest::ErrorPlace place = ExpectError([&] { VarLibrary().Load(path); });
    EXPECT_EQ(place.key, QByteArray("XmlValueError")) << c.attribute;
    EXPECT_EQ(place.file, path);
    EXPECT_EQ(place.line, 2);
    EXPECT_EQ(place.attribute, QString::fromLatin1(c.attribute));
  }
}

// A radix outside 8, 10 and 16 prints in decimal instead of bringing the editor down.
TEST(PanelVarLibrary, DescribingARegionOfAnOddRadix) {
  for (const char* radix : {"0", "1", "37"}) {
    TempFolder temp;
    const QByteArray region = QByteArray("<Region Slot=\"1\" Name=\"V\" Area=\"Ro\" AreaBegin=\"0\" AreaEnd=\"16\" Use=\"V\""
                                         " GroupEnable=\"0\" OffsetBegin=\"0\" OffsetLength=\"0\" OffsetBase=\"") +
                              radix + "\" BitOffsetBegin=\"0\" BitOffsetLength=\"0\" BitOffsetBase=\"10\">"
                              "<Access Name=\"B\" Width=\"Byte\" Step=\"Byte\" Offset=\"Byte\"/></Region>";
    VarLibrary library;
    library.Load(temp.Write(QStringLiteral("v.xml"), Library(region)));
    const auto [first, last] = library.AccessRangeTexts(library.Regions[2], library.Regions[2].Accesses[0]);
    EXPECT_EQ(first, QStringLiteral("VB0")) << radix;
    EXPECT_EQ(last, QStringLiteral("VB15")) << radix;
  }
}

TEST(PanelVarLibrary, IndexNeedsOneConstAndOneLocalRegion) {
  TempFolder temp;
  const QByteArray cases[] = {
      QByteArray(kRoot) + Region("L", "Local") + "</ManagerVar>",
      QByteArray(kRoot) + Region("L", "Local") + Region("L2", "Local") + Region("C", "Const") + "</ManagerVar>",
  };
  for (const QByteArray& xml : cases) {
    VarLibrary library;
    try {
      library.Load(temp.Write(QStringLiteral("v.xml"), xml));
      ADD_FAILURE() << "loaded";
    } catch (const ExceptionError& e) {
      EXPECT_EQ(e.Key(), QByteArray("XmlCreateError"));
      EXPECT_EQ(e.Detail(), QStringLiteral("::XmlCreateIndex()"));
      EXPECT_EQ(library.FxMode, 1);  // committed before the check
    }
  }
}

TEST(PanelVarLibrary, FailedReadKeepsTheCommittedValues) {
  TempFolder temp;
  VarLibrary library;
  library.Load(temp.Write(QStringLiteral("good.xml"), Library({})));
  EXPECT_THROW(library.Load(temp.Write(QStringLiteral("bad.xml"), "<ManagerVar FxMode=\"0\" Prefix8=\"\" Prefix10=\"\" Prefix16=\"\""
                                                                   " PrefixAutoBase=\"10\"><Region/></ManagerVar>")),
               ExceptionError);
  EXPECT_EQ(library.FxMode, 1);
  EXPECT_EQ(library.Regions.size(), 2);
}

TEST(PanelVarLibrary, ValueRangeTexts) {
  VarLibrary library;  // "10#" and "16#" prefixes, default radix 10
  const char* const expected[] = {"0 ~ 1", "16#00 ~ 16#FF", "16#0000 ~ 16#FFFF", "16#00000000 ~ 16#FFFFFFFF", "-128 ~ 127",
                                  "-32768 ~ 32767", "-2147483648 ~ 2147483647", "0 ~ 255", "0 ~ 65535", "0 ~ 4294967295", "REAL"};
  for (int type = 0; type <= 10; ++type) EXPECT_EQ(library.ValueRangeText(type), QString::fromUtf8(expected[type])) << type;
  library.PrefixAutoBase = 16;
  EXPECT_EQ(library.ValueRangeText(1), QStringLiteral("00 ~ FF"));
  EXPECT_EQ(library.ValueRangeText(5), QStringLiteral("10#-32768 ~ 10#32767"));
  for (int bad : {-1, 11}) {
    try {
      library.ValueRangeText(bad);
      ADD_FAILURE() << bad;
    } catch (const ExceptionError& e) {
      EXPECT_EQ(e.Key(), QByteArray("LogicError"));
    }
  }
}
