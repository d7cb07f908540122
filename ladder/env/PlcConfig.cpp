/*
 * Reads and writes the PLC settings as the attributes of a single PlcConfig XML element. kSettings
 * ties each attribute name to an int or text member of PlcConfig, so reader and writer work from
 * one list. The reader accepts only that element and known attribute names. The writer prints
 * every setting in table order. After reading, a zoom or period that could not be used goes back
 * to its default. Writing builds UTF-16 text, stores it little-endian after a byte-order mark and
 * replaces the file.
 */
#include "env/PlcConfig.h"

#include <variant>

#include "env/Exceptions.h"
#include "env/XmlRead.h"
#include "platform/os/SaveFile.h"
#include "platform/text/Text.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

using Setting = std::variant<int PlcConfig::*, std::u16string PlcConfig::*>;

struct SettingEntry {
  const char16_t* name;
  Setting member;
};

// The fifteen settings in the order of the file.
const SettingEntry kSettings[] = {
    {u"Lang", &PlcConfig::Lang},
    {u"PlcName", &PlcConfig::PlcName},
    {u"ViewZoom", &PlcConfig::ViewZoom},
    {u"SymbolicAddr", &PlcConfig::SymbolicAddr},
    {u"LinkType", &PlcConfig::LinkType},
    {u"LinkStation", &PlcConfig::LinkStation},
    {u"LinkName", &PlcConfig::LinkName},
    {u"LinkParameter", &PlcConfig::LinkParameter},
    {u"LinkParameterAdvanced", &PlcConfig::LinkParameterAdvanced},
    {u"LinkTimeWaitSend", &PlcConfig::LinkTimeWaitSend},
    {u"LinkTimeWaitReceive", &PlcConfig::LinkTimeWaitReceive},
    {u"LinkTimeUpdateUi", &PlcConfig::LinkTimeUpdateUi},
    {u"LinkTimeUpdateSleep", &PlcConfig::LinkTimeUpdateSleep},
    {u"LinkTimeUpdateMark", &PlcConfig::LinkTimeUpdateMark},
    {u"LinkTimeUpdateError", &PlcConfig::LinkTimeUpdateError},
};

class PlcConfigReader : public XmlReader {
 public:
  explicit PlcConfigReader(PlcConfig& config) : config_(config) {}

 protected:
  void StartElement(std::u16string_view name, const XmlAttributes& attributes) override {
    // ParseState is 0 outside the element and 1 inside, so a second or nested element is a status
    // error. Attributes the file leaves out keep config_'s values. On the first bad attribute,
    // those read before it are already stored.
    if (ParseState != 0) return ReportXmlError(u"Status error");
    if (name != u"PlcConfig") return ReportXmlError(u"Name error");
    ParseState = 1;
    for (const XmlAttribute& a : attributes) {
      const SettingEntry* entry = nullptr;
      for (const SettingEntry& s : kSettings)
        if (a.Name == s.name) entry = &s;
      if (!entry) return ReportXmlError(u"Attribute error");
      // Numbers go through ParseIntWithRadix and texts through PickLanguageText. False from either
      // is a value error.
      bool converted = std::visit(
          [&](auto member) {
            if constexpr (std::is_same_v<decltype(member), int PlcConfig::*>)
              return ParseIntWithRadix(config_.*member, a.Value);
            else
              return PickLanguageText(a.Value, config_.*member);
          },
          entry->member);
      if (!converted) return ReportXmlError(u"Value error");
    }
  }

  void EndElement(std::u16string_view name) override {
    if (ParseState != 1) return ReportXmlError(u"Status error");
    if (name != u"PlcConfig") return ReportXmlError(u"Name error");
    ParseState = 0;
  }

 private:
  PlcConfig& config_;
};

bool XmlForbids(char32_t c) {
  return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF ||
         (c >= 0xD800 && c <= 0xDFFF);
}

}  // namespace

std::u16string EscapeXmlAttribute(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    // A high surrogate followed by a low one is copied as it stands. XmlForbids would drop each
    // half alone, as it drops a lone surrogate.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      out += c;  // a surrogate pair is one character and stays as it is
      out += text[++i];
      continue;
    }
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      case u'"': out += u"&quot;"; break;
      // Tab, newline and CR become character references because an XML parser turns literal ones
      // in attribute values into spaces.
      case u'\t': out += u"&#9;"; break;
      case u'\n': out += u"&#10;"; break;
      case u'\r': out += u"&#13;"; break;
      default:
        // Other characters XML does not allow are dropped.
        if (!XmlForbids(c)) out += c;
    }
  }
  return out;
}

namespace {

// A zoom of 0 divides by a cell of no size; a period of 0 or less polls without pause.
void ReplaceUnusableNumbers(PlcConfig& config) {
  const PlcConfig defaults;
  // Replacements come from a default-constructed PlcConfig.
  if (config.ViewZoom < kViewZoomMin || config.ViewZoom > kViewZoomMax) config.ViewZoom = defaults.ViewZoom;
  for (int PlcConfig::*time : {&PlcConfig::LinkTimeWaitReceive, &PlcConfig::LinkTimeUpdateUi,
                               &PlcConfig::LinkTimeUpdateMark, &PlcConfig::LinkTimeUpdateError})
    if (config.*time <= 0) config.*time = defaults.*time;
}

}  // namespace

void PlcConfig::Read(std::u16string_view path) {
  PlcConfigReader reader(*this);
  ReadXmlFile(reader, path);
  ReplaceUnusableNumbers(*this);
}

std::string PlcConfig::ToFileBytes() const {
  // The declared utf-16 matches the bytes built below.
  std::u16string text = u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<PlcConfig\r\n";
  for (const SettingEntry& s : kSettings) {
    text += u"  ";
    text += s.name;
    text += u"=\"";
    if (auto member = std::get_if<int PlcConfig::*>(&s.member))
      text += plat::Utf8ToUtf16(std::to_string(this->**member));
    else
      text += EscapeXmlAttribute(this->*std::get<std::u16string PlcConfig::*>(s.member));
    text += u"\"\r\n";
  }
  text += u"  >\r\n</PlcConfig>\r\n";

  // The mark FF FE is followed by each unit low byte first, so 0x0041 becomes 41 00.
  std::string bytes = "\xFF\xFE";
  bytes.reserve(2 + 2 * text.size());
  for (char16_t c : text) {
    bytes += char(c & 0xFF);
    bytes += char(c >> 8);
  }
  return bytes;
}

void PlcConfig::Write(std::u16string_view path) const {
  // A failed save throws with the path in its detail.
  if (!plat::SaveFileReplacing(plat::Utf16ToUtf8(path), ToFileBytes()))
    throw ExceptionParseXmlError(OpenFileErrorDetail(path));
}

} }  // namespace Tovra::VarnSoft
