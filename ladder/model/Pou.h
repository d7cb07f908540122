// Program blocks: one Pou per block (editing state, networks with their undo history, local
// variables), kept in two tables by block number: MAIN and the interrupt routines, and the
// subroutines. MAIN is 0, interrupt n is n, subroutine n is 0x10000 + n.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/CrossReferenceTable.h"
#include "model/EditorState.h"
#include "model/NetworkHistory.h"
#include "model/RepairNotes.h"
#include "model/SymbolRow.h"
#include "model/TableSet.h"

namespace Tovra { inline namespace VarnSoft {

class OperationReport;

// A network that a command could not bring into the other form (the text commands' networks
// without an STL form, pasted networks that keep theirs): its index in the block and the
// conversion's error.
struct UnconvertedNetwork {
  int32_t index = 0;
  std::u16string error;

  bool operator==(const UnconvertedNetwork&) const = default;
};

class Pou {
 public:
  // A block with 8 (or `networkCount`) empty LAD networks, recorded as the history's first step.
  Pou();
  explicit Pou(int32_t networkCount);

  EditorState state;
  NetworkHistory history;
  std::vector<SymbolRow> locals;
  // Networks and local variables a file held past what the PLC type allows, which its reader
  // skipped unread: the repair counts them in its notes and clears these.
  uint32_t unreadNetworks = 0;
  uint32_t unreadLocals = 0;

  bool operator==(const Pou&) const = default;

  int32_t NetworkCount() const { return static_cast<int32_t>(history.networks.size()); }
  bool Undo() { return history.Undo(); }

  // Switch the block's view to STL (1) or LAD (2), converting every network in the other form;
  // a network that cannot be converted is reported and keeps its form. Already in the view, the
  // networks are only translated to the symbolic or absolute form. Each network's progress is
  // reported; the undo steps are cleared.
  void ConvertToStl(OperationReport& report, bool symbolic);
  void ConvertToLad(OperationReport& report, bool symbolic);
  // ConvertToStl for 1, ConvertToLad for 2, ExceptionLogicError for any other form.
  void ConvertTo(int32_t viewForm, OperationReport& report, bool symbolic);

  // The networks of the STL program text become the block's networks, with no undo steps, and
  // the text becomes their text as the block writes it (with the current project's libraries).
  // More networks than the block's limit are refused as a whole (CheckNetworkLimit).
  void LoadStlText(std::u16string_view separator, std::u16string& text);

  // Network commands. Each records at most one change through the history and answers true
  // exactly when it did; afterwards the selection is cleared or is the new network range. Those
  // that add networks (paste, insert) first check the block's limit (CheckRoomFor).
  // Cut and copy need a network range; the list receives copies of its networks.
  bool CutNetworks(std::vector<Network>& out);
  bool CopyNetworks(std::vector<Network>& out) const;
  // Inserts the (non-empty) list before the selected or current network, or at 0 in a block
  // without networks, and selects it. Each network not in the form of the block's view is
  // converted into it where it will stand; one that does not convert keeps its form (the view
  // shows it as invalid, as after a change of view) and is listed in `unconverted` by the index
  // it gets. Still one undo step.
  bool PasteNetworks(std::vector<Network> networks, std::vector<UnconvertedNetwork>* unconverted = nullptr);
  // The network range, or the current network.
  bool DeleteNetworks();
  // An empty network in the block's view form before the selection (at 0 without one), or
  // behind it; it becomes the selected range.
  bool InsertNetwork();
  bool InsertNetworkBelow();
  void SelectAll();
  // The same with the networks as STL program text (text in and out, with the separator). In
  // the LAD view the text holds each network as the LAD -> STL conversion writes it (operands in
  // the block's addressing form); a network that does not convert is left out of the text and
  // listed in `withoutStl`, and Cut takes only the networks the text holds (and lists them by
  // the index they have after the cut). Pasted text is pasted as PasteNetworks does: in the LAD
  // view each network is converted back to LAD, and one that does not convert stays in STL form.
  bool CutNetworksAsText(std::u16string& text, std::u16string_view separator,
                         std::vector<UnconvertedNetwork>* withoutStl = nullptr);
  bool CopyNetworksAsText(std::u16string& text, std::u16string_view separator,
                          std::vector<UnconvertedNetwork>* withoutStl = nullptr) const;
  bool PasteNetworksFromText(std::u16string& text, std::u16string_view separator);
  // Cut of the network range but for the listed networks, which stay in the block (one undo
  // step); a plain Cut when none is listed, nothing when all are. After a cut each listed
  // network of the range carries the index it has now.
  bool CutNetworksBut(std::vector<UnconvertedNetwork>& staying);

  // Refuses with ExceptionNetworkLimitError, before anything changes, an edit that would leave
  // the block with `total` networks, beyond the limit the current project's PLC type sets for
  // the block's table (naming the block and the limit). A block of no table of the project has
  // no limit here.
  void CheckNetworkLimit(size_t total) const;
  // The same for an edit that adds `added` networks to those the block holds.
  void CheckRoomFor(size_t added) const;

  // Replaces the operand at an STL location in the STL view or a LAD location in the LAD view
  // when it still equals the searched text; one undo step, true when it changed the network.
  bool ReplaceAt(const ProgramLocation& location, std::u16string_view text, std::u16string_view replacement);

  bool HasNetworkRange() const { return state.HasNetworkRange(NetworkCount()); }
  bool HasNetworkCaret() const { return state.HasNetworkCaret(NetworkCount()); }
  bool HasCellCursor() const { return state.HasCellCursor(NetworkCount()); }
  bool IsCommentEditing() const { return HasNetworkCaret() && state.commentEdit.active; }
  bool IsStlTextEditing() const { return HasCellCursor() && state.stlEdit.active; }
  bool IsOperandEditing() const { return HasCellCursor() && state.operandEdit.active; }
};

struct PouEntry {
  PouEntry() = default;
  PouEntry(TableHeader header_, Pou pou_) : header(std::move(header_)), pou(std::move(pou_)) {}

  TableHeader header;
  Pou pou;
  TableIdentity identity;

  bool operator==(const PouEntry&) const = default;
};

inline void AssignPouEntry(PouEntry& target, const PouEntry& source) { target = source; }

// Blocks are renamed, moved and commented by the table set's rules (SetSymbol, SetAddress,
// SetComment); after a move the caller stamps the blocks and updates the subroutine interfaces.
class PouTable : public TableSet<PouEntry> {
 public:
  // Position of the block's address among the default addresses; their count when absent.
  int32_t GetAddressIndex(uint32_t number) const;
  std::vector<std::u16string> ListDefaultAddresses() const;
  bool SetAddressByChoice(int32_t choice, uint32_t number, uint32_t& newNumber);
};

// The MAIN/interrupt table's entry for a number, or the subroutine table's (inserted with an
// empty header and a default Pou of 8 networks when absent).
PouEntry& FindOrInsertPou(PouTable::Map& map, uint32_t number);
// The default numbers that have no current block, ascending.
std::vector<uint32_t> ListFreePouNumbers(const PouTable& table);

// Writes the block's number, the view form and the symbolic flag into its state.
void StampPouSettings(bool symbolic, int32_t viewForm, PouTable& table);
void StampPou(bool symbolic, uint32_t number, int32_t viewForm, PouTable& table);

inline constexpr uint32_t SubroutineNumberBase = 0x10000;

class ProgramBlocks {
 public:
  int32_t viewMode = 0;  // 1 STL, 2 LAD
  PouTable mainTable;
  PouTable subroutineTable;
  int32_t SizePageInt = 0;
  int32_t SizePageInitInt = 0;
  int32_t SizeItemInt = 0;
  int32_t SizeItemInitInt = 0;
  int32_t SizePageSbr = 0;
  int32_t SizePageInitSbr = 0;
  int32_t SizeItemSbr = 0;
  int32_t SizeItemInitSbr = 0;

  bool operator==(const ProgramBlocks&) const = default;

  // Every block, its networks and the networks of its undo steps to the symbolic form (flag
  // set) or to the absolute form (flag cleared). ExceptionTextTooLong, with nothing changed, when
  // a text would then be longer than a project keeps.
  void ShowSymbols();
  void ShowAddresses();

  // Section life cycle, on the current project.
  void Reset();
  void CreateDefaultPous();
  // Drops blocks the PLC type does not allow, repairs the rest and fills an empty table. What
  // it had to cut or replace is added to the notes for the caller to show.
  void RepairAfterLoad(RepairNotes& notes);
  bool CheckMainBlock(uint32_t number, RepairNotes& notes);
  bool CheckSubroutine(uint32_t number, RepairNotes& notes);

  // The first block that exists: the lowest main or interrupt block, else the lowest
  // subroutine; none when the program has no block.
  std::optional<uint32_t> FirstBlockNumber() const;

  bool CanInsertInterrupt() const;
  bool CanInsertSubroutine() const;
  // The lowest free interrupt number, stamped and laid out; NoTable when none is free.
  uint32_t InsertInterrupt();
  uint32_t InsertSubroutine();
  uint32_t DeleteMainOrInterrupt(uint32_t number);
  uint32_t DeleteSubroutine(uint32_t number);

  // The list of all blocks: the MAIN/interrupt table, then the subroutine table, each ascending.
  int32_t CountPous() const;
  uint32_t PouNumberAt(int32_t index) const;
  const std::u16string& GetPouSymbolAt(int32_t index) const;
  const std::u16string& GetPouAddressAt(int32_t index) const;
  const std::u16string& GetPouCommentAt(int32_t index) const;
  bool CopyRowsAsText(int32_t first, int32_t end, std::u16string& text) const;
  std::vector<std::u16string> GetAddressChoicesAt(int32_t index) const;
  bool SetPouAddressAt(int32_t index, int32_t choice, uint32_t& newNumber);
  // Moves the block to the number whose default address the text names (SetPouAddress), then
  // stamps the blocks with their new numbers and updates the subroutine interfaces.
  bool MovePou(uint32_t number, std::u16string_view address, uint32_t& newNumber);

  // The most networks a block of that number may hold: the limit of the table whose defaults
  // hold the number; -1 for a number of no table.
  int32_t NetworkLimit(uint32_t number) const;

  // The table whose defaults hold the number (MAIN/interrupt first), or null.
  PouTable* TableForNumber(uint32_t number);
  const PouTable* TableForNumber(uint32_t number) const;
  // The current entry with the number, MAIN/interrupt table first; null when none.
  PouEntry* FindEntry(uint32_t number);
  const PouEntry* FindEntry(uint32_t number) const;

 private:
  bool Locate(int32_t index, uint32_t& number, const PouEntry*& entry) const;
  const PouEntry& EntryAt(int32_t index) const;
  uint32_t NumberAt(int32_t index) const;
  void RestampAfterMove();
  bool CheckBlock(PouTable& table, uint32_t number, int32_t networkLimit, int32_t localLimit, RepairNotes& notes);
};

// Getters and setters by block number. The getters look in the MAIN/interrupt table first and
// throw ExceptionLogicError for a number in neither; the setters pick the table by the number's
// default and give false (or -1, or nothing) for a number no table allows.
const std::u16string& GetPouSymbol(const ProgramBlocks& blocks, uint32_t number);
const std::u16string& GetPouAddress(const ProgramBlocks& blocks, uint32_t number);
const std::u16string& GetPouComment(const ProgramBlocks& blocks, uint32_t number);
bool SetPouSymbol(ProgramBlocks& blocks, uint32_t number, std::u16string_view name);
bool SetPouAddress(ProgramBlocks& blocks, uint32_t number, std::u16string_view text, uint32_t& newNumber);
bool SetPouComment(ProgramBlocks& blocks, uint32_t number, std::u16string_view comment);
int32_t GetPouAddressIndex(const ProgramBlocks& blocks, uint32_t number);
std::vector<std::u16string> GetAddressChoices(const ProgramBlocks& blocks, uint32_t number);
bool SetPouAddressByChoice(ProgramBlocks& blocks, uint32_t number, int32_t choice, uint32_t& newNumber);

// Replaces (or creates) the block from its default header with the given body; NoTable when no
// table allows the number.
uint32_t ResetPouFromDefault(ProgramBlocks& blocks, uint32_t number, const Pou& body);

// The block's body, MAIN/interrupt table first; ExceptionLogicError when in neither.
Pou& FindPou(uint32_t number, ProgramBlocks& blocks);
const Pou& FindPou(uint32_t number, const ProgramBlocks& blocks);
std::vector<uint32_t> ListPouNumbers(const ProgramBlocks& blocks);

void CopyPouTables(ProgramBlocks& target, const ProgramBlocks& source);
void DestroyPouTables(ProgramBlocks& blocks);

} }  // namespace Tovra::VarnSoft
