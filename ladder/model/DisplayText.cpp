#include "model/DisplayText.h"

#include "env/NumberText.h"

namespace Tovra { inline namespace VarnSoft {

std::u16string IndentText(std::u16string_view text) {
  std::u16string result(u"    ");
  result.append(text);
  return result;
}

std::u16string IntToText(int32_t value) { return FormatIntInBase(value, 10, 0, u' '); }

std::u16string ComposeDisplayName(std::u16string_view symbol, std::u16string_view address) {
  std::u16string result;
  result.reserve(symbol.size() + address.size() + 3);
  result.append(symbol);
  result.append(u" (");
  result.append(address);
  result.push_back(u')');
  return result;
}

} }  // namespace Tovra::VarnSoft
