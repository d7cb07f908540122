// The project manager: a tree of the open project (data blocks, system block, program blocks,
// function symbols, variable symbol tables, status charts, cross reference, communication) and of
// the instruction library of its PLC type by category. It opens every window through the model
// events, inserts and deletes tables and blocks, renames, moves and comments them by the table
// sets' rules, hands library instructions to the program editor (double click or drag) and shows
// the comment of the item under the mouse with a link to its help. It keeps no copy of the model:
// every change rebuilds the affected branch from the current project.
#pragma once

#include <QLabel>
#include <QMimeData>
#include <QPixmap>
#include <QTimer>
#include <QTreeWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/TextBounds.h"
#include "views/CommandTarget.h"
#include "views/FrameAction.h"
#include "views/GridView.h"

namespace Tovra { inline namespace VarnSoft {

class ManagerFun;
class ProgramBlocks;
class Project;

// The pictures of the tree, by index: 29 of 16 x 16.
enum TreeImage : int {
  ImgProject = 0,
  ImgDataBlocks,
  ImgSystemBlock,
  ImgProgramBlocks,
  ImgFunctionSymbols,
  ImgVariableSymbols,
  ImgStatusCharts,
  ImgCrossReference,
  ImgCommunication,
  ImgInstructions,
  ImgDataBlock,
  ImgPou,
  ImgSymbolTable,
  ImgStatusChart,
  ImgStlCategory,
  ImgUnused,
  ImgStlUnit,
  ImgLadCategory,
  ImgSubroutineCall,
  ImgLadContact,
  ImgLadCoil,
  ImgLadBox,
  ImgFxLd,
  ImgFxLdi,
  ImgFxLdp,
  ImgFxLdf,
  ImgFxInv,
  ImgFxCoil,
  ImgFxBox,
  kTreeImageCount
};
const std::vector<QPixmap>& ProjectTreeImages();

// The tree's commands (the language's command base is added to them); the insert and delete
// commands are the table windows' (TableView.h).
enum TreeCommand : int {
  CmdTreeOpen = 20321,
  CmdEditSymbol = 20322,
  CmdEditAddress = 20323,
  CmdEditComment = 20324,
  CmdChoosePlcType = 20192,
};

// One library unit as the tree lists it, and a category with its units.
struct InstructionItem {
  std::u16string text;
  int image = 0;
  int32_t unitIndex = -1;  // in the STL or LAD unit list, by view mode
};
struct InstructionCategory {
  std::u16string text;
  int image = 0;
  std::vector<InstructionItem> items;
};

// The library's categories and their units in the view mode (1 STL, 2 LAD; any other gives
// nothing). A subroutine call is listed under its subroutine's display name, and only when the
// project has that subroutine.
std::vector<InstructionCategory> ListInstructionItems(const ManagerFun& library, int32_t viewMode,
                                                       const ProgramBlocks& blocks);

// The tooltip of an item: its text in bold italics and the help picture linked to the number;
// empty for an empty text. The text is escaped.
QString TreeTipHtml(std::u16string_view text, int32_t link);
// The link number of an item that is no instruction: help without a topic.
inline constexpr int32_t kHelpWithoutTopic = 10000;

// A library unit dragged out of the tree.
inline constexpr char kLibraryUnitMime[] = "application/x-varnsoft-library-unit";
QMimeData* NewLibraryUnitMime(int32_t unitIndex);
// False for data that is not a library unit (or not a well-formed one).
bool ReadLibraryUnitMime(const QMimeData* data, int32_t& unitIndex);
// Makes a window take library units dropped on it: each is handed to `insert`.
void AcceptLibraryUnitDrops(QWidget* target, std::function<void(int32_t unitIndex)> insert);

// What the tree asks of the program around it.
struct ProjectTreeHooks {
  // The one-line text prompt; false when the user cancels.
  std::function<bool(const std::u16string& prompt, std::u16string& text, TextKind kind)> askText;
  // The help file at an instruction's page; an empty region opens its default page.
  std::function<void(std::u16string_view region)> showHelpTopic;
  // A command of the main window, run once the current event is over.
  std::function<void(int number)> postCommand;
};

class ProjectTreeTip;

class CProjectManagerView : public QTreeWidget, public FrameActionTarget, public CommandTarget {
  Q_OBJECT
 public:
  enum class Branch { Project, DataBlock, SystemBlock, ProgramBlock, FunctionSymbol, VariableSymbol, StatusChart,
                      CrossReference, Communication, Instructions };

  explicit CProjectManagerView(ProjectTreeHooks hooks, QWidget* parent = nullptr);
  ~CProjectManagerView() override;

  // The project shown (the current project by default; none shows an empty tree).
  using ProjectSource = std::function<Project*()>;
  void SetProjectSource(ProjectSource source) { project_ = std::move(source); }
  void SetOnlineStateSource(OnlineStateSource source) { onlineState_ = std::move(source); }

  void RebuildTree();
  // Each rebuilds its branch and selects the child with the id (none for NoTable).
  void RefreshDataBlocks(uint32_t select);
  void RefreshProgramBlocks(uint32_t select);
  void RefreshSymbolTables(uint32_t select);
  void RefreshStatusCharts(uint32_t select);
  void RefreshInstructions();

  QTreeWidgetItem* BranchItem(Branch branch) const;
  QMenu* Popup() const { return popup_; }

  // Window codes 0x8300 to 0x8307.
  int OnFrameAction(int32_t code, GuiDatum datum) override;
  bool UpdateCommand(int id, CommandUi& ui) override;
  void RunCommand(int id) override;

  // The comment under a point of the viewport, with the number its help link opens (unit index
  // of an instruction); empty when there is none or the link is busy.
  std::u16string GetItemTipText(QPoint point, int32_t& link);
  ProjectTreeTip* Tip() const { return tip_; }
  // The help link of the tooltip was clicked.
  void OnTipLink(const QString& link);
  void ShowInstructionHelp(int32_t index);
  // Whether the point lies on the item's label (not its picture or the branch lines).
  bool IsOnLabel(QTreeWidgetItem* item, QPoint point);

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
  QStringList mimeTypes() const override;

 private:
  friend class TreeLabelDelegate;

  Project* CurrentProjectOrNull() const;
  bool Offline() const;
  // The branch whose child the item is (the four editable lists), or null.
  std::optional<Branch> ParentBranch(const QTreeWidgetItem* item) const;
  std::optional<Branch> BranchOf(const QTreeWidgetItem* item) const;
  bool IsInstruction(const QTreeWidgetItem* item) const;
  bool IsTableChild(const QTreeWidgetItem* item) const;
  bool CanOpen(const QTreeWidgetItem* item) const;
  bool OpenItem(QTreeWidgetItem* item, bool byDoubleClick);
  QTreeWidgetItem* Selected() const;
  uint32_t ItemId(const QTreeWidgetItem* item) const;
  bool QueryNumber(int number, bool& enabled);
  void DoCommand(int number);
  void EditHeader(int number);
  // A header text (0 symbol, 1 address, 2 comment) of the table or block behind the item; the
  // in-place rename starts with the bare symbol.
  std::u16string HeaderOf(const QTreeWidgetItem* item, int column);
  // The typed text as the item's new symbol; the tree and the windows follow on success.
  void ApplySymbol(QTreeWidgetItem* item, const std::u16string& text);
  // The text as the header column (0 symbol, 1 address, 2 comment) of the item's table or block.
  void ApplyHeader(QTreeWidgetItem* item, int column, const std::u16string& text);
  void HeaderChanged(QTreeWidgetItem* item, int column, uint32_t newId);
  void DeleteSelected(Branch branch, bool subroutine);
  void OnHelpKey();
  void ShowTip(QPoint viewportPoint, QPoint globalPoint);
  std::u16string ItemDisplayName(Branch branch, uint32_t id);
  void FillList(Branch branch, uint32_t select);
  QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, const std::u16string& text, int image, uint32_t data);

  ProjectTreeHooks hooks_;
  ProjectSource project_;
  OnlineStateSource onlineState_;
  std::vector<QTreeWidgetItem*> branches_;  // by Branch, empty until the tree is built
  QMenu* popup_ = nullptr;
  ProjectTreeTip* tip_ = nullptr;
};

// The tooltip window: rich text with a clickable help picture; it stays while the mouse is over
// it and goes 3000 ms after it was shown or left otherwise.
class ProjectTreeTip : public QLabel {
  Q_OBJECT
 public:
  static constexpr int kAutoPopMs = 3000;
  explicit ProjectTreeTip(QWidget* owner);
  void ShowText(const QString& html, QPoint globalPoint);
  void HideTip();
  bool HideTimerActive() const { return hideTimer_.isActive(); }

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QTimer hideTimer_;
};

} }  // namespace Tovra::VarnSoft
