#include "views/ProgramEditorView.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <list>
#include <map>

#include "editor/BlockEditor.h"
#include "editor/EditorCommands.h"
#include "editor/GdiTables.h"
#include "editor/NetworkPainter.h"
#include "env/Environment.h"
#include "env/Helpers.h"
#include "env/LadMetrics.h"
#include "env/PlcType.h"
#include "model/DisplayText.h"
#include "model/Project.h"
#include "model/TextBounds.h"
#include "views/EditorClipboard.h"
#include "views/GridView.h"
#include "views/GuiThread.h"
#include "views/LocalVariableViews.h"
#include "views/MessageBox.h"
#include "views/ResourceTables.h"
#include "views/TableView.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

const LiveValues* g_liveValues = nullptr;

const LiveValues& Values() { return g_liveValues ? *g_liveValues : NoLiveValues(); }

constexpr int kStlLineStep = 13;
constexpr int kStlPopup = 126;
constexpr int kLadPopup = 128;
constexpr std::u16string_view kLineSeparator = u"\r\n";

// The zoom of each zoom command.
const std::map<int, int> kZoomOf = {{CmdZoom75, 75},   {CmdZoom100, 100}, {CmdZoom125, 125},
                                    {CmdZoom150, 150}, {CmdZoom175, 175}, {CmdZoom200, 200}};

// The key each FX element command sends to the view.
const std::map<int, int> kKeyOf = {{CmdFxNormalOpen, Qt::Key_F5}, {CmdFxNormalClose, Qt::Key_F10},
                                   {CmdFxRising, Qt::Key_F2},     {CmdFxFalling, Qt::Key_F3},
                                   {CmdFxCoil, Qt::Key_F7},       {CmdFxBlock, Qt::Key_F8},
                                   {CmdFxHorzLine, Qt::Key_H},    {CmdFxVertLine, Qt::Key_V},
                                   {CmdFxInvert, Qt::Key_F11}};

// The tools' cursors: entry m is tool m's picture, 6 a cell drag that can drop, 7 one that cannot.
std::array<QCursor, 8> MakeCursors() {
  auto picture = [](const char* name) {
    return QCursor(QPixmap(QStringLiteral(":/varnsoft/icons/%1.xpm").arg(QLatin1String(name))), 0, 0);
  };
  return {QCursor(Qt::ArrowCursor),    picture("vline"), picture("hline"), picture("contact"), picture("coil"),
          picture("box"),              QCursor(Qt::DragMoveCursor), QCursor(Qt::ForbiddenCursor)};
}

// Text from other programs here ends its lines with LF alone; the STL text reader splits at CR LF.
std::u16string WithCrLf(std::u16string text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) out += u'\r';
    out += text[i];
  }
  return out;
}

}  // namespace

void CProgramEditorMainView::SetLiveValues(const LiveValues* values) { g_liveValues = values; }

CProgramEditorMainView::CProgramEditorMainView(uint32_t pouNumber, QWidget* parent)
    : CScrollWnd(parent), pouNumber_(pouNumber), cursors_(MakeCursors()) {
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setAutoFillBackground(false);
  stlPopup_ = BuildCommandPopup(kStlPopup, this, this);
  ladPopup_ = BuildCommandPopup(kLadPopup, this, this);
  QWidget* client = viewport();
  instructionEdit_ = new CInplaceEdit(client, ControlInstructionEdit);
  operandEdit_ = new CInplaceEdit(client, ControlOperandEdit);
  instructionList_ = new CInplaceList(client, ControlInstructionList);
  commentEdit_ = new CInplaceEditComment(client, ControlCommentEdit);
  stlTextEdit_ = new CInplaceEditContent(client, ControlStlTextEdit);
  // The operand box holds an operand, the instruction box an instruction line; each line of the
  // statement text is an STL line, its name, operands and whole as an instruction line holds them,
  // checked where it is typed.
  operandEdit_->SetTextKind(TextKind::Operand);
  instructionEdit_->SetTextKind(TextKind::Instruction);
  stlTextEdit_->HoldLines([](std::u16string_view lines, size_t firstLine) {
    const Project* project = CurrentProjectOrNull();
    return project ? FindStlTextTooLong(lines, MostOperands(*project), firstLine) : std::u16string();
  });
  for (QWidget* editor : std::initializer_list<QWidget*>{instructionEdit_, operandEdit_, instructionList_, commentEdit_,
                                                         stlTextEdit_}) {
    editor->setFont(GdiFont(0));
    editor->hide();
  }
  // The comment editor in the comment's own colours.
  QPalette palette = commentEdit_->palette();
  palette.setColor(QPalette::Text, GdiColour(ColourUsedBit));
  palette.setColor(QPalette::Base, GdiColour(ColourEditBack));
  commentEdit_->setPalette(palette);
  ConnectEditors();
}

CProgramEditorMainView::~CProgramEditorMainView() = default;

BlockEditor CProgramEditorMainView::Engine(Pou& pou) const { return BlockEditor(pou, *CurrentProjectOrNull(), Values()); }

bool CProgramEditorMainView::Offline() const { return GetEnvironment().OnlineState.load() == 0; }

bool CProgramEditorMainView::Drawing() const { return ViewsShowModel(GetEnvironment().OnlineState.load()); }

Pou* CProgramEditorMainView::Block() const {
  Project* project = CurrentProjectOrNull();
  PouEntry* entry = project ? project->programBlocks.FindEntry(pouNumber_) : nullptr;
  return entry ? &entry->pou : nullptr;
}

bool CProgramEditorMainView::InLadView() const {
  const Pou* pou = Block();
  return pou && pou->state.viewForm == FormLad;
}

QPoint CProgramEditorMainView::ScrollOrigin() const {
  auto position = [this](Qt::Orientation o) { return BarInfo(o).Present() ? GetScrollPos(o) : 0; };
  return {position(Qt::Horizontal), position(Qt::Vertical)};
}

// One line of the bars and one wheel notch: a cell of the ladder, a text line of the statements.
int CProgramEditorMainView::GetLineUpStep() const {
  return InLadView() ? GetLadMetrics().CellHeight : kStlLineStep;
}

int CProgramEditorMainView::GetLineLeftStep() const {
  return InLadView() ? GetLadMetrics().CellWidth : kStlLineStep;
}

QRect CProgramEditorMainView::GetDocumentExtent() const {
  Project* project = CurrentProjectOrNull();
  Pou* pou = Block();
  const QRect empty(0, 0, 200, 200);
  if (!Drawing() || !pou) return empty;
  try {
    BlockEditor editor(*pou, *project, Values());
    return QRect(0, 0, editor.DocumentWidth(), editor.DocumentHeight());
  } catch (...) {
    // Measured while the bars are set, which happens in window events: a block that cannot be
    // measured shows as the empty area, as it paints.
    return empty;
  }
}

void CProgramEditorMainView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const QRect client = viewport()->rect();
  Project* project = CurrentProjectOrNull();
  Pou* pou = Drawing() ? Block() : nullptr;
  bool painted = false;
  if (pou) {
    const QPoint origin = ScrollOrigin();
    const Rect visible{origin.x(), origin.y(), origin.x() + client.width(), origin.y() + client.height()};
    try {
      BlockEditor(*pou, *project, Values()).Paint(painter, visible);
      painted = true;
    } catch (...) {
      // A block that cannot be drawn shows as the empty area; an error box on every repaint
      // would never let the user go on.
    }
  }
  if (!painted) painter.fillRect(client, GdiColour(ColourButtonFace));
  UpdateCursorShape();
}

void CProgramEditorMainView::showEvent(QShowEvent* event) {
  CScrollWnd::showEvent(event);
  // The block or the zoom may have changed while another tab was shown.
  UpdateScrollBars();
}

void CProgramEditorMainView::UpdateCursorShape() {
  Pou* pou = Block();
  int entry = -1;
  if (pou && !instructionList_->isVisible() && Offline() && pou->state.viewForm == FormLad) {
    if (toolMode_ >= ToolVertLine && toolMode_ <= ToolBox) {
      entry = toolMode_;
    } else if (pou->state.mouseMode == MouseDragging) {
      entry = CanMoveCells(*pou) ? 6 : 7;
    }
  }
  if (entry < 0) {
    viewport()->unsetCursor();
  } else if (viewport()->cursor().shape() != cursors_[size_t(entry)].shape() ||
             cursors_[size_t(entry)].shape() == Qt::BitmapCursor) {
    viewport()->setCursor(cursors_[size_t(entry)]);
  }
}

void CProgramEditorMainView::OnScrolled() { MoveOpenEditor(); }

// An open editor keeps its place over the document: it moves by the scroll since it opened.
void CProgramEditorMainView::MoveOpenEditor() {
  const QPoint origin = ScrollOrigin();
  const std::initializer_list<std::pair<QWidget*, const InplaceBase*>> editors = {
      {instructionEdit_, instructionEdit_}, {operandEdit_, operandEdit_}, {instructionList_, instructionList_},
      {commentEdit_, commentEdit_},         {stlTextEdit_, stlTextEdit_}};
  for (const auto& [window, editor] : editors) {
    if (!window->isVisible()) continue;
    const InplaceSession& session = editor->Session();
    MoveWindowToRect(session.rect.translated(session.keyPair - origin), window, true);
    return;
  }
}

void CProgramEditorMainView::RedrawNow() { viewport()->repaint(); }

int CProgramEditorMainView::OnFrameAction(int32_t code, GuiDatum datum) {
  // A model error of a go-to or an insertion is shown; the router goes on to its next window.
  RunGuarded([&] {
    switch (code) {
      case 0x8A00: RedrawNow(); break;
      case 0x8A01: RedrawMarkingValues(); break;
      case 0x8A02: UpdateScrollBars(); break;
      case 0x8A03:
        if (datum) GoToLocation(*reinterpret_cast<const ProgramLocation*>(datum));
        break;
      case 0x8A04: InsertLibraryElement(int32_t(datum)); break;
      case 0x8A05:
        if (datum) InsertTypedElement(reinterpret_cast<const char16_t*>(datum));
        break;
      default: break;
    }
  });
  return 1;
}

bool CProgramEditorMainView::OwnsFocus() const { return WorkFocusWithin(this); }

void CProgramEditorMainView::ScrollCursorIntoView() {
  Project* project = CurrentProjectOrNull();
  Pou* pou = Block();
  if (!pou) return;
  const Rect caret = BlockEditor(*pou, *project, Values()).CaretRect();
  if (caret.left == caret.right) return;
  const QPoint origin = ScrollOrigin();
  const QSize client = viewport()->size();
  // Centre the caret along an axis where it fits but does not lie strictly inside.
  auto centre = [this](Qt::Orientation bar, int visibleLow, int visibleSize, int low, int high) {
    const int size = high - low;
    if (size > visibleSize) return;
    if (visibleLow < low && high < visibleLow + visibleSize) return;
    SetScrollPos(bar, low - (visibleSize - size) / 2);
  };
  centre(Qt::Horizontal, origin.x(), client.width(), caret.left, caret.right);
  centre(Qt::Vertical, origin.y(), client.height(), caret.top, caret.bottom);
  MoveOpenEditor();
  RedrawNow();
}

void CProgramEditorMainView::GoToLocation(const ProgramLocation& location) {
  Project* project = CurrentProjectOrNull();
  Pou* pou = Block();
  if (!pou || location.size() < 3 || location[1] != int32_t(pouNumber_)) return;
  BlockEditor editor(*pou, *project, Values());
  const int32_t network = location[2];
  switch (location[0]) {
    case 1: editor.SelectRange(network, network + 1, 0, 0); break;
    case 2:
      if (location.size() < 4) return;
      editor.SelectRange(network, network, 0, location[3]);
      break;
    case 3:
      if (location.size() < 5) return;
      editor.SelectRange(network, network, location[3], location[4]);
      break;
    default: return;
  }
  ScrollCursorIntoView();
}

void CProgramEditorMainView::Changed() {
  UpdateScrollBars();
  viewport()->update();
  NotifyMainFrame(kEventBlockEdited, 0);
}

void CProgramEditorMainView::EndCommand(bool changed) {
  if (changed) Changed();
}

void CProgramEditorMainView::InsertLibraryElement(int32_t ladUnit) {
  setFocus();
  Pou* pou = Block();
  if (!pou || !Offline() || pou->state.viewForm != FormLad) return;
  Engine(*pou).EnsureCellCursor();
  EndCommand(InsertElementById(*pou, ladUnit));
}

bool CProgramEditorMainView::InsertTypedElement(std::u16string_view text) {
  setFocus();
  Pou* pou = Block();
  if (!pou || !Offline() || pou->state.viewForm != FormLad) return false;
  Engine(*pou).EnsureCellCursor();
  const bool changed = InsertElementFromText(*pou, text);
  EndCommand(changed);
  return changed;
}

void CProgramEditorMainView::RedrawMarkingValues() {
  Project* project = CurrentProjectOrNull();
  if (!project) return;
  // Every value painted now is asked for, so the monitor keeps polling what is on screen.
  MonitorMarkScope mark(project->monitorCache);
  RedrawNow();
}

void CProgramEditorMainView::PressEditorKey(int key) {
  Pou* pou = Block();
  // Every key here edits the ladder.
  if (!pou || !Offline() || pou->state.viewForm != FormLad) return;
  const ManagerFun& library = CurrentProjectOrNull()->managerFun;
  auto openInput = [](const std::u16string& text) { NotifyMainFrame(kEventOpenInputDialog, TextDatum(text.c_str())); };
  switch (key) {
    case Qt::Key_H:
    case Qt::Key_V:
      SetTool(ToolSelect);
      setFocus();
      EndCommand(key == Qt::Key_H ? InsertHorizontalLine(*pou) : InsertVerticalLine(*pou));
      break;
    case Qt::Key_F2: openInput(library.LadFxNameLdp); break;
    case Qt::Key_F3: openInput(library.LadFxNameLdf); break;
    case Qt::Key_F5: openInput(library.LadFxNameLd); break;
    case Qt::Key_F7: openInput(library.LadFxNameCoil); break;
    case Qt::Key_F8: openInput(std::u16string()); break;
    case Qt::Key_F10: openInput(library.LadFxNameLdi); break;
    case Qt::Key_F11: EndCommand(InsertElementFromText(*pou, library.LadFxNameInv)); break;
    default: break;
  }
}

void CProgramEditorMainView::SetTool(int32_t mode) {
  toolMode_ = mode;
  UpdateCursorShape();
}

bool CProgramEditorMainView::CommandEnabled(int number, Pou& pou, bool& checked) const {
  const bool offline = Offline();
  const ProgramBlocks& blocks = CurrentProjectOrNull()->programBlocks;
  if (auto zoom = kZoomOf.find(number); zoom != kZoomOf.end()) {
    checked = GetEnvironment().PlcConfig.ViewZoom == zoom->second;
    return Drawing();
  }
  if (kKeyOf.contains(number)) return offline;
  if (number >= CmdToolSelect && number <= CmdToolBox) {
    checked = toolMode_ == number - CmdToolSelect;
    return offline;
  }
  switch (number) {
    case CmdUndo: return offline && pou.history.CanUndo();
    case CmdRedo: return offline && pou.history.CanRedo();
    case CmdCut:
    case CmdCopy:
    case CmdPaste:
    case CmdCutText:
    case CmdCopyText:
    case CmdPasteText:
    case CmdSelectAll:
    case CmdDeleteNetwork:
    case CmdInsertNetwork:
    case CmdInsertNetworkBelow: return offline;
    case CmdFindReplace: return Drawing();
    case CmdErase: return offline && CanEraseCells(pou);
    case CmdDeleteLadRow: return offline && CanDeleteRow(pou);
    case CmdInsertLadRow: return offline && CanInsertRow(pou);
    case CmdDeleteLadColumn: return offline && CanDeleteColumn(pou);
    case CmdInsertLadColumn: return offline && CanInsertColumn(pou);
    case CmdInsertInterrupt: return offline && blocks.CanInsertInterrupt();
    case CmdInsertSubroutine: return offline && blocks.CanInsertSubroutine();
    case CmdDeleteInterrupt: return offline && blocks.mainTable.current.contains(pouNumber_);
    case CmdDeleteSubroutine: return offline && blocks.subroutineTable.current.contains(pouNumber_);
    default: return false;
  }
}

namespace {

bool Serves(int number) {
  static const std::vector<int> others = {CmdUndo,         CmdRedo,           CmdCut,           CmdCopy,
                                          CmdPaste,        CmdCutText,        CmdCopyText,      CmdPasteText,
                                          CmdSelectAll,    CmdFindReplace,    CmdErase,         CmdDeleteLadRow,
                                          CmdInsertLadRow, CmdDeleteLadColumn, CmdInsertLadColumn, CmdDeleteNetwork,
                                          CmdInsertNetwork, CmdInsertNetworkBelow, CmdInsertInterrupt,
                                          CmdInsertSubroutine, CmdDeleteInterrupt, CmdDeleteSubroutine};
  return kZoomOf.contains(number) || kKeyOf.contains(number) || (number >= CmdToolSelect && number <= CmdToolBox) ||
         std::find(others.begin(), others.end(), number) != others.end();
}

}  // namespace

bool CProgramEditorMainView::UpdateCommand(int id, CommandUi& ui) {
  const int number = CommandNumberOf(id);
  if (!Serves(number)) return false;
  ui = CommandUi{};
  Pou* pou = Block();
  if (!pou) return true;
  try {
    bool checked = false;
    const bool enabled = CommandEnabled(number, *pou, checked);
    ui.enabled = enabled && isVisible();
    ui.checked = checked;
  } catch (...) {
    // A rule that meets a model error leaves its command disabled.
    ui = CommandUi{};
  }
  return true;
}

void CProgramEditorMainView::RunCommand(int id) {
  CommandUi ui;
  if (!UpdateCommand(id, ui) || !ui.enabled) return;
  const int number = CommandNumberOf(id);
  // The clipboard commands leave the focus in an open editor they act on; the line and invert
  // elements are placed without moving it.
  const bool keepsFocus = number == CmdCut || number == CmdCopy || number == CmdPaste || number == CmdFxHorzLine ||
                          number == CmdFxVertLine || number == CmdFxInvert;
  if (!keepsFocus) setFocus();
  RunGuarded([&] {
    if (Pou* pou = Block()) DoCommand(number, *pou);
  });
}

void CProgramEditorMainView::DoCommand(int number, Pou& pou) {
  if (auto zoom = kZoomOf.find(number); zoom != kZoomOf.end()) return Zoom(zoom->second);
  if (auto key = kKeyOf.find(number); key != kKeyOf.end()) return PressEditorKey(key->second);
  if (number >= CmdToolSelect && number <= CmdToolBox) return SetTool(number - CmdToolSelect);
  switch (number) {
    case CmdUndo: EndCommand(pou.Undo()); break;
    case CmdRedo: EndCommand(pou.history.Redo()); break;
    case CmdCut: CutOrCopy(pou, true); break;
    case CmdCopy: CutOrCopy(pou, false); break;
    case CmdPaste: Paste(pou); break;
    case CmdCutText:
    case CmdCopyText:
    case CmdPasteText: TextMode(pou, number); break;
    case CmdSelectAll:
      pou.SelectAll();
      UpdateScrollBars();
      viewport()->update();
      break;
    case CmdFindReplace: NotifyMainFrame(kEventOpenFindDialog, 0); break;
    case CmdErase: EndCommand(EraseCells(pou)); break;
    case CmdDeleteLadRow: EndCommand(DeleteRow(pou)); break;
    case CmdInsertLadRow: EndCommand(InsertRow(pou)); break;
    case CmdDeleteLadColumn: EndCommand(DeleteColumn(pou)); break;
    case CmdInsertLadColumn: EndCommand(InsertColumn(pou)); break;
    case CmdDeleteNetwork: EndCommand(pou.DeleteNetworks()); break;
    case CmdInsertNetwork: EndCommand(pou.InsertNetwork()); break;
    case CmdInsertNetworkBelow: EndCommand(pou.InsertNetworkBelow()); break;
    case CmdInsertInterrupt:
    case CmdInsertSubroutine: InsertProgramBlock(number == CmdInsertSubroutine, kEventBlockInserted); break;
    case CmdDeleteInterrupt:
    case CmdDeleteSubroutine: DeleteProgramBlock(pouNumber_, number == CmdDeleteSubroutine, kEventBlockDeleted); break;
    default: break;
  }
}

// Where the clipboard commands act: on a range of whole networks; at a network caret on the open
// comment editor; at a cell cursor on the open STL or operand editor, else (LAD view) on the
// selected cells; nowhere otherwise.
CProgramEditorMainView::ClipboardPlace CProgramEditorMainView::PlaceOf(const Pou& pou) const {
  if (pou.HasNetworkRange()) return ClipboardPlace::Networks;
  if (pou.HasNetworkCaret()) return commentEdit_->isVisible() ? ClipboardPlace::Editor : ClipboardPlace::None;
  if (!pou.HasCellCursor()) return ClipboardPlace::None;
  if (pou.state.viewForm != FormLad) return stlTextEdit_->isVisible() ? ClipboardPlace::Editor : ClipboardPlace::None;
  return operandEdit_->isVisible() ? ClipboardPlace::Editor : ClipboardPlace::Cells;
}

// Cut, Copy or Paste on the text of the open editor (only one is open at a time).
void CProgramEditorMainView::EditorClipboard(int number) {
  auto act = [number](auto* editor) {
    if (!editor->isVisible()) return;
    if (number == CmdCut) editor->cut();
    else if (number == CmdCopy) editor->copy();
    else editor->paste();
  };
  act(commentEdit_);
  act(stlTextEdit_);
  act(operandEdit_);
}

// Cut and Copy. What is cut leaves the block only once the clipboard holds it.
void CProgramEditorMainView::CutOrCopy(Pou& pou, bool cut) {
  switch (PlaceOf(pou)) {
    case ClipboardPlace::Networks: {
      setFocus();
      std::vector<Network> networks;
      pou.CopyNetworks(networks);
      if (networks.empty() || !PutNetworksOnClipboard(networks, pou, cut)) return;
      std::vector<Network> taken;
      if (cut) EndCommand(pou.CutNetworks(taken));
      break;
    }
    case ClipboardPlace::Cells: {
      setFocus();
      LadCellList cells;
      CopyCells(pou, cells);
      if (cells.empty() || !PutCellsOnClipboard(cells, pou, cut)) return;
      LadCellList taken;
      if (cut) EndCommand(CutCells(pou, taken));
      break;
    }
    case ClipboardPlace::Editor: EditorClipboard(cut ? CmdCut : CmdCopy); break;
    case ClipboardPlace::None: break;
  }
}

// Paste: whole networks over a range of networks or at the cell cursor's network, cells at the
// cell cursor, or the clipboard's text into the open editor. A record that does not read whole
// changes nothing and is reported.
void CProgramEditorMainView::Paste(Pou& pou) {
  const ClipboardPlace place = PlaceOf(pou);
  if (place == ClipboardPlace::Editor) return EditorClipboard(CmdPaste);
  if (place == ClipboardPlace::None) return;
  setFocus();
  const ClipboardPayload record = ReadEditorClipboard();
  if (record.kind == ClipboardPayload::Kind::Networks && !record.networks.empty()) {
    std::vector<UnconvertedNetwork> unconverted;
    EndCommand(pou.PasteNetworks(record.networks, &unconverted));
    if (!unconverted.empty())
      ShowUnconvertedNetworks(pou.state.viewForm == FormLad ? "PasteWithoutLad" : "PasteWithoutStl", unconverted);
  } else if (place == ClipboardPlace::Cells && record.kind == ClipboardPayload::Kind::Cells &&
             !record.elements.empty()) {
    CheckCellsFitAt(record.elements, pou.state.cursorColumn, pou.state.cursorRow);
    EndCommand(PasteCells(pou, record.elements));
  }
}

// The networks of a range as STL program text on the clipboard, and text pasted as networks.
void CProgramEditorMainView::TextMode(Pou& pou, int number) {
  if (!pou.HasNetworkRange()) return;
  std::u16string text;
  switch (number) {
    case CmdCutText:
    case CmdCopyText: {
      // Cut takes out exactly what the clipboard took: not the networks left out of the text.
      std::vector<UnconvertedNetwork> withoutStl;
      const bool changed = pou.CopyNetworksAsText(text, kLineSeparator, &withoutStl);
      if (number == CmdCopyText) EndCommand(changed);
      const bool put = !text.empty() && SetClipboardText(text);
      // After a cut the networks left are named by the numbers they have now.
      if (put && number == CmdCutText) EndCommand(pou.CutNetworksBut(withoutStl));
      if (!withoutStl.empty())
        ShowUnconvertedNetworks(number == CmdCutText ? "TextCutWithoutStl" : "TextCopyWithoutStl", withoutStl);
      break;
    }
    case CmdPasteText:
      if (!GetClipboardText(text) || text.empty()) return;
      text = WithCrLf(std::move(text));
      EndCommand(pou.PasteNetworksFromText(text, kLineSeparator));
      break;
    default: break;
  }
}

// Names the networks that a text-mode Cut or Copy left out, or a paste could not convert, and why.
void CProgramEditorMainView::ShowUnconvertedNetworks(const char* heading,
                                                     const std::vector<UnconvertedNetwork>& networks) {
  std::u16string text = UiText(heading).toStdU16String();
  for (const UnconvertedNetwork& network : networks) {
    text += u"\r\n  ";
    text += NetworkWord();
    text += u' ';
    text += IntToText(network.index);
    text += u": ";
    text += network.error;
  }
  ShowErrorBox(text, 48);
}

void CProgramEditorMainView::Zoom(int percent) {
  GetEnvironment().PlcConfig.ViewZoom = percent;
  const Project* project = CurrentProjectOrNull();
  SetLadMetrics(percent, project && project->plcType && project->plcType->FxMode != 0);
  UpdateScrollBars();
  viewport()->update();
}

} }  // namespace Tovra::VarnSoft
