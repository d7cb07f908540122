// The About box: the program's name, mark, notice, version and the maker's links.
#pragma once

#include <QDialog>

#include "ui_MainAboutWidget.h"

namespace Tovra { inline namespace VarnPanel {

class MainAboutWidget : public QDialog, public Ui::MainAboutWidget {
  Q_OBJECT

 public:
  explicit MainAboutWidget(QWidget* parent = nullptr);

 public slots:
  void clickedOk(bool checked);
};

} }  // namespace Tovra::VarnPanel
