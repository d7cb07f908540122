/*
 * Wires the main window's menu and tool-bar actions to the commands that act on the shared
 * DataDisplay and PanelEnvironment. An Edit command that changes the page or unit lists ends in
 * editRefresh, which repaints the canvas, rebuilds the tree, shows the selection's tab and marks
 * the window modified. View commands change the grid, scale, positions or settings, and each one
 * refreshes only the parts it touched. Cut and Copy put the selection on the system clipboard
 * under a unit or page MIME type, and Paste reads both types back.
 */
#include "ui/PanelCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QToolBar>

#include "lib/PanelEnvironment.h"
#include "lib/PanelUtil.h"
#include "lib/PlcTypeCatalogue.h"
#include "model/ProjectFile.h"
#include "ui/CompileDownload.h"
#include "ui/EditBitmapLibraryWidget.h"
#include "ui/EditCommSettingWidget.h"
#include "ui/EditHardwareWidget.h"
#include "ui/MainAboutWidget.h"
#include "ui/MainView.h"
#include "ui/MainWidget.h"
#include "ui/PanelFiles.h"
#include "ui/PanelPrompts.h"
#include "ui/UnitGeometry.h"

namespace Tovra { inline namespace VarnPanel {

namespace {

// Any other kind, such as the one CopySelection returns when nothing is copied, leaves the
// clipboard as it was; the clipboard takes ownership of the new mime data.
void PutOnClipboard(int kind, const QByteArray& buffer) {
  if (kind != kClipboardUnit && kind != kClipboardPage) return;
  auto* mime = new QMimeData;
  mime->setData(QString::fromLatin1(kind == kClipboardUnit ? kUnitMimeType : kPageMimeType), buffer);
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->clear();
  clipboard->setMimeData(mime);
}

}  // namespace

void PanelCommands::connectActions() {
  MainWidget& w = window;
  // The window is the context object of each connection, so every connection is dropped when the
  // window is destroyed.
  auto on = [&w](QAction* action, auto command) { QObject::connect(action, &QAction::triggered, &w, command); };
  on(w.actionFileNew, [this] { files.fileNew(); });
  on(w.actionFileOpen, [this] { files.fileOpen(); });
  on(w.actionFileSave, [this] { files.fileSave(); });
  on(w.actionFileSaveAs, [this] { files.fileSaveAs(); });
  on(w.actionFileExit, [&w] { w.close(); });
  on(w.actionEditCut, [this] { editCut(); });
  on(w.actionEditCopy, [this] { editCopy(); });
  on(w.actionEditPaste, [this] { editPaste(); });
  on(w.actionEditRemove, [this] { editRemove(); });
  on(w.actionEditMoveUp, [this] { editMoveUp(); });
  on(w.actionEditMoveDown, [this] { editMoveDown(); });
  on(w.actionEditDataPage, [this] { editAddDataPage(); });
  on(w.actionEditVariable, [this] { insertUnit(EditVariable{}); });
  on(w.actionEditDate, [this] { insertUnit(EditDate{}); });
  on(w.actionEditTime, [this] { insertUnit(EditTime{}); });
  on(w.actionEditTextList, [this] { insertUnit(EditTextList{}); });
  on(w.actionEditBitmapList, [this] { insertUnit(EditBitmapList{}); });
  on(w.actionEditStaticText, [this] { insertUnit(EditStaticText{}); });
  on(w.actionEditAnimationText, [this] { insertUnit(EditAnimationText{}); });
  on(w.actionEditStaticBitmap, [this] { insertUnit(EditStaticBitmap{}); });
  on(w.actionEditAnimationBitmap, [this] { insertUnit(EditAnimationBitmap{}); });
  on(w.actionEditStaticProgressBar, [this] { insertUnit(EditStaticProgressBar{}); });
  on(w.actionEditAnimationProgressBar, [this] { insertUnit(EditAnimationProgressBar{}); });
  on(w.actionToolsCompile, [this] { compile.compile(); });
  on(w.actionToolsDownload, [this] { compile.download(); });
  on(w.actionViewGrid, [this] { viewGrid(); });
  on(w.actionViewSnapToGrid, [this] { viewSnapToGrid(); });
  // The scales 1 to 4 are the values that updateActionStatus compares display.Scale against to set
  // the ticks.
  on(w.actionViewScale100, [this] { setScale(1); });
  on(w.actionViewScale200, [this] { setScale(2); });
  on(w.actionViewScale300, [this] { setScale(3); });
  on(w.actionViewScale400, [this] { setScale(4); });
  on(w.actionViewPlcType, [this] { viewPlcType(); });
  on(w.actionViewHardware, [this] { viewHardware(); });
  on(w.actionViewBitmapLibary, [this] { viewBitmapLibary(); });
  on(w.actionViewCommSetting, [this] { viewCommSetting(); });
  on(w.actionHelpAbout, [this] { helpAbout(); });
  on(w.actionHelpContents, [this] { helpContents(); });
  // These numbers are the environment.Lang values that updateActionStatus ticks: 1, 2 and 3.
  on(w.actionHelpSelectLang_en_US, [this] { selectLanguage(1); });
  on(w.actionHelpSelectLang_zh_CN, [this] { selectLanguage(2); });
  on(w.actionHelpSelectLang_pty_PTY, [this] { selectLanguage(3); });
}

QToolBar* PanelCommands::createToolBar() {
  MainWidget& w = window;
  auto* toolBar = new QToolBar(MainWindowText("xlbToolbarStandard"), &w);
  toolBar->setObjectName(QStringLiteral("toolBarStandard"));
  toolBar->setIconSize(QSize(16, 16));
  toolBar->addActions({w.actionFileNew, w.actionFileOpen, w.actionFileSave});
  toolBar->addSeparator();
  toolBar->addActions({w.actionViewGrid, w.actionViewSnapToGrid, w.actionViewScale100, w.actionViewScale200,
                       w.actionViewScale300, w.actionViewScale400, w.actionViewHardware, w.actionViewBitmapLibary,
                       w.actionViewCommSetting});
  toolBar->addSeparator();
  toolBar->addActions({w.actionEditCut, w.actionEditCopy, w.actionEditPaste});
  toolBar->addSeparator();
  toolBar->addActions({w.actionEditDataPage, w.actionEditVariable, w.actionEditDate, w.actionEditTime,
                       w.actionEditTextList, w.actionEditBitmapList, w.actionEditStaticText, w.actionEditAnimationText,
                       w.actionEditStaticBitmap, w.actionEditAnimationBitmap, w.actionEditStaticProgressBar,
                       w.actionEditAnimationProgressBar});
  toolBar->addSeparator();
  toolBar->addActions({w.actionEditRemove, w.actionEditMoveUp, w.actionEditMoveDown});
  toolBar->addSeparator();
  toolBar->addActions({w.actionToolsCompile, w.actionToolsDownload});
  // The window shows the bar; the returned pointer is how the window reaches it later.
  w.addToolBar(toolBar);
  return toolBar;
}

void PanelCommands::updateActionStatus() {
  MainWidget& w = window;
  // Only the grid, the four scales and the three languages are ticked here; snap to grid is a
  // one-off command.
  w.actionViewGrid->setChecked(display.Grid);
  w.actionViewScale100->setChecked(display.Scale == 1);
  w.actionViewScale200->setChecked(display.Scale == 2);
  w.actionViewScale300->setChecked(display.Scale == 3);
  w.actionViewScale400->setChecked(display.Scale == 4);
  w.actionHelpSelectLang_en_US->setChecked(environment.Lang == 1);
  w.actionHelpSelectLang_zh_CN->setChecked(environment.Lang == 2);
  w.actionHelpSelectLang_pty_PTY->setChecked(environment.Lang == 3);
}

// ---- edit ----

void PanelCommands::editRefresh() {
  // The page and unit lists changed: a drag still under way would refer to another unit.
  window.canvas()->endDrag();
  // Tree first, then the tab, so that updatePropertySelect works on the rebuilt tree's selection.
  window.canvas()->update();
  window.updateManager();
  window.updatePropertySelect();
  window.setWindowModified(true);
}

void PanelCommands::editCopy() {
  QByteArray buffer;
  // CopySelection fills the buffer and returns its kind, and PutOnClipboard ignores any kind other
  // than a unit or a page.
  PutOnClipboard(display.CopySelection(buffer), buffer);
}

void PanelCommands::editCut() {
  QByteArray buffer;
  const int kind = display.CutSelection(buffer);
  // Nothing was cut: there is no refresh, no modified flag and the clipboard stays as it was.
  if (kind != kClipboardUnit && kind != kClipboardPage) return;
  editRefresh();
  PutOnClipboard(kind, buffer);
}

void PanelCommands::editPaste() {
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  if (!mime) return;
  // A missing format gives an empty array; PasteClipboardRecords decides which record is used and
  // reports whether anything was inserted.
  const QByteArray unitRecord = mime->data(QString::fromLatin1(kUnitMimeType));
  const QByteArray pageRecord = mime->data(QString::fromLatin1(kPageMimeType));
  if (PasteClipboardRecords(display, unitRecord, pageRecord)) editRefresh();
}

void PanelCommands::editAddDataPage() {
  display.AddPage(DataPage{});
  editRefresh();
}

void PanelCommands::insertUnit(Unit unit) {
  // The text kinds take the project's default font rather than the environment's.
  std::visit(
      [&]<class Kind>(Kind& u) {
        // HasFont is decided at compile time for each alternative, so the kinds without a Font
        // member are passed through unchanged.
        if constexpr (HasFont<Kind>) u.Font = display.Font;
      },
      unit);
  display.InsertUnit(unit);
  editRefresh();
}

void PanelCommands::editRemove() {
  // RemoveSelection, MoveUp and MoveDown return false when nothing changed, so the window is then
  // not marked modified.
  if (display.RemoveSelection()) editRefresh();
}

void PanelCommands::editMoveUp() {
  if (display.MoveUp()) editRefresh();
}

void PanelCommands::editMoveDown() {
  if (display.MoveDown()) editRefresh();
}

// ---- view ----

void PanelCommands::viewGrid() {
  display.Grid = !display.Grid;
  // The grid image depends on both the grid switch and the scale, so each of the two commands
  // rebuilds it.
  window.canvas()->updateGridImage();
  window.setWindowModified(true);
}

void PanelCommands::setScale(int scale) {
  display.Scale = scale;
  window.canvas()->updateGridImage();
  window.setWindowModified(true);
}

void PanelCommands::viewSnapToGrid() {
  auto snap = [&](Unit* unit) {
    const QPoint at = UnitPosition(unit);
    SetUnitPosition(unit, SnapCoordinate(at.x(), display.GridWidth), SnapCoordinate(at.y(), display.GridHeight));
  };
  // A selected unit takes precedence: only it snaps, and the tree only moves that unit's entry
  // instead of being rebuilt.
  if (Unit* unit = display.CurrentUnit()) {
    snap(unit);
    window.canvas()->update();
    window.updateManagerPosition();
    window.updatePropertyPosition();
    window.setWindowModified(true);
    return;
  }
  // With no page, or a page without units, nothing changes and the modified flag stays as it was.
  if (!display.CurrentPage()) return;
  const std::vector<Unit*> units = display.CurrentPageUnits();
  if (units.empty()) return;
  for (Unit* unit : units) snap(unit);
  window.canvas()->update();
  // With many units moved, the tree is rebuilt as a whole instead of being updated entry by entry.
  window.updateManager();
  window.updatePropertyPosition();
  window.setWindowModified(true);
}

void PanelCommands::viewPlcType() {
  const QList<const PlcTypeEntry*> types = GlobalCatalogue().List();
  QStringList items;
  int current = 0;
  for (const PlcTypeEntry* type : types) {
    // The entry of the current type becomes the preselected item; if none matches, the first item
    // is preselected.
    if (type == CurrentPlcType()) current = static_cast<int>(items.size());
    // For example, a binary size of 65536 bytes shows as "(64.00K)" after the name.
    items.append(type->PlcName() + QStringLiteral(" (%1K)").arg(type->SizeBinaryLcd() / 1024.0, 0, 'f', 2));
  }
  QString answer;
  if (!prompts.Item(&window, ApplicationTitle(), MainWindowText("xSelectPlcType"), items, current, answer)) return;
  // The answer is mapped back by its text, so of two items with equal text, the first one's type
  // is selected.
  const qsizetype chosen = items.indexOf(answer);
  if (chosen >= 0 && GlobalCatalogue().Select(types[chosen]->PlcName())) {
    // The name is taken from the catalogue's current type after Select has succeeded, not from the
    // item's text.
    environment.PlcName = CurrentPlcType()->PlcName();
    window.updatePropertySelect();
  } else {
    prompts.Critical(&window, ApplicationTitle(), MainWindowText("xPlcTypeError"));
  }
}

void PanelCommands::viewHardware() {
  EditHardwareWidget dialog(environment, prompts, &window);
  dialog.setContent(display);
  // The dialog edits its own copy of the content, which is written back to the display only when
  // the user accepts.
  if (prompts.Exec(dialog) != QDialog::Accepted) return;
  dialog.getContent(display);
  // The canvas drops its images so that they are built anew from the changed hardware content.
  window.canvas()->resetImages();
  window.setWindowModified(true);
}

void PanelCommands::viewBitmapLibary() {
  QString picked;
  // A false result leaves the display as it was, so nothing is redrawn and the modified flag is
  // not set.
  if (!RunBitmapLibrary(&window, display, environment, QString(), picked, prompts)) return;
  window.canvas()->updateBitmapBuffer();
  window.canvas()->update();
  window.setWindowModified(true);
}

void PanelCommands::viewCommSetting() {
  EditCommSettingWidget dialog(&window);
  dialog.setContent(environment.LinkType, environment.LinkStation, environment.LinkName, environment.LinkParameter);
  if (prompts.Exec(dialog) != QDialog::Accepted) return;
  // Only the environment changes, not the project, so the window is not marked modified.
  dialog.getContent(environment.LinkType, environment.LinkStation, environment.LinkName, environment.LinkParameter);
}

// ---- help ----

void PanelCommands::selectLanguage(int lang) {
  // Choosing the language already in use asks nothing and keeps the window open.
  if (environment.Lang == lang) return;
  if (prompts.Question(&window, ApplicationTitle(), MainWindowText("ExitTovraLcdToChangeOption"), QMessageBox::Yes | QMessageBox::No) !=
      QMessageBox::Yes) {
    return;
  }
  // Stored even when the close is cancelled: the language changes at the next start.
  environment.Lang = lang;
  window.close();
}

void PanelCommands::helpContents() {
  // The help pages lie in the help folder next to the program, one per language.
  const QString folder = ApplicationFolder() + QStringLiteral("/help/panel/");
  // For example, the suffix zh_CN gives index.zh_CN.html; if that file is absent, the English page
  // is used instead.
  QString page = folder + QStringLiteral("index.") + environment.LangSuffix + QStringLiteral(".html");
  if (!QFileInfo(page).isFile()) page = folder + QStringLiteral("index.en_US.html");
  // A desktop without a browser would otherwise leave the command without any answer: the path
  // lets the user open the page by other means.
  if (!prompts.OpenUrl(QUrl::fromLocalFile(page))) {
    prompts.Warning(&window, ApplicationTitle(), MainWindowText("xCannotOpenHelpPage") + u'\n' + QDir::toNativeSeparators(page));
  }
}

void PanelCommands::helpAbout() {
  MainAboutWidget about(&window);
  // The dialog is shown modally through the prompts and its result is not used.
  prompts.Exec(about);
}

} }  // namespace Tovra::VarnPanel
