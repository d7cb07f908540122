/*
 * Reads the help configuration XML with a three-state reader: the root HelpManager element holds
 * Region elements. Each Region's Name and File attribute values are resolved through
 * PickLanguageText and collected as one (region, page) pair, in document order. Load assigns the
 * collected list only after ReadXmlFile returns, so an exception leaves the old entries.
 * LoadOrReport turns an ExceptionError into its message, and FindHelpFile scans the pairs in
 * order.
 */
#include "env/HelpConfig.h"

#include "env/Exceptions.h"
#include "env/XmlRead.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// States: 0 outside the root, 1 inside "HelpManager", 2 inside "Region".
class HelpConfigReader : public XmlReader {
 public:
  std::vector<std::pair<std::u16string, std::u16string>> Read;

 protected:
  void StartElement(std::u16string_view name, const XmlAttributes& attributes) override {
    switch (ParseState) {
      case 0:
        if (name != u"HelpManager") return ReportXmlError(u"Name error");
        ParseState = 1;
        return;
      case 1:
        if (name != u"Region") return ReportXmlError(u"Name error");
        ParseState = 2;
        for (const XmlAttribute& a : attributes) {
          // Only Name and File are accepted; any other attribute is an error. A Region missing one
          // of them keeps an empty text for it.
          std::u16string* target = a.Name == u"Name" ? &name_ : a.Name == u"File" ? &file_ : nullptr;
          if (!target) return ReportXmlError(u"Attribute error");
          if (!PickLanguageText(a.Value, *target)) return ReportXmlError(u"Value error");
        }
        return;
      default:
        return ReportXmlError(u"Status error");
    }
  }

  void EndElement(std::u16string_view name) override {
    switch (ParseState) {
      case 1:
        if (name != u"HelpManager") return ReportXmlError(u"Name error");
        ParseState = 0;
        return;
      case 2:
        if (name != u"Region") return ReportXmlError(u"Name error");
        ParseState = 1;
        // The pair is stored at the Region's end tag. Clearing the moved-from members makes the
        // next Region start empty.
        Read.emplace_back(std::move(name_), std::move(file_));
        name_.clear();
        file_.clear();
        return;
      default:
        return ReportXmlError(u"Status error");
    }
  }

 private:
  std::u16string name_;
  std::u16string file_;
};

}  // namespace

void HelpConfig::Load(std::u16string_view path) {
  HelpConfigReader reader;
  ReadXmlFile(reader, path);
  entries_ = std::move(reader.Read);
}

std::optional<std::u16string> HelpConfig::LoadOrReport(std::u16string_view path) {
  try {
    Load(path);
  } catch (const ExceptionError& e) {
    return e.Message();
  }
  return std::nullopt;
}

std::u16string HelpConfig::FindHelpFile(std::u16string_view region) const {
  // An empty region returns empty even when some entry has an empty name. With duplicate names the
  // first entry wins.
  if (region.empty()) return {};
  for (const auto& [name, file] : entries_)
    if (name == region) return file;
  return {};
}

} }  // namespace Tovra::VarnSoft
