#include "ui/PropertyWidgets.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/PanelTextValidator.h"

namespace Tovra {

namespace {

// The frame every property widget shares: a layout without margins holding one group box
// titled with the part it edits. Returns the group box.
QGroupBox* Frame(QWidget* widget, const char* context, const char* titleKey) {
  widget->setWindowTitle(QCoreApplication::translate(context, titleKey));
  auto* outer = new QVBoxLayout(widget);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* group = new QGroupBox(QCoreApplication::translate(context, titleKey), widget);
  group->setObjectName(QStringLiteral("groupBox_M1"));
  outer->addWidget(group);
  return group;
}

QCheckBox* Check(QWidget* parent, const QString& name, const QString& text) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(name);
  return box;
}

}  // namespace

DataPageWidget::DataPageWidget(QWidget* parent) : QWidget(parent) {
  QGroupBox* group = Frame(this, "DataPageWidget", "xgbDataPage");
  auto* row = new QHBoxLayout(group);
  auto* label = new QLabel(QCoreApplication::translate("DataPageWidget", "xlbGroupMask"), group);
  label->setObjectName(QStringLiteral("label_M11"));
  row->addWidget(label, 0, Qt::AlignTop);
  auto* grid = new QGridLayout;
  for (int bit = 0; bit < 8; ++bit) {
    checkBoxMask[bit] = Check(group, QStringLiteral("checkBoxMask%1").arg(bit), QString::number(bit));
    grid->addWidget(checkBoxMask[bit], bit % 4, bit / 4);
    connect(checkBoxMask[bit], &QCheckBox::stateChanged, this, &DataPageWidget::contentChangedSlot);
  }
  row->addLayout(grid);
  row->addStretch();
}

void DataPageWidget::setContent(int32_t groupMask) {
  updating = true;
  for (int bit = 0; bit < 8; ++bit) checkBoxMask[bit]->setChecked((groupMask >> bit) & 1);
  updating = false;
}

void DataPageWidget::getContent(int32_t& groupMask) const {
  groupMask = 0;
  for (int bit = 0; bit < 8; ++bit) {
    if (checkBoxMask[bit]->isChecked()) groupMask |= 1 << bit;
  }
}

void DataPageWidget::contentChangedSlot() {
  if (!updating) emit contentChanged();
}

EditBaseWidget::EditBaseWidget(QWidget* parent) : QWidget(parent) {
  QGroupBox* group = Frame(this, "EditBaseWidget", "xgpEditBase");
  auto* grid = new QGridLayout(group);
  auto spin = [&](const QString& name, const char* labelKey, int column) {
    auto* label = new QLabel(QCoreApplication::translate("EditBaseWidget", labelKey), group);
    auto* box = new QSpinBox(group);
    box->setObjectName(name);
    box->setRange(0, 1024);
    label->setBuddy(box);
    grid->addWidget(label, 0, column * 2);
    grid->addWidget(box, 0, column * 2 + 1);
    connect(box, &QSpinBox::valueChanged, this, &EditBaseWidget::contentChangedSlot);
    return box;
  };
  spinBoxX = spin(QStringLiteral("spinBoxX"), "xlbX", 0);
  spinBoxY = spin(QStringLiteral("spinBoxY"), "xlbY", 1);
  checkBoxShow = Check(group, QStringLiteral("checkBoxShow"), QCoreApplication::translate("EditBaseWidget", "xcbShow"));
  checkBoxInvert = Check(group, QStringLiteral("checkBoxInvert"), QCoreApplication::translate("EditBaseWidget", "xcbInvert"));
  grid->addWidget(checkBoxShow, 1, 0, 1, 2);
  grid->addWidget(checkBoxInvert, 1, 2, 1, 2);
  connect(checkBoxShow, &QCheckBox::stateChanged, this, &EditBaseWidget::contentChangedSlot);
  connect(checkBoxInvert, &QCheckBox::stateChanged, this, &EditBaseWidget::contentChangedSlot);
}

void EditBaseWidget::setContent(const EditBase& base) {
  updating = true;
  spinBoxX->setValue(base.X);
  spinBoxY->setValue(base.Y);
  checkBoxShow->setChecked(base.Show != 0);
  checkBoxInvert->setChecked(base.Invert != 0);
  updating = false;
}

void EditBaseWidget::getContent(EditBase& base) const {
  base.X = spinBoxX->value();
  base.Y = spinBoxY->value();
  base.Show = checkBoxShow->isChecked() ? 1 : 0;
  base.Invert = checkBoxInvert->isChecked() ? 1 : 0;
}

void EditBaseWidget::contentChangedSlot() {
  if (!updating) emit contentChanged();
}

EditStaticTextWidget::EditStaticTextWidget(QWidget* parent) : QWidget(parent) {
  QGroupBox* group = Frame(this, "EditStaticTextWidget", "xgbEditStaticText");
  auto* row = new QHBoxLayout(group);
  lineEditEditText = new QLineEdit(group);
  lineEditEditText->setObjectName(QStringLiteral("lineEditEditText"));
  lineEditEditText->setValidator(new PanelTextValidator(lineEditEditText));
  row->addWidget(lineEditEditText);
  connect(lineEditEditText, &QLineEdit::textChanged, this, &EditStaticTextWidget::contentChangedSlot);
}

void EditStaticTextWidget::setContent(const EditStaticText& text) {
  updating = true;
  lineEditEditText->setText(text.Text);
  updating = false;
}

void EditStaticTextWidget::getContent(EditStaticText& text) const { text.Text = lineEditEditText->text(); }

void EditStaticTextWidget::contentChangedSlot() {
  if (!updating) emit contentChanged();
}

EditFontWidget::EditFontWidget(QWidget* parent) : QWidget(parent) {}
EditAnimationWidget::EditAnimationWidget(QWidget* parent) : QWidget(parent) {}
EditVariableWidget::EditVariableWidget(QWidget* parent) : QWidget(parent) {}
EditDateWidget::EditDateWidget(QWidget* parent) : QWidget(parent) {}
EditTimeWidget::EditTimeWidget(QWidget* parent) : QWidget(parent) {}
EditTextListWidget::EditTextListWidget(QWidget* parent) : QWidget(parent) {}
EditBitmapListWidget::EditBitmapListWidget(QWidget* parent) : QWidget(parent) {}
EditStaticBitmapWidget::EditStaticBitmapWidget(QWidget* parent) : QWidget(parent) {}
EditStaticProgressBarWidget::EditStaticProgressBarWidget(QWidget* parent) : QWidget(parent) {}

}  // namespace Tovra
