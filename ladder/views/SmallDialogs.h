// The small modal dialogs of VarnSoft: a one-line text, the PLC password, the number of scans,
// the PLC information reply and the choice of the PLC type. Each is laid out in dialog units
// and takes its texts from the resource tables in the user-interface language.
#pragma once

#include <QString>
#include <cstdint>
#include <list>
#include <span>
#include <string>
#include <vector>

#include "views/DialogLayout.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace Tovra { inline namespace VarnSoft {

class PlcType;
struct PlcTypeDescription;

// The layout the three one-line dialogs share: a label, an edit, OK and Cancel. They can only
// grow.
class InputLineDialog : public ResizableDialog {
  Q_OBJECT
 public:
  QLabel* Label() const { return label_; }
  QLineEdit* Edit() const { return edit_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 protected:
  InputLineDialog(QWidget* parent, int templateNumber, int labelNumber, int editWidth);

 private:
  QLabel* label_ = nullptr;
  QLineEdit* edit_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

class CMainInputStrDlg : public InputLineDialog {
  Q_OBJECT
 public:
  // The label shows the prompt; the edit starts with the text.
  CMainInputStrDlg(QWidget* parent, const QString& prompt, const QString& text);
  QString Text() const;
};

// The typed password is hidden in the edit and at most 8 characters long.
class CMainPasswordDlg : public InputLineDialog {
  Q_OBJECT
 public:
  explicit CMainPasswordDlg(QWidget* parent);
  ~CMainPasswordDlg() override;
  // The typed text, handed over once: the edit is emptied and the dialog keeps no copy.
  std::u16string TakePassword();
};

// OK only with a number of 1 to 255 (commas ignored); otherwise an error box and the dialog
// stays open.
class CMainExecuteScansDlg : public InputLineDialog {
  Q_OBJECT
 public:
  CMainExecuteScansDlg(QWidget* parent, int count);
  // The number that OK accepted.
  int Count() const { return count_; }
  void accept() override;

 private:
  int count_ = 0;
};

// Shows a copy of a PLC information reply; a reply of another length than 64 or 80 bytes
// leaves the fields empty. Texts of error codes and modules come from the PLC type.
class CMainPlcInfoDlg : public QDialog {
  Q_OBJECT
 public:
  CMainPlcInfoDlg(QWidget* parent, std::span<const uint8_t> reply, const PlcTypeDescription* type);
  // L + 10000 to L + 10008 in their order: mode, version, the three scan times, the two error
  // codes and their texts.
  QWidget* Field(int index) const { return fields_[index]; }
  QString FieldText(int index) const;
  QTreeWidget* Modules() const { return modules_; }

 private:
  std::vector<uint8_t> reply_;
  QWidget* fields_[9] = {};
  QTreeWidget* modules_ = nullptr;
};

// Lists the installed PLC types; the chosen one is shown with its picture, its description
// items and the summaries of its two libraries.
class CMainPlcTypeDlg : public ResizableDialog {
  Q_OBJECT
 public:
  CMainPlcTypeDlg(QWidget* parent, const std::list<PlcType>& types, const PlcType* preset);
  const PlcType* Selected() const { return selected_; }

  QComboBox* Types() const { return combo_; }
  QLabel* Picture() const { return picture_; }
  QTreeWidget* Items() const { return items_; }
  QPlainTextEdit* MemorySummary() const { return memory_; }
  QPlainTextEdit* InstructionSummary() const { return instructions_; }

 private:
  void ShowType(int index);

  const std::list<PlcType>& types_;
  const PlcType* selected_ = nullptr;
  QComboBox* combo_ = nullptr;
  QLabel* picture_ = nullptr;
  QTreeWidget* items_ = nullptr;
  QPlainTextEdit* memory_ = nullptr;
  QPlainTextEdit* instructions_ = nullptr;
};

} }  // namespace Tovra::VarnSoft
