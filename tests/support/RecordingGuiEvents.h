// A GuiEventReceiver for tests: records every event with its datum (texts copied) and installs
// itself for its lifetime, so code under test can call NotifyMainFrame as it would in the program.
// Like the program's windows it runs the calls of GuiEventCallOnGuiThread, which it does not record.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "env/GuiEvents.h"

namespace Tovra::Test {

struct RecordedGuiEvent {
  int32_t Event;
  GuiDatum Datum;
  std::u16string Text;  // the datum read as a text, for the events that carry one
  // Of the output pane's lines that came in one step (GuiEventOutputLines): each line as the pane
  // shows it (the heading, then each line after the indent).
  std::vector<std::u16string> Lines;
};

class RecordingGuiEvents : public GuiEventReceiver {
 public:
  // textEvents: the events whose datum is a char16_t text (the output pane's 7 and 8 by default).
  explicit RecordingGuiEvents(std::vector<int32_t> textEvents = {7, 8}) : textEvents_(std::move(textEvents)) {
    previous_ = CurrentGuiEventReceiver();
    SetGuiEventReceiver(this);
  }
  ~RecordingGuiEvents() override { SetGuiEventReceiver(previous_); }

  void OnGuiEvent(int32_t event, GuiDatum datum) override {
    if (event == GuiEventCallOnGuiThread) {
      reinterpret_cast<GuiThreadCall*>(datum)->Run();
      return;
    }
    RecordedGuiEvent e{event, datum, {}, {}};
    for (int32_t t : textEvents_)
      if (t == event && datum != 0) e.Text = reinterpret_cast<const char16_t*>(datum);
    if (event == GuiEventOutputLines && datum != 0) {
      const auto& lines = *reinterpret_cast<const OutputLines*>(datum);
      if (!lines.heading.empty()) e.Lines.emplace_back(lines.heading);
      for (const std::u16string& line : lines.lines) e.Lines.push_back(std::u16string(lines.indent) + line);
    }
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(e));
  }

  std::vector<RecordedGuiEvent> Events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::vector<int32_t> EventNumbers() const {
    std::lock_guard lock(mutex_);
    std::vector<int32_t> out;
    for (const auto& e : events_) out.push_back(e.Event);
    return out;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
  }

 private:
  std::vector<int32_t> textEvents_;
  GuiEventReceiver* previous_ = nullptr;
  mutable std::mutex mutex_;
  std::vector<RecordedGuiEvent> events_;
};

}  // namespace Tovra::Test
