/*
 * Keeps one process-wide receiver pointer in an atomic and forwards every event to it.
 * CallOnGuiThread sends a GuiThreadCall through that receiver and then calls Run itself; the done
 * flag turns that second Run into a no-op when the receiver has already run the function.
 */
#include "env/GuiEvents.h"

#include <atomic>

namespace Tovra { inline namespace VarnSoft {

namespace {
std::atomic<GuiEventReceiver*> gReceiver{nullptr};
}

void SetGuiEventReceiver(GuiEventReceiver* receiver) { gReceiver.store(receiver); }

GuiEventReceiver* CurrentGuiEventReceiver() { return gReceiver.load(); }

void NotifyMainFrame(int32_t event, GuiDatum datum) {
  if (GuiEventReceiver* receiver = gReceiver.load()) receiver->OnGuiEvent(event, datum);
}

void GuiThreadCall::Run() {
  if (done_) return;
  done_ = true;
  try {
    function_();
  } catch (...) {
    failure_ = std::current_exception();
  }
}

// The call object lives on this stack frame, so its address in the datum is valid only while the
// receiver handles the event synchronously.
void CallOnGuiThread(const std::function<void()>& function) {
  GuiThreadCall call(function);
  NotifyMainFrame(GuiEventCallOnGuiThread, reinterpret_cast<GuiDatum>(&call));
  call.Run();
  if (call.Failure()) std::rethrow_exception(call.Failure());
}

} }  // namespace Tovra::VarnSoft
