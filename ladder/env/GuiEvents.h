// How the model and the workers tell the windows that something they show has changed. They
// never call a window: they call NotifyMainFrame with an event number and one datum, and the
// program's main window (or a test's recorder) turns that into redraws. The call returns after
// the receiver has handled the event, also from a worker thread.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string_view>

#include "env/TextLines.h"

namespace Tovra { inline namespace VarnSoft {

// The datum of an event: 0, an id (block, data block, table or chart number; -1 for none), or
// the address of a record that lives during the call (a NUL-terminated char16_t text, a
// ProgramLocation, a progress record), as the event defines it.
using GuiDatum = std::intptr_t;

class GuiEventReceiver {
 public:
  virtual ~GuiEventReceiver() = default;
  virtual void OnGuiEvent(int32_t event, GuiDatum datum) = 0;
};

// Installs the receiver of every later NotifyMainFrame (nullptr: events go nowhere). The
// program installs its main window once it exists and removes it before the window goes.
void SetGuiEventReceiver(GuiEventReceiver* receiver);
GuiEventReceiver* CurrentGuiEventReceiver();

// Hands the event to the installed receiver; without one nothing happens.
void NotifyMainFrame(int32_t event, GuiDatum datum = 0);

// Passes a text as the datum of an event (valid while the call lasts).
inline GuiDatum TextDatum(const char16_t* text) { return reinterpret_cast<GuiDatum>(text); }

// The datum's text is appended to the output pane as one line.
inline constexpr int32_t GuiEventOutputLine = 0x007;

// The datum's OutputLines are appended to the output pane in one step: its heading, when it has
// one, then each line after the indent. A list of many lines (a repair note may name each text of
// a large project) is so taken and laid out once, not line by line, and where its sender gives
// the lines up (`taken`, the same lines), the pane keeps them instead of a copy.
inline constexpr int32_t GuiEventOutputLines = 0x009;

struct OutputLines {
  std::u16string_view heading;
  const TextLines& lines;
  std::u16string_view indent;
  TextLines* taken = nullptr;
};

// Passes lines as the datum of an event (valid while the call lasts).
inline GuiDatum LinesDatum(const OutputLines& lines) { return reinterpret_cast<GuiDatum>(&lines); }

// A function that a worker needs run on the GUI thread, such as making its result the current
// model while no window paints. It travels as the datum of GuiEventCallOnGuiThread, an event of
// no window: the receiver calls Run() while it handles the event.
inline constexpr int32_t GuiEventCallOnGuiThread = 0x7F00;

class GuiThreadCall {
 public:
  explicit GuiThreadCall(const std::function<void()>& function) : function_(function) {}
  // Runs the function once; what it throws is kept for the thread that asked.
  void Run();
  bool Done() const { return done_; }
  const std::exception_ptr& Failure() const { return failure_; }

 private:
  const std::function<void()>& function_;
  bool done_ = false;
  std::exception_ptr failure_;
};

// Runs the function on the GUI thread through the installed receiver and returns when it has
// run, raising again what it threw. Without a receiver (no window exists), or when the receiver
// did not run it, it runs on the calling thread.
void CallOnGuiThread(const std::function<void()>& function);

} }  // namespace Tovra::VarnSoft
