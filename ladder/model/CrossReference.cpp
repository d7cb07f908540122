/*
 * Collects every operand use in data-block rows and in the networks shown in the current view
 * form, keyed by an order that sorts by memory slot, width, offset, bit and kind. These uses
 * become cross-reference rows and per-region bit and byte usage maps. Search and replace share the
 * same location vectors: FindInProgram fills sorted search rows and seeks a cursor, and
 * ReplaceStep and Step write a status into each handled row and move on to the next open one. Rows
 * note the identities of the blocks at build time, and the RowIsCurrent checks find each place
 * again and compare block identity, context and use, so rows whose place has changed can be told
 * apart.
 */
#include <algorithm>
#include <map>

#include "env/AccessKey.h"
#include "env/Helpers.h"
#include "env/ManagerVar.h"
#include "env/Operand.h"
#include "model/CrossReferenceTable.h"
#include "model/DisplayText.h"
#include "model/OperandReplace.h"
#include "model/Project.h"
#include "model/SymbolResolve.h"
#include "model/SymbolicForms.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Each bit row covers one byte with one mark per bit; each byte row covers ten bytes.
constexpr size_t kBitMarks = 8;
constexpr size_t kByteMarks = 10;

// How an element is named in the context column: its name drawn as its symbol.
std::u16string ElementContext(const LadElement& element) {
  switch (element.kind) {
    case LadKindContact: return u"-|" + element.name + u"|-";
    case LadKindCoil: return u"-(" + element.name + u")";
    case LadKindBox: return u"-[" + element.name + u"]";
    default: return element.name;
  }
}

// Calls visit(pou, block number, network index, network) for every network held in the form
// the program is shown in: main and interrupt blocks, then subroutines, each ascending.
template <class Visit>
void ForEachShownNetwork(const Project& project, Visit visit) {
  const ProgramBlocks& blocks = project.programBlocks;
  for (const PouTable* table : {&blocks.mainTable, &blocks.subroutineTable})
    for (const auto& [number, entry] : table->current) {
      const std::vector<Network>& networks = entry.pou.history.networks;
      for (size_t n = 0; n < networks.size(); ++n)
        if (networks[n].form == blocks.viewMode) visit(int32_t(number), int32_t(n), networks[n]);
    }
}

// The operand lists of an element with the unit's definitions for them, id, input, output.
struct PinList {
  const std::vector<PinText>* pins;
  const std::vector<FunOperand>* definitions;
};

// A ladder pin location is {3, block, network, column, row, id, in, out}. Only the slot of the
// pin's list holds its index, and the other two stay -1; input pin 2 ends in -1, 2, -1.
ProgramLocation LadLocation(int32_t block, int32_t network, const LadElement& element, size_t list, size_t index) {
  ProgramLocation location{3, block, network, element.column, element.row, -1, -1, -1};
  location[5 + list] = int32_t(index);
  return location;
}

// Where the rows of a region's slot begin, and how many bytes the region has.
struct SlotRows {
  size_t firstBit = 0;
  size_t firstByte = 0;
  int32_t bytes = 0;
};

// The label of a usage row: the address of its first bit or byte, under the first of the keys
// that the region accepts.
std::u16string RowLabel(const ManagerVar& library, int32_t slot, int32_t offset,
                        std::initializer_list<std::pair<const char16_t*, int32_t>> keys) {
  // Keys are tried in the order given. A key that yields no operand or no text falls through to
  // the next, and with none left the label is empty.
  for (const auto& [key, width] : keys) {
    OperandCode code;
    code.Kind = KindDirect;
    code.Slot = slot;
    code.Width = width;
    code.Offset = offset;
    OperandAddress operand;
    std::u16string text;
    if (library.CodeToOperandForKey(key, code, operand) && FormatOperand(operand, text)) return text;
  }
  return {};
}

// index counts cells from the slot's first row: with 8 cells a row, index 19 marks cell 3 of row
// first + 2.
void SetMark(std::vector<UsageRow>& rows, size_t first, size_t cells, int64_t index, int64_t limit, char16_t mark) {
  // Marks beyond the operand's region are dropped.
  if (index < 0 || index >= limit) return;
  rows[first + size_t(index) / cells].marks[size_t(index) % cells] = mark;
}

}  // namespace

// Packs the decoded fields most significant first, each masked to its width: slot in bits 48 to
// 63, width 40 to 47, offset 16 to 39, bit 8 to 15 and kind 0 to 7. Comparing order therefore
// sorts by slot, then width, offset, bit and kind. The raw code travels in the key alongside.
OperandKey MakeOperandKey(uint32_t code, const ManagerVar& library) {
  OperandCode c;
  DecodeOperandCode(code, library, c);
  const uint64_t order = (uint64_t(uint32_t(c.Slot) & 0xFFFF) << 48) | (uint64_t(uint32_t(c.Width) & 0xFF) << 40) |
                         (uint64_t(uint32_t(c.Offset) & 0xFFFFFF) << 16) | (uint64_t(uint32_t(c.Bit) & 0xFF) << 8) |
                         uint64_t(uint32_t(c.Kind) & 0xFF);
  return {order, code};
}

bool OperandCodeLess(uint32_t a, uint32_t b, const ManagerVar& library) {
  return MakeOperandKey(a, library) < MakeOperandKey(b, library);
}

namespace {

// A kind of the table in the header with the size of its kind.
bool HasKnownShape(const std::vector<int32_t>& l) {
  // Indexed by kind: 0 is a data-block row {0, page, row}; 1 is a network {1, block, network}; 2
  // is an STL operand, adding line and operand index; 3 is a ladder pin, adding column, row and
  // the three list slots.
  const size_t sizes[] = {3, 3, 5, 8};
  return !l.empty() && l[0] >= 0 && l[0] <= 3 && l.size() == sizes[l[0]];
}

}  // namespace

// Data-block rows name their page and row; every other kind names the block and network, adding
// the line for STL and the column and row for ladder. text is left as it was when the shape is
// unknown.
bool ProgramLocation::ToText(std::u16string& text, const Project& project) const {
  const std::vector<int32_t>& l = *this;
  if (!HasKnownShape(l)) return false;
  std::u16string out;
  if (l[0] == 0) {
    out = BlockDisplayName(project.dataBlocks.pages, uint32_t(l[1])) + u"  Ln " + IntToText(l[2]);
  } else {
    out = FunctionDisplayName(uint32_t(l[1]), project.programBlocks) + u"  NETWORK " + IntToText(l[2]);
    if (l[0] == 2) out += u"  Ln " + IntToText(l[3]);
    if (l[0] == 3) out += u"  Col " + IntToText(l[3]) + u"  Row " + IntToText(l[4]);
  }
  text = std::move(out);
  return true;
}

namespace {

// Where a location points, without copying its texts: the block's identity and the text there,
// and the line, element or data-block row it lies in. False when the place is not there.
struct Place {
  uint64_t block = 0;
  const std::u16string* text = nullptr;
  const StlLine* line = nullptr;
  const LadElement* element = nullptr;
  const DataBlockRow* row = nullptr;
};

// l[1] selects the page or block by number, and l[2] selects the row or network. A kind-2 place
// also needs the network to be STL now, and a kind-3 place needs it to be ladder, so a network
// switched to another form no longer matches. A kind-1 location only needs the network to exist
// and leaves text null.
bool FindPlace(const ProgramLocation& l, const Project& project, Place& place) {
  if (!HasKnownShape(l) || l[1] < 0 || l[2] < 0) return false;
  const uint32_t id = uint32_t(l[1]);
  const size_t index = size_t(l[2]);
  if (l[0] == 0) {
    const DataBlockPage* page = TableSet<DataBlockPage>::FindEntryById(project.dataBlocks.pages.current, id);
    if (!page || index >= page->rows.size()) return false;
    place.block = page->identity.Value();
    place.row = &page->rows[index];
    place.text = &place.row->address;
    return true;
  }
  const PouEntry* block = project.programBlocks.FindEntry(id);
  if (!block || index >= block->pou.history.networks.size()) return false;
  const Network& network = block->pou.history.networks[index];
  place.block = block->identity.Value();
  if (l[0] == 2) {
    place.text = network.form == FormStl ? StlOperandAt(network.stlLines, l) : nullptr;
    if (!place.text) return false;
    place.line = &network.stlLines[size_t(l[3])];
  } else if (l[0] == 3) {
    place.element = network.form == FormLad ? LadElementAt(network.lad, l) : nullptr;
    const PinText* pin = place.element ? LadPinAt(*place.element, l) : nullptr;
    if (!pin) return false;
    place.text = &pin->text;
  }
  return true;
}

// Gives the same context the collectors store: the mnemonic, the element's symbol or the row's
// value, and empty for a bare network.
std::u16string ContextOf(const Place& place) {
  if (place.line) return place.line->mnemonic;
  if (place.element) return ElementContext(*place.element);
  if (place.row) return place.row->value;
  return {};
}

// The operand definitions of the unit that the library identifies for a line or an element;
// null when it identifies none.
const std::vector<FunOperand>* StlDefinitions(const Project& project, const StlLine& line) {
  // The mnemonic goes through the subroutine table before the unit is looked up by it and its
  // operand count, the same way for collecting and for checking.
  std::u16string mnemonic = line.mnemonic;
  project.programBlocks.subroutineTable.EntryNameToAddress(mnemonic);
  const int32_t unit = project.managerFun.FindStlUnit(mnemonic, int32_t(line.operands.size()));
  return unit < 0 ? nullptr : &project.managerFun.StlUnits[size_t(unit)].Operands;
}

const FunLadUnit* LadUnit(const Project& project, const LadElement& element) {
  std::u16string name = element.name;
  project.programBlocks.subroutineTable.EntryNameToDefaultName(name);
  const int32_t found =
      project.managerFun.FindLadUnit(name, element.kind, int32_t(element.operandsId.size()),
                                     int32_t(element.operandsIn.size()), int32_t(element.operandsOut.size()));
  return found < 0 ? nullptr : &project.managerFun.LadUnits[size_t(found)];
}

// The access key of a data-block row's data type, for a row that gives a use; null for one that
// does not.
const std::u16string* DataRowKey(const DataBlockTable& data, const DataBlockRow& row) {
  // Only rows flagged fully valid whose type lies inside accessKeys give a use.
  if (row.flags != DataFullyValid || row.type < 0 || size_t(row.type) >= data.accessKeys.size()) return nullptr;
  return &data.accessKeys[size_t(row.type)];
}

// The code of a data-block row's address (a global symbol resolved) checked under its key;
// false when the library does not accept it.
bool DataRowCode(const DataBlockRow& row, const std::u16string& key, const Project& project, uint32_t& code) {
  std::u16string address = row.address;
  FindAddressForSymbol(address, project.symbolTables, NoTable);
  return OperandTextToCodeForKey(address, project.managerVar, key, code);
}

// The same for an operand of a program block, its symbols resolved in that block.
bool ProgramOperandCode(std::u16string operand, uint32_t block, const std::u16string& key, const Project& project,
                        uint32_t& code) {
  SymbolToAddress(operand, project.symbolTables, block);
  return OperandTextToCodeForKey(operand, project.managerVar, key, code);
}

// The code of the use that the collectors would find at a place now; false when they would find
// none there.
bool UseCodeAt(const ProgramLocation& l, const Place& place, const Project& project, uint32_t& code) {
  if (place.row) {
    const std::u16string* key = DataRowKey(project.dataBlocks, *place.row);
    return key && DataRowCode(*place.row, *key, project, code);
  }
  // For STL the key is the capacity of definition l[4]; for ladder it comes from the first list
  // whose slot in the location is set.
  const std::u16string* key = nullptr;
  if (place.line) {
    const std::vector<FunOperand>* definitions = StlDefinitions(project, *place.line);
    if (definitions) key = &(*definitions)[size_t(l[4])].Capacity;
  } else if (const FunLadUnit* unit = place.element ? LadUnit(project, *place.element) : nullptr) {
    const std::vector<FunOperand>* lists[] = {&unit->OperandId, &unit->OperandIn, &unit->OperandOut};
    for (size_t k = 0; k < 3 && !key; ++k)
      if (l[5 + k] != -1) key = &(*lists[k])[size_t(l[5 + k])].Capacity;
  }
  return key && ProgramOperandCode(*place.text, uint32_t(l[1]), *key, project, code);
}

}  // namespace

// Replaces both lists with the number and identity of every program block and data page now
// present.
void BlockIdentities::Note(const Project& project) {
  blocks.clear();
  pages.clear();
  const ProgramBlocks& program = project.programBlocks;
  for (const PouTable* table : {&program.mainTable, &program.subroutineTable})
    for (const auto& [number, entry] : table->current) blocks.emplace_back(number, entry.identity.Value());
  for (const auto& [number, page] : project.dataBlocks.pages.current) pages.emplace_back(number, page.identity.Value());
}

// True only when the block or page numbered in location[1] had this identity when Note ran; kind 0
// is looked up among pages and every other kind among blocks.
bool BlockIdentities::Noted(const ProgramLocation& location, uint64_t identity) const {
  if (location.size() < 2 || location[1] < 0) return false;
  const std::vector<std::pair<uint32_t, uint64_t>>& list = location[0] == 0 ? pages : blocks;
  return std::find(list.begin(), list.end(), std::pair(uint32_t(location[1]), identity)) != list.end();
}

// A row still holds when its place exists, the block there is the one noted at build time, the
// context reads the same, and the use there still decodes to the row's code. The checks
// short-circuit in that order.
bool CrossReferenceTable::RowIsCurrent(size_t index, const Project& project) const {
  if (index >= rows.size()) return false;
  const CrossReferenceRow& row = rows[index];
  Place place;
  uint32_t code = 0;
  return FindPlace(row.location, project, place) && rowBlocks.Noted(row.location, place.block) &&
         ContextOf(place) == row.context && UseCodeAt(row.location, place, project, code) && code == row.code;
}

// A search hit still holds when its text matches, ignoring case, the searched text, or, for a
// replaced row, the replacement it received.
bool CrossReferenceTable::SearchRowIsCurrent(size_t index, const Project& project) const {
  if (index >= searchRows.size()) return false;
  const CrossReferenceRow& row = searchRows[index];
  Place place;
  if (!FindPlace(row.location, project, place) || !place.text || !searchBlocks.Noted(row.location, place.block) ||
      ContextOf(place) != row.context)
    return false;
  // replacements is keyed by row index, and the first entry for an index wins.
  auto replaced = std::find_if(replacements.begin(), replacements.end(),
                               [index](const std::pair<size_t, std::u16string>& r) { return r.first == index; });
  return SameTextIgnoringCase(*place.text, replaced == replacements.end() ? searchText : replaced->second);
}

bool ProgramLocationLess(const ProgramLocation& a, const ProgramLocation& b) {
  // A pin of a ladder location sorts by its operand list (id, input, output) and then its index,
  // which gives all locations one consistent order.
  auto sortable = [](const ProgramLocation& l) {
    // Other shapes compare as they are, element by element. A ladder pin with no list index gets
    // list 3, after every real pin of the same cell. Input pin 2 at column 4, row 1 compares as
    // {3, b, n, 4, 1, 1, 2}.
    if (l.size() != 8 || l[0] != 3) return std::vector<int32_t>(l.begin(), l.end());
    int32_t list = 3, index = 0;
    for (int32_t k = 0; k < 3; ++k)
      if (l[5 + size_t(k)] != -1) {
        list = k;
        index = l[5 + size_t(k)];
        break;
      }
    return std::vector<int32_t>{l[0], l[1], l[2], l[3], l[4], list, index};
  };
  return sortable(a) < sortable(b);
}

// The lists of a large program are large: their room goes with them.
void CrossReferenceTable::Clear() {
  // Assigned from fresh containers, not from "{}": a vector assigned an empty list keeps its
  // storage, and the rows of a large program are tens of megabytes.
  uses = decltype(uses)();
  rows = decltype(rows)();
  bitRows = decltype(bitRows)();
  byteRows = decltype(byteRows)();
  bitCells = decltype(bitCells)();
  byteCells = decltype(byteCells)();
  // Search uses, search rows and the cursor are left as they are.
  rowBlocks = BlockIdentities();
}

// Each fully valid data-block row whose address resolves under its type's key adds one use at {0,
// page, row}, with the row's value as context.
void CrossReferenceTable::CollectDataBlockUses(const Project& project) {
  const DataBlockTable& data = project.dataBlocks;
  for (const auto& [page, entry] : data.pages.current) {
    for (size_t r = 0; r < entry.rows.size(); ++r) {
      const DataBlockRow& row = entry.rows[r];
      const std::u16string* key = DataRowKey(data, row);
      uint32_t code = 0;
      if (!key || !DataRowCode(row, *key, project, code)) continue;
      uses.emplace(MakeOperandKey(code, project.managerVar), UseRecord{{0, int32_t(page), int32_t(r)}, row.value, *key});
    }
  }
}

// Operands whose text does not resolve to a code under their definition's key are left out. STL
// operand i takes definition i, and ladder pin i of a list takes definition i of that list, since
// the unit was looked up by those very counts.
void CrossReferenceTable::CollectProgramUses(const Project& project) {
  const ManagerVar& memory = project.managerVar;
  auto addUse = [&](const std::u16string& operand, uint32_t block, const std::u16string& key, ProgramLocation location,
                    const std::u16string& context) {
    uint32_t code = 0;
    if (!ProgramOperandCode(operand, block, key, project, code)) return;
    uses.emplace(MakeOperandKey(code, memory), UseRecord{std::move(location), context, key});
  };
  ForEachShownNetwork(project, [&](int32_t block, int32_t n, const Network& network) {
    if (network.form == FormStl) {
      for (size_t l = 0; l < network.stlLines.size(); ++l) {
        const StlLine& line = network.stlLines[l];
        const std::vector<FunOperand>* definitions = StlDefinitions(project, line);
        if (!definitions) continue;
        for (size_t i = 0; i < line.operands.size(); ++i)
          addUse(line.operands[i], uint32_t(block), (*definitions)[i].Capacity,
                 {2, block, n, int32_t(l), int32_t(i)}, line.mnemonic);
      }
      return;
    }
    for (const LadElement& element : network.lad.elements) {
      const FunLadUnit* unit = LadUnit(project, element);
      if (!unit) continue;
      const std::u16string context = ElementContext(element);
      const PinList lists[] = {{&element.operandsId, &unit->OperandId},
                               {&element.operandsIn, &unit->OperandIn},
                               {&element.operandsOut, &unit->OperandOut}};
      for (size_t k = 0; k < 3; ++k)
        for (size_t i = 0; i < lists[k].pins->size(); ++i)
          addUse((*lists[k].pins)[i].text, uint32_t(block), (*lists[k].definitions)[i].Capacity,
                 LadLocation(block, n, element, k, i), context);
    }
  });
}

// One row per use, in the order uses iterates. Each address is formatted back from its code under
// the use's key, with a global symbol where one exists. The block identities are then noted for
// RowIsCurrent.
void CrossReferenceTable::BuildRows(const Project& project) {
  const ManagerVar& memory = project.managerVar;
  rows.clear();
  rows.reserve(uses.size());
  for (const auto& [key, use] : uses) {
    CrossReferenceRow row;
    row.code = key.code;
    row.location = use.location;
    OperandCodeToTextForKey(memory, use.key, key.code, row.address);
    std::u16string symbol = row.address;
    if (AddressToSymbol(symbol, project.symbolTables, NoTable)) row.symbol = std::move(symbol);
    use.location.ToText(row.place, project);
    row.context = use.context;
    rows.push_back(std::move(row));
  }
  rowBlocks.Note(project);

  // Usage maps: each region of an area from AreaDi to AreaRo gets one bit row per byte and one
  // byte row per ten bytes. Example: 23 bytes give 23 bit rows and 3 byte rows, and the last byte
  // row flags only its first 3 cells as present.
  bitRows.clear();
  byteRows.clear();
  bitCells.clear();
  byteCells.clear();
  std::map<int32_t, SlotRows> slots;
  for (const Region& region : memory.Regions) {
    if (region.Area < AreaDi || region.Area > AreaRo) continue;
    // A region whose end lies before its begin gets no rows.
    const int32_t bytes = std::max(region.AreaEnd - region.AreaBegin, 0);
    slots[region.Slot] = {bitRows.size(), byteRows.size(), bytes};
    for (int32_t r = 0; r < bytes; ++r) {
      bitRows.push_back({RowLabel(memory, region.Slot, r, {{u"Tv:", 0}, {u"Bv:", 1}, {u"Wv:", 2}, {u"Dv:", 3}}),
                         std::u16string(kBitMarks, u' ')});
      bitCells.emplace_back(kBitMarks, 1);
    }
    for (int32_t r = 0; r < (bytes + 9) / 10; ++r) {
      byteRows.push_back({RowLabel(memory, region.Slot, 10 * r, {{u"Bv:", 1}, {u"Wv:", 2}, {u"Dv:", 3}, {u"Tv:", 0}}),
                          std::u16string(kByteMarks, u' ')});
      std::vector<uint8_t> cells(kByteMarks, 0);
      for (int32_t j = 0; j < 10; ++j) cells[size_t(j)] = 10 * r + j < bytes ? 1 : 0;
      byteCells.push_back(std::move(cells));
    }
  }

  static constexpr char16_t kWidthMark[] = {u'b', u'B', u'W', u'D'};
  // Each use marks the bits and bytes it covers in its slot's rows. Uses that the key rejects, or
  // whose slot has no rows, mark nothing.
  for (const auto& [key, use] : uses) {
    OperandCode code;
    DecodeOperandCode(key.code, memory, code);
    OperandAddress operand;
    if (!memory.CodeToOperandForKey(use.key, code, operand)) continue;
    auto slot = slots.find(code.Slot);
    if (slot == slots.end()) continue;
    const SlotRows& at = slot->second;
    const int64_t bits = int64_t(at.bytes) * 8;
    const int64_t firstBit = int64_t(code.Offset) * 8 + code.Bit;
    // A grouped operand marks four bits per group with K, plus the byte of each of those bits. Two
    // groups from byte 1, bit 0 cover bits 8 to 15, which is all of byte 1.
    if (operand.GroupCount > 0) {
      for (int64_t x = firstBit; x < firstBit + 4 * int64_t(operand.GroupCount); ++x) {
        SetMark(bitRows, at.firstBit, kBitMarks, x, bits, u'K');
        if (x >= 0 && x < bits) SetMark(byteRows, at.firstByte, kByteMarks, x / 8, at.bytes, u'K');
      }
      continue;
    }
    // A plain operand marks by width with b, B, W or D. A bit-width code covers one bit and any
    // other code widthBytes * 8 bits, and at least one byte cell is marked from its offset.
    if (code.Width < 0 || code.Width > 3) continue;
    const int64_t widthBytes = AccessWidthBytes(code.Width);
    const int64_t widthBits = code.Width == WidthBit ? 1 : widthBytes * 8;
    const char16_t mark = kWidthMark[code.Width];
    for (int64_t x = firstBit; x < firstBit + widthBits; ++x) SetMark(bitRows, at.firstBit, kBitMarks, x, bits, mark);
    for (int64_t y = code.Offset; y < code.Offset + std::max<int64_t>(widthBytes, 1); ++y)
      SetMark(byteRows, at.firstByte, kByteMarks, y, at.bytes, mark);
  }
}

// Matches whole operand texts in the shown networks, ignoring case, and appends one use per hit
// with an empty key. An empty text finds nothing, and hits add to any already in searchUses.
void SearchProgram(std::u16string_view text, CrossReferenceTable& table, const Project& project) {
  if (text.empty()) return;
  const std::u16string wanted = ToUpperCopy(text);
  auto matches = [&](const std::u16string& operand) {
    return operand.size() == wanted.size() && ToUpperCopy(operand) == wanted;
  };
  ForEachShownNetwork(project, [&](int32_t block, int32_t n, const Network& network) {
    if (network.form == FormStl) {
      for (size_t l = 0; l < network.stlLines.size(); ++l) {
        const StlLine& line = network.stlLines[l];
        for (size_t i = 0; i < line.operands.size(); ++i)
          if (matches(line.operands[i]))
            table.searchUses.push_back({{2, block, n, int32_t(l), int32_t(i)}, line.mnemonic, {}});
      }
      return;
    }
    for (const LadElement& element : network.lad.elements) {
      const std::vector<PinText>* lists[] = {&element.operandsId, &element.operandsIn, &element.operandsOut};
      for (size_t k = 0; k < 3; ++k)
        for (size_t i = 0; i < lists[k]->size(); ++i)
          if (matches((*lists[k])[i].text))
            table.searchUses.push_back({LadLocation(block, n, element, k, i), ElementContext(element), {}});
    }
  });
}

// Rows are sorted by location, with hits at one location keeping their order. The cursor is set
// past the end until a seek moves it, the identities are noted, and replacements are dropped
// because their indices referred to the old rows.
void CrossReferenceTable::BuildSearchRows(const Project& project) {
  searchRows.clear();
  searchRows.reserve(searchUses.size());
  for (const UseRecord& hit : searchUses) {
    CrossReferenceRow row;
    row.location = hit.location;
    hit.location.ToText(row.place, project);
    row.context = hit.context;
    searchRows.push_back(std::move(row));
  }
  std::stable_sort(searchRows.begin(), searchRows.end(), [](const CrossReferenceRow& a, const CrossReferenceRow& b) {
    return ProgramLocationLess(a.location, b.location);
  });
  resultCursor = searchRows.size();
  searchBlocks.Note(project);
  replacements.clear();
}

// Moves the cursor to the last row at or before location, or wraps to the last row when every row
// lies after it; with no rows the cursor is left alone.
void CrossReferenceTable::SeekBefore(const ProgramLocation& location) {
  if (searchRows.empty()) return;
  for (size_t i = searchRows.size(); i-- > 0;)
    if (!ProgramLocationLess(location, searchRows[i].location)) {
      resultCursor = i;
      return;
    }
  resultCursor = searchRows.size() - 1;
}

// Moves the cursor to the first row at or after location, or wraps to row 0 when every row lies
// before it; with no rows the cursor is left alone.
void CrossReferenceTable::SeekAfter(const ProgramLocation& location) {
  if (searchRows.empty()) return;
  for (size_t i = 0; i < searchRows.size(); ++i)
    if (!ProgramLocationLess(searchRows[i].location, location)) {
      resultCursor = i;
      return;
    }
  resultCursor = 0;
}

namespace {

// A search row's address field holds its status and is empty while the row is open. A given status
// is written to the current row, then the cursor moves round, skipping handled rows, and stops
// after a full circle back at the start. Example: with 3 rows and the cursor at 2, stepping
// forward tries row 0 next.
void Step(CrossReferenceTable& table, std::u16string_view status, bool back) {
  if (!table.HasResult()) return;
  std::vector<CrossReferenceRow>& rows = table.searchRows;
  if (!status.empty()) rows[table.resultCursor].address = status;
  const size_t start = table.resultCursor, count = rows.size();
  do {
    table.resultCursor = back ? (table.resultCursor + count - 1) % count : (table.resultCursor + 1) % count;
  } while (!rows[table.resultCursor].address.empty() && table.resultCursor != start);
}

}  // namespace

void CrossReferenceTable::StepBack(std::u16string_view status) { Step(*this, status, true); }
void CrossReferenceTable::StepForward(std::u16string_view status) { Step(*this, status, false); }

// Starts a fresh search: old hits and rows are discarded, then the cursor lands on the first hit
// from `from` in the chosen direction.
void FindInProgram(CrossReferenceTable& table, std::u16string_view text, const ProgramLocation& from, bool up,
                   Project& project) {
  table.searchUses.clear();
  table.searchRows.clear();
  table.resultCursor = 0;
  table.searchText = text;
  SearchProgram(text, table, project);
  table.BuildSearchRows(project);
  if (up) table.SeekBefore(from);
  else table.SeekAfter(from);
}

// Only an open current row is replaced. Its status becomes Failed unless ReplaceAt succeeds in the
// block still numbered there. Without an open row the status stays empty and the cursor just
// moves.
bool ReplaceStep(CrossReferenceTable& table, std::u16string_view text, std::u16string_view replacement, bool up,
                 Project& project) {
  std::u16string_view status;
  bool replaced = false;
  if (table.HasResult() && table.searchRows[table.resultCursor].address.empty()) {
    status = StatusFailed;
    const ProgramLocation& location = table.searchRows[table.resultCursor].location;
    // The block may have been deleted since the search: then the row fails like any other.
    PouEntry* entry = location.size() >= 2 ? project.programBlocks.FindEntry(uint32_t(location[1])) : nullptr;
    if (entry && entry->pou.ReplaceAt(location, text, replacement)) {
      replaced = true;
      status = StatusReplaced;
      // What it put there is what the row's place holds now: it still opens it.
      table.replacements.emplace_back(table.resultCursor, replacement);
    }
  }
  if (up) table.StepBack(status);
  else table.StepForward(status);
  return replaced;
}

// Each pass marks the current row and moves to the next open one, so the loop ends once a step
// returns to a handled row; this relies on both statuses being non-empty.
bool ReplaceAllInProgram(CrossReferenceTable& table, std::u16string_view text, std::u16string_view replacement,
                         bool up, Project& project) {
  bool any = false;
  while (table.HasResult() && table.searchRows[table.resultCursor].address.empty())
    any = ReplaceStep(table, text, replacement, up, project) || any;
  return any;
}

} }  // namespace Tovra::VarnSoft
