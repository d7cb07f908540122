/*
 * Loads an instruction-library XML file into FunLibrary in two phases. A state-driven reader fills
 * the private parse area, and its contents move into the public tables only after the whole file
 * has been read. A fixed sequence of derivation steps then adds the subroutine units, locates the
 * system units, resolves the conversion rules and builds the lookup lists. ReadStartElement and
 * ReadEndElement share parse_.State and the in-progress Org, Stl, Lad, Operand, Item and Rule
 * records; each end tag moves its finished record into the owning list. The derivation order
 * matters, because rule resolution counts operands of the final unit lists, subroutine units
 * included.
 */
#include "lib/FunLibrary.h"

#include <QHash>
#include <QMultiHash>
#include <QSet>
#include <QXmlStreamReader>
#include <utility>

#include "lib/ExceptionError.h"
#include "lib/PanelUtil.h"
#include "lib/XmlRead.h"

namespace Tovra { inline namespace VarnPanel {

namespace {

// Initial capacity of every unit and rule list, and also the lower bound of the lists rebuilt by
// OrderRules and Reversed.
constexpr qsizetype kReserve = 1024;

// Element and parent state of every reader state 1 to 33.
const XmlStateInfo kStates[34] = {
    {"", -1},
    {"ManagerFun", 0},
    {"FunOrg", 1}, {"Unit", 2}, {"Operand", 3}, {"FunOperand", 4},
    {"FunStl", 1}, {"Unit", 6}, {"Operand", 7}, {"FunOperand", 8},
    {"FunLad", 1}, {"Unit", 10},
    {"PowerIn", 11}, {"FunPower", 12}, {"PowerOut", 11}, {"FunPower", 14},
    {"OperandId", 11}, {"FunOperand", 16}, {"OperandIn", 11}, {"FunOperand", 18}, {"OperandOut", 11}, {"FunOperand", 20},
    {"ConvertStl", 1}, {"Unit", 22}, {"Left", 23}, {"Item", 24}, {"Right", 23}, {"Item", 26},
    {"ConvertLad", 1}, {"Unit", 28}, {"Left", 29}, {"Item", 30}, {"Right", 29}, {"Item", 32},
};

// Returns the code of the first word that equals the value exactly, or -1 when none does; callers
// turn -1 into a failure. For example, "Output" in the Org Type list gives 3.
int ParseWord(const QString& value, std::initializer_list<std::pair<const char*, int>> words) {
  for (const auto& [word, code] : words) {
    if (value == QLatin1String(word)) return code;
  }
  return -1;
}

// Every listed word found anywhere in the value sets its bit, so "Byte,Word" gives
// kTypeByte|kTypeWord = 0x006. The match is case-sensitive and no capitalised word occurs inside
// another, so "Dint" does not also set kTypeInt. An empty or unmatched value gives 0.
int32_t ParseDataTypeSet(const QString& value) {
  static const std::pair<const char*, int32_t> kWords[] = {
      {"Bit", kTypeBit}, {"Byte", kTypeByte}, {"Word", kTypeWord}, {"Dword", kTypeDword}, {"Sint", kTypeSint},
      {"Int", kTypeInt}, {"Dint", kTypeDint}, {"Usint", kTypeUsint}, {"Uint", kTypeUint}, {"Udint", kTypeUdint},
      {"Real", kTypeReal}};
  int32_t bits = 0;
  for (const auto& [word, bit] : kWords) {
    if (value.contains(QLatin1String(word))) bits |= bit;
  }
  return bits;
}

FunOperand ReadOperand(const XmlAttributes& a) {
  FunOperand operand;
  operand.Name = a.Text("Name");
  operand.Capacity = a.Text("Capacity");
  operand.Const = ParseDataTypeSet(a.Raw("Const"));
  // Marker is optional; without it the FunOperand default of 0 stays.
  if (a.Has("Marker")) operand.Marker = a.Int("Marker");
  return operand;
}

ConvertItem ReadItem(const XmlAttributes& a) {
  ConvertItem item;
  item.Name = a.Text("Name");
  item.Key = a.Text("Key");
  return item;
}

// Moves the finished record into its list and leaves a default one in its place, so fields of one
// element cannot leak into the next sibling.
template <class T>
void TakeAndReset(QList<T>& list, T& current) {
  list.append(std::exchange(current, T{}));
}

// Reports a failed derivation step, with what naming the step and name naming the unit or check;
// never returns.
[[noreturn]] void CreateError(const QString& what, const QString& name) {
  throw ExceptionError("XmlCreateError", QStringLiteral("::%1() \"%2\"").arg(what, name));
}

// Rules whose Left side holds more than one item first, then the others, then the last n
// rules as they stand.
void OrderRules(QList<ConvertRule>& rules, qsizetype generated) {
  // head counts the rules read from the file, while the trailing generated rules are the
  // subroutine rules, kept last in their own order. With 10 rules and 3 generated, head is 7; a
  // generated count larger than the list gives head 0.
  const qsizetype head = std::max<qsizetype>(0, rules.size() - generated);
  QList<ConvertRule> ordered;
  ordered.reserve(std::max(rules.size(), kReserve));
  for (qsizetype i = 0; i < head; ++i) {
    // Two stable passes keep the file order inside each group, so multi-item rules precede
    // single-item ones without otherwise reordering.
    if (rules[i].Left.size() > 1) ordered.append(rules[i]);
  }
  for (qsizetype i = 0; i < head; ++i) {
    if (rules[i].Left.size() <= 1) ordered.append(rules[i]);
  }
  for (qsizetype i = head; i < rules.size(); ++i) ordered.append(rules[i]);
  rules = std::move(ordered);
}

// Swaps the sides of each rule; the Ids already resolved travel with their items, so the reverse
// lists need no new lookup.
QList<ConvertRule> Reversed(const QList<ConvertRule>& rules) {
  QList<ConvertRule> reversed;
  reversed.reserve(std::max(rules.size(), kReserve));
  for (const ConvertRule& rule : rules) reversed.append({rule.Right, rule.Left});
  return reversed;
}

// Parents in order of first appearance, each once; units with an empty Parent contribute one empty
// entry.
template <class Unit>
QStringList DistinctParents(const QList<Unit>& units) {
  QStringList parents;
  QSet<QString> seen;
  for (const Unit& unit : units) {
    if (!seen.contains(unit.Parent)) {
      seen.insert(unit.Parent);
      parents.append(unit.Parent);
    }
  }
  return parents;
}

// Subroutine ids start at 0x10000, so id 0x10002 gives "SBR2" and the symbol "SBR_2".
QString SubroutineName(int id) { return QStringLiteral("SBR%1").arg(id - 0x10000); }
QString SubroutineSymbol(int id) { return QStringLiteral("SBR_%1").arg(id - 0x10000); }

}  // namespace

// Capacity reserved here is only for an object that is never loaded, because Load swaps in the
// parse area's lists, which ResetParseArea reserves the same way.
FunLibrary::FunLibrary() {
  for (auto* list : {&ConvertStl, &ConvertLad}) list->reserve(kReserve);
  OrgUnits.reserve(kReserve);
  StlUnits.reserve(kReserve);
  LadUnits.reserve(kReserve);
  ConvertStlReverse.reserve(kReserve);
  ConvertLadReverse.reserve(kReserve);
}

// Replaces the whole area, State included, so a load that failed part way leaves no partial
// records for the next one.
void FunLibrary::ResetParseArea() {
  parse_ = ParseArea{};
  parse_.OrgUnits.reserve(kReserve);
  parse_.StlUnits.reserve(kReserve);
  parse_.LadUnits.reserve(kReserve);
  parse_.ConvertStl.reserve(kReserve);
  parse_.ConvertLad.reserve(kReserve);
}

void FunLibrary::Load(const QString& path, int32_t subroutineCount) {
  // An exception from ReadXmlFile leaves every public field untouched, because the commit below
  // runs only after reading completes.
  ResetParseArea();
  ReadXmlFile(
      path, [&](QXmlStreamReader& r) { ReadStartElement(path, r); }, [&](QXmlStreamReader& r) { ReadEndElement(path, r); });

  // Scalars are copied and lists swapped, so the previous tables land in parse_ and are dropped by
  // the ResetParseArea that follows.
  FxMode = parse_.FxMode;
  SubroutineCount = subroutineCount;
  SbrComment = parse_.SbrComment;
  SbrParent = parse_.SbrParent;
  std::swap(LadFxNameLd, parse_.LadFxNameLd);
  std::swap(LadFxNameLdi, parse_.LadFxNameLdi);
  std::swap(LadFxNameLdp, parse_.LadFxNameLdp);
  std::swap(LadFxNameLdf, parse_.LadFxNameLdf);
  std::swap(LadFxNameInv, parse_.LadFxNameInv);
  std::swap(LadFxNameCoil, parse_.LadFxNameCoil);
  std::swap(OrgUnits, parse_.OrgUnits);
  std::swap(StlUnits, parse_.StlUnits);
  std::swap(LadUnits, parse_.LadUnits);
  std::swap(ConvertStl, parse_.ConvertStl);
  std::swap(ConvertLad, parse_.ConvertLad);
  ResetParseArea();

  // AddSubroutineUnits must run first so that the later steps see the subroutine units and rules.
  // A failure in a later step leaves the new units committed with the derived tables only partly
  // rebuilt.
  AddSubroutineUnits();
  XmlCreateSys();
  BuildParentLists();
  XmlCreateConvert();
  BuildNameList();
  BuildStlNameText();
  BuildLadGroups();
}

void FunLibrary::ReadStartElement(const QString& path, const QXmlStreamReader& reader) {
  // The new state is stored before the attributes are read; ReadEndElement depends on parse_.State
  // to know which record the end tag closes.
  const int next = EnterXmlState(path, reader, kStates, parse_.State);
  parse_.State = next;

  const XmlAttributes a(path, reader);
  ParseArea& p = parse_;
  // Only states whose elements carry attributes are handled; container elements such as Operand,
  // Left, Right and the rule Unit only change the state.
  switch (next) {
    case 1:
      p.FxMode = a.Int("FxMode");
      p.SbrComment = a.Text("SbrComment");
      p.SbrParent = a.Text("SbrParent");
      p.LadFxNameLd = a.Text("LadFxNameLd");
      p.LadFxNameLdi = a.Text("LadFxNameLdi");
      p.LadFxNameLdp = a.Text("LadFxNameLdp");
      p.LadFxNameLdf = a.Text("LadFxNameLdf");
      p.LadFxNameInv = a.Text("LadFxNameInv");
      p.LadFxNameCoil = a.Text("LadFxNameCoil");
      break;
    case 3:
      p.Org.Name = a.Text("Name");
      // Comment and Parent fall back to the record's current value, which after TakeAndReset is
      // empty, so an absent attribute never inherits a previous unit's text.
      p.Org.Comment = a.TextOr("Comment", p.Org.Comment);
      p.Org.Parent = a.TextOr("Parent", p.Org.Parent);
      // An unknown Type word yields -1, and the element is then rejected through a.Fail().
      p.Org.Type = ParseWord(a.Raw("Type"), {{"Sys", 0}, {"Input", 1}, {"MultiInput", 2}, {"Output", 3}, {"MultiOutput", 4}, {"GeneratrixOutput", 5}});
      if (p.Org.Type < 0) a.Fail();
      p.Org.Node = a.Int("Node");
      break;
    case 7:
      p.Stl.Name = a.Text("Name");
      p.Stl.Comment = a.TextOr("Comment", p.Stl.Comment);
      p.Stl.Parent = a.TextOr("Parent", p.Stl.Parent);
      p.Stl.Slot = a.Int("Slot");
      break;
    case 11:
      p.Lad.Name = a.Text("Name");
      p.Lad.Comment = a.TextOr("Comment", p.Lad.Comment);
      p.Lad.Parent = a.TextOr("Parent", p.Lad.Parent);
      p.Lad.Look = ParseWord(a.Raw("Look"), {{"Cont", 2}, {"Coil", 3}, {"Block", 4}, {"FxCont", 5}, {"FxCoil", 6}, {"FxBlock", 7}});
      if (p.Lad.Look < 0) a.Fail();
      p.Lad.Keyword = a.Text("Keyword");
      p.Lad.GroupName = a.TextOr("GroupName", p.Lad.GroupName);
      break;
    // All operand-bearing states fill the one Operand record; the state seen at the end tag
    // decides which list receives it.
    case 5: case 9: case 17: case 19: case 21:
      p.Operand = ReadOperand(a);
      break;
    case 13: case 15:
      p.Power = a.Text("Name");
      break;
    case 25: case 27: case 31: case 33:
      p.Item = ReadItem(a);
      break;
    default:
      break;
  }
}

void FunLibrary::ReadEndElement(const QString& path, const QXmlStreamReader& reader) {
  // The ending state is captured before LeaveXmlState so the switch closes the record of the
  // element that ends; the parent becomes current only after that.
  const int state = parse_.State;
  const int parent = LeaveXmlState(path, reader, kStates, state);
  ParseArea& p = parse_;
  switch (state) {
    // A unit is moved with the operands its nested end tags have already appended, so nesting
    // order guarantees it is complete here.
    case 3: TakeAndReset(p.OrgUnits, p.Org); break;
    case 5: TakeAndReset(p.Org.Operands, p.Operand); break;
    case 7: TakeAndReset(p.StlUnits, p.Stl); break;
    case 9: TakeAndReset(p.Stl.Operands, p.Operand); break;
    case 11: TakeAndReset(p.LadUnits, p.Lad); break;
    case 13: TakeAndReset(p.Lad.PowerIn, p.Power); break;
    case 15: TakeAndReset(p.Lad.PowerOut, p.Power); break;
    case 17: TakeAndReset(p.Lad.OperandId, p.Operand); break;
    case 19: TakeAndReset(p.Lad.OperandIn, p.Operand); break;
    case 21: TakeAndReset(p.Lad.OperandOut, p.Operand); break;
    case 23: TakeAndReset(p.ConvertStl, p.Rule); break;
    case 29: TakeAndReset(p.ConvertLad, p.Rule); break;
    // STL and LAD rules share the Rule and Item records, and the state alone tells Left from
    // Right.
    case 25: case 31: TakeAndReset(p.Rule.Left, p.Item); break;
    case 27: case 33: TakeAndReset(p.Rule.Right, p.Item); break;
    default: break;
  }
  p.State = parent;
}

void FunLibrary::AddSubroutineUnits() {
  // A negative count adds nothing.
  const int n = std::max(0, SubroutineCount);
  OrgUnits.reserve(OrgUnits.size() + n);
  StlUnits.reserve(StlUnits.size() + n);
  LadUnits.reserve(LadUnits.size() + n);
  ConvertStl.reserve(ConvertStl.size() + n);
  ConvertLad.reserve(ConvertLad.size() + n);
  // Each subroutine gets one Org, STL and LAD unit without operands, plus a rule mapping its name
  // to itself with an empty Key. The resolver therefore needs the single zero-operand unit of that
  // name, so a file unit named like a subroutine and without operands fails XmlCreateConvert.
  for (int i = 0; i < n; ++i) {
    const int id = 0x10000 + i;
    OrgUnits.append({SubroutineName(id), SbrComment, SbrParent, 3, 1, {}});
    StlUnits.append({SubroutineName(id), SbrComment, SbrParent, id, {}});
    LadUnit lad;
    lad.Name = SubroutineName(id);
    lad.Comment = SbrComment;
    lad.Parent = SbrParent;
    lad.Look = 4;
    lad.Keyword = SubroutineSymbol(id);
    lad.PowerIn = {QStringLiteral("EN")};
    LadUnits.append(lad);
    const ConvertRule rule{{ConvertItem{-1, SubroutineName(id), {}}}, {ConvertItem{-1, SubroutineName(id), {}}}};
    ConvertStl.append(rule);
    ConvertLad.append(rule);
  }
}

void FunLibrary::XmlCreateSys() {
  const std::pair<const char*, int32_t*> kSys[] = {
      {"AND", &IndexAnd}, {"OR", &IndexOr}, {"LPS", &IndexLps}, {"LRD", &IndexLrd}, {"LPP", &IndexLpp}};
  // Each of the five names must occur exactly once among OrgUnits. Absence or duplicates fail with
  // the name; otherwise the index of the single match is stored.
  for (const auto& [name, index] : kSys) {
    int found = -1;
    int count = 0;
    for (qsizetype i = 0; i < OrgUnits.size(); ++i) {
      if (OrgUnits[i].Name == QLatin1String(name)) {
        found = static_cast<int>(i);
        ++count;
      }
    }
    if (count != 1) CreateError(QStringLiteral("XmlCreateSys"), QLatin1String(name));
    *index = found;
  }
}

void FunLibrary::BuildParentLists() {
  OrgParents = DistinctParents(OrgUnits);
  StlParents = DistinctParents(StlUnits);
  LadParents = DistinctParents(LadUnits);
}

void FunLibrary::XmlCreateConvert() {
  // The units of each side by name, so that every item looks only at the units of its name.
  auto byName = [](const auto& units) {
    QMultiHash<QString, int> index;
    index.reserve(units.size());
    for (qsizetype i = 0; i < units.size(); ++i) index.insert(units[i].Name, static_cast<int>(i));
    return index;
  };
  // An item resolves to the single unit with its name and exactly as many operands as its Key has
  // characters; Key "ab", for example, needs a two-operand unit. No match or several matches fail.
  // The Key characters are gathered into the side's set.
  auto resolve = [](ConvertItem& item, const auto& units, const QMultiHash<QString, int>& index, auto&& operandCount, QSet<QChar>& keys) {
    int found = -1;
    int count = 0;
    for (auto it = index.constFind(item.Name); it != index.cend() && it.key() == item.Name; ++it) {
      if (operandCount(units[it.value()]) == item.Key.size()) {
        found = it.value();
        ++count;
      }
    }
    if (count != 1) CreateError(QStringLiteral("XmlCreateConvert"), item.Name);
    item.Id = found;
    for (QChar c : item.Key) keys.insert(c);
  };
  auto orgCount = [](const OrgUnit& u) { return u.Operands.size(); };
  auto stlCount = [](const StlUnit& u) { return u.Operands.size(); };
  // A LAD unit's operand count adds all three of its operand lists.
  auto ladCount = [](const LadUnit& u) { return u.OperandId.size() + u.OperandIn.size() + u.OperandOut.size(); };
  const QMultiHash<QString, int> orgIndex = byName(OrgUnits);
  // Left items resolve against the STL or LAD units, and Right items always against OrgUnits.
  auto resolveRules = [&](QList<ConvertRule>& rules, const auto& leftUnits, auto&& leftCount) {
    const QMultiHash<QString, int> leftIndex = byName(leftUnits);
    for (ConvertRule& rule : rules) {
      QSet<QChar> left, right;
      for (ConvertItem& item : rule.Left) resolve(item, leftUnits, leftIndex, leftCount, left);
      for (ConvertItem& item : rule.Right) resolve(item, OrgUnits, orgIndex, orgCount, right);
      // Both sides must use the same set of key characters, ignoring order and repeats, so Left
      // "ab" agrees with Right "ba".
      if (left != right) CreateError(QStringLiteral("XmlCreateConvert"), QStringLiteral("cKeyLeft != cKeyRight"));
    }
  };
  resolveRules(ConvertStl, StlUnits, stlCount);
  resolveRules(ConvertLad, LadUnits, ladCount);
  // The reverse lists are built from the resolved, still unordered rules, and each list is then
  // ordered on its own.
  ConvertStlReverse = Reversed(ConvertStl);
  ConvertLadReverse = Reversed(ConvertLad);
  const qsizetype n = std::max(0, SubroutineCount);
  // The subroutine rules sit at the end of both forward lists, and Reversed keeps positions, so
  // the same tail length applies to all four lists.
  for (auto* rules : {&ConvertStl, &ConvertLad, &ConvertStlReverse, &ConvertLadReverse}) OrderRules(*rules, n);
}

void FunLibrary::BuildNameList() {
  NameList.clear();
  NameList.reserve(StlUnits.size() + LadUnits.size());
  for (const StlUnit& u : StlUnits) NameList.append(u.Name);
  // STL names are followed by LAD keywords, with duplicates kept.
  for (const LadUnit& u : LadUnits) NameList.append(u.Keyword);
}

void FunLibrary::BuildStlNameText() {
  StlNameText.clear();
  for (qsizetype i = 0; i < StlUnits.size(); ++i) {
    StlNameText += StlUnits[i].Name;
    // Names are separated by spaces, with CRLF after every sixth and nothing after the last, so 8
    // names give six on the first line and two on the second.
    if (i + 1 < StlUnits.size()) StlNameText += ((i + 1) % 6 == 0) ? QStringLiteral("\r\n") : QStringLiteral(" ");
  }
}

// Groups LAD units by Parent and then by the first piece of GroupName, keeping first-seen order at
// both levels; the hash tables only map keys to positions.
void FunLibrary::BuildLadGroups() {
  QList<LadGroup> groups;
  QHash<QString, qsizetype> groupIndex;
  QList<QHash<QString, qsizetype>> entryIndex;
  const std::pair<const char*, int32_t> kMarks[] = {{"+T", kVariantT}, {"+B", kVariantB}, {"+W", kVariantW}, {"+D", kVariantD}, {"+P", kVariantP}};
  for (qsizetype j = 0; j < LadUnits.size(); ++j) {
    const LadUnit& unit = LadUnits[j];
    QStringList pieces;
    // Without a GroupName the unit forms an entry under its own Name, with no marks and its
    // Comment as text. Otherwise the "|"-separated pieces are name, marks and text, and resize(3)
    // pads missing pieces with empty strings and drops extra ones.
    if (unit.GroupName.isEmpty()) {
      pieces = {unit.Name, QString(), unit.Comment};
    } else {
      SplitText(QStringLiteral("|"), unit.GroupName, pieces);
      pieces.resize(3);
    }
    auto group = groupIndex.constFind(unit.Parent);
    if (group == groupIndex.cend()) {
      // The new group's index is the current size, recorded before the append that gives it that
      // position.
      group = groupIndex.insert(unit.Parent, groups.size());
      groups.append({unit.Parent, {}});
      entryIndex.append(QHash<QString, qsizetype>());
    }
    LadGroup& g = groups[*group];
    QHash<QString, qsizetype>& entries = entryIndex[*group];
    auto entry = entries.constFind(pieces[0]);
    if (entry == entries.cend()) {
      entry = entries.insert(pieces[0], g.Entries.size());
      g.Entries.append({pieces[0], {}, {}, 0});
    }
    LadGroupEntry& e = g.Entries[*entry];
    int32_t flags = 0;
    // Marks are substrings anywhere in the second piece, so "+W+D" gives kVariantW|kVariantD =
    // 0x0C.
    for (const auto& [mark, bit] : kMarks) {
      if (pieces[1].contains(QLatin1String(mark))) flags |= bit;
    }
    // The first non-empty text stays, entry Flags gather the marks of all its units, and each
    // variant keeps its own flags and the unit's index in LadUnits.
    if (e.Text.isEmpty() && !pieces[2].isEmpty()) e.Text = pieces[2];
    e.Flags |= flags;
    e.Variants.append({flags, static_cast<int32_t>(j)});
  }
  LadGroups = std::move(groups);
}

} }  // namespace Tovra::VarnPanel
