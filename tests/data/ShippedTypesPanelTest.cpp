// The shipped PLC types as the panel editor reads them, in its three languages: the entry with
// both libraries, the packet size and the pack codes of the panel download, and the password
// page's operand.
#include <gtest/gtest.h>

#include <QString>

#include "lib/ExceptionError.h"
#include "lib/PanelEnvironment.h"
#include "lib/PlcTypeEntry.h"
#include "support/TestPaths.h"

namespace {

using namespace Tovra;

class PanelLanguage {
 public:
  PanelLanguage(int lang, const QString& suffix) : saved_(GlobalEnvironment()) {
    GlobalEnvironment().Lang = lang;
    GlobalEnvironment().LangSuffix = suffix;
  }
  ~PanelLanguage() { GlobalEnvironment() = saved_; }

 private:
  PanelEnvironment saved_;
};

class ShippedTypesInPanel : public testing::TestWithParam<const char*> {};

TEST_P(ShippedTypesInPanel, LoadWithWhatTheDownloadNeeds) {
  const QString type = QString::fromUtf8(GetParam());
  const char* suffixes[] = {"en_US", "zh_CN", "pt_BR"};
  for (int lang = 1; lang <= 3; ++lang) {
    SCOPED_TRACE(lang);
    PanelLanguage language(lang, QString::fromLatin1(suffixes[lang - 1]));
    PlcTypeEntry entry;
    try {
      entry.Load(QString::fromStdString(varn_test::StageDir() + "/Kvel/") + type + QStringLiteral("/PlcType_") +
                 QString::fromLatin1(suffixes[lang - 1]) + QStringLiteral(".xml"));
    } catch (const ExceptionError& error) {
      FAIL() << error.Key().toStdString() << " " << error.Text().toStdString();
    }
    EXPECT_EQ(entry.PlcName(), type);
    EXPECT_GT(entry.SizeBinaryLcd(), 0u);
    EXPECT_GT(entry.PackSize(), 0u);
    for (int code : {0x110, 0x111, 0x120, 0x1050, 0xA00, 0xA01, 0xB22, 0xB23, 0xB24}) {
      EXPECT_TRUE(entry.SupportsPackCode(code)) << std::hex << code;
    }
    EXPECT_GT(entry.Functions().StlUnits.size(), 200);
    uint32_t word = 0;
    EXPECT_TRUE(entry.Variables().ResolveAddress(QStringLiteral("Dv:"), QStringLiteral("SMD40"), word));
  }
}

INSTANTIATE_TEST_SUITE_P(Types, ShippedTypesInPanel, testing::Values("ZR50-TLMQV81", "ZR32-KPTN40"));

}  // namespace
