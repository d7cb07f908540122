// The fields of a bitmap list: edit enable, edit loop, the PLC address whose value picks the
// bitmap, and the names of the project's library bitmaps, top first.
#pragma once

#include <QStringList>
#include <QWidget>

#include "model/DataDisplay.h"
#include "ui/ListFields.h"
#include "ui_EditBitmapListWidget.h"

class QListWidgetItem;

namespace Tovra { inline namespace VarnPanel {

struct PanelEnvironment;
class PanelPrompts;

class EditBitmapListWidget : public QWidget, public Ui::EditBitmapListWidget {
  Q_OBJECT

 public:
  // Picks from the library of the editor's document.
  explicit EditBitmapListWidget(QWidget* parent = nullptr);
  // Picks from the display's library in a dialog run through the prompts.
  EditBitmapListWidget(DataDisplay& display, const PanelEnvironment& environment, PanelPrompts& prompts, QWidget* parent = nullptr);
  void setContent(const EditBitmapList& list);
  void getContent(EditBitmapList& list) const;
  // Runs the library dialog with the given name preselected; after OK the library is written
  // back (and reported), and the result is true, with the new name, when another bitmap was
  // picked.
  bool pickBitmap(QString& name);

 signals:
  void contentChanged();
  // The library may have been edited in its dialog.
  void bitmapLibraryChanged();

 public slots:
  void clickedAdd(bool checked);
  void clickedRemove(bool checked);
  void clickedMoveUp(bool checked);
  void clickedMoveDown(bool checked);
  void itemDoubleClickedEditBitmapList(QListWidgetItem* item);
  void stateChangedEditAddressBit(int state);
  void textChangedEditAddress(const QString& text);
  void contentChangedSlot();

 private:
  DataDisplay& display;
  const PanelEnvironment& environment;
  PanelPrompts& prompts;
  BitOrWordAddress address;
  bool updating = false;
};

} }  // namespace Tovra::VarnPanel
