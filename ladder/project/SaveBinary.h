// The Save Binary command: the current project compiled and written, instead of sent, as the
// request frames with which a download programs the PLC, so that a programmer tool that knows
// the frame format can replay the file without this system.
//
// The file is a sequence of records with nothing before, between or after them: one byte, the
// frame's length modulo 256 (a reader takes the true length from the frame's own packet-length
// field: frame length = packet length + 6), then the frame. Commands in file order: attach with
// the empty password, stop, erase, every data page, every system page, the constant pool, every
// argument page, every instruction page, detach, power-up reset; each cut into packets of the
// PLC type's packet size, the last packet's index carrying 0x8000.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "env/WorkerUi.h"
#include "project/ProgramImage.h"

namespace Tovra { inline namespace VarnSoft {

// The command: true when the file was written. A failure is shown with prompts.ShowMessage and
// the hand icon ("Parse Binary Error" for a project with compile errors, "Parse Stream Error"
// for a file that cannot be written) and gives false; the file is then as it was. The project
// is never changed.
bool SaveBinaryFile(const std::u16string& path, UserPrompts& prompts, ProgressSink* sink = nullptr);
// Compiles the current project and writes the file through a temporary file that replaces the
// old one only when completely written; throws what SaveBinaryFile shows.
void SaveBinaryImage(const std::u16string& path, ProgressSink* sink = nullptr);

// The records of a whole download of the image, for the station and packet size.
// ExceptionLogicError for a packet size a frame cannot carry (below 1 or above 65531 bytes) or a
// command that would need more than 0x8000 packets.
std::vector<uint8_t> EncodeDownloadRecords(const ProgramImage& image, uint8_t station, int32_t packSize);
// Appends the attach command with the empty password field.
void EncodeAttachPacket(std::vector<uint8_t>& out, uint8_t station, int32_t packSize);
// Appends the data cut into packets, each framed as a record (one packet for empty data).
void EncodeCommandPackets(std::vector<uint8_t>& out, uint8_t station, int32_t packSize, uint16_t packCode,
                          const std::vector<uint8_t>& data);
// Appends one record: the length byte and the framed packet.
void EncodeFramedPacket(std::vector<uint8_t>& out, uint8_t station, uint16_t packCode, uint16_t index,
                        std::span<const uint8_t> data);

} }  // namespace Tovra::VarnSoft
