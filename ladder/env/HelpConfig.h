// The help configuration helpcfg.xml: which page of the help file shows a help region.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tovra { inline namespace VarnSoft {

class HelpConfig {
 public:
  // Replaces the entries by the file's; throws ExceptionParseXmlError and keeps the old
  // entries on any failure.
  void Load(std::u16string_view path);

  // Start-up's form: a missing or malformed file must not end the program. On failure the
  // entries stay as they were (none at start-up) and the error text is returned for the
  // caller to report.
  std::optional<std::u16string> LoadOrReport(std::u16string_view path);

  // The page of the first entry whose region equals the name exactly; empty if none or if
  // the name is empty.
  std::u16string FindHelpFile(std::u16string_view region) const;

  const std::vector<std::pair<std::u16string, std::u16string>>& Entries() const { return entries_; }

 private:
  std::vector<std::pair<std::u16string, std::u16string>> entries_;
};

} }  // namespace Tovra::VarnSoft
