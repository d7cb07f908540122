// Small texts that name blocks and tables in headers, reports and progress displays.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Tovra { inline namespace VarnSoft {

// Four blanks followed by the text: the name lines of the compile and conversion reports.
std::u16string IndentText(std::u16string_view text);

// The decimal text of the number: a leading "-" for negative values, no fill, no grouping.
std::u16string IntToText(int32_t value);

// "symbol (address)": how a block, table or page is named to the user.
std::u16string ComposeDisplayName(std::u16string_view symbol, std::u16string_view address);

} }  // namespace Tovra::VarnSoft
