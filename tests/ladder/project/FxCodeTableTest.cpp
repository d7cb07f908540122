// The FX instruction code table checked against the rules of the FX program format, each code
// derived here from the rule that makes it, never read from the table under test.
#include "project/FxCodeTable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "project/PmwImport.h"

using namespace Tovra;

namespace {

struct Expected {
  int32_t kind;
  std::u16string mnemonic;
};

// The applied instructions by their forms, with their function numbers.
const std::map<char, std::map<std::u16string, int32_t>> kAppliedByForms = {
    {'4', {{u"CMP", 10},  {u"ZCP", 11},  {u"MOV", 12},  {u"CML", 14},  {u"FMOV", 16}, {u"XCH", 17},  {u"BCD", 18},
           {u"BIN", 19},  {u"ADD", 20},  {u"SUB", 21},  {u"MUL", 22},  {u"DIV", 23},  {u"INC", 24},  {u"DEC", 25},
           {u"WAND", 26}, {u"WOR", 27},  {u"WXOR", 28}, {u"NEG", 29},  {u"ROR", 30},  {u"ROL", 31},  {u"RCR", 32},
           {u"RCL", 33},  {u"SUM", 43},  {u"BON", 44},  {u"MEAN", 45}, {u"SQR", 48},  {u"FLT", 49},  {u"SER", 61},
           {u"FROM", 78}, {u"TO", 79},   {u"PRUN", 81}, {u"OPT", 89},  {u"RMWR", 94}, {u"RMRD", 95}, {u"ECMP", 110},
           {u"EZCP", 111}, {u"EBCD", 118}, {u"EBIN", 119}, {u"EADD", 120}, {u"ESUB", 121}, {u"EMUL", 122},
           {u"EDIV", 123}, {u"ESQR", 127}, {u"INT", 129}, {u"SIN", 130}, {u"COS", 131}, {u"TAN", 132},
           {u"SWAP", 147}, {u"GRY", 170}, {u"GBIN", 171}}},
    {'P', {{u"CJ", 0},    {u"CALL", 1},  {u"WDT", 7},   {u"SMOV", 13}, {u"BMOV", 15}, {u"SFTR", 34}, {u"SFTL", 35},
           {u"WSFR", 36}, {u"WSFL", 37}, {u"SFWR", 38}, {u"SFRD", 39}, {u"ZRST", 40}, {u"DECO", 41}, {u"ENCO", 42},
           {u"ANR", 47},  {u"REF", 50},  {u"REFF", 51}, {u"ALT", 66},  {u"SEGD", 73}, {u"ASCI", 82}, {u"HEX", 83},
           {u"CCD", 84},  {u"VRRD", 85}, {u"VRSC", 86}, {u"MNET", 90}, {u"ANRD", 91}, {u"ANWR", 92}, {u"RMMN", 96},
           {u"BLK", 97},  {u"MCDE", 98}, {u"TCMP", 160}, {u"TZCP", 161}, {u"TADD", 162}, {u"TSUB", 163},
           {u"TRD", 166}, {u"TWR", 167}}},
    {'D', {{u"HSCS", 53}, {u"HSCR", 54}, {u"HSZ", 55}, {u"PLSY", 57}, {u"PLSR", 59}, {u"ABSD", 62}, {u"TKY", 70},
           {u"HKY", 71}}},
    {'1', {{u"SRET", 2},  {u"IRET", 3},  {u"EI", 4},    {u"DI", 5},    {u"FEND", 6},  {u"FOR", 8},   {u"NEXT", 9},
           {u"ANS", 46},  {u"MTR", 52},  {u"SPD", 56},  {u"PWM", 58},  {u"IST", 60},  {u"INCD", 63}, {u"TTMR", 64},
           {u"STMR", 65}, {u"RAMP", 67}, {u"ROTC", 68}, {u"SORT", 69}, {u"DSW", 72},  {u"SEGL", 74}, {u"ARWS", 75},
           {u"ASC", 76},  {u"PR", 77},   {u"RS", 80},   {u"PID", 88},  {u"RMST", 93}}},
};

// Every record the rules give: applied forms, comparison contacts, and the basic instructions.
std::map<int32_t, Expected> ExpectedRecords() {
  std::map<int32_t, Expected> records;
  const std::set<std::u16string> flow = {u"SRET", u"IRET", u"EI", u"DI", u"FEND", u"FOR", u"NEXT"};
  for (const auto& [forms, names] : kAppliedByForms)
    for (const auto& [name, number] : names) {
      const int32_t code = 0x10 + 2 * number;
      const int32_t kind = flow.contains(name) ? 11 : 10;
      const bool wordLogic = name == u"WAND" || name == u"WOR" || name == u"WXOR";
      const std::u16string wide = u"D" + (wordLogic ? name.substr(1) : name);
      records[code] = {kind, name};
      if (forms == '4' || forms == 'D') records[code + 1] = {kind, wide};
      if (forms == '4' || forms == 'P') records[code + 0x1000] = {kind, name + u"P"};
      if (forms == '4') records[code + 0x1001] = {kind, wide + u"P"};
    }
  const std::pair<std::u16string, int32_t> relations[] = {{u"=", 0}, {u">", 2}, {u"<", 4}, {u"<>", 8}, {u"<=", 10}, {u">=", 12}};
  const std::tuple<std::u16string, int32_t, int32_t> families[] = {{u"LD", 0x1D0, 6}, {u"AND", 0x1E0, 7}, {u"OR", 0x1F0, 8}};
  for (const auto& [prefix, base, kind] : families)
    for (const auto& [relation, offset] : relations) {
      records[base + offset] = {kind, prefix + relation};
      records[base + offset + 1] = {kind, prefix + u"D" + relation};
    }
  // Basic instructions: a word's high nibble or byte stands for a range of words.
  const std::tuple<int32_t, int32_t, const char16_t*> basic[] = {
      {0x0002, 10, u"OUT"}, {0x0003, 10, u"SET"}, {0x0004, 10, u"RST"}, {0x0005, 10, u"OUT"}, {0x0006, 10, u"SET"},
      {0x0007, 10, u"RST"}, {0x0008, 10, u"PLS"}, {0x0009, 10, u"PLF"}, {0x000A, 10, u"MC"}, {0x000B, 11, u"MCR"},
      {0x000C, 10, u"RST"}, {0x000D, 10, u"RST"}, {0x000F, 11, u"END"}, {0x01CA, 6, u"LDP"}, {0x01CB, 6, u"LDF"},
      {0x01CC, 7, u"ANDP"}, {0x01CD, 7, u"ANDF"}, {0x01CE, 8, u"ORP"}, {0x01CF, 8, u"ORF"}, {0x06FF, 10, u"OUT"},
      {0x0EFF, 10, u"OUT"}, {0xBFFF, 11, u"LBL"}, {0xF0FF, 65535, u"STL"}, {0xF7FF, 65535, u"RET"},
  };
  for (const auto& [code, kind, name] : basic) records[code] = {kind, name};
  const char16_t* nibbles[] = {u"LD", u"LDI", u"AND", u"ANI", u"OR", u"ORI"};
  for (int i = 0; i < 6; ++i) records[((2 + i) << 12) | 0xFFF] = {6 + i / 2, nibbles[i]};
  const char16_t* coils[] = {u"OUT", u"SET", u"RST"};
  for (int i = 0; i < 3; ++i) records[((0xC + i) << 12) | 0xFFF] = {10, coils[i]};
  const char16_t* stack[] = {u"ANB", u"ORB", u"MPS", u"MRD", u"MPP", u"INV"};
  for (int i = 0; i < 6; ++i) records[0xFFF8 + i] = {i == 5 ? 9 : i + 1, stack[i]};
  return records;
}

TEST(FxCodeTable, EveryRecordFollowsItsRule) {
  const std::map<int32_t, Expected> expected = ExpectedRecords();
  const std::vector<FxInstructionCode>& table = FxInstructionCodeTable();
  EXPECT_EQ(table.size(), 389u);
  EXPECT_EQ(expected.size(), 389u);
  std::set<int32_t> seen;
  for (const FxInstructionCode& record : table) {
    EXPECT_TRUE(seen.insert(record.code).second) << std::hex << record.code;
    const auto it = expected.find(record.code);
    ASSERT_NE(it, expected.end()) << std::hex << record.code;
    EXPECT_EQ(record.mnemonic, it->second.mnemonic) << std::hex << record.code;
    // MC stays with the contact that drives it; the format's table gave it a network of its own.
    EXPECT_EQ(record.kind, it->second.kind) << std::hex << record.code;
  }
  for (const auto& [code, record] : expected) EXPECT_EQ(table.at(size_t(FindPmwOpcode(code))).code, code);
}

TEST(FxCodeTable, SamplesAndCodesInNoRecord) {
  const struct {
    int32_t code;
    const char16_t* mnemonic;
    int32_t kind;
  } cases[] = {
      {0x1025, u"DCMPP", 10}, {0x0012, u"CALL", 10}, {0x1012, u"CALLP", 10}, {0x0014, u"SRET", 11},
      {0x0020, u"FOR", 11},   {0x0022, u"NEXT", 11}, {0x0045, u"DAND", 10},  {0x1049, u"DXORP", 10},
      {0xF0FF, u"STL", 65535}, {0xF7FF, u"RET", 65535}, {0x0024, u"CMP", 10}, {0x0166, u"GBIN", 10},
      {0x01D9, u"LDD<>", 6},  {0x01FC, u"OR>=", 8},  {0x01FD, u"ORD>=", 8},
  };
  for (const auto& c : cases) {
    const FxInstructionCode& record = FxInstructionCodeTable().at(size_t(FindPmwOpcode(c.code)));
    EXPECT_EQ(record.mnemonic, c.mnemonic);
    EXPECT_EQ(record.kind, c.kind);
  }
  for (int32_t code : {0x0001, 0x000E, 0x00BE, 0x01C8, 0x0013, 0x0000, 0xFFFF}) {
    try {
      FindPmwOpcode(code);
      ADD_FAILURE() << std::hex << code;
    } catch (const ExceptionParseBinaryPmwDictateError& error) {
      EXPECT_EQ(error.Message(), u"Parse PMW Binary Dictate Error");
    }
  }
}

}  // namespace
