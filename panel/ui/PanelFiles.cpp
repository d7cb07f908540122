#include "ui/PanelFiles.h"

#include <QMainWindow>
#include <QStatusBar>

#include "model/ProjectFile.h"
#include "platform/os/FreeMemory.h"
#include "ui/PanelPrompts.h"

namespace Tovra { inline namespace VarnPanel {

namespace {

constexpr int kStatusMessageMs = 2000;

// A failure message with its reason under it, when there is one.
QString WithReason(const char* messageKey, const QString& why) {
  const QString message = MainWindowText(messageKey);
  const QString reason = why.trimmed();
  return reason.isEmpty() ? message : message + QStringLiteral("\r\n") + reason;
}

}  // namespace

void PanelFiles::setCurrentFile(const QString& name) {
  currentFile = name;
  window.setWindowModified(false);
  window.setWindowTitle(QStringLiteral("%1[*] - %2").arg(name.isEmpty() ? MainWindowText("xUntitled") : name, ApplicationTitle()));
}

bool PanelFiles::askSaveModified() {
  if (!window.isWindowModified()) return true;
  const QMessageBox::StandardButton answer =
      prompts.Question(&window, ApplicationTitle(), MainWindowText("xSaveModifiedAsk"), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (answer == QMessageBox::Yes) return fileSave();
  return answer == QMessageBox::No;
}

bool PanelFiles::finish(bool done, const QString& name, const char* doneKey, const QString& failure,
                        const char* cancelledKey) {
  if (done) {
    setCurrentFile(name);
    window.statusBar()->showMessage(MainWindowText(doneKey), kStatusMessageMs);
    return true;
  }
  prompts.Critical(&window, ApplicationTitle(), failure);
  window.statusBar()->showMessage(MainWindowText(cancelledKey), kStatusMessageMs);
  return false;
}

bool PanelFiles::createFile() {
  return finish(NewProject(display), QString(), "xFileCreated", MainWindowText("xCannotCreateFile"), "xFileCreatingCanceled");
}

bool PanelFiles::loadFile(const QString& name) {
  QString why;
  const bool loaded = LoadProject(display, name, &why);
  // What the file holds that was refused (a record, a value, the file's version) under the message.
  return finish(loaded, name, "xFileLoaded", WithReason("xCannotReadFile", why), "xFileLoadingCanceled");
}

bool PanelFiles::saveFile(const QString& name) {
  QString why;
  const bool saved = SaveProject(display, name, &why);
  // The file and the system's reason (a full disk, a size limit, a folder gone) under the message.
  return finish(saved, name, "xFileSaved", WithReason("xCannotWriteFile", why), "xFileSavingCanceled");
}

void PanelFiles::replaced(bool done) {
  if (done) refresh();
  // The project replaced is gone, and with it the canvas's pictures of its bitmaps; a file read, or
  // one that failed to read, passed through its bytes and the records parsed from them. For a
  // large project the heap would keep all that for good: it goes back to the system when it is a
  // lot, as in VarnSoft. What a small one leaves is kept for the next command to reuse.
  plat::ReleaseFreeMemoryIfMuch();
}

void PanelFiles::fileNew() {
  // The docks keep the sizes the user gave them: only the window's construction sets them.
  if (askSaveModified()) replaced(createFile());
}

void PanelFiles::fileOpen() {
  if (!askSaveModified()) return;
  const QString name = prompts.OpenFileName(&window, MainWindowText("xOpenProjectFile"), QStringLiteral("."), MainWindowText("xTovraLcdEditorProjectFiles (*.qmx)"));
  if (name.isEmpty()) return;
  replaced(loadFile(name));
}

void PanelFiles::projectFileDropped(const QString* path) {
  if (!path) return;
  if (askSaveModified()) replaced(loadFile(*path));
}

bool PanelFiles::fileSave() {
  if (!currentFile.isEmpty()) return saveFile(currentFile);
  return fileSaveAs();
}

bool PanelFiles::fileSaveAs() {
  const QString name = prompts.SaveFileName(&window, MainWindowText("xSaveProjectFile"), QStringLiteral("."), MainWindowText("xTovraLcdEditorProjectFiles (*.qmx)"));
  if (name.isEmpty()) return false;
  return saveFile(WithProjectSuffix(name));
}

} }  // namespace Tovra::VarnPanel
