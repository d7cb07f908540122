// The fields of a progress bar: size, value range and the PLC word it follows.
#pragma once

#include <QWidget>

#include "model/DataDisplay.h"
#include "ui_EditStaticProgressBarWidget.h"

namespace Tovra { inline namespace VarnPanel {

class EditStaticProgressBarWidget : public QWidget, public Ui::EditStaticProgressBarWidget {
  Q_OBJECT

 public:
  explicit EditStaticProgressBarWidget(QWidget* parent = nullptr);
  void setContent(const EditStaticProgressBar& bar);
  void getContent(EditStaticProgressBar& bar) const;

 signals:
  void contentChanged();

 public slots:
  void contentChangedSlot();
  void textChangedEditAddress(const QString& text);

 private:
  bool updating = false;
};

} }  // namespace Tovra::VarnPanel
