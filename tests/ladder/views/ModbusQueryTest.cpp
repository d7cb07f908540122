// The Modbus address of an operand: the row labels and marked bits for operands of the four
// Modbus areas, bit groups, and every way a query finds nothing.
#include <gtest/gtest.h>

#include "env/ManagerVar.h"
#include "views/ModbusQuery.h"

using namespace Tovra;

namespace {

Access MakeAccess(std::u16string name, int32_t width, int32_t step, int32_t offset) {
  Access a;
  a.Name = std::move(name);
  a.Width = width;
  a.Step = step;
  a.Offset = offset;
  return a;
}

Region MakeRegion(int32_t slot, std::u16string name, int32_t area, int32_t begin, int32_t end, bool groups = false) {
  Region r;
  r.Slot = slot;
  r.Name = std::move(name);
  r.Area = area;
  r.AreaBegin = begin;
  r.AreaEnd = end;
  r.Use = KindDirect;
  r.GroupEnable = groups ? 1 : 0;
  return r;
}

// Byte-numbered regions with bit and word accesses in each of the four Modbus areas, a
// bit-numbered region whose bits group as K1 to K4, and two regions outside the Modbus image.
ManagerVar Library() {
  ManagerVar library;
  const auto byteRegion = [](int32_t slot, std::u16string name, int32_t area, int32_t begin, int32_t end) {
    Region r = MakeRegion(slot, std::move(name), area, begin, end);
    r.Accesses = {MakeAccess(u"", WidthBit, WidthByte, WidthByte), MakeAccess(u"W", WidthWord, WidthByte, WidthByte)};
    return r;
  };
  library.Regions.push_back(byteRegion(0, u"I", AreaDi, 0, 8));
  library.Regions.push_back(byteRegion(1, u"Q", AreaDo, 0, 4));
  library.Regions.push_back(byteRegion(2, u"SM", AreaRi, 0, 100));
  library.Regions.push_back(byteRegion(3, u"V", AreaRo, 0, 1024));
  Region m = MakeRegion(4, u"M", AreaDo, 4, 20, true);
  m.Accesses = {MakeAccess(u"", WidthBit, WidthBit, WidthBit), MakeAccess(u"", WidthWord, WidthBit, WidthBit)};
  library.Regions.push_back(m);
  library.Regions.push_back(byteRegion(5, u"C", AreaConst, 0, 64));
  library.Regions.push_back(byteRegion(6, u"L", AreaLocal, 0, 64));
  library.Regions.push_back(byteRegion(7, u"X", AreaDi, 8, 12));  // a second Di region: MaxDi is 12
  return library;
}

std::bitset<64> Bits(int first, int count) {
  std::bitset<64> bits;
  for (int i = first; i < first + count; ++i) bits.set(size_t(i));
  return bits;
}

}  // namespace

TEST(ModbusQuery, OperandsOfTheFourAreas) {
  struct Case {
    const char* name;
    int choice;
    std::u16string operand;
    std::array<std::u16string, 4> labels;
    std::bitset<64> bits;
  };
  const Case cases[] = {
      {"Di bit", 0, u"I1.2", {u"1x:0", u"1x:16", u"1x:32", u"1x:48"}, Bits(10, 1)},
      {"Di word", 1, u"IW3", {u"1x:16", u"1x:32", u"1x:48", u"1x:64"}, Bits(8, 16)},
      {"Do bit", 0, u"Q0.0", {u"0x:0", u"0x:16", u"0x:32", u"0x:48"}, Bits(0, 1)},
      {"Ro word", 1, u"VW4", {u"0x4:2", u"0x4:3", u"0x4:4", u"0x4:5"}, Bits(0, 16)},
      // P = 19; its bit number lies after the 12 Di bytes: 19 + 96 = 115, word from 112.
      {"Ri bit", 0, u"SM2.3", {u"0x3:1 0x1:112", u"0x3:2 0x1:128", u"0x3:3 0x1:144", u"0x3:4 0x1:160"}, Bits(3, 1)},
      // P = 25; after the 20 Do bytes (the largest Do end): 25 + 160 = 185, word from 176.
      {"Ro bit", 0, u"V3.1", {u"0x4:1 0x0:176", u"0x4:2 0x0:192", u"0x4:3 0x0:208", u"0x4:4 0x0:224"}, Bits(9, 1)},
      {"Ri word", 1, u"SMW7", {u"0x3:3", u"0x3:4", u"0x3:5", u"0x3:6"}, Bits(8, 16)},
      // M12 is byte 4 + 1, bit 4: P = 44. K4 covers 16 bits from column 12 into row 1.
      {"bit group K4", 1, u"K4M12", {u"0x:32", u"0x:48", u"0x:64", u"0x:80"}, Bits(12, 16)},
      {"bit group K1", 1, u"K1M0", {u"0x:32", u"0x:48", u"0x:64", u"0x:80"}, Bits(0, 4)},
      {"a bit of the grouped area", 0, u"M12", {u"0x:32", u"0x:48", u"0x:64", u"0x:80"}, Bits(12, 1)},
  };
  const ManagerVar library = Library();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ModbusQueryResult got = QueryModbus(c.choice, c.operand, library);
    ASSERT_TRUE(got.found);
    EXPECT_EQ(got.labels, c.labels);
    EXPECT_EQ(got.bits, c.bits);
  }
}

TEST(ModbusQuery, NothingFound) {
  struct Case {
    const char* name;
    int choice;
    std::u16string operand;
  };
  const Case cases[] = {
      {"no choice", -1, u"I1.2"},    {"unknown choice", 2, u"I1.2"}, {"empty", 0, u""},
      {"no operand", 0, u"1+?"},    {"no such region", 0, u"Z1.0"}, {"word of a bit choice", 1, u"I1.2"},
      {"out of the region", 0, u"I8.0"}, {"constant area", 1, u"CW0"}, {"local area", 0, u"L0.0"},
  };
  const ManagerVar library = Library();
  for (const Case& c : cases) {
    const ModbusQueryResult got = QueryModbus(c.choice, c.operand, library);
    EXPECT_FALSE(got.found) << c.name;
    EXPECT_EQ(got.labels, (std::array<std::u16string, 4>{})) << c.name;
    EXPECT_TRUE(got.bits.none()) << c.name;
  }
}
