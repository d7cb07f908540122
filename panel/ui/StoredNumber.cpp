#include "ui/StoredNumber.h"

#include <QSpinBox>
#include <QVariant>
#include <algorithm>

namespace Tovra { inline namespace VarnPanel {

namespace {

// The range the form gave the field, kept on the field the first time it is widened.
constexpr char kOwnMinimum[] = "ownMinimum";
constexpr char kOwnMaximum[] = "ownMaximum";

}  // namespace

void ShowStoredNumber(QSpinBox* box, int32_t stored) {
  if (!box->property(kOwnMinimum).isValid()) {
    box->setProperty(kOwnMinimum, box->minimum());
    box->setProperty(kOwnMaximum, box->maximum());
  }
  const int ownMinimum = box->property(kOwnMinimum).toInt();
  const int ownMaximum = box->property(kOwnMaximum).toInt();
  box->setRange(std::min(ownMinimum, int(stored)), std::max(ownMaximum, int(stored)));
  box->setValue(stored);
}

} }  // namespace Tovra::VarnPanel
