// The small modeless window in which the user types one ladder element line for the program
// editor: a picture of the kind of element the line stands for, the line with its validity mark
// against the current project's libraries, "Keep this dialog box", and a Reference button that
// opens the operand or instruction dialog of the kind. The main frame owns one for the whole run
// and shows it when an element is asked for; OK hands the line to whoever takes it.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "views/EntryDialogLayout.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Tovra { inline namespace VarnSoft {

class CEditorInputDlg : public EntryDialog {
  Q_OBJECT
 public:
  // Takes a line: answers whether it was placed (false while offline editing is not possible,
  // when no editor is open, or when the editor could not use the line).
  using LineTaker = std::function<bool(std::u16string_view line)>;
  // The number of the block whose local symbols the line may use, -1 for none.
  using BlockSource = std::function<int32_t()>;

  explicit CEditorInputDlg(QWidget* parent);

  void SetLineTaker(LineTaker taker) { taker_ = std::move(taker); }
  void SetBlockSource(BlockSource source) { blockSource_ = std::move(source); }

  // Shows the line's element kind and puts the line (only the operands for a contact or coil)
  // into the edit, replacing what it held, with the focus in it and its text selected. The
  // caller shows the dialog.
  void OpenInputWithText(std::u16string_view text);

  int32_t Kind() const { return kind_; }
  // The typed line in normal form, with the mnemonic of a contact or coil in front; what OK sends.
  const std::u16string& Line() const { return line_; }
  bool LineValid() const { return valid_; }

  QLabel* KindPicture() const { return picture_; }
  QLabel* Mark() const { return mark_; }
  QLineEdit* Edit() const { return edit_; }
  QCheckBox* KeepBox() const { return keep_; }
  QPushButton* ReferenceButton() const { return reference_; }

  void accept() override;
  void reject() override;

 private:
  void ClassifyLine(std::u16string_view text);
  void ValidateLine();
  void OnReference();

  LineTaker taker_;
  BlockSource blockSource_;
  bool busy_ = false;
  int32_t block_ = -1;
  int32_t kind_ = 5;
  bool valid_ = false;
  std::u16string line_;
  QLabel* picture_ = nullptr;
  QCheckBox* keep_ = nullptr;
  QLabel* mark_ = nullptr;
  QLineEdit* edit_ = nullptr;
  QPushButton* reference_ = nullptr;
};

} }  // namespace Tovra::VarnSoft
