// What the program model asks of the project's memory-area library: whether a name reads as an
// operand, the canonical text of an address under an access key, the text of a local address and
// the canonical form of a constant. One place, so the tables need not know the operand model.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Tovra { inline namespace VarnSoft {

class Project;

// The name converts to an operand word and back (a symbol must not look like an address).
bool ReadsAsOperand(const Project& project, std::u16string_view name);
// The address under the access key, written back as the library formats it; false when the key
// refuses it.
bool CanonicalOperandForKey(const Project& project, std::u16string_view key, std::u16string_view text,
                            std::u16string& canonical);
// The direct operand of the local area with the width class, byte offset and bit, as the key
// allows and the library writes it; false when it cannot be written.
bool FormatLocalOperand(const Project& project, std::u16string_view key, int32_t width, int32_t byteOffset,
                        int32_t bit, std::u16string& text);
// A constant of the data type in its canonical text (an FX index register printed as its
// suffix); `indexed` tells whether it carries one.
bool CanonicalConstant(const Project& project, int32_t dataType, std::u16string_view text, std::u16string& canonical,
                       bool& indexed);

} }  // namespace Tovra::VarnSoft
