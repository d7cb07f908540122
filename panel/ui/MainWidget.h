// VarnPanel's main window: menus, tool bar and status bar, the page canvas in the middle, the
// manager tree, the property dock and the message output around it, and the commands behind
// the menus. The project is the editor's one DataDisplay; the window's modified flag is the
// project's modified state.
#pragma once

#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <array>

#include "link/ThreadLcdWrite.h"
#include "model/DataDisplay.h"
#include "ui/HtmlLines.h"
#include "ui_MainWidget.h"

class QLabel;
class QProgressBar;
class QScrollArea;
class QTabWidget;
class QTextEdit;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace Tovra::inline VarnPanel {

struct PanelEnvironment;
class PanelPrompts;
class MainView;
class MessageBoxWaitWidget;
class LcdImageBuilder;
class DataPageWidget;
class EditBaseWidget;
class EditFontWidget;
class EditAnimationWidget;
class EditVariableWidget;
class EditDateWidget;
class EditTimeWidget;
class EditTextListWidget;
class EditBitmapListWidget;
class EditStaticTextWidget;
class EditStaticBitmapWidget;
class EditStaticProgressBarWidget;

// The property widgets of one element tab; the parts an element kind lacks stay null.
struct UnitTab {
  int index = 0;  // position in the property tabs
  EditBaseWidget* base = nullptr;
  EditAnimationWidget* animation = nullptr;
  EditFontWidget* font = nullptr;
  QWidget* own = nullptr;  // the widget of the kind's own fields
};

class MainWidget : public QMainWindow, public Ui::MainWidget {
  Q_OBJECT

 public:
  // Works on the editor's document and environment; prompts ask the user.
  explicit MainWidget(QWidget* parent = nullptr);
  MainWidget(DataDisplay& display, PanelEnvironment& environment, PanelPrompts& prompts, QWidget* parent = nullptr);
  ~MainWidget() override;

  bool askSaveModified();
  void setCurrentFile(const QString& name);
  bool createFile();
  bool loadFile(const QString& name);
  bool saveFile(const QString& name);
  const QString& currentFileName() const { return currentFile; }

  // The parts that the commands keep in step; tests look at them.
  MainView* canvas() const { return mainView; }
  QTreeWidget* tree() const { return managerTree; }
  QTabWidget* tabs() const { return propertyTabs; }
  QTextEdit* output() const { return messageOutput; }
  QMenu* canvasMenu() const;
  QToolBar* toolBar() const { return toolBarStandard; }
  DataPageWidget* pageWidget() const { return dataPageWidget; }
  const UnitTab& tabOfKind(int kindIndex) const { return unitTabs[kindIndex]; }
  QLabel* statusCell(int index) const;  // 0 NETWORK, 1 ROW, 2 COL, 3 CAP, 4 NUM, 5 SCRL
  QTimer* updateTimer() const { return timerUpdate; }
  ThreadLcdWrite& worker() { return threadLcdWrite; }
  MessageBoxWaitWidget* waitBox() const { return messageBoxWait; }
  const QStringList& outputTexts() const { return outputLines.all(); }
  QLabel* statusMessage() const { return labelStatusMessage; }
  QProgressBar* statusProgress() const { return progressBarStatus; }

  // The tree and tab labels of a unit: icon index and translated label; false for a unit of
  // no known kind.
  static bool UnitLabel(const Unit& unit, int& iconIndex, QString& label);

 public slots:
  void fileNew();
  void fileOpen();
  bool fileSave();
  bool fileSaveAs();
  void fileExit();
  void projectFileDropped(const QString* path);

  void editCut();
  void editCopy();
  void editPaste();
  void editAddDataPage();
  void editAddVariable();
  void editAddDate();
  void editAddTime();
  void editAddTextList();
  void editAddBitmapList();
  void editAddStaticText();
  void editAddAnimationText();
  void editAddStaticBitmap();
  void editAddAnimationBitmap();
  void editAddStaticProgressBar();
  void editAddAnimationProgressBar();
  void editRemove();
  void editMoveUp();
  void editMoveDown();

  void viewGrid();
  void viewSnapToGrid();
  void viewScale100();
  void viewScale200();
  void viewScale300();
  void viewScale400();
  void viewPlcType();
  void viewHardware();
  void viewBitmapLibary();
  void viewCommSetting();

  void toolsCompile();
  void toolsDownload();

  void helpAbout();
  void helpContents();
  void helpSelectLang_en_US();
  void helpSelectLang_zh_CN();
  void helpSelectLang_pty_PTY();

  void updateWindowModified();
  void updateActionStatus();
  void updateStatusBar();

  void managerSelectChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
  void widgetEmptyChanged();
  void widgetDataPageChanged();
  void widgetVariableChanged();
  void widgetDateChanged();
  void widgetTimeChanged();
  void widgetTextListChanged();
  void widgetBitmapListChanged();
  void widgetStaticTextChanged();
  void widgetAnimationTextChanged();
  void widgetStaticBitmapChanged();
  void widgetAnimationBitmapChanged();
  void widgetStaticProgressBarChanged();
  void widgetAnimationProgressBarChanged();
  void updateManager();
  void updateManagerSelect();
  void updateManagerPosition();
  void updatePropertySelect();
  void updatePropertyPosition();

  // The requests of the download worker, answered on the GUI thread through the pointers while
  // the worker waits (the swapper's signals of the same signatures).
  void swapInputGetDouble(double* result, const QString* label, double value, double min, double max, int decimals,
                          bool* ok);
  void swapInputGetInt(int* result, const QString* label, int value, int min, int max, int step, bool* ok);
  void swapInputGetItem(QString* result, const QString* label, const QStringList* items, int current, bool editable,
                        bool* ok);
  void swapInputGetText(QString* result, const QString* label, const QString* text, bool* ok);
  void swapInputGetPassword(QString* result, const QString* label, const QString* password, bool* ok);
  void swapInputGetCommSettings(int* type, int* station, QString* name, QString* parameter, bool* ok);
  void swapMessageBoxCritical(int* result, const QString* text, int button);
  void swapMessageBoxInformation(int* result, const QString* text, int button);
  void swapMessageBoxQuestion(int* result, const QString* text, int button);
  void swapMessageBoxWarning(int* result, const QString* text, int button);
  // Output lines are rich text: a caller escapes the plain texts it passes.
  void swapMessageOutput(const QString* text);
  void swapMessageOutputModify(const QString* text);
  void swapMessageStatusBar(const QString* text, int progress);
  void swapMessageBoxWait(const QString* text, int progress, const QString* title, const QString* type, bool record);
  void swapMessageBoxWaitModify(const QString* text, int progress, const QString* title, const QString* type,
                                bool record);
  void swapMessageBoxWaitCancel(bool* result);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void createToolBar();
  void createStatusBar();
  void createTabEmpty();
  void createTabDataPage();
  void createUnitTab(int kindIndex, const char* titleKey, bool animation, bool font, QWidget* own, void (MainWidget::*changed)());
  void connectTabChanges(const UnitTab& tab, void (MainWidget::*changed)());

  // After New, Open and a drop: the canvas's bitmaps and images, the tree and the tab.
  void projectRefresh();
  // After a change of the page and unit lists: repaint, tree, tab, modified.
  void editRefresh();
  void insertUnit(Unit unit);
  void setScale(int scale);
  void selectLanguage(int lang);
  template <class Kind>
  void unitTabChanged();
  // Builds the project's image and checks that the PLC type has room for it. Either fault is
  // shown (also in the message output when asked to) and the result is false; after a build
  // error the unit that caused it is selected.
  bool buildImage(LcdImageBuilder& builder, bool toOutput);
  void outputPlainText(const QString& text);
  void showOutput(const QString& text, bool replace);
  int runMessageBox(int icon, const QString& text, int buttons);
  void selectTreeItem();
  void connectTree(bool on);

  DataDisplay& display;
  PanelEnvironment& environment;
  PanelPrompts& prompts;

  // The download worker: started with the window, stopped when it closes.
  ThreadLcdWrite threadLcdWrite;
  std::array<QIcon, 12> unitIcons;
  QString currentFile;
  QTimer* timerUpdate = nullptr;
  MainView* mainView = nullptr;
  QScrollArea* scrollArea = nullptr;
  QToolBar* toolBarStandard = nullptr;
  QLabel* labelStatusMessage = nullptr;
  QProgressBar* progressBarStatus = nullptr;
  QLabel* labelNetwork = nullptr;
  QLabel* labelRow = nullptr;
  QLabel* labelCol = nullptr;
  QLabel* labelCap = nullptr;
  QLabel* labelNum = nullptr;
  QLabel* labelScrl = nullptr;
  QTextEdit* messageOutput = nullptr;
  HtmlLines outputLines;
  MessageBoxWaitWidget* messageBoxWait = nullptr;
  QTreeWidget* managerTree = nullptr;
  QTabWidget* propertyTabs = nullptr;
  DataPageWidget* dataPageWidget = nullptr;
  std::array<UnitTab, kUnitKindCount> unitTabs;
};

}  // namespace Tovra::VarnPanel
