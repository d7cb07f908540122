// Every ladder instruction of the shipped types in a one-network program of its own, drawn as
// the converter lays a statement list out, converted to statement list and back: the statement
// list must be the one the type's source table gives the instruction, and the ladder must come
// back unchanged. The expected statement list is read from the forms the generator writes from
// the table, never from the rules the converter itself looks up, so a converter that picks the
// wrong rule fails here.
//
// Rungs: elements that pass power on stand between a contact and a coil and become their series
// form; boxes and coils end a rung behind a contact; elements with several power inputs get a
// contact on each; elements that hang on the power rail stand alone; a box that passes power on
// at ENO also feeds the rung-ending form of the same box.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "ShippedProject.h"
#include "env/AccessKey.h"
#include "env/Exceptions.h"
#include "env/OperandResolve.h"
#include "model/Network.h"
#include "platform/text/Text.h"
#include "support/TestPaths.h"

namespace {

using namespace Tovra;

std::string Text(const std::u16string& text) { return plat::Utf16ToUtf8(text); }

std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

// One statement-list form of an instruction: the stack unit it folds ("-" for none) and the
// mnemonics of its lines, the first of which carries the operands.
struct Form {
  std::string join;
  std::vector<std::string> mnemonics;
};

// One ladder instruction as the source table describes it.
struct TableRow {
  std::string lad;  // the LAD unit's name
  size_t operands = 0;
  std::string role;  // its organisation type
  std::vector<size_t> pinOfOperand;  // for each STL operand, its pin in the order id, in, out
  std::vector<Form> forms;

  const Form* FormWith(const std::string& join) const {
    for (const Form& form : forms)
      if (form.join == join) return &form;
    return nullptr;
  }
  bool Passes() const { return role == "Input" || role == "MultiInput"; }
};

std::vector<TableRow> ReadTableForms(const std::string& type) {
  std::ifstream in(varn_test::BuildDir() + "/" VARN_PLC_TYPE_FORMS_SUBDIR "/" + type + ".tsv");
  std::vector<TableRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> cells = SplitAt(line, '\t');
    if (cells.size() < 5) throw std::runtime_error("bad forms line: " + line);
    TableRow row{cells[0], std::stoul(cells[1]), cells[2], {}, {}};
    if (!cells[3].empty())
      for (const std::string& pin : SplitAt(cells[3], ',')) row.pinOfOperand.push_back(std::stoul(pin));
    for (size_t i = 4; i < cells.size(); ++i) {
      const size_t bar = cells[i].find('|');
      row.forms.push_back({cells[i].substr(0, bar), SplitAt(cells[i].substr(bar + 1), ' ')});
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

const FunLadUnit* FindUnit(const ManagerFun& fun, const TableRow& row) {
  const FunLadUnit* found = nullptr;
  for (size_t i = 0; i + size_t(fun.SbrCount) < fun.LadUnits.size(); ++i) {
    const FunLadUnit& u = fun.LadUnits[i];
    if (Text(u.Name) == row.lad && u.OperandId.size() + u.OperandIn.size() + u.OperandOut.size() == row.operands) {
      if (found) return nullptr;
      found = &u;
    }
  }
  return found;
}

// An operand text that the key accepts: the first address of its first form, or a constant.
std::u16string SampleOperand(const FunOperand& operand, const ManagerVar& var) {
  std::vector<AccessForm> forms;
  if (CollectAccessKeyForms(operand.Capacity, var, forms) && !forms.empty()) {
    return GetAccessRangeText(*forms[0].RegionRef, *forms[0].AccessRef).first;
  }
  return u"1";
}

std::vector<std::u16string> SamplePins(const FunLadUnit& unit, const ManagerVar& var) {
  std::vector<std::u16string> pins;
  for (const auto* list : {&unit.OperandId, &unit.OperandIn, &unit.OperandOut})
    for (const FunOperand& operand : *list) pins.push_back(SampleOperand(operand, var));
  return pins;
}

// The statement-list lines of a form with the pins' texts put into STL operand order.
std::vector<std::string> Lines(const TableRow& row, const Form& form, const std::vector<std::u16string>& pins) {
  std::vector<std::string> lines;
  for (size_t m = 0; m < form.mnemonics.size(); ++m) {
    std::string line = form.mnemonics[m];
    if (m == 0)
      for (size_t k = 0; k < row.pinOfOperand.size(); ++k) line += (k == 0 ? " " : ", ") + Text(pins.at(row.pinOfOperand[k]));
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> Lines(const std::vector<StlLine>& stl) {
  std::vector<std::string> lines;
  for (const StlLine& l : stl) {
    std::string line = Text(l.mnemonic);
    for (size_t i = 0; i < l.operands.size(); ++i) line += (i == 0 ? " " : ", ") + Text(l.operands[i]);
    lines.push_back(line);
  }
  return lines;
}

LadElement Wire(int32_t column, int32_t row) {
  LadElement wire;
  wire.isCell = 1;
  wire.kind = LadKindLine;
  wire.column = column;
  wire.row = row;
  return wire;
}

LadElement MakeElement(const FunLadUnit& unit, int32_t column, int32_t row, const std::vector<std::u16string>& texts) {
  LadElement element;
  element.isCell = 1;
  element.column = column;
  element.row = row;
  element.kind = unit.Look;
  element.name = unit.Keyword;
  for (size_t i = 0; i < unit.PowerIn.size(); ++i) element.powerIn.push_back({int32_t(i), unit.PowerIn[i]});
  for (size_t i = 0; i < unit.PowerOut.size(); ++i) element.powerOut.push_back({int32_t(i), unit.PowerOut[i]});
  size_t next = 0;
  for (auto [operands, pins] : {std::pair{&unit.OperandId, &element.operandsId}, {&unit.OperandIn, &element.operandsIn},
                                {&unit.OperandOut, &element.operandsOut}}) {
    for (size_t i = 0; i < operands->size(); ++i) pins->emplace_back(int32_t(i), (*operands)[i].Name, texts.at(next++));
  }
  return element;
}

// One rung drawn on row 0 from the rail to the right, the way the statement-list layout places
// it: a box with input operands stands one column right of its power input behind a wire, and
// one that passes power on with output operands has a wire before its power output; an FX box
// covers a column per operand; the contacts of several power inputs stand on the rows below.
class Rung {
 public:
  // A contact on each of `inputs` rows at the rail.
  void Feed(const FunLadUnit& contact, int32_t inputs, bool fx) {
    for (int32_t row = 0; row < inputs; ++row) {
      const std::u16string text = (fx ? u"X00" : u"I0.") + std::u16string(1, char16_t(u'0' + row));
      elements_.push_back(MakeElement(contact, 0, row, {text}));
      texts_.push_back(text);
    }
    column_ = 1;
  }
  const std::vector<std::u16string>& FedTexts() const { return texts_; }

  void Add(const FunLadUnit& unit, const std::vector<std::u16string>& pins, bool passes) {
    const int32_t x = column_;
    const int32_t inputs = int32_t(unit.PowerIn.size());
    int32_t width = 1;
    if (unit.Look == LadKindBox) {
      const bool in = !unit.OperandIn.empty();
      const bool out = passes && !unit.OperandOut.empty();
      if (in)
        for (int32_t row = 0; row < inputs; ++row) elements_.push_back(Wire(x, row));
      elements_.push_back(MakeElement(unit, x + (in ? 1 : 0), 0, pins));
      if (out) elements_.push_back(Wire(x + (in ? 1 : 0) + 1, 0));
      width = 1 + (in ? 1 : 0) + (out ? 1 : 0);
    } else {
      elements_.push_back(MakeElement(unit, x, 0, pins));
      if (unit.Look == LadKindFxBox && passes) width = int32_t(pins.size()) + 1;
    }
    column_ = x + width;
  }

  // The elements in the order the layout writes them: row by row, left to right, a wire before
  // the element of its cell.
  LadDiagram Diagram() const {
    std::vector<LadElement> sorted = elements_;
    std::stable_sort(sorted.begin(), sorted.end(), [](const LadElement& a, const LadElement& b) {
      return std::tuple(a.row, a.column, a.kind != LadKindLine) < std::tuple(b.row, b.column, b.kind != LadKindLine);
    });
    return LadDiagram(sorted);
  }

 private:
  std::vector<LadElement> elements_;
  std::vector<std::u16string> texts_;
  int32_t column_ = 0;
};

struct TypeCase {
  const char* type;
  const char* contact;  // LAD unit names, each with one operand
  const char* coil;
};

class ShippedConversion : public testing::TestWithParam<TypeCase> {};

TEST_P(ShippedConversion, EveryLadderInstructionBecomesItsTableStatementListAndBack) {
  const TypeCase c = GetParam();
  Project& project = varn_test::NewShippedProject(c.type);
  const ManagerFun& fun = project.managerFun;
  const ManagerVar& var = project.managerVar;
  const bool fx = var.FxMode != 0;
  const std::vector<TableRow> table = ReadTableForms(c.type);
  ASSERT_FALSE(table.empty());
  // Every ladder instruction of the library comes from the table, once.
  ASSERT_EQ(table.size(), fun.LadUnits.size() - size_t(fun.SbrCount));

  auto rowNamed = [&](const char* name) -> const TableRow& {
    for (const TableRow& row : table)
      if (row.lad == name && row.operands == 1) return row;
    throw std::runtime_error(std::string("no table row ") + name);
  };
  const TableRow& contactRow = rowNamed(c.contact);
  const TableRow& coilRow = rowNamed(c.coil);
  const FunLadUnit& contact = *FindUnit(fun, contactRow);
  const FunLadUnit& coil = *FindUnit(fun, coilRow);
  const std::vector<std::u16string> coilPins = SamplePins(coil, var);

  // The rung, its expected statement list, and the check that both conversions keep it.
  auto check = [&](const char* what, const Rung& rung, const std::vector<std::string>& expected) {
    SCOPED_TRACE(what);
    Network network;
    network.lad = rung.Diagram();
    const LadDiagram drawn = network.lad;
    try {
      network.ConvertToStl();
      EXPECT_EQ(Lines(network.stlLines), expected);
      network.ConvertToLad();
      EXPECT_EQ(network.lad, drawn);
    } catch (const ExceptionError& error) {
      ADD_FAILURE() << Text(error.Message());
    }
  };

  int rungs = 0;
  for (const TableRow& row : table) {
    SCOPED_TRACE(row.lad + " with " + std::to_string(row.operands) + " operands");
    const FunLadUnit* found = FindUnit(fun, row);
    ASSERT_NE(found, nullptr);
    const FunLadUnit& unit = *found;
    const std::vector<std::u16string> pins = SamplePins(unit, var);
    const int32_t inputs = int32_t(unit.PowerIn.size());
    const Form* alone = row.FormWith("-");
    std::vector<std::string> expected;
    Rung rung;
    if (row.role == "GeneratrixOutput") {
      ASSERT_NE(alone, nullptr);
      rung.Add(unit, pins, false);
      check("on the rail", rung, Lines(row, *alone, pins));
      ++rungs;
      continue;
    }
    rung.Feed(contact, inputs, fx);
    for (const std::u16string& text : rung.FedTexts()) {
      const std::vector<std::string> load = Lines(contactRow, *contactRow.FormWith("-"), {text});
      expected.insert(expected.end(), load.begin(), load.end());
    }
    rung.Add(unit, pins, row.Passes());
    // One power input follows the contact in series; several take the contacts' results as they are.
    const Form* form = row.Passes() && inputs == 1 ? row.FormWith("AND") : alone;
    ASSERT_NE(form, nullptr);
    const std::vector<std::string> own = Lines(row, *form, pins);
    expected.insert(expected.end(), own.begin(), own.end());
    if (!row.Passes()) {
      check("behind a contact", rung, expected);
      ++rungs;
      continue;
    }
    Rung withBox = rung;
    rung.Add(coil, coilPins, false);
    std::vector<std::string> withCoil = expected;
    const std::vector<std::string> coilLines = Lines(coilRow, *coilRow.FormWith("-"), coilPins);
    withCoil.insert(withCoil.end(), coilLines.begin(), coilLines.end());
    check("between a contact and a coil", rung, withCoil);
    ++rungs;

    // A box that passes power on at ENO also feeds the rung-ending form of the same box.
    if (unit.Look != LadKindBox || form->mnemonics.size() < 2) continue;
    const TableRow* ending = nullptr;
    for (const TableRow& other : table) {
      const Form* otherAlone = other.FormWith("-");
      if (other.role == "Output" && other.operands == row.operands && otherAlone &&
          otherAlone->mnemonics == std::vector<std::string>{form->mnemonics[0]})
        ending = &other;
    }
    ASSERT_NE(ending, nullptr);
    const FunLadUnit& endingUnit = *FindUnit(fun, *ending);
    withBox.Add(endingUnit, pins, false);
    std::vector<std::string> withEnding = expected;
    const std::vector<std::string> endingLines = Lines(*ending, *ending->FormWith("-"), pins);
    withEnding.insert(withEnding.end(), endingLines.begin(), endingLines.end());
    check("between a contact and the rung-ending box", withBox, withEnding);
    ++rungs;
  }
  EXPECT_GT(rungs, 100);
}

INSTANTIATE_TEST_SUITE_P(Types, ShippedConversion,
                         testing::Values(TypeCase{"ZR50-TLMQV81", "LAD_LD", "LAD_OUT"},
                                         TypeCase{"ZR32-KPTN40", "LAD_LD", "LAD_OUT"}));

// Boxes with EN in the standard type: each has a twin that passes power on at ENO, with its own
// keyword and catalogue entry; a statement list without the fold keeps its meaning.
TEST(ShippedEnoBoxes, TwinsAndWhatAStatementListWithoutTheFoldMeans) {
  Project& project = varn_test::NewShippedProject("ZR50-TLMQV81");
  const ManagerFun& fun = project.managerFun;
  // Where each LAD unit sits in the instruction catalogue.
  std::map<int32_t, std::u16string> captionOf;
  for (const LadCatalogueGroup& group : fun.LadCatalogue)
    for (const LadCatalogueEntry& entry : group.Entries)
      for (const LadCatalogueVariant& variant : entry.Variants) captionOf[variant.UnitIndex] = entry.Caption;
  int twins = 0;
  for (size_t i = 0; i + size_t(fun.SbrCount) < fun.LadUnits.size(); ++i) {
    const FunLadUnit& box = fun.LadUnits[i];
    const int32_t org = fun.ConvertLad[size_t(fun.ConvertLadFirst[i][0])].Right[0].UnitIndex;
    if (box.Look != LadKindBox || box.PowerIn != std::vector<std::u16string>{u"EN"} ||
        fun.OrgUnits[size_t(org)].Type != OrgTypeOutput)
      continue;
    SCOPED_TRACE(Text(box.Keyword));
    const int32_t twin = fun.FindLadUnit(box.Keyword + u"_ENO", LadKindBox, int32_t(box.OperandId.size()),
                                         int32_t(box.OperandIn.size()), int32_t(box.OperandOut.size()));
    ASSERT_GE(twin, 0);
    EXPECT_EQ(fun.LadUnits[size_t(twin)].PowerOut, std::vector<std::u16string>{u"ENO"});
    EXPECT_NE(captionOf.at(twin), captionOf.at(int32_t(i)));
    ++twins;
  }
  EXPECT_GT(twins, 100);
  const int32_t fold = fun.FindStlUnit(u"AENO", 0);
  ASSERT_GE(fold, 0);
  EXPECT_EQ(fun.StlUnits[size_t(fold)].Name, u"AENO");

  auto stl = [](std::vector<std::pair<const char16_t*, std::vector<std::u16string>>> lines) {
    Network network;
    network.form = FormStl;
    for (auto& [mnemonic, operands] : lines) network.stlLines.push_back(StlLine{mnemonic, 0, operands, {}});
    return network;
  };
  // Without the fold the box ends its rung, and the coil after it hangs on the same point.
  Network plain = stl({{u"LD", {u"I0.0"}}, {u"MOVB", {u"VB0", u"VB1"}}, {u"=", {u"Q0.0"}}});
  plain.ConvertToLad();
  std::vector<std::tuple<std::u16string, int32_t, int32_t, size_t>> cells;  // name, column, row, power outputs
  for (const LadElement& e : plain.lad.elements)
    if (e.kind != LadKindLine) cells.emplace_back(e.name, e.column, e.row, e.powerOut.size());
  EXPECT_EQ(cells, (decltype(cells){{u"NO", 0, 0, 1}, {u"MOV_B", 2, 0, 0}, {u"OUT", 1, 2, 0}}));
  // With it, the box passes power on to the coil.
  Network folded = stl({{u"LD", {u"I0.0"}}, {u"MOVB", {u"VB0", u"VB1"}}, {u"AENO", {}}, {u"=", {u"Q0.0"}}});
  folded.ConvertToLad();
  cells.clear();
  for (const LadElement& e : folded.lad.elements)
    if (e.kind != LadKindLine) cells.emplace_back(e.name, e.column, e.row, e.powerOut.size());
  EXPECT_EQ(cells, (decltype(cells){{u"NO", 0, 0, 1}, {u"MOV_B_ENO", 2, 0, 1}, {u"OUT", 4, 0, 0}}));
  // The fold never stands alone.
  Network lone = stl({{u"LD", {u"I0.0"}}, {u"AENO", {}}, {u"=", {u"Q0.0"}}});
  EXPECT_THROW(lone.ConvertToLad(), ExceptionAnalyzeError_Stl_ConvertElementError);
  EXPECT_EQ(lone.form, FormStl);
}

}  // namespace
