// A number with its text: the power pins of ladder elements and the error and status lists of
// a PLC type.
#pragma once

#include <cstdint>
#include <string>

namespace Tovra { inline namespace VarnSoft {

struct IdText {
  int32_t id = 0;
  std::u16string text;

  bool operator==(const IdText&) const = default;
};

} }  // namespace Tovra::VarnSoft
