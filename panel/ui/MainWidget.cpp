/*
 * Builds the main window around the page canvas, which sits in a scroll area, with a message
 * output dock, a manager tree dock, a property tab dock and a status bar, and keeps them in step
 * with display.UnitSelection. Canvas signals update the tree row, the property tab and the
 * modified flag. A tree click writes a new selection into the display and loads the matching tab.
 * A tab edit writes its widgets back into the selected unit and refreshes the canvas and that tree
 * row. Tree rebuilds and programmatic selections disconnect the tree's signal first, so they never
 * feed back into the selection. A 100 ms timer refreshes the action states and status cells, and
 * projectRefresh, handed to the file handler, rebuilds the canvas, tree and tabs after a project
 * change.
 */
#include "ui/MainWidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <type_traits>

#include "lib/PanelEnvironment.h"
#include "lib/PanelUtil.h"
#include "platform/os/LockKeys.h"
#include "ui/MainView.h"
#include "ui/MessageBoxWaitWidget.h"
#include "ui/PanelPrompts.h"
#include "ui/PropertyWidgets.h"
#include "ui/UnitGeometry.h"

namespace Tovra { inline namespace VarnPanel {

namespace {

// Position of a kind in the unit variant, which is also its kind code's order.
template <class T, class... Ts>
constexpr int IndexIn(const std::variant<Ts...>*) {
  // One flag per variant alternative; the loop returns the first match, so for std::variant<A, B,
  // C> IndexIn<B> is 1, and a type absent from the list gives -1.
  constexpr bool matches[] = {std::is_same_v<T, Ts>...};
  for (int i = 0; i < static_cast<int>(sizeof...(Ts)); ++i) {
    if (matches[i]) return i;
  }
  return -1;
}
// The null pointer only carries the variant type for deduction and is never dereferenced, so the
// whole lookup happens at compile time.
template <class Kind>
constexpr int kKindIndex = IndexIn<Kind>(static_cast<const Unit*>(nullptr));

// The widget that edits a kind's own fields.
template <class Kind>
struct OwnWidget;
// Maps each kind to the class that createUnitTab gives as that kind's own widget; LoadTab and
// StoreTab cast tab.own to this type, so the two must agree.
template <>
struct OwnWidget<EditVariable> { using Type = EditVariableWidget; };
template <>
struct OwnWidget<EditDate> { using Type = EditDateWidget; };
template <>
struct OwnWidget<EditTime> { using Type = EditTimeWidget; };
template <>
struct OwnWidget<EditTextList> { using Type = EditTextListWidget; };
template <>
struct OwnWidget<EditBitmapList> { using Type = EditBitmapListWidget; };
template <>
struct OwnWidget<EditStaticText> { using Type = EditStaticTextWidget; };
// The animated kinds reuse the static widgets; their extra animation fields go through the tab's
// separate animation widget.
template <>
struct OwnWidget<EditAnimationText> { using Type = EditStaticTextWidget; };
template <>
struct OwnWidget<EditStaticBitmap> { using Type = EditStaticBitmapWidget; };
template <>
struct OwnWidget<EditAnimationBitmap> { using Type = EditStaticBitmapWidget; };
template <>
struct OwnWidget<EditStaticProgressBar> { using Type = EditStaticProgressBarWidget; };
template <>
struct OwnWidget<EditAnimationProgressBar> { using Type = EditStaticProgressBarWidget; };

// Loads the unit into its tab's widgets, top to bottom.
template <class Kind>
void LoadTab(const UnitTab& tab, const Kind& unit) {
  // Optional parts are compiled in only for kinds that have them, so tab.animation and tab.font
  // are touched only where createUnitTab was told to make them.
  tab.base->setContent(unit);
  if constexpr (HasAnimation<Kind>) tab.animation->setContent(unit.Animation);
  if constexpr (HasFont<Kind>) tab.font->setContent(unit.Font);
  static_cast<typename OwnWidget<Kind>::Type*>(tab.own)->setContent(unit);
}

// Reads every widget of the tab back into the unit, top to bottom.
template <class Kind>
void StoreTab(const UnitTab& tab, Kind& unit) {
  // Mirrors LoadTab part for part, so a load followed by a store leaves the unit as it was.
  tab.base->getContent(unit);
  if constexpr (HasAnimation<Kind>) tab.animation->getContent(unit.Animation);
  if constexpr (HasFont<Kind>) tab.font->getContent(unit.Font);
  static_cast<typename OwnWidget<Kind>::Type*>(tab.own)->getContent(unit);
}

// The tree labels of the kinds, in kind order (context QObject).
const char* const kUnitLabelKeys[kUnitKindCount] = {
    "xlbEditVariable",     "xlbEditTextList",         "xlbEditBitmapList",           "xlbEditStaticText",
    "xlbEditAnimationText", "xlbEditStaticBitmap",     "xlbEditAnimationBitmap",      "xlbEditStaticProgressBar",
    "xlbEditAnimationProgressBar", "xlbEditDate",     "xlbEditTime"};

// Index 0 is the data page icon and the kind icons follow in kind order, which is why UnitLabel
// returns kind + 1: the first kind gets icon 1.
const char* const kUnitIconFiles[12] = {
    ":/res/EditDataPage.png",          ":/res/EditVariable.png",     ":/res/EditTextList.png",
    ":/res/EditBitmapList.png",        ":/res/EditStaticText.png",   ":/res/EditAnimationText.png",
    ":/res/EditStaticBitmap.png",      ":/res/EditAnimationBitmap.png", ":/res/EditStaticProgressBar.png",
    ":/res/EditAnimationProgressBar.png", ":/res/EditDate.png",    ":/res/EditTime.png"};

// The environment's link port, made when start-up has not made it yet.
LinkPort& PortOf(PanelEnvironment& environment) {
  // Called from the member initializer list, so the port exists before threadLcdWrite is built
  // with it.
  if (!environment.Port) environment.InitLink();
  return *environment.Port;
}

// Formats a coordinate pair for the tree columns, e.g. Pair(12, 40) gives "12, 40".
QString Pair(int a, int b) { return QStringLiteral("%1, %2").arg(a).arg(b); }

// The page sits in the high 16 bits and the unit in the low 16 (read elsewhere with & 0xFFFF).
// Shifting as unsigned then narrowing keeps the sign, so a selection of -1 gives page -1, and
// topLevelItem then returns null. 0x00020003 gives page 2, unit 3.
int PageOfSelection(int32_t selection) { return static_cast<int16_t>(static_cast<uint32_t>(selection) >> 16); }

}  // namespace

// Delegates to the full constructor with the global display and environment and the Qt dialog
// prompts.
MainWidget::MainWidget(QWidget* parent) : MainWidget(GlobalDisplay(), GlobalEnvironment(), QtPrompts(), parent) {}

MainWidget::MainWidget(DataDisplay& display, PanelEnvironment& environment, PanelPrompts& prompts, QWidget* parent)
    : QMainWindow(parent),
      display(display),
      environment(environment),
      prompts(prompts),
      threadLcdWrite(environment, PortOf(environment)),
      workerPrompts(*this, prompts),
      files(*this, display, prompts, [this] { projectRefresh(); }),
      compileDownload(*this, display, prompts, workerPrompts),
      commands(*this, display, environment, prompts, files, compileDownload) {
  // The side docks run the whole height; the message output lies between them.
  setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);
  setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
  setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);
  setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
  // Creates the designer-made menus, actions, docks and statusBarThis that the rest of the
  // constructor fills.
  setupUi(this);
  // Loads one icon per slot from the Qt resource paths, in the order of kUnitIconFiles.
  for (size_t i = 0; i < unitIcons.size(); ++i) unitIcons[i] = QIcon(QString::fromLatin1(kUnitIconFiles[i]));

  messageBoxWait = new MessageBoxWaitWidget(this);
  // The worker's requests wait for their answers: it goes on once the slot here has run.
  threadLcdWrite.connectTo(this, Qt::BlockingQueuedConnection);
  // Started only after the connection is made, so no request from the worker is emitted
  // unconnected.
  threadLcdWrite.start();

  timerUpdate = new QTimer(this);
  // The timeout is connected at the end of the constructor, once the status cells and actions
  // exist.
  timerUpdate->start(100);

  menuView->addSeparator();
  menuView->addAction(dockWidgetMessageOutput->toggleViewAction());
  menuView->addAction(dockWidgetManager->toggleViewAction());
  menuView->addAction(dockWidgetProperty->toggleViewAction());

  // Made without a parent; setWidget below hands ownership to the scroll area.
  mainView = new MainView(display, environment);
  // The same action objects serve the menu bar and the canvas menu, so enabling one enables both.
  for (QAction* action : {actionEditCut, actionEditCopy, actionEditPaste, actionEditRemove, actionEditMoveUp, actionEditMoveDown}) {
    mainView->contextMenu()->addAction(action);
  }
  // Del, Up and Down act on the focused canvas (Del also on the focused tree) only: in the
  // text fields, spin boxes, lists and the tree those keys keep their own meaning.
  mainView->addActions({actionEditRemove, actionEditMoveUp, actionEditMoveDown});

  scrollArea = new QScrollArea;
  scrollArea->setObjectName(QStringLiteral("scrollArea"));
  scrollArea->setBackgroundRole(QPalette::Dark);
  scrollArea->setWidget(mainView);
  setCentralWidget(scrollArea);

  toolBarStandard = commands.createToolBar();
  // Must run before setPanes, which takes the status label and progress bar created here.
  createStatusBar();

  messageOutput = new QTextEdit;
  messageOutput->setObjectName(QStringLiteral("messageOutput"));
  messageOutput->setReadOnly(true);
  messageOutput->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  messageOutput->setLineWrapMode(QTextEdit::NoWrap);
  messageOutput->setUndoRedoEnabled(false);
  messageOutput->setHtml(QStringLiteral("<p></p>"));
  dockWidgetMessageOutput->setWidget(messageOutput);
  // Gives the prompt helper the panes where the worker's text, status, progress and wait box
  // appear.
  workerPrompts.setPanes({messageOutput, dockWidgetMessageOutput, labelStatusMessage, progressBarStatus, messageBoxWait});

  managerTree = new QTreeWidget;
  managerTree->setObjectName(QStringLiteral("managerTree"));
  // Columns are name, position and size, filled by updateManager; the widths are in pixels.
  managerTree->setColumnCount(3);
  managerTree->header()->resizeSection(0, 170);
  managerTree->header()->resizeSection(1, 60);
  managerTree->header()->resizeSection(2, 60);
  // A right click reaches the tree's viewport, the menu key the tree itself.
  managerTree->installEventFilter(this);
  managerTree->viewport()->installEventFilter(this);
  managerTree->addAction(actionEditRemove);
  // The tree is filled before it goes into its dock, and updateManager reconnects its selection
  // signal on the way out.
  updateManager();
  dockWidgetManager->setWidget(managerTree);

  propertyTabs = new QTabWidget;
  propertyTabs->setObjectName(QStringLiteral("propertyTabs"));
  // Tab order matters: the empty tab is index 0 and the data page tab index 1, which
  // updatePropertySelect selects by number.
  createTabEmpty();
  createTabDataPage();
  // Each unit tab is stored under its kind index; the two flags choose the animation and font
  // widgets, so the bitmap and progress bar tabs get no font part.
  createUnitTab(kKindIndex<EditVariable>, "xtbVariable", false, true, new EditVariableWidget, &MainWidget::widgetVariableChanged);
  createUnitTab(kKindIndex<EditDate>, "xtbDate", false, true, new EditDateWidget, &MainWidget::widgetDateChanged);
  createUnitTab(kKindIndex<EditTime>, "xtbTime", false, true, new EditTimeWidget, &MainWidget::widgetTimeChanged);
  createUnitTab(kKindIndex<EditTextList>, "xtbTextList", false, true, new EditTextListWidget(prompts), &MainWidget::widgetTextListChanged);
  createUnitTab(kKindIndex<EditBitmapList>, "xtbBitmapList", false, false, new EditBitmapListWidget(display, environment, prompts), &MainWidget::widgetBitmapListChanged);
  createUnitTab(kKindIndex<EditStaticText>, "xtbStaticText", false, true, new EditStaticTextWidget, &MainWidget::widgetStaticTextChanged);
  createUnitTab(kKindIndex<EditAnimationText>, "xtbAnimationText", true, true, new EditStaticTextWidget, &MainWidget::widgetAnimationTextChanged);
  createUnitTab(kKindIndex<EditStaticBitmap>, "xtbStaticBitmap", false, false, new EditStaticBitmapWidget(display, environment, prompts), &MainWidget::widgetStaticBitmapChanged);
  createUnitTab(kKindIndex<EditAnimationBitmap>, "xtbAnimationBitmap", true, false, new EditStaticBitmapWidget(display, environment, prompts), &MainWidget::widgetAnimationBitmapChanged);
  createUnitTab(kKindIndex<EditStaticProgressBar>, "xtbStaticProgressBar", false, false, new EditStaticProgressBarWidget, &MainWidget::widgetStaticProgressBarChanged);
  createUnitTab(kKindIndex<EditAnimationProgressBar>, "xtbAnimationProgressBar", true, false, new EditStaticProgressBarWidget, &MainWidget::widgetAnimationProgressBarChanged);
  // Runs only after every tab exists, since it may select any of them.
  updatePropertySelect();
  dockWidgetProperty->setWidget(propertyTabs);

  // The canvas takes the spare height; the message output starts a few lines high.
  resizeDocks({dockWidgetMessageOutput}, {120}, Qt::Vertical);

  // The window starts with a new, empty project.
  files.fileNew();

  commands.connectActions();

  // The dropped path goes straight to the file handler.
  connect(mainView, &MainView::projectFileDropped, this, [this](const QString* path) { files.projectFileDropped(path); });
  connect(mainView, &MainView::selectionChanged, this, &MainWidget::updateManagerSelect);
  connect(mainView, &MainView::selectionChanged, this, &MainWidget::updatePropertySelect);
  connect(mainView, &MainView::selectionChanged, this, &MainWidget::updateWindowModified);
  connect(mainView, &MainView::positionChanged, this, &MainWidget::updateManagerPosition);
  connect(mainView, &MainView::positionChanged, this, &MainWidget::updatePropertyPosition);
  connect(mainView, &MainView::positionChanged, this, &MainWidget::updateWindowModified);
  // Qt::UniqueConnection in connectTree keeps this from doubling the connection updateManager
  // already made.
  connectTree(true);
  connect(timerUpdate, &QTimer::timeout, this, &MainWidget::updateActionStatus);
  connect(timerUpdate, &QTimer::timeout, this, &MainWidget::updateStatusBar);
}

MainWidget::~MainWidget() = default;

QMenu* MainWidget::canvasMenu() const { return mainView->contextMenu(); }

// Cells in status bar order: network, row, column, caps, num, scroll; any other index yields null.
QLabel* MainWidget::statusCell(int index) const {
  QLabel* const cells[] = {labelNetwork, labelRow, labelCol, labelCap, labelNum, labelScrl};
  return index >= 0 && index < 6 ? cells[index] : nullptr;
}

void MainWidget::createStatusBar() {
  labelStatusMessage = new QLabel;
  labelStatusMessage->setTextFormat(Qt::PlainText);
  labelStatusMessage->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  labelStatusMessage->setMinimumSize(150, labelStatusMessage->sizeHint().height());
  statusBarThis->addPermanentWidget(labelStatusMessage);

  progressBarStatus = new QProgressBar;
  // A scale of 0 to 1000 gives the progress bar tenths of a percent.
  progressBarStatus->setRange(0, 1000);
  progressBarStatus->setValue(0);
  // At least one line of the application font high.
  progressBarStatus->setMinimumSize(300, QFontMetrics(QApplication::font()).height());
  progressBarStatus->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  statusBarThis->addPermanentWidget(progressBarStatus);

  // The sample texts give each cell its width; the first timer tick sets the real texts.
  auto cell = [&](const QString& sample) {
    auto* label = new QLabel(sample);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumSize(label->sizeHint());
    statusBarThis->addPermanentWidget(label);
    return label;
  };
  // Each sample is the widest text its cell is meant to hold, so the bar does not shift when the
  // real text changes.
  labelNetwork = cell(QStringLiteral("NETWORK:9999"));
  labelRow = cell(QStringLiteral("ROW:9999"));
  labelCol = cell(QStringLiteral("COL:9999"));
  labelCap = cell(QStringLiteral("CAP"));
  labelNum = cell(QStringLiteral("NUM"));
  labelScrl = cell(QStringLiteral("SCRL"));
}

void MainWidget::createTabEmpty() { propertyTabs->addTab(new QWidget, MainWindowText("xtbEmpty")); }

void MainWidget::createTabDataPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  dataPageWidget = new DataPageWidget(page);
  layout->addWidget(dataPageWidget);
  // The expanding spacer keeps the group mask editor at the top of the tab.
  layout->addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
  connect(dataPageWidget, &DataPageWidget::contentChanged, this, &MainWidget::widgetDataPageChanged);
  propertyTabs->addTab(page, MainWindowText("xtbDataPage"));
}

void MainWidget::createUnitTab(int kindIndex, const char* titleKey, bool animation, bool font, QWidget* own,
                               void (MainWidget::*changed)()) {
  // Builds one property tab for a kind: the base widget, the optional animation and font widgets
  // and the kind's own widget, stacked top to bottom in the order LoadTab and StoreTab use.
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  UnitTab& tab = unitTabs[kindIndex];
  tab.base = new EditBaseWidget(page);
  layout->addWidget(tab.base);
  if (animation) {
    tab.animation = new EditAnimationWidget(page);
    layout->addWidget(tab.animation);
  }
  if (font) {
    tab.font = new EditFontWidget(environment, prompts, page);
    layout->addWidget(tab.font);
  }
  // The caller creates the own widget without a parent; reparenting hands ownership to the tab
  // page.
  own->setParent(page);
  tab.own = own;
  layout->addWidget(own);
  // The text list takes the spare height; the other tabs keep their widgets at the top.
  const bool textList = kindIndex == kKindIndex<EditTextList>;
  layout->addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, textList ? QSizePolicy::Minimum : QSizePolicy::Expanding));
  // The tab's position is kept so updatePropertySelect can switch to it.
  tab.index = propertyTabs->addTab(page, MainWindowText(titleKey));
  connectTabChanges(tab, changed);
}

void MainWidget::connectTabChanges(const UnitTab& tab, void (MainWidget::*changed)()) {
  // Every part of a tab reports to the one slot given for the kind, which reads the whole tab
  // back.
  connect(tab.base, &EditBaseWidget::contentChanged, this, changed);
  if (tab.animation) connect(tab.animation, &EditAnimationWidget::contentChanged, this, changed);
  if (tab.font) connect(tab.font, &EditFontWidget::contentChanged, this, changed);
  // qobject_cast finds the own widget's real class, since tab.own is stored as a plain QWidget.
  if (auto* w = qobject_cast<EditVariableWidget*>(tab.own)) connect(w, &EditVariableWidget::contentChanged, this, changed);
  if (auto* w = qobject_cast<EditDateWidget*>(tab.own)) connect(w, &EditDateWidget::contentChanged, this, changed);
  if (auto* w = qobject_cast<EditTimeWidget*>(tab.own)) connect(w, &EditTimeWidget::contentChanged, this, changed);
  if (auto* w = qobject_cast<EditTextListWidget*>(tab.own)) connect(w, &EditTextListWidget::contentChanged, this, changed);
  if (auto* w = qobject_cast<EditStaticTextWidget*>(tab.own)) connect(w, &EditStaticTextWidget::contentChanged, this, changed);
  if (auto* w = qobject_cast<EditStaticProgressBarWidget*>(tab.own)) connect(w, &EditStaticProgressBarWidget::contentChanged, this, changed);
  // The bitmap widgets may also have changed the library in its dialog.
  if (auto* w = qobject_cast<EditBitmapListWidget*>(tab.own)) {
    connect(w, &EditBitmapListWidget::contentChanged, this, changed);
    connect(w, &EditBitmapListWidget::bitmapLibraryChanged, this, &MainWidget::updateWindowModified);
    // A changed library rebuilds the canvas's bitmap cache, so pages show the new bitmaps.
    connect(w, &EditBitmapListWidget::bitmapLibraryChanged, mainView, &MainView::updateBitmapBuffer);
  }
  if (auto* w = qobject_cast<EditStaticBitmapWidget*>(tab.own)) {
    connect(w, &EditStaticBitmapWidget::contentChanged, this, changed);
    connect(w, &EditStaticBitmapWidget::bitmapLibraryChanged, this, &MainWidget::updateWindowModified);
    connect(w, &EditStaticBitmapWidget::bitmapLibraryChanged, mainView, &MainView::updateBitmapBuffer);
  }
}

// ---- window state ----

void MainWidget::updateWindowModified() { setWindowModified(true); }

void MainWidget::updateActionStatus() { commands.updateActionStatus(); }

void MainWidget::updateStatusBar() {
  // The network, row and column cells are blanked on every tick.
  labelNetwork->clear();
  labelRow->clear();
  labelCol->clear();
  // The lock keys are read from the system on each 100 ms tick, so the cells follow key presses
  // made in other windows too.
  const plat::LockKeys keys = plat::ReadLockKeys();
  labelCap->setText(keys.capsLock ? QStringLiteral("CAP") : QString());
  labelNum->setText(keys.numLock ? QStringLiteral("NUM") : QString());
  labelScrl->setText(keys.scrollLock ? QStringLiteral("SCRL") : QString());
}

void MainWidget::closeEvent(QCloseEvent* event) {
  // The worker sends its questions and progress here with blocking calls while it downloads:
  // the window waits for it only when it is idle.
  if (threadLcdWrite.isBusy()) {
    // Ignoring the close keeps the window and its slots alive while the worker may still block on
    // them.
    event->ignore();
    return;
  }
  // A true answer means the user saved or chose to discard, so the worker is stopped before the
  // window accepts the close.
  if (files.askSaveModified()) {
    threadLcdWrite.stop();
    event->accept();
  } else {
    event->ignore();
  }
}

bool MainWidget::eventFilter(QObject* watched, QEvent* event) {
  // A context menu on the tree or its viewport shows the canvas menu at the pointer, and returning
  // true stops the tree's own handling; every other event passes through.
  if ((watched == managerTree || watched == managerTree->viewport()) && event->type() == QEvent::ContextMenu) {
    mainView->contextMenu()->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
  }
  return false;
}

// ---- manager tree ----

bool MainWidget::UnitLabel(const Unit& unit, int& iconIndex, QString& label) {
  // Gives false for a kind outside the label table and leaves both outputs untouched; otherwise
  // icon 0 stays reserved for pages.
  const int kind = static_cast<int>(unit.index());
  if (kind < 0 || kind >= kUnitKindCount) return false;
  iconIndex = kind + 1;
  label = QCoreApplication::translate("QObject", kUnitLabelKeys[kind]);
  return true;
}

void MainWidget::connectTree(bool on) {
  if (on) {
    // UniqueConnection makes repeated calls with true safe.
    connect(managerTree, &QTreeWidget::currentItemChanged, this, &MainWidget::managerSelectChanged, Qt::UniqueConnection);
  } else {
    disconnect(managerTree, &QTreeWidget::currentItemChanged, this, &MainWidget::managerSelectChanged);
  }
}

void MainWidget::updateManager() {
  // Disconnected so that clearing and refilling the tree cannot call managerSelectChanged and
  // rewrite the selection.
  connectTree(false);
  managerTree->clear();
  managerTree->setHeaderLabels({MainWindowText("xlbName"), MainWindowText("X, Y"), MainWindowText("W, H")});
  const QString pageLabel = QCoreApplication::translate("QObject", "xlbDataPage");
  QList<QTreeWidgetItem*> pages;
  for (size_t p = 0; p < display.Pages.size(); ++p) {
    auto* pageItem = new QTreeWidgetItem;
    pageItem->setIcon(0, unitIcons[0]);
    // Pages and units are numbered from 1 in the tree, e.g. the first page reads "[1]".
    pageItem->setText(0, pageLabel + QStringLiteral(" [%1]").arg(p + 1));
    const std::vector<Unit>& units = display.Pages[p].Units;
    for (size_t u = 0; u < units.size(); ++u) {
      int icon = 0;
      QString label;
      // The result is ignored: an unknown kind keeps icon 0 and an empty label.
      UnitLabel(units[u], icon, label);
      const QRect extent = UnitExtent(display, &units[u]);
      auto* unitItem = new QTreeWidgetItem(pageItem);
      unitItem->setIcon(0, unitIcons[icon]);
      unitItem->setText(0, label + QStringLiteral(" [%1]").arg(u + 1));
      unitItem->setText(1, Pair(extent.left(), extent.top()));
      unitItem->setText(2, Pair(extent.width(), extent.height()));
    }
    pages.append(pageItem);
  }
  managerTree->addTopLevelItems(pages);
  // Expanded only after insertion, since Qt expands only items that are in a tree.
  for (QTreeWidgetItem* item : pages) item->setExpanded(true);
  selectTreeItem();
  connectTree(true);
}

void MainWidget::selectTreeItem() {
  // An out-of-range page, such as -1, gives a null item and leaves the current item as it is.
  QTreeWidgetItem* pageItem = managerTree->topLevelItem(PageOfSelection(display.UnitSelection));
  if (!pageItem) return;
  // When the low half names no child, the page item itself becomes current.
  QTreeWidgetItem* unitItem = pageItem->child(display.UnitSelection & 0xFFFF);
  managerTree->setCurrentItem(unitItem ? unitItem : pageItem);
}

void MainWidget::updateManagerSelect() {
  // Selecting from code with the signal off keeps the tree from writing the selection back.
  connectTree(false);
  selectTreeItem();
  connectTree(true);
}

void MainWidget::updateManagerPosition() {
  // Updates only the selected row's text, which is cheaper than the full rebuild in updateManager.
  QTreeWidgetItem* pageItem = managerTree->topLevelItem(PageOfSelection(display.UnitSelection));
  QTreeWidgetItem* unitItem = pageItem ? pageItem->child(display.UnitSelection & 0xFFFF) : nullptr;
  const Unit* unit = display.CurrentUnit();
  if (!unitItem || !unit) return;
  const QRect extent = UnitExtent(display, unit);
  unitItem->setText(1, Pair(extent.left(), extent.top()));
  unitItem->setText(2, Pair(extent.width(), extent.height()));
}

void MainWidget::managerSelectChanged(QTreeWidgetItem* current, QTreeWidgetItem*) {
  // The tree can lose its current item; that selects nothing new.
  if (!current) return;
  // A key stays -1 when the item cannot be placed in the tree.
  int32_t key = -1;
  if (QTreeWidgetItem* parentItem = current->parent()) {
    const int p = managerTree->indexOfTopLevelItem(parentItem);
    const int c = parentItem->indexOfChild(current);
    if (p >= 0 && c >= 0) key = MakeSelection(p, c);
  } else {
    const int p = managerTree->indexOfTopLevelItem(current);
    if (p >= 0) key = MakeSelection(p, kPageItself);
  }
  // Clicking the already selected item changes nothing and leaves the modified flag alone.
  if (key == display.UnitSelection) return;
  display.UnitSelection = key;
  mainView->update();
  updatePropertySelect();
  setWindowModified(true);
}

// ---- property dock ----

void MainWidget::updatePropertySelect() {
  if (Unit* unit = display.CurrentUnit()) {
    // Dispatches on the unit's kind to its tab; with no unit but a page selected, the data page
    // tab is shown, and with neither the tabs stay as they are.
    std::visit(
        [&](const auto& u) {
          using Kind = std::decay_t<decltype(u)>;
          const UnitTab& tab = unitTabs[kKindIndex<Kind>];
          LoadTab(tab, u);
          propertyTabs->setCurrentIndex(tab.index);
        },
        *unit);
  } else if (DataPage* page = display.CurrentPage()) {
    dataPageWidget->setContent(page->GroupMask);
    propertyTabs->setCurrentIndex(1);
  }
}

void MainWidget::updatePropertyPosition() {
  // A unit's variant index is its kind index, so it picks the same tab entry; only the base part
  // is reloaded, since a drag moves position alone.
  if (const Unit* unit = display.CurrentUnit()) unitTabs[unit->index()].base->setContent(UnitBase(*unit));
}

template <class Kind>
void MainWidget::unitTabChanged() {
  // Shared by every tab's change slot; the kind is fixed at compile time by the slot that calls
  // it.
  Unit* unit = display.CurrentUnit();
  Kind* typed = unit ? std::get_if<Kind>(unit) : nullptr;
  // A tab the user opened by hand for another kind edits nothing.
  if (!typed) return;
  // The whole tab is stored, not just the widget that changed.
  StoreTab(unitTabs[kKindIndex<Kind>], *typed);
  mainView->update();
  updateManagerPosition();
  setWindowModified(true);
}

// The empty tab has no fields to store.
void MainWidget::widgetEmptyChanged() {}

void MainWidget::widgetDataPageChanged() {
  // With no page selected, the edit is dropped.
  if (DataPage* page = display.CurrentPage()) {
    dataPageWidget->getContent(page->GroupMask);
    setWindowModified(true);
  }
}

void MainWidget::widgetVariableChanged() { unitTabChanged<EditVariable>(); }
void MainWidget::widgetDateChanged() { unitTabChanged<EditDate>(); }
void MainWidget::widgetTimeChanged() { unitTabChanged<EditTime>(); }
void MainWidget::widgetTextListChanged() { unitTabChanged<EditTextList>(); }
void MainWidget::widgetBitmapListChanged() { unitTabChanged<EditBitmapList>(); }
void MainWidget::widgetStaticTextChanged() { unitTabChanged<EditStaticText>(); }
void MainWidget::widgetAnimationTextChanged() { unitTabChanged<EditAnimationText>(); }
void MainWidget::widgetStaticBitmapChanged() { unitTabChanged<EditStaticBitmap>(); }
void MainWidget::widgetAnimationBitmapChanged() { unitTabChanged<EditAnimationBitmap>(); }
void MainWidget::widgetStaticProgressBarChanged() { unitTabChanged<EditStaticProgressBar>(); }
void MainWidget::widgetAnimationProgressBarChanged() { unitTabChanged<EditAnimationProgressBar>(); }

// ---- project ----

void MainWidget::projectRefresh() {
  // Ending the drag first keeps the canvas from moving a unit of the new project with an old
  // press.
  mainView->endDrag();
  // The bitmap cache is rebuilt before resetImages, which repaints the canvas.
  mainView->updateBitmapBuffer();
  mainView->resetImages();
  // The tree is rebuilt before the tabs are loaded for the selection.
  updateManager();
  updatePropertySelect();
}

} }  // namespace Tovra::VarnPanel
