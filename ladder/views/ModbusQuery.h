// Where an operand lies in the PLC's Modbus image: the four 16-bit Modbus words from the word
// that holds the operand's first bit, each with its Modbus address text, and which of their 64
// bits the operand covers. Bit areas (Di, Do) are numbered by bit, register areas (Ri, Ro) by
// word; a bit of a register area also has a bit number placed after all Di bytes (Ri) or all
// Do bytes (Ro).
#pragma once

#include <array>
#include <bitset>
#include <string>
#include <string_view>

namespace Tovra { inline namespace VarnSoft {

class ManagerVar;

struct ModbusQueryResult {
  bool found = false;                     // false: the labels are empty and no bit is marked
  std::array<std::u16string, 4> labels;  // one per word
  std::bitset<64> bits;                   // bit 16 * row + column
};

// The operand text read with the access key of the choice: 0 "BOOL" (bit access, "Tv:"),
// 1 "WORD" (word access, "Wv:"). Nothing is found for another choice, an empty text, a text
// that is no operand, an operand that no region and access of the library take for that key,
// or a region outside the four Modbus areas.
ModbusQueryResult QueryModbus(int choice, std::u16string_view operandText, const ManagerVar& library);

// The access key of a choice; empty for another choice.
std::u16string_view ModbusAccessKey(int choice);

} }  // namespace Tovra::VarnSoft
