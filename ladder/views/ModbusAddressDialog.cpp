/*
 * Builds the Modbus address query dialog and keeps its display in step with the operand. The
 * constructor lays out the kind choice, the operand edit, the Reference button, four row labels
 * and a 4 × 16 grid of bit marks, then runs one query. After that, each user choice of kind and
 * each text change calls Query, which asks QueryModbus and updates the labels and only those marks
 * whose state changed. The Reference button hands the text to the caller's editor and writes back
 * an accepted result, which fires textChanged and so runs a new query.
 */
#include "views/ModbusAddressDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "platform/widgets/DialogUnits.h"
#include "views/MessageBox.h"
#include "views/ModbusQuery.h"
#include "views/QtText.h"
#include "views/ResourceTables.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

constexpr int kTemplate = 151;
constexpr int kIconSize = 16;

// An empty grey square, and the same with a green cross.
QIcon BitIcon(bool on) {
  QPixmap pixmap(kIconSize, kIconSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(QColor(128, 128, 128));
  painter.setBrush(QColor(240, 240, 240));
  painter.drawRect(1, 1, kIconSize - 3, kIconSize - 3);
  if (on) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 160, 0), 2.5));
    painter.drawLine(QPointF(4, 4), QPointF(kIconSize - 5, kIconSize - 5));
    painter.drawLine(QPointF(kIconSize - 5, 4), QPointF(4, kIconSize - 5));
  }
  painter.end();
  return QIcon(pixmap);
}

}  // namespace

// off_ and on_ are drawn once here and shared by every bit mark, which only takes pixmaps of them.
CModbusAddressQueryDlg::CModbusAddressQueryDlg(QWidget* parent, const ManagerVar& library, ReferenceEditor reference)
    : QDialog(parent), library_(library), editReference_(std::move(reference)), off_(BitIcon(false)), on_(BitIcon(true)) {
  setWindowTitle(DialogCaption(kTemplate));
  combo_ = new QComboBox(this);
  combo_->setGeometry(plat::DuRect(34, 5, 59, 13));
  edit_ = new QLineEdit(this);
  edit_->setGeometry(plat::DuRect(96, 5, 91, 13));
  reference_ = new QPushButton(DialogCommandText(kTemplate, 30119), this);
  reference_->setGeometry(plat::DuRect(190, 4, 50, 14));
  reference_->setAutoDefault(false);
  // Without an editor the button stays disabled, so EditReference is not reached through it.
  reference_->setEnabled(bool(editReference_));
  for (int k = 0; k < 16; ++k) {
    auto* number = new QLabel(QString::number(k), this);
    number->setGeometry(plat::DuRect(64 + 12 * k, 25, 8, 8));
    number->setAlignment(Qt::AlignCenter);
  }
  for (int r = 0; r < 4; ++r) {
    rows_[r] = new QLabel(QStringLiteral("400001/000001"), this);
    rows_[r]->setGeometry(plat::DuRect(4, 37 + 12 * r, 52, 8));
    rows_[r]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  // The bit marks are placed in pixels, one 16-pixel icon each.
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 16; ++c) {
      auto* bit = new QLabel(this);
      // The object name carries the id 100 + 16r + c, so row 1, column 2 is "bit118".
      bit->setObjectName(QStringLiteral("bit%1").arg(100 + 16 * r + c));
      // Columns step 18 pixels and rows step 20, so row 1, column 2 sits at (130, 80).
      bit->setGeometry(94 + 18 * c, 60 + 20 * r, kIconSize, kIconSize);
      bit->setPixmap(off_.pixmap(kIconSize, kIconSize));
      bits_[16 * r + c] = bit;
    }
  }
  auto* ok = new QPushButton(DialogText(kTemplate, IdOk), this);
  ok->setGeometry(plat::DuRect(112, 94, 50, 14));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  setFixedSize(plat::DuSize(276, 116));

  // The first query runs with busy_ set and before the signals are connected, so filling the combo
  // cannot start a second one.
  busy_ = true;
  combo_->addItems({QStringLiteral("BOOL"), QStringLiteral("WORD")});
  combo_->setCurrentIndex(0);
  Query();
  busy_ = false;
  // activated fires only on a user's choice, not on setCurrentIndex.
  connect(combo_, &QComboBox::activated, this, [this] {
    if (!busy_) Query();
  });
  connect(edit_, &QLineEdit::textChanged, this, [this] {
    if (!busy_) Query();
  });
  connect(reference_, &QPushButton::clicked, this, [this] { EditReference(); });
  edit_->setFocus();
}

bool CModbusAddressQueryDlg::BitMarked(int row, int column) const { return marked_[16 * row + column]; }

void CModbusAddressQueryDlg::Query() {
  // busy_ is restored rather than cleared, so a query run inside the constructor's busy span
  // leaves it set.
  const bool wasBusy = busy_;
  busy_ = true;
  const ModbusQueryResult result = QueryModbus(combo_->currentIndex(), ToU16(edit_->text()), library_);
  for (int r = 0; r < 4; ++r) rows_[r]->setText(ToQString(result.labels[r]));
  for (size_t x = 0; x < bits_.size(); ++x) {
    // marked_ starts all false, matching the off pixmaps the constructor set, so only marks whose
    // state differs are redrawn.
    if (marked_[x] == result.bits[x]) continue;
    marked_[x] = result.bits[x];
    bits_[x]->setPixmap((marked_[x] ? on_ : off_).pixmap(kIconSize, kIconSize));
  }
  busy_ = wasBusy;
}

void CModbusAddressQueryDlg::EditReference() {
  const std::u16string_view key = ModbusAccessKey(combo_->currentIndex());
  // The key is empty for any combo index other than 0 or 1, such as -1 when nothing is chosen.
  if (key.empty() || !editReference_) return;
  std::u16string text = ToU16(edit_->text());
  // setText fires textChanged, and with busy_ false the grid follows the edited operand.
  if (editReference_(text, key)) edit_->setText(ToQString(text));
}

} }  // namespace Tovra::VarnSoft
