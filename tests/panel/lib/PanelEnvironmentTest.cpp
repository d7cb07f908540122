/*
 * Checks PanelEnvironment, which saves and loads the panel settings as attributes of a single
 * TovraEnvir element, along with the free functions ChooseLangSuffix and ListSerialPorts. Save is
 * checked for exact output, for errors that carry the system's reason in the chosen language, and
 * for leaving an existing file untouched when a write fails. Load is checked for attribute order,
 * number forms, language texts, the defaults of absent attributes and the line and column of each
 * error. A failed Load keeps the attributes it read before the failing one.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include "PanelTestSupport.h"
#include "lib/PanelEnvironment.h"

using namespace Tovra;
using paneltest::ExpectError;
using paneltest::TempFolder;

namespace {

// Reads a whole file for comparison. A failed open is recorded as a test failure and yields an
// empty array.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll();
}

}  // namespace

// Defaults are saved in a fixed attribute order, colours are written as eight hex digits after
// 16#, and a newline follows the element.
TEST(PanelEnvironment, DefaultsAreWrittenInOrderAndForm) {
  TempFolder temp;
  const QString path = temp.Path() + QStringLiteral("/KvelEnvir.xml");
  PanelEnvironment().Save(path);
  EXPECT_EQ(QString::fromUtf8(ReadAll(path)),
            QString::fromUtf8("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<TovraEnvir Lang=\"1\" PlcName=\"ZR50-TLMQV81\" LinkType=\"0\" LinkStation=\"0\""
                       " LinkName=\"\\\\.\\PIPE\\TovraSim1\" LinkParameter=\"\" LinkParameterAdvanced=\"80,0,0,0,2000\""
                       " LinkTimeWaitSend=\"10\" LinkTimeWaitReceive=\"2000\" FontFamily=\"DejaVu Sans\" FontSize=\"10\""
                       " FontWeight=\"50\" FontItalic=\"0\" ColorGraphic=\"16#FF000000\" ColorGraphicUnShow=\"16#40000000\""
                       " ColorGraphicShape=\"16#20000000\" ColorSelected=\"16#FF0000DC\" ColorBackground=\"16#FFBDCDDA\"/>\n"));
}

// Round-trips non-default values, including characters that need XML escaping, a CJK font name, a
// negative wait time and a colour of 0, which is written as 16#00000000.
TEST(PanelEnvironment, SavedValuesReadBack) {
  TempFolder temp;
  const QString path = temp.Path() + QStringLiteral("/KvelEnvir.xml");
  PanelEnvironment written;
  written.Lang = 3;
  written.PlcName = QStringLiteral("FIX-STD <&\"'>");
  written.LinkType = 2;
  written.LinkStation = 255;
  written.LinkName = QStringLiteral("192.168.0.10");
  written.LinkParameter = QStringLiteral("502");
  written.LinkTimeWaitReceive = -1;
  written.FontFamily = QStringLiteral("文泉驿");
  written.FontItalic = 1;
  written.ColorGraphic = 0;
  written.ColorBackground = 0x0000ABCD;
  written.Save(path);
  EXPECT_TRUE(ReadAll(path).contains("ColorGraphic=\"16#00000000\""));
  EXPECT_TRUE(ReadAll(path).contains("LinkTimeWaitReceive=\"-1\""));

  PanelEnvironment read;
  // Save does not write LangSuffix and Load leaves it as it was, so this preset value survives the
  // load. ColorSelected was never changed and reads back as its default.
  read.LangSuffix = QStringLiteral("pt_BR");
  read.Load(path);
  EXPECT_EQ(read.Lang, 3);
  EXPECT_EQ(read.LangSuffix, QStringLiteral("pt_BR"));  // never stored
  EXPECT_EQ(read.PlcName, written.PlcName);
  EXPECT_EQ(read.LinkType, 2);
  EXPECT_EQ(read.LinkStation, 255);
  EXPECT_EQ(read.LinkName, written.LinkName);
  EXPECT_EQ(read.LinkParameter, written.LinkParameter);
  EXPECT_EQ(read.LinkTimeWaitReceive, -1);
  EXPECT_EQ(read.FontFamily, written.FontFamily);
  EXPECT_EQ(read.FontItalic, 1);
  EXPECT_EQ(read.ColorGraphic, 0u);
  EXPECT_EQ(read.ColorBackground, 0x0000ABCDu);
  EXPECT_EQ(read.ColorSelected, 0xFF0000DCu);
}

// Attributes may come in any order and unknown ones are ignored. A comment before the root and
// text inside it are accepted, and numbers may carry a 16# or 10# prefix or none. Absent
// attributes keep their defaults, as the bare element shows.
TEST(PanelEnvironment, LoadTakesPresentAttributesInAnyOrder) {
  TempFolder temp;
  const QString path = temp.Write(QStringLiteral("e.xml"),
                                  "<?xml version=\"1.0\"?>\n<!-- note -->\n<TovraEnvir FontSize=\"16#C\" Lang=\"10#2\" Unknown=\"x\""
                                  " PlcName=\"${Std}${标准}${Padrão}\" ColorSelected=\"10\">text</TovraEnvir>\n");
  PanelEnvironment environment;
  environment.Load(path);
  EXPECT_EQ(environment.Lang, 2);
  EXPECT_EQ(environment.FontSize, 12);
  EXPECT_EQ(environment.ColorSelected, 10u);
  EXPECT_EQ(environment.LinkName, PanelEnvironment().LinkName);
  // The language texts take the piece of the program's language, not of the file's Lang.
  QString expected;
  PickLanguageText(QStringLiteral("${Std}${标准}${Padrão}"), expected);
  EXPECT_EQ(environment.PlcName, expected);

  PanelEnvironment bare;
  bare.Load(temp.Write(QStringLiteral("bare.xml"), "<TovraEnvir/>"));
  EXPECT_EQ(bare.PlcName, QStringLiteral("ZR50-TLMQV81"));
  EXPECT_EQ(bare.ColorBackground, 0xFFBDCDDAu);
}

TEST(PanelEnvironment, LoadErrors) {
  const paneltest::GrammarCase cases[] = {
      {"malformed", "<TovraEnvir>\n<", "XmlParseErrr", 2, 1},
      {"no root", "<?xml version=\"1.0\"?>\n", "XmlParseErrr", 2, 0},
      {"content after the root", "<TovraEnvir/>\n<TovraEnvir/>", "XmlParseErrr", 2, 13},
      {"child element", "<TovraEnvir>\n  <Child/>\n</TovraEnvir>", "XmlStatusError", 2, 10},
      {"other root", "<Other Lang=\"2\"/>", "XmlNameError", 1, 17},
      {"empty number", "<TovraEnvir\n Lang=\"\"/>", "XmlValueError", 2, 10},
      {"letters in a number", "<TovraEnvir FontSize=\"1x\"/>", "XmlValueError", 1, 27},
      {"malformed language text", "<TovraEnvir PlcName=\"${}\"/>", "XmlValueError", 1, 27},
  };
  paneltest::CheckGrammarErrors(
      cases, [](const QByteArray& xml) { return xml; },
      [](const QString& path) {
        // Loads into a fresh environment, checks for every case that Lang still holds its default
        // 1 when the error is thrown, then rethrows so CheckGrammarErrors can compare the key and
        // position.
        PanelEnvironment environment;
        try {
          environment.Load(path);
        } catch (...) {
          EXPECT_EQ(environment.Lang, 1);  // "other root" raised before any attribute was read
          throw;
        }
      });
  TempFolder temp;
  // A missing file raises XmlOpenFileError, and the error carries the full path.
  const auto missing = ExpectError([&] { PanelEnvironment().Load(temp.Path() + QStringLiteral("/missing.xml")); });
  EXPECT_EQ(missing.key, QByteArray("XmlOpenFileError"));
  EXPECT_EQ(missing.file, temp.Path() + QStringLiteral("/missing.xml"));
}

// LinkType "x" fails after Lang 2 has been applied, while FontSize, which comes later, keeps its
// default 10. Attributes are applied in file order up to the error.
TEST(PanelEnvironment, FailedLoadKeepsWhatWasReadBeforeIt) {
  TempFolder temp;
  const QString path = temp.Write(QStringLiteral("e.xml"), "<TovraEnvir Lang=\"2\" LinkType=\"x\" FontSize=\"20\"/>");
  PanelEnvironment environment;
  EXPECT_EQ(ExpectError([&] { environment.Load(path); }).key, QByteArray("XmlValueError"));
  EXPECT_EQ(environment.Lang, 2);
  EXPECT_EQ(environment.FontSize, 10);
}

TEST(PanelEnvironment, SaveFailureIsReported) {
  TempFolder temp;
  // A path inside a missing folder and a path that is itself a folder both raise XmlSaveFileError.
  const auto missingFolder = ExpectError([&] { PanelEnvironment().Save(temp.Path() + QStringLiteral("/no/KvelEnvir.xml")); });
  EXPECT_EQ(missingFolder.key, QByteArray("XmlSaveFileError"));
  EXPECT_EQ(missingFolder.file, temp.Path() + QStringLiteral("/no/KvelEnvir.xml"));
  EXPECT_EQ(ExpectError([&] { PanelEnvironment().Save(temp.Path()); }).key, QByteArray("XmlSaveFileError"));
  // The system's reason comes in the window's language.
  for (const auto& [lang, reason] : {std::pair{1, "No such file or directory"}, std::pair{2, "没有那个文件或目录"},
                                     std::pair{3, "Arquivo ou diretório inexistente"}}) {
    // LanguageScope switches the language for this pass only. Each expected text is the standard
    // message for a missing file or folder in that language.
    paneltest::LanguageScope language(lang);
    try {
      PanelEnvironment().Save(temp.Path() + QStringLiteral("/no/KvelEnvir.xml"));
      ADD_FAILURE() << "saved into a missing folder";
    } catch (const ExceptionError& e) {
      EXPECT_TRUE(e.Detail().contains(QString::fromUtf8(reason))) << lang << ": " << e.Detail().toStdString();
    }
  }
}

// A write that fails half-way (beyond the file size limit, which binds root too, as a full
// disk does) leaves the old file as it was and no temporary beside it.
TEST(PanelEnvironment, FailedSaveKeepsTheOldFile) {
  TempFolder temp;
  const QString path = temp.Write(QStringLiteral("KvelEnvir.xml"), "<TovraEnvir Lang=\"2\"/>");
  // The 64-byte limit is smaller than the file Save writes, so the write fails partway through.
  // SIGXFSZ is ignored so that the process is not killed and the write returns an error instead.
  // The limit and the handler are restored before the checks below.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  QByteArray key;
  try {
    PanelEnvironment().Save(path);
  } catch (const ExceptionError& e) {
    key = e.Key();
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(key, QByteArray("XmlSaveFileError"));
  EXPECT_EQ(ReadAll(path), QByteArray("<TovraEnvir Lang=\"2\"/>"));
  // After the failure, only the original file remains in the folder.
  EXPECT_EQ(QDir(temp.Path()).entryList(QDir::Files), QStringList{QStringLiteral("KvelEnvir.xml")});
}

TEST(PanelEnvironment, LanguageSuffix) {
  TempFolder temp;
  temp.Write(QStringLiteral("Kvel/TypeA/PlcType_de_DE.xml"), "<PlcType/>");
  const QString kvel = temp.Path() + QStringLiteral("/Kvel");
  // Languages 1 to 3 map to fixed suffixes. Language 0 takes the given locale only when a PlcType
  // file with that suffix exists under the folder, like the PlcType_de_DE.xml written here. Every
  // other case, including an unknown number with a missing folder, gives en_US.
  EXPECT_EQ(ChooseLangSuffix(1, kvel, QStringLiteral("de_DE")), QStringLiteral("en_US"));
  EXPECT_EQ(ChooseLangSuffix(2, kvel, QStringLiteral("de_DE")), QStringLiteral("zh_CN"));
  EXPECT_EQ(ChooseLangSuffix(3, kvel, QStringLiteral("de_DE")), QStringLiteral("pt_BR"));
  EXPECT_EQ(ChooseLangSuffix(0, kvel, QStringLiteral("de_DE")), QStringLiteral("de_DE"));
  // A locale without files of its own (the "C" locale among them) falls back to English.
  EXPECT_EQ(ChooseLangSuffix(0, kvel, QStringLiteral("C")), QStringLiteral("en_US"));
  EXPECT_EQ(ChooseLangSuffix(7, temp.Path() + QStringLiteral("/none"), QStringLiteral("fr_FR")), QStringLiteral("en_US"));
}

TEST(PanelEnvironment, SerialPortsAreTheTtysWithADevice) {
  TempFolder temp;
  // Only tty entries that have a device subfolder are listed, with ttyS0 before ttyUSB0 and Path
  // set to /dev/ plus the name. The stale entry shows that the list is replaced, and a missing
  // folder leaves it empty.
  temp.Write(QStringLiteral("tty/ttyUSB0/device/x"), "");
  temp.Write(QStringLiteral("tty/ttyS0/device/x"), "");
  temp.Write(QStringLiteral("tty/tty1/dev"), "4:1");
  QList<PanelSerialPort> ports{{QStringLiteral("stale"), QStringLiteral("stale")}};
  ListSerialPorts(ports, temp.Path() + QStringLiteral("/tty"));
  ASSERT_EQ(ports.size(), 2);
  EXPECT_EQ(ports[0].Path, QStringLiteral("/dev/ttyS0"));
  EXPECT_EQ(ports[0].Name, QStringLiteral("ttyS0"));
  EXPECT_EQ(ports[1].Path, QStringLiteral("/dev/ttyUSB0"));
  ListSerialPorts(ports, temp.Path() + QStringLiteral("/none"));
  EXPECT_TRUE(ports.isEmpty());
}
