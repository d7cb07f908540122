#include <gtest/gtest.h>

#include <QFile>

#include "PanelTestSupport.h"
#include "lib/PlcTypeCatalogue.h"
#include "support/TestPaths.h"

using namespace Tovra;
using paneltest::ExpectError;
using paneltest::TempFolder;

namespace {

QByteArray FixtureFile(const char* relative) {
  QFile file(paneltest::FixtureKvel() + u'/' + QString::fromUtf8(relative));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative;
  return file.readAll();
}

// The environment's PLC name and suffix for one test, put back afterwards.
class EnvironmentScope {
 public:
  explicit EnvironmentScope(const QString& plcName) : saved_(GlobalEnvironment()) {
    GlobalEnvironment().PlcName = plcName;
    GlobalEnvironment().LangSuffix = QStringLiteral("en_US");
  }
  ~EnvironmentScope() { GlobalEnvironment() = saved_; }

 private:
  PanelEnvironment saved_;
};

// A type folder under <root>/Kvel/<folder> made of the standard fixture with another name and
// another description.
void WriteType(const TempFolder& temp, const QString& folder, const QByteArray& plcName, const QByteArray& description = {}) {
  const QString base = QStringLiteral("Kvel/") + folder;
  QByteArray plcType = description.isEmpty() ? FixtureFile("FixStd/PlcType_en_US.xml") : description;
  plcType.replace("PlcName=\"FIX-STD\"", "PlcName=\"" + plcName + "\"");
  temp.Write(base + QStringLiteral("/PlcType_en_US.xml"), plcType);
  temp.Write(base + QStringLiteral("/ManagerFun_en_US.xml"), FixtureFile("FixStd/ManagerFun_en_US.xml"));
  temp.Write(base + QStringLiteral("/ManagerVar_en_US.xml"), FixtureFile("FixStd/ManagerVar_en_US.xml"));
}

QStringList Names(const PlcTypeCatalogue& catalogue) {
  QStringList names;
  for (const PlcTypeEntry* entry : catalogue.List()) names.append(entry->PlcName());
  return names;
}

}  // namespace

TEST(PanelPlcType, SharedFixtureTypes) {
  EnvironmentScope environment(QStringLiteral("FIX-STD"));
  PlcTypeEntry standard;
  standard.Load(paneltest::FixtureKvel() + QStringLiteral("/FixStd/PlcType_en_US.xml"));
  const PlcTypeDescription& d = standard.Description();
  EXPECT_EQ(standard.PlcName(), QStringLiteral("FIX-STD"));
  EXPECT_EQ(d.PlcInfor, QStringLiteral("Test PLC type with the standard mnemonics"));
  EXPECT_EQ(d.ImageFile, QStringLiteral("FixStd.bmp"));
  ASSERT_EQ(d.Items.size(), 3);
  EXPECT_EQ(d.Items[2].Value, QStringLiteral("14/10"));
  EXPECT_EQ(d.SymbolVar.SizeItem, 512u);
  EXPECT_EQ(standard.SizeBinaryLcd(), 32768u);
  EXPECT_EQ(standard.PackSize(), 128u);
  EXPECT_EQ(standard.Folder(), paneltest::FixtureKvel() + QStringLiteral("/FixStd"));
  // The pack codes of the panel download.
  for (int code : {0x110, 0x111, 0x120, 0x1050, 0xA00, 0xA01, 0xB22, 0xB23, 0xB24}) {
    EXPECT_TRUE(standard.SupportsPackCode(code)) << std::hex << code;
  }
  EXPECT_FALSE(standard.SupportsPackCode(0x121));
  EXPECT_FALSE(standard.SupportsPackCode(0xC00));
  EXPECT_GE(standard.Functions().IndexAnd, 0);
  uint32_t word = 0;
  EXPECT_TRUE(standard.Variables().ResolveAddress(QStringLiteral("Dv:"), QStringLiteral("SMD40"), word));

  PlcTypeEntry fx;
  fx.Load(paneltest::FixtureKvel() + QStringLiteral("/FixFx/PlcType_en_US.xml"));
  EXPECT_EQ(fx.PlcName(), QStringLiteral("FIX-FX"));
  EXPECT_EQ(fx.Description().FxMode, 1u);
  EXPECT_TRUE(fx.Variables().ResolveAddress(QStringLiteral("Wv:"), QStringLiteral("K4M0"), word));
}

TEST(PanelPlcType, DescriptionGrammar) {
  const char root[] = "<PlcType PlcName=\"T\" PlcInfor=\"\" FxMode=\"0\">";
  const paneltest::GrammarCase cases[] = {
      {"other root", "<ManagerVar/>", "XmlNameError", 1, 13},
      {"property under the root", "\n<Property/>", "XmlNameError", 2, 11},
      {"item outside Describe", "\n<Item Key=\"a\" Value=\"b\"/>", "XmlNameError", 2, 25},
      {"element inside an item", "<Describe ImageFile=\"\"><Item Key=\"a\" Value=\"b\">\n<X/>", "XmlStatusError", 2, 4},
      {"element inside a property",
       "<StatusChart SizePage=\"1\" SizePageInit=\"1\" SizeItemRow=\"1\" SizeItemColumn=\"1\">"
       "<Property PageBegin=\"0\" PageEnd=\"0\" GroupName=\"\" Address=\"\" Symbol=\"\" Comment=\"\">\n<X/>",
       "XmlStatusError", 2, 4},
      {"element inside Communication", "<Communication FileName=\"\" ExchSelf=\"1\" ExchPackSize=\"1\" ExchSupport=\"\">\n<X/>",
       "XmlStatusError", 2, 4},
      {"missing PlcName", "<PlcType PlcInfor=\"\" FxMode=\"0\">", "XmlValueError", 1, 32},
      {"empty number", "\n<DataBlock SizePage=\"\" SizePageInit=\"1\" SizeItem=\"1\" SizeItemInit=\"1\"/>", "XmlValueError", 2, 71},
      {"missing SizeBinaryLcd", "\n<ProgramBlock SizeBinaryConst=\"1\" SizeBinaryInstruction=\"1\"/>", "XmlValueError", 2, 61},
      {"function attribute missing", "<ProgramBlock SizeBinaryConst=\"1\" SizeBinaryInstruction=\"1\" SizeBinaryLcd=\"1\">\n<Function GroupName=\"g\"/>",
       "XmlValueError", 2, 25},
      {"malformed text", "\n<Describe ImageFile=\"${}\"/>", "XmlValueError", 2, 27},
      {"cut off", "\n<Describe ImageFile=\"a\">", "XmlParseErrr", 2, 24},
  };
  EnvironmentScope environment(QStringLiteral("T"));
  paneltest::CheckGrammarErrors(
      cases,
      [&](const QByteArray& xml) { return xml.startsWith("<PlcType") || xml.startsWith("<Manager") ? xml : QByteArray(root) + xml; },
      [](const QString& path) { PlcTypeEntry().Load(path); });
}

TEST(PanelPlcType, RepeatedElementsAndForeignOnes) {
  TempFolder temp;
  EnvironmentScope environment(QStringLiteral("T"));
  const QByteArray description =
      "<PlcType PlcName=\"T\" PlcInfor=\"i\" FxMode=\"0\" Name=\"ignored\">"
      "<Module><Status Value=\"0\" Comment=\"x\"><Deeper/></Status></Module><FatalErrors><Error Id=\"1\"/></FatalErrors>"
      "<SymbolVar SizePage=\"1\" SizePageInit=\"1\" SizeItem=\"1\" SizeItemInit=\"1\">"
      "<Property PageBegin=\"0\" PageEnd=\"0\" GroupName=\"a\" Address=\"\" Symbol=\"\" Comment=\"\"/></SymbolVar>"
      "<SymbolVar SizePage=\"2\" SizePageInit=\"2\" SizeItem=\"9\" SizeItemInit=\"2\">"
      "<Property PageBegin=\"0\" PageEnd=\"0\" GroupName=\"b\" Address=\"\" Symbol=\"\" Comment=\"\"/></SymbolVar>"
      "<NonFatalErrors/>"
      "<ProgramBlock SizeBinaryConst=\"1\" SizeBinaryInstruction=\"1\" SizeBinaryLcd=\"16#400\">"
      "<Function GroupName=\"f\" SizePage=\"1\" SizePageInit=\"1\" SizeItem=\"1\" SizeItemInit=\"1\" SizeParamLocal=\"1\""
      " EnableParamLocalIn=\"1\" EnableParamLocalOut=\"1\" EnableParamLocalInOut=\"1\" EnableParamLocalTemp=\"1\""
      " EnableParamDynamic=\"1\" EnableParamStatic=\"1\" Subroutine=\"0\">"
      "<Property PageBegin=\"1\" PageEnd=\"1\" GroupName=\"p1\" Address=\"\" Symbol=\"\" Comment=\"\"/>"
      "<Property PageBegin=\"2\" PageEnd=\"2\" GroupName=\"p2\" Address=\"\" Symbol=\"\" Comment=\"\"/></Function></ProgramBlock>"
      "</PlcType>";
  WriteType(temp, QStringLiteral("T"), "T", description);
  PlcTypeEntry entry;
  entry.Load(temp.Path() + QStringLiteral("/Kvel/T/PlcType_en_US.xml"));
  const PlcTypeDescription& d = entry.Description();
  EXPECT_EQ(d.SymbolVar.SizeItem, 9u);
  ASSERT_EQ(d.SymbolVar.Properties.size(), 2);
  EXPECT_EQ(d.SymbolVar.Properties[1].GroupName, QStringLiteral("b"));
  EXPECT_EQ(entry.SizeBinaryLcd(), 0x400u);
  ASSERT_EQ(d.ProgramBlock.Functions.size(), 1);
  ASSERT_EQ(d.ProgramBlock.Functions[0].Properties.size(), 2);
  EXPECT_EQ(d.ProgramBlock.Functions[0].Properties[1].GroupName, QStringLiteral("p2"));
  EXPECT_TRUE(d.DataBlock.Properties.isEmpty());
  // No Communication element: no support entries, packet size 0.
  EXPECT_EQ(entry.PackSize(), 0u);
  EXPECT_FALSE(entry.SupportsPackCode(0));
}

TEST(PanelPlcType, ExchangeSupportList) {
  struct Case {
    const char* text;
    bool ok;
    QList<uint32_t> entries;
  };
  const Case cases[] = {
      {"FF00|0B00", true, {0xFF000B00u}},
      {"FF00|0B00|FFFF|0120", true, {0xFF000B00u, 0xFFFF0120u}},
      {"", true, {}},
      {"FF00", false, {}},
      {"FF00|0B00|", false, {}},
      {"FF00|xyz", false, {}},
      {"1FFFF|0000", false, {}},
  };
  TempFolder temp;
  EnvironmentScope environment(QStringLiteral("T"));
  for (const Case& c : cases) {
    const QByteArray description =
        QByteArray("<PlcType PlcName=\"T\" PlcInfor=\"\" FxMode=\"0\"><Communication FileName=\"\" ExchSelf=\"1\" ExchPackSize=\"64\""
                   " ExchSupport=\"") + c.text + "\"/></PlcType>";
    WriteType(temp, QStringLiteral("T"), "T", description);
    const QString path = temp.Path() + QStringLiteral("/Kvel/T/PlcType_en_US.xml");
    PlcTypeEntry entry;
    try {
      entry.Load(path);
      EXPECT_TRUE(c.ok) << c.text;
      EXPECT_EQ(entry.SupportList(), c.entries) << c.text;
    } catch (const ExceptionError& e) {
      EXPECT_FALSE(c.ok) << c.text;
      EXPECT_EQ(e.Key(), QByteArray("XmlExchSupportMaskError")) << c.text;
      EXPECT_EQ(paneltest::PlaceOf(e).file, path);
    }
  }
  PlcTypeEntry entry;
  WriteType(temp, QStringLiteral("T"), "T",
            "<PlcType PlcName=\"T\" PlcInfor=\"\" FxMode=\"0\"><Communication FileName=\"\" ExchSelf=\"1\" ExchPackSize=\"64\""
            " ExchSupport=\"FF00|0B00\"/></PlcType>");
  entry.Load(temp.Path() + QStringLiteral("/Kvel/T/PlcType_en_US.xml"));
  EXPECT_TRUE(entry.SupportsPackCode(0x0B00));
  EXPECT_TRUE(entry.SupportsPackCode(0x0BFF));
  EXPECT_FALSE(entry.SupportsPackCode(0x0C00));
}

TEST(PanelPlcType, LibraryErrorsPassThrough) {
  TempFolder temp;
  EnvironmentScope environment(QStringLiteral("T"));
  WriteType(temp, QStringLiteral("T"), "T");
  QFile::remove(temp.Path() + QStringLiteral("/Kvel/T/ManagerVar_en_US.xml"));
  PlcTypeEntry entry;
  const auto place = ExpectError([&] { entry.Load(temp.Path() + QStringLiteral("/Kvel/T/PlcType_en_US.xml")); });
  EXPECT_EQ(place.key, QByteArray("XmlOpenFileError"));
  EXPECT_EQ(place.file, temp.Path() + QStringLiteral("/Kvel/T/ManagerVar_en_US.xml"));
}

TEST(PanelCatalogue, OrderSelectionAndFallback) {
  TempFolder temp;
  WriteType(temp, QStringLiteral("b"), "TYPE-B");
  WriteType(temp, QStringLiteral("A"), "TYPE-A");
  WriteType(temp, QStringLiteral("c"), "TYPE-B");
  temp.Write(QStringLiteral("Kvel/readme.txt"), "not a type");

  EnvironmentScope environment(QStringLiteral("type-b"));  // differs only in case: matches nothing
  PlcTypeCatalogue catalogue;
  catalogue.Load(temp.Path());
  EXPECT_EQ(Names(catalogue), (QStringList{"TYPE-A", "TYPE-B", "TYPE-B"}));
  EXPECT_EQ(GlobalEnvironment().PlcName, QStringLiteral("TYPE-A"));
  EXPECT_EQ(catalogue.Current(), nullptr);
  EXPECT_TRUE(catalogue.SelectConfigured());
  EXPECT_EQ(catalogue.Current(), catalogue.List()[0]);

  EXPECT_TRUE(catalogue.Select(QStringLiteral("TYPE-B")));
  EXPECT_EQ(catalogue.Current(), catalogue.List()[1]);  // the first of the two
  EXPECT_FALSE(catalogue.Select(QStringLiteral("NONE")));
  EXPECT_EQ(catalogue.Current(), catalogue.List()[1]);
  EXPECT_TRUE(catalogue.HasName(QStringLiteral("TYPE-A")));
  EXPECT_FALSE(catalogue.HasName(QStringLiteral("type-a")));
}

TEST(PanelCatalogue, KeepsAConfiguredNameThatExists) {
  TempFolder temp;
  WriteType(temp, QStringLiteral("A"), "TYPE-A");
  WriteType(temp, QStringLiteral("B"), "TYPE-B");
  EnvironmentScope environment(QStringLiteral("TYPE-B"));
  PlcTypeCatalogue catalogue;
  catalogue.Load(temp.Path());
  EXPECT_EQ(GlobalEnvironment().PlcName, QStringLiteral("TYPE-B"));
  EXPECT_TRUE(catalogue.SelectConfigured());
  EXPECT_EQ(catalogue.Current()->PlcName(), QStringLiteral("TYPE-B"));
}

TEST(PanelCatalogue, EmptyOrBrokenFolders) {
  EnvironmentScope environment(QStringLiteral("X"));
  TempFolder none;
  EXPECT_EQ(ExpectError([&] { PlcTypeCatalogue().Load(none.Path()); }).key, QByteArray("InitKvelEmpty"));
  TempFolder empty;
  empty.Write(QStringLiteral("Kvel/file.xml"), "x");
  EXPECT_EQ(ExpectError([&] { PlcTypeCatalogue().Load(empty.Path()); }).key, QByteArray("InitKvelEmpty"));

  TempFolder broken;
  WriteType(broken, QStringLiteral("A"), "TYPE-A");
  broken.Write(QStringLiteral("Kvel/B/readme.txt"), "no description");
  WriteType(broken, QStringLiteral("C"), "TYPE-C");
  PlcTypeCatalogue catalogue;
  const auto place = ExpectError([&] { catalogue.Load(broken.Path()); });
  EXPECT_EQ(place.key, QByteArray("XmlOpenFileError"));
  EXPECT_EQ(place.file, broken.Path() + QStringLiteral("/Kvel/B/PlcType_en_US.xml"));
  EXPECT_EQ(catalogue.List().size(), 2);  // C was not read; the failing entry stays
}

TEST(PanelCatalogue, SharedFixtureFolder) {
  EnvironmentScope environment(QStringLiteral("FIX-FX"));
  PlcTypeCatalogue catalogue;
  catalogue.Load(QString::fromStdString(varn_test::FixturesDir()));
  EXPECT_EQ(Names(catalogue), (QStringList{"FIX-FX", "FIX-STD"}));
  EXPECT_TRUE(catalogue.SelectConfigured());
  EXPECT_EQ(catalogue.Current()->Description().FxMode, 1u);
}
