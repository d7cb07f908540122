// The text of a static or animated text element.
#pragma once

#include <QWidget>

#include "model/DataDisplay.h"
#include "ui_EditStaticTextWidget.h"

namespace Tovra { inline namespace VarnPanel {

class EditStaticTextWidget : public QWidget, public Ui::EditStaticTextWidget {
  Q_OBJECT

 public:
  explicit EditStaticTextWidget(QWidget* parent = nullptr);
  void setContent(const EditStaticText& text);
  void getContent(EditStaticText& text) const;

 signals:
  void contentChanged();

 public slots:
  void contentChangedSlot();

 private:
  bool updating = false;
};

} }  // namespace Tovra::VarnPanel
