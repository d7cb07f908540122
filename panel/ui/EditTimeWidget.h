// The field of the panel's time element that is particular to it: whether the user may set it.
#pragma once

#include <QWidget>

#include "model/DataDisplay.h"
#include "ui_EditTimeWidget.h"

namespace Tovra { inline namespace VarnPanel {

class EditTimeWidget : public QWidget, public Ui::EditTimeWidget {
  Q_OBJECT

 public:
  explicit EditTimeWidget(QWidget* parent = nullptr);
  void setContent(const EditTime& unit);
  void getContent(EditTime& unit) const;

 signals:
  void contentChanged();

 public slots:
  void contentChangedSlot();

 private:
  bool updating = false;
};

} }  // namespace Tovra::VarnPanel
