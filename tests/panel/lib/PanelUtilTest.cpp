#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "PanelTestSupport.h"
#include "lib/PanelUtil.h"
#include "support/PasswordFieldCases.h"

using namespace Tovra;
using paneltest::TempFolder;

TEST(PanelCrc, StandardCheckValueAndFrameBytes) {
  EXPECT_EQ(Crc16Modbus(QByteArray("123456789"), 0xFFFF), 0x4B37);
  // A Modbus read request whose CRC travels as 0x84 0x0A (low byte first).
  const QByteArray request = QByteArray::fromHex("010300000001");
  EXPECT_EQ(Crc16Modbus(request, 0xFFFF), 0x0A84);
  EXPECT_EQ(Crc16Modbus(QByteArray(), 0xFFFF), 0xFFFF);
  EXPECT_EQ(Crc16Modbus(QByteArray(), 0x1234), 0x1234);
}

TEST(PanelUtil, ReadU16BigEndian) {
  const uint8_t bytes[] = {0x0B, 0x22};
  EXPECT_EQ(ReadU16BigEndian(bytes), 0x0B22);
}

struct NumberCase {
  const char* text;
  bool ok;
  uint32_t value;
};

TEST(PanelUtil, ParseXmlNumber) {
  const NumberCase cases[] = {
      {"16#1A", true, 26},       {"16#ff", true, 255},          {"16#FFFFFFFF", true, 0xFFFFFFFFu},
      {"10#-5", true, 0xFFFFFFFBu}, {"10#7", true, 7},           {"7", true, 7},
      {"-1", true, 0xFFFFFFFFu}, {"2147483647", true, 2147483647u}, {"2147483648", false, 0},
      {"16#", false, 0},         {"", false, 0},                {"abc", false, 0},
      {"1A", false, 0},          {"12x", false, 0},             {"16#1G", false, 0},
  };
  for (const NumberCase& c : cases) {
    uint32_t value = 99;
    EXPECT_EQ(ParseXmlNumber(QString::fromUtf8(c.text), value), c.ok) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(PanelUtil, ParseHexNumber) {
  uint32_t value = 0;
  EXPECT_TRUE(ParseHexNumber(QStringLiteral(" ff00"), value));
  EXPECT_EQ(value, 0xFF00u);
  EXPECT_TRUE(ParseHexNumber(QStringLiteral("0B00zz"), value));
  EXPECT_EQ(value, 0x0B00u);
  EXPECT_TRUE(ParseHexNumber(QStringLiteral("0x1F"), value));
  EXPECT_EQ(value, 0x1Fu);
  EXPECT_FALSE(ParseHexNumber(QStringLiteral(""), value));
  EXPECT_FALSE(ParseHexNumber(QStringLiteral("xyz"), value));
  EXPECT_FALSE(ParseHexNumber(QStringLiteral("100000000"), value));
}

struct PickCase {
  const char* text;
  int lang;
  bool ok;
  const char* result;
};

TEST(PanelUtil, PickLanguageText) {
  const PickCase cases[] = {
      {"plain", 2, true, "plain"},
      {"a${b}", 3, true, "a${b}"},
      {"${One}${一}${Um}", 1, true, "One"},
      {"${One}${一}${Um}", 2, true, "一"},
      {"${One}${一}${Um}", 3, true, "Um"},
      {"${One}", 2, true, "One"},
      {"${One}", 3, true, "One"},
      {"${}${x}", 1, false, "unchanged"},
      {"${One}tail${Dois}", 1, true, "One}tai"},
      {"${a$b}${c}", 1, false, "unchanged"},
      {"", 1, true, ""},
  };
  for (const PickCase& c : cases) {
    QString result = QStringLiteral("unchanged");
    EXPECT_EQ(PickLanguageText(QString::fromUtf8(c.text), c.lang, result), c.ok) << c.text;
    EXPECT_EQ(result, QString::fromUtf8(c.result)) << c.text;
  }
}

TEST(PanelUtil, LanguageZeroMeansTheSystemLanguage) {
  const int system = LanguageOfLocaleName(QLocale::system().name());
  const QString pieces = QStringLiteral("${One}${一}${Um}");
  const QString expected = QStringList{QStringLiteral("One"), QStringLiteral("一"), QStringLiteral("Um")}[system - 1];
  for (int lang : {0, -1, 4}) {
    QString result;
    EXPECT_TRUE(PickLanguageText(pieces, lang, result)) << lang;
    EXPECT_EQ(result, expected) << lang;
  }
  EXPECT_EQ(LanguageOfLocaleName(QStringLiteral("zh_CN")), 2);
  EXPECT_EQ(LanguageOfLocaleName(QStringLiteral("pt_BR")), 3);
  EXPECT_EQ(LanguageOfLocaleName(QStringLiteral("C")), 1);
}

TEST(PanelUtil, PickLanguageTextFollowsTheEnvironment) {
  paneltest::LanguageScope chinese(2);
  QString result;
  EXPECT_TRUE(PickLanguageText(QStringLiteral("${One}${一}${Um}"), result));
  EXPECT_EQ(result, QStringLiteral("一"));
}

TEST(PanelUtil, SplitAndJoinTexts) {
  const std::pair<const char*, QStringList> cases[] = {
      {"", {}},
      {"abc", {"abc"}},
      {"a|b", {"a", "b"}},
      {"a||b", {"a", "", "b"}},
      {"a|", {"a", ""}},
      {"|a", {"", "a"}},
  };
  for (const auto& [text, pieces] : cases) {
    QStringList result{QStringLiteral("stale")};
    SplitText(QStringLiteral("|"), QString::fromUtf8(text), result);
    EXPECT_EQ(result, pieces) << text;
  }
  QStringList twoChar;
  SplitText(QStringLiteral("::"), QStringLiteral("a::b:c"), twoChar);
  EXPECT_EQ(twoChar, (QStringList{"a", "b:c"}));

  QString joined = QStringLiteral("stale");
  JoinTexts(QStringLiteral(", "), {}, joined);
  EXPECT_EQ(joined, QString());
  JoinTexts(QStringLiteral(", "), {QStringLiteral("x")}, joined);
  EXPECT_EQ(joined, QStringLiteral("x"));
  JoinTexts(QStringLiteral(", "), {QStringLiteral("x"), QStringLiteral("y")}, joined);
  EXPECT_EQ(joined, QStringLiteral("x, y"));
}

// The same field bytes as the programming tool sends: code page 936.
TEST(PanelUtil, PasswordBytes) {
  for (const varn_test::PasswordFieldCase& c : varn_test::PasswordFieldCases()) {
    SCOPED_TRACE(c.name);
    QByteArray bytes = "kept";
    EXPECT_EQ(TextToPasswordBytes(QString::fromStdU16String(c.password), bytes), c.field.has_value());
    const QByteArray expected =
        c.field ? QByteArray(reinterpret_cast<const char*>(c.field->data()), qsizetype(c.field->size())) : "kept";
    EXPECT_EQ(bytes, expected);
  }
}

TEST(PanelUtil, NarrowWideRoundTrip) {
  QString wide;
  QByteArray narrow;
  EXPECT_TRUE(WideToNarrow(QStringLiteral("Ação 中"), narrow));
  EXPECT_EQ(narrow, QByteArray("A\xC3\xA7\xC3\xA3o \xE4\xB8\xAD"));
  EXPECT_TRUE(NarrowToWide(narrow, wide));
  EXPECT_EQ(wide, QStringLiteral("Ação 中"));
}

TEST(PanelUtil, ListSubFolders) {
  TempFolder temp;
  for (const char* name : {"b", "A", "c"}) QDir(temp.Path()).mkdir(QString::fromUtf8(name));
  temp.Write(QStringLiteral("file.xml"), "x");
  QFile::link(temp.Path() + QStringLiteral("/A"), temp.Path() + QStringLiteral("/Link"));
  EXPECT_EQ(ListSubFolders(temp.Path()), (QStringList{"A", "b", "c"}));
  EXPECT_EQ(ListSubFolders(temp.Path() + QStringLiteral("/missing")), QStringList());
}
