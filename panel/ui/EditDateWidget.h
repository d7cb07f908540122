// The field of the panel's date element that is particular to it: whether the user may set it.
#pragma once

#include <QWidget>

#include "model/DataDisplay.h"
#include "ui_EditDateWidget.h"

namespace Tovra { inline namespace VarnPanel {

class EditDateWidget : public QWidget, public Ui::EditDateWidget {
  Q_OBJECT

 public:
  explicit EditDateWidget(QWidget* parent = nullptr);
  void setContent(const EditDate& unit);
  void getContent(EditDate& unit) const;

 signals:
  void contentChanged();

 public slots:
  void contentChangedSlot();

 private:
  bool updating = false;
};

} }  // namespace Tovra::VarnPanel
