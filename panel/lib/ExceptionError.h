// VarnPanel's one exception class: an ASCII key, which is also the translation key of the
// message (context "Tovra"), and an optional detail text. The message is built only when it
// is shown, in the UI language of that moment.
#pragma once

#include <QByteArray>
#include <QString>

class QXmlStreamReader;

namespace Tovra { inline namespace VarnPanel {

class ExceptionError {
 public:
  explicit ExceptionError(QByteArray key) : key_(std::move(key)) {}
  ExceptionError(QByteArray key, QString detail) : key_(std::move(key)), detail_(std::move(detail)) {}

  const QByteArray& Key() const { return key_; }
  const QString& Detail() const { return detail_; }
  // The translated key, then CR LF and the detail when there is one.
  QString Text() const;

 private:
  QByteArray key_;
  QString detail_;
};

// True when the key and the text are equal character for character and of the same length.
bool KeyEquals(const QByteArray& key, const char* text);

// One line of a detail text: the translated name (such as "File Name: "), the value and CR LF.
QString DetailLine(const char* nameKey, const QString& value = QString());
// A text that a file holds, as a message shows it: in double quotes, so that blanks at its ends
// show, and every character that draws nothing or breaks the line (a control or format
// character, a blank other than the plain one) written as \u and four hexadecimal digits. Two
// texts that differ look different.
QString QuotedText(const QString& text);

// Raises the key with the detail "File Name: <path>\r\n".
[[noreturn]] void ThrowFileError(const QString& path, const char* key);
// The same with a second line giving the system's reason ("Error String: <reason>").
[[noreturn]] void ThrowFileError(const QString& path, const char* key, const QString& reason);
// Raises the key with the file name, the reader's line and column and, when the reader is in
// an error state, its error text, one line each.
[[noreturn]] void ThrowXmlError(const QString& path, const char* key, const QXmlStreamReader& reader);
// The same with one more line naming the attribute whose value is refused.
[[noreturn]] void ThrowXmlAttributeError(const QString& path, const char* key, const QXmlStreamReader& reader,
                                         const char* attribute);

} }  // namespace Tovra::VarnPanel
