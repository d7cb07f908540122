/*
 * Keeps the entry dialogs' controls placed as the dialog is resized. Record stores the opening
 * size, the controls and their rectangles at that moment, and sets the minimum size. After that,
 * each resizeEvent calls Apply. Apply passes the growth over the opening size to the dialog's rule
 * and adds the returned shift to each recorded rectangle. Shifts and controls are paired by index,
 * and any extra entries on either side are ignored.
 */
#include "views/EntryDialogLayout.h"

#include <QResizeEvent>
#include <QWidget>

namespace Tovra { inline namespace VarnSoft {

namespace {

// The device and instruction dialogs: everything moves down by half the growth; group boxes
// and edits widen, marks stay, buttons move right.
ControlShift Box(int dw, int dh) { return {0, dh / 2, dw, 0}; }
// Marks only follow the vertical centring; they keep their left edge and size.
ControlShift Mark(int, int dh) { return {0, dh / 2, 0, 0}; }
ControlShift Button(int dw, int dh) { return {dw, dh / 2, 0, 0}; }

// One row as the header lists it: mark, edit (widened like a box), then Reference.
void AddRow(std::vector<ControlShift>& out, int dw, int dh) {
  out.push_back(Mark(dw, dh));
  out.push_back(Box(dw, dh));
  out.push_back(Button(dw, dh));
}

// OK, Cancel and Help all get the same shift.
void AddButtons(std::vector<ControlShift>& out, ControlShift shift) { out.insert(out.end(), 3, shift); }

}  // namespace

// Eight shifts. The picture, keep box and mark move down by half the height growth. The edit also
// widens by the whole width growth. The four buttons move by half the width growth and the whole
// height growth. For example, with dw=40 and dh=20 the edit moves down 10 and widens 40, and each
// button moves right 20 and down 20.
std::vector<ControlShift> InputLineShifts(int dw, int dh) {
  const ControlShift still{0, dh / 2, 0, 0};
  const ControlShift button{dw / 2, dh, 0, 0};
  return {still, still, still, {0, dh / 2, dw, 0}, button, button, button, button};
}

// Two groups of box plus row give 8 shifts, and the buttons bring the total to 11.
std::vector<ControlShift> DeviceShifts(int dw, int dh) {
  std::vector<ControlShift> out;
  for (int group = 0; group < 2; ++group) {
    out.push_back(Box(dw, dh));
    AddRow(out, dw, dh);
  }
  AddButtons(out, Button(dw, dh));
  return out;
}

// 1 + 3 + 1 + 6×3 + 3 = 26 shifts.
std::vector<ControlShift> InstructionShifts(int dw, int dh) {
  std::vector<ControlShift> out{Box(dw, dh)};
  AddRow(out, dw, dh);
  out.push_back(Box(dw, dh));
  for (int row = 0; row < 6; ++row) AddRow(out, dw, dh);
  AddButtons(out, Button(dw, dh));
  return out;
}

// The two three-column dialogs: the first column takes a third of the growth, the two lists the
// rest, and the buttons follow the right edge.
std::vector<ControlShift> DeviceDetailShifts(int dw, int dh) {
  // Integer division puts the rounding remainder in the last column. With dw=100, the first column
  // gains 33, kinds gain 66−33=33 and symbols gain 100−66=34, which sums to 100.
  const int third = dw / 3, twoThirds = 2 * dw / 3;
  const ControlShift first{0, 0, third, 0};
  const ControlShift kinds{third, 0, twoThirds - third, dh};
  const ControlShift symbols{twoThirds, 0, dw - twoThirds, dh};
  // Fifteen entries. The empty second one leaves the mark fixed. Both label and list of kinds and
  // of symbols grow by the whole height growth.
  std::vector<ControlShift> out{first, {}, first, first, first, first, first, first, first, first, first,
                                kinds, kinds, symbols, symbols};
  AddButtons(out, {dw, 0, 0, 0});
  return out;
}

// The type and instruction lists grow in height. The "Use Width" label, width list and pulse box
// move down by the whole height growth instead.
std::vector<ControlShift> InstructionReferShifts(int dw, int dh) {
  const int third = dw / 3, twoThirds = 2 * dw / 3;
  const ControlShift types{third, 0, twoThirds - third, 0};
  const ControlShift list{twoThirds, 0, dw - twoThirds, 0};
  std::vector<ControlShift> out{{0, 0, third, 0},
                                {},
                                {0, 0, third, 0},
                                types,
                                {third, 0, twoThirds - third, dh},
                                list,
                                {twoThirds, 0, dw - twoThirds, dh},
                                {twoThirds, dh, 0, 0},
                                {twoThirds, dh, dw - twoThirds, 0},
                                {twoThirds, dh, dw - twoThirds, 0}};
  AddButtons(out, {dw, 0, 0, 0});
  return out;
}

QRect Shifted(const QRect& initial, const ControlShift& shift) {
  return QRect(initial.x() + shift.dx, initial.y() + shift.dy, initial.width() + shift.dw,
               initial.height() + shift.dh);
}

// Calling this again replaces everything recorded. A default QSize is invalid, so the minimum
// falls back to the size the dialog has now.
void EntryDialogLayout::Record(QWidget* dialog, std::vector<QWidget*> controls, ShiftRule rule, QSize minimum) {
  rule_ = rule;
  initial_ = dialog->size();
  controls_ = std::move(controls);
  rects_.clear();
  for (QWidget* control : controls_) rects_.push_back(control->geometry());
  dialog->setMinimumSize(minimum.isValid() ? minimum : initial_);
}

// At the opening size every shift is zero, so the controls return exactly to their recorded
// rectangles.
void EntryDialogLayout::Apply(const QSize& size) const {
  if (!rule_) return;
  const std::vector<ControlShift> shifts = rule_(size.width() - initial_.width(), size.height() - initial_.height());
  for (size_t i = 0; i < controls_.size() && i < shifts.size(); ++i)
    controls_[i]->setGeometry(Shifted(rects_[i], shifts[i]));
}

// The base class handles the event first; the controls are then placed for the new size.
void EntryDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  layout_.Apply(event->size());
}

} }  // namespace Tovra::VarnSoft
