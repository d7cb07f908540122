// The token loop shared by every XML reader of VarnPanel, and the reading of required
// attributes with the "XmlValueError" of a value that does not convert.
#pragma once

#include <QFile>
#include <QString>
#include <QXmlStreamReader>
#include <cstdint>
#include <functional>
#include <span>

namespace Tovra { inline namespace VarnPanel {

// Reads the whole file, which must be a regular file ("XmlOpenFileError" otherwise), and runs a stream
// reader over it: start and end elements go to the two handlers, every other token is
// ignored, and a reader error after any token raises "XmlParseErrr".
void ReadXmlFile(const QString& path, const std::function<void(QXmlStreamReader&)>& onStart,
                 const std::function<void(QXmlStreamReader&)>& onEnd);

// One state of a reader's state machine: the element that opened it and the state it returns
// to when that element ends. State 0 stands before the root; a state that is no other state's
// parent is a leaf, inside which no element may start.
struct XmlStateInfo {
  const char* element;
  int parent;
};

// The state a start element leads to from the current one: "XmlStatusError" in a leaf,
// "XmlNameError" for an element the state does not accept.
int EnterXmlState(const QString& path, const QXmlStreamReader& reader, std::span<const XmlStateInfo> states, int state);
// The state after an end element: "XmlStatusError" in state 0, "XmlNameError" when the element
// is not the one that opened the state.
int LeaveXmlState(const QString& path, const QXmlStreamReader& reader, std::span<const XmlStateInfo> states, int state);

// The attributes of the start element the reader stands on. Every getter raises
// "XmlValueError" at the reader's position for a missing or unconvertible value.
class XmlAttributes {
 public:
  XmlAttributes(const QString& path, const QXmlStreamReader& reader)
      : path_(path), reader_(reader), attributes_(reader.attributes()) {}

  bool Has(const char* name) const { return attributes_.hasAttribute(QLatin1String(name)); }
  QString Raw(const char* name) const;  // required, unconverted
  uint32_t Number(const char* name) const;
  int32_t Int(const char* name) const { return static_cast<int32_t>(Number(name)); }
  // A number that sizes something built from the file: outside [min, max] it raises
  // "XmlValueError" naming the attribute.
  int32_t Int(const char* name, int32_t min, int32_t max) const;
  QString Text(const char* name) const;
  // Optional text: the default when absent.
  QString TextOr(const char* name, const QString& fallback) const;
  [[noreturn]] void Fail() const;

 private:
  const QString& path_;
  const QXmlStreamReader& reader_;
  QXmlStreamAttributes attributes_;
};

} }  // namespace Tovra::VarnPanel
