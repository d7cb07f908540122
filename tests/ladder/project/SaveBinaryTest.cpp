#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ImageTestSupport.h"
#include "env/Constant.h"
#include "platform/text/Text.h"
#include "project/SaveBinary.h"
#include "support/TempDir.h"

using namespace Tovra;

namespace {

// CRC-16/MODBUS, written out here so that the file is checked against the algorithm itself.
uint16_t ModbusCrc(const uint8_t* data, size_t size) {
  uint16_t crc = 0xFFFF;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
  }
  return crc;
}

struct Record {
  uint16_t code;
  uint16_t index;
  std::vector<uint8_t> data;
};

// Reads the records back as a programmer tool would: the true frame length from the frame's own
// packet-length field; checks the length byte, station, function and CRC of every record.
std::vector<Record> ReadRecords(const std::vector<uint8_t>& file, uint8_t station) {
  std::vector<Record> records;
  size_t at = 0;
  while (at < file.size()) {
    EXPECT_LE(at + 5, file.size());
    if (at + 5 > file.size()) break;
    const uint8_t lengthByte = file[at];
    const uint8_t* frame = file.data() + at + 1;
    const size_t packetLength = size_t(frame[2] << 8 | frame[3]);
    const size_t frameLength = packetLength + 6;
    EXPECT_LE(at + 1 + frameLength, file.size());
    if (at + 1 + frameLength > file.size()) break;
    EXPECT_EQ(lengthByte, uint8_t(frameLength));
    EXPECT_EQ(frame[0], station);
    EXPECT_EQ(frame[1], 0x0D);
    const uint16_t crc = ModbusCrc(frame, frameLength - 2);
    EXPECT_EQ(frame[frameLength - 2], uint8_t(crc));
    EXPECT_EQ(frame[frameLength - 1], uint8_t(crc >> 8));
    records.push_back({uint16_t(frame[4] << 8 | frame[5]), uint16_t(frame[6] << 8 | frame[7]),
                       std::vector<uint8_t>(frame + 8, frame + 4 + packetLength)});
    at += 1 + frameLength;
  }
  return records;
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class SaveBinary : public varn_test::ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    GetEnvironment().PlcConfig.LinkStation = 7;
    savedPackSize_ = varn_test::TestPlcType().Communication.ExchPackSize;
  }
  void TearDown() override {
    varn_test::TestPlcType().Communication.ExchPackSize = savedPackSize_;
    GetEnvironment().PlcConfig.LinkStation = 0;
    ImageTest::TearDown();
  }
  std::u16string Path() const { return plat::Utf8ToUtf16(file.string()); }

  varn_test::TempDir dir;
  std::filesystem::path file = dir / "project.bin";
  varn_test::RecordingPrompts prompts;

 private:
  int32_t savedPackSize_ = 0;
};

TEST_F(SaveBinary, AttachRecordByteForByte) {
  std::vector<uint8_t> out;
  EncodeAttachPacket(out, 7, 16);
  std::vector<uint8_t> expected{26, 7, 0x0D, 0x00, 0x14, 0x01, 0x10, 0x80, 0x00};
  expected.insert(expected.end(), 16, 0xFF);
  const uint16_t crc = ModbusCrc(expected.data() + 1, expected.size() - 1);
  expected.push_back(uint8_t(crc));
  expected.push_back(uint8_t(crc >> 8));
  EXPECT_EQ(out, expected);
}

TEST_F(SaveBinary, CommandsInDownloadOrder) {
  Project& project = PushStdProject();
  project.dataBlocks.SetRowType(0, 0, DataTypeWord);
  project.dataBlocks.SetRowAddress(0, 0, u"VW4");
  project.dataBlocks.SetRowValue(0, 0, u"100");
  const uint32_t sbr = project.programBlocks.InsertSubroutine();  // SBR1: block code 0x81
  SetStl(project, 0, u"LD I0.0\nMOVW 1000, VW10\n");
  const auto [image, count] = Compile();
  ASSERT_EQ(count, 0);
  ASSERT_TRUE(SaveBinaryFile(Path(), prompts));
  EXPECT_TRUE(prompts.messages.empty());

  const std::vector<Record> records = ReadRecords(ReadFile(file), 7);
  std::vector<uint16_t> codes;
  for (const Record& record : records) {
    codes.push_back(record.code);
    EXPECT_EQ(record.index, 0x8000);  // every command fits one packet here
  }
  std::vector<uint16_t> expected{0x110, 0xA01, 0x100, 0x240};
  for (uint16_t page = 0; page < 10; ++page) expected.push_back(uint16_t(0x290 | page));
  expected.insert(expected.end(), {0x312, 0x600, 0x680, 0x681, 0x900, 0x980, 0x981, 0x111, 0xA03});
  EXPECT_EQ(codes, expected);
  ASSERT_EQ(sbr, 0x10001u);

  // Data as the image holds it, words least significant byte first.
  EXPECT_EQ(records[1].data, std::vector<uint8_t>{0});
  EXPECT_TRUE(records[2].data.empty());
  EXPECT_EQ(records[3].data, (std::vector<uint8_t>{0x12, 0x02, 0x04, 0x00, 100, 0, 0, 0}));
  EXPECT_EQ(records[4].data, image.systemPages.at(0));
  EXPECT_EQ(records[14].data, (std::vector<uint8_t>{0xE8, 0x03, 0, 0}));
  EXPECT_EQ(records[18].data.size(), 4 * image.instructionPages.at(0).size());
}

TEST_F(SaveBinary, PacketsOfTheTypesSize) {
  const struct {
    int32_t packSize;
    size_t bytes;
    std::vector<std::pair<uint16_t, size_t>> packets;  // index, data length
  } cases[] = {
      {64, 100, {{0, 64}, {0x8001, 36}}},
      {50, 100, {{0, 50}, {0x8001, 50}}},
      {246, 246, {{0x8000, 246}}},  // a frame of 256 bytes: the length byte is 0
      {128, 0, {{0x8000, 0}}},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out;
    std::vector<uint8_t> data(c.bytes);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i);
    EncodeCommandPackets(out, 1, c.packSize, 0x240, data);
    const std::vector<Record> records = ReadRecords(out, 1);
    ASSERT_EQ(records.size(), c.packets.size());
    std::vector<uint8_t> joined;
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].index, c.packets[i].first);
      EXPECT_EQ(records[i].data.size(), c.packets[i].second);
      joined.insert(joined.end(), records[i].data.begin(), records[i].data.end());
    }
    EXPECT_EQ(joined, data);
    if (c.packSize == 246) {
      EXPECT_EQ(out[0], 0);
    }
  }
  std::vector<uint8_t> out;
  for (int32_t size : {0, -1, 0x10000}) EXPECT_THROW(EncodeCommandPackets(out, 1, size, 0x240, {1}), ExceptionLogicError);
}

TEST_F(SaveBinary, PageNumbersAndBlockCodesInPackCodes) {
  ProgramImage image;
  image.systemPages[3] = {1};
  image.systemPages[17] = {2};
  image.dataPages[5] = {};
  image.argumentPages[0x10002] = {};
  image.instructionPages[0x10002] = {3};
  image.instructionPages[4] = {3};
  std::vector<uint16_t> codes;
  for (const Record& record : ReadRecords(EncodeDownloadRecords(image, 0, 128), 0)) codes.push_back(record.code);
  EXPECT_EQ(codes, (std::vector<uint16_t>{0x110, 0xA01, 0x100, 0x245, 0x293, 0x2C1, 0x312, 0x682, 0x904, 0x982,
                                          0x111, 0xA03}));
}

TEST_F(SaveBinary, ACompileErrorWritesNothingAndKeepsTheOldFile) {
  Project& project = PushStdProject();
  SetStl(project, 0, u"LD I0.0\n= Q9.9\n");
  { std::ofstream(file, std::ios::binary) << "old"; }
  EXPECT_FALSE(SaveBinaryFile(Path(), prompts));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, u"Parse Binary Error");
  EXPECT_EQ(prompts.messages[0].icon, PromptIcon::Hand);
  EXPECT_EQ(ReadFile(file), (std::vector<uint8_t>{'o', 'l', 'd'}));
}

TEST_F(SaveBinary, AFileThatCannotBeWrittenFailsAndLeavesNothing) {
  PushStdProject();
  file = dir / "missing" / "project.bin";
  EXPECT_FALSE(SaveBinaryFile(Path(), prompts));
  ASSERT_EQ(prompts.messages.size(), 1u);
  // The message says why, and which file.
  EXPECT_EQ(prompts.messages[0].text, u"Parse Stream Error\r\n  No such file or directory : \"" + Path() + u"\"");
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
  // A successful save leaves only the file in its folder, no temporary beside it.
  file = dir / "project.bin";
  ASSERT_TRUE(SaveBinaryFile(Path(), prompts));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

}  // namespace
