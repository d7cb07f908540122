// The modeless "Find And Replace" dialog: every change of the operand text searches all program
// blocks, the hits are listed with their status, place and context, and the result cursor goes
// to the hit at or after (Find Down) or at or before (Find Up) the program editor's position.
// Next shows the next hit in the editor; Replace and Replace All replace the operand at the
// current hit, or at every hit without a status. The results live in the project's cross
// reference, not in the dialog.
#pragma once

#include <QBasicTimer>
#include <cstdint>
#include <functional>
#include <optional>

#include "model/CrossReferenceTable.h"
#include "views/DialogLayout.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace Tovra { inline namespace VarnSoft {

class Environment;
class Project;

// Where a search starts: the program editor's active block with the first selected network and,
// in the ladder form, the cell cursor; with no active block, the start of the first block that
// exists (the main block, unless it was deleted). An active block number that no table holds is
// ExceptionLogicError.
ProgramLocation FindStartLocation(const Project& project, std::optional<uint32_t> activeBlock);

class CFindAndReplaceDlg : public ResizableDialog {
  Q_OBJECT
 public:
  // The dialog works on the environment's current project, in the states its online state
  // allows. It starts hidden; the main frame shows it.
  CFindAndReplaceDlg(QWidget* parent, Environment& env);
  ~CFindAndReplaceDlg() override;

  // The program editor's active block, asked at every search; none by default.
  void SetActiveBlock(std::function<std::optional<uint32_t>()> activeBlock);
  // True when the keyboard focus is in the dialog or one of its controls.
  bool IsFocusInside() const;

  void Next();
  void Replace();
  void ReplaceAll();
  // Escape, the close box and OK: the texts are cleared (a search for nothing) and the dialog
  // hidden.
  void accept() override;
  void reject() override;

  QLineEdit* FindWhat() const { return findWhat_; }
  QLineEdit* ReplaceWith() const { return replaceWith_; }
  QRadioButton* FindUp() const { return up_; }
  QRadioButton* FindDown() const { return down_; }
  QTreeWidget* Results() const { return results_; }
  QPushButton* NextButton() const { return next_; }
  QPushButton* ReplaceButton() const { return replace_; }
  QPushButton* ReplaceAllButton() const { return replaceAll_; }

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  void NewSearch();
  void ShowRow();
  void RefreshList();
  void ShowCurrentRow();
  void Close();
  CrossReferenceTable& Table();
  bool SearchAllowed() const;
  bool ReplaceAllowed() const;

  Environment& env_;
  std::function<std::optional<uint32_t>()> activeBlock_;
  QLineEdit* findWhat_ = nullptr;
  QLineEdit* replaceWith_ = nullptr;
  QRadioButton* up_ = nullptr;
  QRadioButton* down_ = nullptr;
  QTreeWidget* results_ = nullptr;
  QPushButton* next_ = nullptr;
  QPushButton* replace_ = nullptr;
  QPushButton* replaceAll_ = nullptr;
  QBasicTimer timer_;
};

} }  // namespace Tovra::VarnSoft
