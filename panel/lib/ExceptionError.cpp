#include "lib/ExceptionError.h"

#include <QXmlStreamReader>
#include <cstring>

#include "lib/PanelUtil.h"

namespace Tovra { inline namespace VarnPanel {

QString ExceptionError::Text() const {
  QString text = TranslateKeyString(key_);
  if (!detail_.isEmpty()) text += QLatin1String("\r\n") + detail_;
  return text;
}

bool KeyEquals(const QByteArray& key, const char* text) {
  return text != nullptr && key == QByteArrayView(text, static_cast<qsizetype>(std::strlen(text)));
}

namespace {

QString FileLine(const QString& path) {
  return TranslateKey("xFileName") + path + QLatin1String("\r\n");
}

QString XmlPositionLines(const QString& path, const QXmlStreamReader& reader) {
  QString detail = FileLine(path);
  detail += TranslateKey("xLineNumber") + QString::number(reader.lineNumber()) + QLatin1String("\r\n");
  detail += TranslateKey("xColumnNumber") + QString::number(reader.columnNumber()) + QLatin1String("\r\n");
  return detail;
}

}  // namespace

void ThrowFileError(const QString& path, const char* key) {
  throw ExceptionError(key, FileLine(path));
}

void ThrowFileError(const QString& path, const char* key, const QString& reason) {
  throw ExceptionError(key, FileLine(path) + TranslateKey("xErrorString") + reason + QLatin1String("\r\n"));
}

void ThrowXmlError(const QString& path, const char* key, const QXmlStreamReader& reader) {
  QString detail = XmlPositionLines(path, reader);
  if (reader.hasError()) detail += TranslateKey("xErrorString") + reader.errorString() + QLatin1String("\r\n");
  throw ExceptionError(key, detail);
}

void ThrowXmlAttributeError(const QString& path, const char* key, const QXmlStreamReader& reader, const char* attribute) {
  QString detail = XmlPositionLines(path, reader);
  detail += TranslateKey("xAttributeName") + QLatin1String(attribute) + QLatin1String("\r\n");
  throw ExceptionError(key, detail);
}

} }  // namespace Tovra::VarnPanel
