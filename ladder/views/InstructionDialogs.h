// The two dialogs that build a box instruction line: the instruction dialog splits a line into
// the instruction and up to six operands, one row per operand pin of the instruction's LAD unit,
// each with its validity mark; the reference dialog browses the instruction library by type and
// turns an instruction with a chosen width and pulse form into the name of its LAD unit. Both are
// modal; the calls at the end run them over the program's main window.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <string>

#include "views/EntryDialogLayout.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace Tovra { inline namespace VarnSoft {

class Project;
struct LadCatalogueEntry;

class CEditorInstructionDlg : public EntryDialog {
  Q_OBJECT
 public:
  static constexpr int kRows = 6;

  CEditorInstructionDlg(QWidget* parent, const Project& project, int32_t block, std::u16string_view line);

  // After OK: the instruction, two blanks and the operands of the rows in use joined by ", ",
  // with the line's comment behind.
  const std::u16string& Line() const { return line_; }

  QLabel* InstructionMark() const { return instructionMark_; }
  QLineEdit* InstructionEdit() const { return instructionEdit_; }
  QPushButton* InstructionReference() const { return instructionReference_; }
  QLabel* RowMark(int row) const { return rows_[size_t(row)].mark; }
  QLineEdit* RowEdit(int row) const { return rows_[size_t(row)].edit; }
  QPushButton* RowReference(int row) const { return rows_[size_t(row)].reference; }

  void accept() override;

 private:
  struct Row {
    QLabel* mark = nullptr;
    QLineEdit* edit = nullptr;
    QPushButton* reference = nullptr;
    std::u16string key;  // empty: the instruction has no pin for the row
    int32_t type = -1;
  };
  void UpdateOperandRows();
  void CheckOperandRow(Row& row);
  void OnInstructionReference();
  void OnOperandReference(Row& row);

  const Project& project_;
  int32_t block_;
  std::u16string line_;
  std::u16string comment_;
  bool busy_ = false;
  QLabel* instructionMark_ = nullptr;
  QLineEdit* instructionEdit_ = nullptr;
  QPushButton* instructionReference_ = nullptr;
  std::array<Row, kRows> rows_;
};

class CEditorInstructionReferDlg : public EntryDialog {
  Q_OBJECT
 public:
  CEditorInstructionReferDlg(QWidget* parent, const Project& project, std::u16string text);

  // After OK: the LAD unit of the instruction in the chosen width and pulse form, else the text
  // as typed.
  const std::u16string& Text() const { return text_; }

  QLabel* Mark() const { return mark_; }
  QLineEdit* Edit() const { return edit_; }
  QListWidget* TypeList() const { return types_; }
  QListWidget* InstructionList() const { return instructions_; }
  QComboBox* WidthList() const { return width_; }
  QCheckBox* PulseBox() const { return pulse_; }

  void accept() override;

 private:
  // Finds the text as an instruction, else as a variant's unit name, and shows what it found.
  void ShowText(const std::u16string& text, bool writeEdit);
  void FillInstructions();
  // The width list for the instruction; selects the item of the variant's width, or the first
  // item that begins with `keep` when there is no variant.
  void FillWidths(const LadCatalogueEntry& entry, int32_t variantMarkers, const QString* keep);
  void ShowNothing(const std::u16string& text, bool writeEdit);
  void OnTypeSelected();
  void OnInstructionSelected();
  void ShowSelected(int32_t type, int32_t instruction);

  const Project& project_;
  std::u16string text_;
  bool busy_ = false;
  int32_t type_ = -1;
  int32_t instruction_ = -1;
  QLabel* mark_ = nullptr;
  QLineEdit* edit_ = nullptr;
  QListWidget* types_ = nullptr;
  QListWidget* instructions_ = nullptr;
  QLabel* widthLabel_ = nullptr;
  QComboBox* width_ = nullptr;
  QCheckBox* pulse_ = nullptr;
};

// The calls that run the dialogs modally over the main window on the current project; each
// changes the caller's text only when its dialog ends with OK.
bool EditInstruction(std::u16string& line, int32_t block);
bool EditInstructionRefer(std::u16string& text, int32_t block);

} }  // namespace Tovra::VarnSoft
