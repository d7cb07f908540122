// The font of a text element: family, size, bold and italic.
#pragma once

#include <QWidget>
#include <cstdint>

#include "model/DataDisplay.h"
#include "ui_EditFontWidget.h"

namespace Tovra { inline namespace VarnPanel {

struct PanelEnvironment;
class PanelPrompts;

class EditFontWidget : public QWidget, public Ui::EditFontWidget {
  Q_OBJECT

 public:
  // The environment's family stands in for a font without a family; a refused size is told
  // through the prompts.
  explicit EditFontWidget(QWidget* parent = nullptr);
  EditFontWidget(const PanelEnvironment& environment, PanelPrompts& prompts, QWidget* parent = nullptr);
  void setContent(const EditFont& font);
  // The size is the one last committed: a size still being typed is not part of the content.
  void getContent(EditFont& font) const;

 signals:
  void contentChanged();

 public slots:
  void contentChangedSlot();

 private slots:
  // A size is committed when its entry is picked, and when typing ends with Enter or when the
  // field loses the focus; a changed size is an edit. A typed size the panel image does not carry
  // is refused with a message; the stored size, also one outside those, stays as it is while the
  // user types nothing over it.
  void commitFontSize();

 private:
  const PanelEnvironment& environment;
  PanelPrompts& prompts;
  int32_t committedSize = 0;
  bool updating = false;
};

} }  // namespace Tovra::VarnPanel
