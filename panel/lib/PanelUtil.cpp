/*
 * Implements the stateless helpers declared in the header. Translation and system-error text take
 * their language from the global environment. The CRC-16/MODBUS uses two lookup tables that are
 * computed at compile time and checked there. The rest splits texts, parses XML and hexadecimal
 * numbers, picks one language from a "${..}" text, and wraps Qt and platform calls for
 * conversions, file reading and folder listing.
 */
#include "lib/PanelUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <array>
#include <limits>

#include "lib/PanelEnvironment.h"
#include "platform/os/ReadFile.h"
#include "platform/os/SystemReason.h"
#include "platform/text/Text.h"

namespace Tovra { inline namespace VarnPanel {

QString TranslateKey(const char* key) {
  return QCoreApplication::translate("Tovra", key);
}

QString TranslateKeyString(const QByteArray& key) {
  return TranslateKey(key.constData());
}

QString SystemErrorText(int code) {
  // The environment's language goes through EffectiveLanguage, so an unset or out-of-range setting
  // such as 0 falls back to the system locale's language.
  return QString::fromStdString(plat::SystemReason(code, EffectiveLanguage(GlobalEnvironment().Lang)));
}

namespace {

// The high-byte and low-byte tables of the table-driven CRC-16/MODBUS (polynomial 0xA001,
// reflected), built once at compile time; they equal the tables the Modbus standard prints.
struct CrcTables {
  std::array<uint8_t, 256> high{};
  std::array<uint8_t, 256> low{};
};

constexpr CrcTables MakeCrcTables() {
  CrcTables t;
  for (int i = 0; i < 256; ++i) {
    uint16_t crc = static_cast<uint16_t>(i);
    // Eight shift-and-xor steps with the reflected polynomial give the CRC of the single byte i.
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    // The standard's tables: high-byte table = low byte of the table value, low-byte table =
    // its high byte (the register keeps its bytes swapped).
    t.high[i] = static_cast<uint8_t>(crc & 0xFF);
    t.low[i] = static_cast<uint8_t>(crc >> 8);
  }
  return t;
}

constexpr CrcTables kCrcTables = MakeCrcTables();
// These checks run at compile time, so any change to the loop that alters the tables fails the
// build.
static_assert(kCrcTables.high[1] == 0xC1 && kCrcTables.high[2] == 0x81 && kCrcTables.high[3] == 0x40);
static_assert(kCrcTables.low[1] == 0xC0 && kCrcTables.low[2] == 0xC1 && kCrcTables.low[3] == 0x01);

}  // namespace

// The register is kept as two separate bytes. Each data byte is xored into the low byte to choose
// the table index, the high-byte table mixed with the old high byte gives the new low byte, and
// the low-byte table gives the new high byte.
uint16_t Crc16Modbus(const uint8_t* data, size_t size, uint16_t start) {
  uint8_t low = static_cast<uint8_t>(start & 0xFF);
  uint8_t high = static_cast<uint8_t>(start >> 8);
  for (size_t n = 0; n < size; ++n) {
    const uint8_t i = low ^ data[n];
    low = kCrcTables.high[i] ^ high;
    high = kCrcTables.low[i];
  }
  // With size 0 the loop never runs and the start value comes back unchanged, so 0xFFFF stays
  // 0xFFFF.
  return static_cast<uint16_t>(high * 256 + low);
}

uint16_t Crc16Modbus(const QByteArray& data, uint16_t start) {
  return Crc16Modbus(reinterpret_cast<const uint8_t*>(data.constData()), static_cast<size_t>(data.size()), start);
}

uint16_t ReadU16BigEndian(const uint8_t* bytes) {
  // The caller must supply at least two bytes; {0x12, 0x34} gives 0x1234.
  return static_cast<uint16_t>(bytes[0] * 256 + bytes[1]);
}

void JoinTexts(const QString& separator, const QStringList& list, QString& result) {
  result = list.join(separator);
}

void SplitText(const QString& separator, const QString& text, QStringList& result) {
  result.clear();
  // An empty separator would make indexOf match at "from" every time without advancing, so the
  // whole non-empty text is returned as one piece instead.
  if (text.isEmpty() || separator.isEmpty()) {
    if (!text.isEmpty()) result.append(text);
    return;
  }
  qsizetype from = 0;
  for (;;) {
    const qsizetype p = text.indexOf(separator, from);
    if (p < 0) {
      result.append(text.mid(from));
      return;
    }
    // Pieces between separators are kept even when empty: "a||b|" split on "|" gives "a", "", "b",
    // "".
    result.append(text.mid(from, p - from));
    from = p + separator.size();
  }
}

bool ParseXmlNumber(const QString& value, uint32_t& result) {
  bool ok = false;
  if (value.startsWith(QLatin1String("16#"))) {
    result = value.mid(3).toUInt(&ok, 16);
  } else {
    const QString rest = value.startsWith(QLatin1String("10#")) ? value.mid(3) : value;
    // toInt reads signed 32-bit values, so a decimal above INT_MAX such as "3000000000" fails, and
    // "16#" must be used for it.
    result = static_cast<uint32_t>(rest.toInt(&ok, 10));
  }
  if (!ok) result = 0;
  return ok;
}

namespace {

// Returns 0 to 15 for an ASCII hexadecimal digit and -1 for anything else.
int HexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

}  // namespace

bool ParseHexNumber(const QString& text, uint32_t& result) {
  qsizetype i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  // "0x" is skipped only when a digit follows it, so "0xg" reads just the leading 0 and gives 0
  // with true.
  if (i + 2 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X') && HexDigit(text[i + 2]) >= 0) i += 2;
  uint64_t value = 0;
  int digits = 0;
  for (; i < text.size(); ++i) {
    const int d = HexDigit(text[i]);
    if (d < 0) break;
    value = value * 16 + static_cast<uint64_t>(d);
    // The value is held in 64 bits and checked after each digit, so it cannot wrap. "100000000"
    // fails while leading zeros, as in "000000001", do not.
    if (value > 0xFFFFFFFFull) return false;
    ++digits;
  }
  // On false the result is left untouched.
  if (digits == 0) return false;
  result = static_cast<uint32_t>(value);
  return true;
}

int LanguageOfLocaleName(const QString& localeName) {
  // The match is on the prefix only, so "zh_CN" and "zh_TW" both give 2.
  if (localeName.startsWith(QLatin1String("zh"))) return 2;
  if (localeName.startsWith(QLatin1String("pt"))) return 3;
  return 1;
}

int EffectiveLanguage(int lang) {
  if (lang >= 1 && lang <= 3) return lang;
  return LanguageOfLocaleName(QLocale::system().name());
}

bool PickLanguageText(const QString& value, int lang, QString& result) {
  if (!value.startsWith(QLatin1String("${"))) {
    result = value;
    return true;
  }
  // Splitting "${en}${zh}${pt}" on '$' gives "", "{en}", "{zh}", "{pt}", so index n is language n.
  // Because the text starts with "${", at least two pieces exist and pieces[1] is always there.
  const QStringList pieces = value.split(u'$');
  const int n = EffectiveLanguage(lang);
  const QString& piece = pieces.size() > n ? pieces[n] : pieces[1];
  // mid drops the first and last characters without checking that they are braces; "{}" or shorter
  // counts as malformed.
  if (piece.size() <= 2) return false;
  result = piece.mid(1, piece.size() - 2);
  return true;
}

bool PickLanguageText(const QString& value, QString& result) {
  return PickLanguageText(value, GlobalEnvironment().Lang, result);
}

bool NarrowToWide(QByteArrayView text, QString& result) {
  result = QString::fromUtf8(text);
  return true;
}

bool WideToNarrow(const QString& text, QByteArray& result) {
  result = text.toUtf8();
  return true;
}

bool TextToPasswordBytes(const QString& password, QByteArray& result) {
  // The PLC holds the password its system block gave it, in code page 936: the field carries
  // those bytes, as the programming tool's does.
  std::string narrow;
  if (!plat::WideToCp936(password.toStdU16String(), narrow) || narrow.size() > 16) return false;
  QByteArray bytes(narrow.data(), static_cast<qsizetype>(narrow.size()));
  // "abc" gives 3 bytes followed by 13 bytes of 0xFF; exactly 16 bytes get no padding.
  bytes.append(16 - bytes.size(), static_cast<char>(0xFF));
  result = bytes;
  return true;
}

bool ReadWholeFile(const QString& path, QByteArray& bytes) {
  // The path is turned into bytes with Qt's local file-name encoding before the platform read.
  return plat::ReadRegularFile(QFile::encodeName(path).toStdString(), bytes, size_t(kMostFileBytes));
}

QString ApplicationFolder() {
  return QCoreApplication::applicationDirPath();
}

QStringList ListSubFolders(const QString& folder) {
  QDir dir(folder);
  if (!dir.exists()) return {};
  // Symbolic links and the "." and ".." entries are left out.
  dir.setFilter(QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot);
  return dir.entryList();
}

} }  // namespace Tovra::VarnPanel
