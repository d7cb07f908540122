// CRC-16/MODBUS of the PLC protocol (reflected polynomial 0xA001, initial 0xFFFF, no final XOR).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tovra { inline namespace VarnSoft {

uint16_t Crc16Modbus(const uint8_t* data, size_t size);
inline uint16_t Crc16Modbus(const std::vector<uint8_t>& bytes) { return Crc16Modbus(bytes.data(), bytes.size()); }

} }  // namespace Tovra::VarnSoft
