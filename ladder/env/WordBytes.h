// Program image words as they travel to and from the PLC and stand in a binary file: four bytes
// each, least significant first.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Tovra { inline namespace VarnSoft {

std::vector<uint8_t> WordsToBytes(std::span<const uint32_t> words);
// A remainder of 1 to 3 bytes after the last whole word is dropped.
std::vector<uint32_t> BytesToWords(std::span<const uint8_t> bytes);

} }  // namespace Tovra::VarnSoft
