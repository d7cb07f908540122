/*
 * Turns the current project into a file of the download's request frames instead of sending them
 * to the PLC. SaveBinaryFile catches ExceptionError from SaveBinaryImage and shows it.
 * SaveBinaryImage compiles the image, reads the link station and the PLC type's packet size, and
 * writes the bytes from EncodeDownloadRecords. EncodeDownloadRecords issues the commands in
 * download order. Each command passes through EncodeCommandPackets, which cuts its data into
 * packets, and EncodeFramedPacket, which frames each packet behind its length byte.
 */
#include "project/SaveBinary.h"

#include "env/Environment.h"
#include "env/Exceptions.h"
#include "env/Helpers.h"
#include "env/PlcFrame.h"
#include "env/PlcType.h"
#include "project/RecordStream.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// The download's pack codes (the OR-ed ones take a page id or a block code). The command-set
// header cannot be included beside the project model, whose monitor cache declares a record of
// the same name as the replies' header.
namespace Code {
constexpr uint16_t EraseProgram = 0x100;
constexpr uint16_t Attach = 0x110;
constexpr uint16_t Detach = 0x111;
constexpr uint16_t WriteDataBlock = 0x240;
constexpr uint16_t WriteSystemBlock = 0x290;
constexpr uint16_t WriteSystemBlockHigh = 0x2C0;
constexpr uint16_t WriteProgramConstant = 0x312;
constexpr uint16_t WriteProgramBlock = 0x600;
constexpr uint16_t WriteProgramBlockPart2 = 0x900;
constexpr uint16_t WriteStatus = 0xA01;
constexpr uint16_t PowerUpReset = 0xA03;
}  // namespace Code

// The size must give each packet at least one byte and fit a frame; zero would also divide by zero
// when packets are counted.
void CheckPackSize(int32_t packSize) {
  if (packSize < 1 || packSize > MaxExchPackSize) throw ExceptionLogicError(u": the PLC type's packet size does not fit a frame");
}

}  // namespace

void EncodeFramedPacket(std::vector<uint8_t>& out, uint8_t station, uint16_t packCode, uint16_t index,
                        std::span<const uint8_t> data) {
  const std::vector<uint8_t> frame = BuildPlcFrame(station, packCode, index, data);
  // Only the low byte of the frame length is stored, so a frame of 300 bytes is written as 44.
  out.push_back(uint8_t(frame.size() & 0xFF));
  out.insert(out.end(), frame.begin(), frame.end());
}

void EncodeCommandPackets(std::vector<uint8_t>& out, uint8_t station, int32_t packSize, uint16_t packCode,
                          const std::vector<uint8_t>& data) {
  CheckPackSize(packSize);
  const size_t size = size_t(packSize);
  // Rounds up, so 130 bytes at a packet size of 64 give 3 packets (0–63, 64–127, 128–129). Empty
  // data still gives one empty packet, so commands without data are sent.
  const size_t count = data.empty() ? 1 : (data.size() + size - 1) / size;
  // The last index is ORed with the flag, so a packet number must stay below the flag bit or it
  // would merge with it.
  if (count > PacketLastFlag) throw ExceptionLogicError(u": too many packets for one command");
  for (size_t i = 0; i < count; ++i) {
    const size_t begin = std::min(data.size(), i * size);
    const size_t end = std::min(data.size(), begin + size);
    // In the example above the indices are 0, 1 and 2|PacketLastFlag; a lone packet is
    // 0|PacketLastFlag.
    const uint16_t index = uint16_t(i + 1 == count ? (i | PacketLastFlag) : i);
    EncodeFramedPacket(out, station, packCode, index, std::span<const uint8_t>(data).subspan(begin, end - begin));
  }
}

void EncodeAttachPacket(std::vector<uint8_t>& out, uint8_t station, int32_t packSize) {
  std::vector<uint8_t> password;
  // The attach command carries the password field built from the empty password.
  if (!MakePasswordField(password, u"")) throw ExceptionLogicError();
  EncodeCommandPackets(out, station, packSize, Code::Attach, password);
}

std::vector<uint8_t> EncodeDownloadRecords(const ProgramImage& image, uint8_t station, int32_t packSize) {
  std::vector<uint8_t> out;
  auto command = [&](uint16_t code, const std::vector<uint8_t>& data) {
    EncodeCommandPackets(out, station, packSize, code, data);
  };
  EncodeAttachPacket(out, station, packSize);
  // The PLC is stopped before its program is erased and rewritten.
  command(Code::WriteStatus, {0});  // STOP
  command(Code::EraseProgram, {});
  // The compiler refuses page numbers the codes cannot carry; the id keeps its four bits.
  for (const auto& [page, words] : image.dataPages)
    command(uint16_t(Code::WriteDataBlock | (page & 0xF)), ImageWordBytes(words));
  for (const auto& [page, bytes] : image.systemPages)
    command(uint16_t((page < 16 ? Code::WriteSystemBlock : Code::WriteSystemBlockHigh) | (page & 0xF)), bytes);
  command(Code::WriteProgramConstant, ImageWordBytes(image.constantPool));
  for (const auto& [block, words] : image.argumentPages)
    command(uint16_t(Code::WriteProgramBlock | BlockCodeFromId(block)), ImageWordBytes(words));
  for (const auto& [block, words] : image.instructionPages)
    command(uint16_t(Code::WriteProgramBlockPart2 | BlockCodeFromId(block)), ImageWordBytes(words));
  command(Code::Detach, {});
  command(Code::PowerUpReset, {});  // run the PLC and initialise its variables
  return out;
}

void SaveBinaryImage(const std::u16string& path, ProgressSink* sink) {
  // Compilation comes first, so a project that fails to compile throws before any file is touched.
  const ProgramImage image = CompileImageForDownload(sink);
  const Project& project = CurrentProject();
  // The configured station is cut to the 8 bits a frame carries.
  const uint8_t station = uint8_t(GetEnvironment().PlcConfig.LinkStation);
  const std::vector<uint8_t> bytes = EncodeDownloadRecords(image, station, project.Type().Communication.ExchPackSize);
  WriteProjectFileBytes(bytes, path);
}

// Only ExceptionError is turned into a message; any other exception goes on to the caller.
bool SaveBinaryFile(const std::u16string& path, UserPrompts& prompts, ProgressSink* sink) {
  try {
    SaveBinaryImage(path, sink);
    return true;
  } catch (const ExceptionError& error) {
    prompts.ShowMessage(error.Message(), PromptIcon::Hand);
    return false;
  }
}

} }  // namespace Tovra::VarnSoft
