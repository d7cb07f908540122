/*
 * Edits the project-wide display settings as a modal dialog. setContent fills the controls from a
 * DataDisplay and records the loaded font size; getContent writes every field back, keeping that
 * size when the typed one is refused. clickedOk checks the font size with the same FieldFontSize
 * call before accepting, so a size that passes there is the one getContent writes. Preset buttons
 * set only width and height.
 */
#include "ui/EditHardwareWidget.h"

#include <QLineEdit>

#include "lib/PanelEnvironment.h"
#include "platform/widgets/SteadyPictures.h"
#include "ui/FontFields.h"
#include "ui/PanelPrompts.h"
#include "ui/PanelTextValidator.h"

namespace Tovra { inline namespace VarnPanel {

EditHardwareWidget::EditHardwareWidget(QWidget* parent) : EditHardwareWidget(GlobalEnvironment(), QtPrompts(), parent) {}

EditHardwareWidget::EditHardwareWidget(const PanelEnvironment& environment, PanelPrompts& prompts, QWidget* parent)
    : QDialog(parent), environment(environment), prompts(prompts) {
  setupUi(this);
  setWindowIcon(plat::SteadyIcon(QStringLiteral(":/res/ViewHardware.png")));  // the same at every opening
  // Same family and size lists as the text elements' font editor, through the shared
  // FillFontLists.
  FillFontLists(comboBoxFontFamily, comboBoxFontSize);
  // The panel draws the title: line breaks and tabs become the blanks it shows.
  lineEditPassTitle->setValidator(new PanelTextValidator(lineEditPassTitle));
  connect(pushButton122x32, &QPushButton::clicked, this, &EditHardwareWidget::clicked122x32);
  connect(pushButton128x64, &QPushButton::clicked, this, &EditHardwareWidget::clicked128x64);
  connect(pushButton192x64, &QPushButton::clicked, this, &EditHardwareWidget::clicked192x64);
  connect(pushButton160x128, &QPushButton::clicked, this, &EditHardwareWidget::clicked160x128);
  connect(pushButton240x64, &QPushButton::clicked, this, &EditHardwareWidget::clicked240x64);
  connect(pushButton240x128, &QPushButton::clicked, this, &EditHardwareWidget::clicked240x128);
  connect(pushButton320x240, &QPushButton::clicked, this, &EditHardwareWidget::clicked320x240);
  connect(pushButtonOk, &QPushButton::clicked, this, &EditHardwareWidget::clickedOk);
  connect(pushButtonCancel, &QPushButton::clicked, this, &EditHardwareWidget::clickedCancel);
}

void EditHardwareWidget::setContent(const DataDisplay& display) {
  spinBoxWidth->setValue(display.Width);
  spinBoxHeight->setValue(display.Height);
  spinBoxGridWidth->setValue(display.GridWidth);
  spinBoxGridHeight->setValue(display.GridHeight);
  ShowFontFamily(comboBoxFontFamily, display.Font.FontFamily, environment.FontFamily);
  ShowFontSize(comboBoxFontSize, display.Font.FontSize);
  // Handed to FieldFontSize by both getContent and clickedOk as the fallback size.
  loadedFontSize = display.Font.FontSize;
  // Only 75 shows as bold; getContent writes 75 or 50.
  checkBoxFontWeight->setChecked(display.Font.FontWeight == 75);
  checkBoxFontItalic->setChecked(display.Font.FontItalic);
  lineEditPassTitle->setText(display.PassTitle);
  // An empty stored password leaves the field as the form built it; getContent writes the field's
  // text back in either case.
  if (!display.Password.isEmpty()) lineEditPassword->setText(display.Password);
}

void EditHardwareWidget::getContent(DataDisplay& display) const {
  display.Font.FontFamily = ReadFontFamily(comboBoxFontFamily, environment.FontFamily);
  // OK refuses a typed size that the panel image does not carry; the font keeps its size then.
  if (const std::optional<int32_t> size = FieldFontSize(comboBoxFontSize, loadedFontSize)) {
    display.Font.FontSize = *size;
  }
  display.Font.FontWeight = checkBoxFontWeight->isChecked() ? 75 : 50;
  display.Font.FontItalic = checkBoxFontItalic->isChecked();
  display.Width = spinBoxWidth->value();
  display.Height = spinBoxHeight->value();
  display.GridWidth = spinBoxGridWidth->value();
  display.GridHeight = spinBoxGridHeight->value();
  display.PassTitle = lineEditPassTitle->text();
  display.Password = lineEditPassword->text();
}

// The grid steps are left as they are by a preset.
void EditHardwareWidget::setSize(int width, int height) {
  spinBoxWidth->setValue(width);
  spinBoxHeight->setValue(height);
}

void EditHardwareWidget::clicked122x32(bool) { setSize(122, 32); }
void EditHardwareWidget::clicked128x64(bool) { setSize(128, 64); }
void EditHardwareWidget::clicked192x64(bool) { setSize(192, 64); }
void EditHardwareWidget::clicked160x128(bool) { setSize(160, 128); }
void EditHardwareWidget::clicked240x64(bool) { setSize(240, 64); }
void EditHardwareWidget::clicked240x128(bool) { setSize(240, 128); }
void EditHardwareWidget::clicked320x240(bool) { setSize(320, 240); }
void EditHardwareWidget::clickedOk(bool) {
  // Uses the same call and fallback as getContent, so a size refused here is one getContent would
  // skip.
  if (!FieldFontSize(comboBoxFontSize, loadedFontSize)) {
    // The dialog stays open with the size selected for the user to correct.
    RefuseFontSize(prompts, this, comboBoxFontSize->currentText());
    comboBoxFontSize->setFocus();
    // Selecting the whole text lets the next keystroke replace the refused size.
    comboBoxFontSize->lineEdit()->selectAll();
    return;
  }
  accept();
}
void EditHardwareWidget::clickedCancel(bool) { reject(); }

} }  // namespace Tovra::VarnPanel
