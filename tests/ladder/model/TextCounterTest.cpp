// The counter of the uniqueness tests, kept from one validation to the next: each reset starts a
// clean count in the same table, which grows when more texts come and is given back when far
// fewer do.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "model/TextCounter.h"

using namespace Tovra;

namespace {

std::vector<std::u16string> Texts(int n, const char16_t* prefix) {
  std::vector<std::u16string> texts;
  for (int i = 0; i < n; ++i) {
    const std::string digits = std::to_string(i);
    texts.push_back(prefix + std::u16string(digits.begin(), digits.end()));
  }
  return texts;
}

}  // namespace

TEST(TextCounter, EachResetCountsAfreshInTheSameTable) {
  const std::vector<std::u16string> first = Texts(1000, u"A");
  const std::vector<std::u16string> second = Texts(1000, u"B");
  TextCounter counter;
  counter.Reset(2000);
  for (const auto& text : first) counter.Add(text);
  counter.Add(first[7]);
  EXPECT_EQ(counter.Count(first[7]), 2);
  EXPECT_TRUE(counter.Repeated(first[7]));
  EXPECT_FALSE(counter.Repeated(first[8]));
  const size_t capacity = counter.Capacity();

  // The same number of texts again: no new table, and nothing of the first count is left.
  for (int pass = 0; pass < 3; ++pass) {
    counter.Reset(2000);
    EXPECT_EQ(counter.Capacity(), capacity);
    for (const auto& text : first) EXPECT_EQ(counter.Count(text), 0);
    for (const auto& text : second) counter.Add(text);
    counter.Add(second[0]);
    EXPECT_EQ(counter.Count(second[0]), 2);
    EXPECT_EQ(counter.Count(second[1]), 1);
    EXPECT_EQ(counter.Count(first[0]), 0);
  }
}

TEST(TextCounter, GrowsForMoreTextsAndGivesBackRoomForFarFewer) {
  TextCounter counter;
  counter.Reset(100);
  const size_t small = counter.Capacity();
  counter.Reset(20000);
  const size_t large = counter.Capacity();
  EXPECT_GE(large, size_t(40000));
  const std::vector<std::u16string> texts = Texts(20000, u"S");
  for (const auto& text : texts) counter.Add(text);
  EXPECT_EQ(counter.Count(texts.back()), 1);
  counter.Reset(10000);  // a few rows fewer: the table stays
  EXPECT_EQ(counter.Capacity(), large);
  counter.Reset(100);  // most rows gone: the room goes back
  EXPECT_EQ(counter.Capacity(), small);
  EXPECT_EQ(counter.Count(texts.back()), 0);
}

// The scratch of one validation is not part of what is copied.
TEST(TextCounter, ACopyStartsEmpty) {
  TextCounter counter(10);
  counter.Add(u"X");
  TextCounter copy(counter);
  EXPECT_EQ(copy.Capacity(), 0u);
  EXPECT_EQ(copy.Count(u"X"), 0);
  copy.Reset(10);
  EXPECT_EQ(copy.Count(u"X"), 0);
}

// A count that follows edits: texts taken back one occurrence at a time, the holder of a text
// held once named by its count, and every other text still found after texts of the same run
// of slots were removed.
TEST(TextCounter, RemovedTextsLeaveTheOthersCounted) {
  const std::vector<std::u16string> texts = Texts(64, u"T");  // 64 texts in 128 slots share runs
  TextCounter counter;
  counter.Reset(texts.size());
  ASSERT_EQ(counter.Capacity(), 128u);
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(counter.Add(texts[i], 100 + i), 1);
  EXPECT_EQ(counter.Add(texts[3], 7), 2);
  EXPECT_EQ(counter.Holders(texts[3]), 103u ^ 7u);
  const TextCounter::Left left = counter.Remove(texts[3], 103);
  EXPECT_EQ(left.count, 1);
  EXPECT_EQ(left.holders, 7u);
  EXPECT_TRUE(left.viewsRemoved);  // the count still reads the text first added
  const std::u16string copy = texts[3];
  counter.Rebind(copy);
  EXPECT_EQ(counter.Remove(copy, 7).count, 0);
  EXPECT_EQ(counter.Count(texts[3]), 0);
  EXPECT_EQ(counter.Remove(u"never added", 1).count, 0);
  // Removing in any order keeps the rest reachable.
  std::vector<size_t> order;
  for (size_t i = 0; i < texts.size(); ++i)
    if (i != 3) order.push_back(i);
  std::shuffle(order.begin(), order.end(), std::mt19937(46));
  std::vector<bool> gone(texts.size());
  gone[3] = true;
  for (size_t removed : order) {
    EXPECT_EQ(counter.Remove(texts[removed], 100 + removed).count, 0);
    gone[removed] = true;
    for (size_t i = 0; i < texts.size(); ++i)
      ASSERT_EQ(counter.Count(texts[i]), gone[i] ? 0 : 1) << "after removing " << removed << ", text " << i;
  }
}
