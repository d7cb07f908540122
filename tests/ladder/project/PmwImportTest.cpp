#include "project/PmwImport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ImageTestSupport.h"
#include "data/ShippedProject.h"
#include "env/Environment.h"
#include "model/LadToStl.h"
#include "model/OperationReport.h"
#include "model/StlToLad.h"
#include "platform/text/Text.h"
#include "project/FxCodeTable.h"
#include "project/ProgramImage.h"
#include "support/ChildProcess.h"
#include "support/ErrorText.h"
#include "support/SteppedStamps.h"
#include "support/TempDir.h"

using namespace Tovra;

namespace {

constexpr const char* kFxType = "ZR32-KPTN40";

// The bytes of a .pmw file whose program is the words: 348 bytes before it, n = 96 + program
// bytes at offset 78, nothing after.
std::vector<uint8_t> PmwFile(const std::vector<uint16_t>& words) {
  std::vector<uint8_t> file(348, 0);
  const size_t n = 96 + 2 * words.size();
  file[78] = uint8_t(n);
  file[79] = uint8_t(n >> 8);
  for (uint16_t word : words) {
    file.push_back(uint8_t(word));
    file.push_back(uint8_t(word >> 8));
  }
  return file;
}

// Rungs of LD X000 and OUT Y000, one network each.
std::vector<uint16_t> Rungs(size_t count) {
  std::vector<uint16_t> words;
  for (size_t i = 0; i < count; ++i) words.insert(words.end(), {0x2400, 0xC500});
  return words;
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> ProgramBytes(const std::vector<uint16_t>& words) {
  std::vector<uint8_t> bytes;
  for (uint16_t word : words) {
    bytes.push_back(uint8_t(word));
    bytes.push_back(uint8_t(word >> 8));
  }
  return bytes;
}

// The decoded instructions as lines, without the library check.
std::u16string Decoded(const std::vector<uint16_t>& words) {
  std::vector<PmwInstruction> instructions;
  DecodePmwInstructions(ProgramBytes(words), instructions);
  return WritePmwStlText(instructions);
}

class PmwImport : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUiLanguage(LangEnglish);
    varn_test::NewShippedProject(kFxType);
    GetEnvironment().PlcConfig.PlcName = plat::Utf8ToUtf16(kFxType);
  }
};

TEST_F(PmwImport, ProgramSliceAndFileSizes) {
  std::vector<uint8_t> file(452, 0);
  file[78] = 200;
  for (size_t i = 0; i < file.size(); ++i)
    if (i >= 80) file[i] = uint8_t(i);
  const std::vector<uint8_t> program = ReadPmwProgram(file, u"a.pmw");
  ASSERT_EQ(program.size(), 104u);
  EXPECT_EQ(program.front(), uint8_t(348));
  const std::u16string sizeError = u"Parse PMW Binary Error\r\n  File size error: \"a.pmw\"";
  EXPECT_EQ(varn_test::ErrorText([&] { ReadPmwProgram(std::span(file).first(451), u"a.pmw"); }), sizeError);
  EXPECT_EQ(varn_test::ErrorText([&] { ReadPmwProgram(std::span(file).first(79), u"a.pmw"); }), sizeError);
  // n below 96 leaves no program, whatever the file holds after its header.
  file[78] = 10;
  EXPECT_TRUE(ReadPmwProgram(file, u"a.pmw").empty());
  file[78] = 96;
  EXPECT_TRUE(ReadPmwProgram(file, u"a.pmw").empty());
  EXPECT_EQ(varn_test::ErrorText([&] { PmwProgramToStlText({}); }), u"Parse PMW Binary Dictate Error");
  EXPECT_EQ(varn_test::ErrorText([&] { PmwProgramToStlText(std::vector<uint8_t>{0x00, 0x24, 0x00}); }),
            u"Parse PMW Binary Dictate Error");
  EXPECT_EQ(varn_test::ErrorText([&] { ReadPmwFile(u"/nonexistent/b.pmw"); }),
            u"Parse PMW Binary Error\r\n  Open file error : \"/nonexistent/b.pmw\"");
  // What is no regular file is refused at once: a device that never ends is not read.
  EXPECT_EQ(varn_test::ErrorText([&] { ReadPmwFile(u"/dev/zero"); }),
            u"Parse PMW Binary Error\r\n  Open file error : \"/dev/zero\"");

  // Of a file of 64 MiB (holes but for the program at its head) only as far as a program can
  // reach is read: where the process may take 16 MiB more, its program comes whole.
  varn_test::TempDir dir;
  const std::filesystem::path large = dir / "large.pmw";
  WriteFile(large, PmwFile(Rungs(3)));
  std::filesystem::resize_file(large, uint64_t(64) << 20);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  const varn_test::ChildEnd read = varn_test::RunInChild([&] {
    varn_test::LimitAddressSpace(size_t(16) << 20);
    return ReadPmwFile(plat::Utf8ToUtf16(large.string())) == ProgramBytes(Rungs(3)) ? 0 : 1;
  });
  EXPECT_TRUE(read.exited && read.code == 0) << read.Describe();
#endif
  EXPECT_EQ(ReadPmwFile(plat::Utf8ToUtf16(large.string())), ProgramBytes(Rungs(3)));
  // The largest program a file can hold (n = 65535) is read to its last byte.
  std::vector<uint8_t> largest = PmwFile(Rungs(3));
  largest[78] = largest[79] = 0xFF;
  largest.resize(252 + 0xFFFF, 0x24);
  WriteFile(large, largest);
  EXPECT_EQ(ReadPmwFile(plat::Utf8ToUtf16(large.string())), std::vector<uint8_t>(largest.begin() + 348, largest.end()));

  // A file that holds fewer bytes than its size said when it was opened (as the system's files
  // of settings do) says so.
  for (const char* shrinking : {"/sys/kernel/mm/transparent_hugepage/enabled", "/sys/power/state", "/sys/kernel/profiling"}) {
    std::error_code error;
    if (std::filesystem::file_size(shrinking, error) != 4096) continue;
    const std::u16string name = plat::Utf8ToUtf16(shrinking);
    const std::u16string text = varn_test::ErrorText([&] { ReadPmwFile(name); });
    EXPECT_TRUE(text.starts_with(u"Parse PMW Binary Error\r\n  The file became shorter while it was read: it had 4096 bytes when opened, "))
        << plat::Utf16ToUtf8(text);
    EXPECT_TRUE(text.ends_with(u" now : \"" + name + u"\"")) << plat::Utf16ToUtf8(text);
    break;
  }
}

// A file is read as a project file is: under its lease, or where the system grants none, once
// its stamp shows its last change, which on a file system that stamps whole seconds means waiting
// out the second it was written in, and compared with its stamp after the read; refused when it
// was written during the read, and, not a byte of it read, when another program keeps writing it
// meanwhile, so that its stamp never settles, or holds it open for writing through the wait.
TEST_F(PmwImport, AFileWrittenWhileItIsReadIsRefused) {
  varn_test::TempDir dir;
  const std::filesystem::path path = dir / "written.pmw";
  const std::u16string file = plat::Utf8ToUtf16(path.string());
  const std::vector<uint8_t> bytes = PmwFile(Rungs(3));
  WriteFile(path, bytes);
  const std::u16string changed = u"Parse PMW Binary Error\r\n  The file was changed while it was read : \"" + file + u"\"";
  {
    varn_test::FileWaits waits;
    EXPECT_EQ(ReadPmwFile(file), ProgramBytes(Rungs(3)));
    EXPECT_GE(waits.LeasedFd(), 0) << "read without its lease";
  }
  {
    // Written in the present second, where stamps are whole seconds: read once it is over.
    varn_test::SteppedStamps stepped(varn_test::kWholeSecond);
    varn_test::FileWaits waits(varn_test::FileWaits::Leases::None);
    ASSERT_TRUE(waits.Write(path.string(), bytes.data(), bytes.size(), varn_test::kWholeSecond));
    const int64_t writtenAt = waits.Now();
    EXPECT_EQ(ReadPmwFile(file), ProgramBytes(Rungs(3)));
    EXPECT_GE(waits.Now(), writtenAt - writtenAt % varn_test::kWholeSecond + varn_test::kWholeSecond);
  }
  {
    varn_test::SteppedStamps stepped(varn_test::kWholeSecond);
    varn_test::FileWaits waits(varn_test::FileWaits::Leases::None);
    waits.RewriteAtEachWait(path.string(), bytes.data(), bytes.size(), varn_test::kWholeSecond);
    EXPECT_EQ(varn_test::ErrorText([&] { ReadPmwFile(file); }), changed);
    EXPECT_EQ(waits.Waited(), plat::LongestFileWait());
    EXPECT_EQ(waits.Reads(), 0u) << "read before its stamp settled";
    EXPECT_FALSE(waits.RewritesFailed());
  }
  {
    // Written in place at its size after the read, where the system grants no lease.
    varn_test::FileWaits waits(varn_test::FileWaits::Leases::None, varn_test::FileWaits::Clock::Real);
    std::vector<uint8_t> other = bytes;
    other.back() ^= 0xFF;
    waits.AfterEachRead([&](size_t) { EXPECT_TRUE(varn_test::WriteInPlace(path.string(), other.data(), other.size())); });
    EXPECT_EQ(varn_test::ErrorText([&] { ReadPmwFile(file); }), changed);
    EXPECT_EQ(waits.Reads(), 1u);
    WriteFile(path, bytes);
  }
  {
    varn_test::FileWaits waits;
    const int writer = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(varn_test::ErrorText([&] { ReadPmwFile(file); }),
              u"Parse PMW Binary Error\r\n  Another program is writing the file : \"" + file + u"\"");
    close(writer);
    EXPECT_EQ(waits.Waited(), plat::LongestFileWait());
    EXPECT_EQ(waits.Reads(), 0u) << "read while another program held it open for writing";
  }
}

TEST_F(PmwImport, InstructionWordsAndOperands) {
  const struct {
    std::vector<uint16_t> words;
    const char16_t* text;  // or the error's text
  } cases[] = {
      {{0x2400}, u"LD  X000\r\n"},
      {{0x2F10}, u"LD  M8016\r\n"},
      {{0xC50F}, u"OUT  Y017\r\n"},
      {{0xD001}, u"SET  S1\r\n"},
      {{0x3E05, 0x4D02, 0x5603, 0x7A01}, u"LDI  C5\r\nAND  M1282\r\nANI  T3\r\nORI  M513\r\n"},
      {{0x2700}, u"Parse PMW Binary Parameter Error"},
      {{0x0028, 0x8064, 0x8000, 0x8600, 0x8680}, u"MOV  K100 D0\r\n"},
      {{0x0028, 0x82FF, 0x8000, 0x8600, 0x8680}, u"MOV  H00FF D0\r\n"},
      {{0x0028, 0x80FF, 0x80FF, 0x8600, 0x8680}, u"MOV  K65535 D0\r\n"},
      {{0x0028, 0x9005, 0x8300, 0xA614, 0x8600}, u"MOV  K5V3 D10Z\r\n"},
      {{0x0028, 0x863A, 0x8000, 0x867C, 0x8001}, u"MOV  V Z5\r\n"},
      {{0x0029, 0x80A0, 0x8086, 0x8001, 0x8000, 0x860A, 0x8680, 0x8000, 0x8000}, u"DMOV  K100000 D5\r\n"},
      {{0x0029, 0x8278, 0x8056, 0x8034, 0x8012, 0x860A, 0x8680, 0x8000, 0x8000}, u"DMOV  H12345678 D5\r\n"},
      {{0x0028, 0x8403, 0x8A04, 0x8600, 0x8680}, u"MOV  K5X003 D0\r\n"},
      {{0x000A, 0x8002, 0x8964}, u"MC  N2 M356\r\n"},
      {{0x000A, 0x8008, 0x8964}, u"Parse PMW Binary Dictate Error"},
      {{0x000B, 0x8002}, u"MCR  N2\r\n"},
      {{0x0605, 0x800A, 0x8000}, u"OUT  T5 K10\r\n"},
      {{0x0E07, 0x8614, 0x8680}, u"OUT  C7 D10\r\n"},
      {{0x000D, 0x8614, 0x8280}, u"RST  T10\r\n"},
      {{0x0002, 0xAA05}, u"OUT  M2053\r\n"},
      {{0xB805, 0xB003}, u"LBL  I5\r\nLBL  P3\r\n"},
      {{0x000F}, u"END\r\n"},
      {{0x000F, 0x8000}, u"Parse PMW Binary Dictate Error"},
      {{0xFFFF, 0xFFFD, 0xFFFF}, u"INV\r\n"},
      {{0xFFFE}, u"Parse PMW Binary Dictate Error"},
      {{0x8000}, u"Parse PMW Binary Dictate Error"},
      {{0x000E}, u"Parse PMW Binary Dictate Error"},
      {{0x0028, 0x8064}, u"Parse PMW Binary Dictate Error"},  // half an operand
      {{0xF000, 0x2400}, u"STL  S0\r\nLD  X000\r\n"},
      {{0x2400, 0xF005}, u"Parse PMW Binary Dictate Error"},  // STL as the last word
      {{0x01D0, 0x8064, 0x8000, 0x8600, 0x8680}, u"LD=  K100 D0\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(plat::Utf16ToUtf8(c.text));
    EXPECT_EQ(varn_test::ErrorText([&] { Decoded(c.words); }, u""), c.text[0] == u'P' && c.text[1] == u'a' ? c.text : u"");
    if (!(c.text[0] == u'P' && c.text[1] == u'a')) {
      EXPECT_EQ(Decoded(c.words), c.text);
    }
  }
}

TEST_F(PmwImport, NetworksBeginAtEachRungsFirstLoad) {
  const struct {
    std::vector<uint16_t> words;
    const char16_t* text;
  } cases[] = {
      {{0x2400, 0x2401, 0xFFF9, 0xC500}, u"NETWORK\r\nLD  X000\r\nLD  X001\r\nORB\r\nOUT  Y000\r\n"},
      {{0x2400, 0xC500, 0x2401, 0xC501}, u"NETWORK\r\nLD  X000\r\nOUT  Y000\r\nNETWORK\r\nLD  X001\r\nOUT  Y001\r\n"},
      {{0x2400, 0xFFFA, 0x4401, 0xC500, 0xFFFC, 0xC501},
       u"NETWORK\r\nLD  X000\r\nMPS\r\nAND  X001\r\nOUT  Y000\r\nMPP\r\nOUT  Y001\r\n"},
      {{0x2400, 0x000A, 0x8000, 0x8964, 0x2401, 0xC500, 0x000B, 0x8000, 0x000F},
       u"NETWORK\r\nLD  X000\r\nMC  N0 M356\r\nNETWORK\r\nLD  X001\r\nOUT  Y000\r\nNETWORK\r\nMCR  N0\r\nNETWORK\r\nEND\r\n"},
      {{0x2400, 0x0028, 0x8064, 0x8000, 0x8600, 0x8680}, u"NETWORK\r\nLD  X000\r\nMOV  K100 D0\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(PmwProgramToStlText(ProgramBytes(c.words)), c.text);
  for (const auto& words : {std::vector<uint16_t>{0xC500}, std::vector<uint16_t>{0x2400, 0xFFF9, 0xC500},
                            std::vector<uint16_t>{0x2400, 0xFFFB}}) {
    EXPECT_EQ(varn_test::ErrorText([&] { PmwProgramToStlText(ProgramBytes(words)); }),
              u"Parse PMW Binary Dictate Error");
  }
}

TEST_F(PmwImport, UnsupportedInstructionsAreListedWithTheirSteps) {
  const std::vector<uint16_t> words{0x2400, 0xC500, 0x2401, 0xF003, 0x2402, 0xF700};
  EXPECT_EQ(varn_test::ErrorText([&] { PmwProgramToStlText(ProgramBytes(words)); }),
            u"Parse PMW Binary Dictate Error"
            u"\r\n       3 : STL  S2 [Unsupport Dictation]"
            u"\r\n       5 : RET [Unsupport Dictation]");
}

// Every mnemonic the import can produce is one instruction of the FX type, with the operand count
// the import gives it: fixed for the basic instructions and contacts, the program's own for an
// applied instruction, the same in each of its forms.
TEST_F(PmwImport, EveryImportedMnemonicExistsInTheFxType) {
  const ManagerFun& library = CurrentProject().managerFun;
  const std::map<std::u16string, std::vector<int32_t>> basicCounts = {
      {u"OUT", {1, 2}}, {u"SET", {1}}, {u"RST", {1}}, {u"PLS", {1}}, {u"PLF", {1}}, {u"MC", {2}}, {u"MCR", {1}},
      {u"END", {0}},    {u"LBL", {1}}, {u"ANB", {0}}, {u"ORB", {0}}, {u"MPS", {0}}, {u"MRD", {0}}, {u"MPP", {0}},
      {u"INV", {0}},
  };
  // Operand counts of the special-module instructions as the FX program carries them.
  const std::map<std::u16string, size_t> moduleCounts = {
      {u"FROM", 4}, {u"TO", 4}, {u"RS", 4}, {u"PRUN", 2}, {u"ASCI", 3}, {u"HEX", 3},
      {u"CCD", 3},  {u"VRRD", 2}, {u"VRSC", 2}, {u"PID", 4},
  };
  std::map<int32_t, size_t> countOfNumber;
  std::vector<const FunStlUnit*> units;
  for (const FxInstructionCode& record : FxInstructionCodeTable()) {
    SCOPED_TRACE(plat::Utf16ToUtf8(record.mnemonic));
    if (record.kind == FxKindUnsupported) continue;
    library.FindStlUnitsByMnemonic(record.mnemonic, units);
    ASSERT_FALSE(units.empty());
    const auto basic = basicCounts.find(record.mnemonic);
    const bool contact = record.kind >= FxKindLoad && record.kind <= FxKindParallel;
    std::vector<int32_t> counts;
    for (const FunStlUnit* unit : units) counts.push_back(int32_t(unit->Operands.size()));
    std::sort(counts.begin(), counts.end());
    if (basic != basicCounts.end()) {
      EXPECT_EQ(counts, basic->second);
    } else if (contact) {
      const bool comparison = (record.code & 0xFFF0) >= 0x01D0 && (record.code & 0xFFF0) <= 0x01F0;
      EXPECT_EQ(counts, std::vector<int32_t>{comparison ? 2 : 1});
    } else {
      ASSERT_EQ(units.size(), 1u);
      const int32_t number = ((record.code & 0x0FFF) - 0x10) / 2;
      const auto [it, inserted] = countOfNumber.try_emplace(number, units[0]->Operands.size());
      EXPECT_EQ(it->second, units[0]->Operands.size()) << "the forms of one instruction differ";
      std::u16string base = record.mnemonic;
      if ((record.code & 0x1000) && base.ends_with(u"P")) base.pop_back();
      if (record.code & 1) base = base.substr(1);
      for (const auto& [name, count] : moduleCounts)
        if (base == name) {
          EXPECT_EQ(units[0]->Operands.size(), count);
        }
    }
  }
}

TEST_F(PmwImport, ImportedProgramReplacesTheProjectConvertsAndCompiles) {
  varn_test::TempDir dir;
  const std::filesystem::path path = dir / "plant.pmw";
  WriteFile(path, PmwFile({0x2400, 0x000A, 0x8000, 0x8964, 0x2401, 0xFFFA, 0x4402, 0xC500, 0xFFFC, 0x0028, 0x8064,
                           0x8000, 0x8614, 0x8680, 0x000B, 0x8000, 0x000F}));
  Environment& env = GetEnvironment();
  env.ProjectPath = u"/somewhere/previous.qmw";
  env.ProjectModified = false;
  const Project* previous = &CurrentProject();
  varn_test::RecordingPrompts prompts;
  ASSERT_TRUE(ImportPmwProject(plat::Utf8ToUtf16(path.string()), prompts)) << plat::Utf16ToUtf8(prompts.messages.at(0).text);
  EXPECT_EQ(env.ProjectList.size(), 1u);
  EXPECT_NE(&CurrentProject(), previous);
  EXPECT_TRUE(env.ProjectPath.empty());
  EXPECT_TRUE(env.ProjectModified);

  Project& project = CurrentProject();
  Pou& main = FindPou(0, project.programBlocks);
  std::vector<std::u16string> texts;
  for (const Network& network : main.history.networks) {
    std::u16string text;
    for (const StlLine& line : network.stlLines) text += FormatStlLine(line) + u"\n";
    texts.push_back(text);
  }
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"LD  X000\nMC  N0, M356\n",
                                                 u"LD  X001\nMPS\nAND  X002\nOUT  Y000\nMPP\nMOV  K100, D10\n",
                                                 u"MCR  N0\n", u"END\n"}));
  // Each network has its ladder form: MC stays behind the contact that drives it.
  for (const Network& network : main.history.networks) {
    Network copy = network;
    EXPECT_NO_THROW(copy.ConvertToLad()) << plat::Utf16ToUtf8(WriteStlProgramText({network}, main.state, u"|"));
  }
  ProgramImage image;
  OperationReport report(0, 0, 100);
  CompileProjectImage(report, image);
  EXPECT_EQ(report.ErrorCount(), 0);
}

TEST_F(PmwImport, AFailedImportKeepsTheProject) {
  const struct {
    const char* name;
    std::vector<uint16_t> words;
    const char16_t* message;
  } cases[] = {
      {"unsupported", {0x2400, 0xF003, 0x2402},
       u"Parse PMW Binary Dictate Error\r\n       1 : STL  S2 [Unsupport Dictation]"},
      // An import is an edit of the project: it never gives MAIN more networks than the type
      // keeps (1,024 here), which the next Open would cut.
      {"beyond the network limit", Rungs(1025),
       u"Too Many Networks\r\n  MAIN (INT0) holds at most 1024 networks; the edit would give it 1025. Nothing "
       u"was changed."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    varn_test::TempDir dir;
    const std::filesystem::path path = dir / "bad.pmw";
    WriteFile(path, PmwFile(c.words));
    Environment& env = GetEnvironment();
    env.ProjectPath = u"/somewhere/previous.qmw";
    Project& previous = CurrentProject();
    const Project before = previous;
    varn_test::RecordingPrompts prompts;
    EXPECT_FALSE(ImportPmwProject(plat::Utf8ToUtf16(path.string()), prompts));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, c.message);
    EXPECT_EQ(prompts.messages[0].icon, PromptIcon::Hand);
    EXPECT_EQ(env.ProjectList.size(), 1u);
    EXPECT_EQ(&CurrentProject(), &previous);
    EXPECT_TRUE(CurrentProject().programBlocks == before.programBlocks);
    EXPECT_EQ(env.ProjectPath, u"/somewhere/previous.qmw");
  }
  // A program of exactly as many networks as the block keeps is imported whole.
  varn_test::TempDir dir;
  const std::filesystem::path path = dir / "full.pmw";
  WriteFile(path, PmwFile(Rungs(1024)));
  varn_test::RecordingPrompts prompts;
  ASSERT_TRUE(ImportPmwProject(plat::Utf8ToUtf16(path.string()), prompts));
  EXPECT_EQ(FindPou(0, CurrentProject().programBlocks).NetworkCount(), 1024);
}

}  // namespace
