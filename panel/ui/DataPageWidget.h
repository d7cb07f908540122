// The group mask of a display page: one check box per bit 0 to 7.
#pragma once

#include <QWidget>
#include <cstdint>

#include "ui_DataPageWidget.h"

namespace Tovra { inline namespace VarnPanel {

class DataPageWidget : public QWidget, public Ui::DataPageWidget {
  Q_OBJECT

 public:
  explicit DataPageWidget(QWidget* parent = nullptr);
  void setContent(int32_t groupMask);
  // Bits 0 to 7 from the boxes; the higher bits come back as 0.
  void getContent(int32_t& groupMask) const;

 signals:
  void contentChanged();

 public slots:
  void contentChangedSlot();

 private:
  QCheckBox* maskBox(int bit) const;

  bool updating = false;
};

} }  // namespace Tovra::VarnPanel
