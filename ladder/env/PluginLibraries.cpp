/*
 * Loads a plug-in library, binds its entries in the binding's name order and then hands it the UI
 * language and its folder; also checks plug-in file names taken from a type description.
 */
#include "env/PluginLibraries.h"

#include "env/Exceptions.h"
#include "env/Language.h"
#include "platform/text/Text.h"

namespace Tovra { inline namespace VarnSoft {

void PluginBinding::Load(const std::u16string& path) {
  const size_t slash = path.find_last_of(u'/');
  // The folder is the path before the last slash: "/t/a/drv.so" gives "/t/a", and a path without a
  // slash gives an empty folder.
  const std::u16string folder = slash == std::u16string::npos ? std::u16string() : path.substr(0, slash);

  // Unloading first lets the same binding be loaded again.
  Unload();
  if (!LibraryHandle.Open(plat::Utf16ToUtf8(path))) {
    throw ExceptionParseLibraryError(u"\r\n  Load dll error : \"" + path + u"\"");
  }
  Entries.assign(count_, nullptr);
  for (size_t place = 0; place < count_; ++place) {
    Entries[place] = LibraryHandle.Find(names_[place]);
    if (!Entries[place]) throw ExceptionParseLibraryError();
  }
  // Places 2 and 3 are SetLang and SetFolder in both kinds.
  Entry<void (*)(int)>(2)(GetUiLanguage());
  Entry<void (*)(const char16_t*)>(3)(folder.c_str());
}

void PluginBinding::Unload() {
  Entries.clear();
  LibraryHandle.Close();
}

bool IsBarePluginFileName(std::u16string_view name) {
  return !name.empty() && name.find_first_of(u"/\\") == std::u16string_view::npos &&
         name.find(u"..") == std::u16string_view::npos && name.find(u'\0') == std::u16string_view::npos;
}

} }  // namespace Tovra::VarnSoft
