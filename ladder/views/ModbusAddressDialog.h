// The "MODBUS Address Query" dialog: an operand typed as a bit or as a word, and where it lies
// in the PLC's Modbus image, as the addresses of four 16-bit words and a grid of 64 bit marks.
// It changes nothing in the project.
#pragma once

#include <QDialog>
#include <QIcon>
#include <array>
#include <functional>
#include <string>
#include <string_view>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Tovra { inline namespace VarnSoft {

class ManagerVar;

class CModbusAddressQueryDlg : public QDialog {
  Q_OBJECT
 public:
  // The operand editor behind the Reference button: edits the text for the access key and
  // answers true on OK. Without one the button is disabled.
  using ReferenceEditor = std::function<bool(std::u16string& text, std::u16string_view key)>;

  CModbusAddressQueryDlg(QWidget* parent, const ManagerVar& library, ReferenceEditor reference = {});

  QComboBox* Kind() const { return combo_; }
  QLineEdit* Operand() const { return edit_; }
  QPushButton* Reference() const { return reference_; }
  QLabel* RowLabel(int row) const { return rows_[row]; }
  // The control of row r, column c: id 100 + 16r + c.
  QLabel* Bit(int row, int column) const { return bits_[16 * row + column]; }
  bool BitMarked(int row, int column) const;

 private:
  void Query();
  void EditReference();

  const ManagerVar& library_;
  ReferenceEditor editReference_;
  QIcon off_;
  QIcon on_;
  bool busy_ = false;
  QComboBox* combo_ = nullptr;
  QLineEdit* edit_ = nullptr;
  QPushButton* reference_ = nullptr;
  std::array<QLabel*, 4> rows_{};
  std::array<QLabel*, 64> bits_{};
  std::array<bool, 64> marked_{};
};

} }  // namespace Tovra::VarnSoft
