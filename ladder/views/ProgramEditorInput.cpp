// The input side of the program editor view: mouse buttons, keys and typed characters become
// operations of the block editor, and the five in-place editors open over the block and hand
// their results back here.
#include "views/ProgramEditorInput.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "editor/BlockEditor.h"
#include "editor/EditorCommands.h"
#include "editor/NetworkGeometry.h"
#include "env/Environment.h"
#include "env/Helpers.h"
#include "env/LadMetrics.h"
#include "env/ManagerFun.h"
#include "model/Project.h"
#include "model/SymbolicForms.h"
#include "views/EditorClipboard.h"
#include "views/GuiThread.h"
#include "views/ProgramEditorView.h"
#include "views/QtText.h"
#include "views/TableView.h"

namespace Tovra { inline namespace VarnSoft {

bool OpensInstructionEdit(char16_t c) {
  if (c == u'h' || c == u'v' || c == u'H' || c == u'V') return false;
  if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) return true;
  return std::u16string_view(u"=<>+-*/").find(c) != std::u16string_view::npos;
}

// Moves the rectangle without resizing it so that it lies inside a client area of the given size.
// The bottom and right are fixed before the top and left, so a rectangle larger than the client
// keeps its top-left corner at 0. Example: a 200-wide rect at x 500 in a 600-wide client ends at
// 599 and so starts at 400.
QRect KeepInsideClient(QRect rect, const QSize& client) {
  if (rect.bottom() >= client.height()) rect.moveBottom(client.height() - 1);
  if (rect.top() < 0) rect.moveTop(0);
  if (rect.right() >= client.width()) rect.moveRight(client.width() - 1);
  if (rect.left() < 0) rect.moveLeft(0);
  return rect;
}

namespace {

// The text a unit shows in the list for its look; empty when it has no entry.
std::u16string ChoiceText(const FunLadUnit& unit, int32_t look, const Project& project) {
  // A user block of the library is listed under its program block's display name; a unit whose
  // block cannot be found gets an empty text and is dropped by the caller.
  if (look == LookBlock && IsUserLadUnit(unit, project.managerFun)) {
    const int32_t block = FindPouOfLadUnit(project.programBlocks, unit);
    return block < 0 ? std::u16string() : FunctionDisplayName(uint32_t(block), project.programBlocks);
  }
  return LadListText(unit);
}

// Case-insensitive through QString, so "and" and "AND" count as equal and keep library order in
// the stable sort.
bool TextLess(const std::u16string& a, const std::u16string& b) {
  return ToQString(a).compare(ToQString(b), Qt::CaseInsensitive) < 0;
}

}  // namespace

// Gathers the units of the look, names each one, drops those without a name and sorts by name.
// Each choice records its unit's index in LadUnits, taken as the pointer's distance from the
// vector's start; this holds only while the filtered pointers point into that vector.
std::vector<InstructionChoice> InstructionChoices(const Project& project, int32_t look) {
  const std::vector<FunLadUnit>& units = project.managerFun.LadUnits;
  std::vector<const FunLadUnit*> ofLook;
  FilterLadUnitsByLook(ofLook, units, look);
  std::vector<InstructionChoice> choices;
  for (const FunLadUnit* unit : ofLook) {
    std::u16string text = ChoiceText(*unit, look, project);
    if (!text.empty()) choices.push_back({std::move(text), int32_t(unit - units.data())});
  }
  // Equal texts stay in library order, and each keeps its own unit.
  std::stable_sort(choices.begin(), choices.end(),
                   [](const InstructionChoice& a, const InstructionChoice& b) { return TextLess(a.text, b.text); });
  return choices;
}

// ---- the view's input handlers ----

namespace {

// Adds the scroll origin to a viewport position to give a document position; toPoint rounds
// fractional coordinates.
Point DocumentPoint(const QPointF& client, const QPoint& origin) {
  const QPoint p = client.toPoint() + origin;
  return {p.x(), p.y()};
}

// Turns a document rectangle with exclusive right and bottom into viewport coordinates; QRect's
// corners are inclusive, hence the -1. Example: left 10 and right 50 at origin 0 give a QRect from
// 10 to 49, 40 pixels wide.
QRect ClientRect(const Rect& r, const QPoint& origin) {
  return QRect(QPoint(r.left, r.top) - origin, QPoint(r.right - 1, r.bottom - 1) - origin);
}

// The keys that the placing tools send after their click: Vert Line, Horz Line, Contact, Coil, Box.
int ToolKey(int32_t tool) {
  // Any other tool gives 0, which PressKey ignores.
  switch (tool) {
    case ToolVertLine: return Qt::Key_V;
    case ToolHorzLine: return Qt::Key_H;
    case ToolContact: return Qt::Key_F4;
    case ToolCoil: return Qt::Key_F6;
    case ToolBox: return Qt::Key_F9;
    default: return 0;
  }
}

}  // namespace

// Each of the five in-place editors reports its result through OnEditorResult, and the handler's
// return value goes back to that editor.
void CProgramEditorMainView::ConnectEditors() {
  for (InplaceBase* editor : std::initializer_list<InplaceBase*>{instructionEdit_, operandEdit_, instructionList_,
                                                                 commentEdit_, stlTextEdit_}) {
    editor->SetOwner(this);
    editor->SetHandler([this, editor](const InplaceResult& result) {
      try {
        return OnEditorResult(result);
      } catch (...) {
        // A value the block refuses changes nothing: its editor stays open with the text and the
        // keyboard, and the block goes on editing it.
        editor->TellCaughtRefusal();
        return 1;
      }
    });
  }
}

void CProgramEditorMainView::mousePressEvent(QMouseEvent* event) {
  RunGuarded([&] {
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) return;
    Pou* pou = Block();
    if (!pou || !Drawing()) return;
    // Positions are turned into document coordinates before the block editor sees them.
    Engine(*pou).PressMouse(DocumentPoint(event->position(), ScrollOrigin()));
  });
}

void CProgramEditorMainView::mouseMoveEvent(QMouseEvent* event) {
  RunGuarded([&] {
    Pou* pou = Block();
    if (!(event->buttons() & Qt::LeftButton) || !pou || !Drawing()) return;
    Engine(*pou).MoveMouse(DocumentPoint(event->position(), ScrollOrigin()));
    const int32_t mode = pou->state.mouseMode;
    // Only a rubber band or a drag repaints while the mouse moves; other modes leave the view as
    // it is.
    if (mode == MouseBand || mode == MouseDragging) viewport()->update();
  });
}

void CProgramEditorMainView::mouseReleaseEvent(QMouseEvent* event) {
  RunGuarded([&] {
    if (event->button() == Qt::RightButton) {
      // The right button opens the LAD or STL context menu on release and skips all the
      // left-button handling below.
      if (QMenu* popup = InLadView() ? LadPopup() : StlPopup()) popup->popup(event->globalPosition().toPoint());
      return;
    }
    Pou* pou = Block();
    if (event->button() != Qt::LeftButton || !pou || !Drawing()) return;
    BlockEditor editor = Engine(*pou);
    const Point point = DocumentPoint(event->position(), ScrollOrigin());
    const bool offline = Offline();
    const int32_t mode = pou->state.mouseMode;
    viewport()->update();
    // A placing tool selects the clicked cell and places its one element there.
    if (InLadView() && toolMode_ != ToolSelect && (mode == MousePressed || mode == MousePressedOnSelection)) {
      // The press is used up here: the mouse mode is reset so ReleaseMouse never sees it.
      pou->state.mouseMode = MouseIdle;
      editor.SelectAt(point);
      // The tool's key goes through PressKey as if typed, so placing by tool and by key share one
      // path; this happens only offline and only when the click left a cell cursor.
      if (offline && pou->HasCellCursor()) PressKey(ToolKey(toolMode_), Qt::NoModifier);
      return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    bool changed = false;
    // ReleaseMouse reports which text editor the click started and, through changed, whether the
    // block was edited.
    switch (editor.ReleaseMouse(point, modifiers & Qt::ControlModifier, modifiers & Qt::ShiftModifier, offline,
                                changed)) {
      case BlockEditor::Opened::Comment: OpenCommentEdit(); break;
      case BlockEditor::Opened::StlText: OpenStlTextEdit(); break;
      case BlockEditor::Opened::Operand: OpenOperandEdit(); break;
      case BlockEditor::Opened::None: break;
    }
    if (changed) Changed();
  });
}

void CProgramEditorMainView::mouseDoubleClickEvent(QMouseEvent* event) {
  RunGuarded([&] {
    Pou* pou = Block();
    // Works only offline in the LAD view with a cell cursor; the selected network becomes the work
    // network before its element's text is read.
    if (event->button() != Qt::LeftButton || !pou || !Offline() || !InLadView() || !pou->HasCellCursor()) return;
    pou->state.workNetwork = pou->state.selectionFirst;
    std::u16string text;
    ElementTextAtCursor(pou->state, pou->history.networks[size_t(pou->state.selectionFirst)], text, CurrentProject());
    // An element without text opens no dialog.
    if (!text.empty()) NotifyMainFrame(kEventOpenInputDialog, TextDatum(text.c_str()));
  });
}

void CProgramEditorMainView::keyPressEvent(QKeyEvent* event) {
  RunGuarded([&] {
    // Every key goes through PressKey; a single typed character without Ctrl also goes through
    // TypeCharacter, and the event is accepted after both.
    PressKey(event->key(), event->modifiers());
    const QString text = event->text();
    if (text.size() == 1 && !(event->modifiers() & Qt::ControlModifier)) TypeCharacter(text[0].unicode());
    event->accept();
  });
}

void CProgramEditorMainView::ScrollIntoViewAfterMove() {
  UpdateScrollBars();
  ScrollCursorIntoView();
  viewport()->update();
}

void CProgramEditorMainView::PressKey(int key, Qt::KeyboardModifiers modifiers) {
  Pou* pou = Block();
  // Every key is ignored online or without a block.
  if (!pou || !Offline()) return;
  BlockEditor editor = Engine(*pou);
  const bool lad = InLadView();

  // Ctrl with an arrow goes to ArrowKey with both of its flags true; any other Ctrl key does
  // nothing.
  if (modifiers & Qt::ControlModifier) {
    BlockEditor::Arrow arrow;
    switch (key) {
      case Qt::Key_Left: arrow = BlockEditor::Arrow::Left; break;
      case Qt::Key_Right: arrow = BlockEditor::Arrow::Right; break;
      case Qt::Key_Up: arrow = BlockEditor::Arrow::Up; break;
      case Qt::Key_Down: arrow = BlockEditor::Arrow::Down; break;
      default: return;
    }
    bool changed = false;
    const bool moved = editor.ArrowKey(arrow, true, true, changed);
    if (moved || changed) ScrollIntoViewAfterMove();
    if (changed) NotifyMainFrame(kEventBlockEdited, 0);
    return;
  }

  const ManagerFun& library = CurrentProject().managerFun;
  // F4, F6 and F9 switch to the select tool and open the list of their look, or of the FX look
  // when the library is in FxMode. The list opens only in LAD, with a cell cursor, and where an
  // element may be inserted.
  auto listLook = [&](int32_t look, int32_t fxLook) {
    if (!lad) return;
    SetTool(ToolSelect);
    setFocus();
    if (pou->HasCellCursor() && CanInsertElementFromText(*pou, u"")) ShowInstructionList(library.FxMode ? fxLook : look);
  };
  switch (key) {
    case Qt::Key_Backspace:
      // Backspace moves one cell left, selects that cell's right half and erases it; nothing
      // happens when the cursor cannot move left.
      if (lad && editor.MoveCursorLeft()) {
        editor.SelectCursorCellRightHalf();
        const bool changed = EraseCells(*pou);
        ScrollIntoViewAfterMove();
        if (changed) NotifyMainFrame(kEventBlockEdited, 0);
      }
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (!lad) break;
      // Enter starts editing the operand at the cursor and opens its editor over it.
      editor.BeginCursorOperandEdit();
      viewport()->update();
      OpenOperandEdit();
      break;
    case Qt::Key_Escape:
      if (lad) RunCommand(CommandIdOf(CmdToolSelect));
      break;
    // The page keys only scroll; the cursor stays where it is.
    case Qt::Key_PageUp: verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case Qt::Key_PageDown: verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case Qt::Key_Left:
    case Qt::Key_Right:
      if (key == Qt::Key_Left ? editor.MoveCursorLeft() : editor.MoveCursorRight()) ScrollIntoViewAfterMove();
      break;
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (!(key == Qt::Key_Up ? editor.MoveCursorUp() : editor.MoveCursorDown())) break;
      ScrollIntoViewAfterMove();
      // Moving into a comment or a statement text starts its editor.
      if (pou->HasNetworkCaret()) {
        OpenCommentEdit();
      } else if (pou->HasCellCursor()) {
        OpenStlTextEdit();
      }
      break;
    case Qt::Key_Delete:
      // Delete removes the selected networks when a range of networks is selected, otherwise
      // erases the selection in LAD.
      if (pou->HasNetworkRange()) {
        RunCommand(CommandIdOf(CmdDeleteNetwork));
      } else if (lad) {
        RunCommand(CommandIdOf(CmdErase));
      }
      break;
    case Qt::Key_F4: listLook(LookCont, LookFxCont); break;
    case Qt::Key_F6: listLook(LookCoil, LookFxCoil); break;
    case Qt::Key_F9: listLook(LookBlock, LookFxBlock); break;
    case Qt::Key_H:
    case Qt::Key_V:
    case Qt::Key_F2:
    case Qt::Key_F3:
    case Qt::Key_F5:
    case Qt::Key_F7:
    case Qt::Key_F8:
    case Qt::Key_F10:
    // These keys go to the block editor unchanged.
    case Qt::Key_F11: PressEditorKey(key); break;
    default: break;
  }
}

void CProgramEditorMainView::TypeCharacter(char16_t character) {
  // Only offline and only in the LAD view.
  if (!Offline() || !InLadView() || !OpensInstructionEdit(character)) return;
  OpenInstructionEdit(character);
}

// The in-place editors need room for at least one whole cell in the viewport.
bool CProgramEditorMainView::FitsOneCell() const {
  const LadMetrics& metrics = GetLadMetrics();
  const QSize client = viewport()->size();
  return client.width() >= metrics.CellWidth && client.height() >= metrics.CellHeight;
}

void CProgramEditorMainView::OpenInstructionEdit(char16_t character) {
  Pou* pou = Block();
  if (!pou || !InLadView() || !pou->HasCellCursor() || !FitsOneCell()) return;
  const Rect cell = Engine(*pou).CellCursorRect();
  const QPoint origin = ScrollOrigin();
  const QRect cellRect = ClientRect(cell, origin);
  // Two cells wide and one unscaled text line (plus its frame) high, below the cell.
  const QRect rect(cellRect.left(), cellRect.bottom() + 1, 2 * GetLadMetrics().CellWidth, 14 + 3);
  // The typed character starts the text, with nothing selected and the caret after it, so typing
  // goes on behind it.
  instructionEdit_->Show(origin, KeepInsideClient(rect, viewport()->size()), std::u16string(1, character), FormLad);
  instructionEdit_->deselect();
  instructionEdit_->setCursorPosition(1);
}

void CProgramEditorMainView::OpenOperandEdit() {
  Pou* pou = Block();
  if (!pou || !InLadView()) return;
  Rect rect;
  Point caret;
  std::u16string text, description;
  if (!Engine(*pou).GetOperandEdit(rect, caret, text, description)) return;
  const QPoint origin = ScrollOrigin();
  // One pixel taller above the operand's rectangle and two below it.
  const QRect where = ClientRect(rect, origin).adjusted(0, -1, 0, 2);
  // The operand's description shows as the editor's tooltip, and the whole text is selected so
  // that typing replaces it.
  operandEdit_->setToolTip(ToQString(description));
  operandEdit_->Show(origin, where, text, FormLad);
  operandEdit_->selectAll();
}

void CProgramEditorMainView::OpenTextEdit(bool comment) {
  Pou* pou = Block();
  if (!pou || !(comment ? pou->IsCommentEditing() : pou->IsStlTextEditing())) return;
  const TextEditBuffer& buffer = comment ? pou->state.commentEdit : pou->state.stlEdit;
  const QPoint origin = ScrollOrigin();
  // One pixel in from each side.
  const QRect where = ClientRect(buffer.rect, origin).adjusted(1, 0, -1, 0);
  std::u16string text;
  // The buffer's lines are joined with CR LF.
  for (size_t i = 0; i < buffer.lines.size(); ++i) text += (i ? u"\r\n" : u"") + buffer.lines[i];
  CInplaceEditComment* edit = comment ? commentEdit_ : stlTextEdit_;
  edit->Show(origin, where, text);
  // The caret goes where the user clicked.
  const QPoint click = QPoint(buffer.caret.x, buffer.caret.y) - origin - where.topLeft();
  QWidget* target = edit->viewport();
  const QPointF at = target->mapFrom(edit, click);
  // A synthetic press and release at the clicked point, mapped into the editor's viewport, let the
  // edit widget place its own caret there.
  QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(target, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(target, &release);
}

void CProgramEditorMainView::OpenCommentEdit() { OpenTextEdit(true); }
void CProgramEditorMainView::OpenStlTextEdit() { OpenTextEdit(false); }

void CProgramEditorMainView::ShowInstructionList(int32_t look) {
  Pou* pou = Block();
  if (!pou || !InLadView() || !pou->HasCellCursor() || !FitsOneCell()) return;
  // Kept so that the result's row index can be mapped back to its unit.
  listChoices_ = InstructionChoices(CurrentProject(), look);
  std::vector<std::u16string> texts;
  for (const InstructionChoice& choice : listChoices_) texts.push_back(choice.text);
  const QFontMetrics metrics(instructionList_->font());
  int widest = 0;
  for (const std::u16string& text : texts) widest = std::max(widest, metrics.horizontalAdvance(ToQString(text)));
  // The widest text plus one digit's width and a scroll bar, and never narrower than the cell.
  const int width = widest + metrics.horizontalAdvance(QLatin1Char('0')) +
                    instructionList_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // No taller than the view: a longer list scrolls in itself and keeps its selection in sight.
  const int height = std::min(int(texts.size()) * metrics.height() + 2, viewport()->height());
  const QPoint origin = ScrollOrigin();
  const QRect cell = ClientRect(Engine(*pou).CellCursorRect(), origin);
  const QRect rect(cell.topLeft(), QSize(std::max(width, cell.width()), height));
  instructionList_->Show(FormLad, look, origin, texts, KeepInsideClient(rect, viewport()->size()));
}

int CProgramEditorMainView::OnEditorResult(const InplaceResult& result) {
  Pou* pou = Block();
  // Results are dropped online or without a block; only Enter commits for the instruction and
  // operand editors, and any other closing key discards.
  if (!pou || !Offline()) return 0;
  BlockEditor editor = Engine(*pou);
  const bool enter = result.closingKey == InplaceEnter;
  switch (result.controlId) {
    case ControlInstructionEdit:
      // Whatever InsertElementFromText returns goes to EndCommand.
      if (enter && result.kind == FormLad) EndCommand(InsertElementFromText(*pou, result.text));
      break;
    case ControlOperandEdit:
      // The main frame hears of the operand only when the commit changed it.
      if (enter && result.kind == FormLad && editor.CommitOperandEdit(result.text)) {
        viewport()->update();
        NotifyMainFrame(kEventBlockEdited, 0);
      }
      break;
    case ControlInstructionList:
      // The choice keeps its own unit: equal texts insert the one that was chosen.
      if (enter && result.kind == FormLad && result.index >= 0 && size_t(result.index) < listChoices_.size())
        EndCommand(InsertElementById(*pou, listChoices_[size_t(result.index)].unit));
      break;
    case ControlCommentEdit:
    case ControlStlTextEdit: EndTextEdit(result.controlId == ControlCommentEdit, result); break;
    default: break;
  }
  return 0;
}

void CProgramEditorMainView::EndTextEdit(bool comment, const InplaceResult& result) {
  Pou* pou = Block();
  // Called only from OnEditorResult after it has checked that there is a block.
  BlockEditor editor = Engine(*pou);
  TextEditBuffer& buffer = comment ? pou->state.commentEdit : pou->state.stlEdit;
  std::vector<std::u16string> lines;
  // The editor's text is split into lines before the closing key decides what to do with them.
  SplitTextLines(lines, result.text);
  switch (result.closingKey) {
    case InplaceGrew: {
      // The editor grew or shrank; the painter makes room for its lines.
      CInplaceEditComment* edit = comment ? commentEdit_ : stlTextEdit_;
      const InplaceSession& session = edit->Session();
      // The editor window follows its session's rectangle, and the buffer takes the new lines only
      // while the block is still editing that text.
      MoveWindowToRect(session.rect.translated(session.keyPair - ScrollOrigin()), edit, true);
      if (comment ? pou->IsCommentEditing() : pou->IsStlTextEditing()) buffer.lines = lines;
      UpdateScrollBars();
      // Typing on past the bottom of the view: the view follows the line being typed.
      const QRect caret = edit->cursorRect();
      // How far the caret's bottom lies below the viewport's last row. Example: a caret bottom at
      // 410 in a 400-high viewport gives 410 - 399 = 11, so the view scrolls down 11.
      const int below = edit->viewport()->mapTo(viewport(), caret.bottomLeft()).y() - (viewport()->height() - 1);
      if (below > 0) {
        SetScrollPos(Qt::Vertical, ScrollOrigin().y() + below);
        MoveOpenEditor();
      }
      viewport()->update();
      return;
    }
    case InplaceEnter:
    case InplaceUp:
    case InplaceDown: {
      // Enter, Up and Down all commit the lines and end the edit; the main frame is told only of a
      // change.
      const bool changed = comment ? editor.CommitCommentEdit(lines) : editor.CommitStlTextEdit(lines);
      if (changed) NotifyMainFrame(kEventBlockEdited, 0);
      comment ? editor.EndCommentEdit() : editor.EndStlTextEdit();
      UpdateScrollBars();
      viewport()->update();
      if (result.closingKey != InplaceEnter) {
        // Leaving the text up or down goes on as the arrow key, once the editor has closed.
        const int key = result.closingKey == InplaceUp ? Qt::Key_Up : Qt::Key_Down;
        // Bound to this view, so the queued arrow key does not run if the view is destroyed first.
        QMetaObject::invokeMethod(this, [this, key] { PressKey(key, Qt::NoModifier); }, Qt::QueuedConnection);
      }
      return;
    }
    // Any other closing key ends the edit without committing the lines.
    default: comment ? editor.EndCommentEdit() : editor.EndStlTextEdit(); return;
  }
}

} }  // namespace Tovra::VarnSoft
