/*
 * Shows the system-block settings as a tabbed Qt dialog. Each page widget places its controls in
 * dialog units and files every value control under its number in controls_. ToControls and
 * FromControls copy values between those controls and the fields of the page's form. The sheet
 * edits a copy of the stored pages, checks a page whenever the user leaves its tab and checks
 * every page on OK; only after acceptance does RunSystemBlockSheet write the copy back. Every page
 * constructor ends with AddFooter and then ToControls, because ToControls casts each field's
 * control without a null check.
 */
#include "sysblock/ui/SystemBlockDlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/widgets/DialogUnits.h"

namespace Cpupack {

namespace {

using plat::DuRect;

// The area of every page, in dialog units.
constexpr int kPageWidth = 356;
constexpr int kPageHeight = 196;

// Tr's view carries an explicit length, which is passed on rather than relying on a terminating
// zero.
QString Qs(T id, int language) {
  const std::u16string_view text = Tr(id, language);
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QString ObjectName(int number) { return QStringLiteral("c%1").arg(number); }

QStringList Items(std::initializer_list<const char16_t*> texts) {
  QStringList items;
  for (const char16_t* t : texts) items << QString::fromUtf16(t);
  return items;
}

}  // namespace

// ---- The common part of the pages ----

CSystemBlockPage::CSystemBlockPage(SheetPages& pages, int index, int language, QWidget* parent)
    : QWidget(parent), language_(language), pages_(pages), index_(index) {
  setMinimumSize(plat::DuSize(kPageWidth, kPageHeight));
}

QString CSystemBlockPage::Text(T id) const { return Qs(id, language_); }

// Only lists, edits, checks and radios are filed; buttons and labels are not, so Control returns
// null for them and for any unknown number.
QWidget* CSystemBlockPage::Control(int number) const {
  const auto it = controls_.find(number);
  return it == controls_.end() ? nullptr : it->second;
}

QLabel* CSystemBlockPage::AddLabel(const QString& text, int x, int y, int w, int h) {
  auto* label = new QLabel(text, this);
  label->setGeometry(DuRect(x, y, w, h));
  return label;
}

QComboBox* CSystemBlockPage::AddList(int number, const QStringList& items, int x, int y, int w, int h) {
  auto* list = new QComboBox(this);
  list->addItems(items);  // in this order, never sorted
  list->setObjectName(ObjectName(number));
  list->setGeometry(DuRect(x, y, w, h));
  controls_[number] = list;
  return list;
}

QLineEdit* CSystemBlockPage::AddEdit(int number, bool digitsOnly, int x, int y, int w, int h) {
  auto* edit = new QLineEdit(this);
  if (digitsOnly) {
    // The validator admits only the digits 0 to 9, not a sign or a comma; an empty text still
    // passes, and ReadNumber then finds no digit and returns nothing.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  }
  edit->setObjectName(ObjectName(number));
  edit->setGeometry(DuRect(x, y, w, h));
  controls_[number] = edit;
  return edit;
}

QCheckBox* CSystemBlockPage::AddCheck(int number, const QString& text, bool threeState, int x, int y, int w, int h) {
  auto* check = new QCheckBox(text, this);
  check->setTristate(threeState);
  check->setObjectName(ObjectName(number));
  check->setGeometry(DuRect(x, y, w, h));
  controls_[number] = check;
  return check;
}

QPushButton* CSystemBlockPage::AddButton(int number, const QString& text, int x, int y, int w, int h) {
  auto* button = new QPushButton(text, this);
  // Not an auto-default button, so pressing Enter inside a page goes to the sheet's default OK
  // button rather than to a focused page button.
  button->setAutoDefault(false);
  button->setObjectName(ObjectName(number));
  button->setGeometry(DuRect(x, y, w, h));
  return button;
}

QGroupBox* CSystemBlockPage::AddGroup(const QString& text, int x, int y, int w, int h) {
  auto* group = new QGroupBox(text, this);
  group->setGeometry(DuRect(x, y, w, h));
  group->lower();
  return group;
}

// Button k gets id k in the group and control number firstNumber + k, and the group is filed under
// firstNumber, so a radio field must name the first number; buttons sit step units apart.
QButtonGroup* CSystemBlockPage::AddRadioGroup(int firstNumber, const QList<QString>& texts, int x, int y, int w,
                                              int step) {
  auto* group = new QButtonGroup(this);
  for (int k = 0; k < texts.size(); ++k) {
    auto* radio = new QRadioButton(texts[k], this);
    radio->setObjectName(ObjectName(firstNumber + k));
    radio->setGeometry(DuRect(x, y + step * k, w, 10));
    group->addButton(radio, k);
    controls_[firstNumber + k] = radio;
  }
  radioGroups_[firstNumber] = group;
  return group;
}

void CSystemBlockPage::AddFooter() {
  QPushButton* defaults = AddButton(kDefaultsControl, Text(T::Defaults), 7, 158, 56, 14);
  // Defaults replaces only this page's data and then refreshes its controls; other pages keep
  // their edits.
  connect(defaults, &QPushButton::clicked, this, [this] {
    pages_.Defaults(index_);
    ToControls();
  });
  AddLabel(Text(T::DownloadNote), 7, 178, kPageWidth - 14, 16)->setWordWrap(true);
}

void CSystemBlockPage::ToControls() {
  // Each cast below assumes the field's control number was filed with the matching widget kind.
  for (const Field& f : Form().Fields()) {
    switch (f.kind) {
      case FieldKind::List: {
        auto* list = static_cast<QComboBox*>(Control(f.control));
        // A value outside the list, for example 9 in a list of nine items, or -1, shows no
        // selection.
        list->setCurrentIndex(*f.value >= 0 && *f.value < list->count() ? *f.value : -1);
        break;
      }
      case FieldKind::Text:
        static_cast<QLineEdit*>(Control(f.control))->setText(QString::fromStdU16String(*f.text));
        break;
      case FieldKind::Check: {
        auto* check = static_cast<QCheckBox*>(Control(f.control));
        // 0 is unchecked, 2 is partly checked only on a three-state box, and any other value,
        // including 2 on a two-state box, is checked.
        check->setCheckState(*f.value == 0 ? Qt::Unchecked
                             : (*f.value == 2 && check->isTristate()) ? Qt::PartiallyChecked
                                                                      : Qt::Checked);
        break;
      }
      case FieldKind::Radio: {
        QButtonGroup* group = radioGroups_.at(f.control);
        // A value with no button, such as 7 in a four-button group, clears the selection; an
        // exclusive group will not let its checked button be unchecked, so exclusivity is switched
        // off around that step.
        if (QAbstractButton* button = group->button(*f.value)) {
          button->setChecked(true);
        } else if (QAbstractButton* checked = group->checkedButton()) {
          group->setExclusive(false);
          checked->setChecked(false);
          group->setExclusive(true);
        }
        break;
      }
    }
  }
  // Per-page hook run after every refresh; the password page uses it to enable or disable its
  // edits.
  AfterToControls();
}

void CSystemBlockPage::FromControls() {
  for (const Field& f : Form().Fields()) {
    switch (f.kind) {
      // No selection in a list reads back as -1, and so does a radio group with no checked button.
      case FieldKind::List:
        *f.value = static_cast<QComboBox*>(Control(f.control))->currentIndex();
        break;
      case FieldKind::Text:
        *f.text = static_cast<QLineEdit*>(Control(f.control))->text().toStdU16String();
        break;
      case FieldKind::Check:
        switch (static_cast<QCheckBox*>(Control(f.control))->checkState()) {
          case Qt::Unchecked: *f.value = 0; break;
          case Qt::Checked: *f.value = 1; break;
          case Qt::PartiallyChecked: *f.value = 2; break;
        }
        break;
      case FieldKind::Radio:
        *f.value = radioGroups_.at(f.control)->checkedId();
        break;
    }
  }
}

// Port columns sit 78 units apart from x 130, and rows sit 16 units apart from y 20, so the third
// row is at y 52. A row with no items gets an edit in each column; otherwise it gets a list.
void CSystemBlockPage::AddPortGrid(int firstPort, const std::vector<PortRow>& rows) {
  for (int j = 0; j < 2; ++j) AddLabel(Text(T::PortPrefix) + QString::number(firstPort + j), 130 + 78 * j, 8, 70, 10);
  for (size_t i = 0; i < rows.size(); ++i) {
    const PortRow& row = rows[i];
    const int y = 20 + 16 * static_cast<int>(i);
    AddLabel(Text(row.label), 7, y + 2, 120, 10);
    if (row.hint) AddLabel(Text(*row.hint), 286, y + 2, 64, 10);
    for (int j = 0; j < 2; ++j) {
      const int x = 130 + 78 * j;
      if (row.items.isEmpty()) {
        AddEdit(row.control(j), row.digitsOnly, x, y, 70, 12);
      } else {
        AddList(row.control(j), row.items, x, y, 70, 12);
      }
    }
  }
}

// ---- Serial ports (pages 0 and 1) ----

CSystemBlockPortDlg::CSystemBlockPortDlg(SheetPages& pages, int index, int language, QWidget* parent)
    : CSystemBlockPage(pages, index, language, parent) {
  SetCaption(T::CaptionSerial);
  // The page number of this serial form gives the first port, so a form page number of 1 shows
  // ports 2 and 3.
  const auto& form = static_cast<SerialPortsForm&>(Form());
  using F = SerialPortsForm;
  const auto control = [&form](F::Item item) { return [&form, item](int port) { return form.Control(port, item); }; };
  const QStringList baud = Items({u"1200 bps", u"2400 bps", u"4800 bps", u"9600 bps", u"19200 bps", u"38400 bps",
                                  u"57600 bps", u"115200 bps", u"187500 bps"});
  // List items are in stored order, so a baud-rate index of 3 shows 9600 bps; the station,
  // response-timeout and frame-delay rows are digit-only edits.
  AddPortGrid(2 * form.PageNumber(),
              {{T::ProtocolLabel, control(F::Protocol), Items({u"Modbus"})},
               {T::StationNumberLabel, control(F::Station), {}, true, T::HintRange0},
               {T::BaudRateLabel, control(F::BaudRate), baud},
               {T::DataBitsLabel, control(F::DataBits), Items({u"7 (ASCII)", u"8 (RTU)"})},
               {T::ParityLabel, control(F::Parity), {Text(T::ParityNone), Text(T::ParityOdd), Text(T::ParityEven)}},
               {T::StopBitsLabel, control(F::StopBits), {Text(T::StopBits1), Text(T::StopBits2)}},
               {T::ResponseTimeoutLabel, control(F::ResponseTimeout), {}, true, T::HintRange1},
               {T::FrameDelayLabel, control(F::FrameDelay), {}, true, T::HintRange1}});
  AddFooter();
  ToControls();
}

// ---- CAN ports (page 3) ----

CSystemBlockCanDlg::CSystemBlockCanDlg(SheetPages& pages, int language, QWidget* parent)
    : CSystemBlockPage(pages, 2, language, parent) {
  // The index given to the base, 2 here, is this page's tab position in the sheet, not its page
  // number 3.
  SetCaption(T::CaptionCan);
  using F = CanPortsForm;
  const auto control = [](F::Item item) { return [item](int port) { return F::Control(port, item); }; };
  const QStringList rates = Items({u"1000,000 bps", u"500,000 bps", u"250,000 bps", u"125,000 bps", u"100,000 bps",
                                   u"83,333 bps", u"62,500 bps", u"50,000 bps", u"10,000 bps"});
  // Only the station row is limited to digits; the message-id and reset-timeout edits accept any
  // text, commas included.
  AddPortGrid(0, {{T::BitRateLabel, control(F::BitRate), rates},
                  {T::StationNumberLabel, control(F::Station), {}, true},
                  {T::RxMsgIdLabel, control(F::RxId), {}, false},
                  {T::TxMsgIdLabel, control(F::TxId), {}, false},
                  {T::ResetTimeoutLabel, control(F::ResetTimeout), {}, false, T::HintResetTimeout}});
  AddFooter();
  ToControls();
}

// ---- Password (page 4) ----

CSystemBlockPasswordDlg::CSystemBlockPasswordDlg(SheetPages& pages, int language, QWidget* parent)
    : CSystemBlockPage(pages, 3, language, parent) {
  SetCaption(T::CaptionPassword);
  using F = PasswordForm;
  AddGroup(Text(T::Privileges), 7, 6, kPageWidth - 14, 92);
  // Radio ids 0 to 3 stand for the four levels in list order and are the value the password form
  // holds.
  QButtonGroup* levels =
      AddRadioGroup(F::kLevelControl, {Text(T::Level1), Text(T::Level2), Text(T::Level3), Text(T::Level4)}, 16, 20,
                    200, 14);
  // Level 2 exists in the page format but is not offered; the radio stays hidden.
  levels->button(1)->hide();
  levels->button(2)->setGeometry(DuRect(16, 34, 200, 10));
  levels->button(3)->setGeometry(DuRect(16, 48, 200, 10));
  QLabel* note = AddLabel(Text(T::FullPrivilegesNote), 16, 66, kPageWidth - 32, 24);
  note->setWordWrap(true);
  AddLabel(Text(T::PasswordLabel), 16, 110, 60, 10);
  AddLabel(Text(T::VerifyLabel), 16, 128, 60, 10);
  // Both edits show masked text and accept any characters; their contents reach the form only
  // through FromControls.
  AddEdit(F::kPasswordControl, false, 80, 108, 110, 12)->setEchoMode(QLineEdit::Password);
  AddEdit(F::kVerifyControl, false, 80, 126, 110, 12)->setEchoMode(QLineEdit::Password);
  // A click writes the level straight into the form, ahead of any FromControls, so the edits are
  // enabled or disabled at once.
  connect(levels, &QButtonGroup::idClicked, this, [this](int level) {
    static_cast<PasswordForm&>(Form()).level = level;
    AfterToControls();
  });
  AddFooter();
  ToControls();
}

void CSystemBlockPasswordDlg::AfterToControls() {
  // Level 0, full privileges, disables both password edits; their text is kept, and only editing
  // is blocked.
  const bool protectedLevel = static_cast<PasswordForm&>(Form()).level != 0;
  Control(PasswordForm::kPasswordControl)->setEnabled(protectedLevel);
  Control(PasswordForm::kVerifyControl)->setEnabled(protectedLevel);
}

// ---- Retentive ranges (page 5) ----

CSystemBlockRetentiveDlg::CSystemBlockRetentiveDlg(SheetPages& pages, int language, QWidget* parent)
    : CSystemBlockPage(pages, 4, language, parent) {
  SetCaption(T::CaptionRetentive);
  using F = RetentiveForm;
  AddLabel(Text(T::DataArea), 54, 8, 56, 10);
  AddLabel(Text(T::Offset), 116, 8, 56, 10);
  AddLabel(Text(T::NumberOfElements), 178, 8, 90, 10);
  const QStringList areas = Items({u"VB", u"VW", u"VD", u"MB", u"MW", u"MD", u"T", u"C"});
  // Each of the kRanges rows holds an area list, offset and count edits and a Clear button, 16
  // units below the row before.
  for (int r = 0; r < F::kRanges; ++r) {
    const int y = 20 + 16 * r;
    AddLabel(Text(T::RangePrefix) + QString::number(r), 7, y + 2, 45, 10);
    AddList(F::AreaControl(r), areas, 54, y, 56, 12);
    AddEdit(F::OffsetControl(r), true, 116, y, 56, 12);
    AddEdit(F::CountControl(r), true, 178, y, 56, 12);
    QPushButton* clear = AddButton(F::ClearControl(r), Text(T::Clear), 242, y, 44, 12);
    connect(clear, &QPushButton::clicked, this, [this, r] {
      // Reading all controls first keeps the unsaved edits of the other rows, which the ToControls
      // after ClearRange would otherwise overwrite.
      FromControls();
      static_cast<RetentiveForm&>(Form()).ClearRange(r);
      ToControls();
    });
  }
  AddCheck(F::kClearMemoryControl, Text(T::ClearMemory), false, 7, 122, 140, 10);
  AddCheck(F::kClearEepromControl, Text(T::ClearEeprom), false, 160, 122, 140, 10);
  AddFooter();
  ToControls();
}

// ---- Time interrupts (page 8) ----

CSystemBlockTimeDlg::CSystemBlockTimeDlg(SheetPages& pages, int language, QWidget* parent)
    : CSystemBlockPage(pages, 5, language, parent) {
  SetCaption(T::CaptionTime);
  const T labels[2] = {T::TimeInterrupt0Label, T::TimeInterrupt1Label};
  for (int i = 0; i < 2; ++i) {
    const int y = 20 + 18 * i;
    AddLabel(Text(labels[i]), 7, y + 2, 120, 10);
    AddEdit(TimeForm::kControls[i], true, 130, y, 50, 12);
    AddLabel(Text(T::HintTimeRange), 186, y + 2, 90, 10);
  }
  AddFooter();
  ToControls();
}

// ---- Force table (page 9) ----

CSystemBlockForceDlg::CSystemBlockForceDlg(SheetPages& pages, int language, QWidget* parent)
    : CSystemBlockPage(pages, 6, language, parent) {
  SetCaption(T::CaptionForce);
  for (int half = 0; half < 2; ++half) {
    const int top = 6 + 74 * half;
    AddGroup(Text(T::DiscreteOutput), 7, top, kPageWidth - 14, 68);
    for (int k = 0; k < 8; ++k) AddLabel(QString::number(k), 54 + 30 * k, top + 10, 12, 10);
    for (int row = 0; row < 4; ++row) {
      // The first group holds bytes 0 to 3 and the second bytes 4 to 7; bit k of byte b uses
      // ForceForm::Control(8 * b + k), so Q5.3 uses 43.
      const int b = 4 * half + row;
      const int y = top + 22 + 11 * row;
      AddLabel(QStringLiteral("Q%1.x").arg(b), 16, y, 32, 10);
      for (int k = 0; k < 8; ++k) AddCheck(ForceForm::Control(8 * b + k), QString(), true, 52 + 30 * k, y, 14, 10);
    }
  }
  AddFooter();
  ToControls();
}

// ---- The sheet ----

CSystemBlockDlg::CSystemBlockDlg(const CCpupackApp& app, QWidget* parent)
    : QDialog(parent), language_(app.Language()), pages_(app.Samples()) {
  setObjectName(QStringLiteral("CSystemBlockDlg"));
  setWindowTitle(Qs(T::SystemBlock, language_));
  // The sheet's font: Tahoma, cell height 13, where it exists; DejaVu Sans in its place.
  QFont sheetFont = font();
  sheetFont.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
  sheetFont.setPixelSize(11);
  sheetFont.setWeight(QFont::Normal);
  setFont(sheetFont);

  // The copy starts from the sample pages and then loads the app's stored pages over them, before
  // any page widget reads it.
  pages_.Load(app.Pages());
  tabs_ = new QTabWidget(this);
  tabs_->setUsesScrollButtons(false);  // every page's tab in sight; the sheet grows to hold them
  // The list order is the tab order and must match the index each page gives its base: ports 0 and
  // 1, CAN 2, password 3, retentive 4, time 5, force 6.
  pageWidgets_ = {new CSystemBlockPort01Dlg(pages_, language_, tabs_), new CSystemBlockPort23Dlg(pages_, language_, tabs_),
                  new CSystemBlockCanDlg(pages_, language_, tabs_),    new CSystemBlockPasswordDlg(pages_, language_, tabs_),
                  new CSystemBlockRetentiveDlg(pages_, language_, tabs_), new CSystemBlockTimeDlg(pages_, language_, tabs_),
                  new CSystemBlockForceDlg(pages_, language_, tabs_)};
  for (CSystemBlockPage* page : pageWidgets_) tabs_->addTab(page, page->Caption());
  tabs_->setCurrentIndex(0);
  connect(tabs_, &QTabWidget::currentChanged, this, &CSystemBlockDlg::PageChanged);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(Qs(T::Ok, language_), QDialogButtonBox::AcceptRole);
  QPushButton* cancel =
      buttons->addButton(Qs(T::Cancel, language_), QDialogButtonBox::RejectRole);
  ok->setObjectName(QStringLiteral("ok"));
  cancel->setObjectName(QStringLiteral("cancel"));
  ok->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &CSystemBlockDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CSystemBlockDlg::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CSystemBlockDlg::SelectPage(int index) {
  // Marks the change as the program's own so PageChanged does not check the page again; active_ is
  // updated only afterwards.
  selecting_ = true;
  tabs_->setCurrentIndex(index);
  selecting_ = false;
  active_ = index;
}

void CSystemBlockDlg::ShowFailure(int index, const CheckFailure& failure) {
  SelectPage(index);
  QMessageBox box(QMessageBox::Critical, Qs(T::SystemBlock, language_),
                  QString::fromStdU16String(failure.Message(language_)), QMessageBox::Ok, this);
  box.exec();
  // Focus goes to the failing control when it is filed on that page, and an edit's text is
  // selected so typing replaces it.
  if (QWidget* control = pageWidgets_[index]->Control(failure.control)) {
    control->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
  }
}

void CSystemBlockDlg::PageChanged(int index) {
  if (selecting_) return;
  // Leaving a page runs its check; a failure keeps the page.
  const int left = active_;
  pageWidgets_[left]->FromControls();
  if (auto failure = pages_.Form(left).Check()) {
    // ShowFailure switches back to the page being left, so active_ keeps its old value.
    ShowFailure(left, *failure);
    return;
  }
  active_ = index;
}

void CSystemBlockDlg::accept() {
  for (CSystemBlockPage* page : pageWidgets_) page->FromControls();
  // Every page's controls are read first, so the check sees edits on pages never left; on failure
  // the dialog stays open.
  if (auto failure = pages_.FirstFailure(active_)) {
    ShowFailure(failure->first, failure->second);
    return;
  }
  QDialog::accept();
}

void CSystemBlockDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // shown_ limits this to the first show; the check is deferred with a zero timer so its message
  // box opens after the sheet is on screen.
  if (shown_) return;
  shown_ = true;
  // A stored value that fails its page's check is reported as soon as the sheet is up, and the
  // sheet stays on that page.
  QTimer::singleShot(0, this, [this] {
    if (auto failure = pages_.FirstFailure(0)) ShowFailure(failure->first, failure->second);
  });
}

bool RunSystemBlockSheet(CCpupackApp& app, QWidget* parent) {
  auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
  // Refuses to run without a QApplication or from a thread other than the application's, returning
  // false as if cancelled.
  if (application == nullptr || QThread::currentThread() != application->thread()) return false;
  // A static flag rejects a second sheet while one is open, for instance a call made inside the
  // nested event loop of exec; the guard's destructor clears it on every way out.
  static bool running = false;
  if (running) return false;
  running = true;
  struct Reset {
    ~Reset() { running = false; }
  } reset;
  CSystemBlockDlg sheet(app, parent);
  if (sheet.exec() != QDialog::Accepted) return false;
  // The app's pages are written only after OK with every check passed; cancel leaves them
  // untouched.
  sheet.Store(app.Pages());
  return true;
}

}  // namespace Cpupack
