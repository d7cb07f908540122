/*
 * Builds VarnSoft's small modal dialogs with fixed geometry in dialog units, taking captions and
 * control texts from the resource tables by template number. InputLineDialog creates the label,
 * edit, OK and Cancel that three subclasses share, and each subclass adjusts the edit after the
 * base constructor runs. The PLC information dialog copies the reply, builds nine read-only fields
 * and fills them only when the reply can be decoded. The PLC type dialog fills its combo box and
 * may widen itself. After that, ShowType refreshes the picture, items and summaries for the chosen
 * type.
 */
#include "views/SmallDialogs.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <algorithm>

#include "env/PlcType.h"
#include "platform/widgets/DialogUnits.h"
#include "views/DialogValues.h"
#include "views/FitTexts.h"
#include "views/MessageBox.h"
#include "views/QtText.h"
#include "views/ResourceTables.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// Template numbers passed to the caption and control-text lookups.
constexpr int kInputStrTemplate = 135;
constexpr int kPasswordTemplate = 136;
constexpr int kScansTemplate = 137;
constexpr int kPlcTypeTemplate = 144;
constexpr int kItemColumnWidth = 90;  // the PLC type's description items, at first
constexpr int kPlcInfoTemplate = 9200;
// The most characters the password edit accepts.
constexpr int kPasswordLength = 8;

// The text is looked up by control id within the template's dialog. Only the default button is
// auto-default, so Cancel never takes Enter when it has focus.
QPushButton* NewButton(QWidget* parent, int templateNumber, int id, QRect where, bool isDefault) {
  auto* button = new QPushButton(DialogText(templateNumber, id), parent);
  button->setGeometry(where);
  button->setDefault(isDefault);
  button->setAutoDefault(isDefault);
  return button;
}

QLabel* NewLabel(QWidget* parent, const QString& text, QRect where, Qt::Alignment align = Qt::AlignLeft) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(where);
  // AlignTop is always added, so a label taller than one line starts at its top.
  label->setAlignment(align | Qt::AlignTop);
  return label;
}

// A flat list with single-row selection and fixed column order, used for the module list and the
// type's description items.
QTreeWidget* NewReportList(QWidget* parent, QRect where) {
  auto* list = new QTreeWidget(parent);
  list->setGeometry(where);
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->header()->setSectionsMovable(false);
  return list;
}

void SetColumns(QTreeWidget* list, const std::vector<std::pair<QString, int>>& columns, Qt::Alignment align) {
  list->setColumnCount(int(columns.size()));
  auto* header = new QTreeWidgetItem;
  for (int i = 0; i < int(columns.size()); ++i) {
    header->setText(i, columns[i].first);
    header->setTextAlignment(i, align);
  }
  // The list takes ownership of the header item, and the widths are set once all columns exist.
  list->setHeaderItem(header);
  for (int i = 0; i < int(columns.size()); ++i) list->setColumnWidth(i, columns[i].second);
}

QString WithPlainLineEnds(std::u16string_view text) {
  QString shown = ToQString(text);
  // Each CRLF pair becomes one LF. A lone CR stays as it is.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return shown;
}

}  // namespace

InputLineDialog::InputLineDialog(QWidget* parent, int templateNumber, int labelNumber, int editWidth)
    : ResizableDialog(parent, InputDialogShifts) {
  setWindowTitle(DialogCaption(templateNumber));
  label_ = NewLabel(this, DialogCommandText(templateNumber, labelNumber), plat::DuRect(12, 7, 120, 8));
  edit_ = new QLineEdit(this);
  edit_->setGeometry(plat::DuRect(12, 19, editWidth, 12));
  ok_ = NewButton(this, templateNumber, IdOk, plat::DuRect(18, 40, 50, 14), true);
  cancel_ = NewButton(this, templateNumber, IdCancel, plat::DuRect(74, 40, 50, 14), false);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  const QSize size = plat::DuSize(143, 58);
  // The start size is passed twice here. The PLC type dialog passes a smaller third size, and
  // these dialogs can only grow.
  RecordLayout(size, {label_, edit_, ok_, cancel_}, size);
  // Typing starts in the edit.
  edit_->setFocus();
}

CMainInputStrDlg::CMainInputStrDlg(QWidget* parent, const QString& prompt, const QString& text)
    : InputLineDialog(parent, kInputStrTemplate, 30006, 120) {
  // The caller's prompt replaces the label text taken from the resources.
  Label()->setText(prompt);
  Edit()->setText(text);
  // Selecting everything lets the first keystroke replace the preset text.
  Edit()->selectAll();
}

QString CMainInputStrDlg::Text() const { return Edit()->text(); }

CMainPasswordDlg::CMainPasswordDlg(QWidget* parent) : InputLineDialog(parent, kPasswordTemplate, 30008, 119) {
  Edit()->setEchoMode(QLineEdit::Password);
  Edit()->setMaxLength(kPasswordLength);
}

// Clears the edit so the typed password does not stay in the widget after the dialog is destroyed.
CMainPasswordDlg::~CMainPasswordDlg() { Edit()->clear(); }

std::u16string CMainPasswordDlg::TakePassword() {
  // The text is copied, then the edit is cleared, so a second call returns an empty password.
  QString typed = Edit()->text();
  Edit()->clear();
  std::u16string password = ToU16(typed);
  // Overwrites this local copy's characters with zeros before it goes out of scope.
  typed.fill(QChar(0));
  return password;
}

CMainExecuteScansDlg::CMainExecuteScansDlg(QWidget* parent, int count)
    : InputLineDialog(parent, kScansTemplate, 30010, 120) {
  Edit()->setText(QString::number(count));
  Edit()->selectAll();
}

void CMainExecuteScansDlg::accept() {
  // Overrides OK. Only a valid count closes the dialog. Otherwise an error box shows and focus
  // returns to the edit, so the user can correct the number.
  const ScanCountCheck check = CheckScanCount(ToU16(Edit()->text()));
  if (check.result == ScanCountCheck::Ok) {
    count_ = check.count;
    QDialog::accept();
    return;
  }
  // The reason is chosen by which check failed, either not a number or out of range.
  const QString reason = UiText(check.result == ScanCountCheck::NotANumber ? "ScansNotANumber" : "ScansOutOfRange");
  // Title and reason are joined with a line break into one message.
  ShowErrorBox(ToU16(UiText("ScansTitle") + QStringLiteral("\r\n") + reason), 16);
  Edit()->setFocus();
}

CMainPlcInfoDlg::CMainPlcInfoDlg(QWidget* parent, std::span<const uint8_t> reply, const PlcTypeDescription* type)
    : QDialog(parent), reply_(reply.begin(), reply.end()) {
  setWindowTitle(DialogCaption(kPlcInfoTemplate));
  auto group = [this](const char* key, QRect where) {
    auto* box = new QGroupBox(UiText(key), this);
    box->setGeometry(where);
  };
  group("PlcInfoVersion", plat::DuRect(6, 24, 168, 66));
  group("PlcInfoScanTime", plat::DuRect(180, 24, 144, 66));
  group("PlcInfoError", plat::DuRect(6, 96, 318, 52));
  NewLabel(this, UiText("PlcInfoMode"), plat::DuRect(6, 6, 60, 12));
  NewLabel(this, UiText("PlcInfoLast"), plat::DuRect(186, 38, 60, 12));
  NewLabel(this, UiText("PlcInfoMin"), plat::DuRect(186, 56, 60, 12));
  NewLabel(this, UiText("PlcInfoMax"), plat::DuRect(186, 74, 60, 12));
  NewLabel(this, UiText("PlcInfoFatal"), plat::DuRect(18, 110, 48, 12));
  NewLabel(this, UiText("PlcInfoNonFatal"), plat::DuRect(18, 128, 52, 12));

  // Geometry of the nine fields in the same order as fields_. Index 1 is the multi-line version
  // box, all others are single lines.
  const QRect lines[9] = {plat::DuRect(72, 6, 66, 14),     plat::DuRect(12, 36, 156, 42),
                          plat::DuRect(252, 36, 60, 14),   plat::DuRect(252, 54, 60, 14),
                          plat::DuRect(252, 72, 60, 14),   plat::DuRect(72, 108, 30, 14),
                          plat::DuRect(72, 126, 30, 14),   plat::DuRect(108, 108, 210, 14),
                          plat::DuRect(108, 126, 210, 14)};
  for (int i = 0; i < 9; ++i) {
    if (i == 1) {
      auto* version = new QPlainTextEdit(this);
      version->setReadOnly(true);
      fields_[i] = version;
    } else {
      auto* line = new QLineEdit(this);
      line->setReadOnly(true);
      fields_[i] = line;
    }
    fields_[i]->setGeometry(lines[i]);
  }
  modules_ = NewReportList(this, plat::DuRect(6, 156, 318, 90));
  SetColumns(modules_,
             {{QStringLiteral("ID"), 40}, {UiText("PlcInfoName"), 180}, {UiText("PlcInfoComment"), 120},
              {UiText("PlcInfoModuleVersion"), 80}},
             Qt::AlignCenter);
  QPushButton* ok = NewButton(this, kPlcInfoTemplate, IdOk, plat::DuRect(270, 252, 50, 14), true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  setFixedSize(plat::DuSize(333, 273));
  // Runs after every control exists, so all of them are fitted.
  FitTextsToControls(this);

  const std::optional<PlcInfoTexts> texts = PlcInfoTextsOf(reply_, type);
  // A reply that cannot be decoded leaves every field and the module list empty.
  if (!texts) return;
  // Same order as the field rectangles, so values[i] goes into fields_[i].
  const std::u16string* values[9] = {&texts->mode,      &texts->version,      &texts->lastScan,
                                     &texts->minScan,   &texts->maxScan,      &texts->fatalCode,
                                     &texts->nonFatalCode, &texts->fatalText, &texts->nonFatalText};
  for (int i = 0; i < 9; ++i) {
    // The widget type tells the version box apart from the one-line fields. FieldText uses the
    // same test.
    if (auto* line = qobject_cast<QLineEdit*>(fields_[i])) {
      line->setText(ToQString(*values[i]));
    } else {
      static_cast<QPlainTextEdit*>(fields_[i])->setPlainText(ToQString(*values[i]));
    }
  }
  for (const PlcInfoTexts::ModuleRow& row : texts->modules) {
    auto* item = new QTreeWidgetItem(modules_);
    const std::u16string* cells[4] = {&row.number, &row.name, &row.comment, &row.version};
    for (int c = 0; c < 4; ++c) {
      item->setText(c, ToQString(*cells[c]));
      item->setTextAlignment(c, Qt::AlignCenter);
    }
  }
}

QString CMainPlcInfoDlg::FieldText(int index) const {
  if (auto* line = qobject_cast<QLineEdit*>(fields_[index])) return line->text();
  return static_cast<QPlainTextEdit*>(fields_[index])->toPlainText();
}

CMainPlcTypeDlg::CMainPlcTypeDlg(QWidget* parent, const std::list<PlcType>& types, const PlcType* preset)
    : ResizableDialog(parent, PlcTypeDialogShifts), types_(types) {
  setWindowTitle(DialogCaption(kPlcTypeTemplate));
  QLabel* label = NewLabel(this, DialogCommandText(kPlcTypeTemplate, 30038), plat::DuRect(26, 6, 84, 8));
  combo_ = new QComboBox(this);
  combo_->setGeometry(plat::DuRect(113, 4, 134, 12));
  picture_ = new QLabel(this);
  picture_->setGeometry(plat::DuRect(7, 20, 103, 95));
  picture_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  items_ = NewReportList(this, plat::DuRect(113, 20, 150, 95));
  SetColumns(items_, {{UiText("PlcTypeItem"), kItemColumnWidth}, {UiText("PlcTypeValue"), 180}}, Qt::AlignLeft);
  QLabel* memoryLabel = NewLabel(this, DialogCommandText(kPlcTypeTemplate, 30042), plat::DuRect(3, 118, 61, 53),
                                 Qt::AlignRight);
  memory_ = new QPlainTextEdit(this);
  memory_->setGeometry(plat::DuRect(69, 118, 198, 53));
  memory_->setReadOnly(true);
  QLabel* instructionLabel = NewLabel(this, DialogCommandText(kPlcTypeTemplate, 30044),
                                      plat::DuRect(3, 174, 61, 53), Qt::AlignRight);
  instructions_ = new QPlainTextEdit(this);
  instructions_->setGeometry(plat::DuRect(69, 174, 198, 53));
  instructions_->setReadOnly(true);
  QPushButton* ok = NewButton(this, kPlcTypeTemplate, IdOk, plat::DuRect(82, 231, 50, 14), true);
  QPushButton* cancel = NewButton(this, kPlcTypeTemplate, IdCancel, plat::DuRect(138, 231, 50, 14), false);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  const QSize size = plat::DuSize(270, 249);
  FitTextsToControls(this);
  // The lower third size is what lets this dialog be made smaller than it opens.
  RecordLayout(size, {label, combo_, picture_, items_, memoryLabel, memory_, instructionLabel, instructions_, ok, cancel},
               ThreeQuarterHeight(size));

  // presetIndex stays -1 when preset is null or not an element of types. In that case nothing is
  // selected and ShowType leaves selected_ null.
  int presetIndex = -1;
  int index = 0;
  for (const PlcType& type : types_) {
    combo_->addItem(ToQString(type.Information));
    // Addresses are compared, so an equal type held elsewhere does not match.
    if (&type == preset) presetIndex = index;
    ++index;
  }
  combo_->setCurrentIndex(presetIndex);
  // A type's description shows whole in the box: the dialog opens as much wider as the longest
  // one needs (within the screen), and its rules widen the box, the list and the summaries with
  // it. Narrower than at first it may still be made.
  combo_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // With AdjustToContents the size hint covers the longest entry. A hint of 400 for a 268-pixel
  // box means 132 pixels wider.
  const int wider = combo_->sizeHint().width() - combo_->width();
  if (wider > 0) {
    int width = size.width() + wider;
    if (const QScreen* shown = screen()) width = std::min(width, shown->availableGeometry().width());
    // Limited by the screen width, yet never narrower than the start width, even on a narrow
    // screen.
    resize(std::max(width, size.width()), size.height());
  }
  // Only a choice the user made counts, as the list's own selection changes come from here.
  connect(combo_, &QComboBox::activated, this, [this](int chosen) { ShowType(chosen); });
  ShowType(presetIndex);
}

void CMainPlcTypeDlg::ShowType(int index) {
  // Indexes outside the list, including -1, leave the display and selected_ unchanged.
  if (index < 0 || index >= int(types_.size())) return;
  // Walks the list from its start to reach the index.
  selected_ = &*std::next(types_.begin(), index);
  const std::vector<DescribeItem>& described = selected_->Describe.Items;
  while (items_->topLevelItemCount() > int(described.size())) delete items_->takeTopLevelItem(items_->topLevelItemCount() - 1);
  while (items_->topLevelItemCount() < int(described.size())) new QTreeWidgetItem(items_);
  for (int i = 0; i < int(described.size()); ++i) {
    QTreeWidgetItem* row = items_->topLevelItem(i);
    row->setText(0, ToQString(described[i].Key));
    row->setText(1, ToQString(described[i].Value));
  }
  // Every item name shows whole; the column is never narrower than at first.
  items_->resizeColumnToContents(0);
  items_->setColumnWidth(0, std::max(items_->columnWidth(0), kItemColumnWidth));
  QPixmap picture;
  // A type without a picture gets an empty pixmap, which clears the previous type's picture.
  if (selected_->Picture) {
    const std::vector<uint8_t>& bytes = selected_->Picture->Bytes;
    // The bytes are decoded as BMP. Bytes that fail to decode give a null pixmap, shown the same
    // as no picture.
    picture = QPixmap::fromImage(QImage::fromData(bytes.data(), int(bytes.size()), "BMP"));
  }
  picture_->setPixmap(picture);
  memory_->setPlainText(WithPlainLineEnds(selected_->ManagerVar.Listing));
  instructions_->setPlainText(WithPlainLineEnds(selected_->ManagerFun.StlNamesText));
}

} }  // namespace Tovra::VarnSoft
