// The ladder and statement-list window of one program block, a tab of the program editor. It
// keeps no program data: the block is looked up by number in the current project whenever the
// window needs it, and the block editor of the engine paints it, measures it and edits it. The
// window scrolls the document, answers the frame actions of the program editor, serves the edit
// commands (undo, redo, the clipboard, rows, columns, networks, tools, zoom, new and deleted
// blocks) and holds the five editors laid over the ladder while one is open.
#pragma once

#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "editor/LiveValues.h"
#include "env/GuiEvents.h"
#include "model/CrossReferenceTable.h"
#include "views/CommandTarget.h"
#include "views/FrameAction.h"
#include "views/InplaceEditors.h"
#include "views/ProgramEditorInput.h"
#include "views/ScrollWnd.h"

class QKeyEvent;
class QMouseEvent;

namespace Tovra { inline namespace VarnSoft {

class BlockEditor;
class Pou;
struct UnconvertedNetwork;

// The commands the program editor serves (the language's command base is added to them); the
// clipboard, Select All and block commands share their numbers with the table windows.
enum EditorCommand : int {
  CmdUndo = 20121,
  CmdRedo = 20122,
  CmdCutText = 20126,
  CmdCopyText = 20127,
  CmdPasteText = 20128,
  CmdFindReplace = 20130,
  CmdErase = 20141,
  CmdToolSelect = 20142,
  CmdToolVertLine = 20143,
  CmdToolHorzLine = 20144,
  CmdToolContact = 20145,
  CmdToolCoil = 20146,
  CmdToolBox = 20147,
  CmdDeleteLadRow = 20148,
  CmdInsertLadRow = 20149,
  CmdDeleteLadColumn = 20150,
  CmdInsertLadColumn = 20151,
  CmdDeleteNetwork = 20152,
  CmdInsertNetwork = 20153,
  CmdInsertNetworkBelow = 20154,
  CmdZoom100 = 20155,
  CmdZoom125 = 20156,
  CmdZoom150 = 20157,
  CmdZoom175 = 20158,
  CmdZoom200 = 20159,
  CmdZoom75 = 20383,
  CmdFxNormalOpen = 20241,
  CmdFxNormalClose = 20242,
  CmdFxRising = 20243,
  CmdFxFalling = 20244,
  CmdFxCoil = 20245,
  CmdFxBlock = 20246,
  CmdFxHorzLine = 20247,
  CmdFxVertLine = 20248,
  CmdFxInvert = 20249,
};

// The placing tools of the LAD view: a click with a tool places one element.
enum ToolMode : int32_t { ToolSelect = 0, ToolVertLine, ToolHorzLine, ToolContact, ToolCoil, ToolBox };

// The view's in-place editors by control id.
enum EditorControl : int {
  ControlInstructionEdit = 101,
  ControlOperandEdit = 102,
  ControlInstructionList = 103,
  ControlCommentEdit = 104,
  ControlStlTextEdit = 105,
};

// The events the program editor sends.
inline constexpr int32_t kEventBlockEdited = 0xA00;
inline constexpr int32_t kEventBlockInserted = 0xA01;
inline constexpr int32_t kEventBlockDeleted = 0xA02;
inline constexpr int32_t kEventOpenInputDialog = 0xA04;
inline constexpr int32_t kEventOpenFindDialog = 0xA05;

class CProgramEditorMainView : public CScrollWnd, public FrameActionTarget, public CommandTarget {
  Q_OBJECT
 public:
  CProgramEditorMainView(uint32_t pouNumber, QWidget* parent = nullptr);
  ~CProgramEditorMainView() override;

  uint32_t PouNumber() const { return pouNumber_; }
  int32_t Tool() const { return toolMode_; }

  // What every program editor view shows of the running PLC (the offline answers when none is
  // set); the program sets the monitor's once.
  static void SetLiveValues(const LiveValues* values);

  // The block shown, or null when the project no longer has it.
  Pou* Block() const;
  // Whether the block is shown in the LAD view.
  bool InLadView() const;

  int GetLineUpStep() const override;
  int GetLineDownStep() const override { return GetLineUpStep(); }
  int GetLineLeftStep() const override;
  int GetLineRightStep() const override { return GetLineLeftStep(); }
  QRect GetDocumentExtent() const override;

  // Codes 0x8A00 to 0x8A05.
  int OnFrameAction(int32_t code, GuiDatum datum) override;
  bool UpdateCommand(int id, CommandUi& ui) override;
  void RunCommand(int id) override;

  // The focus is on the view or one of its editors.
  bool OwnsFocus() const;
  // Brings the block's caret (cell cursor, network, comment) into the visible area.
  void ScrollCursorIntoView();
  void GoToLocation(const ProgramLocation& location);
  void InsertLibraryElement(int32_t ladUnit);
  // Places the typed element at the cell cursor; true when the block changed.
  bool InsertTypedElement(std::u16string_view text);
  // Repaints at once while the monitor's mark flag is set, so that it polls what is on screen.
  void RedrawMarkingValues();
  // An editing key of the LAD view (Qt key code), as the keyboard and the FX element commands
  // send it: H, V, F2, F3, F5, F7, F8, F10, F11.
  void PressEditorKey(int key);
  // A key of the view's table (Qt key code) with its modifiers, as the keyboard and the placing
  // tools send it; a typed character, which may start an instruction in the LAD view.
  void PressKey(int key, Qt::KeyboardModifiers modifiers);
  void TypeCharacter(char16_t character);

  // The in-place editors, each opened only where the block editor has started its edit: the
  // instruction edit with a first character below the cell cursor, the operand, comment and
  // statement-text edits over their texts, and the instruction list of a look at the cursor.
  void OpenInstructionEdit(char16_t character);
  void OpenOperandEdit();
  void OpenCommentEdit();
  void OpenStlTextEdit();
  void ShowInstructionList(int32_t look);
  const std::vector<InstructionChoice>& ListChoices() const { return listChoices_; }

  // The document point of the client area's top-left corner (absent bars count as 0).
  QPoint ScrollOrigin() const;
  // The cursor shape for the tool and a cell drag; follows the state whenever the view paints.
  void UpdateCursorShape();
  const QCursor& ToolCursor(int index) const { return cursors_[size_t(index)]; }

  // The popup menus of the STL and the LAD view.
  QMenu* StlPopup() const { return stlPopup_; }
  QMenu* LadPopup() const { return ladPopup_; }

  CInplaceEdit& InstructionEdit() const { return *instructionEdit_; }
  CInplaceEdit& OperandEdit() const { return *operandEdit_; }
  CInplaceList& InstructionList() const { return *instructionList_; }
  CInplaceEditComment& CommentEdit() const { return *commentEdit_; }
  CInplaceEditContent& StlTextEdit() const { return *stlTextEdit_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void OnScrolled() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool Offline() const;
  // The block editor of a block of the current project with the views' live values.
  BlockEditor Engine(Pou& pou) const;
  void ConnectEditors();
  bool FitsOneCell() const;
  void OpenTextEdit(bool comment);
  void ScrollIntoViewAfterMove();
  int OnEditorResult(const InplaceResult& result);
  void EndTextEdit(bool comment, const InplaceResult& result);
  bool Drawing() const;
  bool CommandEnabled(int number, Pou& pou, bool& checked) const;
  void DoCommand(int number, Pou& pou);
  // After a recorded change: the bars, a repaint and the event that marks the project modified.
  void Changed();
  // The ending of a command whose model operation answered whether it changed the block.
  void EndCommand(bool changed);
  enum class ClipboardPlace { Networks, Editor, Cells, None };
  ClipboardPlace PlaceOf(const Pou& pou) const;
  void EditorClipboard(int number);
  void CutOrCopy(Pou& pou, bool cut);
  void Paste(Pou& pou);
  void TextMode(Pou& pou, int number);
  void ShowUnconvertedNetworks(const char* heading, const std::vector<UnconvertedNetwork>& networks);
  void Zoom(int percent);
  void SetTool(int32_t mode);
  void MoveOpenEditor();
  void RedrawNow();

  uint32_t pouNumber_;
  int32_t toolMode_ = ToolSelect;
  std::array<QCursor, 8> cursors_;
  QPointer<QMenu> stlPopup_;
  QPointer<QMenu> ladPopup_;
  CInplaceEdit* instructionEdit_ = nullptr;
  CInplaceEdit* operandEdit_ = nullptr;
  CInplaceList* instructionList_ = nullptr;
  CInplaceEditComment* commentEdit_ = nullptr;
  CInplaceEditContent* stlTextEdit_ = nullptr;
  std::vector<InstructionChoice> listChoices_;  // the open list's choices, in its order
};

} }  // namespace Tovra::VarnSoft
