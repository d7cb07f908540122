// The frame log keeps its lines in one ring of bytes: what it gives back must be exactly what
// went in, also for a line whose bytes wrap around the end of the ring, and lines whose bytes
// were overwritten must be gone rather than read back garbled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimFrameLog.h"

namespace {

using plcsim::SimFrameLog;

std::string Hex(const char* direction, const std::vector<uint8_t>& bytes, size_t maskFrom) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = direction;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) text += ' ';
    text += i >= maskFrom ? std::string("**") : std::string{kDigits[bytes[i] >> 4], kDigits[bytes[i] & 0xF]};
  }
  return text;
}

std::vector<uint8_t> FrameOf(size_t size, uint32_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t((seed * 131 + i * 7) >> 1);
  return bytes;
}

TEST(SimFrameLog, GivesBackFramesWithTheirMaskAndTextsAsTheyStand) {
  SimFrameLog log;
  const std::vector<uint8_t> attach = FrameOf(26, 1);
  log.AddFrame("<- ", attach, 8);
  log.AddText("-> (no reply)");
  log.AddFrame("-> ", {}, 0);
  log.AddFrame("-> ", FrameOf(3, 2), 10);
  const std::vector<std::string> expected = {Hex("<- ", attach, 8), "-> (no reply)", "-> ",
                                             Hex("-> ", FrameOf(3, 2), 10)};
  EXPECT_EQ(log.Lines(), expected);
  EXPECT_EQ(log.LastLine(), expected.back());
  log.Clear();
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(log.LastLine(), "");
}

// Frames of 4000 bytes fill the ring after about a thousand lines: from then on the log holds
// the newest ones that fit, read back exactly, among them ones that wrapped around the ring.
TEST(SimFrameLog, KeepsTheNewestLinesThatTheRingHoldsAndNoMoreThanItsLimit) {
  SimFrameLog log;
  constexpr size_t kSize = 4000;
  const size_t fit = plcsim::FrameLogBytes / kSize;
  const size_t total = fit * 2 + 37;
  for (size_t i = 0; i < total; ++i) log.AddFrame("<- ", FrameOf(kSize, uint32_t(i)), kSize);
  const std::vector<std::string> lines = log.Lines();
  ASSERT_EQ(lines.size(), fit);
  for (size_t k = 0; k < lines.size(); ++k) {
    const size_t i = total - fit + k;
    ASSERT_EQ(lines[k], Hex("<- ", FrameOf(kSize, uint32_t(i)), kSize)) << "line " << i;
  }

  SimFrameLog small;
  for (size_t i = 0; i < plcsim::FrameLogLimit + 5; ++i) small.AddText(std::to_string(i));
  const std::vector<std::string> texts = small.Lines();
  ASSERT_EQ(texts.size(), plcsim::FrameLogLimit);
  EXPECT_EQ(texts.front(), "5");
  EXPECT_EQ(texts.back(), std::to_string(plcsim::FrameLogLimit + 4));
}

}  // namespace
