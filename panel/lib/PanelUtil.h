// Small free functions of VarnPanel: message keys, the frame checksum, XML attribute values,
// text conversions, whole-file reading, folders and text lists. None keeps state.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace Tovra { inline namespace VarnPanel {

// The text of an ASCII message key in the UI language (translation context "Tovra"); a key
// without a translation comes back as the key itself.
QString TranslateKey(const char* key);
QString TranslateKeyString(const QByteArray& key);
// The system's reason for an error number in the UI language (plat::SystemReason, which VarnSoft
// speaks too).
QString SystemErrorText(int code);

// CRC-16/MODBUS over the bytes, table-driven; callers pass the start value 0xFFFF.
uint16_t Crc16Modbus(const uint8_t* data, size_t size, uint16_t start);
uint16_t Crc16Modbus(const QByteArray& data, uint16_t start);

// The first byte times 256 plus the second.
uint16_t ReadU16BigEndian(const uint8_t* bytes);

void JoinTexts(const QString& separator, const QStringList& list, QString& result);
// Every separator makes a piece boundary; empty pieces stay; an empty text gives no pieces.
void SplitText(const QString& separator, const QString& text, QStringList& result);

// "16#" hexadecimal, "10#" signed decimal or plain signed decimal (stored as unsigned, so
// "-1" gives 0xFFFFFFFF). False, with 0 in the result, when the value does not read.
bool ParseXmlNumber(const QString& value, uint32_t& result);
// Hexadecimal as a stream reads it: leading blanks skipped, an optional "0x", reading stops
// at the first character that is not a hexadecimal digit; false when no digit was read or the
// number exceeds 32 bits.
bool ParseHexNumber(const QString& text, uint32_t& result);

// The language (1 English, 2 Chinese, 3 Portuguese) that a language number stands for: 1 to 3
// stand for themselves, any other number for the system's language.
int EffectiveLanguage(int lang);
// The language of a locale name such as "zh_CN" or "pt_BR"; 1 for anything else.
int LanguageOfLocaleName(const QString& localeName);

// A plain text unchanged, or the piece of the environment's language of a "${..}${..}${..}"
// text. False, with the result untouched, for a malformed piece.
bool PickLanguageText(const QString& value, QString& result);
bool PickLanguageText(const QString& value, int lang, QString& result);

bool NarrowToWide(QByteArrayView text, QString& result);
bool WideToNarrow(const QString& text, QByteArray& result);
// The 16 password bytes of the attach request: the text in code page 936 (a character 936
// lacks in its GB18030 form), then 0xFF up to 16. False, with the result untouched, when the
// text needs more than 16 bytes or does not convert.
bool TextToPasswordBytes(const QString& password, QByteArray& result);

// The most bytes a file read into memory may hold: a QByteArray with 32-bit record offsets.
inline constexpr int64_t kMostFileBytes = INT32_MAX - 64;

// The whole regular file at the path (a FIFO, a device or a folder is refused before anything
// waits on it). False when it cannot be opened or read, or holds more than kMostFileBytes.
bool ReadWholeFile(const QString& path, QByteArray& bytes);

// The running program's folder, forward slashes, no trailing slash.
QString ApplicationFolder();
// Names of the sub-folders (no symbolic links), sorted by name ignoring case; empty when the
// folder does not exist.
QStringList ListSubFolders(const QString& folder);

} }  // namespace Tovra::VarnPanel
