#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iterator>

#include "ImageTestSupport.h"
#include "env/Constant.h"
#include "env/Environment.h"
#include "model/StlText.h"
#include "project/ProgramImage.h"
#include "platform/text/Text.h"
#include "support/ErrorText.h"
#include "support/FixtureTypes.h"
#include "support/TempDir.h"

using namespace Tovra;
using varn_test::ImageTest;

namespace {

TEST(ImageWords, HeaderWordsOfBothLayouts) {
  const struct {
    InstructionHeader header;
    int32_t fxMode;
    uint32_t word;
  } cases[] = {
      {{0x10025, 2, 3}, 0, 0x00250235},
      {{0x10025, 2, 3}, 1, 0x00250016},
      {{0x20, 2, 0}, 0, 0x00200204},
      {{0x20, 2, 0}, 1, 0x00200015},
      {{0x1FFFF, 255, 15}, 0, 0xFFFFFFF5},
      {{0x1FFFF, 7, 0}, 1, 0xFFFF003E},
      // Only four bits of the line number travel; the rest is cut without touching the count.
      {{0x01, 1, 0x13}, 0, 0x00010134},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(EncodeInstructionHeader(c.header, c.fxMode), c.word);
    InstructionHeader back;
    ASSERT_TRUE(DecodeInstructionHeader(c.word, c.fxMode, back));
    EXPECT_EQ(back.code, c.header.code);
    EXPECT_EQ(back.operandCount, c.header.operandCount);
    EXPECT_EQ(back.lineNumber, c.fxMode == 1 ? 0 : (c.header.lineNumber & 0xF));
  }
}

TEST(ImageWords, ValuesTheHeaderCannotHoldAreRefused) {
  const struct {
    InstructionHeader header;
    int32_t fxMode;
  } cases[] = {
      {{0x20000, 1, 0}, 0}, {{0x20000, 1, 0}, 1}, {{-1, 1, 0}, 0}, {{0x20, 256, 0}, 0}, {{0x20, 8, 0}, 1},
  };
  for (const auto& c : cases)
    EXPECT_THROW(EncodeInstructionHeader(c.header, c.fxMode), ExceptionParseBinaryInstructionError);
  InstructionHeader header;
  for (uint32_t marker : {3u, 0u, 0x00200206u}) EXPECT_FALSE(DecodeInstructionHeader(marker, 0, header));
  for (uint32_t marker : {4u, 0u, 0x00200017u}) EXPECT_FALSE(DecodeInstructionHeader(marker, 1, header));
}

TEST(ImageWords, ConstantPoolSharesNumbersAndPadsStrings) {
  ImageWords pool;
  ConstantPoolBuilder builder(pool, false);
  ConstantValue text;
  text.Value = -1;
  text.Bytes = {5, 'a', 'b', 'c', 'd', 'e'};
  EXPECT_EQ(builder.AddPoolNumber(WidthWord, 1000), 0);
  EXPECT_EQ(builder.AddPoolConstant(DataTypeString, text, WidthByte), 1);
  EXPECT_EQ(builder.AddPoolConstant(DataTypeString, text, WidthByte), 3);  // strings never share
  EXPECT_EQ(builder.AddPoolNumber(WidthDword, 1000), 0);
  EXPECT_EQ(builder.AddPoolNumber(WidthDword, 0x00006564), 2);  // a word a string filled
  EXPECT_EQ(pool, (ImageWords{1000, 0x63626105, 0x00006564, 0x63626105, 0x00006564}));
}

TEST(ImageWords, BigEndianTypesReorderNumbersByWidth) {
  const struct {
    int32_t width;
    uint32_t value;
    uint32_t big;
  } cases[] = {
      {WidthBit, 1, 1},
      {WidthByte, 0x12, 0x12},
      {WidthWord, 0x1234, 0x3412},
      {WidthWord, 0xABCD1234, 0x3412},
      {WidthDword, 0x12345678, 0x78563412},
      {7, 0x12345678, 0},
  };
  for (const auto& c : cases) {
    ImageWords big, little;
    ConstantPoolBuilder(big, true).AddPoolNumber(c.width, c.value);
    ConstantPoolBuilder(little, false).AddPoolNumber(c.width, c.value);
    EXPECT_EQ(big, ImageWords{c.big}) << c.width;
    EXPECT_EQ(little, ImageWords{c.value}) << c.width;
  }
  // Reading back reorders the same way.
  EXPECT_EQ(ReorderPoolWord(0x3412, WidthWord), 0x1234u);
  EXPECT_EQ(ReorderPoolWord(0x78563412, WidthDword), 0x12345678u);
}

class ImageCompiler : public ImageTest {};

TEST_F(ImageCompiler, DataPagesInBothLayouts) {
  for (int fx : {0, 1}) {
    SCOPED_TRACE(fx);
    Project& project = fx ? PushFxProject() : PushStdProject();
    DataBlockTable& data = project.dataBlocks;
    data.SetRowType(0, 0, DataTypeWord);
    data.SetRowAddress(0, 0, fx ? u"D10" : u"VW4");
    data.SetRowValue(0, 0, u"100");
    data.SetRowType(0, 1, DataTypeWord);
    data.SetRowAddress(0, 1, u"nothing");  // never valid: left out
    data.SetRowValue(0, 1, u"7");
    data.SetRowType(0, 2, DataTypeInt);
    data.SetRowAddress(0, 2, fx ? u"D12" : u"VW6");
    data.SetRowValue(0, 2, u"-2");
    ASSERT_EQ(data.pages.Get(0).rows[1].flags & DataAddressValid, 0);
    const auto [image, count] = Compile();
    EXPECT_EQ(count, 0);
    const ImageWords expected =
        fx ? ImageWords{0x00A02188, 100, 0x00C05188, 0xFFFFFFFE} : ImageWords{0x00040212, 100, 0x00060215, 0xFFFFFFFE};
    EXPECT_EQ(image.dataPages.at(0), expected);
  }
}

TEST_F(ImageCompiler, DataRowsWithIndexRegisterOrPageNumbersBeyondTheCodesFail) {
  Project& project = PushFxProject();
  project.dataBlocks.SetRowType(0, 0, DataTypeWord);
  project.dataBlocks.SetRowAddress(0, 0, u"D10");
  project.dataBlocks.SetRowValue(0, 0, u"K5Z1");
  // The value parses for the FX library but may not carry a register in a data block.
  DataBlockRow row = project.dataBlocks.pages.Get(0).rows[0];
  row.flags = DataFullyValid;
  EXPECT_EQ(varn_test::ErrorText([&] { CompileDataRows({row}, project.dataBlocks); }), u"Parse Data Block Error");

  PushStdProject();
  DataBlockTable& data = CurrentProject().dataBlocks;
  DataBlockPage page = data.pages.Get(0);
  data.pages.defaults.emplace(16, page);  // a type allowing more pages than the codes carry
  data.pages.current.emplace(16, page);
  data.pages.current.at(16).header = {u"DAT_16", u"DAT16", {}};
  varn_test::RecordingSinkLines lines;
  const auto [image, count] = Compile(&lines.sink);
  EXPECT_EQ(count, 1);
  EXPECT_FALSE(image.dataPages.contains(16));
  EXPECT_TRUE(image.dataPages.contains(0));
  EXPECT_TRUE(lines.Has(u"    DAT_16 (DAT16)    Error : Page Number Out Of Range"));
}

// A type with more blocks than the one-byte block code tells apart: a block whose code another
// block already has (interrupt 128 shares MAIN's, subroutine 128 SBR0's) fails with the page
// number error instead of overwriting that block in the PLC; the highest number with a code of
// its own compiles.
TEST_F(ImageCompiler, BlocksBeyondTheBlockCodesFail) {
  // The fixture type with 130 interrupt routines and 130 subroutines, under a name of its own.
  varn_test::TempDir dir;
  const std::filesystem::path folder = varn_test::InstallFixtureType(dir.Path(), "FixStd");
  std::string description = varn_test::ReadBytes(folder / "PlcType_en_US.xml");
  for (auto [from, to] : {std::pair{"Name=\"FIX-STD\"", "Name=\"FIX-WIDE\""}, std::pair{"SizePageInt=\"8\"", "SizePageInt=\"130\""},
                          std::pair{"SizePageSbr=\"16\"", "SizePageSbr=\"130\""}}) {
    const size_t at = description.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    description.replace(at, std::strlen(from), to);
  }
  dir.Write((std::filesystem::path("Kvel") / "FixStd" / "PlcType_en_US.xml").string(), description);
  Environment& env = GetEnvironment();
  env.PlcTypes.emplace_back().Load(plat::Utf8ToUtf16(folder.string()), u"_en_US");
  const auto wide = std::prev(env.PlcTypes.end());

  const struct {
    uint32_t block;
    const char16_t* line;  // the error line, or none
  } cases[] = {
      {127, nullptr},
      {SubroutineNumberBase + 127, nullptr},
      {128, u"    INT_128 (INT128)    Error : Page Number Out Of Range"},
      {SubroutineNumberBase + 128, u"    SBR_128 (SBR128)    Error : Page Number Out Of Range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    PushStdProject();
    ASSERT_TRUE(env.SelectPlcType(u"FIX-WIDE"));
    ResetProjectSections();
    FillProjectSections();
    Project& project = CurrentProject();
    ProgramBlocks& blocks = project.programBlocks;
    for (uint32_t added = 0; added != c.block && added != NoTable;)
      added = c.block >= SubroutineNumberBase ? blocks.InsertSubroutine() : blocks.InsertInterrupt();
    SetStl(project, c.block, u"LD I0.0\n= V0.0\n");
    varn_test::RecordingSinkLines lines;
    const auto [image, count] = Compile(&lines.sink);
    EXPECT_EQ(count, c.line ? 1 : 0) << lines.Dump();
    EXPECT_EQ(image.instructionPages.contains(int32_t(c.block)), !c.line);
    if (c.line) {
      EXPECT_TRUE(lines.Has(c.line)) << lines.Dump();
      EXPECT_TRUE(image.instructionPages.empty());  // nothing reaches the PLC
    }
  }
  PushStdProject();
  env.PlcTypes.erase(wide);
}

TEST_F(ImageCompiler, ArgumentPagesDescribeParameterLocals) {
  Project& project = PushStdProject();
  const uint32_t sbr = project.programBlocks.InsertSubroutine();
  Pou& pou = FindPou(sbr, project.programBlocks);
  // One row of each section, in table order IN, IN_OUT, OUT, TEMP.
  pou.locals.clear();
  for (int section : {SectionIn, SectionInOut, SectionOut, SectionTemp}) {
    SymbolRow row(section);
    row.type = section == SectionOut ? DataTypeWord : DataTypeBool;
    row.name = u"p" + std::u16string(1, char16_t(u'0' + section));
    pou.locals.push_back(row);
  }
  LayOutLocals(sbr);
  const auto [image, count] = Compile();
  ASSERT_EQ(count, 0);
  // L0.0 IN BOOL, L0.1 IN_OUT BOOL, LW1 OUT WORD: kind field the section, slot field the type.
  EXPECT_EQ(image.argumentPages.at(int32_t(sbr)), (ImageWords{0x00000000, 0x00001001, 0x00010222}));
  EXPECT_EQ(image.argumentPages.at(0), ImageWords{});
}

TEST_F(ImageCompiler, InstructionWordsAndPoolInBothLayouts) {
  const struct {
    bool fx;
    const char16_t* text;
    ImageWords instructions;
    ImageWords pool;
  } cases[] = {
      {false, u"LD I0.1\nMOVW 1000, VW10\nMOVW 1000, VW12\nMOVW 2000, VW14\nNETWORK\nNETWORK\nLBL 3\n",
       {3, 0x00010104, 0x00001001, 0x00200204, 0x00000231, 0x000A0211, 0x00200204, 0x00000231, 0x000C0211,
        0x00200204, 0x00040231, 0x000E0211, 3, 3, 0x00400104, 0x00080131},
       {1000, 2000, 3}},
      {true, u"LD M10\nMOVW K1000, D10\nMOVW K1000Z1, D12\n",
       {4, 0x0001000D, 0x000A0100, 0x00200015, 0x00000288, 0x00A00188, 0x00200015, 0x00001289, 0x00C00188},
       {1000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fx);
    Project& project = c.fx ? PushFxProject() : PushStdProject();
    SetStl(project, 0, c.text);
    const auto [image, count] = Compile();
    ASSERT_EQ(count, 0);
    EXPECT_EQ(image.instructionPages.at(0), c.instructions);
    EXPECT_EQ(image.constantPool, c.pool);
  }
}

TEST_F(ImageCompiler, SubroutineCallsSetTheHighCodeBitAndCarryTheLineNumber) {
  Project& project = PushStdProject();
  const uint32_t sbr = project.programBlocks.InsertSubroutine();
  SetStl(project, 0, u"LD I0.0\nSBR" + std::u16string(1, char16_t(u'0' + (sbr & 0xF))) + u"#3\n");
  const auto [image, count] = Compile();
  ASSERT_EQ(count, 0);
  const ImageWords& words = image.instructionPages.at(0);
  ASSERT_EQ(words.size(), 4u);
  EXPECT_EQ(words[3], ((sbr & 0xFFFF) << 16) | 0x35u);
}

TEST_F(ImageCompiler, FailingNetworkIsNamedCountedAndTheBlockLeftOut) {
  Project& project = PushStdProject();
  SetStl(project, 0, u"LD I0.0\n= Q9.9\nNETWORK\nLD I0.1\n= V0.0\n");
  const uint32_t sbr = project.programBlocks.InsertSubroutine();
  SetStl(project, sbr, u"LD I0.0\n= V0.1\n");
  varn_test::RecordingSinkLines lines;
  const auto [image, count] = Compile(&lines.sink);
  EXPECT_EQ(count, 1);
  EXPECT_FALSE(image.instructionPages.contains(0));
  EXPECT_TRUE(image.instructionPages.contains(int32_t(sbr)));
  EXPECT_TRUE(lines.Has(u"    MAIN (INT0), NETWORK 0    Error : Parse Program Block (Instruction) Error")) << lines.Dump();
  EXPECT_FALSE(lines.HasPrefix(u"Size of Program Block"));
  EXPECT_TRUE(lines.Has(u"Total 1 Error(s)"));
}

TEST_F(ImageCompiler, SizeLinesMatchThePages) {
  Project& project = PushStdProject();
  project.dataBlocks.SetRowType(0, 0, DataTypeWord);
  project.dataBlocks.SetRowAddress(0, 0, u"VW4");
  project.dataBlocks.SetRowValue(0, 0, u"1");
  SetStl(project, 0, u"LD I0.0\nMOVW 5, VW0\n");
  varn_test::RecordingSinkLines lines;
  const auto [image, count] = Compile(&lines.sink);
  ASSERT_EQ(count, 0);
  int64_t system = 0;
  for (const auto& [n, bytes] : image.systemPages) system += int64_t(bytes.size());
  const std::string systemLine = "Size of System Block : " + std::to_string(system) + " Byte(s) (" +
                                 varn_test::Percent(system, project.Type().SystemBlock.SizeBinary) + "%)";
  EXPECT_TRUE(lines.Has(u"Size of Data Block : 8 Byte(s) (0.2%)")) << lines.Dump();
  EXPECT_TRUE(lines.Has(varn_test::Wide(systemLine))) << lines.Dump();
  // MAIN: a marker and 2 + 3 words; SBR_0: a marker for each of its three empty networks.
  EXPECT_EQ(image.instructionPages.at(0).size(), 6u);
  EXPECT_EQ(image.instructionPages.at(0x10000).size(), 3u);
  EXPECT_EQ(image.constantPool.size(), 1u);
  EXPECT_TRUE(lines.Has(u"Size of Program Block : 4 + 36 Byte(s) (0.1% + 0.4%)")) << lines.Dump();
}

TEST_F(ImageCompiler, PagesBeyondTheCapacityFailTheCompile) {
  Project& project = PushStdProject();
  SetStl(project, 0, u"LD I0.0\nMOVW 5, VW0\nMOVW 6, VW0\n");
  project.plcType->ProgramBlock.SizeBinaryConst = 4;
  {
    varn_test::RecordingSinkLines lines;
    const auto [image, count] = Compile(&lines.sink);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(lines.Has(u"    Program Block    Error : Size Exceeds Capacity (8 > 4)")) << lines.Dump();
  }
  // Also without the size lines, as the download and Save Binary compile.
  OperationReport quiet(ReportProgress, 0, 100);
  ProgramImage image;
  CompileProjectImage(quiet, image);
  EXPECT_EQ(quiet.ErrorCount(), 1);
}

TEST_F(ImageCompiler, SymbolsAreCompiledAsAddressesWithSymbolicAddressingOn) {
  Project& project = PushStdProject();
  project.symbolTables.SetRowName(0, 0, u"Start");
  project.symbolTables.SetRowAddress(0, 0, u"I0.3");
  project.symbolTables.SetRowType(0, 1, DataTypeWord);
  project.symbolTables.SetRowName(0, 1, u"Speed");
  project.symbolTables.SetRowAddress(0, 1, u"VW20");
  project.dataBlocks.SetRowType(0, 0, DataTypeWord);
  project.dataBlocks.SetRowAddress(0, 0, u"Speed");
  project.dataBlocks.SetRowValue(0, 0, u"9");
  SetStl(project, 0, u"LD Start\nMOVW 1, Speed\n");
  GetEnvironment().PlcConfig.SymbolicAddr = 1;
  project.programBlocks.ShowSymbols();
  ASSERT_EQ(FindPou(0, project.programBlocks).history.networks[0].stlLines[0].operands[0], u"Start");
  const Project before = project;
  const auto [image, count] = Compile();
  ASSERT_EQ(count, 0);
  EXPECT_EQ(image.dataPages.at(0), (ImageWords{0x00140212, 9}));
  EXPECT_EQ(image.instructionPages.at(0),
            (ImageWords{3, 0x00010104, 0x00003001, 0x00200204, 0x00000231, 0x00140211}));
  EXPECT_TRUE(CurrentProject().programBlocks == before.programBlocks);
  EXPECT_TRUE(CurrentProject().dataBlocks == before.dataBlocks);
}

// Also in a block shown as STL: a LAD network there (pasted from the LAD view) converts as well.
TEST_F(ImageCompiler, LadderNetworksAreConvertedOnACopy) {
  for (const int32_t view : {FormLad, FormStl}) {
    SCOPED_TRACE(view);
    Project& project = PushStdProject();
    SetStl(project, 0, u"LD I0.0\n= V0.0\nNETWORK\nLD I0.1\n= V0.1\n");
    Pou& pou = FindPou(0, project.programBlocks);
    if (view == FormLad) {
      OperationReport report(0, 0, 100);
      ConvertAllPous(report, project.programBlocks, FormLad);
    } else {
      pou.history.networks[0].ConvertToLad();
    }
    ASSERT_EQ(pou.history.networks[0].form, FormLad);
    ASSERT_EQ(pou.state.viewForm, view);
    const Project before = project;
    varn_test::RecordingSinkLines lines;
    const auto [image, count] = Compile(&lines.sink);
    ASSERT_EQ(count, 0) << lines.Dump();
    EXPECT_EQ(image.instructionPages.at(0).size(), 10u);
    EXPECT_TRUE(CurrentProject().programBlocks == before.programBlocks);
  }
}

// The networks are converted and compiled one by one, yet a block with a network that does not
// convert is left out whole: no instruction page, none of its constants in the pool, and only the
// conversion's error listed.
TEST_F(ImageCompiler, ABlockThatDoesNotConvertWholeLeavesNoConstants) {
  Project& project = PushStdProject();
  const uint32_t sbr = project.programBlocks.InsertSubroutine();
  SetStl(project, sbr, u"LD I0.0\nMOVW 5, VW4\n");
  SetStl(project, 0, u"LD I0.0\nMOVW 7, VW0\nNETWORK\nLD I0.1\n= V0.0\nNETWORK\nLD I0.2\nMOVW 9, VW2\n");
  OperationReport quiet(0, 0, 100);
  ConvertAllPous(quiet, project.programBlocks, FormLad);
  LadDiagram& noCoil = FindPou(0, project.programBlocks).history.networks.at(1).lad;
  noCoil.elements.pop_back();
  UpdateNetworkExtent(noCoil);
  varn_test::RecordingSinkLines lines;
  const auto [image, count] = Compile(&lines.sink);
  EXPECT_EQ(count, 1);
  EXPECT_FALSE(image.instructionPages.contains(0));
  EXPECT_TRUE(image.instructionPages.contains(int32_t(sbr)));
  EXPECT_EQ(image.constantPool, ImageWords{5});
  EXPECT_TRUE(lines.Has(u"    MAIN (INT0), NETWORK 1    Error : LAD, No Output Element")) << lines.Dump();
  EXPECT_TRUE(lines.Has(u"Total 1 Error(s)")) << lines.Dump();
}

TEST_F(ImageCompiler, PoolOffsetsTheFxWordCannotHoldFailTheNetwork) {
  Project& project = PushFxProject();
  project.plcType->ProgramBlock.SizeBinaryConst = 1 << 20;
  // 2048 different constants: the last pool offset, 8192, needs a fourteenth bit.
  std::u16string text = u"LD M0\n";
  for (int i = 0; i < 2049; ++i) text += u"MOVW K" + varn_test::Wide(std::to_string(i + 1)) + u", D0\n";
  SetStl(project, 0, text);
  varn_test::RecordingSinkLines lines;
  const auto [image, count] = Compile(&lines.sink);
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(lines.Has(u"    MAIN (INT0), NETWORK 0    Error : Parse Program Block (Instruction) Error"))
      << lines.Dump();
}

}  // namespace
