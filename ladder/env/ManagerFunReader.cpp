// The reader of the instruction library file: a state machine over the elements, one state per
// element position, filling records under construction that are appended at their end tags.
#include <array>

#include "env/ManagerFun.h"
#include "env/XmlFields.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Which record a state's attributes go to.
enum class Attrs { None, Root, OrgUnit, StlUnit, LadUnit, Operand, Power, Item };

// The element's name, the state restored when it ends, and the record its attributes fill.
struct StateDef {
  const char16_t* element;
  int parent;
  Attrs attrs;
};

// Index = state number; state 0 is before the root.
constexpr std::array<StateDef, 34> kStates = {{
    {u"", -1, Attrs::None},                  // 0
    {u"ManagerFun", 0, Attrs::Root},         // 1
    {u"FunOrg", 1, Attrs::None},             // 2
    {u"Unit", 2, Attrs::OrgUnit},            // 3
    {u"Operand", 3, Attrs::None},            // 4
    {u"FunOperand", 4, Attrs::Operand},      // 5
    {u"FunStl", 1, Attrs::None},             // 6
    {u"Unit", 6, Attrs::StlUnit},            // 7
    {u"Operand", 7, Attrs::None},            // 8
    {u"FunOperand", 8, Attrs::Operand},      // 9
    {u"FunLad", 1, Attrs::None},             // 10
    {u"Unit", 10, Attrs::LadUnit},           // 11
    {u"PowerIn", 11, Attrs::None},           // 12
    {u"FunPower", 12, Attrs::Power},         // 13
    {u"PowerOut", 11, Attrs::None},          // 14
    {u"FunPower", 14, Attrs::Power},         // 15
    {u"OperandId", 11, Attrs::None},         // 16
    {u"FunOperand", 16, Attrs::Operand},     // 17
    {u"OperandIn", 11, Attrs::None},         // 18
    {u"FunOperand", 18, Attrs::Operand},     // 19
    {u"OperandOut", 11, Attrs::None},        // 20
    {u"FunOperand", 20, Attrs::Operand},     // 21
    {u"ConvertStl", 1, Attrs::None},         // 22
    {u"Unit", 22, Attrs::None},              // 23
    {u"Left", 23, Attrs::None},              // 24
    {u"Item", 24, Attrs::Item},              // 25
    {u"Right", 23, Attrs::None},             // 26
    {u"Item", 26, Attrs::Item},              // 27
    {u"ConvertLad", 1, Attrs::None},         // 28
    {u"Unit", 28, Attrs::None},              // 29
    {u"Left", 29, Attrs::None},              // 30
    {u"Item", 30, Attrs::Item},              // 31
    {u"Right", 29, Attrs::None},             // 32
    {u"Item", 32, Attrs::Item},              // 33
}};

// Maps the Type words of an organisation unit to FunOrgType codes.
constexpr XmlKeyword kTypeWords[] = {
    {u"Sys", OrgTypeSys},
    {u"Input", OrgTypeInput},
    {u"MultiInput", OrgTypeMultiInput},
    {u"Output", OrgTypeOutput},
    {u"MultiOutput", OrgTypeMultiOutput},
    {u"GeneratrixOutput", OrgTypeGeneratrixOutput},
};
// Maps the Const words of an operand to data-type codes 0..11.
constexpr XmlKeyword kConstWords[] = {
    {u"Bit", 0}, {u"Byte", 1}, {u"Word", 2}, {u"Dword", 3}, {u"Sint", 4}, {u"Int", 5},
    {u"Dint", 6}, {u"Usint", 7}, {u"Uint", 8}, {u"Udint", 9}, {u"Real", 10}, {u"String", 11},
};
constexpr XmlKeyword kLookWords[] = {
    {u"Cont", LookCont},
    {u"Coil", LookCoil},
    {u"Block", LookBlock},
    {u"FxCont", LookFxCont},
    {u"FxCoil", LookFxCoil},
    {u"FxBlock", LookFxBlock},
};

class ManagerFunReader : public XmlReader {
 public:
  // Reset leaves every text empty and every list empty with reserved capacity.
  ManagerFunReader() { Reset(); }

  // The values read, taken by the library after a successful parse.
  int32_t FxMode = 0;
  std::u16string SbrComment, SbrParent;
  std::u16string LadFxNameLd, LadFxNameLdi, LadFxNameLdp, LadFxNameLdf, LadFxNameInv, LadFxNameCoil;
  std::vector<FunOrgUnit> OrgUnits;
  std::vector<FunStlUnit> StlUnits;
  std::vector<FunLadUnit> LadUnits;
  std::vector<ConversionRule> ConvertStl;
  std::vector<ConversionRule> ConvertLad;

 protected:
  void StartElement(std::u16string_view name, const XmlAttributes& attributes) override {
    // When the result is negative, the element is passed over: the state stays the same and no
    // attributes are read.
    const int next = EnterXmlState(*this, std::span<const StateDef>(kStates), name);
    if (next < 0) return;
    ParseState = next;
    ReadAttributes(kStates[size_t(next)].attrs, attributes);
  }

  void EndElement(std::u16string_view name) override {
    // The record of the ending state is committed before ParseState moves to the parent, because
    // Commit is keyed by the state that ends.
    if (!LeaveXmlState(*this, std::span<const StateDef>(kStates), name)) return;
    Commit(ParseState);
    ParseState = kStates[size_t(ParseState)].parent;
  }

 private:
  // Records under construction. One operand_ serves all five operand states, since only one
  // operand element is open at a time. Commit appends it to whichever list the state selects.
  FunOperand operand_;
  FunOrgUnit orgUnit_;
  FunStlUnit stlUnit_;
  FunLadUnit ladUnit_;
  std::u16string pin_;
  RuleItem item_;
  // Items of the rule being read, moved into a ConversionRule at the rule's end tag.
  std::vector<RuleItem> left_, right_;

  void Reset() {
    FxMode = 0;
    for (auto* text : {&SbrComment, &SbrParent, &LadFxNameLd, &LadFxNameLdi, &LadFxNameLdp, &LadFxNameLdf,
                       &LadFxNameInv, &LadFxNameCoil}) {
      text->clear();
    }
    operand_ = {};
    orgUnit_ = {};
    stlUnit_ = {};
    ladUnit_ = {};
    pin_.clear();
    item_ = {};
    left_.clear();
    right_.clear();
    OrgUnits.clear();
    StlUnits.clear();
    LadUnits.clear();
    ConvertStl.clear();
    ConvertLad.clear();
    for (auto* list : {&ConvertStl, &ConvertLad}) list->reserve(1024);
    OrgUnits.reserve(1024);
    StlUnits.reserve(1024);
    LadUnits.reserve(1024);
  }

  void ReadAttributes(Attrs attrs, const XmlAttributes& attributes) {
    switch (attrs) {
      case Attrs::Root:
        ReadXmlFields(*this, attributes,
                      {IntField(u"FxMode", FxMode), TextField(u"SbrComment", SbrComment),
                       TextField(u"SbrParent", SbrParent), TextField(u"LadFxNameLd", LadFxNameLd),
                       TextField(u"LadFxNameLdi", LadFxNameLdi), TextField(u"LadFxNameLdp", LadFxNameLdp),
                       TextField(u"LadFxNameLdf", LadFxNameLdf), TextField(u"LadFxNameInv", LadFxNameInv),
                       TextField(u"LadFxNameCoil", LadFxNameCoil)});
        return;
      case Attrs::OrgUnit:
        ReadXmlFields(*this, attributes,
                      {TextField(u"Name", orgUnit_.Name), TextField(u"Comment", orgUnit_.Comment),
                       TextField(u"Parent", orgUnit_.Parent), KeywordField(u"Type", orgUnit_.Type, kTypeWords),
                       BoundedIntField(u"Node", orgUnit_.Node, -1, MaxUnitNodes)});
        return;
      case Attrs::StlUnit:
        ReadXmlFields(*this, attributes,
                      {TextField(u"Name", stlUnit_.Name), TextField(u"Comment", stlUnit_.Comment),
                       TextField(u"Parent", stlUnit_.Parent), IntField(u"Slot", stlUnit_.Slot)});
        return;
      case Attrs::LadUnit:
        ReadXmlFields(*this, attributes,
                      {TextField(u"Name", ladUnit_.Name), TextField(u"Comment", ladUnit_.Comment),
                       TextField(u"Parent", ladUnit_.Parent), TextField(u"Keyword", ladUnit_.Keyword),
                       TextField(u"GroupName", ladUnit_.GroupName),
                       KeywordField(u"Look", ladUnit_.Look, kLookWords)});
        return;
      case Attrs::Operand:
        ReadXmlFields(*this, attributes,
                      {TextField(u"Name", operand_.Name), TextField(u"Capacity", operand_.Capacity),
                       KeywordField(u"Const", operand_.Const, kConstWords), IntField(u"Marker", operand_.Marker)});
        return;
      case Attrs::Power:
        ReadXmlFields(*this, attributes, {TextField(u"Name", pin_)});
        return;
      case Attrs::Item:
        ReadXmlFields(*this, attributes, {TextField(u"Name", item_.Name), TextField(u"Key", item_.Key)});
        return;
      case Attrs::None:
        return;
    }
  }

  template <typename T>
  static void AppendAndReset(std::vector<T>& list, T& record) {
    list.push_back(std::move(record));
    record = T{};
  }

  void Commit(int state) {
    switch (state) {
      case 3: return AppendAndReset(OrgUnits, orgUnit_);
      // Operands are appended to the unit under construction. The unit itself is appended at its
      // own end tag, after all of its nested elements.
      case 5: return AppendAndReset(orgUnit_.Operands, operand_);
      case 7: return AppendAndReset(StlUnits, stlUnit_);
      case 9: return AppendAndReset(stlUnit_.Operands, operand_);
      case 11: return AppendAndReset(LadUnits, ladUnit_);
      case 13: return AppendAndReset(ladUnit_.PowerIn, pin_);
      case 15: return AppendAndReset(ladUnit_.PowerOut, pin_);
      case 17: return AppendAndReset(ladUnit_.OperandId, operand_);
      case 19: return AppendAndReset(ladUnit_.OperandIn, operand_);
      case 21: return AppendAndReset(ladUnit_.OperandOut, operand_);
      case 23:
      case 29: {
        // States 23 and 29 are the rule elements of ConvertStl and ConvertLad. clear() gives the
        // moved-from item lists a known empty state for the next rule.
        auto& rules = state == 23 ? ConvertStl : ConvertLad;
        rules.push_back(ConversionRule{std::move(left_), std::move(right_)});
        left_.clear();
        right_.clear();
        return;
      }
      case 25:
      // Items of Left sides (states 25, 31) and of Right sides (states 27, 33).
      case 31: return AppendAndReset(left_, item_);
      case 27:
      case 33: return AppendAndReset(right_, item_);
      default: return;
    }
  }
};

}  // namespace

void ManagerFun::Load(const std::u16string& path, int32_t sbrCount) {
  ManagerFunReader reader;
  // The file is parsed into a separate reader, so if ReadXmlFile throws, none of the library's
  // members have been changed yet.
  ReadXmlFile(reader, path);

  // SbrCount must be set before AddSubroutineUnits and XmlCreateConvert, which both read it.
  SbrCount = sbrCount;
  FxMode = reader.FxMode;
  SbrComment = std::move(reader.SbrComment);
  SbrParent = std::move(reader.SbrParent);
  LadFxNameLd = std::move(reader.LadFxNameLd);
  LadFxNameLdi = std::move(reader.LadFxNameLdi);
  LadFxNameLdp = std::move(reader.LadFxNameLdp);
  LadFxNameLdf = std::move(reader.LadFxNameLdf);
  LadFxNameInv = std::move(reader.LadFxNameInv);
  LadFxNameCoil = std::move(reader.LadFxNameCoil);
  OrgUnits = std::move(reader.OrgUnits);
  StlUnits = std::move(reader.StlUnits);
  LadUnits = std::move(reader.LadUnits);
  ConvertStl = std::move(reader.ConvertStl);
  ConvertLad = std::move(reader.ConvertLad);

  // The subroutine units and rules must exist before the group lists, the key indexes and rule
  // resolution are built. A throw from XmlCreateSys or XmlCreateConvert leaves the members partly
  // rebuilt.
  AddSubroutineUnits();
  XmlCreateSys();
  BuildGroupLists();
  BuildKeyIndexes();
  XmlCreateConvert();
  BuildKeywordList();
  BuildStlNamesText();
  BuildLadCatalogue();
}

} }  // namespace Tovra::VarnSoft
