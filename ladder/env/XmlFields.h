// Attribute binding shared by the XML readers whose elements carry typed attributes: each
// attribute name maps to one field, converted as a language text, a radix integer or one word
// of a fixed keyword list.
#pragma once

#include <cstdint>
#include <climits>
#include <initializer_list>
#include <span>
#include <string>

#include "env/XmlRead.h"

namespace Tovra { inline namespace VarnSoft {

struct XmlKeyword {
  const char16_t* Word;
  int32_t Value;
};

struct XmlField {
  enum Kind { Text, Integer, Keyword, Ignored };
  const char16_t* Name;
  Kind FieldKind;
  std::u16string* TextValue = nullptr;
  int32_t* NumberValue = nullptr;
  std::span<const XmlKeyword> Keywords = {};
  // Integers only: a value outside [Min, Max] reports "Value error" with the attribute's name.
  int32_t Min = INT32_MIN;
  int32_t Max = INT32_MAX;
};

inline XmlField TextField(const char16_t* name, std::u16string& value) { return {name, XmlField::Text, &value}; }
inline XmlField IntField(const char16_t* name, int32_t& value) { return {name, XmlField::Integer, nullptr, &value}; }
// An integer that sizes something the reader builds later (a loop, a table).
inline XmlField BoundedIntField(const char16_t* name, int32_t& value, int32_t min, int32_t max) {
  return {name, XmlField::Integer, nullptr, &value, {}, min, max};
}
// An attribute that belongs to another reader of the same file: accepted and not read.
inline XmlField IgnoredField(const char16_t* name) { return {name, XmlField::Ignored}; }
inline XmlField KeywordField(const char16_t* name, int32_t& value, std::span<const XmlKeyword> words) {
  return {name, XmlField::Keyword, nullptr, &value, words};
}

// Converts the attributes in document order into the fields of their names (compared exactly).
// An unknown name reports "Attribute error", a value that does not convert "Value error"; the
// read stops at the first report and the result is false.
bool ReadXmlFields(XmlReader& reader, const XmlAttributes& attributes, std::initializer_list<XmlField> fields);

} }  // namespace Tovra::VarnSoft

namespace Tovra { inline namespace VarnSoft {

// Element grammars as state tables: index = state number, state 0 before the root; each state
// is entered by its element (member `element`) from its parent state (member `parent`). A state
// that no state names as its parent accepts no child element.
template <typename State>
bool XmlStateHasChildren(std::span<const State> states, int state) {
  for (const State& def : states) {
    if (def.parent == state) return true;
  }
  return false;
}

// The state that a start tag enters from the reader's state; -1 after reporting "Status error"
// (a state without children) or "Name error" (an element the state does not accept).
template <typename State>
int EnterXmlState(XmlReader& reader, std::span<const State> states, std::u16string_view name) {
  const int state = reader.ParseState;
  if (state != 0 && !XmlStateHasChildren(states, state)) {
    reader.ReportXmlError(u"Status error");
    return -1;
  }
  for (size_t next = 1; next < states.size(); ++next) {
    if (states[next].parent == state && name == states[next].element) return int(next);
  }
  reader.ReportXmlError(u"Name error");
  return -1;
}

// Checks an end tag against the reader's state: false after reporting "Status error" (before
// the root) or "Name error" (not the state's element).
template <typename State>
bool LeaveXmlState(XmlReader& reader, std::span<const State> states, std::u16string_view name) {
  const int state = reader.ParseState;
  if (state < 1 || state >= int(states.size())) {
    reader.ReportXmlError(u"Status error");
    return false;
  }
  if (name != states[size_t(state)].element) {
    reader.ReportXmlError(u"Name error");
    return false;
  }
  return true;
}

} }  // namespace Tovra::VarnSoft
