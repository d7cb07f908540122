// The project-wide panel settings in a modal dialog: display size with its presets, grid steps,
// the default font of new text elements, and the title and password of the password page.
#pragma once

#include <QDialog>

#include "model/DataDisplay.h"
#include "ui_EditHardwareWidget.h"

namespace Tovra { inline namespace VarnPanel {

struct PanelEnvironment;
class PanelPrompts;

class EditHardwareWidget : public QDialog, public Ui::EditHardwareWidget {
  Q_OBJECT

 public:
  // The environment's family stands in for a font without a family; a refused size is told
  // through the prompts.
  explicit EditHardwareWidget(QWidget* parent = nullptr);
  EditHardwareWidget(const PanelEnvironment& environment, PanelPrompts& prompts, QWidget* parent = nullptr);
  void setContent(const DataDisplay& display);
  // A typed font size that the panel image does not carry, which OK refuses, leaves the default
  // font's size as it was.
  void getContent(DataDisplay& display) const;

 public slots:
  void clicked122x32(bool checked);
  void clicked128x64(bool checked);
  void clicked192x64(bool checked);
  void clicked160x128(bool checked);
  void clicked240x64(bool checked);
  void clicked240x128(bool checked);
  void clicked320x240(bool checked);
  void clickedOk(bool checked);
  void clickedCancel(bool checked);

 private:
  void setSize(int width, int height);

  const PanelEnvironment& environment;
  PanelPrompts& prompts;
  // The default font's size as loaded: kept when the user leaves the size field as it was.
  int32_t loadedFontSize = 0;
};

} }  // namespace Tovra::VarnPanel
