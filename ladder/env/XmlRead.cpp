/*
 * Reads an XML file into memory and drives expat over it, handing each element start and end to a
 * reader's virtual handlers with names and attribute values turned into UTF-16. ReadXmlFile resets
 * the reader, creates the parser with the reader as its user data, feeds the whole buffer, and
 * then turns a captured handler exception, a recorded handler error or an expat failure into a
 * throw. The callbacks catch everything, store it in the reader and stop the parser, because
 * exceptions must not cross expat's frames. FormatXmlErrorPosition releases the parser only when
 * no parse is running, which is what the parsing_ flag tracks. Two value helpers decode
 * radix-prefixed integers and pick a language version of a text.
 */
#include "env/XmlRead.h"

#include <algorithm>
#include <memory>

#include "env/Exceptions.h"
#include "env/Language.h"
#include "env/NumberText.h"
#include "platform/os/ReadFile.h"
#include "platform/text/Text.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

std::u16string QuotedDetail(std::u16string_view title, std::u16string_view path) {
  // The detail starts a new indented line; for example, the title "In file " with path a.xml gives
  // "\r\n  In file \"a.xml\"".
  std::u16string detail = u"\r\n  ";
  detail += title;
  detail += u'"';
  detail += path;
  detail += u'"';
  return detail;
}

std::u16string Decimal(unsigned long value) { return plat::Utf8ToUtf16(std::to_string(value)); }

// Reads a whole regular file; false if it cannot be opened or read, or is no regular file.
bool ReadWholeFile(std::u16string_view path, std::string& bytes) {
  return plat::ReadRegularFile(plat::Utf16ToUtf8(path), bytes, bytes.max_size());
}

}  // namespace

std::u16string OpenFileErrorDetail(std::u16string_view path) { return QuotedDetail(u"Open file error : ", path); }

XmlReader::~XmlReader() {
  if (Parser) XML_ParserFree(Parser);
}

// Runs before and after every read and on each error path, so a reader object can be reused for
// the next file. It must not run while XML_Parse is on the stack, because it frees the parser.
void XmlReader::ResetWorkingFields() {
  parsing_ = false;
  ParseState = 0;
  if (Parser) XML_ParserFree(Parser);
  Parser = nullptr;
  ReadPath.clear();
  errorRecorded_ = false;
  errorMessage_.clear();
  errorLine_ = errorColumn_ = 0;
  handlerException_ = nullptr;
}

void XmlReader::ReportXmlError(std::u16string_view message) {
  // Only the first report counts, so the position kept is the one where the first error occurred.
  if (errorRecorded_) return;
  errorRecorded_ = true;
  errorMessage_ = message;
  if (Parser) {
    // The position is expat's current one, so it points at the element whose handler made the
    // report.
    errorLine_ = XML_GetCurrentLineNumber(Parser);
    errorColumn_ = XML_GetCurrentColumnNumber(Parser);
    XML_StopParser(Parser, XML_FALSE);
  }
}

// The C callbacks: they turn expat's UTF-8 texts into UTF-16 and never let an exception
// pass through expat's frames.
struct XmlReadCallbacks {
  // After XML_StopParser expat can still deliver callbacks, so every handler checks this first and
  // does nothing once the read has failed.
  static bool Stopped(XmlReader& r) { return r.errorRecorded_ || r.handlerException_; }

  static void Fail(XmlReader& r) {
    // Called only from inside a catch block, so current_exception is the exception being handled.
    r.handlerException_ = std::current_exception();
    if (r.Parser) XML_StopParser(r.Parser, XML_FALSE);
  }

  static void XMLCALL Start(void* userData, const XML_Char* name, const XML_Char** atts) {
    XmlReader& r = *static_cast<XmlReader*>(userData);
    if (Stopped(r)) return;  // expat may still deliver the end of an empty element
    try {
      size_t count = 0;
      while (atts && atts[count]) ++count;
      if (count % 2 != 0) return r.ReportXmlError(u"Attribute size error");
      XmlAttributes attributes;
      attributes.reserve(count / 2);
      for (size_t i = 0; i < count; i += 2)
        attributes.push_back({plat::Utf8ToUtf16(atts[i]), plat::Utf8ToUtf16(atts[i + 1])});
      // The attribute list is built anew for each element and lives only for the length of the
      // handler call.
      r.StartElement(plat::Utf8ToUtf16(name), attributes);
    } catch (...) {
      Fail(r);
    }
  }

  static void XMLCALL End(void* userData, const XML_Char* name) {
    XmlReader& r = *static_cast<XmlReader*>(userData);
    if (Stopped(r)) return;
    try {
      r.EndElement(plat::Utf8ToUtf16(name));
    } catch (...) {
      Fail(r);
    }
  }
};

void ReadXmlFile(XmlReader& reader, std::u16string_view path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) throw ExceptionParseXmlError(OpenFileErrorDetail(path));
  // Without this check the loop below would never run for an empty buffer, and the file would be
  // accepted as a successful read.
  if (bytes.empty()) throw ExceptionParseXmlError(QuotedDetail(u"File is empty : ", path));

  // Clears anything a previous read left behind, including a parser that was not released.
  reader.ResetWorkingFields();
  // A null encoding lets expat detect UTF-8 or UTF-16 from the document itself.
  reader.Parser = XML_ParserCreate(nullptr);
  if (!reader.Parser) throw std::bad_alloc();
  reader.ReadPath = path;
  XML_SetUserData(reader.Parser, &reader);
  XML_SetElementHandler(reader.Parser, &XmlReadCallbacks::Start, &XmlReadCallbacks::End);

  // One logical parse of the whole buffer; expat takes an int length, so a file beyond that
  // goes in a few pieces, the last marked final.
  constexpr size_t kPiece = size_t(1) << 30;
  XML_Status status = XML_STATUS_OK;
  reader.parsing_ = true;
  // Each piece is at most 2^30 bytes, so it fits in an int. For example, a 2.5 GiB file is fed as
  // 1, 1 and 0.5 GiB, and only the third piece is marked final. The loop stops at the first status
  // that is not OK.
  for (size_t offset = 0; offset < bytes.size() && status == XML_STATUS_OK; offset += kPiece) {
    size_t len = std::min(kPiece, bytes.size() - offset);
    bool last = offset + len == bytes.size();
    status = XML_Parse(reader.Parser, bytes.data() + offset, int(len), last ? XML_TRUE : XML_FALSE);
  }
  // Cleared before any throw below, so that FormatXmlErrorPosition knows it may now release the
  // parser.
  reader.parsing_ = false;

  // A handler exception takes precedence over a recorded error. It is copied first because the
  // reset clears handlerException_.
  if (reader.handlerException_) {
    std::exception_ptr e = reader.handlerException_;
    reader.ResetWorkingFields();
    std::rethrow_exception(e);
  }
  // FormatXmlErrorPosition always throws. Because stopping the parser also makes XML_Parse report
  // failure, the expat branch below is reached only when no handler reported an error.
  if (reader.errorRecorded_)
    FormatXmlErrorPosition(reader, reader.errorMessage_, reader.errorLine_, reader.errorColumn_);
  if (status != XML_STATUS_OK) {
    // The message and position are read while the parser still exists; the call then frees it,
    // since parsing_ is already false.
    const XML_LChar* text = XML_ErrorString(XML_GetErrorCode(reader.Parser));
    FormatXmlErrorPosition(reader, plat::Utf8ToUtf16(text ? text : "unknown error"),
                           XML_GetCurrentLineNumber(reader.Parser), XML_GetCurrentColumnNumber(reader.Parser));
  }
  reader.ResetWorkingFields();
}

void FormatXmlErrorPosition(XmlReader& reader, std::u16string_view message, unsigned long line,
                            unsigned long column) {
  std::u16string detail = u"\r\n  ";
  detail += message;
  detail += QuotedDetail(u"In file ", reader.ReadPath);
  detail += u"\r\n  row = " + Decimal(line) + u" column = " + Decimal(column);
  // When this runs inside a handler, the throw is caught by the callback and stored, and
  // ReadXmlFile rethrows it after resetting the reader.
  if (!reader.parsing_) reader.ResetWorkingFields();  // else the procedure releases it after the parse
  throw ExceptionParseXmlError(detail);
}

bool ParseIntWithRadix(int32_t& value, std::u16string_view text) {
  int base = 10;
  // Only the prefix is removed. "16#1A" is parsed as "1A" in base 16, and any other text, such as
  // "8#7", is parsed whole in base 10.
  if (text.starts_with(u"10#")) {
    text.remove_prefix(3);
  } else if (text.starts_with(u"16#")) {
    text.remove_prefix(3);
    base = 16;
  }
  return ParseIntInBase(base, text, value);
}

bool PickLanguageText(std::u16string_view text, std::u16string& out) {
  if (!text.starts_with(u"${")) {
    out = text;
    return true;
  }
  // Parts between the "$" signs; part 0 (before the first "$") is empty.
  std::vector<std::u16string_view> parts;
  size_t p = 0;
  for (;;) {
    // For example, "${Hi}${Ni}" splits into "", "{Hi}" and "{Ni}".
    size_t e = text.find(u'$', p);
    if (e == std::u16string_view::npos) {
      parts.push_back(text.substr(p));
      break;
    }
    parts.push_back(text.substr(p, e - p));
    p = e + 1;
  }
  auto usable = [&](size_t index) { return index < parts.size() && parts[index].size() > 2; };
  int language = GetUiLanguage();
  // The language value is used directly as the part index. Zero, negative or out-of-range values,
  // and parts of two characters or fewer such as "{}", fall back to part 1. For example, language
  // 2 with "${Hi}${Ni}" gives "Ni", and language 7 gives "Hi".
  size_t index = language > 0 ? size_t(language) : 0;
  if (index == 0 || !usable(index)) index = 1;
  if (!usable(index)) return false;
  // Removes the first and last characters, which are the braces: "{Hi}" becomes "Hi".
  out = parts[index].substr(1, parts[index].size() - 2);
  return true;
}

} }  // namespace Tovra::VarnSoft
