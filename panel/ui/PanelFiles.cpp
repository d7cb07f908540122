#include "ui/PanelFiles.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QStatusBar>

#include "model/ProjectFile.h"
#include "ui/PanelPrompts.h"

namespace Tovra {

namespace {

QString Text(const char* key) { return QCoreApplication::translate("MainWidget", key); }

constexpr int kStatusMessageMs = 2000;

}  // namespace

void PanelFiles::setCurrentFile(const QString& name) {
  currentFile = name;
  window.setWindowModified(false);
  window.setWindowTitle(QStringLiteral("%1[*] - %2").arg(name.isEmpty() ? Text("xUntitled") : name, ApplicationTitle()));
}

bool PanelFiles::askSaveModified() {
  if (!window.isWindowModified()) return true;
  const QMessageBox::StandardButton answer =
      prompts.Question(&window, ApplicationTitle(), Text("xSaveModifiedAsk"), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (answer == QMessageBox::Yes) return fileSave();
  return answer == QMessageBox::No;
}

bool PanelFiles::createFile() {
  if (NewProject(display)) {
    setCurrentFile(QString());
    window.statusBar()->showMessage(Text("xFileCreated"), kStatusMessageMs);
    return true;
  }
  prompts.Critical(&window, ApplicationTitle(), Text("xCannotCreateFile"));
  window.statusBar()->showMessage(Text("xFileCreatingCanceled"), kStatusMessageMs);
  return false;
}

bool PanelFiles::loadFile(const QString& name) {
  if (LoadProject(display, name)) {
    setCurrentFile(name);
    window.statusBar()->showMessage(Text("xFileLoaded"), kStatusMessageMs);
    return true;
  }
  prompts.Critical(&window, ApplicationTitle(), Text("xCannotReadFile"));
  window.statusBar()->showMessage(Text("xFileLoadingCanceled"), kStatusMessageMs);
  return false;
}

bool PanelFiles::saveFile(const QString& name) {
  QString why;
  if (SaveProject(display, name, &why)) {
    setCurrentFile(name);
    window.statusBar()->showMessage(Text("xFileSaved"), kStatusMessageMs);
    return true;
  }
  // The file and the system's reason (a full disk, a size limit, a folder gone) under the message.
  prompts.Critical(&window, ApplicationTitle(), why.isEmpty() ? Text("xCannotWriteFile") : Text("xCannotWriteFile") + QStringLiteral("\r\n") + why);
  window.statusBar()->showMessage(Text("xFileSavingCanceled"), kStatusMessageMs);
  return false;
}

void PanelFiles::fileNew() {
  // The docks keep the sizes the user gave them: only the window's construction sets them.
  if (askSaveModified() && createFile()) refresh();
}

void PanelFiles::fileOpen() {
  if (!askSaveModified()) return;
  const QString name = prompts.OpenFileName(&window, Text("xOpenProjectFile"), QStringLiteral("."), Text("xTovraLcdEditorProjectFiles (*.qmx)"));
  if (name.isEmpty()) return;
  if (loadFile(name)) refresh();
}

void PanelFiles::projectFileDropped(const QString* path) {
  if (!path) return;
  if (askSaveModified() && loadFile(*path)) refresh();
}

bool PanelFiles::fileSave() {
  if (!currentFile.isEmpty()) return saveFile(currentFile);
  return fileSaveAs();
}

bool PanelFiles::fileSaveAs() {
  const QString name = prompts.SaveFileName(&window, Text("xSaveProjectFile"), QStringLiteral("."), Text("xTovraLcdEditorProjectFiles (*.qmx)"));
  if (name.isEmpty()) return false;
  return saveFile(WithProjectSuffix(name));
}

}  // namespace Tovra
