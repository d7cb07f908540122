// The fields of a text list: edit enable, edit loop, the PLC address whose value picks the text,
// and the texts, top first.
#pragma once

#include <QStringList>
#include <QWidget>

#include "model/DataDisplay.h"
#include "ui/ListFields.h"
#include "ui_EditTextListWidget.h"

class QListWidgetItem;

namespace Tovra { inline namespace VarnPanel {

class PanelPrompts;

class EditTextListWidget : public QWidget, public Ui::EditTextListWidget {
  Q_OBJECT

 public:
  explicit EditTextListWidget(QWidget* parent = nullptr);
  // The texts are asked through the prompts.
  explicit EditTextListWidget(PanelPrompts& prompts, QWidget* parent = nullptr);
  void setContent(const EditTextList& list);
  void getContent(EditTextList& list) const;
  // Asks for a text starting from the given one; true, with the answer in text, when the user
  // confirmed a different text. Line breaks and tabs become blanks, as the panel draws them.
  bool askText(QString& text);

 signals:
  void contentChanged();

 public slots:
  void clickedAdd(bool checked);
  void clickedRemove(bool checked);
  void clickedMoveUp(bool checked);
  void clickedMoveDown(bool checked);
  void itemDoubleClickedEditTextList(QListWidgetItem* item);
  void stateChangedEditAddressBit(int state);
  void textChangedEditAddress(const QString& text);
  void contentChangedSlot();

 private:
  PanelPrompts& prompts;
  BitOrWordAddress address;
  bool updating = false;
};

} }  // namespace Tovra::VarnPanel
