/*
 * Holds the two operand dialogs and the calls that open them modally. The device-details dialog
 * lays out its widgets and fills them from DeviceDetailModel, then turns each edit, kinds or
 * symbol change into a model call and applies the returned DetailView. It reads the widget states
 * back through Controls, and busy_ stops the signals raised while applying from re-entering. The
 * device dialog edits a coil's device and optional set value, chooses pin keys from the one- or
 * two-operand coil, marks each entry's validity and opens the details dialog for either entry.
 */
#include "views/DeviceDialogs.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "env/ManagerFun.h"
#include "model/Project.h"
#include "model/StlText.h"
#include "platform/widgets/DialogUnits.h"
#include "views/InstructionLine.h"
#include "views/MessageBox.h"
#include "views/QtText.h"
#include "views/ResourceTables.h"
#include "views/TableView.h"
#include "views/TextEntry.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

using plat::DuRect;

// Controls of the device dialog, numbered from the command base.
enum : int {
  // Command ids that DialogCommandText looks up for the caption of each control in the device
  // template.
  DeviceGroup = 30061,
  DeviceReferenceButton = 30064,
  SetValueGroup = 30065,
  SetValueReferenceButton = 30068,
};

// Controls of the device-details dialog.
enum : int {
  // Command ids of the captions in the device-details template.
  DetailDeviceLabel = 30092,
  DetailBitGroupLabel = 30095,
  DetailValue = 30098,
  DetailAddress = 30099,
  DetailPointer = 30100,
  DetailIndexLabel = 30101,
  DetailKindsLabel = 30103,
  DetailSymbolsLabel = 30105,
};

QComboBox* NewDropDown(QWidget* parent, QRect where) {
  auto* list = new QComboBox(parent);
  // The height is always 12 dialog units; the height of the given rect is not used.
  list->setGeometry(where.x(), where.y(), where.width(), plat::DuToPxY(12));
  return list;
}

QListWidget* NewList(QWidget* parent, QRect where) {
  auto* list = new QListWidget(parent);
  list->setGeometry(where);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  return list;
}

// A radio button that may be cleared with its neighbours, as the dialog shows no addressing
// for an operand it does not know.
void SetRadio(QRadioButton* button, bool enabled, bool on) {
  button->setEnabled(enabled);
  // While exclusivity is on, Qt will not uncheck the only checked button of a group, so it is
  // switched off around setChecked to let all three radio buttons be cleared.
  button->setAutoExclusive(false);
  button->setChecked(on);
  button->setAutoExclusive(true);
}

}  // namespace

// Puts OK, Cancel and Help in a column at x dialog units and returns them in that order for the
// caller's layout list. OK is the default and accepts; Cancel rejects; Help gets no connection
// here.
std::vector<QWidget*> AddDialogButtons(QDialog* dialog, int templateNumber, int x) {
  auto* ok = new QPushButton(DialogText(templateNumber, IdOk), dialog);
  ok->setGeometry(DuRect(x, 8, 50, 14));
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  auto* cancel = new QPushButton(DialogText(templateNumber, IdCancel), dialog);
  cancel->setGeometry(DuRect(x, 26, 50, 14));
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  auto* help = new QPushButton(DialogText(templateNumber, 9), dialog);  // no page of its own
  help->setGeometry(DuRect(x, 48, 50, 14));
  // Keeps Help from becoming the default button when it takes focus.
  help->setAutoDefault(false);
  return {ok, cancel, help};
}

QLabel* NewEntryLabel(QWidget* parent, const QString& text, QRect where, Qt::Alignment align) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(where);
  label->setAlignment(align | Qt::AlignTop);
  return label;
}

QLabel* NewEntryMark(QWidget* parent, QRect where) {
  auto* mark = new QLabel(parent);
  mark->setGeometry(where);
  // Every mark starts out invalid until its entry is checked.
  mark->setScaledContents(true);
  SetValidityMark(mark, false);
  return mark;
}

QLineEdit* NewEntryEdit(QWidget* parent, QRect where, TextKind kind) {
  auto* edit = new QLineEdit(parent);
  edit->setGeometry(where);
  HoldTextKind(*edit, kind);
  return edit;
}

QPushButton* NewReferenceButton(QWidget* parent, const QString& text, QRect where) {
  auto* button = new QPushButton(text, parent);
  button->setGeometry(where);
  button->setAutoDefault(false);
  return button;
}

void SetValidityMark(QLabel* mark, bool valid) {
  // Image 0 means valid and image 1 invalid, as in the grid's face column. The flag is also stored
  // as a property so that ShowsValidMark can read it back without comparing pixmaps.
  mark->setPixmap(RowStateImages()[valid ? 0 : 1]);
  mark->setProperty("valid", valid);
}

bool ShowsValidMark(const QLabel* mark) { return mark->property("valid").toBool(); }

// --- Device details ---

CEditorDeviceDetailDlg::CEditorDeviceDetailDlg(QWidget* parent, const Project& project, bool freeMode, int32_t block,
                                               std::u16string key, int32_t dataType, std::u16string text)
    : EntryDialog(parent), model_(project, freeMode, block, std::move(key), dataType), text_(std::move(text)) {
  // Sizes and positions are in dialog units, turned into pixels by DuRect and DuSize.
  const int t = TemplateDeviceDetails;
  setWindowTitle(DialogCaption(t));
  setSizeGripEnabled(true);
  resize(plat::DuSize(309, 143));

  QLabel* deviceLabel = NewEntryLabel(this, DialogCommandText(t, DetailDeviceLabel), DuRect(4, 4, 69, 8));
  mark_ = NewEntryMark(this, DuRect(4, 16, 10, 10));
  edit_ = NewEntryEdit(this, DuRect(19, 16, 48, 12), TextKind::Operand);
  bitGroupLabel_ = NewEntryLabel(this, DialogCommandText(t, DetailBitGroupLabel), DuRect(4, 32, 69, 8));
  bitGroup_ = NewDropDown(this, DuRect(19, 44, 48, 60));
  auto* group = new QGroupBox(this);
  group->setGeometry(DuRect(4, 59, 69, 80));
  // The radio buttons and the index register sit on the dialog (over the group box) so that
  // their positions are the dialog's own.
  group->lower();
  value_ = new QRadioButton(DialogCommandText(t, DetailValue), this);
  value_->setGeometry(DuRect(6, 68, 63, 10));
  address_ = new QRadioButton(DialogCommandText(t, DetailAddress), this);
  address_->setGeometry(DuRect(6, 110, 63, 10));
  pointer_ = new QRadioButton(DialogCommandText(t, DetailPointer), this);
  pointer_->setGeometry(DuRect(6, 124, 63, 10));
  indexLabel_ = NewEntryLabel(this, DialogCommandText(t, DetailIndexLabel), DuRect(23, 82, 46, 8));
  index_ = NewDropDown(this, DuRect(21, 94, 48, 60));
  QLabel* kindsLabel = NewEntryLabel(this, DialogCommandText(t, DetailKindsLabel), DuRect(77, 4, 80, 8));
  kinds_ = NewList(this, DuRect(77, 14, 80, 124));
  QLabel* symbolsLabel = NewEntryLabel(this, DialogCommandText(t, DetailSymbolsLabel), DuRect(160, 4, 80, 8));
  symbols_ = NewList(this, DuRect(160, 14, 90, 124));
  // The list order is the order that RecordLayout pairs with DeviceDetailShifts, so adding a
  // control means changing both.
  std::vector<QWidget*> controls{deviceLabel, mark_,    edit_,   bitGroupLabel_, bitGroup_,
                                 group,       value_,   address_, pointer_,      indexLabel_,
                                 index_,      kindsLabel, kinds_, symbolsLabel,   symbols_};
  for (QWidget* button : AddDialogButtons(this, t, 255)) controls.push_back(button);
  RecordLayout(std::move(controls), DeviceDetailShifts);

  busy_ = true;
  for (const std::u16string& item : model_.BitGroupItems()) bitGroup_->addItem(ToQString(item));
  // No bit group or index register is selected until the model's first view is applied.
  bitGroup_->setCurrentIndex(-1);
  for (const std::u16string& item : IndexRegisterItems()) index_->addItem(ToQString(item));
  index_->setCurrentIndex(-1);
  for (const std::u16string& item : model_.FormTexts()) kinds_->addItem(ToQString(item));
  for (const std::u16string& item : model_.SymbolNames()) symbols_->addItem(ToQString(item));
  // The opening view may rewrite the edit, which is why busy_ is set around it.
  Apply(model_.Show(text_));
  busy_ = false;

  // The signals are connected only once the widgets hold the model's first view.
  connect(edit_, &QLineEdit::textChanged, this, [this] { OnOperandChanged(); });
  connect(kinds_, &QListWidget::currentRowChanged, this, [this] { OnKindSelected(); });
  connect(symbols_, &QListWidget::currentRowChanged, this, [this] { OnSymbolSelected(); });
  edit_->setFocus();
}

// The form comes from the model rather than from the list, since the list selection is itself set
// from the model.
DetailControls CEditorDeviceDetailDlg::Controls() const {
  DetailControls c;
  c.form = model_.CurrentForm();
  c.bitGroupEnabled = bitGroup_->isEnabled();
  c.bitGroup = bitGroup_->currentIndex();
  c.valueEnabled = value_->isEnabled();
  c.valueOn = value_->isChecked();
  c.addressEnabled = address_->isEnabled();
  c.addressOn = address_->isChecked();
  c.pointerEnabled = pointer_->isEnabled();
  c.pointerOn = pointer_->isChecked();
  c.indexEnabled = index_->isEnabled();
  c.index = index_->currentIndex();
  return c;
}

void CEditorDeviceDetailDlg::Apply(const DetailView& view) {
  SetValidityMark(mark_, view.valid);
  // Setting the edit raises textChanged; each handler has set busy_, so OnOperandChanged returns
  // at once.
  if (view.editText) edit_->setText(ToQString(*view.editText));
  const DetailControls& c = view.controls;
  bitGroupLabel_->setEnabled(c.bitGroupEnabled);
  bitGroup_->setEnabled(c.bitGroupEnabled);
  bitGroup_->setCurrentIndex(c.bitGroup);
  SetRadio(value_, c.valueEnabled, c.valueOn);
  SetRadio(address_, c.addressEnabled, c.addressOn);
  SetRadio(pointer_, c.pointerEnabled, c.pointerOn);
  indexLabel_->setEnabled(c.indexEnabled);
  index_->setEnabled(c.indexEnabled);
  index_->setCurrentIndex(c.index);
  kinds_->setCurrentRow(c.form);
  // Setting the current row to -1 does not clear every selection, so the selection is cleared as
  // well when no form applies.
  if (c.form < 0) kinds_->clearSelection();
}

void CEditorDeviceDetailDlg::OnOperandChanged() {
  // Changes made while applying a view raise these signals again; busy_ makes such nested calls
  // return at once.
  if (busy_) return;
  busy_ = true;
  Apply(model_.OperandChanged(ToU16(edit_->text()), Controls()));
  busy_ = false;
}

void CEditorDeviceDetailDlg::OnKindSelected() {
  if (busy_) return;
  busy_ = true;
  // The model returns nothing for the current form or an index outside the list, and then the
  // widgets stay as they are.
  if (const std::optional<DetailView> view = model_.FormSelected(kinds_->currentRow())) Apply(*view);
  busy_ = false;
}

void CEditorDeviceDetailDlg::OnSymbolSelected() {
  if (busy_) return;
  busy_ = true;
  // A symbol's address is shown through the model's Show, which also selects the form it matches.
  if (const std::optional<DetailView> view = model_.SymbolSelected(symbols_->currentRow())) Apply(*view);
  busy_ = false;
}

void CEditorDeviceDetailDlg::accept() {
  // The text the caller reads back is the operand composed from the edit and the controls, or the
  // edit's text when that fails.
  text_ = model_.Result(ToU16(edit_->text()), Controls());
  QDialog::accept();
}

// --- Device ---

CEditorDeviceDlg::CEditorDeviceDlg(QWidget* parent, const Project& project, int32_t block, std::u16string_view text)
    : EntryDialog(parent), project_(project), block_(block) {
  const int t = TemplateDevice;
  setWindowTitle(DialogCaption(t));
  setSizeGripEnabled(true);
  resize(plat::DuSize(227, 89));

  auto* deviceGroup = new QGroupBox(DialogCommandText(t, DeviceGroup), this);
  deviceGroup->setGeometry(DuRect(4, 4, 161, 34));
  deviceMark_ = NewEntryMark(this, DuRect(11, 15, 10, 10));
  deviceEdit_ = NewEntryEdit(this, DuRect(26, 15, 57, 12), TextKind::Operand);
  deviceReference_ = NewReferenceButton(this, DialogCommandText(t, DeviceReferenceButton), DuRect(91, 15, 58, 14));
  auto* setGroup = new QGroupBox(DialogCommandText(t, SetValueGroup), this);
  setGroup->setGeometry(DuRect(4, 40, 161, 45));
  setMark_ = NewEntryMark(this, DuRect(11, 51, 10, 10));
  setEdit_ = NewEntryEdit(this, DuRect(26, 51, 57, 12), TextKind::Operand);
  setReference_ = NewReferenceButton(this, DialogCommandText(t, SetValueReferenceButton), DuRect(91, 51, 58, 14));
  std::vector<QWidget*> controls{deviceGroup, deviceMark_, deviceEdit_, deviceReference_,
                                 setGroup,    setMark_,    setEdit_,    setReference_};
  for (QWidget* button : AddDialogButtons(this, t, 173)) controls.push_back(button);
  RecordLayout(std::move(controls), DeviceShifts);

  const ManagerFun& library = project.managerFun;
  // The coil's two forms by their numbers of operands, whichever pin lists hold them.
  oneOperandCoil_ = FindUnitByPinCount(library, library.LadFxNameCoil, 1);
  twoOperandCoil_ = FindUnitByPinCount(library, library.LadFxNameCoil, 2);

  busy_ = true;
  // The first token fills the device edit and the second the set-value edit; any further tokens
  // are not shown.
  const std::vector<std::u16string> tokens = SplitInstructionTokens(text);
  if (!tokens.empty()) deviceEdit_->setText(ToQString(tokens[0]));
  if (tokens.size() > 1) setEdit_->setText(ToQString(tokens[1]));
  CheckDeviceRows();
  busy_ = false;

  // Either edit may change which coil form applies, so both entries are checked again on every
  // change.
  for (QLineEdit* edit : {deviceEdit_, setEdit_})
    connect(edit, &QLineEdit::textChanged, this, [this] {
      if (busy_) return;
      busy_ = true;
      CheckDeviceRows();
      busy_ = false;
    });
  connect(deviceReference_, &QPushButton::clicked, this, [this] { OnReference(device_, deviceEdit_); });
  connect(setReference_, &QPushButton::clicked, this, [this] { OnReference(setValue_, setEdit_); });
}

// With an empty set-value edit and a one-operand coil, the device takes that coil's only pin and
// the set value still takes the second pin of the two-operand coil when one exists. Otherwise both
// come from the two-operand coil. When neither form exists, both rows stay empty.
void CEditorDeviceDlg::CheckDeviceRows() {
  auto pin = [](const FunLadUnit* unit, size_t i) {
    const FunOperand& operand = *UnitOperandPins(*unit)[i];
    return Row{operand.Capacity, operand.Const};
  };
  device_ = setValue_ = Row{};
  if (setEdit_->text().isEmpty() && oneOperandCoil_) {
    device_ = pin(oneOperandCoil_, 0);
    if (twoOperandCoil_) setValue_ = pin(twoOperandCoil_, 1);
  } else if (twoOperandCoil_) {
    device_ = pin(twoOperandCoil_, 0);
    setValue_ = pin(twoOperandCoil_, 1);
  }
  CheckRow(device_, deviceEdit_, deviceMark_, deviceReference_);
  CheckRow(setValue_, setEdit_, setMark_, setReference_);
}

void CEditorDeviceDlg::CheckRow(const Row& row, QLineEdit* edit, QLabel* mark, QPushButton* reference) {
  // A row with no key is unused: its mark stays invalid and its reference button is disabled.
  const bool used = !row.key.empty();
  SetValidityMark(mark, used && OperandFitsPin(ToU16(edit->text()), row.key, row.type, project_, block_));
  reference->setEnabled(used);
}

void CEditorDeviceDlg::OnReference(const Row& row, QLineEdit* edit) {
  if (row.key.empty()) return;
  std::u16string text = ToU16(edit->text());
  const Row copy = row;  // the rows are chosen again when the edit changes
  // The details dialog writes the edit only when it is accepted with OK.
  if (EditDeviceDetail(copy.key, text, block_, copy.type)) edit->setText(ToQString(text));
}

void CEditorDeviceDlg::accept() {
  text_ = ToU16(deviceEdit_->text());
  // A set value is joined to the device with ", ", and an empty one adds nothing.
  if (!setEdit_->text().isEmpty()) text_ += u", " + ToU16(setEdit_->text());
  QDialog::accept();
}

// --- The calls ---

bool EditDevice(std::u16string& text, int32_t block) {
  // The text is changed only when the dialog is accepted; a cancelled dialog returns false and
  // leaves it as it was.
  CEditorDeviceDlg dialog(DialogOwner(), CurrentProject(), block, text);
  if (dialog.exec() != QDialog::Accepted) return false;
  text = dialog.Text();
  return true;
}

bool EditDeviceDetail(const std::u16string& key, std::u16string& text, int32_t block, int32_t dataType) {
  // The pin's own key and data type are used with the first library and the block's locals.
  CEditorDeviceDetailDlg dialog(DialogOwner(), CurrentProject(), false, block, key, dataType, text);
  if (dialog.exec() != QDialog::Accepted) return false;
  text = dialog.Text();
  return true;
}

bool EditDeviceDetailAny(std::u16string& text, const std::u16string& key) {
  // Free mode: no block and data type -1, so no locals are listed and the library may be the
  // second one.
  CEditorDeviceDetailDlg dialog(DialogOwner(), CurrentProject(), true, -1, key, -1, text);
  if (dialog.exec() != QDialog::Accepted) return false;
  text = dialog.Text();
  return true;
}

} }  // namespace Tovra::VarnSoft
