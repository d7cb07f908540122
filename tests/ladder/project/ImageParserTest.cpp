#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include "env/Constant.h"
#include "env/Environment.h"
#include "project/ImageParser.h"
#include "support/ErrorText.h"

using namespace Tovra;
using varn_test::ImageTest;

namespace {

class ImageParser : public ImageTest {};

struct DataRowText {
  int32_t type;
  std::u16string address;
  std::u16string value;
  bool operator==(const DataRowText&) const = default;
};

std::vector<DataRowText> DataRows(const Project& project, uint32_t page) {
  std::vector<DataRowText> rows;
  for (const DataBlockRow& row : project.dataBlocks.pages.Get(page).rows)
    if (row.flags == DataFullyValid) rows.push_back({row.type, row.address, row.value});
  return rows;
}

TEST_F(ImageParser, CompiledProjectComesBackInBothLayouts) {
  const struct {
    bool fx;
    std::vector<DataRowText> data;
    const char16_t* main;
    const char16_t* subroutine;
  } cases[] = {
      {false,
       {{DataTypeWord, u"VW4", u"100"}, {DataTypeInt, u"VW6", u"-2"}, {DataTypeDword, u"VD8", u"16#12345678"}},
       u"LD I0.0\nA V0.1\nMOVW 16#03E8, VW10\nSBR0#2 VW10, V0.2, VW12\nNETWORK\nNETWORK\nLD SM0.0\nLBL 16#07\nMOVW 16#03E8, VW0\n",
       u"LD L2.0\nMOVW LW0, LW3\n"},
      {true,
       {{DataTypeWord, u"D10", u"100"}, {DataTypeInt, u"D12", u"-2"}},
       u"LD M10\nMOVW H03E8, D10\nMOVW H03E8Z1, D12\nNETWORK\nLD M8000\nSBR0 D10, D20, D14\n",
       u"LD M10\nMOVW L0, L2\n"},
  };
  // Constants are written as the parser prints them: the image keeps a value, not its radix.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fx);
    Project& project = c.fx ? PushFxProject() : PushStdProject();
    for (size_t i = 0; i < c.data.size(); ++i) {
      project.dataBlocks.SetRowType(0, int32_t(i), c.data[i].type);
      project.dataBlocks.SetRowAddress(0, int32_t(i), c.data[i].address);
      project.dataBlocks.SetRowValue(0, int32_t(i), c.data[i].value);
    }
    // The table keeps values in its normal form, as the parser writes them.
    const std::vector<DataRowText> expected = DataRows(project, 0);
    ASSERT_EQ(expected.size(), c.data.size());
    Pou& sbr = FindPou(0x10000, project.programBlocks);
    sbr.locals.clear();
    const int32_t wordType = DataTypeWord;
    for (auto [section, type, name] : {std::tuple{SectionIn, wordType, u"speed"}, {SectionInOut, DataTypeBool, u"on"},
                                       {SectionOut, wordType, u"result"}, {SectionTemp, wordType, u"scratch"}}) {
      SymbolRow row(section);
      row.type = type;
      row.name = name;
      sbr.locals.push_back(row);
    }
    if (c.fx) sbr.locals[1].type = DataTypeWord;  // the FX local region holds words only
    LayOutLocals(0x10000);
    UpdateSubroutineInterface(0x10000);
    SetStl(project, 0, c.main);
    SetStl(project, 0x10000, c.subroutine);
    const std::vector<std::u16string> mainText = BlockText(project, 0);
    const std::vector<std::u16string> sbrText = BlockText(project, 0x10000);
    ASSERT_EQ(mainText.size(), c.fx ? 2u : 3u);
    const std::vector<SymbolRow> locals = sbr.locals;

    varn_test::RecordingSinkLines lines;
    const auto [image, count] = Compile(&lines.sink);
    ASSERT_EQ(count, 0) << lines.Dump();
    ASSERT_EQ(ParseIntoFresh(image), 0);
    const Project& back = CurrentProject();
    ASSERT_NE(&back, &project);
    EXPECT_EQ(DataRows(back, 0), expected);
    EXPECT_EQ(BlockText(back, 0), mainText);
    EXPECT_EQ(BlockText(back, 0x10000), sbrText);
    // Parameters come back named by kind and position, at their addresses; TEMP locals are not
    // in the image.
    const std::vector<SymbolRow>& parsed = FindPou(0x10000, back.programBlocks).locals;
    const std::u16string names[] = {u"IN1", u"IN_OUT1", u"OUT1"};
    for (int i = 0; i < 3; ++i) {
      const auto it = std::find_if(parsed.begin(), parsed.end(), [&](const SymbolRow& r) { return r.name == names[i]; });
      ASSERT_NE(it, parsed.end()) << i;
      EXPECT_EQ(it->section, locals[size_t(i)].section);
      EXPECT_EQ(it->type, locals[size_t(i)].type);
      EXPECT_EQ(it->address, locals[size_t(i)].address);
    }
    for (const auto* table : {&back.programBlocks.mainTable, &back.programBlocks.subroutineTable})
      for (const auto& [number, entry] : table->current) {
        EXPECT_EQ(entry.pou.state.viewForm, FormStl);
        EXPECT_TRUE(entry.pou.history.steps.empty());
      }
  }
}

TEST_F(ImageParser, DataPages) {
  PushStdProject();
  const uint32_t vw4 = 0x00040212;
  const struct {
    ImageWords words;
    int32_t errors;
    std::vector<DataRowText> rows;
  } cases[] = {
      {{vw4, 100, 0x00060215}, 1, {}},
      {{}, 0, {}},
      {{0xFFFFFFFF, 1, vw4, 100}, 0, {{DataTypeWord, u"VW4", u"16#0064"}}},
      {{0x0004021F, 1}, 1, {}},  // a data type outside the key list
  };
  for (const auto& c : cases) {
    ProgramImage image;
    image.dataPages[0] = c.words;
    image.dataPages[9] = {vw4, 5};  // the type has no page 9: dropped without a word
    PushStdProject();
    varn_test::RecordingSinkLines lines;
    EXPECT_EQ(ParseIntoFresh(image, &lines.sink), c.errors);
    if (c.errors) {
      EXPECT_TRUE(lines.Has(u"    DAT_0 (DAT0)    Error : Parse Data Block Error")) << lines.Dump();
      continue;
    }
    EXPECT_EQ(DataRows(CurrentProject(), 0), c.rows);
    EXPECT_EQ(CurrentProject().dataBlocks.pages.ListIds(), std::vector<uint32_t>{0});
  }
}

TEST_F(ImageParser, ArgumentWordsNameLocalsByKindInPageOrder) {
  PushStdProject();
  // IN BOOL L0.0, IN BOOL L0.1, OUT WORD LW1, IN_OUT BOOL L0.2; a skipped word.
  const ImageWords words{0x00000000, 0x00001000, 0xFFFFFFFF, 0x00010222, 0x00002001};
  const std::vector<SymbolRow> rows = ParseArgumentPage(words);
  std::vector<std::u16string> names, addresses;
  for (const SymbolRow& row : rows) {
    names.push_back(row.name);
    addresses.push_back(row.address);
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"IN1", u"IN2", u"OUT1", u"IN_OUT1"}));
  EXPECT_EQ(addresses, (std::vector<std::u16string>{u"L0.0", u"L0.1", u"LW1", u"L0.2"}));
  for (uint32_t bad : {0x00000003u, 0x000000F0u}) {  // kind 3 (TEMP), type 15
    EXPECT_EQ(varn_test::ErrorText([&] { ParseArgumentPage(ImageWords{bad}); }),
              u"Parse Program Block (Argument) Error");
  }
}

TEST_F(ImageParser, InstructionPagesAreWalkedByTheHeaders) {
  const uint32_t ldHeader = 0x00010104, i00 = 0x00000001, i01 = 0x00001001;
  const struct {
    const char* what;
    ImageWords page;
    std::vector<std::u16string> networks;
    std::vector<int32_t> failed;
  } cases[] = {
      {"marker alone", {3}, {u""}, {}},
      {"two markers", {3, 3}, {u"", u""}, {}},
      {"two networks", {3, ldHeader, i00, 3, ldHeader, i01}, {u"LD  I0.0\n", u"LD  I0.1\n"}, {}},
      {"unknown code", {3, 0x00770004, 3, ldHeader, i01}, {u"LD  I0.1\n"}, {0}},
      {"operands past the page", {3, ldHeader, i00, 3, ldHeader}, {u"LD  I0.0\n"}, {1}},
      {"bad operand", {3, ldHeader, 0x00000003, 3, ldHeader, i01}, {u"LD  I0.1\n"}, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PushStdProject();
    ProgramImage image;
    image.instructionPages[0] = c.page;
    varn_test::RecordingSinkLines lines;
    const int32_t count = ParseIntoFresh(image, &lines.sink);
    EXPECT_EQ(count, int32_t(c.failed.size()));
    for (int32_t index : c.failed)
      EXPECT_TRUE(lines.Has(u"    MAIN (INT0), NETWORK " + varn_test::Wide(std::to_string(index)) +
                            u"    Error : Parse Program Block (Instruction) Error"))
          << lines.Dump();
    EXPECT_EQ(BlockText(CurrentProject(), 0), c.networks);
  }
}

TEST_F(ImageParser, AnOperandWordEqualToTheMarkerDoesNotCutTheNetwork) {
  PushFxProject();
  // FX layout: LD with an operand word of 4, the marker's value, then a second network.
  ProgramImage image;
  image.instructionPages[0] = {4, 0x0001000D, 4, 4, 0x0001000D, 0x000A0100};
  varn_test::RecordingSinkLines lines;
  EXPECT_EQ(ParseIntoFresh(image, &lines.sink), 1);
  EXPECT_TRUE(lines.Has(u"    MAIN (INT0), NETWORK 0    Error : Parse Program Block (Instruction) Error"))
      << lines.Dump();
  EXPECT_EQ(BlockText(CurrentProject(), 0), std::vector<std::u16string>{u"LD  M10\n"});
}

TEST_F(ImageParser, BlocksTheTypeDoesNotDefineAreReportedAndTheRestLoads) {
  PushStdProject();
  ProgramImage image;
  image.instructionPages[0] = {3, 0x00010104, 0x00000001};
  image.instructionPages[0x10000 + 200] = {3};
  image.instructionPages[0x10000] = {3, 0x00010104, 0x00003001, 0x00110006};
  varn_test::RecordingSinkLines lines;
  EXPECT_EQ(ParseIntoFresh(image, &lines.sink), 2);
  EXPECT_TRUE(lines.Has(u"    SBR200    Error : Parse Binary Error")) << lines.Dump();
  EXPECT_TRUE(lines.Has(u"    SBR_0 (SBR0), NETWORK 0    Error : Parse Program Block (Instruction) Error"))
      << lines.Dump();
  EXPECT_EQ(BlockText(CurrentProject(), 0), std::vector<std::u16string>{u"LD  I0.0\n"});
}

TEST_F(ImageParser, PoolReferencesAreChecked) {
  PushStdProject();
  ProgramImage image;
  image.constantPool = {0x63626105, 0x00006564, 0x00000005};
  ConstantValue text;
  ReadPoolString(0, text, image);
  EXPECT_EQ(text.Bytes, (std::vector<uint8_t>{5, 'a', 'b', 'c', 'd', 'e'}));
  EXPECT_THROW(ReadPoolString(2, text, image), ExceptionParseBinaryError);  // length runs past the end
  EXPECT_THROW(ReadPoolString(3, text, image), ExceptionParseBinaryError);
  EXPECT_THROW(ReadPoolNumber(3, WidthWord, image), ExceptionParseBinaryError);
  EXPECT_EQ(ReadPoolNumber(1, WidthWord, image), 0x6564u);

  // A constant operand naming a word past the pool fails its network only.
  image.instructionPages[0] = {3, 0x00200204, 0x00100231, 0x000A0211, 3, 0x00010104, 0x00000001};
  varn_test::RecordingSinkLines lines;
  EXPECT_EQ(ParseIntoFresh(image, &lines.sink), 1);
  EXPECT_TRUE(lines.Has(u"    MAIN (INT0), NETWORK 0    Error : Parse Binary Error")) << lines.Dump();
}

TEST_F(ImageParser, LongLineNumbersAreCutWithoutTouchingTheRest) {
  Project& project = PushStdProject();
  SetStl(project, 0, u"LD I0.0\nSBR0#19\n");
  const auto [image, count] = Compile();
  ASSERT_EQ(count, 0);
  ASSERT_EQ(ParseIntoFresh(image), 0);
  EXPECT_EQ(BlockText(CurrentProject(), 0), std::vector<std::u16string>{u"LD  I0.0\nSBR0#3\n"});
}

}  // namespace
