/*
 * Keeps the local-variable rows of each program block in the current project and the subroutine
 * interfaces built from them. Each edit finds the block's rows in the main or subroutine table,
 * changes them and then calls Refresh. Refresh first runs LayOutLocals, which sets each row's
 * validity flags, adds missing section rows and assigns addresses. It then runs
 * UpdateSubroutineInterface, which turns a subroutine's valid parameter rows into operands of its
 * org, STL and LAD units and a key on its conversion rules. The library's key indexes are rebuilt
 * after that interface is written.
 */
#include "model/LocalVariables.h"

#include <algorithm>

#include "env/Exceptions.h"
#include "model/OperandBridge.h"
#include "model/RowList.h"
#include "model/TextCounter.h"
#include "model/Project.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Indexed by LocalWidthClass: class 0 is one bit, classes 1 to 3 are 8, 16 and 32 bits.
constexpr int32_t kWidthBits[] = {1, 8, 16, 32};

struct Block {
  PouEntry* entry = nullptr;
  bool main = false;
};

// The main table is searched first; a Block with a null entry means neither table holds the
// number.
Block FindBlock(ProgramBlocks& blocks, uint32_t number) {
  if (PouEntry* entry = PouTable::FindEntryById(blocks.mainTable.current, number)) return {entry, true};
  if (PouEntry* entry = PouTable::FindEntryById(blocks.subroutineTable.current, number)) return {entry, false};
  return {};
}

std::vector<SymbolRow>& LocalsOf(uint32_t number) {
  Block block = FindBlock(CurrentProject().programBlocks, number);
  if (!block.entry) throw ExceptionLogicError();
  return block.entry->pou.locals;
}

const SymbolRow& LocalAt(uint32_t number, int32_t index) { return RowAt(LocalsOf(number), index); }

// Layout must come first, because the interface reads the flags that LayOutLocals sets.
void Refresh(uint32_t number) {
  LayOutLocals(number);
  UpdateSubroutineInterface(number);
}

template <class Value>
bool SetField(uint32_t number, int32_t index, Value SymbolRow::*field, const Value& value) {
  if (!SetRowField(RowAt(LocalsOf(number), index), field, value)) return false;
  Refresh(number);
  return true;
}

// Subroutine n's entry in a list whose last SbrCount entries are the subroutines.
template <class Item>
Item& SubroutineEntry(std::vector<Item>& list, int32_t sbrCount, uint32_t n) {
  // With a list of 10 entries, sbrCount 3 and n 2, the index is 10 - 3 + 2 = 9, the last entry; n
  // past sbrCount or a list shorter than sbrCount throws.
  if (sbrCount < 0 || n >= static_cast<uint32_t>(sbrCount) || list.size() < static_cast<size_t>(sbrCount))
    throw ExceptionLogicError();
  return list[list.size() - static_cast<size_t>(sbrCount) + n];
}

// In each of the four rule lists, only the last item of each side of subroutine n's rule gets the
// key.
void SetRuleKeys(ManagerFun& library, uint32_t n, const std::u16string& key) {
  for (std::vector<ConversionRule>* rules :
       {&library.ConvertStl, &library.ConvertOrgStl, &library.ConvertLad, &library.ConvertOrgLad}) {
    ConversionRule& rule = SubroutineEntry(*rules, library.SbrCount, n);
    if (!rule.Left.empty()) rule.Left.back().Key = key;
    if (!rule.Right.empty()) rule.Right.back().Key = key;
  }
}

}  // namespace

// Maps a row type to a width class for kWidthBits; only type 0 is a single bit, and unknown types
// give -1.
int32_t LocalWidthClass(int32_t type) {
  switch (type) {
    case 0:
      return 0;
    case 1: case 4: case 7: case 11: case 12:
      return 1;
    case 2: case 5: case 8:
      return 2;
    case 3: case 6: case 9: case 10:
      return 3;
    default:
      return -1;
  }
}

// A number in neither table gives 0, so LayOutLocals would cut its rows to none.
int32_t LocalRowLimit(uint32_t number) {
  const Project& project = CurrentProject();
  if (project.programBlocks.mainTable.defaults.contains(number)) return project.symbolTables.SizeItemInt;
  if (project.programBlocks.subroutineTable.defaults.contains(number)) return project.symbolTables.SizeItemSbr;
  return 0;
}

void LayOutLocals(uint32_t number) {
  Project& project = CurrentProject();
  Block block = FindBlock(project.programBlocks, number);
  if (!block.entry) return;
  std::vector<SymbolRow>& rows = block.entry->pou.locals;
  // Main blocks hold only temporaries; any other section in their rows throws.
  const std::vector<int32_t> allowed =
      block.main ? std::vector<int32_t>{SectionTemp} : std::vector<int32_t>{SectionIn, SectionInOut, SectionOut, SectionTemp};
  for (const SymbolRow& row : rows)
    if (std::find(allowed.begin(), allowed.end(), row.section) == allowed.end()) throw ExceptionLogicError();
  // Each allowed section with no rows gets one empty row, placed in front of the first row of a
  // higher section.
  for (int32_t section : allowed) {
    if (std::any_of(rows.begin(), rows.end(), [&](const SymbolRow& row) { return row.section == section; })) continue;
    auto before = std::find_if(rows.begin(), rows.end(), [&](const SymbolRow& row) { return row.section > section; });
    rows.insert(before, SymbolRow(section));
  }
  // The cut comes after the section rows are added, so a small limit can drop them again.
  const size_t limit = static_cast<size_t>(std::max(LocalRowLimit(number), 0));
  if (rows.size() > limit) rows.resize(limit);

  // Only names that pass the identifier and operand checks are counted, so an invalid duplicate
  // does not spoil a valid one.
  TextCounter names(rows.size());
  for (SymbolRow& row : rows) {
    row.flags = 0;
    if (row.section >= 0 && row.section <= 3) row.flags |= RowSectionValid;
    if (row.type >= 0 && row.type <= 13) row.flags |= RowTypeValid;
    if (IsIdentifierText(row.name) && !ReadsAsOperand(project, row.name)) {
      row.flags |= RowNameValid;
      names.Add(row.name);
    }
    row.flags |= RowAddressValid | RowProcessed;
  }
  // Every copy of a repeated name loses RowNameValid, not just the later ones.
  for (SymbolRow& row : rows)
    if ((row.flags & RowNameValid) && names.Repeated(row.name)) row.flags &= ~RowNameValid;

  const std::vector<std::u16string>& keys = project.symbolTables.localKeys;
  int32_t offset = 0;
  for (SymbolRow& row : rows) {
    // Only fully valid rows get an address; the others keep whatever address they had.
    if (row.flags != RowFullyValid) continue;
    if (row.type > 12) throw ExceptionLogicError();
    const int32_t width = LocalWidthClass(row.type);
    // Byte-wide and larger types start on a byte boundary: after three bits the offset 3 becomes
    // 8, the address is byte 1 bit 0, and the next offset is 16.
    if (width != 0) offset = (offset + 7) / 8 * 8;
    std::u16string text;
    if (static_cast<size_t>(row.type) < keys.size() &&
        FormatLocalOperand(project, keys[static_cast<size_t>(row.type)], width, offset / 8, offset % 8, text)) {
      row.address = std::move(text);
      offset += kWidthBits[width];
    } else {
      row.address.clear();
      row.flags &= ~RowAddressValid;
    }
  }
}

void LayOutAllLocals() {
  const ProgramBlocks& blocks = CurrentProject().programBlocks;
  for (uint32_t number : blocks.mainTable.ListDefaultIds()) LayOutLocals(number);
  for (uint32_t number : blocks.subroutineTable.ListDefaultIds()) LayOutLocals(number);
}

namespace {

// Rewrites subroutine n's units and rule keys from its parameters, leaving the library's key
// indexes to the caller; false for a number that is not a default subroutine.
bool ApplySubroutineInterface(uint32_t number) {
  Project& project = CurrentProject();
  ProgramBlocks& blocks = project.programBlocks;
  if (!blocks.subroutineTable.defaults.contains(number)) return false;
  if (number < SubroutineNumberBase) throw ExceptionLogicError();
  const uint32_t n = number - SubroutineNumberBase;
  ManagerFun& library = project.managerFun;
  FunOrgUnit& org = SubroutineEntry(library.OrgUnits, library.SbrCount, n);
  FunStlUnit& stl = SubroutineEntry(library.StlUnits, library.SbrCount, n);
  FunLadUnit& lad = SubroutineEntry(library.LadUnits, library.SbrCount, n);
  const PouEntry* entry = PouTable::FindEntryById(blocks.subroutineTable.current, number);
  // With no entry, the interface is emptied and true is still returned, so the caller rebuilds the
  // indexes.
  if (!entry) {
    org.Operands.clear();
    stl.Operands.clear();
    lad.OperandId.clear();
    lad.OperandIn.clear();
    lad.OperandOut.clear();
    SetRuleKeys(library, n, {});
    return true;
  }
  const SymbolTables& symbols = project.symbolTables;
  std::vector<FunOperand> parameters;
  std::vector<FunOperand> inputs;
  std::vector<FunOperand> outputs;
  for (const SymbolRow& row : entry->pou.locals) {
    // Temporaries are not parameters. In rows take inputKeys and the rest inOutKeys; Out rows
    // become LAD outputs, the others LAD inputs, and all of them org and STL operands in row
    // order.
    if (row.flags != RowFullyValid || row.section == SectionTemp) continue;
    const std::vector<std::u16string>& keys = row.section == SectionIn ? symbols.inputKeys : symbols.inOutKeys;
    const size_t type = static_cast<size_t>(row.type);
    FunOperand operand{row.name, type < keys.size() ? keys[type] : std::u16string(), row.type, 0};
    (row.section == SectionOut ? outputs : inputs).push_back(operand);
    parameters.push_back(std::move(operand));
  }
  org.Operands = parameters;
  stl.Operands = parameters;
  lad.OperandId.clear();
  lad.OperandIn = std::move(inputs);
  lad.OperandOut = std::move(outputs);
  std::u16string key;
  // One character per parameter counting up from '1', so three parameters give the key "123".
  for (size_t i = 0; i < parameters.size(); ++i) key += static_cast<char16_t>(u'1' + i);
  SetRuleKeys(library, n, key);
  return true;
}

}  // namespace

void UpdateSubroutineInterface(uint32_t number) {
  if (ApplySubroutineInterface(number)) CurrentProject().managerFun.BuildKeyIndexes();
}

void UpdateSubroutineInterfaces(const std::vector<uint32_t>& numbers) {
  // The key indexes are rebuilt once for all of them: rebuilding them per subroutine made
  // every new or opened project sort the whole library once for each of its subroutines.
  bool changed = false;
  // The call stands before the || so that every number is applied even after one has changed.
  for (uint32_t number : numbers) changed = ApplySubroutineInterface(number) || changed;
  if (changed) CurrentProject().managerFun.BuildKeyIndexes();
}

void UpdateAllSubroutineInterfaces() {
  const ProgramBlocks& blocks = CurrentProject().programBlocks;
  UpdateSubroutineInterfaces(blocks.subroutineTable.ListDefaultIds());
}

// The position must name an existing row, because the new row copies its section; an empty list
// therefore takes no insertion.
bool CanInsertLocalRow(uint32_t number, int32_t position) {
  const std::vector<SymbolRow>& rows = LocalsOf(number);
  return static_cast<int64_t>(rows.size()) < LocalRowLimit(number) && position >= 0 &&
         static_cast<size_t>(position) < rows.size();
}

int32_t InsertLocalRow(uint32_t number, int32_t position) {
  if (!CanInsertLocalRow(number, position)) return -1;
  std::vector<SymbolRow>& rows = LocalsOf(number);
  rows.insert(rows.begin() + position, SymbolRow(rows[static_cast<size_t>(position)].section));
  Refresh(number);
  return position;
}

// The new row goes after the given one and takes its section; the returned index is that of the
// new row.
int32_t InsertLocalRowBelow(uint32_t number, int32_t position) {
  if (!CanInsertLocalRow(number, position)) return -1;
  std::vector<SymbolRow>& rows = LocalsOf(number);
  rows.insert(rows.begin() + position + 1, SymbolRow(rows[static_cast<size_t>(position)].section));
  Refresh(number);
  return position + 1;
}

bool CanDeleteLocalRow(uint32_t number, int32_t first, int32_t end) {
  return IsRowRange(LocalsOf(number), first, end);
}

// Removes the rows from first up to end, not including end, and returns first, or -1 for a range
// IsRowRange rejects.
int32_t DeleteLocalRow(uint32_t number, int32_t first, int32_t end) {
  if (!CanDeleteLocalRow(number, first, end)) return -1;
  std::vector<SymbolRow>& rows = LocalsOf(number);
  rows.erase(rows.begin() + first, rows.begin() + end);
  Refresh(number);
  return first;
}

const SymbolRow& GetLocalRow(uint32_t number, int32_t index) { return LocalAt(number, index); }
int32_t GetLocalRowSection(uint32_t number, int32_t index) { return LocalAt(number, index).section; }
int32_t GetLocalRowType(uint32_t number, int32_t index) { return LocalAt(number, index).type; }
const std::u16string& GetLocalRowName(uint32_t number, int32_t index) { return LocalAt(number, index).name; }
const std::u16string& GetLocalRowAddress(uint32_t number, int32_t index) { return LocalAt(number, index).address; }
const std::u16string& GetLocalRowComment(uint32_t number, int32_t index) { return LocalAt(number, index).comment; }

bool SetLocalRowType(uint32_t number, int32_t index, int32_t type) {
  return SetField(number, index, &SymbolRow::type, type);
}
bool SetLocalRowName(uint32_t number, int32_t index, std::u16string_view name) {
  return SetField(number, index, &SymbolRow::name, std::u16string(name));
}
bool SetLocalRowComment(uint32_t number, int32_t index, std::u16string_view comment) {
  return SetField(number, index, &SymbolRow::comment, std::u16string(comment));
}

// Each row becomes address, name, section name, type name and comment, separated by tabs and ended
// by CRLF; an unknown section leaves its field empty but keeps the tab.
bool CopyLocalRowsAsText(uint32_t number, int32_t first, int32_t end, std::u16string& text) {
  if (!CanDeleteLocalRow(number, first, end)) return false;
  const std::vector<SymbolRow>& rows = LocalsOf(number);
  const SymbolTables& symbols = CurrentProject().symbolTables;
  std::u16string out;
  for (int32_t i = first; i < end; ++i) {
    const SymbolRow& row = rows[static_cast<size_t>(i)];
    out += row.address;
    out += u'\t';
    out += row.name;
    out += u'\t';
    if (row.section >= 0 && static_cast<size_t>(row.section) < symbols.sectionNames.size())
      out += symbols.sectionNames[static_cast<size_t>(row.section)];
    out += u'\t';
    out += symbols.TypeName(row.type);
    out += u'\t';
    out += row.comment;
    out += u"\r\n";
  }
  text = std::move(out);
  return true;
}

} }  // namespace Tovra::VarnSoft
