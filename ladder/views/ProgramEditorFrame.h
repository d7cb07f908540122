// The program editor window: on top the local variables of the block shown, below them one
// LAD/STL view per program block as tabs along the bottom, in the order of the project's block
// list. The tabs follow the project's blocks; commands go to the row that holds the keyboard
// focus, frame actions to both rows.
#pragma once

#include <QWidget>
#include <cstdint>
#include <string_view>

#include "views/CommandTarget.h"
#include "views/FrameAction.h"

class QSplitter;
class QTabWidget;

namespace Tovra { inline namespace VarnSoft {

class CProgramEditorMainView;
class CProgramEditorVarPane;

// The tabs of the views.
class CProgramEditorMainPane : public QWidget, public FrameActionTarget, public CommandTarget {
  Q_OBJECT
 public:
  // Makes a tab for every block of the current project and shows the first block.
  explicit CProgramEditorMainPane(QWidget* parent = nullptr);

  // The view of the active tab, or null when there is no tab.
  CProgramEditorMainView* ActiveView() const;
  // The view of a block, or null when it has no tab.
  CProgramEditorMainView* ViewOf(uint32_t pouNumber) const;
  QTabWidget& Tabs() const { return *tabs_; }

  // Tabs for the blocks as the project lists them: views of blocks that are gone are destroyed,
  // new blocks get views, the active block stays active (else the first tab).
  void SyncTabs();
  // Tab labels from the blocks' symbols and addresses.
  void RetitleTabs();
  // The tab of the block becomes active; nothing when it has none.
  void SelectPouTab(uint32_t pouNumber);

  // 0x8B00 to 0x8B02 here; then every code goes on to the active view.
  int OnFrameAction(int32_t code, GuiDatum datum) override;
  // The active view's commands, while the focus is in it.
  bool UpdateCommand(int id, CommandUi& ui) override;
  void RunCommand(int id) override;

 private:
  void ActiveTabChanged();

  QTabWidget* tabs_;
  bool syncing_ = false;
};

// The program editor's child window of the main frame.
class CProgramEditorFrm : public QWidget, public FrameActionTarget, public CommandTarget {
  Q_OBJECT
 public:
  explicit CProgramEditorFrm(QWidget* parent = nullptr);

  CProgramEditorVarPane& VarPane() const { return *varPane_; }
  CProgramEditorMainPane& MainPane() const { return *mainPane_; }
  QSplitter& Splitter() const { return *splitter_; }
  // The block of the active view; -1 when there is none.
  int64_t GetActivePouId() const;
  // Shows the block's tab (the local variables follow it) with the focus in its view; false when
  // the block has no tab.
  bool ActivateBlock(uint32_t pouNumber);
  // Places a LAD unit of the project's instruction library (by its index) at the cell cursor of
  // the active view, as one undo step; nothing without an active view.
  void InsertLibraryElement(int32_t ladUnit);
  // Places a typed element line at the cell cursor of the active view; true when it changed the
  // block.
  bool InsertTypedElement(std::u16string_view line);

  // Every code to the local variables, then to the views.
  int OnFrameAction(int32_t code, GuiDatum datum) override;
  // The local variables while the focus is in their grid, else the active view while it has it.
  bool UpdateCommand(int id, CommandUi& ui) override;
  void RunCommand(int id) override;

 private:
  QSplitter* splitter_;
  CProgramEditorVarPane* varPane_;
  CProgramEditorMainPane* mainPane_;
};

} }  // namespace Tovra::VarnSoft
