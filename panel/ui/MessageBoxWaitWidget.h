// The modeless wait box of a download: the step and packet being sent, the progress in per mille,
// the record of every line, and Cancel, which the worker sees before its next packet. It can be
// closed only once the download has ended (progress 1000).
#pragma once

#include <QDialog>

#include "ui/HtmlLines.h"
#include "ui_MessageBoxWaitWidget.h"

namespace Tovra { inline namespace VarnPanel {

class MessageBoxWaitWidget : public QDialog, public Ui::MessageBoxWaitWidget {
  Q_OBJECT

 public:
  static constexpr int kDone = 1000;

  explicit MessageBoxWaitWidget(QWidget* parent = nullptr);

  // A line of the download with its progress: shows the box when hidden, puts the text on the
  // box and into the record (replacing the last record line when `replace`), takes a non-empty
  // title and type, opens the record when asked to. At 1000 only OK remains; a progress outside
  // 0 to 1000 hides and resets the box.
  void showProgress(const QString& text, int progress, const QString& title, const QString& type, bool record,
                    bool replace);
  // Hides the box, if shown, and resets it for the next download.
  void restart();
  bool cancelRequested() const { return cancelRequest; }
  const QStringList& recordLines() const { return record.all(); }

 public slots:
  void toggledRecord(bool checked);
  void clickedCancel(bool checked);
  void clickedOk(bool checked);
  // Escape asks for the cancel while the download runs, and closes the box once it has ended.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void reset();

  HtmlLines record;
  bool cancelRequest = false;
};

} }  // namespace Tovra::VarnPanel
