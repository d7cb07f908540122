#include "views/DialogLayout.h"

#include <QResizeEvent>

namespace Tovra { inline namespace VarnSoft {

std::vector<ControlShift> InputDialogShifts(int dw, int dh) {
  return {
      {0, dh / 2, 0, 0},       // label
      {0, dh / 2, dw, 0},      // edit
      {dw / 2, dh, 0, 0},      // OK
      {dw / 2, dh, 0, 0},      // Cancel
  };
}

std::vector<ControlShift> PlcTypeDialogShifts(int dw, int dh) {
  // The list and the picture take a third of the growth, the two summaries the rest; when the
  // dialog is lower than at first, the two summaries give up the height between them.
  const int v = dh >= 0 ? dh / 3 : 0;
  const int w = dh >= 0 ? 2 * dh / 3 : dh / 2;
  return {
      {0, 0, 0, 0},               // label
      {0, 0, dw, 0},              // combo box
      {0, 0, 0, v},               // picture
      {0, 0, dw, v},              // list
      {0, v, 0, w - v},           // "Memory:"
      {0, v, dw, w - v},          // memory summary
      {0, w, 0, dh - w},          // "Instruction Set:"
      {0, w, dw, dh - w},         // instruction summary
      {dw / 2, dh, 0, 0},         // OK
      {dw / 2, dh, 0, 0},         // Cancel
  };
}

std::vector<ControlShift> FindDialogShifts(int dw, int dh) {
  const int quarter = dw / 4;
  const ControlShift label{0, 0, quarter, 0};
  const ControlShift edit{quarter, 0, dw - quarter, 0};
  const ControlShift radio{dw / 2, 0, 0, 0};
  const ControlShift list{0, 0, dw, dh};
  const ControlShift button{dw / 2, dh, 0, 0};
  return {label, label, edit, edit, radio, radio, list, button, button, button};
}

QSize ThreeQuarterHeight(const QSize& initial) { return QSize(initial.width(), initial.height() * 3 / 4); }

ResizableDialog::ResizableDialog(QWidget* parent, ShiftRule rule) : QDialog(parent), rule_(rule) {
  setSizeGripEnabled(true);
}

void ResizableDialog::RecordLayout(const QSize& size, std::vector<QWidget*> controls, const QSize& minimum) {
  resize(size);
  layout_.Record(this, std::move(controls), rule_, minimum);
}

void ResizableDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  layout_.Apply(event->size());
  update();
}

} }  // namespace Tovra::VarnSoft
