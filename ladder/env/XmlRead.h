// The XML reading procedure shared by every XML reader of VarnSoft, and the two value forms
// of its files.
//
// A reader derives from XmlReader, keeps whatever it builds in its own members, and handles
// the elements; names and attribute values arrive as UTF-16. The file may be UTF-8 or UTF-16
// (expat tells them apart by the byte-order mark or the first bytes). A handler that finds
// an error calls ReportXmlError and returns: the parse stops there and ReadXmlFile throws
// ExceptionParseXmlError with the message, the file and the row and column of the element.
//
//   class HelloReader : public Tovra::XmlReader {
//    public:
//     std::vector<std::u16string> Names;
//    protected:
//     void StartElement(std::u16string_view name, const Tovra::XmlAttributes& attributes) override {
//       if (ParseState != 0 || name != u"Hello") return ReportXmlError(u"Name error");
//       ParseState = 1;
//       for (const auto& a : attributes) {
//         std::u16string text;
//         if (a.Name != u"Name") return ReportXmlError(u"Attribute error");
//         if (!Tovra::PickLanguageText(a.Value, text)) return ReportXmlError(u"Value error");
//         Names.push_back(text);
//       }
//     }
//     void EndElement(std::u16string_view) override { ParseState = 0; }
//   };
//
//   HelloReader reader;
//   Tovra::ReadXmlFile(reader, u"/path/hello.xml");   // throws ExceptionParseXmlError
//
// An attribute list that is not made of name/value pairs is reported ("Attribute size error")
// before the reader's handler runs.
#pragma once

#include <expat.h>

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace Tovra { inline namespace VarnSoft {

struct XmlAttribute {
  std::u16string Name;
  std::u16string Value;
};
using XmlAttributes = std::vector<XmlAttribute>;

class XmlReader;
[[noreturn]] void FormatXmlErrorPosition(XmlReader& reader, std::u16string_view message, unsigned long line,
                                         unsigned long column);

class XmlReader {
 public:
  XmlReader() = default;
  XmlReader(const XmlReader&) = delete;
  XmlReader& operator=(const XmlReader&) = delete;
  virtual ~XmlReader();

  // Working fields of a read in progress. ParseState belongs to the reader's own state
  // machine; the procedure resets it to 0 before and after each read.
  int ParseState = 0;
  XML_Parser Parser = nullptr;
  std::u16string ReadPath;

  // Records the message with expat's current line and column and stops the parser. Only the
  // first report of a read counts; no handler runs after it.
  void ReportXmlError(std::u16string_view message);
  bool HasXmlError() const { return errorRecorded_; }

 protected:
  virtual void StartElement(std::u16string_view name, const XmlAttributes& attributes) = 0;
  virtual void EndElement(std::u16string_view name) = 0;

 private:
  friend void ReadXmlFile(XmlReader& reader, std::u16string_view path);
  friend void FormatXmlErrorPosition(XmlReader& reader, std::u16string_view message, unsigned long line,
                                     unsigned long column);
  friend struct XmlReadCallbacks;
  void ResetWorkingFields();

  bool parsing_ = false;  // inside XML_Parse: the parser is released only after it returns
  bool errorRecorded_ = false;
  std::u16string errorMessage_;
  unsigned long errorLine_ = 0;
  unsigned long errorColumn_ = 0;
  std::exception_ptr handlerException_;  // anything else a handler threw, rethrown after the parse
};

// Reads the whole file and parses it with the reader's handlers. Throws ExceptionParseXmlError
// with the detail "\r\n  Open file error : \"path\"", "\r\n  File is empty : \"path\"" or the
// position report of FormatXmlErrorPosition. The parser is released on every path.
void ReadXmlFile(XmlReader& reader, std::u16string_view path);

// Releases the reader's parser, if any, and throws ExceptionParseXmlError whose detail is
// "\r\n  <message>\r\n  In file \"<ReadPath>\"\r\n  row = <line> column = <column>".
[[noreturn]] void FormatXmlErrorPosition(XmlReader& reader, std::u16string_view message, unsigned long line,
                                         unsigned long column);

// An integer with an optional radix prefix "10#" or "16#" (decimal without one): leading
// blanks and a sign are accepted, characters after the number ignored. False if no number
// can be read or it lies outside the signed 32-bit range.
bool ParseIntWithRadix(int32_t& value, std::u16string_view text);

// A plain text is taken as it is; a text beginning "${" holds "${English}${Chinese}${Portuguese}"
// and gives the version of the current UiLanguage, or the English one when that is missing.
// False (out untouched) when neither has more than its two braces.
bool PickLanguageText(std::u16string_view text, std::u16string& out);

// The detail texts of files that cannot be opened or written, shared with the writers.
std::u16string OpenFileErrorDetail(std::u16string_view path);

} }  // namespace Tovra::VarnSoft
