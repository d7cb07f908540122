// How the element entry dialogs follow a change of their size: each control is moved and grown by
// fixed fractions of the growth over the size the dialog opened with, and the dialog never gets
// smaller than that. The rules are plain arithmetic, one shift per control in the order each
// dialog hands its controls over.
#pragma once

#include <QDialog>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

namespace Tovra { inline namespace VarnSoft {

// One control's change: moved by (dx, dy), grown by (dw, dh).
struct ControlShift {
  int dx = 0;
  int dy = 0;
  int dw = 0;
  int dh = 0;
  bool operator==(const ControlShift&) const = default;
};

using ShiftRule = std::vector<ControlShift> (*)(int dw, int dh);

QRect Shifted(const QRect& initial, const ControlShift& shift);

// Kind picture, keep box, mark, line edit, Reference, OK, Cancel, Help.
std::vector<ControlShift> InputLineShifts(int dw, int dh);
// Device: group box, mark, edit, Reference; set value: the same four; OK, Cancel, Help.
std::vector<ControlShift> DeviceShifts(int dw, int dh);
// Instruction: group box, mark, edit, Reference; operand group box; six rows of mark, edit and
// Reference; OK, Cancel, Help.
std::vector<ControlShift> InstructionShifts(int dw, int dh);
// "Device" label, mark, edit, bit-group label and list, group box, the three radio buttons,
// index-register label and list, kinds label and list, symbols label and list, OK, Cancel, Help.
std::vector<ControlShift> DeviceDetailShifts(int dw, int dh);
// "Instruction" label, mark, edit, type label and list, instruction label and list, "Use Width"
// label, width list, pulse box, OK, Cancel, Help.
std::vector<ControlShift> InstructionReferShifts(int dw, int dh);

// The layout a dialog opened with and the rule that moves its controls.
class EntryDialogLayout {
 public:
  // Takes the dialog's size and the controls' rectangles as they stand; the dialog may not get
  // smaller than `minimum`, by default this size.
  void Record(QWidget* dialog, std::vector<QWidget*> controls, ShiftRule rule, QSize minimum = {});
  // Places the controls for the dialog's size (nothing before Record).
  void Apply(const QSize& size) const;
  QSize Initial() const { return initial_; }

 private:
  ShiftRule rule_ = nullptr;
  QSize initial_;
  std::vector<QWidget*> controls_;
  std::vector<QRect> rects_;
};

// An entry dialog that keeps its controls placed by its rule when its size changes.
class EntryDialog : public QDialog {
 public:
  using QDialog::QDialog;

 protected:
  // The controls in the rule's order, at their places for the dialog's opening size.
  void RecordLayout(std::vector<QWidget*> controls, ShiftRule rule) { layout_.Record(this, std::move(controls), rule); }
  void resizeEvent(QResizeEvent* event) override;

 private:
  EntryDialogLayout layout_;
};

} }  // namespace Tovra::VarnSoft
