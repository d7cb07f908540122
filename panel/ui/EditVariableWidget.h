// The fields of a variable: edit enable, automatic edit, edit depth, value type, character
// width, digits after the point, value range and the PLC address, whose access class follows
// the value type.
#pragma once

#include <QStringList>
#include <QWidget>

#include "model/DataDisplay.h"
#include "ui_EditVariableWidget.h"

namespace Tovra { inline namespace VarnPanel {

class EditVariableWidget : public QWidget, public Ui::EditVariableWidget {
  Q_OBJECT

 public:
  explicit EditVariableWidget(QWidget* parent = nullptr);
  void setContent(const EditVariable& variable);
  void getContent(EditVariable& variable) const;

 signals:
  void contentChanged();

 public slots:
  void contentChangedSlot();
  void currentIndexChangedConstType(int index);
  void textChangedEditAddress(const QString& text);

 private:
  // The access class of the selected value type; empty without one.
  QString selectedClass() const;

  // The access class of each value type, in the order of the type list.
  QStringList accessClasses;
  bool updating = false;
};

} }  // namespace Tovra::VarnPanel
