/*
 * A modeless tool window for typing one ladder instruction line. Opening it classifies the given
 * text into an element kind shown by a picture; each edit revalidates the line against the open
 * project, or marks it invalid when none is open. Reference opens the device, instruction or
 * device-detail dialog for the kind and writes back what that dialog returns. OK hands the
 * validated line to the taker callback and hides the window unless the keep box is checked; busy_
 * stops text set by the code from being validated a second time through the change signal.
 */
#include "views/EditorInputDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include "env/Environment.h"
#include "env/ManagerFun.h"
#include "model/Project.h"
#include "platform/widgets/DialogUnits.h"
#include "views/DeviceDialogs.h"
#include "views/InstructionDialogs.h"
#include "views/InstructionLine.h"
#include "views/MessageBox.h"
#include "views/QtText.h"
#include "views/ResourceTables.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

using plat::DuRect;

// Control numbers under which DialogCommandText finds texts in the input-line template.
enum : int {
  KeepBoxControl = 30057,
  ReferenceControl = 30060,
};

const QPixmap& KindPixmap(int32_t kind) {
  static const QPixmap pictures[] = {
      QPixmap(QStringLiteral(":/varnsoft/icons/fx_no.xpm")),   QPixmap(QStringLiteral(":/varnsoft/icons/fx_nc.xpm")),
      QPixmap(QStringLiteral(":/varnsoft/icons/fx_rise.xpm")), QPixmap(QStringLiteral(":/varnsoft/icons/fx_fall.xpm")),
      QPixmap(QStringLiteral(":/varnsoft/icons/fx_coil.xpm")), QPixmap(QStringLiteral(":/varnsoft/icons/fx_block.xpm")),
  };
  // Kinds outside 0 to ElementBox fall back to the box picture; the six pictures are indexed by
  // kind, so their order must follow the kind numbers.
  return pictures[kind >= 0 && kind <= ElementBox ? kind : ElementBox];
}

// The dialog lives as long as the main frame, also while no project is open.
const Project* OpenProject() {
  const std::list<Project>& projects = GetEnvironment().ProjectList;
  // The last project in the list is taken as the open one; null when the list is empty.
  return projects.empty() ? nullptr : &projects.back();
}

}  // namespace

CEditorInputDlg::CEditorInputDlg(QWidget* parent) : EntryDialog(parent, Qt::Tool) {
  const int t = TemplateInputLine;
  setWindowTitle(DialogCaption(t));
  setModal(false);
  setSizeGripEnabled(true);
  resize(plat::DuSize(235, 71));

  picture_ = new QLabel(this);
  picture_->setGeometry(DuRect(21, 4, 20, 20));
  picture_->setScaledContents(true);
  keep_ = new QCheckBox(DialogCommandText(t, KeepBoxControl), this);
  keep_->setGeometry(DuRect(92, 11, 112, 10));
  mark_ = NewEntryMark(this, DuRect(4, 30, 10, 10));
  edit_ = NewEntryEdit(this, DuRect(19, 30, 212, 12), TextKind::Instruction);
  auto* ok = new QPushButton(DialogText(t, IdOk), this);
  ok->setGeometry(DuRect(4, 50, 50, 14));
  ok->setDefault(true);
  reference_ = NewReferenceButton(this, DialogCommandText(t, ReferenceControl), DuRect(63, 50, 50, 14));
  auto* cancel = new QPushButton(DialogText(t, IdCancel), this);
  cancel->setGeometry(DuRect(122, 50, 50, 14));
  cancel->setAutoDefault(false);
  auto* help = new QPushButton(DialogText(t, 9), this);  // no page of its own
  help->setGeometry(DuRect(181, 50, 50, 14));
  help->setAutoDefault(false);
  // The controls are listed in the order InputLineShifts expects.
  RecordLayout({picture_, keep_, mark_, edit_, reference_, ok, cancel, help}, InputLineShifts);

  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(reference_, &QPushButton::clicked, this, [this] { OnReference(); });
  connect(edit_, &QLineEdit::textChanged, this, [this] {
    if (busy_) return;
    busy_ = true;
    ValidateLine();
    busy_ = false;
  });

  // Starts with an empty classified line; busy_ keeps the edit's change signal from validating a
  // second time.
  busy_ = true;
  ClassifyLine({});
  busy_ = false;
}

void CEditorInputDlg::OpenInputWithText(std::u16string_view text) {
  busy_ = true;
  ClassifyLine(text);
  busy_ = false;
  edit_->setFocus();
  // Selecting the whole line lets typing replace it.
  edit_->selectAll();
}

void CEditorInputDlg::ClassifyLine(std::u16string_view text) {
  // An empty library that lives for the whole program, so classification still works while no
  // project is open.
  static const ManagerFun noLibrary;
  const Project* project = OpenProject();
  const ClassifiedLine classified = ClassifyInstructionLine(text, project ? project->managerFun : noLibrary);
  kind_ = classified.kind;
  picture_->setPixmap(KindPixmap(kind_));
  // The edit always shows the new line, an empty one included: what it held before belongs to
  // another request and must not be sent under this one's mnemonic.
  edit_->setText(ToQString(classified.editText));
  ValidateLine();
}

void CEditorInputDlg::ValidateLine() {
  const Project* project = OpenProject();
  if (!project) {
    line_ = ToU16(edit_->text());
    // Without a project the typed text is kept, but the line never counts as valid.
    valid_ = false;
  } else {
    const ValidatedLine validated = ValidateInstructionLine(ToU16(edit_->text()), kind_, *project, block_);
    line_ = validated.line;
    valid_ = validated.valid;
  }
  SetValidityMark(mark_, valid_);
}

void CEditorInputDlg::OnReference() {
  // The block is read fresh from blockSource_ only on a Reference click, or set to -1 without a
  // source; later validations use the same value.
  block_ = blockSource_ ? blockSource_() : -1;
  if (!OpenProject()) return;
  const Project& project = CurrentProject();
  std::u16string text = ToU16(edit_->text());
  bool changed = false;
  if (kind_ == ElementCoil) {
    changed = EditDevice(text, block_);
  } else if (kind_ == ElementBox) {
    changed = EditInstruction(text, block_);
  } else {
    // The contact's one operand, whichever pin list holds it.
    const ManagerFun& library = project.managerFun;
    // The contact's unit is the one with one operand pin under the kind's name; without such a
    // unit nothing opens.
    const FunLadUnit* unit = FindUnitByPinCount(library, ElementKindName(library, kind_), 1);
    if (!unit) return;
    const FunOperand& pin = *UnitOperandPins(*unit).front();
    // The pin's Capacity is passed as the access key and Const as the data type.
    changed = EditDeviceDetail(pin.Capacity, text, block_, pin.Const);
  }
  // busy_ is false here, so setText's change signal revalidates the returned text.
  if (changed) edit_->setText(ToQString(text));  // validated by the change notification
}

void CEditorInputDlg::accept() {
  // A line that nothing took stays in the edit, so no typed text is lost.
  if (!taker_ || !taker_(line_)) return;
  // With keep checked, both the line and the window stay for the next entry.
  if (keep_->isChecked()) return;
  edit_->setFocus();
  edit_->clear();
  hide();
}

// Cancel always clears the line and hides the window.
void CEditorInputDlg::reject() {
  edit_->setFocus();
  edit_->clear();
  hide();
}

} }  // namespace Tovra::VarnSoft
