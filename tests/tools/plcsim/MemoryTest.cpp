// The simulator's memory as the variable commands see it: the groups the monitor reads at the
// end of every region of the shipped types, writes through pointers, and operand words decoded
// by the type's own word layout.
#include <fstream>
#include <regex>

#include "SimHarness.h"
#include "comm/PlcCommands.h"
#include "env/Operand.h"
#include "platform/text/Text.h"
#include "support/FixtureTypes.h"
#include "support/TempDir.h"

using namespace Tovra;
using simtest::SimFixture;
using Bytes = std::vector<uint8_t>;

namespace {

// Operand words of the standard layout: kind code (0 address-of, 1 direct, 2 pointer), slot,
// width, offset, bit.
uint32_t StandardWord(uint32_t kind, uint32_t slot, uint32_t width, uint32_t offset, uint32_t bit = 0) {
  return offset << 16 | bit << 12 | width << 8 | slot << 4 | kind;
}
uint32_t Direct(uint32_t slot, uint32_t width, uint32_t offset, uint32_t bit = 0) {
  return StandardWord(1, slot, width, offset, bit);
}
uint32_t Pointer(uint32_t slot, uint32_t offset) { return StandardWord(2, slot, 3, offset); }

class ShippedTypeMemory : public SimFixture, public testing::WithParamInterface<const char*> {};

// The monitor reads every region in aligned double words; a region whose size is not a multiple
// of 4 ends in a group that runs past it. Each group at the end of a region answers the region's
// bytes and zeros where the region has none, even where the area goes on with another region's
// bytes; the forced flags likewise. All groups of a type go in one command.
TEST_P(ShippedTypeMemory, TheLastGroupOfEveryRegionIsAnswered) {
  const std::string type = GetParam();
  UseTypeFolder(simtest::ShippedTypeFolder(type));
  PlcType library;
  library.Load(plat::Utf8ToUtf16(simtest::ShippedTypeFolder(type)), u"_en_US");
  simulator.Update([](plcsim::SimState& s) {
    for (int area = 0; area < plcsim::AreaCount; ++area) {
      std::vector<uint8_t>& bytes = s.Memory.Area(area);
      for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(0x11 + i * 7);
      std::fill(s.Memory.Forced(area).begin(), s.Memory.Forced(area).end(), 0xFF);
    }
  });
  const plcsim::SimState state = State();

  struct Group {
    const Region* region;
    uint32_t word;
    Bytes value;  // the region's bytes of the group, zeros past its end
    Bytes flags;
  };
  std::vector<Group> groups;
  for (const Region& region : library.ManagerVar.Regions) {
    const int32_t size = region.AreaEnd - region.AreaBegin;
    OperandCode code;
    code.Kind = KindDirect;
    code.Slot = region.Slot;
    code.Width = 3;
    code.Offset = (size - 1) / 4 * 4;
    Group group{&region, 0, Bytes(4, 0), Bytes(4, 0)};
    EncodeOperandCode(library.ManagerVar, code, group.word);
    for (int32_t i = 0; i < 4 && code.Offset + i < size; ++i) {
      group.value[size_t(i)] = state.Memory.Area(region.Area)[size_t(region.AreaBegin + code.Offset + i)];
      group.flags[size_t(i)] = 0xFF;
    }
    groups.push_back(group);
  }
  ASSERT_FALSE(groups.empty());

  std::vector<uint32_t> values;
  for (const Group& group : groups) values.push_back(group.word);
  std::vector<uint32_t> forced = values;
  ReadVariables(context, step, values);
  ReadForced(context, step, forced);
  ASSERT_EQ(values.size(), groups.size());
  ASSERT_EQ(forced.size(), groups.size());
  for (size_t i = 0; i < groups.size(); ++i) {
    SCOPED_TRACE(plat::Utf16ToUtf8(groups[i].region->Name) + " in slot " + std::to_string(groups[i].region->Slot));
    EXPECT_EQ(WordsToBytes(std::vector<uint32_t>{values[i]}), groups[i].value);
    EXPECT_EQ(WordsToBytes(std::vector<uint32_t>{forced[i]}), groups[i].flags);
  }
}

INSTANTIATE_TEST_SUITE_P(Types, ShippedTypeMemory, testing::ValuesIn(simtest::ShippedTypes));

// A pointer holds the operand word of what it points at; a write through it lands there, and
// a pointer that points at no memory refuses the whole list.
TEST_F(SimFixture, WritesThroughPointers) {
  const uint32_t intoNothing = Direct(0, 1, 40);  // the inputs end at byte 32
  WriteVariables(context, step,
                 {Direct(3, 3, 100), Direct(3, 2, 200), Direct(3, 3, 104), Direct(3, 0, 210, 5), Direct(3, 3, 108),
                  intoNothing, Direct(3, 3, 112), Pointer(3, 100), Direct(3, 3, 116), 0xFFFFFFFF});
  struct Row {
    const char* name;
    uint32_t pointer;
    uint32_t value;
    bool accepted;
    size_t byte;      // where the value lands
    uint8_t expected;  // that byte afterwards
  } rows[] = {
      {"to a word", Pointer(3, 100), 0xBEEF, true, 200, 0xEF},
      {"to a bit", Pointer(3, 104), 1, true, 210, 0x20},
      {"to bytes past their region", Pointer(3, 108), 7, false, 0, 0},
      {"to another pointer", Pointer(3, 112), 7, false, 0, 0},
      {"to no operand", Pointer(3, 116), 7, false, 0, 0},
      {"itself past its region", Pointer(3, 4094), 7, false, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Bytes before = State().Memory.Area(plcsim::AreaRo);
    if (row.accepted) {
      WriteVariables(context, step, {row.pointer, row.value});
      std::vector<uint32_t> back{row.pointer};
      ReadVariables(context, step, back);
      EXPECT_EQ(back, std::vector<uint32_t>{row.value});
      EXPECT_EQ(State().Memory.Area(plcsim::AreaRo)[row.byte], row.expected);
    } else {
      // With a good pair in front of it, which is not written either.
      EXPECT_THROW(WriteVariables(context, step, {Direct(3, 1, 300), 0x55, row.pointer, row.value}),
                   ExceptionExchPackReceiveCodeError);
      EXPECT_EQ(State().Memory.Area(plcsim::AreaRo), before);
    }
  }
  EXPECT_EQ(State().Memory.Area(plcsim::AreaRo)[201], 0xBE);
}

// Words are taken apart by the layout of the type's memory-area library, whatever the tool's
// fixed layouts are: a fixture type whose library packs the fields elsewhere.
TEST_F(SimFixture, OperandWordsFollowTheTypesLayout) {
  varn_test::TempDir dir;
  const auto folder = varn_test::InstallFixtureType(dir.Path(), "FixStd");
  const auto library = folder / "ManagerVar_en_US.xml";
  std::string text = varn_test::ReadBytes(library);
  text = std::regex_replace(text, std::regex("<PackVar [^>]*>"),
                            "<PackVar UsePos=\"28\" UseLength=\"4\" SlotPos=\"24\" SlotLength=\"4\" WidthPos=\"20\" "
                            "WidthLength=\"4\" BitPos=\"16\" BitLength=\"4\" OffsetPos=\"0\" OffsetLength=\"16\" "
                            "KPos=\"-1\" KLength=\"-1\" ZPos=\"-1\" ZLength=\"-1\"/>");
  std::ofstream(library, std::ios::binary) << text;
  UseTypeFolder(folder.string());
  simulator.Update([](plcsim::SimState& s) { s.Type.Support = {{0, 0}}; });
  const plcsim::SimPackLayout expected{{28, 4}, {24, 4}, {20, 4}, {16, 4}, {0, 16}, {-1, -1}, {-1, -1}};
  EXPECT_EQ(State().Type.PackVar, expected);

  // The fixture's variable memory V is slot 1 in area Ro; VW10 and V12.3 in that layout.
  auto word = [](uint32_t kind, uint32_t slot, uint32_t width, uint32_t offset, uint32_t bit) {
    return kind << 28 | slot << 24 | width << 20 | bit << 16 | offset;
  };
  WriteVariables(context, step, {word(1, 1, 2, 10, 0), 0x4321, word(1, 1, 0, 12, 3), 1});
  const Bytes area = State().Memory.Area(plcsim::AreaRo);
  EXPECT_EQ(Bytes(area.begin() + 10, area.begin() + 13), (Bytes{0x21, 0x43, 0x08}));
  std::vector<uint32_t> words{word(1, 1, 3, 10, 0), word(1, 1, 0, 12, 3)};
  ReadVariables(context, step, words);
  EXPECT_EQ(words, (std::vector<uint32_t>{0x00084321, 1}));
  // The same operand in the tool's standard layout means nothing here.
  std::vector<uint32_t> standard{Direct(1, 2, 10)};
  EXPECT_THROW(ReadVariables(context, step, standard), ExceptionExchPackReceiveCodeError);
}

}  // namespace
