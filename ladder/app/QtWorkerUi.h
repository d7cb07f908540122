// The Qt side of what the core asks of the windows: model events to the main frame, progress and
// output lines, the user's answers, and the clipboard. Every call from a worker runs on the GUI
// thread and returns when the window has handled it.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "comm/ProgressCoalescer.h"
#include "env/GuiEvents.h"
#include "env/Helpers.h"
#include "env/WorkerUi.h"

namespace Tovra { inline namespace VarnSoft {

class MainFrame;

// The progress display and the output pane of the main frame. A worker does not wait for them:
// its steps and lines are gathered and shown on the GUI thread at most 20 times a second, the
// newest step and every line in their order (ProgressCoalescer). Create it on the GUI thread.
class QtProgressSink : public ProgressSink {
 public:
  explicit QtProgressSink(MainFrame* frame);
  ~QtProgressSink() override;
  void ShowProgress(std::u16string_view text, int percent, int secondPercent) override;
  void AppendOutputLine(std::u16string_view line) override;

  // On the GUI thread: shows at once what has gathered, whatever the interval. The main frame's
  // events run it first, so that what a worker wrote is shown before what it does next.
  void Flush();
  // How many times something was shown.
  int Deliveries() const { return deliveries_; }

 private:
  // From any thread, when the coalescer asks for a delivery.
  void Arrange();
  // On the GUI thread: shows what has gathered when it is due, else waits for it on the timer.
  void Deliver(bool force);

  QPointer<MainFrame> frame_;
  ProgressCoalescer coalescer_;
  QElapsedTimer clock_;
  std::unique_ptr<QObject> context_;  // lives on the GUI thread; receives the deliveries
  QTimer* timer_ = nullptr;
  int deliveries_ = 0;
};

// Installed as the receiver of NotifyMainFrame while the main frame exists. With a progress sink
// what the workers have gathered there is shown before each event.
class MainFrameEvents : public GuiEventReceiver {
 public:
  explicit MainFrameEvents(MainFrame* frame, QtProgressSink* progress = nullptr);
  void OnGuiEvent(int32_t event, GuiDatum datum) override;

 private:
  QPointer<MainFrame> frame_;
  QtProgressSink* progress_;
};

// The questions and messages of the workers. With a progress sink, what a worker gathered there
// is shown before its question or message, as before its events.
class QtUserPrompts : public UserPrompts {
 public:
  // Set on the GUI thread while no worker runs.
  void SetProgress(QtProgressSink* progress) { progress_ = progress; }

  bool AskYesNo(std::u16string_view text, PromptIcon icon) override;
  PromptAnswer AskYesNoCancel(std::u16string_view text) override;
  void ShowMessage(std::u16string_view text, PromptIcon icon) override;
  bool AskPlcPassword(std::u16string& password) override;
  // The PLC information dialog, with the error and module texts of the open project's PLC type.
  void ShowPlcInformation(std::span<const uint8_t> reply) override;

 private:
  void ShowGathered();

  QtProgressSink* progress_ = nullptr;
};

// The system clipboard. A private format is a MIME type of its own ("application/x-" and the
// lower-cased name).
class QtClipboard : public ClipboardBackend {
 public:
  bool Open() override;
  void Close() override {}
  unsigned RegisterFormat(std::u16string_view name) override;
  bool PutText(std::u16string_view text) override;
  bool PutData(unsigned format, const std::vector<uint8_t>& data) override;
  bool GetText(std::u16string& out) override;
  bool GetData(unsigned format, std::vector<uint8_t>& out) override;

 private:
  std::vector<QString> formats_;  // format n is formats_[n - 1]
};

} }  // namespace Tovra::VarnSoft
