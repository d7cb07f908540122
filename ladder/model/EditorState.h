// How a program block is being viewed and edited: its number, view form and addressing flag,
// the selection, debug markers, the mouse gesture and the buffers of the in-place editors. Lives
// and dies with its block and is copied with it; never stored in the project file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "env/Helpers.h"

namespace Tovra { inline namespace VarnSoft {

// A grid point of a ladder diagram. In a selection only `body` is used and holds the selected
// element's cell flag; as an occupancy point the three bytes claim the cell body and the upper
// and lower half of the vertical-link position.
struct LadCellRef {
  int32_t column = 0;
  int32_t row = 0;
  uint8_t body = 0;
  uint8_t upper = 0;
  uint8_t lower = 0;

  bool operator==(const LadCellRef&) const = default;
};

struct Point {
  int32_t x = 0;
  int32_t y = 0;

  bool operator==(const Point&) const = default;
};

// One of the two text editors in place (network comment, STL text of a network).
struct TextEditBuffer {
  uint8_t active = 0;
  Rect rect;
  Point caret;
  std::vector<std::u16string> lines;

  bool operator==(const TextEditBuffer&) const = default;
};

struct PinHighlight {
  uint8_t active = 0;
  int32_t column = 0;
  int32_t row = 0;
  int32_t inputPin = -1;
  int32_t outputPin = -1;

  bool operator==(const PinHighlight&) const = default;
};

// The in-place editor of one operand of a ladder element; exactly one of the three indexes is
// not -1 while it is open.
struct OperandEditBuffer {
  uint8_t active = 0;
  int32_t column = 0;
  int32_t row = 0;
  int32_t idIndex = -1;
  int32_t inIndex = -1;
  int32_t outIndex = -1;
  Rect rect;
  Point caret;
  std::u16string text;
  std::u16string description;

  bool operator==(const OperandEditBuffer&) const = default;
};

enum : int32_t {
  MouseIdle = 0,
  MousePressed = 1,
  MouseBand = 3,
  MousePressedOnSelection = 5,
  MouseDragging = 7,
};

struct EditorState {
  int32_t blockNumber = -1;
  int32_t viewForm = -1;  // 1 STL, 2 LAD
  uint8_t symbolic = 0;
  int32_t workNetwork = -1;
  int32_t selectionFirst = -1;
  int32_t selectionEnd = -1;
  int32_t cursorColumn = 0;
  int32_t cursorRow = 0;
  std::vector<LadCellRef> selectedCells;
  int32_t breakNetwork = -1;  // (-1, 0) marks the block header
  int32_t breakLine = -1;
  int32_t stepNetwork = -1;
  int32_t stepLine = -1;
  int32_t mouseMode = MouseIdle;
  Point dragPoint;
  Point pressPoint;
  Rect band;
  TextEditBuffer commentEdit;
  TextEditBuffer stlEdit;
  PinHighlight pinHighlight;
  OperandEditBuffer operandEdit;

  bool operator==(const EditorState&) const = default;

  // Selection and cursor become none; gestures, markers and in-place edits stay.
  void ClearSelection();
  // The cursor is drawn in the network that a painter is working on.
  bool IsCursorInDrawnNetwork() const;
  bool IsPinHoverActive() const;

  // The three selection shapes for a block of `networkCount` networks; a selection that no
  // longer fits the networks (after undo) has none of them.
  bool HasNetworkRange(int32_t networkCount) const;
  bool HasNetworkCaret(int32_t networkCount) const;
  bool HasCellCursor(int32_t networkCount) const;
};

// Copies every field (a block copy and the editor's dry runs use it).
inline void CopyPouState(EditorState& target, const EditorState& source) { target = source; }

} }  // namespace Tovra::VarnSoft
