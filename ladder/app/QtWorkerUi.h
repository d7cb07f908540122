// The Qt side of what the core asks of the windows: model events to the main frame, progress and
// output lines, the user's answers, and the clipboard. Every call from a worker runs on the GUI
// thread and returns when the window has handled it.
#pragma once

#include <QPointer>
#include <string>
#include <vector>

#include "comm/WorkerUi.h"
#include "env/GuiEvents.h"
#include "env/Helpers.h"

namespace Tovra {

class MainFrame;

// Installed as the receiver of NotifyMainFrame while the main frame exists.
class MainFrameEvents : public GuiEventReceiver {
 public:
  explicit MainFrameEvents(MainFrame* frame);
  void OnGuiEvent(int32_t event, GuiDatum datum) override;

 private:
  QPointer<MainFrame> frame_;
};

class QtProgressSink : public ProgressSink {
 public:
  explicit QtProgressSink(MainFrame* frame);
  void ShowProgress(std::u16string_view text, int percent, int secondPercent) override;
  void AppendOutputLine(std::u16string_view line) override;

 private:
  QPointer<MainFrame> frame_;
};

class QtUserPrompts : public UserPrompts {
 public:
  bool AskYesNo(std::u16string_view text, PromptIcon icon) override;
  PromptAnswer AskYesNoCancel(std::u16string_view text) override;
  void ShowMessage(std::u16string_view text, PromptIcon icon) override;
  bool AskPlcPassword(std::u16string& password) override;
  // The PLC information dialog, with the error and module texts of the open project's PLC type.
  void ShowPlcInformation(std::span<const uint8_t> reply) override;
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

}  // namespace Tovra
