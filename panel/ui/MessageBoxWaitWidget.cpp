/*
 * Shows a download's progress in a dialog and lets the user stop it. showProgress feeds each line
 * to the label and to the record, and moves the bar. Cancel only sets a flag, which the caller
 * reads through cancelRequested. Escape and closing are held off until the bar reaches kDone,
 * after which OK closes the box. Any hide that the window system did not cause resets the box for
 * the next download.
 */
#include "ui/MessageBoxWaitWidget.h"

#include <QCloseEvent>
#include <QHideEvent>

namespace Tovra { inline namespace VarnPanel {

MessageBoxWaitWidget::MessageBoxWaitWidget(QWidget* parent) : QDialog(parent) {
  setupUi(this);
  // The button is checkable so that its toggled signal carries the record's open or closed state
  // to toggledRecord.
  pushButtonRecord->setCheckable(true);
  reset();
  // reset unchecks the button, but toggled fires only on a change, so the record is hidden here
  // directly at the start.
  textEditRecord->hide();
  connect(pushButtonRecord, &QPushButton::toggled, this, &MessageBoxWaitWidget::toggledRecord);
  connect(pushButtonCancel, &QPushButton::clicked, this, &MessageBoxWaitWidget::clickedCancel);
  connect(pushButtonOk, &QPushButton::clicked, this, &MessageBoxWaitWidget::clickedOk);
}

void MessageBoxWaitWidget::reset() {
  retranslateUi(this);
  labelText->clear();
  record.clear();
  record.showIn(textEditRecord);
  progressBarWait->setValue(0);
  pushButtonRecord->setChecked(false);
  pushButtonRecord->setEnabled(true);
  pushButtonCancel->setEnabled(true);
  pushButtonOk->setEnabled(false);
  cancelRequest = false;
}

void MessageBoxWaitWidget::restart() {
  hide();
  reset();
}

void MessageBoxWaitWidget::showProgress(const QString& text, int progress, const QString& title, const QString& type,
                                        bool openRecord, bool replace) {
  // For example, -1 or 1001 hides the box; if it was shown, the hideEvent that follows resets it.
  if (progress < 0 || progress > kDone) {
    hide();
    return;
  }
  if (!isVisible()) {
    show();
    raise();
    activateWindow();
  }
  // With replace, the label keeps its earlier text and only the record's last line changes.
  if (!replace) labelText->setText(text);
  if (replace) {
    record.replaceLast(text);
  } else {
    record.append(text);
  }
  record.showIn(textEditRecord);
  progressBarWait->setValue(progress);
  if (!title.isEmpty()) setWindowTitle(title);
  if (!type.isEmpty()) labelType->setText(type);
  if (openRecord) pushButtonRecord->setChecked(true);
  // From here on reject and closeEvent let the box close.
  if (progress == kDone) {
    pushButtonCancel->setEnabled(false);
    pushButtonOk->setEnabled(true);
  }
}

void MessageBoxWaitWidget::toggledRecord(bool checked) {
  // A fixed size lets the box shrink back when the record closes; with the record open it can be
  // resized.
  layout()->setSizeConstraint(checked ? QLayout::SetMinAndMaxSize : QLayout::SetFixedSize);
  textEditRecord->setVisible(checked);
}

void MessageBoxWaitWidget::clickedCancel(bool) {
  pushButtonCancel->setEnabled(false);
  cancelRequest = true;
}

void MessageBoxWaitWidget::clickedOk(bool) { accept(); }

void MessageBoxWaitWidget::reject() {
  if (progressBarWait->value() == kDone) {
    QDialog::reject();
  } else if (pushButtonCancel->isEnabled()) {
    clickedCancel(false);
  }
}

void MessageBoxWaitWidget::closeEvent(QCloseEvent* event) {
  if (progressBarWait->value() != kDone) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void MessageBoxWaitWidget::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  // The window system hides the box with a minimised main window: the download and a Cancel
  // already asked for go on.
  if (!event->spontaneous()) reset();
}

} }  // namespace Tovra::VarnPanel
