#include "ui/CompileDownload.h"

#include <QApplication>
#include <QClipboard>
#include <new>

#include "lib/ExceptionError.h"
#include "lib/PlcTypeCatalogue.h"
#include "model/LcdImageBuilder.h"
#include "ui/MainView.h"
#include "ui/MainWidget.h"
#include "ui/MessageBoxWaitWidget.h"
#include "ui/PanelPrompts.h"
#include "ui/WorkerPrompts.h"

namespace Tovra { inline namespace VarnPanel {

bool CompileDownload::buildImage(LcdImageBuilder& builder, bool toOutput) {
  try {
    builder.Build(display);
  } catch (const ExceptionError& error) {
    const QString text = error.Text();
    if (toOutput) {
      for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        if (!line.isEmpty()) output.outputPlainText(line);
      }
    }
    prompts.Critical(&window, ApplicationTitle(), text);
    // The unit that caused the error is shown; a drag under way would move another one.
    window.canvas()->endDrag();
    display.UnitSelection = builder.ErrorSelection();
    window.canvas()->update();
    window.updateManagerSelect();
    window.updatePropertySelect();
    window.setWindowModified(true);
    return false;
  }
  const PlcTypeEntry* type = CurrentPlcType();
  const qint64 limit = type ? type->SizeBinaryLcd() : 0;
  if (builder.Image().size() <= limit) return true;
  const QString sizeError =
      MainWindowText("xBinarySizeOverflow:%1>%2").arg(QString::number(builder.Image().size()), QString::number(limit));
  if (toOutput) output.outputPlainText(sizeError);
  prompts.Critical(&window, ApplicationTitle(), sizeError);
  return false;
}

void CompileDownload::compile() {
  try {
    LcdImageBuilder builder;
    if (!buildImage(builder, true)) return;
    const QString dump = builder.DumpLcdImage();
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear(QClipboard::Clipboard);
    clipboard->setText(dump, QClipboard::Clipboard);
    output.outputPlainText(MainWindowText("xCompileOuput%1Byte").arg(builder.Image().size()));
  } catch (const std::bad_alloc&) {
    refuseForMemory(true);
  }
}

void CompileDownload::download() {
  try {
    LcdImageBuilder builder;
    if (!buildImage(builder, false)) return;
    // While a transfer runs the worker refuses another image, and its wait box stays as it is. A
    // transfer it takes starts from a fresh box: no state of the last one, a pressed Cancel
    // above all, may reach it. Its first request is answered only after this command returns.
    if (window.worker().download(builder.Image())) window.waitBox()->restart();
  } catch (const std::bad_alloc&) {
    refuseForMemory(false);
  }
}

void CompileDownload::refuseForMemory(bool toOutput) {
  // The builder and its image are given back by now; the project was only read.
  const QString text = MainWindowText("xCompileOutOfMemory");
  if (toOutput) output.outputPlainText(text);
  prompts.Critical(&window, ApplicationTitle(), text);
}

} }  // namespace Tovra::VarnPanel
