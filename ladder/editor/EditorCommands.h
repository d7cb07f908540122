// The block commands behind the editor's menus and keys. Each works on the block's editor state
// and records at most one change of its networks through the undo history, so each command is
// one undo step; it answers true exactly when it recorded a change.
#pragma once

#include <cstdint>
#include <string_view>

#include "editor/LadCellEdit.h"
#include "model/Pou.h"

namespace Tovra { inline namespace VarnSoft {

// Selects what lies under the cell cursor of the current network, as a click on it would;
// nothing without a cell cursor.
void SelectCellAtCursor(Pou& pou);

// Cell commands: only in the LAD view with a cell cursor on a ladder network. The cell
// operation runs on a copy of the current network with the block's own state (so cut and erase
// empty the real selection and move shifts it); the copy is recorded when it differs.
bool CutCells(Pou& pou, LadCellList& cells);
bool CopyCells(Pou& pou, LadCellList& cells);  // never records anything
bool PasteCells(Pou& pou, const LadCellList& cells);
bool MoveCells(Pou& pou);
bool EraseCells(Pou& pou);
bool InsertVerticalLine(Pou& pou);
bool InsertHorizontalLine(Pou& pou);
bool InsertElementById(Pou& pou, int32_t libraryIndex);
bool InsertElementFromText(Pou& pou, std::u16string_view text);
bool DeleteRow(Pou& pou);
bool InsertRow(Pou& pou);
bool DeleteColumn(Pou& pou);
bool InsertColumn(Pou& pou);

// Dry runs: whether the command would change the network; the block, its state and its
// history stay as they are.
bool CanMoveCells(const Pou& pou);
bool CanEraseCells(const Pou& pou);
bool CanInsertElementFromText(const Pou& pou, std::u16string_view text);  // an empty text: true
bool CanDeleteRow(const Pou& pou);
bool CanInsertRow(const Pou& pou);
bool CanDeleteColumn(const Pou& pou);
bool CanInsertColumn(const Pou& pou);

} }  // namespace Tovra::VarnSoft
