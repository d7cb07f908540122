// Cell editing of one ladder diagram: cut, copy, paste, move and erase the selected elements;
// add a vertical link, a horizontal line or an instruction element at the cursor; insert and
// delete rows and columns. Every operation works on the diagram the caller hands it (a copy of
// the network) with the block's editor state, and answers true when it changed the diagram; a
// false answer leaves the diagram as it was. The layout checks keep every diagram free of two
// elements that claim the same part of a grid point (see ElementOccupancy).
//
// A cell list holds elements whose columns and rows are relative to the cursor at the time of
// the cut or copy.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "model/EditorState.h"
#include "model/Network.h"
#include "model/Project.h"

namespace Tovra { inline namespace VarnSoft {

using LadCellList = std::vector<LadElement>;

// Whether the existing elements and the new ones, shifted by the offsets, form a valid layout:
// no claim left of column 0 or above row 0, no claim made twice.
bool CheckLadLayout(const std::vector<LadElement>& added, const std::vector<LadElement>& existing,
                    int32_t columnOffset, int32_t rowOffset);
bool IsLadLayoutValid(const std::vector<LadElement>& elements);
bool CanPlaceLadElement(const std::vector<LadElement>& elements, const LadElement& element);
// Removes from the existing elements every one that the shifted new elements overlap (the new
// ones are not added). False, nothing changed, when the new elements cannot be placed at all.
bool MakeRoomForLadCells(const std::vector<LadElement>& added, bool& changed, std::vector<LadElement>& existing,
                         int32_t columnOffset, int32_t rowOffset);
bool MakeRoomForLadElement(std::vector<LadElement>& elements, const LadElement& element, bool& changed);

bool CutLadCells(LadDiagram& diagram, EditorState& state, LadCellList& out);
bool CopyLadCells(const LadDiagram& diagram, const EditorState& state, LadCellList& out);
bool PasteLadCells(LadDiagram& diagram, const EditorState& state, const LadCellList& cells);
// By the dragged distance, rounded to whole cells (halves away from zero).
bool MoveLadCells(LadDiagram& diagram, EditorState& state);
bool EraseLadCells(LadDiagram& diagram, EditorState& state);
bool AddVerticalLink(LadDiagram& diagram, const EditorState& state);
bool AddHorizontalLine(LadDiagram& diagram, const EditorState& state);
bool AddElementById(LadDiagram& diagram, const EditorState& state, int32_t libraryIndex,
                    const Project& project = CurrentProject());
bool AddElementFromText(LadDiagram& diagram, const EditorState& state, std::u16string_view text,
                        const Project& project = CurrentProject());
bool DeleteLadRow(LadDiagram& diagram, const EditorState& state);
bool InsertLadRow(LadDiagram& diagram, const EditorState& state);
bool DeleteLadColumn(LadDiagram& diagram, const EditorState& state);
bool InsertLadColumn(LadDiagram& diagram, const EditorState& state);

} }  // namespace Tovra::VarnSoft
