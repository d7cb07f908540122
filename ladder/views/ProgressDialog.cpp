/*
 * Builds the modeless progress dialog from dialog units, drives it from progress records, and
 * provides two helpers that centre and show modeless dialogs. The constructor lays out the label
 * and both bars, then saves their starting rectangles and the starting size. resizeEvent rebuilds
 * each control's geometry from those saved rectangles, so repeated resizes never build on each
 * other. Apply remembers the focused widget when it first shows a hidden dialog, and gives the
 * focus back to that widget when a record reaches 100.
 */
#include "views/ProgressDialog.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScreen>

#include "platform/widgets/DialogUnits.h"
#include "views/ResourceTables.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

constexpr int kTemplate = 138;
constexpr int kTextControl = 30012;

// Bars run from 0 to 100 with no text, so Apply can pass a percent straight through. Like the rest
// of the layout, y is in dialog units.
QProgressBar* NewBar(QWidget* parent, int y) {
  auto* bar = new QProgressBar(parent);
  bar->setRange(0, 100);
  bar->setValue(0);
  bar->setTextVisible(false);
  bar->setGeometry(plat::DuRect(4, y, 192, 10));
  return bar;
}

}  // namespace

void ShowCentred(QWidget* dialog, QWidget* on) {
  if (dialog->isMinimized()) dialog->showNormal();
  // With no window to centre on, the dialog's screen area is used. If there is no screen either,
  // the empty QRect fails isValid and the dialog is shown where it already is.
  const QRect area = on ? on->frameGeometry()
                        : (dialog->screen() ? dialog->screen()->availableGeometry() : QRect());
  if (area.isValid()) {
    QRect frame = dialog->frameGeometry();
    frame.moveCenter(area.center());
    dialog->move(frame.topLeft());
  }
  dialog->show();
  dialog->raise();
}

void ShowForTyping(QWidget* dialog, QWidget* on, QWidget* edit) {
  if (!dialog->isVisible()) {
    ShowCentred(dialog, on);
  } else if (dialog->isMinimized()) {
    dialog->showNormal();
  }
  // Raising alone leaves the keyboard with the window that had it, also for a dialog that was
  // shown already.
  dialog->raise();
  dialog->activateWindow();
  (edit ? edit : dialog)->setFocus(Qt::OtherFocusReason);
}

ProgressDialog::ProgressDialog(QWidget* owner) : QDialog(owner) {
  setWindowTitle(DialogCaption(kTemplate));
  setModal(false);
  setSizeGripEnabled(true);
  text_ = new QLabel(DialogCommandText(kTemplate, kTextControl), this);
  text_->setGeometry(plat::DuRect(4, 6, 192, 8));
  first_ = NewBar(this, 17);
  second_ = NewBar(this, 30);
  initialSize_ = plat::DuSize(200, 47);
  resize(initialSize_);
  // Width may shrink to three quarters of the start (150 of 200 dialog units), but height never
  // goes below it, so dH2 in resizeEvent is never negative.
  setMinimumSize(initialSize_.width() * 3 / 4, initialSize_.height());
  // These rectangles are the base that resizeEvent shifts and widens. Their order must match the
  // controls array there.
  initial_[0] = text_->geometry();
  initial_[1] = first_->geometry();
  initial_[2] = second_->geometry();
}

void ProgressDialog::Apply(const ProgressRecord& record) {
  if (record.percent >= 100) {
    hide();
    if (focusBefore_) {
      focusBefore_->activateWindow();
      focusBefore_->setFocus();
    }
    // Clearing the pointer makes the next hidden-to-shown change capture the focus again.
    focusBefore_ = nullptr;
    return;
  }
  if (isHidden()) {
    // Captured only when the dialog goes from hidden to shown, so later records cannot overwrite
    // it. QPointer clears itself if that widget is destroyed in the meantime.
    focusBefore_ = QApplication::focusWidget();
    ShowCentred(this, parentWidget());
  }
  // A null or empty text keeps the previous line, which matches the record's default empty string.
  if (record.text && record.text[0] != 0) text_->setText(QString::fromUtf16(record.text));
  first_->setValue(static_cast<int>(record.percent));
  if (record.secondPercent < 100) {
    second_->show();
    second_->setValue(static_cast<int>(record.secondPercent));
  } else {
    second_->hide();
  }
}

void ProgressDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Skips layout while initialSize_ is still empty, before the constructor has stored the size and
  // rectangles.
  if (initialSize_.isEmpty()) return;
  const int dW = width() - initialSize_.width();
  // Half the extra height moves the group down. For example, a dialog 20 pixels taller than the
  // start shifts each control down by 10, and one 40 pixels wider widens each control by 40.
  const int dH2 = (height() - initialSize_.height()) / 2;
  // The group stays vertically centred and fills the width.
  QWidget* controls[3] = {text_, first_, second_};
  for (int i = 0; i < 3; ++i) controls[i]->setGeometry(initial_[i].translated(0, dH2).adjusted(0, 0, dW, 0));
  update();
}

} }  // namespace Tovra::VarnSoft
