/*
 * Binds XML attributes to typed fields: each attribute is matched by exact name to a field,
 * converted by the field's kind, and integer fields are then checked against their range.
 */
#include "env/XmlFields.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// True when the value converts; a keyword must equal one listed word exactly, and an Ignored field
// accepts any value and writes nothing.
bool Convert(const XmlField& field, std::u16string_view value) {
  switch (field.FieldKind) {
    case XmlField::Text:
      return PickLanguageText(value, *field.TextValue);
    case XmlField::Integer:
      return ParseIntWithRadix(*field.NumberValue, value);
    case XmlField::Keyword:
      for (const XmlKeyword& word : field.Keywords) {
        if (value == word.Word) {
          *field.NumberValue = word.Value;
          return true;
        }
      }
      return false;
    case XmlField::Ignored:
      return true;
  }
  return false;
}

}  // namespace

bool ReadXmlFields(XmlReader& reader, const XmlAttributes& attributes, std::initializer_list<XmlField> fields) {
  for (const XmlAttribute& attribute : attributes) {
    const XmlField* found = nullptr;
    for (const XmlField& field : fields) {
      if (attribute.Name == field.Name) {
        found = &field;
        break;
      }
    }
    if (!found) {
      reader.ReportXmlError(u"Attribute error");
      return false;
    }
    if (!Convert(*found, attribute.Value)) {
      reader.ReportXmlError(u"Value error");
      return false;
    }
    // The range check runs after the conversion has already written the number, so a value that
    // fails it stays in the target field.
    if (found->FieldKind == XmlField::Integer && (*found->NumberValue < found->Min || *found->NumberValue > found->Max)) {
      reader.ReportXmlError(u"Value error : \"" + std::u16string(found->Name) + u"\"");
      return false;
    }
  }
  return true;
}

} }  // namespace Tovra::VarnSoft
