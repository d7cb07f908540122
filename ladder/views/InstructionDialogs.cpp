/*
 * Builds two dialogs for a ladder instruction line: one edits the instruction and its operand rows
 * with a validity mark beside each, the other picks an instruction from the function library's
 * catalogue by type, width and pulse. The instruction dialog splits the line into code and
 * comment, fills the rows from the tokens, and re-reads the operand pins from the library whenever
 * the instruction text changes. Its reference button runs the second dialog through
 * EditInstructionRefer. Handlers share a busy_ flag so that text set by the code itself is not
 * handled as a user's change. The reference dialog finds its text by caption first, then by unit
 * name, and on accept turns the caption and the chosen markers back into a unit name.
 */
#include "views/InstructionDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "editor/LadElementText.h"
#include "env/Environment.h"
#include "env/ManagerFun.h"
#include "model/Project.h"
#include "model/StlText.h"
#include "platform/widgets/DialogUnits.h"
#include "views/DeviceDialogs.h"
#include "views/InstructionLine.h"
#include "views/MessageBox.h"
#include "views/QtText.h"
#include "views/ResourceTables.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

using plat::DuRect;

// Controls of the instruction dialog, numbered from the command base.
enum : int {
  InstructionGroup = 30069,
  InstructionReferenceButton = 30072,
  OperandGroup = 30073,
  FirstRowReference = 30076,  // row k's button: 30073 + 3k
};

// Controls of the reference dialog.
enum : int {
  ReferInstructionLabel = 30107,
  ReferTypeLabel = 30110,
  ReferListLabel = 30112,
  ReferWidthLabel = 30114,
  ReferPulse = 30116,
};

// Bit of an entry's or variant's Markers that allows or selects the pulse form; the width markers
// below take the low four bits, the mask 15 that FillWidths tests.
constexpr int32_t kPulseMarker = 16;
// The width markers and their names, in the order the width list shows them.
constexpr std::pair<int32_t, const char*> kWidths[] = {{1, "BOOL"}, {2, "BYTE"}, {4, "WORD"}, {8, "DWORD"}};

// A block's address for its symbol name: main and interrupt blocks first, then subroutines.
void BlockNameToAddress(const ProgramBlocks& blocks, std::u16string& text) {
  // The subroutine table is consulted only when the main table's lookup returns false.
  if (!blocks.mainTable.EntryNameToAddress(text)) blocks.subroutineTable.EntryNameToAddress(text);
}

void BlockAddressToName(const ProgramBlocks& blocks, std::u16string& text) {
  if (!blocks.mainTable.EntryAddressToName(text)) blocks.subroutineTable.EntryAddressToName(text);
}

// The caption, with the tip after four spaces in brackets when there is one: caption "X" with tip
// "Y" reads "X    [Y]".
QString InstructionItemText(const LadCatalogueEntry& entry) {
  QString text = ToQString(entry.Caption);
  if (!entry.Tip.empty()) text += QStringLiteral("    [") + ToQString(entry.Tip) + QStringLiteral("]");
  return text;
}

}  // namespace

// --- Instruction ---

CEditorInstructionDlg::CEditorInstructionDlg(QWidget* parent, const Project& project, int32_t block,
                                             std::u16string_view line)
    : EntryDialog(parent), project_(project), block_(block) {
  // The template number that gives the caption and every command text below.
  const int t = TemplateInstruction;
  setWindowTitle(DialogCaption(t));
  setSizeGripEnabled(true);
  resize(plat::DuSize(227, 162));

  auto* instructionGroup = new QGroupBox(DialogCommandText(t, InstructionGroup), this);
  instructionGroup->setGeometry(DuRect(4, 4, 161, 34));
  instructionMark_ = NewEntryMark(this, DuRect(11, 15, 10, 10));
  instructionEdit_ = NewEntryEdit(this, DuRect(26, 15, 57, 12), TextKind::Name);
  instructionReference_ = NewReferenceButton(this, DialogCommandText(t, InstructionReferenceButton), DuRect(91, 15, 58, 14));
  auto* operandGroup = new QGroupBox(DialogCommandText(t, OperandGroup), this);
  operandGroup->setGeometry(DuRect(4, 40, 161, 118));
  std::vector<QWidget*> controls{instructionGroup, instructionMark_, instructionEdit_, instructionReference_,
                                 operandGroup};
  for (int k = 0; k < kRows; ++k) {
    // Rows stand 17 dialog units apart from 51: row 0 at 51, row 2 at 85.
    const int y = 51 + 17 * k;
    Row& row = rows_[size_t(k)];
    row.mark = NewEntryMark(this, DuRect(11, y, 10, 10));
    row.edit = NewEntryEdit(this, DuRect(26, y, 57, 12), TextKind::Operand);
    row.reference = NewReferenceButton(this, DialogCommandText(t, FirstRowReference + 3 * k), DuRect(91, y, 58, 14));
    controls.insert(controls.end(), {row.mark, row.edit, row.reference});
  }
  for (QWidget* button : AddDialogButtons(this, t, 173)) controls.push_back(button);
  RecordLayout(std::move(controls), InstructionShifts);

  // The comment travels with the line; the tokens are the instruction and its operands.
  const LineParts parts = SplitLineComment(line);
  // The comment is kept apart and appended unchanged on accept, so the dialog never shows or edits
  // it.
  comment_ = std::u16string(parts.comment);
  busy_ = true;
  const std::vector<std::u16string> tokens = SplitInstructionTokens(parts.code);
  // The first token is the instruction and the next ones fill the rows in order; rows past the
  // last token are emptied, and tokens beyond kRows operands are dropped.
  if (!tokens.empty()) {
    instructionEdit_->setText(ToQString(tokens[0]));
    for (int k = 0; k < kRows; ++k)
      rows_[size_t(k)].edit->setText(size_t(k) + 1 < tokens.size() ? ToQString(tokens[size_t(k) + 1]) : QString());
  }
  UpdateOperandRows();
  busy_ = false;

  // The busy_ guard keeps a change made while the rows are being updated from being handled again.
  connect(instructionEdit_, &QLineEdit::textChanged, this, [this] {
    if (busy_) return;
    busy_ = true;
    UpdateOperandRows();
    busy_ = false;
  });
  connect(instructionReference_, &QPushButton::clicked, this, [this] { OnInstructionReference(); });
  for (Row& row : rows_) {
    // The row is captured by reference into rows_, which the dialog owns together with the
    // connection.
    connect(row.edit, &QLineEdit::textChanged, this, [this, &row] {
      if (busy_) return;
      busy_ = true;
      CheckOperandRow(row);
      busy_ = false;
    });
    connect(row.reference, &QPushButton::clicked, this, [this, &row] { OnOperandReference(row); });
  }
}

void CEditorInstructionDlg::UpdateOperandRows() {
  // The typed text is resolved to a unit name; the instruction counts as valid only when exactly
  // one unit has that name and its operand pins fit the rows, so a name matching two units or none
  // is marked invalid.
  const std::u16string name = LadNameOfTyped(ToU16(instructionEdit_->text()), -1, project_);
  std::vector<const FunLadUnit*> units;
  project_.managerFun.FindLadUnitsByName(name, units);
  std::vector<const FunOperand*> pins;
  if (units.size() == 1) pins = UnitOperandPins(*units.front());
  const bool valid = units.size() == 1 && pins.size() <= size_t(kRows);
  SetValidityMark(instructionMark_, valid);
  for (size_t k = 0; k < rows_.size(); ++k) {
    Row& row = rows_[k];
    if (valid) {  // an unknown instruction keeps the rows' pins of the last known one
      row.key = k < pins.size() ? pins[k]->Capacity : std::u16string();
      row.type = k < pins.size() ? pins[k]->Const : -1;
    }
    // A row is enabled only when the instruction is valid and the row has a pin: an instruction
    // with two pins enables rows 0 and 1, and the rest are disabled and marked invalid.
    const bool used = valid && !row.key.empty();
    row.edit->setEnabled(used);
    row.reference->setEnabled(used);
    if (used) {
      CheckOperandRow(row);
    } else {
      SetValidityMark(row.mark, false);
    }
  }
}

void CEditorInstructionDlg::CheckOperandRow(Row& row) {
  if (row.key.empty()) return;
  // A row without a pin key keeps the mark it has.
  SetValidityMark(row.mark, OperandFitsPin(ToU16(row.edit->text()), row.key, row.type, project_, block_));
}

void CEditorInstructionDlg::OnInstructionReference() {
  std::u16string text = ToU16(instructionEdit_->text());
  // The reference dialog gets the block's address in place of its symbol name; the name is put
  // back only when the PLC configuration uses symbolic addresses.
  BlockNameToAddress(project_.programBlocks, text);
  // Cancelling the reference dialog leaves the edit as it was.
  if (!EditInstructionRefer(text, block_)) return;
  if (GetEnvironment().PlcConfig.SymbolicAddr != 0) BlockAddressToName(project_.programBlocks, text);
  instructionEdit_->setText(ToQString(text));
}

void CEditorInstructionDlg::OnOperandReference(Row& row) {
  if (row.key.empty()) return;
  std::u16string text = ToU16(row.edit->text());
  const std::u16string key = row.key;
  if (EditDeviceDetail(key, text, block_, row.type)) row.edit->setText(ToQString(text));
}

void CEditorInstructionDlg::accept() {
  // Without an instruction the first operand would be read as the mnemonic: the dialog stays
  // open for the instruction to be typed.
  if (instructionEdit_->text().isEmpty()) {
    instructionEdit_->setFocus();
    return;
  }
  std::vector<std::u16string> texts{ToU16(instructionEdit_->text())};
  // Collects texts up to the first row without a pin key; with an unknown instruction the rows
  // keep the last known keys, so their texts are still collected.
  for (const Row& row : rows_) {
    if (row.key.empty()) break;
    texts.push_back(ToU16(row.edit->text()));
  }
  line_ = NormalInstructionLine(texts) + comment_;
  QDialog::accept();
}

// --- Instruction reference ---

CEditorInstructionReferDlg::CEditorInstructionReferDlg(QWidget* parent, const Project& project, std::u16string text)
    : EntryDialog(parent), project_(project), text_(std::move(text)) {
  const int t = TemplateInstructionRefer;
  setWindowTitle(DialogCaption(t));
  setSizeGripEnabled(true);
  resize(plat::DuSize(309, 143));

  QLabel* instructionLabel = NewEntryLabel(this, DialogCommandText(t, ReferInstructionLabel), DuRect(4, 4, 69, 8));
  mark_ = NewEntryMark(this, DuRect(4, 16, 10, 10));
  edit_ = NewEntryEdit(this, DuRect(19, 16, 48, 12), TextKind::Name);
  QLabel* typeLabel = NewEntryLabel(this, DialogCommandText(t, ReferTypeLabel), DuRect(77, 4, 80, 8));
  types_ = new QListWidget(this);
  types_->setGeometry(DuRect(77, 14, 80, 124));
  QLabel* listLabel = NewEntryLabel(this, DialogCommandText(t, ReferListLabel), DuRect(160, 4, 80, 8));
  instructions_ = new QListWidget(this);
  instructions_->setGeometry(DuRect(160, 14, 90, 92));
  widthLabel_ = NewEntryLabel(this, DialogCommandText(t, ReferWidthLabel), DuRect(160, 113, 35, 8), Qt::AlignRight);
  width_ = new QComboBox(this);
  width_->setGeometry(DuRect(202, 111, 48, 12));
  pulse_ = new QCheckBox(DialogCommandText(t, ReferPulse), this);
  pulse_->setGeometry(DuRect(160, 127, 90, 10));
  std::vector<QWidget*> controls{instructionLabel, mark_,       edit_,  typeLabel, types_,
                                 listLabel,        instructions_, widthLabel_, width_, pulse_};
  for (QWidget* button : AddDialogButtons(this, t, 255)) controls.push_back(button);
  RecordLayout(std::move(controls), InstructionReferShifts);

  busy_ = true;
  // One row per catalogue group, in catalogue order, so a row number is the group index that
  // ShowText and OnTypeSelected use.
  for (const LadCatalogueGroup& group : project_.managerFun.LadCatalogue) types_->addItem(ToQString(group.Parent));
  ShowText(text_, true);
  busy_ = false;

  // Typing looks the text up again but never rewrites the edit (writeEdit false), so the caret and
  // the typed text stay as they are.
  connect(edit_, &QLineEdit::textChanged, this, [this] {
    if (busy_) return;
    busy_ = true;
    ShowText(ToU16(edit_->text()), false);
    busy_ = false;
  });
  connect(types_, &QListWidget::currentRowChanged, this, [this] { OnTypeSelected(); });
  connect(instructions_, &QListWidget::currentRowChanged, this, [this] { OnInstructionSelected(); });
}

void CEditorInstructionReferDlg::ShowText(const std::u16string& text, bool writeEdit) {
  const std::vector<LadCatalogueGroup>& catalogue = project_.managerFun.LadCatalogue;
  const std::vector<FunLadUnit>& units = project_.managerFun.LadUnits;
  int32_t type = -1, instruction = -1, variant = -1;
  // First pass: an exact caption match; the first group and entry in catalogue order wins, with
  // variant 0 giving the markers.
  for (size_t g = 0; g < catalogue.size() && type < 0; ++g)
    for (size_t e = 0; e < catalogue[g].Entries.size() && type < 0; ++e)
      if (catalogue[g].Entries[e].Caption == text) type = int32_t(g), instruction = int32_t(e), variant = 0;
  // Second pass: a unit name reached through a variant's UnitIndex, skipping indices outside
  // LadUnits; the match's own variant then sets the width and pulse shown.
  for (size_t g = 0; g < catalogue.size() && type < 0; ++g)
    for (size_t e = 0; e < catalogue[g].Entries.size() && type < 0; ++e)
      for (size_t v = 0; v < catalogue[g].Entries[e].Variants.size() && type < 0; ++v) {
        const int32_t unit = catalogue[g].Entries[e].Variants[v].UnitIndex;
        if (unit >= 0 && size_t(unit) < units.size() && units[size_t(unit)].Name == text)
          type = int32_t(g), instruction = int32_t(e), variant = int32_t(v);
      }
  // No match, or an entry with no variants, clears every list and marks the text invalid.
  if (type < 0 || catalogue[size_t(type)].Entries[size_t(instruction)].Variants.empty()) {
    ShowNothing(text, writeEdit);
    return;
  }
  type_ = type;
  instruction_ = instruction;
  const LadCatalogueEntry& entry = catalogue[size_t(type)].Entries[size_t(instruction)];
  const int32_t markers = entry.Variants[size_t(variant)].Markers;
  SetValidityMark(mark_, true);
  if (writeEdit) edit_->setText(ToQString(entry.Caption));
  // Setting the rows raises currentRowChanged, but both callers hold busy_, so the selection
  // handlers return at once.
  types_->setCurrentRow(type);
  FillInstructions();
  instructions_->setCurrentRow(instruction);
  FillWidths(entry, markers, nullptr);
  pulse_->setEnabled((entry.Markers & kPulseMarker) != 0);
  // Pulse is checked only when the entry allows it and the found variant has it.
  pulse_->setChecked((entry.Markers & kPulseMarker) && (markers & kPulseMarker));
}

void CEditorInstructionReferDlg::ShowNothing(const std::u16string& text, bool writeEdit) {
  type_ = instruction_ = -1;
  SetValidityMark(mark_, false);
  if (writeEdit) edit_->setText(ToQString(text));
  types_->setCurrentRow(-1);
  types_->clearSelection();
  instructions_->clear();
  widthLabel_->setEnabled(false);
  width_->setEnabled(false);
  width_->clear();
  pulse_->setEnabled(false);
  pulse_->setChecked(false);
}

void CEditorInstructionReferDlg::FillInstructions() {
  instructions_->clear();
  for (const LadCatalogueEntry& entry : project_.managerFun.LadCatalogue[size_t(type_)].Entries)
    instructions_->addItem(InstructionItemText(entry));
}

void CEditorInstructionReferDlg::FillWidths(const LadCatalogueEntry& entry, int32_t variantMarkers,
                                            const QString* keep) {
  width_->clear();
  // An entry without any of the four width bits disables the width list and leaves it empty with
  // nothing selected.
  const bool any = (entry.Markers & 15) != 0;
  widthLabel_->setEnabled(any);
  width_->setEnabled(any);
  if (!any) {
    width_->setCurrentIndex(-1);
    return;
  }
  int selected = 0;
  for (const auto& [bit, name] : kWidths) {
    if (!(entry.Markers & bit)) continue;
    // Items follow kWidths order for the bits the entry has: entry markers 6 give BYTE and WORD,
    // and a variant with bit 4 selects index 1.
    if (!keep && (variantMarkers & bit)) selected = width_->count();
    width_->addItem(QLatin1String(name));
  }
  // With a width to keep, the first item starting with that text (ignoring case) is selected,
  // otherwise index 0: "WORD" kept for an entry offering BOOL and WORD selects index 1.
  if (keep) {
    selected = 0;
    for (int i = 0; i < width_->count(); ++i)
      if (width_->itemText(i).startsWith(*keep, Qt::CaseInsensitive)) {
        selected = i;
        break;
      }
  }
  width_->setCurrentIndex(selected);
}

void CEditorInstructionReferDlg::ShowSelected(int32_t type, int32_t instruction) {
  const LadCatalogueEntry& entry = project_.managerFun.LadCatalogue[size_t(type)].Entries[size_t(instruction)];
  SetValidityMark(mark_, true);
  edit_->setText(ToQString(entry.Caption));
  // The width chosen before is carried over to the newly selected instruction when it offers one
  // of that name.
  const QString keep = width_->currentText();
  FillWidths(entry, 0, &keep);
  const bool pulse = (entry.Markers & kPulseMarker) != 0;
  pulse_->setEnabled(pulse);
  // When the new entry allows pulse, the box keeps whatever state it had.
  if (!pulse) pulse_->setChecked(false);
}

void CEditorInstructionReferDlg::OnTypeSelected() {
  const int32_t row = types_->currentRow();
  // Selecting the type already shown does nothing, and neither does a selection made while busy_
  // is set.
  if (busy_ || row < 0 || row == type_) return;
  busy_ = true;
  type_ = row;
  instruction_ = 0;
  FillInstructions();
  // instruction_ is set to 0 first, so this selection is not handled again; for an empty group the
  // edit keeps its previous text.
  instructions_->setCurrentRow(0);
  if (!project_.managerFun.LadCatalogue[size_t(row)].Entries.empty()) ShowSelected(row, 0);
  busy_ = false;
}

void CEditorInstructionReferDlg::OnInstructionSelected() {
  const int32_t row = instructions_->currentRow();
  // After ShowNothing type_ is -1, and selections are then ignored until a type is chosen.
  if (busy_ || row < 0 || row == instruction_ || type_ < 0) return;
  busy_ = true;
  instruction_ = row;
  ShowSelected(type_, row);
  busy_ = false;
}

void CEditorInstructionReferDlg::accept() {
  text_ = ToU16(edit_->text());
  // The wanted markers are the pulse bit plus the bit whose name equals the width shown: WORD with
  // pulse gives 4 | 16 = 20.
  int32_t wanted = pulse_->isChecked() ? kPulseMarker : 0;
  for (const auto& [bit, name] : kWidths)
    if (width_->currentText() == QLatin1String(name)) wanted |= bit;
  const ManagerFun& library = project_.managerFun;
  for (const LadCatalogueGroup& group : library.LadCatalogue)
    for (const LadCatalogueEntry& entry : group.Entries) {
      // Only an entry with the exact caption is searched, and the first of its variants whose
      // markers equal wanted exactly, with a unit index inside LadUnits, gives the unit name
      // returned.
      if (entry.Caption != text_) continue;
      for (const LadCatalogueVariant& variant : entry.Variants)
        if (variant.Markers == wanted && variant.UnitIndex >= 0 && size_t(variant.UnitIndex) < library.LadUnits.size()) {
          text_ = library.LadUnits[size_t(variant.UnitIndex)].Name;
          QDialog::accept();
          return;
        }
    }
  // Without such a variant the dialog still accepts, returning the text as typed.
  QDialog::accept();
}

// --- The calls ---

bool EditInstruction(std::u16string& line, int32_t block) {
  CEditorInstructionDlg dialog(DialogOwner(), CurrentProject(), block, line);
  // The line is changed only when the dialog is accepted; on cancel it keeps its text and false is
  // returned.
  if (dialog.exec() != QDialog::Accepted) return false;
  line = dialog.Line();
  return true;
}

// The block is not used here; the dialog works from the current project's catalogue alone.
bool EditInstructionRefer(std::u16string& text, int32_t /*block*/) {
  CEditorInstructionReferDlg dialog(DialogOwner(), CurrentProject(), text);
  if (dialog.exec() != QDialog::Accepted) return false;
  text = dialog.Text();
  return true;
}

} }  // namespace Tovra::VarnSoft
