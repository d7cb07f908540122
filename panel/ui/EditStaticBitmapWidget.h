// The bitmap of a static or animated bitmap element: a name of the project's bitmap library,
// typed or picked in the library's dialog.
#pragma once

#include <QWidget>

#include "model/DataDisplay.h"
#include "ui_EditStaticBitmapWidget.h"

namespace Tovra { inline namespace VarnPanel {

struct PanelEnvironment;
class PanelPrompts;

class EditStaticBitmapWidget : public QWidget, public Ui::EditStaticBitmapWidget {
  Q_OBJECT

 public:
  // Picks from the library of the editor's document.
  explicit EditStaticBitmapWidget(QWidget* parent = nullptr);
  // Picks from the display's library in a dialog run through the prompts.
  EditStaticBitmapWidget(DataDisplay& display, const PanelEnvironment& environment, PanelPrompts& prompts, QWidget* parent = nullptr);
  void setContent(const EditStaticBitmap& bitmap);
  void getContent(EditStaticBitmap& bitmap) const;

 signals:
  void contentChanged();
  // The library may have been edited in its dialog.
  void bitmapLibraryChanged();

 public slots:
  void clickedSelect(bool checked);
  void contentChangedSlot();

 private:
  DataDisplay& display;
  const PanelEnvironment& environment;
  PanelPrompts& prompts;
  bool updating = false;
};

} }  // namespace Tovra::VarnPanel
