/*
 * Converts program words to and from bytes, four per word, least significant byte first.
 */
#include "env/WordBytes.h"

namespace Tovra { inline namespace VarnSoft {

std::vector<uint8_t> WordsToBytes(std::span<const uint32_t> words) {
  std::vector<uint8_t> bytes(words.size() * 4);
  uint8_t* out = bytes.data();
  for (uint32_t word : words) {
    // Example: 0x12345678 becomes bytes 78 56 34 12; the shifts give this order on any host.
    out[0] = uint8_t(word);
    out[1] = uint8_t(word >> 8);
    out[2] = uint8_t(word >> 16);
    out[3] = uint8_t(word >> 24);
    out += 4;
  }
  return bytes;
}

std::vector<uint32_t> BytesToWords(std::span<const uint8_t> bytes) {
  // Ten bytes give two words, and the last two bytes are not read.
  std::vector<uint32_t> words(bytes.size() / 4);
  for (size_t i = 0; i < words.size(); ++i) {
    const uint8_t* p = bytes.data() + 4 * i;
    words[i] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  }
  return words;
}

} }  // namespace Tovra::VarnSoft
