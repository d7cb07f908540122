// Resizable dialogs. A dialog is laid out in dialog units; once laid out it records its size and
// its controls' rectangles, and on every size change moves or stretches each control by fixed
// fractions of the change (dw, dh: the current minus the initial width and height). The rules
// are plain arithmetic, so they are tested without windows.
#pragma once

#include <QDialog>
#include <QSize>
#include <vector>

#include "views/EntryDialogLayout.h"

namespace Tovra { inline namespace VarnSoft {

// The rules of the dialogs, one shift per control in the order the comments give.
// The three one-line input dialogs: label, edit, OK, Cancel.
std::vector<ControlShift> InputDialogShifts(int dw, int dh);
// The PLC type dialog: label, combo box, picture, list, memory label, memory edit, instruction
// label, instruction edit, OK, Cancel. dh may be negative.
std::vector<ControlShift> PlcTypeDialogShifts(int dw, int dh);
// The find dialog: the two labels, the two edits, the two radio buttons, the result list, Next,
// Replace, Replace All.
std::vector<ControlShift> FindDialogShifts(int dw, int dh);

// The smallest size of a dialog that may lose a quarter of its height but none of its width.
QSize ThreeQuarterHeight(const QSize& initial);

class ResizableDialog : public QDialog {
 public:
  QSize InitialSize() const { return layout_.Initial(); }

 protected:
  ResizableDialog(QWidget* parent, ShiftRule rule);
  // Gives the dialog this size and takes it and the controls' rectangles as they stand as the
  // initial layout (the controls in the order of the rule), and the smallest size the user may
  // give it.
  void RecordLayout(const QSize& size, std::vector<QWidget*> controls, const QSize& minimum);
  void resizeEvent(QResizeEvent* event) override;

 private:
  ShiftRule rule_;
  EntryDialogLayout layout_;
};

} }  // namespace Tovra::VarnSoft
