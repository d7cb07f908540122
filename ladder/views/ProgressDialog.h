// The modeless progress dialog of long operations: one line of text and two bars, shown, updated
// and hidden by the progress records that the operations send to the main frame.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QRect>

#include "views/ProgressRecord.h"

class QLabel;
class QProgressBar;

namespace Tovra { inline namespace VarnSoft {

class ProgressDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ProgressDialog(QWidget* owner);

  // Shows, updates or hides the dialog for one record: percent 100 or more hides it and gives
  // the focus back to the widget that had it before the dialog appeared; otherwise a hidden
  // dialog is centred on the owner and shown, a non-empty text replaces the line, the first bar
  // takes the percent, and the second bar shows the second percent below 100 or is hidden.
  void Apply(const ProgressRecord& record);

  QLabel* TextControl() const { return text_; }
  QProgressBar* FirstBar() const { return first_; }
  QProgressBar* SecondBar() const { return second_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLabel* text_ = nullptr;
  QProgressBar* first_ = nullptr;
  QProgressBar* second_ = nullptr;
  QSize initialSize_;
  QRect initial_[3];
  QPointer<QWidget> focusBefore_;
};

// Centres a dialog on a window (on the screen when there is none), restoring it when minimised,
// and shows it.
void ShowCentred(QWidget* dialog, QWidget* on);
// Shows a modeless dialog that the user is about to type into: centred on the window when it was
// hidden, restored when minimised, and in every case made the active window with the keyboard
// focus in its edit, so that the next keys go to the line it shows and not to the window behind.
void ShowForTyping(QWidget* dialog, QWidget* on, QWidget* edit);

} }  // namespace Tovra::VarnSoft
