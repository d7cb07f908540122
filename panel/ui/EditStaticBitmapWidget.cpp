/*
 * Edits a static bitmap element's name, either typed into the line edit or picked in the library
 * dialog on the shared display. Every text change outside setContent, a pick included, is reported
 * as contentChanged through the textChanged connection.
 */
#include "ui/EditStaticBitmapWidget.h"

#include "lib/PanelEnvironment.h"
#include "ui/EditBitmapLibraryWidget.h"
#include "ui/PanelPrompts.h"

namespace Tovra { inline namespace VarnPanel {

EditStaticBitmapWidget::EditStaticBitmapWidget(QWidget* parent)
    : EditStaticBitmapWidget(GlobalDisplay(), GlobalEnvironment(), QtPrompts(), parent) {}

EditStaticBitmapWidget::EditStaticBitmapWidget(DataDisplay& display, const PanelEnvironment& environment, PanelPrompts& prompts,
                                               QWidget* parent)
    : QWidget(parent), display(display), environment(environment), prompts(prompts) {
  setupUi(this);
  connect(lineEditEditName, &QLineEdit::textChanged, this, &EditStaticBitmapWidget::contentChangedSlot);
  connect(pushButtonSelect, &QPushButton::clicked, this, &EditStaticBitmapWidget::clickedSelect);
}

void EditStaticBitmapWidget::setContent(const EditStaticBitmap& bitmap) {
  updating = true;
  lineEditEditName->setText(bitmap.Name);
  updating = false;
}

void EditStaticBitmapWidget::getContent(EditStaticBitmap& bitmap) const { bitmap.Name = lineEditEditName->text(); }

void EditStaticBitmapWidget::clickedSelect(bool) {
  QString picked;
  // The current text is preselected; Cancel returns with neither the name nor the library signal
  // touched.
  if (!RunBitmapLibrary(this, display, environment, lineEditEditName->text(), picked, prompts)) return;
  // Emitted after every OK because the library may have been edited in the dialog.
  emit bitmapLibraryChanged();
  // Unlike the list widget, the pick is written even when it equals the current name.
  lineEditEditName->setText(picked);
}

void EditStaticBitmapWidget::contentChangedSlot() {
  if (!updating) emit contentChanged();
}

} }  // namespace Tovra::VarnPanel
