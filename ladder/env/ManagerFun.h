// The instruction library of a PLC type: every instruction in three views (organisation units
// for the converter, STL units, LAD units), the LAD/STL conversion rules between them, and what
// is derived from them after reading (subroutine entries, system units, rule tables in the
// order the converter tries them, candidate lists, key indexes, catalogue lists).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tovra { inline namespace VarnSoft {

// One operand definition.
struct FunOperand {
  std::u16string Name;
  std::u16string Capacity;  // access-key text of the operand
  int32_t Const = -1;       // data-type code of a constant operand, -1 when none
  int32_t Marker = 0;       // a switch the editors interpret
};

// Power-flow roles of an organisation unit.
enum FunOrgType : int32_t {
  OrgTypeSys = 0,
  OrgTypeInput = 1,
  OrgTypeMultiInput = 2,
  OrgTypeOutput = 3,
  OrgTypeMultiOutput = 4,
  OrgTypeGeneratrixOutput = 5,
};

// Element kinds of a LAD unit (the kinds of a ladder element; kind 1, a line, has no unit).
enum FunLadLook : int32_t {
  LookCont = 2,
  LookCoil = 3,
  LookBlock = 4,
  LookFxCont = 5,
  LookFxCoil = 6,
  LookFxBlock = 7,
};

// The most power-flow connections a unit may have: the STL-to-LAD conversion makes that many
// links for every use of the unit.
inline constexpr int32_t MaxUnitNodes = 255;

struct FunOrgUnit {
  std::u16string Name;
  std::u16string Comment;
  std::u16string Parent;
  int32_t Type = -1;
  int32_t Node = -1;
  std::vector<FunOperand> Operands;
};

struct FunStlUnit {
  std::u16string Name;
  std::u16string Comment;
  std::u16string Parent;
  int32_t Slot = -1;
  std::vector<FunOperand> Operands;
};

struct FunLadUnit {
  std::u16string Name;
  std::u16string Comment;
  std::u16string Parent;
  int32_t Look = -1;
  std::u16string Keyword;
  std::u16string GroupName;
  std::vector<std::u16string> PowerIn;
  std::vector<std::u16string> PowerOut;
  std::vector<FunOperand> OperandId;
  std::vector<FunOperand> OperandIn;
  std::vector<FunOperand> OperandOut;
};

struct RuleItem {
  int32_t UnitIndex = -1;
  std::u16string Name;
  std::u16string Key;  // one character per operand; equal characters on both sides bind
};

// The units of Left, one after the other, stand for the units of Right.
struct ConversionRule {
  std::vector<RuleItem> Left;
  std::vector<RuleItem> Right;
};

struct LadCatalogueVariant {
  int32_t Markers = 0;  // 1 "+T", 2 "+B", 4 "+W", 8 "+D", 16 "+P"
  int32_t UnitIndex = -1;
};

struct LadCatalogueEntry {
  std::u16string Caption;
  std::vector<LadCatalogueVariant> Variants;
  std::u16string Tip;
  int32_t Markers = 0;
};

struct LadCatalogueGroup {
  std::u16string Parent;
  std::vector<LadCatalogueEntry> Entries;
};

// Key texts to values, sorted by key and searched by bisection.
class KeyTable {
 public:
  void Clear() { entries_.clear(); }
  // A key already present takes the new value.
  void Add(std::u16string key, int32_t value);
  std::optional<int32_t> Find(std::u16string_view key) const;
  size_t Size() const { return entries_.size(); }
  // Rebuilds the table from key/value pairs at once; a key given more than once maps to -1.
  void AssignUniqueOrAmbiguous(std::vector<std::pair<std::u16string, int32_t>> pairs);

 private:
  std::vector<std::pair<std::u16string, int32_t>> entries_;
};

struct UnitQuery {
  std::u16string Name;
  int32_t Count = 0;
};

struct LadShapeQuery {
  int32_t Kind = -1;
  std::u16string Keyword;
  int32_t IdCount = 0;
  int32_t InCount = 0;
  int32_t OutCount = 0;
};

// Key of an STL unit or line: mnemonic, ":", the character 0x30 + operand count.
std::u16string MakeStlKey(std::u16string_view name, int32_t operandCount);
// Key of a LAD unit or element: 0x30 + kind, ":", keyword, ":", 0x30 + each of the three pin counts.
std::u16string MakeLadKey(int32_t kind, std::u16string_view keyword, int32_t idCount, int32_t inCount,
                          int32_t outCount);

// "SBR" or "SBR_" followed by the subroutine number for an id 0x10000..0x1FFFF, else "#INVALID".
std::u16string FormatSubroutineAddress(int32_t id);
std::u16string FormatSubroutineName(int32_t id);

// Subroutine n has the id SubroutineIdBase + n.
inline constexpr int32_t SubroutineIdBase = 0x10000;

class ManagerFun {
 public:
  ManagerFun();

  // Reads the library file and rebuilds every member from it; the subroutine count comes from
  // the PLC type. Throws ExceptionParseXmlError.
  void Load(const std::u16string& path, int32_t sbrCount);

  // Derivations, run by Load in this order (BuildKeyIndexes between BuildGroupLists and
  // XmlCreateConvert); the local-variable tables rerun BuildKeyIndexes after they rewrite the
  // subroutine units.
  void AddSubroutineUnits();
  void XmlCreateSys();
  void BuildGroupLists();
  void BuildKeyIndexes();
  void XmlCreateConvert();
  void BuildKeywordList();
  void BuildStlNamesText();
  void BuildLadCatalogue();

  // Index of the one unit with the key, -1 when none or several have it.
  int32_t FindStlUnit(std::u16string_view name, int32_t operandCount) const;
  int32_t FindLadUnit(std::u16string_view name, int32_t kind, int32_t idCount, int32_t inCount,
                      int32_t outCount) const;

  // Searches over the unit lists: the result is emptied and receives every match in list order.
  void FindLibraryEntriesByName(const UnitQuery& query, std::vector<const FunStlUnit*>& result) const;
  // Every STL unit with the mnemonic, whatever its operand count.
  void FindStlUnitsByMnemonic(std::u16string_view name, std::vector<const FunStlUnit*>& result) const;
  void FindLadUnitsByName(std::u16string_view name, std::vector<const FunLadUnit*>& result) const;
  void FindLadUnitsByNameAndPinCount(const UnitQuery& query, std::vector<const FunLadUnit*>& result) const;
  void FindLadUnitsByShape(const LadShapeQuery& query, std::vector<const FunLadUnit*>& result) const;
  // The LAD unit name that a typed instruction name stands for: the name itself when a unit has
  // it, else the name of a unit that the LAD view shows under that text (LadListText or
  // LadTreeText), the one with the operand count first; the text unchanged when none does.
  std::u16string LadNameOfTypedName(std::u16string_view typed, int32_t operandCount) const;
  void FindOrgUnitsByName(std::u16string_view name, std::vector<const FunOrgUnit*>& result) const;
  void FindOrgUnitsByNameAndOperandCount(const UnitQuery& query, std::vector<const FunOrgUnit*>& result) const;

  // Filled by the reader.
  int32_t SbrCount = 0;
  int32_t FxMode = 0;
  std::u16string SbrComment;
  std::u16string SbrParent;
  std::u16string LadFxNameLd;
  std::u16string LadFxNameLdi;
  std::u16string LadFxNameLdp;
  std::u16string LadFxNameLdf;
  std::u16string LadFxNameInv;
  std::u16string LadFxNameCoil;
  std::vector<FunOrgUnit> OrgUnits;
  std::vector<FunStlUnit> StlUnits;
  std::vector<FunLadUnit> LadUnits;
  std::vector<ConversionRule> ConvertStl;  // STL units (Left) to organisation units (Right)
  std::vector<ConversionRule> ConvertLad;  // LAD units (Left) to organisation units (Right)

  // Derived.
  std::vector<std::u16string> OrgGroups;
  std::vector<std::u16string> StlGroups;
  std::vector<std::u16string> LadGroups;
  int32_t SysUnitAnd = -1;
  int32_t SysUnitOr = -1;
  int32_t SysUnitLps = -1;
  int32_t SysUnitLrd = -1;
  int32_t SysUnitLpp = -1;
  std::vector<ConversionRule> ConvertOrgStl;  // organisation units to STL units
  std::vector<ConversionRule> ConvertOrgLad;  // organisation units to LAD units
  std::vector<std::vector<int32_t>> ConvertStlFirst;     // per STL unit: rules of ConvertStl
  std::vector<std::vector<int32_t>> ConvertLadFirst;     // per LAD unit: rules of ConvertLad
  std::vector<std::vector<int32_t>> ConvertOrgStlFirst;  // per organisation unit: rules of ConvertOrgStl
  std::vector<std::vector<int32_t>> ConvertOrgLadFirst;  // per organisation unit: rules of ConvertOrgLad
  std::vector<std::u16string> InstructionKeywords;
  std::u16string StlNamesText;
  std::vector<LadCatalogueGroup> LadCatalogue;
  KeyTable StlKeyIndex;
  KeyTable LadKeyIndex;
};

// How the LAD view names a library unit: in its instruction lists the keyword of a contact, coil
// or box ("-| |-" and "-( )" for a blank one), the unit's name for the FX looks; in the project
// tree a contact as "-|keyword|-" and a coil as "-(keyword)". Subroutine calls, which the view
// names by their blocks, aside.
std::u16string LadListText(const FunLadUnit& unit);
std::u16string LadTreeText(const FunLadUnit& unit);

} }  // namespace Tovra::VarnSoft
