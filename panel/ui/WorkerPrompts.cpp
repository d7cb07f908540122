#include "ui/WorkerPrompts.h"

#include <QDockWidget>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QTextEdit>

#include "ui/EditCommSettingWidget.h"
#include "ui/MessageBoxWaitWidget.h"
#include "ui/PanelPrompts.h"

namespace Tovra { inline namespace VarnPanel {

namespace {

// An input dialog of the worker's requests: the main window's title over the label.
void PrepareInput(QInputDialog& dialog, const QString& label) {
  dialog.setWindowTitle(ApplicationTitle());
  dialog.setLabelText(label);
}

}  // namespace

void WorkerPrompts::inputGetDouble(double* result, const QString* label, double value, double min, double max,
                                   int decimals, bool* ok) {
  QInputDialog dialog(&owner);
  PrepareInput(dialog, *label);
  dialog.setInputMode(QInputDialog::DoubleInput);
  dialog.setDoubleRange(min, max);
  dialog.setDoubleDecimals(decimals);
  dialog.setDoubleValue(value);
  const bool accepted = prompts.Exec(dialog) == QDialog::Accepted;
  *result = accepted ? dialog.doubleValue() : value;
  if (ok) *ok = accepted;
}

void WorkerPrompts::inputGetInt(int* result, const QString* label, int value, int min, int max, int step, bool* ok) {
  QInputDialog dialog(&owner);
  PrepareInput(dialog, *label);
  dialog.setInputMode(QInputDialog::IntInput);
  dialog.setIntRange(min, max);
  dialog.setIntStep(step);
  dialog.setIntValue(value);
  const bool accepted = prompts.Exec(dialog) == QDialog::Accepted;
  *result = accepted ? dialog.intValue() : value;
  if (ok) *ok = accepted;
}

void WorkerPrompts::inputGetItem(QString* result, const QString* label, const QStringList* items, int current,
                                 bool editable, bool* ok) {
  QInputDialog dialog(&owner);
  PrepareInput(dialog, *label);
  dialog.setComboBoxItems(*items);
  dialog.setComboBoxEditable(editable);
  dialog.setTextValue(items->value(current));
  const bool accepted = prompts.Exec(dialog) == QDialog::Accepted;
  *result = accepted ? dialog.textValue() : items->value(current);
  if (ok) *ok = accepted;
}

void WorkerPrompts::inputGetText(QString* result, const QString* label, const QString* text, bool* ok) {
  textInput(result, *label, *text, QLineEdit::Normal, ok);
}

void WorkerPrompts::inputGetPassword(QString* result, const QString* label, const QString* password, bool* ok) {
  textInput(result, *label, *password, QLineEdit::Password, ok);
}

void WorkerPrompts::textInput(QString* result, const QString& label, const QString& text, int echoMode, bool* ok) {
  QInputDialog dialog(&owner);
  PrepareInput(dialog, label);
  dialog.setTextEchoMode(QLineEdit::EchoMode(echoMode));
  dialog.setTextValue(text);
  const bool accepted = prompts.Exec(dialog) == QDialog::Accepted;
  *result = accepted ? dialog.textValue() : QString();
  if (ok) *ok = accepted;
}

void WorkerPrompts::inputGetCommSettings(int* type, int* station, QString* name, QString* parameter, bool* ok) {
  EditCommSettingWidget dialog(&owner);
  dialog.setContent(*type, *station, *name, *parameter);
  const bool accepted = prompts.Exec(dialog) == QDialog::Accepted;
  if (accepted) dialog.getContent(*type, *station, *name, *parameter);
  if (ok) *ok = accepted;
}

int WorkerPrompts::messageBox(int icon, const QString& text, int buttons) {
  QMessageBox box(QMessageBox::Icon(icon), ApplicationTitle(), text, QMessageBox::StandardButtons(buttons), &owner,
                  Qt::Dialog);
  // Error texts carry file names and signs such as '<': never markup.
  box.setTextFormat(Qt::PlainText);
  if (prompts.Exec(box) == -1) return QMessageBox::Cancel;
  return box.standardButton(box.clickedButton());
}

void WorkerPrompts::messageOutput(const QString& text, bool replaceLast) {
  if (text.isEmpty()) {
    outputLines.clear();
    outputLines.showIn(panes.output);
    return;
  }
  if (panes.outputDock->isHidden()) panes.outputDock->show();
  if (replaceLast) {
    outputLines.replaceLast(text);
  } else {
    outputLines.append(text);
  }
  outputLines.showIn(panes.output);
}

void WorkerPrompts::outputPlainText(const QString& text) { messageOutput(text.toHtmlEscaped(), false); }

void WorkerPrompts::messageStatusBar(const QString& text, int progress) {
  if (progress >= 0 && progress <= MessageBoxWaitWidget::kDone) {
    panes.statusMessage->setText(text);
    panes.statusProgress->setValue(progress);
  } else {
    panes.statusMessage->clear();
    panes.statusProgress->setValue(0);
  }
}

void WorkerPrompts::messageBoxWait(const QString& text, int progress, const QString& title, const QString& type,
                                   bool record, bool modify) {
  panes.waitBox->showProgress(text, progress, title, type, record, modify);
}

bool WorkerPrompts::messageBoxWaitCancel() const { return panes.waitBox->cancelRequested(); }

} }  // namespace Tovra::VarnPanel
