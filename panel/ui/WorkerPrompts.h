// What the download worker asks of the main window, answered on the GUI thread while the worker
// waits: its input dialogs and message boxes over the window, and its lines in the message
// output, its progress in the status bar and in the wait box. The window's slots of the
// worker's requests hand them here.
#pragma once

#include <QString>
#include <QStringList>

#include "ui/HtmlLines.h"

class QDockWidget;
class QLabel;
class QProgressBar;
class QTextEdit;
class QWidget;

namespace Tovra { inline namespace VarnPanel {

class MessageBoxWaitWidget;
class PanelPrompts;

class WorkerPrompts {
 public:
  // The window's panes that show what the worker reports.
  struct Panes {
    QTextEdit* output = nullptr;
    QDockWidget* outputDock = nullptr;
    QLabel* statusMessage = nullptr;
    QProgressBar* statusProgress = nullptr;
    MessageBoxWaitWidget* waitBox = nullptr;
  };

  // Dialogs open over the owner; the panes are handed over once the window has made them.
  WorkerPrompts(QWidget& owner, PanelPrompts& prompts) : owner(owner), prompts(prompts) {}
  void setPanes(const Panes& shown) { panes = shown; }

  // An input dialog under the window's title; a cancelled one gives the value it offered (an
  // empty text for texts and passwords).
  void inputGetDouble(double* result, const QString* label, double value, double min, double max, int decimals,
                      bool* ok);
  void inputGetInt(int* result, const QString* label, int value, int min, int max, int step, bool* ok);
  void inputGetItem(QString* result, const QString* label, const QStringList* items, int current, bool editable,
                    bool* ok);
  void inputGetText(QString* result, const QString* label, const QString* text, bool* ok);
  void inputGetPassword(QString* result, const QString* label, const QString* password, bool* ok);
  void inputGetCommSettings(int* type, int* station, QString* name, QString* parameter, bool* ok);
  // A message box of the icon (QMessageBox::Icon) and buttons; the button that ended it, Cancel
  // when the box could not be shown.
  int messageBox(int icon, const QString& text, int buttons);

  // Output lines are rich text: a caller escapes the plain texts it passes. An empty text
  // clears the output; any other shows the output pane.
  void messageOutput(const QString& text, bool replaceLast);
  // A plain text as one output line.
  void outputPlainText(const QString& text);
  const QStringList& outputTexts() const { return outputLines.all(); }
  // A progress from 0 to done shows the text beside it in the status bar; any other clears both.
  void messageStatusBar(const QString& text, int progress);
  void messageBoxWait(const QString& text, int progress, const QString& title, const QString& type, bool record,
                      bool modify);
  bool messageBoxWaitCancel() const;

 private:
  // A text or password input (the echo mode a QLineEdit::EchoMode).
  void textInput(QString* result, const QString& label, const QString& text, int echoMode, bool* ok);

  QWidget& owner;
  PanelPrompts& prompts;
  Panes panes;
  HtmlLines outputLines;
};

} }  // namespace Tovra::VarnPanel
