// The editor of one program block without a window: it paints the visible part of the block on
// any QPainter and turns pointer and key gestures into selections, cursor moves, in-place edits
// and editing commands; it gives the document extent and the rectangles to scroll into view, and
// shows and sets the debug markers. The view feeds it document coordinates: the block header is
// y 0..16, network i starts at NetworkTop(i).
//
// Editing calls (the Begin of an in-place edit, commits, cell moves) are made only offline; the
// gesture calls take the online state and leave editing out while online.
#pragma once

#include <QPainter>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/LiveValues.h"
#include "env/Helpers.h"
#include "model/Pou.h"
#include "model/Project.h"

namespace Tovra { inline namespace VarnSoft {

class BlockEditor {
 public:
  explicit BlockEditor(Pou& pou, const Project& project = CurrentProject(), const LiveValues& values = NoLiveValues());

  Pou& Block() { return pou_; }
  EditorState& State() { return pou_.state; }

  // Painting: the block header, the networks that meet the visible rectangle, the selected
  // elements on top (following a drag) and the rubber band.
  void Paint(QPainter& painter, const Rect& visible);

  // Geometry of the document.
  int32_t NetworkTop(int32_t index);
  int32_t NetworksWidth(int32_t from, int32_t to);
  int32_t NetworksHeight(int32_t from, int32_t to);
  // The whole document: the widest network and the header and all networks.
  int32_t DocumentWidth() { return NetworksWidth(0, pou_.NetworkCount()); }
  int32_t DocumentHeight() { return NetworksHeight(0, pou_.NetworkCount()) + HeaderHeightOfBlock; }
  Rect CaretRect();
  Rect CellCursorRect();

  // Pointer.
  void PressMouse(Point point);
  void SelectAt(Point point);
  // Ctrl+click adds the clicked element to the selected cells, or takes it out when it is one.
  void SelectAtAdd(Point point);
  void SelectAtExtend(Point point);
  void BeginCommentEdit(Point point);
  void BeginStlTextEdit(Point point);
  void BeginOperandEditAt(Point point);
  void BeginCursorOperandEdit();

  // Cursor.
  bool CollapseSelection();
  bool MoveCursorLeft();
  bool MoveCursorRight();
  bool MoveCursorUp();
  bool MoveCursorDown();
  // A block without a cell cursor gets one at the end of the first row of its current network
  // (the first network when none is current), so that an element handed over from the input
  // dialog or the tree is placed rather than dropped.
  void EnsureCellCursor();
  void SelectCursorCellRightHalf();
  bool SelectRange(int32_t first, int32_t end, int32_t column, int32_t row);

  // In-place edits; the commits answer true when they recorded a change.
  void EndCommentEdit();
  void EndStlTextEdit();
  bool CommitCommentEdit(const std::vector<std::u16string>& lines);
  bool CommitStlTextEdit(const std::vector<std::u16string>& lines);
  bool GetOperandEdit(Rect& rect, Point& caret, std::u16string& text, std::u16string& description) const;
  bool CommitOperandEdit(std::u16string_view text);

  // Debug markers from the monitor's break-point record, and the break-point toggle of the margin.
  void RefreshDebugMarkers();
  void ToggleBreakPoint(int32_t network, int32_t line);

  // Gestures as the view sees them.
  enum class Opened { None, Comment, StlText, Operand };
  // A move with the button down: after the first pixel a press becomes a rubber band (selecting
  // what it touches) or, on the selection, a drag.
  void MoveMouse(Point point);
  // The release: a click selects (Ctrl adds, Shift extends) or, offline, opens the in-place
  // editor under the point; a drag moves the selected cells (offline, LAD view). Answers which
  // editor opened; `changed` tells whether a change was recorded.
  Opened ReleaseMouse(Point point, bool ctrl, bool shift, bool offline, bool& changed);
  enum class Arrow { Left, Right, Up, Down };
  // Ctrl (offline, LAD view) first draws a line or link; answers whether the cursor moved.
  bool ArrowKey(Arrow arrow, bool ctrl, bool offline, bool& changed);
  // LAD view: erases what lies in the right half of the cell left of the cursor.
  bool Backspace(bool offline);
  // The network range, else in the LAD view the selected cells.
  bool DeleteKey(bool offline);

  static constexpr int32_t HeaderHeightOfBlock = 17;

 private:
  Network& Current() { return pou_.history.networks[size_t(pou_.state.selectionFirst)]; }
  // Sets the work network to i (the geometry reads it) and returns the network.
  const Network& Work(int32_t index);
  int32_t Height(int32_t index);
  void OpenCommentEdit(int32_t index, bool atBottom);
  void OpenStlTextEdit(int32_t index, bool atBottom);
  bool Record(int32_t index, Network copy);

  Pou& pou_;
  const Project& project_;
  const LiveValues& values_;
};

} }  // namespace Tovra::VarnSoft
