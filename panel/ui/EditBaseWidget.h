// The head of every element: position, shown and inverted.
#pragma once

#include <QWidget>

#include "model/DataDisplay.h"
#include "ui_EditBaseWidget.h"

namespace Tovra { inline namespace VarnPanel {

class EditBaseWidget : public QWidget, public Ui::EditBaseWidget {
  Q_OBJECT

 public:
  explicit EditBaseWidget(QWidget* parent = nullptr);
  void setContent(const EditBase& base);
  void getContent(EditBase& base) const;

 signals:
  void contentChanged();

 public slots:
  void contentChangedSlot();

 private:
  bool updating = false;
};

} }  // namespace Tovra::VarnPanel
