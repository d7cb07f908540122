#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>
#include <QXmlStreamReader>
#include <tuple>

#include "PanelTestSupport.h"
#include "support/TestPaths.h"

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
    ADD_FAILURE() << "not thrown";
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
    ADD_FAILURE() << "not thrown";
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
    ADD_FAILURE() << "not thrown";
  } catch (const ExceptionError& e) {
    const QStringList lines = e.Detail().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[3], TranslateKey("xErrorString") + bad.errorString());
  }
}

TEST(PanelException, TextsInTheThreeLanguages) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  const std::tuple<const char*, const char*, const char*> languages[] = {
      {"en_US", "Open XML File Error\r\nFile Name: /x/KvelEnvir.xml\r\n", "The connected PLC's type is Not equal to project!"},
      {"zh_CN", "打开XML文件错误\r\n文件名：/x/KvelEnvir.xml\r\n", "所连接PLC的类型与项目不一致！"},
      {"pt_BR", "Erro ao Abrir Arquivo XML\r\nNome do Arquivo: /x/KvelEnvir.xml\r\n", "O tipo do CLP conectado não é igual ao do projeto!"},
  };
  for (const auto& [locale, openError, nameError] : languages) {
    QTranslator translator;
    ASSERT_TRUE(translator.load(QString::fromStdString(varn_test::BuildDir() + "/" PANEL_QM_SUBDIR "/TovraLcd.lang.") + QString::fromUtf8(locale))) << locale;
    QCoreApplication::installTranslator(&translator);
    try {
      ThrowFileError(QStringLiteral("/x/KvelEnvir.xml"), "XmlOpenFileError");
      ADD_FAILURE() << "not thrown";
    } catch (const ExceptionError& e) {
      EXPECT_EQ(e.Text(), QString::fromUtf8(openError)) << locale;
    }
    EXPECT_EQ(ExceptionError("ExchPlcNameError").Text(), QString::fromUtf8(nameError)) << locale;
    // Keys the files leave out on purpose show as themselves.
    EXPECT_EQ(ExceptionError("XmlExchSupportMaskError").Text(), QStringLiteral("XmlExchSupportMaskError")) << locale;
    EXPECT_EQ(ExceptionError("FormatError").Text(), QStringLiteral("FormatError")) << locale;
    QCoreApplication::removeTranslator(&translator);
  }
}
