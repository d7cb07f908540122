// The modal questions and boxes that VarnPanel's windows put to the user, and the desktop's
// URL handler. The program uses the Qt dialogs; the widget tests plug in scripted answers, so
// that every path through a command runs without a person at the screen.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QUrl>

class QDialog;
class QWidget;

namespace Tovra { inline namespace VarnPanel {

class PanelPrompts {
 public:
  virtual ~PanelPrompts() = default;
  virtual void Warning(QWidget* parent, const QString& title, const QString& text) = 0;
  virtual void Critical(QWidget* parent, const QString& title, const QString& text) = 0;
  // The button that ended the question; Escape gives the Cancel (or No) button.
  virtual QMessageBox::StandardButton Question(QWidget* parent, const QString& title, const QString& text,
                                               QMessageBox::StandardButtons buttons) = 0;
  // The chosen file's name, or an empty text when the user cancelled.
  virtual QString OpenFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) = 0;
  virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) = 0;
  // The chosen files' names in the order chosen; none when the user cancelled.
  virtual QStringList OpenFileNames(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) = 0;
  // True, with the chosen entry in answer, unless the user cancelled.
  virtual bool Item(QWidget* parent, const QString& title, const QString& label, const QStringList& items, int current,
                    QString& answer) = 0;
  // A line of text, the given text pre-filled; true, with the text confirmed in answer, unless
  // the user cancelled.
  virtual bool Text(QWidget* parent, const QString& title, const QString& label, const QString& text, QString& answer) = 0;
  // Runs a dialog modally; its result code.
  virtual int Exec(QDialog& dialog) = 0;
  // Hands a URL to the desktop's default handler, which is started without a shell; false when
  // the desktop has no handler that could be started.
  virtual bool OpenUrl(const QUrl& url) = 0;
};

// The Qt dialogs. Every box and dialog of VarnPanel runs through the prompts its window was given,
// so that the window tests answer each one.
PanelPrompts& QtPrompts();

// A modal message box that shows its text as it stands, never as markup: error texts carry file
// names, addresses and signs such as '<'. The button that ended it; Escape gives the escape
// button, and NoButton when there is none.
QMessageBox::StandardButton PlainMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                                            QMessageBox::StandardButtons buttons);

// The application title, which heads the program's message boxes.
QString ApplicationTitle();
// A text of the main window and of the commands and files it runs: a key of the translation
// context "MainWidget", which its translations carry.
QString MainWindowText(const char* key);

// The project file name of what the user typed into a save dialog: ".qmx" is added unless the
// name ends with it (in any case); an empty name stays empty.
QString WithProjectSuffix(const QString& name);

} }  // namespace Tovra::VarnPanel
