// What the program editor's tests share: a fresh project of the fixture PLC type with its blocks
// in the LAD view, the link state, a clipboard in memory, the recorded model events, the ladder
// metrics at zoom 100 (put back afterwards), networks written in the ladder notation of the model
// tests, and the views' commands by number.
#pragma once

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "LadNotation.h"
#include "ModelFixture.h"
#include "env/Environment.h"
#include "env/Helpers.h"
#include "env/Language.h"
#include "env/LadMetrics.h"
#include "model/Pou.h"
#include "editor/BlockEditor.h"
#include "model/Project.h"
#include "support/RecordingGuiEvents.h"
#include "views/ProgramEditorView.h"
#include "views/TableView.h"

namespace varn_test {

inline constexpr uint32_t kMain = 0;
inline constexpr uint32_t kSbr0 = Tovra::SubroutineNumberBase;

// One test's world: English texts, a new project with every block in the LAD view, offline, zoom
// 100, an empty clipboard in memory and the model events recorded (the input dialog's text kept).
struct EditorWorld {
  EditorWorld() {
    Tovra::SetUiLanguage(Tovra::LangEnglish);
    Tovra::Environment& env = Tovra::GetEnvironment();
    env.PlcConfig.SymbolicAddr = 0;
    env.OnlineState = 0;
    savedZoom = env.PlcConfig.ViewZoom;
    env.PlcConfig.ViewZoom = 100;
    Tovra::SetLadMetrics(100, false);
    RestoreTestLimits();
    project = &PushNewProject();
    SetViewForm(Tovra::FormLad);
    Tovra::SetClipboardBackend(&clipboard);
    Tovra::RegisterPrivateClipboardFormat();
  }
  ~EditorWorld() {
    Tovra::SetClipboardBackend(nullptr);
    Tovra::Environment& env = Tovra::GetEnvironment();
    env.OnlineState = 0;
    env.PlcConfig.ViewZoom = savedZoom;
    Tovra::SetLadMetrics(savedZoom, false);
    Tovra::CProgramEditorMainView::SetLiveValues(nullptr);
  }
  EditorWorld(const EditorWorld&) = delete;
  EditorWorld& operator=(const EditorWorld&) = delete;

  static void SetLinkState(int state) { Tovra::GetEnvironment().OnlineState = state; }

  // Every block, and the project, in the STL (1) or LAD (2) view.
  void SetViewForm(int32_t viewForm) {
    Tovra::ProgramBlocks& blocks = project->programBlocks;
    blocks.viewMode = viewForm;
    Tovra::StampPouSettings(false, viewForm, blocks.mainTable);
    Tovra::StampPouSettings(false, viewForm, blocks.subroutineTable);
  }

  Tovra::Pou& Block(uint32_t number = kMain) { return Tovra::FindPou(number, project->programBlocks); }

  // The block's networks, in the ladder notation (one list of rows per network), recorded
  // without undo steps.
  void SetNetworks(const std::vector<std::vector<std::string>>& networks, uint32_t number = kMain) {
    std::vector<Tovra::Network> list;
    for (const auto& rows : networks) {
      Tovra::Network network;
      network.lad = ParseLad(project->managerFun, rows);
      list.push_back(std::move(network));
    }
    Block(number).history.ReplaceNetworks(std::move(list));
  }
  // The block's networks, one text each: its rows joined by " / " (an STL network: "STL").
  QStringList Networks(uint32_t number = kMain) {
    QStringList out;
    for (const Tovra::Network& network : Block(number).history.networks) {
      QStringList rows;
      for (const std::string& row : FormatLad(network.lad)) rows << QString::fromStdString(row);
      out << (network.form == Tovra::FormStl ? QStringLiteral("STL") : rows.join(QStringLiteral(" / ")));
    }
    return out;
  }

  int EventCount(int32_t event) const {
    int n = 0;
    for (int32_t e : events.EventNumbers()) n += e == event;
    return n;
  }

  Tovra::Project* project = nullptr;
  Tovra::MemoryClipboard clipboard;
  Tovra::Test::RecordingGuiEvents events{{Tovra::kEventOpenInputDialog}};
  int savedZoom = 100;
};

// Whether the view serves the command and enables it now; and whether it ticks it.
inline bool Enabled(Tovra::CommandTarget& target, int number) {
  Tovra::CommandUi ui;
  return target.UpdateCommand(Tovra::CommandIdOf(number), ui) && ui.enabled;
}
inline bool Ticked(Tovra::CommandTarget& target, int number) {
  Tovra::CommandUi ui;
  return target.UpdateCommand(Tovra::CommandIdOf(number), ui) && ui.checked;
}
inline void Run(Tovra::CommandTarget& target, int number) { target.RunCommand(Tovra::CommandIdOf(number)); }

// Shows a widget in an active window, so that focus changes happen as for a user.
inline bool ShowActiveWindow(QWidget& widget, QSize size) {
  widget.resize(size);
  widget.show();
  QApplication::setActiveWindow(&widget);
  return QTest::qWaitForWindowActive(&widget);
}

// Three networks: a contact and a coil; a branch of two rows; a closed contact and a coil.
inline const std::vector<std::vector<std::string>> kThree = {
    {"NO(I0.0) OUT(V0.0)"}, {"NO(I0.1) NC(I0.2) OUT(V0.1)", "NO(I0.3)"}, {"NC(I1.0) OUT(V1.0)"}};

// A view of a block shown in an active window of 600 x 400.
struct EditorView {
  Tovra::CProgramEditorMainView view;
  explicit EditorView(uint32_t number = kMain) : view(number) { ShowActiveWindow(view, QSize(600, 400)); }
  Tovra::Pou& Block() { return *view.Block(); }
  void Select(int32_t first, int32_t end, int32_t column = -1, int32_t row = -1) {
    Tovra::BlockEditor(Block(), Tovra::CurrentProject()).SelectRange(first, end, column, row);
    Block().state.selectedCells.clear();
  }
  // The cell cursor at (column, row) of network n with the element there selected.
  void SelectCell(int32_t network, int32_t column, int32_t row) {
    Select(network, network, column, row);
    Block().state.selectedCells = {{column, row, 1}};
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&view, Qt::Key(key), modifiers);
  }
  // The client point of a document point.
  QPoint Client(int x, int y) const { return QPoint(x, y) - view.ScrollOrigin(); }
  // The client point at the middle of a cell, which becomes the cell cursor.
  QPoint CellCentre(int32_t network, int32_t column, int32_t row) {
    Select(network, network, column, row);
    const Tovra::Rect r = Tovra::BlockEditor(Block(), Tovra::CurrentProject()).CellCursorRect();
    return Client((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
};

}  // namespace varn_test
