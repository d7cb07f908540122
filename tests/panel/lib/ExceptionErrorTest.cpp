#include <gtest/gtest.h>

#include <QXmlStreamReader>

#include "PanelTestSupport.h"

using namespace Tovra;

TEST(PanelException, TextIsTheKeyThenTheDetail) {
  const ExceptionError plain("FormatError");
  EXPECT_EQ(plain.Key(), QByteArray("FormatError"));
  EXPECT_EQ(plain.Text(), QStringLiteral("FormatError"));  // no translation: the key itself, no CR LF

  const ExceptionError detailed("XmlCreateError", QStringLiteral("::XmlCreateIndex()"));
  EXPECT_EQ(detailed.Text(), TranslateKey("XmlCreateError") + QStringLiteral("\r\n::XmlCreateIndex()"));

  // Copyable and caught by reference with both fields intact.
  try {
    const ExceptionError copy = detailed;
    throw copy;
  } catch (const ExceptionError& e) {
    EXPECT_EQ(e.Key(), QByteArray("XmlCreateError"));
    EXPECT_EQ(e.Detail(), QStringLiteral("::XmlCreateIndex()"));
  }
}

TEST(PanelException, KeyEquals) {
  const QByteArray key("ExchPackReceiveCodeError");
  EXPECT_TRUE(KeyEquals(key, "ExchPackReceiveCodeError"));
  EXPECT_FALSE(KeyEquals(key, "ExchPackReceiveCode"));
  EXPECT_FALSE(KeyEquals(key, "ExchPackReceiveCodeErrorX"));
  EXPECT_FALSE(KeyEquals(key, nullptr));
}

TEST(PanelException, FileErrorDetail) {
  try {
    ThrowFileError(QStringLiteral("/x/KvelEnvir.xml"), "XmlOpenFileError");
  } catch (const ExceptionError& e) {
    EXPECT_EQ(e.Key(), QByteArray("XmlOpenFileError"));
    EXPECT_EQ(e.Detail(), TranslateKey("xFileName") + QStringLiteral("/x/KvelEnvir.xml\r\n"));
    EXPECT_TRUE(e.Text().endsWith(QStringLiteral("\r\n")));
  }
}

TEST(PanelException, XmlErrorHasThreeLinesOrFourAfterAReaderError) {
  QXmlStreamReader good(QByteArray("<A>\n  <B/>\n</A>"));
  while (!good.isStartElement() || good.name() != QLatin1String("B")) good.readNext();
  try {
    ThrowXmlError(QStringLiteral("f.xml"), "XmlValueError", good);
  } catch (const ExceptionError& e) {
    const QStringList lines = e.Detail().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4);  // three lines, each ended by CR LF
    EXPECT_EQ(lines[0], TranslateKey("xFileName") + QStringLiteral("f.xml"));
    EXPECT_EQ(lines[1], TranslateKey("xLineNumber") + QStringLiteral("2"));
    EXPECT_EQ(lines[2], TranslateKey("xColumnNumber") + QStringLiteral("6"));
    EXPECT_EQ(lines[3], QString());
  }

  QXmlStreamReader bad(QByteArray("<A>\n</B>"));
  while (!bad.atEnd()) bad.readNext();
  try {
    ThrowXmlError(QStringLiteral("f.xml"), "XmlParseErrr", bad);
  } catch (const ExceptionError& e) {
    const QStringList lines = e.Detail().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[3], TranslateKey("xErrorString") + bad.errorString());
  }
}
