/*
 * Runs the ladder editor's cell commands against a block's current network as single undo steps.
 * Each command goes through TryOnCopy: it copies the selected network, lets a cell operation from
 * the ladder cell editor change the copy's diagram, and reports whether the copy now differs.
 * RunCellCommand and RunCheckedCellCommand push such a copy into the block's history as one
 * NetworkChange. DryRun repeats the same steps on a throwaway editor state, so the Can… queries
 * answer without touching the block.
 */
#include "editor/EditorCommands.h"

#include "editor/NetworkGeometry.h"
#include "model/Project.h"
#include "model/TextBounds.h"

namespace Tovra { inline namespace VarnSoft {

namespace {


// Runs the operation on a copy of the current network; returns the copy when the operation
// changed it.
template <class Operation>
bool TryOnCopy(const Pou& pou, EditorState& state, Network& copy, Operation operation) {
  // Refuses outside the LAD view or without a cell cursor inside the network count; only then is
  // selectionFirst a valid index into the history's networks.
  if (state.viewForm != FormLad || !state.HasCellCursor(pou.NetworkCount())) return false;
  const Network& current = pou.history.networks[size_t(state.selectionFirst)];
  copy = current;
  // Set before the form check, so the work network follows the selection even when the network is
  // not a ladder one.
  state.workNetwork = state.selectionFirst;
  if (copy.form != FormLad) return false;
  // Both conditions are needed: an operation may report true and still leave the copy equal, and
  // then nothing counts as a change.
  return operation(copy.lad, state) && copy != current;
}

template <class Operation>
bool RunCellCommand(Pou& pou, Operation operation) {
  // The state passed on is the block's own, so selection edits made by the operation stay even
  // when the copy ends up unrecorded.
  Network copy;
  if (!TryOnCopy(pou, pou.state, copy, operation)) return false;
  return pou.history.Push(NetworkChange(pou.state.selectionFirst, {Network()}, {std::move(copy)}));
}

// The same, refusing (ExceptionTextTooLong) a change that leaves the network holding more than a
// project keeps: for operations that bring texts in.
template <class Operation>
bool RunCheckedCellCommand(Pou& pou, Operation operation) {
  Network copy;
  if (!TryOnCopy(pou, pou.state, copy, operation)) return false;
  // Runs after the operation and before Push, so a network refused here never reaches the history.
  CheckEditedNetwork(copy, size_t(pou.state.selectionFirst), CurrentProject());
  return pou.history.Push(NetworkChange(pou.state.selectionFirst, {Network()}, {std::move(copy)}));
}

template <class Operation>
bool DryRun(const Pou& pou, Operation operation) {
  // A copy of the state, so cursor and selection edits made during the trial are thrown away with
  // it.
  EditorState state = pou.state;
  Network copy;
  return TryOnCopy(pou, state, copy, operation);
}

// A placed element becomes the selected cell, so that the next Enter opens its first operand.
bool SelectPlaced(Pou& pou, bool placed) {
  // Only a recorded placement moves the selection; a refused one leaves it as it was.
  if (placed) SelectCellAtCursor(pou);
  return placed;
}

}  // namespace

void SelectCellAtCursor(Pou& pou) {
  if (!pou.HasCellCursor()) return;
  EditorState& state = pou.state;
  // Points the work network at the selected one before the cursor is placed on it.
  state.workNetwork = state.selectionFirst;
  const Network& network = pou.history.networks[size_t(state.selectionFirst)];
  PlaceCursorAt(network, state, NetworkCursorRect(network, state, {0, 0}));
}

bool CutCells(Pou& pou, LadCellList& cells) {
  return RunCellCommand(pou, [&](LadDiagram& d, EditorState& s) { return CutLadCells(d, s, cells); });
}

bool CopyCells(Pou& pou, LadCellList& cells) {
  return RunCellCommand(pou, [&](LadDiagram& d, EditorState& s) { return CopyLadCells(d, s, cells); });
}

bool PasteCells(Pou& pou, const LadCellList& cells) {
  // Checked before the copy is made, so a refused paste leaves the network and the state
  // untouched.
  CheckEnteringElements(cells, CurrentProject());
  return RunCellCommand(pou, [&](LadDiagram& d, EditorState& s) { return PasteLadCells(d, s, cells); });
}

bool MoveCells(Pou& pou) { return RunCellCommand(pou, MoveLadCells); }
bool EraseCells(Pou& pou) { return RunCellCommand(pou, EraseLadCells); }

bool InsertVerticalLine(Pou& pou) {
  return RunCellCommand(pou, [](LadDiagram& d, EditorState& s) { return AddVerticalLink(d, s); });
}

bool InsertHorizontalLine(Pou& pou) {
  return RunCellCommand(pou, [](LadDiagram& d, EditorState& s) { return AddHorizontalLine(d, s); });
}

bool InsertElementById(Pou& pou, int32_t libraryIndex) {
  return SelectPlaced(
      pou, RunCellCommand(pou, [&](LadDiagram& d, EditorState& s) { return AddElementById(d, s, libraryIndex); }));
}

bool InsertElementFromText(Pou& pou, std::u16string_view text) {
  // The element as the diagram keeps it: its operands normalized, shown with symbols in a block
  // shown so.
  return SelectPlaced(
      pou, RunCheckedCellCommand(pou, [&](LadDiagram& d, EditorState& s) { return AddElementFromText(d, s, text); }));
}

bool DeleteRow(Pou& pou) {
  return RunCellCommand(pou, [](LadDiagram& d, EditorState& s) { return DeleteLadRow(d, s); });
}
bool InsertRow(Pou& pou) {
  return RunCellCommand(pou, [](LadDiagram& d, EditorState& s) { return InsertLadRow(d, s); });
}
bool DeleteColumn(Pou& pou) {
  return RunCellCommand(pou, [](LadDiagram& d, EditorState& s) { return DeleteLadColumn(d, s); });
}
bool InsertColumn(Pou& pou) {
  return RunCellCommand(pou, [](LadDiagram& d, EditorState& s) { return InsertLadColumn(d, s); });
}

bool CanMoveCells(const Pou& pou) { return DryRun(pou, MoveLadCells); }
bool CanEraseCells(const Pou& pou) { return DryRun(pou, EraseLadCells); }

bool CanInsertElementFromText(const Pou& pou, std::u16string_view text) {
  // An empty text counts as possible without a trial run.
  if (text.empty()) return true;
  return DryRun(pou, [&](LadDiagram& d, EditorState& s) { return AddElementFromText(d, s, text); });
}

bool CanDeleteRow(const Pou& pou) {
  return DryRun(pou, [](LadDiagram& d, EditorState& s) { return DeleteLadRow(d, s); });
}
bool CanInsertRow(const Pou& pou) {
  return DryRun(pou, [](LadDiagram& d, EditorState& s) { return InsertLadRow(d, s); });
}
bool CanDeleteColumn(const Pou& pou) {
  return DryRun(pou, [](LadDiagram& d, EditorState& s) { return DeleteLadColumn(d, s); });
}
bool CanInsertColumn(const Pou& pou) {
  return DryRun(pou, [](LadDiagram& d, EditorState& s) { return InsertLadColumn(d, s); });
}

} }  // namespace Tovra::VarnSoft
