#include "project/FxCodeTable.h"

#include "project/PmwImport.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

struct Applied {
  const char16_t* name;
  int32_t number;  // function number n: the 16-bit form's code is 0x10 + 2n
  char forms;      // '4' all four forms, 'P' 16-bit and pulse, 'D' 16-bit and 32-bit, '1' 16-bit only
};

constexpr Applied kApplied[] = {
    {u"CJ", 0, 'P'},      {u"CALL", 1, 'P'},   {u"SRET", 2, '1'},   {u"IRET", 3, '1'},  {u"EI", 4, '1'},
    {u"DI", 5, '1'},      {u"FEND", 6, '1'},   {u"WDT", 7, 'P'},    {u"FOR", 8, '1'},   {u"NEXT", 9, '1'},
    {u"CMP", 10, '4'},    {u"ZCP", 11, '4'},   {u"MOV", 12, '4'},   {u"SMOV", 13, 'P'}, {u"CML", 14, '4'},
    {u"BMOV", 15, 'P'},   {u"FMOV", 16, '4'},  {u"XCH", 17, '4'},   {u"BCD", 18, '4'},  {u"BIN", 19, '4'},
    {u"ADD", 20, '4'},    {u"SUB", 21, '4'},   {u"MUL", 22, '4'},   {u"DIV", 23, '4'},  {u"INC", 24, '4'},
    {u"DEC", 25, '4'},    {u"WAND", 26, '4'},  {u"WOR", 27, '4'},   {u"WXOR", 28, '4'}, {u"NEG", 29, '4'},
    {u"ROR", 30, '4'},    {u"ROL", 31, '4'},   {u"RCR", 32, '4'},   {u"RCL", 33, '4'},  {u"SFTR", 34, 'P'},
    {u"SFTL", 35, 'P'},   {u"WSFR", 36, 'P'},  {u"WSFL", 37, 'P'},  {u"SFWR", 38, 'P'}, {u"SFRD", 39, 'P'},
    {u"ZRST", 40, 'P'},   {u"DECO", 41, 'P'},  {u"ENCO", 42, 'P'},  {u"SUM", 43, '4'},  {u"BON", 44, '4'},
    {u"MEAN", 45, '4'},   {u"ANS", 46, '1'},   {u"ANR", 47, 'P'},   {u"SQR", 48, '4'},  {u"FLT", 49, '4'},
    {u"REF", 50, 'P'},    {u"REFF", 51, 'P'},  {u"MTR", 52, '1'},   {u"HSCS", 53, 'D'}, {u"HSCR", 54, 'D'},
    {u"HSZ", 55, 'D'},    {u"SPD", 56, '1'},   {u"PLSY", 57, 'D'},  {u"PWM", 58, '1'},  {u"PLSR", 59, 'D'},
    {u"IST", 60, '1'},    {u"SER", 61, '4'},   {u"ABSD", 62, 'D'},  {u"INCD", 63, '1'}, {u"TTMR", 64, '1'},
    {u"STMR", 65, '1'},   {u"ALT", 66, 'P'},   {u"RAMP", 67, '1'},  {u"ROTC", 68, '1'}, {u"SORT", 69, '1'},
    {u"TKY", 70, 'D'},    {u"HKY", 71, 'D'},   {u"DSW", 72, '1'},   {u"SEGD", 73, 'P'}, {u"SEGL", 74, '1'},
    {u"ARWS", 75, '1'},   {u"ASC", 76, '1'},   {u"PR", 77, '1'},    {u"FROM", 78, '4'}, {u"TO", 79, '4'},
    {u"RS", 80, '1'},     {u"PRUN", 81, '4'},  {u"ASCI", 82, 'P'},  {u"HEX", 83, 'P'},  {u"CCD", 84, 'P'},
    {u"VRRD", 85, 'P'},   {u"VRSC", 86, 'P'},  {u"PID", 88, '1'},   {u"OPT", 89, '4'},  {u"MNET", 90, 'P'},
    {u"ANRD", 91, 'P'},   {u"ANWR", 92, 'P'},  {u"RMST", 93, '1'},  {u"RMWR", 94, '4'}, {u"RMRD", 95, '4'},
    {u"RMMN", 96, 'P'},   {u"BLK", 97, 'P'},   {u"MCDE", 98, 'P'},  {u"ECMP", 110, '4'}, {u"EZCP", 111, '4'},
    {u"EBCD", 118, '4'},  {u"EBIN", 119, '4'}, {u"EADD", 120, '4'}, {u"ESUB", 121, '4'}, {u"EMUL", 122, '4'},
    {u"EDIV", 123, '4'},  {u"ESQR", 127, '4'}, {u"INT", 129, '4'},  {u"SIN", 130, '4'}, {u"COS", 131, '4'},
    {u"TAN", 132, '4'},   {u"SWAP", 147, '4'}, {u"TCMP", 160, 'P'}, {u"TZCP", 161, 'P'}, {u"TADD", 162, 'P'},
    {u"TSUB", 163, 'P'},  {u"TRD", 166, 'P'},  {u"TWR", 167, 'P'},  {u"GRY", 170, '4'}, {u"GBIN", 171, '4'},
};

// Applied instructions that mark the program's flow: each begins a network of its own.
bool FlowInstruction(std::u16string_view name) {
  for (const char16_t* flow : {u"SRET", u"IRET", u"EI", u"DI", u"FEND", u"FOR", u"NEXT"})
    if (name == flow) return true;
  return false;
}

std::vector<FxInstructionCode> BuildTable() {
  // MC is driven by the contact before it, so it stays in that contact's network (kind 10, as
  // an output); MCR stands on the rail and begins its own.
  std::vector<FxInstructionCode> table = {
      {0x0002, 10, u"OUT"},  {0x0003, 10, u"SET"},  {0x0004, 10, u"RST"},  {0x0005, 10, u"OUT"},
      {0x0006, 10, u"SET"},  {0x0007, 10, u"RST"},  {0x0008, 10, u"PLS"},  {0x0009, 10, u"PLF"},
      {0x000A, 10, u"MC"},   {0x000B, 11, u"MCR"},  {0x000C, 10, u"RST"},  {0x000D, 10, u"RST"},
      {0x000F, 11, u"END"},  {0x01CA, 6, u"LDP"},   {0x01CB, 6, u"LDF"},   {0x01CC, 7, u"ANDP"},
      {0x01CD, 7, u"ANDF"},  {0x01CE, 8, u"ORP"},   {0x01CF, 8, u"ORF"},   {0x06FF, 10, u"OUT"},
      {0x0EFF, 10, u"OUT"},  {0x2FFF, 6, u"LD"},    {0x3FFF, 6, u"LDI"},   {0x4FFF, 7, u"AND"},
      {0x5FFF, 7, u"ANI"},   {0x6FFF, 8, u"OR"},    {0x7FFF, 8, u"ORI"},   {0xBFFF, 11, u"LBL"},
      {0xCFFF, 10, u"OUT"},  {0xDFFF, 10, u"SET"},  {0xEFFF, 10, u"RST"},  {0xF0FF, 65535, u"STL"},
      {0xF7FF, 65535, u"RET"}, {0xFFF8, 1, u"ANB"}, {0xFFF9, 2, u"ORB"},   {0xFFFA, 3, u"MPS"},
      {0xFFFB, 4, u"MRD"},   {0xFFFC, 5, u"MPP"},   {0xFFFD, 9, u"INV"},
  };
  for (const Applied& a : kApplied) {
    const std::u16string name = a.name;
    const int32_t code = 0x10 + 2 * a.number;
    const int32_t kind = FlowInstruction(name) ? FxKindNetwork : FxKindOutput;
    // The word logic instructions drop their W in the 32-bit form: WAND becomes DAND.
    const bool word = name == u"WAND" || name == u"WOR" || name == u"WXOR";
    const std::u16string wide = u"D" + (word ? name.substr(1) : name);
    table.push_back({code, kind, name});
    if (a.forms == '4' || a.forms == 'D') table.push_back({code + 1, kind, wide});
    if (a.forms == '4' || a.forms == 'P') table.push_back({code + 0x1000, kind, name + u"P"});
    if (a.forms == '4') table.push_back({code + 0x1001, kind, wide + u"P"});
  }
  struct Relation {
    const char16_t* text;
    int32_t offset;
  };
  constexpr Relation relations[] = {{u"=", 0}, {u">", 2}, {u"<", 4}, {u"<>", 8}, {u"<=", 0xA}, {u">=", 0xC}};
  struct Family {
    const char16_t* prefix;
    int32_t base;
    int32_t kind;
  };
  constexpr Family families[] = {{u"LD", 0x01D0, FxKindLoad}, {u"AND", 0x01E0, FxKindSeries}, {u"OR", 0x01F0, FxKindParallel}};
  for (const Family& f : families)
    for (const Relation& r : relations) {
      table.push_back({f.base + r.offset, f.kind, std::u16string(f.prefix) + r.text});
      table.push_back({f.base + r.offset + 1, f.kind, std::u16string(f.prefix) + u"D" + r.text});
    }
  return table;
}

}  // namespace

const std::vector<FxInstructionCode>& FxInstructionCodeTable() {
  static const std::vector<FxInstructionCode> table = BuildTable();
  return table;
}

int32_t FindPmwOpcode(int32_t code) {
  const std::vector<FxInstructionCode>& table = FxInstructionCodeTable();
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i].code == code) return int32_t(i);
  throw ExceptionParseBinaryPmwDictateError();
}

} }  // namespace Tovra::VarnSoft
