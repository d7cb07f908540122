// The PLC values that move, show and invert an animated element: four address fields, checked
// while the user types.
#pragma once

#include <QWidget>

#include "model/DataDisplay.h"
#include "ui_EditAnimationWidget.h"

namespace Tovra { inline namespace VarnPanel {

class EditAnimationWidget : public QWidget, public Ui::EditAnimationWidget {
  Q_OBJECT

 public:
  explicit EditAnimationWidget(QWidget* parent = nullptr);
  void setContent(const EditAnimation& animation);
  void getContent(EditAnimation& animation) const;

 signals:
  void contentChanged();

 public slots:
  void contentChangedSlot();
  void textChangedLineEditVarX(const QString& text);
  void textChangedLineEditVarY(const QString& text);
  void textChangedLineEditVarShow(const QString& text);
  void textChangedLineEditVarInvert(const QString& text);

 private:
  bool updating = false;
};

} }  // namespace Tovra::VarnPanel
