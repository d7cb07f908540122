/*
 * Builds the message of ExceptionError and the detail texts that the file and XML loaders attach
 * to it. Each detail line is a translated field name, a value and CR LF, made by DetailLine. The
 * throwing helpers put such lines together (file name, XML line and column, the reader's error, an
 * attribute) and throw without returning.
 */
#include "lib/ExceptionError.h"

#include <QXmlStreamReader>
#include <cstring>

#include "lib/PanelUtil.h"

namespace Tovra { inline namespace VarnPanel {

QString ExceptionError::Text() const {
  QString text = TranslateKeyString(key_);
  // With an empty detail, the text is the translated key alone, with no trailing line break.
  if (!detail_.isEmpty()) text += QLatin1String("\r\n") + detail_;
  return text;
}

// A null text never matches, and the comparison includes the length, so "abc" against the key
// "abcd" is false.
bool KeyEquals(const QByteArray& key, const char* text) {
  return text != nullptr && key == QByteArrayView(text, static_cast<qsizetype>(std::strlen(text)));
}

QString DetailLine(const char* nameKey, const QString& value) { return TranslateKey(nameKey) + value + QLatin1String("\r\n"); }

QString QuotedText(const QString& text) {
  QString shown(u'"');
  for (const QChar c : text) {
    if (c == u' ' || (c.isPrint() && !c.isSpace())) shown += c;
    else shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
  }
  return shown + u'"';
}

namespace {

// Every XML error begins with these three lines, in this order.
QString XmlPositionLines(const QString& path, const QXmlStreamReader& reader) {
  QString detail = DetailLine("xFileName", path);
  detail += DetailLine("xLineNumber", QString::number(reader.lineNumber()));
  detail += DetailLine("xColumnNumber", QString::number(reader.columnNumber()));
  return detail;
}

}  // namespace

void ThrowFileError(const QString& path, const char* key) {
  throw ExceptionError(key, DetailLine("xFileName", path));
}

void ThrowFileError(const QString& path, const char* key, const QString& reason) {
  throw ExceptionError(key, DetailLine("xFileName", path) + DetailLine("xErrorString", reason));
}

void ThrowXmlError(const QString& path, const char* key, const QXmlStreamReader& reader) {
  QString detail = XmlPositionLines(path, reader);
  // The reader's own error text is added only when it is in an error state; a key raised for
  // content the reader accepted gets the position alone.
  if (reader.hasError()) detail += DetailLine("xErrorString", reader.errorString());
  throw ExceptionError(key, detail);
}

void ThrowXmlAttributeError(const QString& path, const char* key, const QXmlStreamReader& reader, const char* attribute) {
  QString detail = XmlPositionLines(path, reader);
  detail += DetailLine("xAttributeName", QLatin1String(attribute));
  throw ExceptionError(key, detail);
}

} }  // namespace Tovra::VarnPanel
