// The file commands of the main window: New, Open, Save, Save As and a project file dropped on
// the canvas, with the question to save a modified project first. The window's title names the
// current file; its modified flag is the project's modified state.
#pragma once

#include <QString>
#include <functional>

class QMainWindow;

namespace Tovra { inline namespace VarnPanel {

class DataDisplay;
class PanelPrompts;

class PanelFiles {
 public:
  // `refresh` brings the window's views to a project that was made anew or read.
  PanelFiles(QMainWindow& window, DataDisplay& display, PanelPrompts& prompts, std::function<void()> refresh)
      : window(window), display(display), prompts(prompts), refresh(std::move(refresh)) {}

  // True when the project may be dropped: it was not modified, the user saved it, or chose not to.
  bool askSaveModified();
  void setCurrentFile(const QString& name);
  const QString& currentFileName() const { return currentFile; }
  // Each shows its failure and its outcome in the status bar; true when it succeeded.
  bool createFile();
  bool loadFile(const QString& name);
  bool saveFile(const QString& name);

  void fileNew();
  void fileOpen();
  bool fileSave();
  bool fileSaveAs();
  void projectFileDropped(const QString* path);

 private:
  // A file command's outcome: done, the file becomes the current one; else the failure is shown.
  // Either way the status bar says so.
  bool finish(bool done, const QString& name, const char* doneKey, const QString& failure, const char* cancelledKey);
  // After New or Open made a project anew or read one (`done`), or failed to: the window's views
  // are brought to it, and memory freed gives back what is a lot.
  void replaced(bool done);

  QMainWindow& window;
  DataDisplay& display;
  PanelPrompts& prompts;
  std::function<void()> refresh;
  QString currentFile;
};

} }  // namespace Tovra::VarnPanel
