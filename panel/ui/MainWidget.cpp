#include "ui/MainWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMimeData>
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

#include "lib/ExceptionError.h"
#include "lib/PanelEnvironment.h"
#include "lib/PanelUtil.h"
#include "lib/PlcTypeCatalogue.h"
#include "model/LcdImageBuilder.h"
#include "model/ProjectFile.h"
#include "platform/os/LockKeys.h"
#include "ui/EditBitmapLibraryWidget.h"
#include "ui/EditCommSettingWidget.h"
#include "ui/EditHardwareWidget.h"
#include "ui/MainAboutWidget.h"
#include "ui/MainView.h"
#include "ui/MessageBoxWaitWidget.h"
#include "ui/PanelPrompts.h"
#include "ui/PropertyWidgets.h"
#include "ui/UnitGeometry.h"

namespace Tovra::inline VarnPanel {

namespace {

// Position of a kind in the unit variant, which is also its kind code's order.
template <class T, class... Ts>
constexpr int IndexIn(const std::variant<Ts...>*) {
  constexpr bool matches[] = {std::is_same_v<T, Ts>...};
  for (int i = 0; i < static_cast<int>(sizeof...(Ts)); ++i) {
    if (matches[i]) return i;
  }
  return -1;
}
template <class Kind>
constexpr int kKindIndex = IndexIn<Kind>(static_cast<const Unit*>(nullptr));

// The widget that edits a kind's own fields.
template <class Kind>
struct OwnWidget;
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

template <class Kind>
concept HasFont = requires(Kind k) { k.Font; };
template <class Kind>
concept HasAnimation = requires(Kind k) { k.Animation; };

// Loads the unit into its tab's widgets, top to bottom.
template <class Kind>
void LoadTab(const UnitTab& tab, const Kind& unit) {
  tab.base->setContent(unit);
  if constexpr (HasAnimation<Kind>) tab.animation->setContent(unit.Animation);
  if constexpr (HasFont<Kind>) tab.font->setContent(unit.Font);
  static_cast<typename OwnWidget<Kind>::Type*>(tab.own)->setContent(unit);
}

// Reads every widget of the tab back into the unit, top to bottom.
template <class Kind>
void StoreTab(const UnitTab& tab, Kind& unit) {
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

const char* const kUnitIconFiles[12] = {
    ":/res/EditDataPage.png",          ":/res/EditVariable.png",     ":/res/EditTextList.png",
    ":/res/EditBitmapList.png",        ":/res/EditStaticText.png",   ":/res/EditAnimationText.png",
    ":/res/EditStaticBitmap.png",      ":/res/EditAnimationBitmap.png", ":/res/EditStaticProgressBar.png",
    ":/res/EditAnimationProgressBar.png", ":/res/EditDate.png",    ":/res/EditTime.png"};

// The window's own texts: keys of the translation context "MainWidget".
QString Text(const char* key) { return QCoreApplication::translate("MainWidget", key); }

// The environment's link port, made when start-up has not made it yet.
LinkPort& PortOf(PanelEnvironment& environment) {
  if (!environment.Port) environment.InitLink();
  return *environment.Port;
}

QString Pair(int a, int b) { return QStringLiteral("%1, %2").arg(a).arg(b); }

int PageOfSelection(int32_t selection) { return static_cast<int16_t>(static_cast<uint32_t>(selection) >> 16); }

constexpr int kStatusMessageMs = 2000;

}  // namespace

MainWidget::MainWidget(QWidget* parent) : MainWidget(GlobalDisplay(), GlobalEnvironment(), QtPrompts(), parent) {}

MainWidget::MainWidget(DataDisplay& display, PanelEnvironment& environment, PanelPrompts& prompts, QWidget* parent)
    : QMainWindow(parent),
      display(display),
      environment(environment),
      prompts(prompts),
      threadLcdWrite(environment, PortOf(environment)) {
  // The side docks run the whole height; the message output lies between them.
  setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);
  setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
  setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);
  setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
  setupUi(this);
  for (size_t i = 0; i < unitIcons.size(); ++i) unitIcons[i] = QIcon(QString::fromLatin1(kUnitIconFiles[i]));

  messageBoxWait = new MessageBoxWaitWidget(this);
  // The worker's requests wait for their answers: it goes on once the slot here has run.
  threadLcdWrite.connectTo(this, Qt::BlockingQueuedConnection);
  threadLcdWrite.start();

  timerUpdate = new QTimer(this);
  timerUpdate->start(100);

  menuView->addSeparator();
  menuView->addAction(dockWidgetMessageOutput->toggleViewAction());
  menuView->addAction(dockWidgetManager->toggleViewAction());
  menuView->addAction(dockWidgetProperty->toggleViewAction());

  mainView = new MainView(display, environment);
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

  createToolBar();
  createStatusBar();

  messageOutput = new QTextEdit;
  messageOutput->setObjectName(QStringLiteral("messageOutput"));
  messageOutput->setReadOnly(true);
  messageOutput->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  messageOutput->setLineWrapMode(QTextEdit::NoWrap);
  messageOutput->setUndoRedoEnabled(false);
  messageOutput->setHtml(QStringLiteral("<p></p>"));
  dockWidgetMessageOutput->setWidget(messageOutput);

  managerTree = new QTreeWidget;
  managerTree->setObjectName(QStringLiteral("managerTree"));
  managerTree->setColumnCount(3);
  managerTree->header()->resizeSection(0, 170);
  managerTree->header()->resizeSection(1, 60);
  managerTree->header()->resizeSection(2, 60);
  // A right click reaches the tree's viewport, the menu key the tree itself.
  managerTree->installEventFilter(this);
  managerTree->viewport()->installEventFilter(this);
  managerTree->addAction(actionEditRemove);
  updateManager();
  dockWidgetManager->setWidget(managerTree);

  propertyTabs = new QTabWidget;
  propertyTabs->setObjectName(QStringLiteral("propertyTabs"));
  createTabEmpty();
  createTabDataPage();
  createUnitTab(kKindIndex<EditVariable>, "xtbVariable", false, true, new EditVariableWidget, &MainWidget::widgetVariableChanged);
  createUnitTab(kKindIndex<EditDate>, "xtbDate", false, true, new EditDateWidget, &MainWidget::widgetDateChanged);
  createUnitTab(kKindIndex<EditTime>, "xtbTime", false, true, new EditTimeWidget, &MainWidget::widgetTimeChanged);
  createUnitTab(kKindIndex<EditTextList>, "xtbTextList", false, true, new EditTextListWidget, &MainWidget::widgetTextListChanged);
  createUnitTab(kKindIndex<EditBitmapList>, "xtbBitmapList", false, false, new EditBitmapListWidget(display, environment), &MainWidget::widgetBitmapListChanged);
  createUnitTab(kKindIndex<EditStaticText>, "xtbStaticText", false, true, new EditStaticTextWidget, &MainWidget::widgetStaticTextChanged);
  createUnitTab(kKindIndex<EditAnimationText>, "xtbAnimationText", true, true, new EditStaticTextWidget, &MainWidget::widgetAnimationTextChanged);
  createUnitTab(kKindIndex<EditStaticBitmap>, "xtbStaticBitmap", false, false, new EditStaticBitmapWidget(display, environment), &MainWidget::widgetStaticBitmapChanged);
  createUnitTab(kKindIndex<EditAnimationBitmap>, "xtbAnimationBitmap", true, false, new EditStaticBitmapWidget(display, environment), &MainWidget::widgetAnimationBitmapChanged);
  createUnitTab(kKindIndex<EditStaticProgressBar>, "xtbStaticProgressBar", false, false, new EditStaticProgressBarWidget, &MainWidget::widgetStaticProgressBarChanged);
  createUnitTab(kKindIndex<EditAnimationProgressBar>, "xtbAnimationProgressBar", true, false, new EditStaticProgressBarWidget, &MainWidget::widgetAnimationProgressBarChanged);
  updatePropertySelect();
  dockWidgetProperty->setWidget(propertyTabs);

  // The canvas takes the spare height; the message output starts a few lines high.
  resizeDocks({dockWidgetMessageOutput}, {120}, Qt::Vertical);

  if (askSaveModified() && createFile()) projectRefresh();

  connect(actionFileNew, &QAction::triggered, this, &MainWidget::fileNew);
  connect(actionFileOpen, &QAction::triggered, this, &MainWidget::fileOpen);
  connect(actionFileSave, &QAction::triggered, this, &MainWidget::fileSave);
  connect(actionFileSaveAs, &QAction::triggered, this, &MainWidget::fileSaveAs);
  connect(actionFileExit, &QAction::triggered, this, &MainWidget::fileExit);
  connect(actionEditCut, &QAction::triggered, this, &MainWidget::editCut);
  connect(actionEditCopy, &QAction::triggered, this, &MainWidget::editCopy);
  connect(actionEditPaste, &QAction::triggered, this, &MainWidget::editPaste);
  connect(actionEditRemove, &QAction::triggered, this, &MainWidget::editRemove);
  connect(actionEditMoveUp, &QAction::triggered, this, &MainWidget::editMoveUp);
  connect(actionEditMoveDown, &QAction::triggered, this, &MainWidget::editMoveDown);
  connect(actionEditDataPage, &QAction::triggered, this, &MainWidget::editAddDataPage);
  connect(actionEditVariable, &QAction::triggered, this, &MainWidget::editAddVariable);
  connect(actionEditDate, &QAction::triggered, this, &MainWidget::editAddDate);
  connect(actionEditTime, &QAction::triggered, this, &MainWidget::editAddTime);
  connect(actionEditTextList, &QAction::triggered, this, &MainWidget::editAddTextList);
  connect(actionEditBitmapList, &QAction::triggered, this, &MainWidget::editAddBitmapList);
  connect(actionEditStaticText, &QAction::triggered, this, &MainWidget::editAddStaticText);
  connect(actionEditAnimationText, &QAction::triggered, this, &MainWidget::editAddAnimationText);
  connect(actionEditStaticBitmap, &QAction::triggered, this, &MainWidget::editAddStaticBitmap);
  connect(actionEditAnimationBitmap, &QAction::triggered, this, &MainWidget::editAddAnimationBitmap);
  connect(actionEditStaticProgressBar, &QAction::triggered, this, &MainWidget::editAddStaticProgressBar);
  connect(actionEditAnimationProgressBar, &QAction::triggered, this, &MainWidget::editAddAnimationProgressBar);
  connect(actionToolsCompile, &QAction::triggered, this, &MainWidget::toolsCompile);
  connect(actionToolsDownload, &QAction::triggered, this, &MainWidget::toolsDownload);
  connect(actionViewGrid, &QAction::triggered, this, &MainWidget::viewGrid);
  connect(actionViewSnapToGrid, &QAction::triggered, this, &MainWidget::viewSnapToGrid);
  connect(actionViewScale100, &QAction::triggered, this, &MainWidget::viewScale100);
  connect(actionViewScale200, &QAction::triggered, this, &MainWidget::viewScale200);
  connect(actionViewScale300, &QAction::triggered, this, &MainWidget::viewScale300);
  connect(actionViewScale400, &QAction::triggered, this, &MainWidget::viewScale400);
  connect(actionViewPlcType, &QAction::triggered, this, &MainWidget::viewPlcType);
  connect(actionViewHardware, &QAction::triggered, this, &MainWidget::viewHardware);
  connect(actionViewBitmapLibary, &QAction::triggered, this, &MainWidget::viewBitmapLibary);
  connect(actionViewCommSetting, &QAction::triggered, this, &MainWidget::viewCommSetting);
  connect(actionHelpAbout, &QAction::triggered, this, &MainWidget::helpAbout);
  connect(actionHelpContents, &QAction::triggered, this, &MainWidget::helpContents);
  connect(actionHelpSelectLang_en_US, &QAction::triggered, this, &MainWidget::helpSelectLang_en_US);
  connect(actionHelpSelectLang_zh_CN, &QAction::triggered, this, &MainWidget::helpSelectLang_zh_CN);
  connect(actionHelpSelectLang_pty_PTY, &QAction::triggered, this, &MainWidget::helpSelectLang_pty_PTY);

  connect(mainView, &MainView::projectFileDropped, this, &MainWidget::projectFileDropped);
  connect(mainView, &MainView::selectionChanged, this, &MainWidget::updateManagerSelect);
  connect(mainView, &MainView::selectionChanged, this, &MainWidget::updatePropertySelect);
  connect(mainView, &MainView::selectionChanged, this, &MainWidget::updateWindowModified);
  connect(mainView, &MainView::positionChanged, this, &MainWidget::updateManagerPosition);
  connect(mainView, &MainView::positionChanged, this, &MainWidget::updatePropertyPosition);
  connect(mainView, &MainView::positionChanged, this, &MainWidget::updateWindowModified);
  connectTree(true);
  connect(timerUpdate, &QTimer::timeout, this, &MainWidget::updateActionStatus);
  connect(timerUpdate, &QTimer::timeout, this, &MainWidget::updateStatusBar);
}

MainWidget::~MainWidget() = default;

QMenu* MainWidget::canvasMenu() const { return mainView->contextMenu(); }

QLabel* MainWidget::statusCell(int index) const {
  QLabel* const cells[] = {labelNetwork, labelRow, labelCol, labelCap, labelNum, labelScrl};
  return index >= 0 && index < 6 ? cells[index] : nullptr;
}

void MainWidget::createToolBar() {
  toolBarStandard = new QToolBar(Text("xlbToolbarStandard"), this);
  toolBarStandard->setObjectName(QStringLiteral("toolBarStandard"));
  toolBarStandard->setIconSize(QSize(16, 16));
  toolBarStandard->addActions({actionFileNew, actionFileOpen, actionFileSave});
  toolBarStandard->addSeparator();
  toolBarStandard->addActions({actionViewGrid, actionViewSnapToGrid, actionViewScale100, actionViewScale200, actionViewScale300,
                               actionViewScale400, actionViewHardware, actionViewBitmapLibary, actionViewCommSetting});
  toolBarStandard->addSeparator();
  toolBarStandard->addActions({actionEditCut, actionEditCopy, actionEditPaste});
  toolBarStandard->addSeparator();
  toolBarStandard->addActions({actionEditDataPage, actionEditVariable, actionEditDate, actionEditTime, actionEditTextList,
                               actionEditBitmapList, actionEditStaticText, actionEditAnimationText, actionEditStaticBitmap,
                               actionEditAnimationBitmap, actionEditStaticProgressBar, actionEditAnimationProgressBar});
  toolBarStandard->addSeparator();
  toolBarStandard->addActions({actionEditRemove, actionEditMoveUp, actionEditMoveDown});
  toolBarStandard->addSeparator();
  toolBarStandard->addActions({actionToolsCompile, actionToolsDownload});
  addToolBar(toolBarStandard);
}

void MainWidget::createStatusBar() {
  labelStatusMessage = new QLabel;
  labelStatusMessage->setTextFormat(Qt::PlainText);
  labelStatusMessage->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  labelStatusMessage->setMinimumSize(150, labelStatusMessage->sizeHint().height());
  statusBarThis->addPermanentWidget(labelStatusMessage);

  progressBarStatus = new QProgressBar;
  progressBarStatus->setRange(0, 1000);
  progressBarStatus->setValue(0);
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
  labelNetwork = cell(QStringLiteral("NETWORK:9999"));
  labelRow = cell(QStringLiteral("ROW:9999"));
  labelCol = cell(QStringLiteral("COL:9999"));
  labelCap = cell(QStringLiteral("CAP"));
  labelNum = cell(QStringLiteral("NUM"));
  labelScrl = cell(QStringLiteral("SCRL"));
}

void MainWidget::createTabEmpty() { propertyTabs->addTab(new QWidget, Text("xtbEmpty")); }

void MainWidget::createTabDataPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  dataPageWidget = new DataPageWidget(page);
  layout->addWidget(dataPageWidget);
  layout->addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
  connect(dataPageWidget, &DataPageWidget::contentChanged, this, &MainWidget::widgetDataPageChanged);
  propertyTabs->addTab(page, Text("xtbDataPage"));
}

void MainWidget::createUnitTab(int kindIndex, const char* titleKey, bool animation, bool font, QWidget* own,
                               void (MainWidget::*changed)()) {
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
    tab.font = new EditFontWidget(environment, page);
    layout->addWidget(tab.font);
  }
  own->setParent(page);
  tab.own = own;
  layout->addWidget(own);
  // The text list takes the spare height; the other tabs keep their widgets at the top.
  const bool textList = kindIndex == kKindIndex<EditTextList>;
  layout->addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, textList ? QSizePolicy::Minimum : QSizePolicy::Expanding));
  tab.index = propertyTabs->addTab(page, Text(titleKey));
  connectTabChanges(tab, changed);
}

void MainWidget::connectTabChanges(const UnitTab& tab, void (MainWidget::*changed)()) {
  connect(tab.base, &EditBaseWidget::contentChanged, this, changed);
  if (tab.animation) connect(tab.animation, &EditAnimationWidget::contentChanged, this, changed);
  if (tab.font) connect(tab.font, &EditFontWidget::contentChanged, this, changed);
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
    connect(w, &EditBitmapListWidget::bitmapLibraryChanged, mainView, &MainView::updateBitmapBuffer);
  }
  if (auto* w = qobject_cast<EditStaticBitmapWidget*>(tab.own)) {
    connect(w, &EditStaticBitmapWidget::contentChanged, this, changed);
    connect(w, &EditStaticBitmapWidget::bitmapLibraryChanged, this, &MainWidget::updateWindowModified);
    connect(w, &EditStaticBitmapWidget::bitmapLibraryChanged, mainView, &MainView::updateBitmapBuffer);
  }
}

// ---- window state ----

void MainWidget::setCurrentFile(const QString& name) {
  currentFile = name;
  setWindowModified(false);
  setWindowTitle(QStringLiteral("%1[*] - %2").arg(name.isEmpty() ? Text("xUntitled") : name, ApplicationTitle()));
}

bool MainWidget::askSaveModified() {
  if (!isWindowModified()) return true;
  const QMessageBox::StandardButton answer =
      prompts.Question(this, ApplicationTitle(), Text("xSaveModifiedAsk"), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (answer == QMessageBox::Yes) return fileSave();
  return answer == QMessageBox::No;
}

void MainWidget::updateWindowModified() { setWindowModified(true); }

void MainWidget::updateActionStatus() {
  actionViewGrid->setChecked(display.Grid);
  actionViewScale100->setChecked(display.Scale == 1);
  actionViewScale200->setChecked(display.Scale == 2);
  actionViewScale300->setChecked(display.Scale == 3);
  actionViewScale400->setChecked(display.Scale == 4);
  actionHelpSelectLang_en_US->setChecked(environment.Lang == 1);
  actionHelpSelectLang_zh_CN->setChecked(environment.Lang == 2);
  actionHelpSelectLang_pty_PTY->setChecked(environment.Lang == 3);
}

void MainWidget::updateStatusBar() {
  labelNetwork->clear();
  labelRow->clear();
  labelCol->clear();
  const plat::LockKeys keys = plat::ReadLockKeys();
  labelCap->setText(keys.capsLock ? QStringLiteral("CAP") : QString());
  labelNum->setText(keys.numLock ? QStringLiteral("NUM") : QString());
  labelScrl->setText(keys.scrollLock ? QStringLiteral("SCRL") : QString());
}

void MainWidget::closeEvent(QCloseEvent* event) {
  // The worker sends its questions and progress here with blocking calls while it downloads:
  // the window waits for it only when it is idle.
  if (threadLcdWrite.isBusy()) {
    event->ignore();
    return;
  }
  if (askSaveModified()) {
    threadLcdWrite.stop();
    event->accept();
  } else {
    event->ignore();
  }
}

void MainWidget::fileExit() { close(); }

bool MainWidget::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == managerTree || watched == managerTree->viewport()) && event->type() == QEvent::ContextMenu) {
    mainView->contextMenu()->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
  }
  return false;
}

// ---- help ----

void MainWidget::selectLanguage(int lang) {
  if (environment.Lang == lang) return;
  if (prompts.Question(this, ApplicationTitle(), Text("ExitTovraLcdToChangeOption"), QMessageBox::Yes | QMessageBox::No) !=
      QMessageBox::Yes) {
    return;
  }
  // Stored even when the close is cancelled: the language changes at the next start.
  environment.Lang = lang;
  close();
}

void MainWidget::helpSelectLang_en_US() { selectLanguage(1); }
void MainWidget::helpSelectLang_zh_CN() { selectLanguage(2); }
void MainWidget::helpSelectLang_pty_PTY() { selectLanguage(3); }

void MainWidget::helpContents() {
  // The help pages lie in the help folder next to the program, one per language.
  const QString folder = ApplicationFolder() + QStringLiteral("/help/panel/");
  QString page = folder + QStringLiteral("index.") + environment.LangSuffix + QStringLiteral(".html");
  if (!QFileInfo(page).isFile()) page = folder + QStringLiteral("index.en_US.html");
  // A desktop without a browser would otherwise leave the command without any answer: the path
  // lets the user open the page by other means.
  if (!prompts.OpenUrl(QUrl::fromLocalFile(page))) {
    prompts.Warning(this, ApplicationTitle(), Text("xCannotOpenHelpPage") + u'\n' + QDir::toNativeSeparators(page));
  }
}

void MainWidget::helpAbout() {
  MainAboutWidget about(this);
  prompts.Exec(about);
}

// ---- manager tree ----

bool MainWidget::UnitLabel(const Unit& unit, int& iconIndex, QString& label) {
  const int kind = static_cast<int>(unit.index());
  if (kind < 0 || kind >= kUnitKindCount) return false;
  iconIndex = kind + 1;
  label = QCoreApplication::translate("QObject", kUnitLabelKeys[kind]);
  return true;
}

void MainWidget::connectTree(bool on) {
  if (on) {
    connect(managerTree, &QTreeWidget::currentItemChanged, this, &MainWidget::managerSelectChanged, Qt::UniqueConnection);
  } else {
    disconnect(managerTree, &QTreeWidget::currentItemChanged, this, &MainWidget::managerSelectChanged);
  }
}

void MainWidget::updateManager() {
  connectTree(false);
  managerTree->clear();
  managerTree->setHeaderLabels({Text("xlbName"), Text("X, Y"), Text("W, H")});
  const QString pageLabel = QCoreApplication::translate("QObject", "xlbDataPage");
  QList<QTreeWidgetItem*> pages;
  for (size_t p = 0; p < display.Pages.size(); ++p) {
    auto* pageItem = new QTreeWidgetItem;
    pageItem->setIcon(0, unitIcons[0]);
    pageItem->setText(0, pageLabel + QStringLiteral(" [%1]").arg(p + 1));
    const std::vector<Unit>& units = display.Pages[p].Units;
    for (size_t u = 0; u < units.size(); ++u) {
      int icon = 0;
      QString label;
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
  for (QTreeWidgetItem* item : pages) item->setExpanded(true);
  selectTreeItem();
  connectTree(true);
}

void MainWidget::selectTreeItem() {
  QTreeWidgetItem* pageItem = managerTree->topLevelItem(PageOfSelection(display.UnitSelection));
  if (!pageItem) return;
  QTreeWidgetItem* unitItem = pageItem->child(display.UnitSelection & 0xFFFF);
  managerTree->setCurrentItem(unitItem ? unitItem : pageItem);
}

void MainWidget::updateManagerSelect() {
  connectTree(false);
  selectTreeItem();
  connectTree(true);
}

void MainWidget::updateManagerPosition() {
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
  int32_t key = -1;
  if (QTreeWidgetItem* parentItem = current->parent()) {
    const int p = managerTree->indexOfTopLevelItem(parentItem);
    const int c = parentItem->indexOfChild(current);
    if (p >= 0 && c >= 0) key = MakeSelection(p, c);
  } else {
    const int p = managerTree->indexOfTopLevelItem(current);
    if (p >= 0) key = MakeSelection(p, kPageItself);
  }
  if (key == display.UnitSelection) return;
  display.UnitSelection = key;
  mainView->update();
  updatePropertySelect();
  setWindowModified(true);
}

// ---- property dock ----

void MainWidget::updatePropertySelect() {
  if (Unit* unit = display.CurrentUnit()) {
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
  if (const Unit* unit = display.CurrentUnit()) unitTabs[unit->index()].base->setContent(UnitBase(*unit));
}

template <class Kind>
void MainWidget::unitTabChanged() {
  Unit* unit = display.CurrentUnit();
  Kind* typed = unit ? std::get_if<Kind>(unit) : nullptr;
  // A tab the user opened by hand for another kind edits nothing.
  if (!typed) return;
  StoreTab(unitTabs[kKindIndex<Kind>], *typed);
  mainView->update();
  updateManagerPosition();
  setWindowModified(true);
}

void MainWidget::widgetEmptyChanged() {}

void MainWidget::widgetDataPageChanged() {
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

// ---- file commands ----

void MainWidget::projectRefresh() {
  mainView->endDrag();
  mainView->updateBitmapBuffer();
  mainView->resetImages();
  updateManager();
  updatePropertySelect();
}

void MainWidget::editRefresh() {
  // The page and unit lists changed: a drag still under way would refer to another unit.
  mainView->endDrag();
  mainView->update();
  updateManager();
  updatePropertySelect();
  setWindowModified(true);
}

bool MainWidget::createFile() {
  if (NewProject(display)) {
    setCurrentFile(QString());
    statusBar()->showMessage(Text("xFileCreated"), kStatusMessageMs);
    return true;
  }
  prompts.Critical(this, ApplicationTitle(), Text("xCannotCreateFile"));
  statusBar()->showMessage(Text("xFileCreatingCanceled"), kStatusMessageMs);
  return false;
}

bool MainWidget::loadFile(const QString& name) {
  if (LoadProject(display, name)) {
    setCurrentFile(name);
    statusBar()->showMessage(Text("xFileLoaded"), kStatusMessageMs);
    return true;
  }
  prompts.Critical(this, ApplicationTitle(), Text("xCannotReadFile"));
  statusBar()->showMessage(Text("xFileLoadingCanceled"), kStatusMessageMs);
  return false;
}

bool MainWidget::saveFile(const QString& name) {
  QString why;
  if (SaveProject(display, name, &why)) {
    setCurrentFile(name);
    statusBar()->showMessage(Text("xFileSaved"), kStatusMessageMs);
    return true;
  }
  // The file and the system's reason (a full disk, a size limit, a folder gone) under the message.
  prompts.Critical(this, ApplicationTitle(), why.isEmpty() ? Text("xCannotWriteFile") : Text("xCannotWriteFile") + QStringLiteral("\r\n") + why);
  statusBar()->showMessage(Text("xFileSavingCanceled"), kStatusMessageMs);
  return false;
}

void MainWidget::fileNew() {
  // The docks keep the sizes the user gave them: only the window's construction sets them.
  if (askSaveModified() && createFile()) projectRefresh();
}

void MainWidget::fileOpen() {
  if (!askSaveModified()) return;
  const QString name = prompts.OpenFileName(this, Text("xOpenProjectFile"), QStringLiteral("."), Text("xTovraLcdEditorProjectFiles (*.qmx)"));
  if (name.isEmpty()) return;
  if (loadFile(name)) projectRefresh();
}

void MainWidget::projectFileDropped(const QString* path) {
  if (!path) return;
  if (askSaveModified() && loadFile(*path)) projectRefresh();
}

bool MainWidget::fileSave() {
  if (!currentFile.isEmpty()) return saveFile(currentFile);
  return fileSaveAs();
}

bool MainWidget::fileSaveAs() {
  const QString name = prompts.SaveFileName(this, Text("xSaveProjectFile"), QStringLiteral("."), Text("xTovraLcdEditorProjectFiles (*.qmx)"));
  if (name.isEmpty()) return false;
  return saveFile(WithProjectSuffix(name));
}

// ---- edit commands ----

namespace {

void PutOnClipboard(int kind, const QByteArray& buffer) {
  if (kind != kClipboardUnit && kind != kClipboardPage) return;
  auto* mime = new QMimeData;
  mime->setData(QString::fromLatin1(kind == kClipboardUnit ? kUnitMimeType : kPageMimeType), buffer);
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->clear();
  clipboard->setMimeData(mime);
}

}  // namespace

void MainWidget::editCopy() {
  QByteArray buffer;
  PutOnClipboard(display.CopySelection(buffer), buffer);
}

void MainWidget::editCut() {
  QByteArray buffer;
  const int kind = display.CutSelection(buffer);
  if (kind != kClipboardUnit && kind != kClipboardPage) return;
  editRefresh();
  PutOnClipboard(kind, buffer);
}

void MainWidget::editPaste() {
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  if (!mime) return;
  const QByteArray unitRecord = mime->data(QString::fromLatin1(kUnitMimeType));
  const QByteArray pageRecord = mime->data(QString::fromLatin1(kPageMimeType));
  if (PasteClipboardRecords(display, unitRecord, pageRecord)) editRefresh();
}

void MainWidget::editAddDataPage() {
  display.AddPage(DataPage{});
  editRefresh();
}

void MainWidget::insertUnit(Unit unit) {
  // The text kinds take the project's default font rather than the environment's.
  std::visit(
      [&](auto& u) {
        if constexpr (HasFont<std::decay_t<decltype(u)>>) u.Font = display.Font;
      },
      unit);
  display.InsertUnit(unit);
  editRefresh();
}

void MainWidget::editAddVariable() { insertUnit(EditVariable{}); }
void MainWidget::editAddDate() { insertUnit(EditDate{}); }
void MainWidget::editAddTime() { insertUnit(EditTime{}); }
void MainWidget::editAddTextList() { insertUnit(EditTextList{}); }
void MainWidget::editAddBitmapList() { insertUnit(EditBitmapList{}); }
void MainWidget::editAddStaticText() { insertUnit(EditStaticText{}); }
void MainWidget::editAddAnimationText() { insertUnit(EditAnimationText{}); }
void MainWidget::editAddStaticBitmap() { insertUnit(EditStaticBitmap{}); }
void MainWidget::editAddAnimationBitmap() { insertUnit(EditAnimationBitmap{}); }
void MainWidget::editAddStaticProgressBar() { insertUnit(EditStaticProgressBar{}); }
void MainWidget::editAddAnimationProgressBar() { insertUnit(EditAnimationProgressBar{}); }

void MainWidget::editRemove() {
  if (display.RemoveSelection()) editRefresh();
}

void MainWidget::editMoveUp() {
  if (display.MoveUp()) editRefresh();
}

void MainWidget::editMoveDown() {
  if (display.MoveDown()) editRefresh();
}

// ---- view commands ----

void MainWidget::viewGrid() {
  display.Grid = !display.Grid;
  mainView->updateGridImage();
  setWindowModified(true);
}

void MainWidget::setScale(int scale) {
  display.Scale = scale;
  mainView->updateGridImage();
  setWindowModified(true);
}

void MainWidget::viewScale100() { setScale(1); }
void MainWidget::viewScale200() { setScale(2); }
void MainWidget::viewScale300() { setScale(3); }
void MainWidget::viewScale400() { setScale(4); }

void MainWidget::viewSnapToGrid() {
  auto snap = [&](Unit* unit) {
    const QPoint at = UnitPosition(unit);
    SetUnitPosition(unit, SnapCoordinate(at.x(), display.GridWidth), SnapCoordinate(at.y(), display.GridHeight));
  };
  if (Unit* unit = display.CurrentUnit()) {
    snap(unit);
    mainView->update();
    updateManagerPosition();
    updatePropertyPosition();
    setWindowModified(true);
    return;
  }
  if (!display.CurrentPage()) return;
  const std::vector<Unit*> units = display.CurrentPageUnits();
  if (units.empty()) return;
  for (Unit* unit : units) snap(unit);
  mainView->update();
  updateManager();
  updatePropertyPosition();
  setWindowModified(true);
}

void MainWidget::viewPlcType() {
  const QList<const PlcTypeEntry*> types = GlobalCatalogue().List();
  QStringList items;
  int current = 0;
  for (const PlcTypeEntry* type : types) {
    if (type == CurrentPlcType()) current = static_cast<int>(items.size());
    items.append(type->PlcName() + QStringLiteral(" (%1K)").arg(type->SizeBinaryLcd() / 1024.0, 0, 'f', 2));
  }
  QString answer;
  if (!prompts.Item(this, ApplicationTitle(), Text("xSelectPlcType"), items, current, answer)) return;
  const qsizetype chosen = items.indexOf(answer);
  if (chosen >= 0 && GlobalCatalogue().Select(types[chosen]->PlcName())) {
    environment.PlcName = CurrentPlcType()->PlcName();
    updatePropertySelect();
  } else {
    prompts.Critical(this, ApplicationTitle(), Text("xPlcTypeError"));
  }
}

void MainWidget::viewHardware() {
  EditHardwareWidget dialog(environment, this);
  dialog.setContent(display);
  if (prompts.Exec(dialog) != QDialog::Accepted) return;
  dialog.getContent(display);
  mainView->resetImages();
  setWindowModified(true);
}

void MainWidget::viewBitmapLibary() {
  QString picked;
  if (!RunBitmapLibrary(this, display, environment, QString(), picked, &prompts)) return;
  mainView->updateBitmapBuffer();
  mainView->update();
  setWindowModified(true);
}

void MainWidget::viewCommSetting() {
  EditCommSettingWidget dialog(this);
  dialog.setContent(environment.LinkType, environment.LinkStation, environment.LinkName, environment.LinkParameter);
  if (prompts.Exec(dialog) != QDialog::Accepted) return;
  dialog.getContent(environment.LinkType, environment.LinkStation, environment.LinkName, environment.LinkParameter);
}

// ---- compile and download ----

bool MainWidget::buildImage(LcdImageBuilder& builder, bool toOutput) {
  try {
    builder.Build(display);
  } catch (const ExceptionError& error) {
    const QString text = error.Text();
    if (toOutput) {
      for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        if (!line.isEmpty()) outputPlainText(line);
      }
    }
    prompts.Critical(this, ApplicationTitle(), text);
    // The unit that caused the error is shown; a drag under way would move another one.
    mainView->endDrag();
    display.UnitSelection = builder.ErrorSelection();
    mainView->update();
    updateManagerSelect();
    updatePropertySelect();
    setWindowModified(true);
    return false;
  }
  const PlcTypeEntry* type = CurrentPlcType();
  const qint64 limit = type ? type->SizeBinaryLcd() : 0;
  if (builder.Image().size() <= limit) return true;
  const QString sizeError =
      Text("xBinarySizeOverflow:%1>%2").arg(QString::number(builder.Image().size()), QString::number(limit));
  if (toOutput) outputPlainText(sizeError);
  prompts.Critical(this, ApplicationTitle(), sizeError);
  return false;
}

void MainWidget::outputPlainText(const QString& text) {
  const QString line = text.toHtmlEscaped();
  swapMessageOutput(&line);
}

void MainWidget::toolsCompile() {
  LcdImageBuilder builder;
  if (!buildImage(builder, true)) return;
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->clear(QClipboard::Clipboard);
  clipboard->setText(builder.DumpLcdImage(), QClipboard::Clipboard);
  outputPlainText(Text("xCompileOuput%1Byte").arg(builder.Image().size()));
}

void MainWidget::toolsDownload() {
  LcdImageBuilder builder;
  if (!buildImage(builder, false)) return;
  // While a transfer runs the worker refuses another image, and its wait box stays as it is. A
  // transfer it takes starts from a fresh box: no state of the last one, a pressed Cancel
  // above all, may reach it. Its first request is answered only after this command returns.
  if (threadLcdWrite.download(builder.Image())) messageBoxWait->restart();
}

// ---- worker requests ----

namespace {

// An input dialog of the worker's requests: the main window's title over the label.
void PrepareInput(QInputDialog& dialog, const QString& label) {
  dialog.setWindowTitle(ApplicationTitle());
  dialog.setLabelText(label);
}

}  // namespace

void MainWidget::swapInputGetDouble(double* result, const QString* label, double value, double min, double max,
                                    int decimals, bool* ok) {
  QInputDialog dialog(this);
  PrepareInput(dialog, *label);
  dialog.setInputMode(QInputDialog::DoubleInput);
  dialog.setDoubleRange(min, max);
  dialog.setDoubleDecimals(decimals);
  dialog.setDoubleValue(value);
  const bool accepted = prompts.Exec(dialog) == QDialog::Accepted;
  *result = accepted ? dialog.doubleValue() : value;
  if (ok) *ok = accepted;
}

void MainWidget::swapInputGetInt(int* result, const QString* label, int value, int min, int max, int step, bool* ok) {
  QInputDialog dialog(this);
  PrepareInput(dialog, *label);
  dialog.setInputMode(QInputDialog::IntInput);
  dialog.setIntRange(min, max);
  dialog.setIntStep(step);
  dialog.setIntValue(value);
  const bool accepted = prompts.Exec(dialog) == QDialog::Accepted;
  *result = accepted ? dialog.intValue() : value;
  if (ok) *ok = accepted;
}

void MainWidget::swapInputGetItem(QString* result, const QString* label, const QStringList* items, int current,
                                  bool editable, bool* ok) {
  QInputDialog dialog(this);
  PrepareInput(dialog, *label);
  dialog.setComboBoxItems(*items);
  dialog.setComboBoxEditable(editable);
  dialog.setTextValue(items->value(current));
  const bool accepted = prompts.Exec(dialog) == QDialog::Accepted;
  *result = accepted ? dialog.textValue() : items->value(current);
  if (ok) *ok = accepted;
}

void MainWidget::swapInputGetText(QString* result, const QString* label, const QString* text, bool* ok) {
  QInputDialog dialog(this);
  PrepareInput(dialog, *label);
  dialog.setTextEchoMode(QLineEdit::Normal);
  dialog.setTextValue(*text);
  const bool accepted = prompts.Exec(dialog) == QDialog::Accepted;
  *result = accepted ? dialog.textValue() : QString();
  if (ok) *ok = accepted;
}

void MainWidget::swapInputGetPassword(QString* result, const QString* label, const QString* password, bool* ok) {
  QInputDialog dialog(this);
  PrepareInput(dialog, *label);
  dialog.setTextEchoMode(QLineEdit::Password);
  dialog.setTextValue(*password);
  const bool accepted = prompts.Exec(dialog) == QDialog::Accepted;
  *result = accepted ? dialog.textValue() : QString();
  if (ok) *ok = accepted;
}

void MainWidget::swapInputGetCommSettings(int* type, int* station, QString* name, QString* parameter, bool* ok) {
  EditCommSettingWidget dialog(this);
  dialog.setContent(*type, *station, *name, *parameter);
  const bool accepted = prompts.Exec(dialog) == QDialog::Accepted;
  if (accepted) dialog.getContent(*type, *station, *name, *parameter);
  if (ok) *ok = accepted;
}

int MainWidget::runMessageBox(int icon, const QString& text, int buttons) {
  QMessageBox box(QMessageBox::Icon(icon), ApplicationTitle(), text, QMessageBox::StandardButtons(buttons), this,
                  Qt::Dialog);
  // Error texts carry file names and signs such as '<': never markup.
  box.setTextFormat(Qt::PlainText);
  if (prompts.Exec(box) == -1) return QMessageBox::Cancel;
  return box.standardButton(box.clickedButton());
}

void MainWidget::swapMessageBoxCritical(int* result, const QString* text, int button) {
  *result = runMessageBox(QMessageBox::Critical, *text, button);
}

void MainWidget::swapMessageBoxInformation(int* result, const QString* text, int button) {
  *result = runMessageBox(QMessageBox::Information, *text, button);
}

void MainWidget::swapMessageBoxQuestion(int* result, const QString* text, int button) {
  *result = runMessageBox(QMessageBox::Question, *text, button);
}

void MainWidget::swapMessageBoxWarning(int* result, const QString* text, int button) {
  *result = runMessageBox(QMessageBox::Warning, *text, button);
}

void MainWidget::showOutput(const QString& text, bool replace) {
  if (text.isEmpty()) {
    outputLines.clear();
    outputLines.showIn(messageOutput);
    return;
  }
  if (dockWidgetMessageOutput->isHidden()) dockWidgetMessageOutput->show();
  if (replace) {
    outputLines.replaceLast(text);
  } else {
    outputLines.append(text);
  }
  outputLines.showIn(messageOutput);
}

void MainWidget::swapMessageOutput(const QString* text) { showOutput(*text, false); }

void MainWidget::swapMessageOutputModify(const QString* text) { showOutput(*text, true); }

void MainWidget::swapMessageStatusBar(const QString* text, int progress) {
  if (progress >= 0 && progress <= MessageBoxWaitWidget::kDone) {
    labelStatusMessage->setText(*text);
    progressBarStatus->setValue(progress);
  } else {
    labelStatusMessage->clear();
    progressBarStatus->setValue(0);
  }
}

void MainWidget::swapMessageBoxWait(const QString* text, int progress, const QString* title, const QString* type,
                                    bool record) {
  messageBoxWait->showProgress(*text, progress, *title, *type, record, false);
}

void MainWidget::swapMessageBoxWaitModify(const QString* text, int progress, const QString* title,
                                          const QString* type, bool record) {
  messageBoxWait->showProgress(*text, progress, *title, *type, record, true);
}

void MainWidget::swapMessageBoxWaitCancel(bool* result) { *result = messageBoxWait->cancelRequested(); }

}  // namespace Tovra::VarnPanel
