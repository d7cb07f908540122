/*
 * Builds the project tree: a root item with eight branches, and a second top-level branch that
 * lists library instructions by category. Four of the root's branches list the project's data
 * blocks, program blocks, symbol tables and status charts. Each item keeps an id in Qt::UserRole,
 * and branch items are known by their index in branches_. Opening, inserting, deleting and header
 * edits change the project model, refill the affected list from it, and then notify the main frame
 * with an event code and an id. The frame asks for refills through OnFrameAction. Tooltips, F1
 * help and dragging instructions onto other widgets all work through a unit's index in the
 * library.
 */
#include "views/ProjectTree.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <map>

#include "editor/GdiTables.h"
#include "env/Environment.h"
#include "env/LanguageMessage.h"
#include "env/ManagerFun.h"
#include "env/PlcType.h"
#include "model/Pou.h"
#include "model/Project.h"
#include "model/SymbolicForms.h"
#include "views/QtText.h"
#include "views/ResourceTables.h"
#include "views/TableView.h"
#include "views/TextEntry.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// The events the tree sends. Per editable list: open, then symbol, address and comment changed.
constexpr int32_t kOpenDataBlock = 0x300;
constexpr int32_t kDataBlockDeleted = 0x304;
constexpr int32_t kDataBlockInserted = 0x305;
constexpr int32_t kOpenSystemBlock = 0x306;
constexpr int32_t kOpenBlock = 0x307;
constexpr int32_t kBlockInserted = 0x30B;
constexpr int32_t kBlockDeleted = 0x30C;
constexpr int32_t kOpenFunctionSymbols = 0x30D;
constexpr int32_t kOpenSymbolTable = 0x30E;
constexpr int32_t kSymbolTableInserted = 0x312;
constexpr int32_t kSymbolTableDeleted = 0x313;
constexpr int32_t kOpenStatusChart = 0x314;
constexpr int32_t kStatusChartInserted = 0x318;
constexpr int32_t kStatusChartDeleted = 0x319;
constexpr int32_t kOpenCrossReference = 0x31A;
constexpr int32_t kOpenCommunication = 0x31B;
constexpr int32_t kInsertInstruction = 0x31C;

constexpr int kPopupMenu = 108;
// Each item keeps its table id, block number or unit index in this role. Branch and category items
// keep 0.
constexpr int kDataRole = Qt::UserRole;
// These are the values of ProgramBlocks::viewMode that pick the STL or LAD unit list. Any other
// mode lists no instructions.
constexpr int32_t kViewStl = 1;
constexpr int32_t kViewLad = 2;

using Branch = CProjectManagerView::Branch;

// The first of the three header events of a list (symbol; address and comment follow).
int32_t HeaderEventBase(Branch branch) {
  // The address and comment events follow each base, so HeaderChanged adds the column. For
  // example, an address change of a program block sends 0x308 + 1. Any branch not named here gets
  // the status chart base.
  switch (branch) {
    case Branch::DataBlock: return 0x301;
    case Branch::ProgramBlock: return 0x308;
    case Branch::VariableSymbol: return 0x30F;
    default: return 0x315;
  }
}

QPixmap Picture(const char* name) { return QPixmap(QStringLiteral(":/varnsoft/icons/%1.xpm").arg(QLatin1String(name))); }

// A branch under which the user adds tables: the picture with a small green plus.
QPixmap WithPlus(const char* name) {
  QPixmap picture = Picture(name);
  QPainter painter(&picture);
  const QColor green(0x20, 0xA0, 0x20);
  // The two rectangles cross at (12,12) and draw a plus 7 pixels across and 3 pixels thick.
  painter.fillRect(QRect(11, 9, 3, 7), green);
  painter.fillRect(QRect(9, 11, 7, 3), green);
  return picture;
}

// The icon placed in each tip's help link, drawn at 32 by 32.
const std::u16string kHelpIcon = u":/varnsoft/icons/help.xpm";

}  // namespace

const std::vector<QPixmap>& ProjectTreeImages() {
  // AddItem indexes this list with the Img values, so its order must match them; moving one entry
  // changes the icon of each entry after it. The list is built once on first use.
  static const std::vector<QPixmap> images{
      Picture("tree_computer"), WithPlus("tree_database"), Picture("tree_gear"), WithPlus("block"),
      Picture("tree_pen"),      WithPlus("tree_pen"),      WithPlus("tree_chart"), Picture("tree_windows"),
      Picture("tree_plug"),     Picture("tree_folder"),    Picture("tree_database"), Picture("block"),
      Picture("tree_pen"),      Picture("tree_chart"),     Picture("tree_folder"), Picture("block"),
      Picture("tree_page"),     Picture("tree_folder"),    Picture("block"),     Picture("contact"),
      Picture("coil"),          Picture("box"),            Picture("fx_no"),     Picture("fx_nc"),
      Picture("fx_rise"),       Picture("fx_fall"),        Picture("fx_invert"), Picture("fx_coil"),
      Picture("fx_block"),
  };
  return images;
}

// ---- the library branch ----

namespace {

// Joins the names with commas and no spaces: operands IN and N give "IN,N", and no operands give
// an empty string.
std::u16string JoinOperandNames(const std::vector<FunOperand>& operands) {
  std::u16string text;
  for (size_t i = 0; i < operands.size(); ++i) {
    if (i) text += u',';
    text += operands[i].Name;
  }
  return text;
}

// The display name of the block whose address a subroutine-call unit carries; false when the
// project has no such block.
bool CalledBlockName(const ProgramBlocks& blocks, const std::u16string& address, std::u16string& name) {
  // The main table is searched first, so an address found in both tables resolves to the main
  // block.
  uint32_t number = blocks.mainTable.FindEntryIdByAddress(address, true);
  if (number == NoTable) number = blocks.subroutineTable.FindEntryIdByAddress(address, true);
  if (number == NoTable) return false;
  name = FunctionDisplayName(number, blocks);
  return true;
}

// Any keyword not listed here gets ImgFxLd.
int FxContactImage(const std::u16string& keyword) {
  if (keyword == u"LDI") return ImgFxLdi;
  if (keyword == u"LDP") return ImgFxLdp;
  if (keyword == u"LDF") return ImgFxLdf;
  if (keyword == u"INV") return ImgFxInv;
  return ImgFxLd;
}

// How the LAD view lists a unit; false for a kind it does not list.
bool LadItem(const FunLadUnit& unit, InstructionItem& item) {
  // Units whose Look is none of these six kinds are left out of the LAD list.
  switch (unit.Look) {
    case LookCont: item.image = ImgLadContact; break;
    case LookCoil: item.image = ImgLadCoil; break;
    case LookBlock: item.image = ImgLadBox; break;
    case LookFxCont: item.image = FxContactImage(unit.Keyword); break;
    case LookFxCoil: item.image = ImgFxCoil; break;
    case LookFxBlock: item.image = ImgFxBox; break;
    default: return false;
  }
  item.text = LadTreeText(unit);
  return true;
}

// The categories in list order, each with its units in library order (a unit goes under every
// category whose text equals its parent's).
template <class Unit, class MakeItem>
std::vector<InstructionCategory> Categorise(const std::vector<std::u16string>& categories, const std::vector<Unit>& units,
                                            int categoryImage, MakeItem makeItem) {
  // Items are grouped by parent text first, so each category takes its list with one lookup. A
  // unit whose parent matches no category is dropped, and a category with no units still appears,
  // empty.
  std::map<std::u16string, std::vector<InstructionItem>> byParent;
  for (size_t i = 0; i < units.size(); ++i) {
    InstructionItem item;
    // This is the index into the whole unit list, not into the category, so help, tooltips and
    // drops can look the unit up in the library directly.
    item.unitIndex = int32_t(i);
    if (makeItem(i, item)) byParent[units[i].Parent].push_back(std::move(item));
  }
  std::vector<InstructionCategory> result;
  result.reserve(categories.size());
  for (const std::u16string& text : categories) {
    InstructionCategory category{text, categoryImage, {}};
    if (auto it = byParent.find(text); it != byParent.end()) category.items = it->second;
    result.push_back(std::move(category));
  }
  return result;
}

}  // namespace

std::vector<InstructionCategory> ListInstructionItems(const ManagerFun& library, int32_t viewMode,
                                                       const ProgramBlocks& blocks) {
  // A negative SbrCount counts as no calls.
  const size_t calls = size_t(std::max(library.SbrCount, 0));
  // The last units of each list are the calls of the subroutines, named by their address.
  auto isCall = [calls](size_t index, size_t count) { return index + calls >= count && index < count; };
  if (viewMode == kViewStl) {
    const auto& units = library.StlUnits;
    return Categorise(library.StlGroups, units, ImgStlCategory, [&](size_t i, InstructionItem& item) {
      std::u16string name = units[i].Name;
      // A call whose address matches no block is left out. Other units keep their own name.
      if (isCall(i, units.size()) && !CalledBlockName(blocks, units[i].Name, name)) return false;
      // The name and the operands are separated by four spaces.
      item.text = name + u"    " + JoinOperandNames(units[i].Operands);
      item.image = ImgStlUnit;
      return true;
    });
  }
  if (viewMode == kViewLad) {
    const auto& units = library.LadUnits;
    return Categorise(library.LadGroups, units, ImgLadCategory, [&](size_t i, InstructionItem& item) {
      if (isCall(i, units.size())) {
        item.image = ImgSubroutineCall;
        // The image is set before the lookup. If the block is missing, the item is dropped anyway.
        return CalledBlockName(blocks, units[i].Name, item.text);
      }
      return LadItem(units[i], item);
    });
  }
  return {};
}

// The link number becomes the anchor's href. OnTipLink reads it back with toInt and shows help for
// that unit or the general topic.
QString TreeTipHtml(std::u16string_view text, int32_t link) {
  // An empty text means no tip. ShowTip hides the tip when it gets this empty string.
  if (text.empty()) return {};
  // One pass over the pattern, so a "%" in the user's text stays as it is.
  return QStringLiteral("<b><i>%1 ...<a href=\"%2\"><img src=\"%3\" width=\"32\" height=\"32\"></a></b><br>")
      .arg(ToQString(text).toHtmlEscaped(), QString::number(link), ToQString(kHelpIcon));
}

// ---- dragging a library unit ----

QMimeData* NewLibraryUnitMime(int32_t unitIndex) {
  // The unit index is stored as decimal text under kLibraryUnitMime, and ReadLibraryUnitMime
  // parses it back.
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kLibraryUnitMime), QByteArray::number(unitIndex));
  return data;
}

bool ReadLibraryUnitMime(const QMimeData* data, int32_t& unitIndex) {
  if (!data || !data->hasFormat(QString::fromLatin1(kLibraryUnitMime))) return false;
  bool ok = false;
  const int value = data->data(QString::fromLatin1(kLibraryUnitMime)).toInt(&ok);
  // Text that does not parse, or a negative index, is refused, so the insert callback only sees
  // values of 0 or more.
  if (!ok || value < 0) return false;
  unitIndex = value;
  return true;
}

namespace {

class LibraryUnitDropFilter : public QObject {
 public:
  // The filter is parented to the drop target, so it is destroyed together with that widget.
  LibraryUnitDropFilter(QWidget* target, std::function<void(int32_t)> insert)
      : QObject(target), insert_(std::move(insert)) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    int32_t index = -1;
    switch (event->type()) {
      // Accepting on enter and move lets Qt allow the drop. Drags without a library unit pass
      // through to the target untouched.
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (!ReadLibraryUnitMime(drag->mimeData(), index)) return false;
        drag->acceptProposedAction();
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!ReadLibraryUnitMime(drop->mimeData(), index)) return false;
        drop->acceptProposedAction();
        // Runs only after a successful parse, with the unit index.
        insert_(index);
        return true;
      }
      default: return false;
    }
  }

 private:
  std::function<void(int32_t)> insert_;
};

}  // namespace

void AcceptLibraryUnitDrops(QWidget* target, std::function<void(int32_t)> insert) {
  // Qt sends drop events only to widgets that accept drops, so without this the filter would never
  // see them.
  target->setAcceptDrops(true);
  target->installEventFilter(new LibraryUnitDropFilter(target, std::move(insert)));
}

// ---- the tooltip ----

ProjectTreeTip::ProjectTreeTip(QWidget* owner) : QLabel(owner, Qt::ToolTip | Qt::BypassGraphicsProxyWidget) {
  // A rich-text tip label that hides itself kAutoPopMs after it is shown or after the mouse leaves
  // it, and stays while the mouse is over it so its link can be clicked.
  setObjectName(QStringLiteral("ProjectTreeTip"));
  setTextFormat(Qt::RichText);
  setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  // Links reach the tree through linkActivated, which the tree connects to OnTipLink, instead of
  // being opened as URLs.
  setOpenExternalLinks(false);
  setMargin(4);
  setForegroundRole(QPalette::ToolTipText);
  setBackgroundRole(QPalette::ToolTipBase);
  setAutoFillBackground(true);
  hideTimer_.setSingleShot(true);
  hideTimer_.setInterval(kAutoPopMs);
  connect(&hideTimer_, &QTimer::timeout, this, &QWidget::hide);
}

void ProjectTreeTip::ShowText(const QString& html, QPoint globalPoint) {
  setText(html);
  adjustSize();
  // Placed 2 pixels right of and 16 pixels below the pointer.
  move(globalPoint + QPoint(2, 16));
  show();
  hideTimer_.start();
}

void ProjectTreeTip::HideTip() {
  hideTimer_.stop();
  hide();
}

// Entering stops the countdown, so the user can reach the link.
void ProjectTreeTip::enterEvent(QEnterEvent* event) {
  hideTimer_.stop();
  QLabel::enterEvent(event);
}

void ProjectTreeTip::leaveEvent(QEvent* event) {
  // Leaving restarts the full interval.
  hideTimer_.start();
  QLabel::leaveEvent(event);
}

// ---- in-place rename ----

// The label editor starts with the bare symbol and never stores the typed text in the item: the
// text goes to the model as a new symbol, and the label follows the model.
class TreeLabelDelegate : public QStyledItemDelegate {
 public:
  explicit TreeLabelDelegate(CProjectManagerView* view) : QStyledItemDelegate(view), view_(view) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      // HoldTextKind checks the typing as a name. Its refusal callback shows a message box from
      // inside the editor.
      HoldTextKind(*line, TextKind::Name, [this, line](const std::u16string& text) {
        // The rename goes on under the box: its taking the keyboard commits nothing.
        telling_ = true;
        ShowEntryRefusal(text, line);
        telling_ = false;
      });
    }
    return editor;
  }

  bool eventFilter(QObject* object, QEvent* event) override {
    // While the refusal box has the keyboard, the editor's focus-out is kept from the base filter,
    // which would otherwise commit and close the rename.
    if (telling_ && event->type() == QEvent::FocusOut) return false;
    return QStyledItemDelegate::eventFilter(object, event);
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* line = qobject_cast<QLineEdit*>(editor);
    QTreeWidgetItem* item = view_->itemFromIndex(index);
    // An item outside the four lists gets an empty text from HeaderOf.
    if (line && item) line->setText(ToQString(view_->HeaderOf(item, 0)));
  }

  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    auto* line = qobject_cast<QLineEdit*>(editor);
    QTreeWidgetItem* item = view_->itemFromIndex(index);
    // The model decides: ApplySymbol does nothing while online, and the label changes only if the
    // model accepts the symbol.
    if (line && item) view_->ApplySymbol(item, ToU16(line->text()));
  }

 private:
  CProjectManagerView* view_;
  mutable bool telling_ = false;  // while a refusal's box has the keyboard
};

// ---- the tree ----

CProjectManagerView::CProjectManagerView(ProjectTreeHooks hooks, QWidget* parent)
    : QTreeWidget(parent), hooks_(std::move(hooks)), onlineState_(&ProgramOnlineState) {
  setObjectName(QStringLiteral("ProjectManagerView"));
  // The current project is the last one in the environment's list. It is looked up again on each
  // call, so a project opened later is found without rebuilding anything.
  project_ = [] {
    auto& projects = GetEnvironment().ProjectList;
    return projects.empty() ? nullptr : &projects.back();
  };
  setHeaderHidden(true);
  setColumnCount(1);
  setFont(GdiFont(0));
  setIconSize(QSize(16, 16));
  setSelectionMode(QAbstractItemView::SingleSelection);
  // A rename starts by clicking an already selected item or by pressing the edit key. edit() below
  // also limits it to list children while offline.
  setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  setItemDelegate(new TreeLabelDelegate(this));
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  popup_ = BuildCommandPopup(kPopupMenu, this, this);
  tip_ = new ProjectTreeTip(this);
  connect(tip_, &QLabel::linkActivated, this, &CProjectManagerView::OnTipLink);
  RebuildTree();
}

CProjectManagerView::~CProjectManagerView() = default;

Project* CProjectManagerView::CurrentProjectOrNull() const { return project_ ? project_() : nullptr; }

// Only online state 0 counts as offline.
bool CProjectManagerView::Offline() const { return onlineState_() == 0; }

QTreeWidgetItem* CProjectManagerView::BranchItem(Branch branch) const {
  const size_t index = size_t(branch);
  // Before RebuildTree, or for a branch past the end of the list, this gives null, which callers
  // treat as no such branch.
  return index < branches_.size() ? branches_[index] : nullptr;
}

QTreeWidgetItem* CProjectManagerView::AddItem(QTreeWidgetItem* parent, const std::u16string& text, int image,
                                              uint32_t data) {
  // A null parent makes a top-level item, as for the project root and the instructions branch.
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
  item->setText(0, ToQString(text));
  item->setIcon(0, QIcon(ProjectTreeImages()[size_t(image)]));
  item->setData(0, kDataRole, QVariant::fromValue<uint>(data));
  // New items are neither editable nor draggable. FillList and RefreshInstructions add those flags
  // to the items that need them.
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

void CProjectManagerView::RebuildTree() {
  // Updates stay off while everything is cleared and refilled. The tip is hidden because it may
  // describe an item that is about to be deleted.
  setUpdatesEnabled(false);
  tip_->HideTip();
  clear();
  // branches_ holds pointers that clear() has just deleted, so it must be emptied too.
  branches_.clear();
  const Project* project = CurrentProjectOrNull();
  std::u16string rootText = ToU16(UiText("TreeProject"));
  // The PLC type's information follows in square brackets when the project has one.
  if (project && project->plcType) rootText += u" [" + project->plcType->Information + u"]";
  QTreeWidgetItem* root = AddItem(nullptr, rootText, ImgProject, 0);
  // BranchOf and BranchItem treat the index into branches_ as the Branch value, so this push order
  // defines them. The root comes first, then the eight kBranches in table order, and the
  // instructions branch last.
  branches_.push_back(root);
  static const std::pair<const char*, int> kBranches[] = {
      {"TreeDataBlock", ImgDataBlocks},          {"TreeSystemBlock", ImgSystemBlock},
      {"TreeProgramBlock", ImgProgramBlocks},    {"TreeFunctionSymbol", ImgFunctionSymbols},
      {"TreeVariableSymbol", ImgVariableSymbols}, {"TreeStatusChart", ImgStatusCharts},
      {"TreeCrossReference", ImgCrossReference}, {"TreeCommunication", ImgCommunication},
  };
  for (const auto& [key, image] : kBranches) branches_.push_back(AddItem(root, ToU16(UiText(key)), image, 0));
  root->setExpanded(root->childCount() > 0);
  // The instructions branch is a second top-level item, not a child of the project root.
  branches_.push_back(AddItem(nullptr, ToU16(UiText("TreeInstructions")), ImgInstructions, 0));
  // NoTable selects nothing in any of the lists.
  for (Branch branch : {Branch::DataBlock, Branch::ProgramBlock, Branch::VariableSymbol, Branch::StatusChart})
    FillList(branch, NoTable);
  RefreshInstructions();
  scrollToTop();
  setUpdatesEnabled(true);
}

// Names come from the model, so after any change the label shows what the model holds.
std::u16string CProjectManagerView::ItemDisplayName(Branch branch, uint32_t id) {
  Project* project = CurrentProjectOrNull();
  if (!project) return {};
  switch (branch) {
    case Branch::DataBlock: return BlockDisplayName(project->dataBlocks.pages, id);
    case Branch::ProgramBlock: return FunctionDisplayName(id, project->programBlocks);
    case Branch::VariableSymbol: return BlockDisplayName(project->symbolTables.tables, id);
    case Branch::StatusChart: return BlockDisplayName(project->statusCharts.charts, id);
    default: return {};
  }
}

void CProjectManagerView::FillList(Branch branch, uint32_t select) {
  QTreeWidgetItem* parent = BranchItem(branch);
  if (!parent) return;
  // The old children are deleted before the project check, so with no project the list is left
  // empty rather than out of date.
  qDeleteAll(parent->takeChildren());
  Project* project = CurrentProjectOrNull();
  if (!project) return;
  std::vector<uint32_t> ids;
  // Data blocks keep this default image, and the other lists override it.
  int image = ImgDataBlock;
  switch (branch) {
    case Branch::DataBlock: ids = project->dataBlocks.pages.ListIds(); break;
    case Branch::ProgramBlock: ids = ListPouNumbers(project->programBlocks); image = ImgPou; break;
    case Branch::VariableSymbol: ids = project->symbolTables.tables.ListIds(); image = ImgSymbolTable; break;
    case Branch::StatusChart: ids = project->statusCharts.charts.ListIds(); image = ImgStatusChart; break;
    default: return;
  }
  for (uint32_t id : ids) {
    QTreeWidgetItem* item = AddItem(parent, ItemDisplayName(branch, id), image, id);
    // Only list children are made editable. The delegate and edit() rely on this.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // An id that matches no child, such as NoTable, selects nothing here.
    if (id == select) setCurrentItem(item);
  }
  parent->setExpanded(parent->childCount() > 0);
}

void CProjectManagerView::RefreshDataBlocks(uint32_t select) { FillList(Branch::DataBlock, select); }
void CProjectManagerView::RefreshProgramBlocks(uint32_t select) { FillList(Branch::ProgramBlock, select); }
void CProjectManagerView::RefreshSymbolTables(uint32_t select) { FillList(Branch::VariableSymbol, select); }
void CProjectManagerView::RefreshStatusCharts(uint32_t select) { FillList(Branch::StatusChart, select); }

void CProjectManagerView::RefreshInstructions() {
  QTreeWidgetItem* root = BranchItem(Branch::Instructions);
  if (!root) return;
  qDeleteAll(root->takeChildren());
  const Project* project = CurrentProjectOrNull();
  if (!project) return;
  const ProgramBlocks& blocks = project->programBlocks;
  // The unit list follows the program blocks' view mode, so a change of mode needs a call to
  // RefreshInstructions.
  for (const InstructionCategory& category : ListInstructionItems(project->managerFun, blocks.viewMode, blocks)) {
    QTreeWidgetItem* parent = AddItem(root, category.text, category.image, 0);
    for (const InstructionItem& unit : category.items) {
      QTreeWidgetItem* item = AddItem(parent, unit.text, unit.image, uint32_t(unit.unitIndex));
      // Only units are made draggable, and mimeData also refuses anything that is not an
      // instruction.
      item->setFlags(item->flags() | Qt::ItemIsDragEnabled);
    }
  }
  root->setExpanded(root->childCount() > 0);
}

int CProjectManagerView::OnFrameAction(int32_t code, GuiDatum datum) {
  // The datum is the id to select in the refreshed list. The rebuild and the instructions refill
  // ignore it.
  const uint32_t select = uint32_t(datum);
  switch (code) {
    case 0x8300: RebuildTree(); break;
    case 0x8301: RefreshDataBlocks(select); break;
    case 0x8303: RefreshProgramBlocks(select); break;
    case 0x8305: RefreshSymbolTables(select); break;
    case 0x8306: RefreshStatusCharts(select); break;
    case 0x8307: RefreshInstructions(); break;
    default: break;
  }
  // Returns 1 for every code, including codes it does not handle.
  return 1;
}

// ---- what an item is ----

std::optional<Branch> CProjectManagerView::BranchOf(const QTreeWidgetItem* item) const {
  // Searches by pointer. A null item, or an item that is not a branch item, gives no branch.
  for (size_t i = 0; item && i < branches_.size(); ++i)
    if (branches_[i] == item) return Branch(i);
  return std::nullopt;
}

std::optional<Branch> CProjectManagerView::ParentBranch(const QTreeWidgetItem* item) const {
  if (!item || !item->parent()) return std::nullopt;
  const std::optional<Branch> branch = BranchOf(item->parent());
  // Only the four list branches have children with ids. Children of other branches, and
  // instructions, give no branch.
  if (branch == Branch::DataBlock || branch == Branch::ProgramBlock || branch == Branch::VariableSymbol ||
      branch == Branch::StatusChart)
    return branch;
  return std::nullopt;
}

bool CProjectManagerView::IsTableChild(const QTreeWidgetItem* item) const { return ParentBranch(item).has_value(); }

bool CProjectManagerView::IsInstruction(const QTreeWidgetItem* item) const {
  // An instruction sits two levels below the instructions branch (branch, then category, then
  // unit), so category items are not instructions.
  return item && item->parent() && item->parent()->parent() &&
         item->parent()->parent() == BranchItem(Branch::Instructions);
}

// The eight branch items, the children of the four lists, and instructions.
bool CProjectManagerView::CanOpen(const QTreeWidgetItem* item) const {
  const std::optional<Branch> branch = BranchOf(item);
  if (branch) return *branch != Branch::Project && *branch != Branch::Instructions;
  return IsTableChild(item) || IsInstruction(item);
}

QTreeWidgetItem* CProjectManagerView::Selected() const {
  QTreeWidgetItem* item = currentItem();
  // The current item counts only while it is also selected, so after a deselect the commands act
  // on nothing.
  return item && item->isSelected() ? item : nullptr;
}

uint32_t CProjectManagerView::ItemId(const QTreeWidgetItem* item) const {
  // A null item gives NoTable.
  return item ? item->data(0, kDataRole).toUInt() : NoTable;
}

// Builds a style option from the item's text, icon and icon size, then asks the style where the
// text goes. A click on the icon or the indentation therefore does not count as a click on the
// label.
bool CProjectManagerView::IsOnLabel(QTreeWidgetItem* item, QPoint point) {
  if (!item) return false;
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  const QModelIndex index = indexFromItem(item);
  option.rect = visualRect(index);
  option.index = index;
  option.features |= QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
  option.text = item->text(0);
  option.icon = item->icon(0);
  option.decorationSize = iconSize();
  const QRect label = style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
  return label.contains(point);
}

// ---- open ----

bool CProjectManagerView::OpenItem(QTreeWidgetItem* item, bool byDoubleClick) {
  if (!item) return false;
  // The project root opens only on a double click, and then as the command to choose the PLC type
  // rather than as a frame event.
  if (item == BranchItem(Branch::Project)) {
    if (!byDoubleClick) return false;
    if (hooks_.postCommand) hooks_.postCommand(CmdChoosePlcType);
    return true;
  }
  if (IsInstruction(item)) {
    // The datum is the unit's index in the unit list of the current view mode.
    NotifyMainFrame(kInsertInstruction, GuiDatum(ItemId(item)));
    return true;
  }
  std::optional<Branch> branch = BranchOf(item);
  GuiDatum datum = 0;
  // A branch item opens with datum 0. A list child opens its own id under its parent branch's
  // event.
  if (!branch) {
    branch = ParentBranch(item);
    if (!branch) return false;
    datum = GuiDatum(ItemId(item));
  }
  switch (*branch) {
    case Branch::DataBlock: NotifyMainFrame(kOpenDataBlock, datum); return true;
    case Branch::SystemBlock: NotifyMainFrame(kOpenSystemBlock, 0); return true;
    case Branch::ProgramBlock: NotifyMainFrame(kOpenBlock, datum); return true;
    case Branch::FunctionSymbol: NotifyMainFrame(kOpenFunctionSymbols, 0); return true;
    case Branch::VariableSymbol: NotifyMainFrame(kOpenSymbolTable, datum); return true;
    case Branch::StatusChart: NotifyMainFrame(kOpenStatusChart, datum); return true;
    case Branch::CrossReference: NotifyMainFrame(kOpenCrossReference, 0); return true;
    case Branch::Communication: NotifyMainFrame(kOpenCommunication, 0); return true;
    default: return false;
  }
}

void CProjectManagerView::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeWidgetItem* item = itemAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && item && item == currentItem() &&
      IsOnLabel(item, event->position().toPoint())) {
    // A double click never starts the rename that its first click may have scheduled.
    edit(indexFromItem(item), DoubleClicked, event);
    // The event is consumed only when OpenItem handles the item. Otherwise the base handler runs
    // as usual.
    if (OpenItem(item, true)) {
      event->accept();
      return;
    }
  }
  QTreeWidget::mouseDoubleClickEvent(event);
}

// ---- popup menu and commands ----

void CProjectManagerView::contextMenuEvent(QContextMenuEvent* event) {
  QTreeWidgetItem* item = itemAt(event->pos());
  // A menu opened from the keyboard uses the selected item, because the pointer position means
  // nothing then.
  if (event->reason() != QContextMenuEvent::Mouse) item = Selected();
  // The popup appears only for the selected item, and only if it can be opened. Anything else goes
  // to the base handler.
  if (!item || item != Selected() || !CanOpen(item) || !popup_) {
    QTreeWidget::contextMenuEvent(event);
    return;
  }
  popup_->exec(event->globalPos());
  event->accept();
}

bool CProjectManagerView::UpdateCommand(int id, CommandUi& ui) {
  bool enabled = false;
  // Command ids are offsets from the environment's command base. Numbers that QueryNumber does not
  // know return false.
  if (!QueryNumber(id - GetEnvironment().CommandBase(), enabled)) return false;
  ui = CommandUi{enabled, false};
  return true;
}

void CProjectManagerView::RunCommand(int id) {
  const int number = id - GetEnvironment().CommandBase();
  bool enabled = false;
  // The enabled check is repeated when the command runs, so a command can never run while
  // disabled.
  if (QueryNumber(number, enabled) && enabled) DoCommand(number);
}

bool CProjectManagerView::QueryNumber(int number, bool& enabled) {
  enabled = false;
  const Project* project = CurrentProjectOrNull();
  QTreeWidgetItem* item = Selected();
  // offline is false when there is no project, so each insert, delete and edit case below stops
  // before project is dereferenced.
  const bool offline = project && Offline();
  const std::optional<Branch> parent = ParentBranch(item);
  const uint32_t id = ItemId(item);
  auto childOf = [&](Branch branch) { return offline && parent == branch; };
  switch (number) {
    case CmdTreeOpen: enabled = CanOpen(item); return true;
    case CmdEditSymbol:
    case CmdEditAddress:
    // Header edits are allowed for any child of the four lists while offline.
    case CmdEditComment: enabled = offline && parent.has_value(); return true;
    case CmdInsertDataBlock: enabled = offline && !project->dataBlocks.pages.ListFreeDefaultIds().empty(); return true;
    case CmdInsertInterrupt: enabled = offline && project->programBlocks.CanInsertInterrupt(); return true;
    case CmdInsertSubroutine: enabled = offline && project->programBlocks.CanInsertSubroutine(); return true;
    case CmdInsertSymbolTable: enabled = offline && !project->symbolTables.tables.ListFreeDefaultIds().empty(); return true;
    case CmdInsertStatusChart: enabled = offline && project->statusCharts.CanInsertChart(); return true;
    // A delete also needs the id to still be in the current table, so an item left over from
    // before a model change stays disabled.
    case CmdDeleteDataBlock: enabled = childOf(Branch::DataBlock) && project->dataBlocks.pages.current.contains(id); return true;
    case CmdDeleteInterrupt:
      enabled = childOf(Branch::ProgramBlock) && project->programBlocks.mainTable.current.contains(id);
      return true;
    case CmdDeleteSubroutine:
      enabled = childOf(Branch::ProgramBlock) && project->programBlocks.subroutineTable.current.contains(id);
      return true;
    case CmdDeleteSymbolTable:
      enabled = childOf(Branch::VariableSymbol) && project->symbolTables.tables.current.contains(id);
      return true;
    case CmdDeleteStatusChart:
      enabled = childOf(Branch::StatusChart) && project->statusCharts.charts.current.contains(id);
      return true;
    default: return false;
  }
}

void CProjectManagerView::DoCommand(int number) {
  if (number == CmdTreeOpen) {
    OpenItem(Selected(), false);
    return;
  }
  // Every other command is enabled only with a project.
  Project& project = *CurrentProjectOrNull();
  switch (number) {
    case CmdEditSymbol:
    case CmdEditAddress:
    // The three edit commands must stay consecutive, because EditHeader turns the number into
    // column 0, 1 or 2.
    case CmdEditComment: EditHeader(number); break;
    case CmdInsertDataBlock: {
      const uint32_t id = project.dataBlocks.InsertPage();
      // NoTable means nothing was added, and the tree and the frame are left alone.
      if (id == NoTable) break;
      RefreshDataBlocks(id);
      NotifyMainFrame(kDataBlockInserted, GuiDatum(id));
      break;
    }
    case CmdInsertInterrupt:
    case CmdInsertSubroutine: {
      ProgramBlocks& blocks = project.programBlocks;
      const bool subroutine = number == CmdInsertSubroutine;
      const uint32_t added = subroutine ? blocks.InsertSubroutine() : blocks.InsertInterrupt();
      if (added == NoTable) break;
      RefreshProgramBlocks(added);
      // New subroutines also appear as call units in the instructions branch, so that branch is
      // refilled too.
      if (subroutine) RefreshInstructions();
      NotifyMainFrame(kBlockInserted, GuiDatum(added));
      break;
    }
    case CmdInsertSymbolTable: {
      const uint32_t id = project.symbolTables.InsertTable();
      if (id == NoTable) break;
      RefreshSymbolTables(id);
      NotifyMainFrame(kSymbolTableInserted, GuiDatum(id));
      break;
    }
    case CmdInsertStatusChart: {
      const uint32_t id = project.statusCharts.InsertChart();
      if (id == NoTable) break;
      RefreshStatusCharts(id);
      NotifyMainFrame(kStatusChartInserted, GuiDatum(id));
      break;
    }
    case CmdDeleteDataBlock: DeleteSelected(Branch::DataBlock, false); break;
    case CmdDeleteInterrupt: DeleteSelected(Branch::ProgramBlock, false); break;
    case CmdDeleteSubroutine: DeleteSelected(Branch::ProgramBlock, true); break;
    case CmdDeleteSymbolTable: DeleteSelected(Branch::VariableSymbol, false); break;
    case CmdDeleteStatusChart: DeleteSelected(Branch::StatusChart, false); break;
    default: break;
  }
}

void CProjectManagerView::DeleteSelected(Branch branch, bool subroutine) {
  QTreeWidgetItem* item = Selected();
  // Does nothing unless the selected item is a child of the branch this command is for.
  if (ParentBranch(item) != branch) return;
  Project& project = *CurrentProjectOrNull();
  const uint32_t id = ItemId(item);
  const QString name = ToQString(ItemDisplayName(branch, id));
  // What goes cannot be brought back: the same question as in the table windows.
  static const std::map<Branch, const char*> kQuestions{{Branch::DataBlock, "AskDeleteDataBlock"},
                                                        {Branch::ProgramBlock, "AskDeleteBlock"},
                                                        {Branch::VariableSymbol, "AskDeleteSymbolTable"},
                                                        {Branch::StatusChart, "AskDeleteStatusChart"}};
  // kQuestions.at throws for a branch that has no question. DoCommand passes only the four list
  // branches.
  if (!ConfirmDeletion(UiText(kQuestions.at(branch)).arg(name))) return;
  uint32_t next = NoTable;
  switch (branch) {
    case Branch::DataBlock:
      next = project.dataBlocks.DeletePage(id);
      // NoTable means nothing was deleted, and the list and the frame are left as they were.
      if (next == NoTable) return;
      // The remaining rows are checked again after a page is removed.
      project.dataBlocks.ValidateRows();
      RefreshDataBlocks(next);
      // The frame gets the id to select next, not the deleted id.
      NotifyMainFrame(kDataBlockDeleted, GuiDatum(next));
      break;
    case Branch::ProgramBlock:
      next = subroutine ? project.programBlocks.DeleteSubroutine(id) : project.programBlocks.DeleteMainOrInterrupt(id);
      if (next == NoTable) return;
      RefreshProgramBlocks(next);
      if (subroutine) RefreshInstructions();
      NotifyMainFrame(kBlockDeleted, GuiDatum(next));
      break;
    case Branch::VariableSymbol:
      next = project.symbolTables.RemoveTable(id);  // validates the remaining rows
      if (next == NoTable) return;
      RefreshSymbolTables(next);
      NotifyMainFrame(kSymbolTableDeleted, GuiDatum(next));
      break;
    case Branch::StatusChart:
      next = project.statusCharts.DeleteChart(id);
      if (next == NoTable) return;
      RefreshStatusCharts(next);
      NotifyMainFrame(kStatusChartDeleted, GuiDatum(next));
      break;
    default: break;
  }
}

// ---- header edits ----

namespace {

// The header operations of the three kinds of table set and of the program blocks, by column
// (0 symbol, 1 address, 2 comment).
template <class Entry>
std::u16string HeaderText(const TableSet<Entry>& set, uint32_t id, int column) {
  // Any column other than 0 and 1 reads the comment.
  return column == 0 ? set.GetSymbol(id) : column == 1 ? set.GetAddress(id) : set.GetComment(id);
}

template <class Entry>
bool SetHeaderText(TableSet<Entry>& set, uint32_t id, int column, const std::u16string& text, uint32_t& newId) {
  // newId stays id unless an address change moves the entry; the move then reports the new id. Any
  // column other than 0 and 2 sets the address.
  newId = id;
  if (column == 0) return set.SetSymbol(text, id);
  if (column == 2) return set.SetComment(id, text);
  return set.SetAddress(id, text, newId);
}

std::u16string PouHeaderText(const ProgramBlocks& blocks, uint32_t number, int column) {
  return column == 0 ? GetPouSymbol(blocks, number) : column == 1 ? GetPouAddress(blocks, number)
                                                                   : GetPouComment(blocks, number);
}

bool SetPouHeaderText(ProgramBlocks& blocks, uint32_t number, int column, const std::u16string& text,
                      uint32_t& newNumber) {
  newNumber = number;
  if (column == 0) return SetPouSymbol(blocks, number, text);
  if (column == 2) return SetPouComment(blocks, number, text);
  // Changing a block's address moves the block, which can give it a new number.
  return blocks.MovePou(number, text, newNumber);
}

}  // namespace

// Status charts are the default case. ParentBranch gives only the four list branches, so no other
// branch reaches it.
std::u16string CProjectManagerView::HeaderOf(const QTreeWidgetItem* item, int column) {
  const std::optional<Branch> branch = ParentBranch(item);
  Project* project = CurrentProjectOrNull();
  if (!branch || !project) return {};
  const uint32_t id = ItemId(item);
  switch (*branch) {
    case Branch::DataBlock: return HeaderText(project->dataBlocks.pages, id, column);
    case Branch::ProgramBlock: return PouHeaderText(project->programBlocks, id, column);
    case Branch::VariableSymbol: return HeaderText(project->symbolTables.tables, id, column);
    default: return HeaderText(project->statusCharts.charts, id, column);
  }
}

void CProjectManagerView::EditHeader(int number) {
  QTreeWidgetItem* item = Selected();
  if (!IsTableChild(item) || !CurrentProjectOrNull() || !Offline() || !hooks_.askText) return;
  // For example, CmdEditAddress gives column 1, which picks the address prompt and
  // TextKind::Address.
  const int column = number - CmdEditSymbol;
  std::u16string text = HeaderOf(item, column);
  const char16_t* prompt = column == 0   ? GetTextInputSymbol()
                           : column == 1 ? GetTextInputAddress()
                                         : GetTextInputComment();
  const TextKind kind = column == 0 ? TextKind::Name : column == 1 ? TextKind::Address : TextKind::Comment;
  // The hook edits text in place and returns true when the user accepts. Cancelling changes
  // nothing.
  if (hooks_.askText(prompt, text, kind)) ApplyHeader(item, column, text);
}

void CProjectManagerView::ApplySymbol(QTreeWidgetItem* item, const std::u16string& text) {
  // An in-place rename made while online is dropped without a message.
  if (Offline()) ApplyHeader(item, 0, text);
}

void CProjectManagerView::ApplyHeader(QTreeWidgetItem* item, int column, const std::u16string& text) {
  const std::optional<Branch> branch = ParentBranch(item);
  Project* project = CurrentProjectOrNull();
  if (!branch || !project) return;
  const uint32_t id = ItemId(item);
  uint32_t newId = id;
  bool changed = false;
  switch (*branch) {
    case Branch::DataBlock: changed = SetHeaderText(project->dataBlocks.pages, id, column, text, newId); break;
    case Branch::ProgramBlock: changed = SetPouHeaderText(project->programBlocks, id, column, text, newId); break;
    case Branch::VariableSymbol: changed = SetHeaderText(project->symbolTables.tables, id, column, text, newId); break;
    default: changed = SetHeaderText(project->statusCharts.charts, id, column, text, newId); break;
  }
  // Only a change the model accepted updates the tree and notifies the frame.
  if (changed) HeaderChanged(item, column, newId);
}

void CProjectManagerView::HeaderChanged(QTreeWidgetItem* item, int column, uint32_t newId) {
  // Dereferenced without checks, because ApplyHeader has just found both the branch and the
  // project.
  const Branch branch = *ParentBranch(item);
  // This is the old id, still held by the item. It is used to relabel the item and for the events
  // of symbol and comment changes.
  const uint32_t id = ItemId(item);
  Project& project = *CurrentProjectOrNull();
  if (column == 1) {
    // The rows' checks go by table order, which the move changed.
    if (branch == Branch::DataBlock) project.dataBlocks.ValidateRows();
    if (branch == Branch::VariableSymbol) project.symbolTables.ValidateRows();
    FillList(branch, newId);  // the item is gone now
  } else {
    // Symbol and comment changes keep the item, so it is relabelled in place.
    item->setText(0, ToQString(ItemDisplayName(branch, id)));
  }
  // The library branch names subroutine calls by their blocks' labels.
  if (branch == Branch::ProgramBlock && column != 2) RefreshInstructions();
  // For example, a comment change in a symbol table sends 0x30F + 2 with the table's id. An
  // address change sends the new id, because the old one may no longer exist.
  NotifyMainFrame(HeaderEventBase(branch) + column, GuiDatum(column == 1 ? newId : id));
}

// Every editor request comes through here, both from the delegate's triggers and from
// mouseDoubleClickEvent.
bool CProjectManagerView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  // These two never open an editor here; the base only drops a rename its first click scheduled.
  if (trigger == DoubleClicked || trigger == CurrentChanged) return QTreeWidget::edit(index, trigger, event);
  // Other triggers open an editor only for list children, and only while offline.
  if (!IsTableChild(itemFromIndex(index)) || !Offline()) return false;
  return QTreeWidget::edit(index, trigger, event);
}

// ---- help and tooltip ----

void CProjectManagerView::keyPressEvent(QKeyEvent* event) {
  // Only F1 without modifiers is handled here. Any other key, or F1 with modifiers, goes to the
  // base handler.
  if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
    OnHelpKey();
    event->accept();
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

void CProjectManagerView::OnHelpKey() {
  QTreeWidgetItem* item = Selected();
  if (!item) return;
  if (IsInstruction(item)) {
    ShowInstructionHelp(int32_t(ItemId(item)));
    return;
  }
  const std::optional<Branch> branch = BranchOf(item);
  const bool branchItem = branch && *branch != Branch::Project && *branch != Branch::Instructions;
  // Branch items and list children open the general help topic, which is passed as an empty name.
  if ((branchItem || IsTableChild(item)) && hooks_.showHelpTopic) hooks_.showHelpTopic(u"");
}

void CProjectManagerView::ShowInstructionHelp(int32_t index) {
  if (!hooks_.showHelpTopic) return;
  // kHelpWithoutTopic and any value above it mean no particular unit, which opens the general
  // topic.
  if (index >= kHelpWithoutTopic) {
    hooks_.showHelpTopic(u"");
    return;
  }
  const Project* project = CurrentProjectOrNull();
  // Negative indexes show nothing, and so do indexes past the end of the unit list below.
  if (!project || index < 0) return;
  const ManagerFun& library = project->managerFun;
  const size_t at = size_t(index);
  switch (project->programBlocks.viewMode) {
    case kViewStl:
      if (at < library.StlUnits.size()) hooks_.showHelpTopic(library.StlUnits[at].Name);
      break;
    case kViewLad:
      if (at < library.LadUnits.size()) hooks_.showHelpTopic(library.LadUnits[at].Name);
      break;
    default: break;
  }
}

void CProjectManagerView::OnTipLink(const QString& link) {
  bool ok = false;
  // The href holds a unit index or kHelpWithoutTopic. A link that is not a number only hides the
  // tip.
  const int index = link.toInt(&ok);
  tip_->HideTip();
  if (ok) ShowInstructionHelp(index);
}

std::u16string CProjectManagerView::GetItemTipText(QPoint point, int32_t& link) {
  // link starts as kHelpWithoutTopic, so the tip of a table or block links to the general help.
  link = kHelpWithoutTopic;
  switch (onlineState_()) {
    case 0: case 1: case 3: case 4: case 5: case 8: case 9: break;
    default: return {};  // a PLC command holds the link
  }
  QTreeWidgetItem* item = itemAt(point);
  const Project* project = CurrentProjectOrNull();
  if (!item || !project) return {};
  const uint32_t id = ItemId(item);
  if (IsInstruction(item)) {
    const ManagerFun& library = project->managerFun;
    const int32_t view = project->programBlocks.viewMode;
    // For an instruction the link is its unit index, so clicking the tip's icon shows help for
    // that unit.
    link = int32_t(id);
    if (view == kViewStl && id < library.StlUnits.size()) return library.StlUnits[id].Comment;
    if (view == kViewLad && id < library.LadUnits.size()) return library.LadUnits[id].Comment;
    return {};
  }
  // The comment of the table or block; one that went away since the last refresh has none.
  auto commentOf = [id](const auto& set) {
    // Looks the id up among the model's current entries, not in the tree.
    const auto* entry = std::decay_t<decltype(set)>::FindEntryById(set.current, id);
    return entry ? entry->header.comment : std::u16string();
  };
  const std::optional<Branch> branch = ParentBranch(item);
  if (!branch) return {};
  switch (*branch) {
    case Branch::DataBlock: return commentOf(project->dataBlocks.pages);
    case Branch::ProgramBlock: {
      const PouEntry* entry = project->programBlocks.FindEntry(id);
      return entry ? entry->header.comment : std::u16string();
    }
    case Branch::VariableSymbol: return commentOf(project->symbolTables.tables);
    default: return commentOf(project->statusCharts.charts);
  }
}

void CProjectManagerView::ShowTip(QPoint viewportPoint, QPoint globalPoint) {
  int32_t link = kHelpWithoutTopic;
  // An empty text gives an empty html string, which hides any tip still showing.
  const QString html = TreeTipHtml(GetItemTipText(viewportPoint, link), link);
  if (html.isEmpty()) {
    tip_->HideTip();
    return;
  }
  tip_->ShowText(html, globalPoint);
}

bool CProjectManagerView::viewportEvent(QEvent* event) {
  // ToolTip events are handled here, so the tree shows its own clickable tip. Returning true stops
  // the base handler from showing another tip.
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    ShowTip(help->pos(), help->globalPos());
    return true;
  }
  return QTreeWidget::viewportEvent(event);
}

// ---- drag ----

QStringList CProjectManagerView::mimeTypes() const { return {QString::fromLatin1(kLibraryUnitMime)}; }

QMimeData* CProjectManagerView::mimeData(const QList<QTreeWidgetItem*>& items) const {
  // Only a single instruction can be dragged. For anything else a null result gives no drag.
  if (items.size() != 1 || !IsInstruction(items.front())) return nullptr;
  // The drag carries the unit index, which a target set up with AcceptLibraryUnitDrops reads back.
  return NewLibraryUnitMime(int32_t(ItemId(items.front())));
}

} }  // namespace Tovra::VarnSoft
