/*
 * Drives every XML reader of the panel. ReadXmlFile feeds start and end elements to a reader's
 * handlers, and EnterXmlState and LeaveXmlState walk that reader's state table. XmlAttributes
 * turns missing or unconvertible attributes into "XmlValueError" at the reader's position.
 */
#include "lib/XmlRead.h"

#include "lib/ExceptionError.h"
#include "lib/PanelUtil.h"

namespace Tovra { inline namespace VarnPanel {

void ReadXmlFile(const QString& path, const std::function<void(QXmlStreamReader&)>& onStart,
                 const std::function<void(QXmlStreamReader&)>& onEnd) {
  QByteArray bytes;
  if (!ReadWholeFile(path, bytes))
    ThrowFileError(path, "XmlOpenFileError");
  QXmlStreamReader reader(bytes);
  while (!reader.atEnd()) {
    reader.readNext();
    // Checked before the handlers as well, so a malformed token never reaches them.
    if (reader.hasError()) ThrowXmlError(path, "XmlParseErrr", reader);
    if (reader.isStartElement()) {
      onStart(reader);
    } else if (reader.isEndElement()) {
      onEnd(reader);
    }
    // A handler that passes over an element reads on by itself.
    if (reader.hasError()) ThrowXmlError(path, "XmlParseErrr", reader);
  }
}

int EnterXmlState(const QString& path, const QXmlStreamReader& reader, std::span<const XmlStateInfo> states, int state) {
  bool leaf = true;
  // Entry 0 only stands for the state before the root and is never a target. Example with the
  // memory-area table: in state 1, "Region" returns 4 and "Foo" raises "XmlNameError", while any
  // element in state 2 raises "XmlStatusError".
  for (size_t t = 1; t < states.size(); ++t) {
    if (states[t].parent != state) continue;
    leaf = false;
    if (reader.name() == QLatin1String(states[t].element)) return static_cast<int>(t);
  }
  ThrowXmlError(path, leaf ? "XmlStatusError" : "XmlNameError", reader);
}

int LeaveXmlState(const QString& path, const QXmlStreamReader& reader, std::span<const XmlStateInfo> states, int state) {
  if (state <= 0 || static_cast<size_t>(state) >= states.size()) ThrowXmlError(path, "XmlStatusError", reader);
  if (reader.name() != QLatin1String(states[state].element)) ThrowXmlError(path, "XmlNameError", reader);
  return states[state].parent;
}

QString XmlAttributes::Raw(const char* name) const {
  // Checked first, so a missing attribute raises instead of reading as an empty string.
  if (!Has(name)) Fail();
  return attributes_.value(QLatin1String(name)).toString();
}

uint32_t XmlAttributes::Number(const char* name) const {
  uint32_t value = 0;
  if (!ParseXmlNumber(Raw(name), value)) Fail();
  return value;
}

int32_t XmlAttributes::Int(const char* name, int32_t min, int32_t max) const {
  const int32_t value = Int(name);
  if (value < min || value > max) ThrowXmlAttributeError(path_, "XmlValueError", reader_, name);
  return value;
}

QString XmlAttributes::Text(const char* name) const {
  QString value;
  if (!PickLanguageText(Raw(name), value)) Fail();
  return value;
}

QString XmlAttributes::TextOr(const char* name, const QString& fallback) const {
  // Only absence yields the fallback; a present value that does not convert still raises.
  return Has(name) ? Text(name) : fallback;
}

void XmlAttributes::Fail() const {
  ThrowXmlError(path_, "XmlValueError", reader_);
}

} }  // namespace Tovra::VarnPanel
