#include "env/GuiEvents.h"

#include <atomic>

namespace Tovra {

namespace {
std::atomic<GuiEventReceiver*> gReceiver{nullptr};
}

void SetGuiEventReceiver(GuiEventReceiver* receiver) { gReceiver.store(receiver); }

GuiEventReceiver* CurrentGuiEventReceiver() { return gReceiver.load(); }

void NotifyMainFrame(int32_t event, GuiDatum datum) {
  if (GuiEventReceiver* receiver = gReceiver.load()) receiver->OnGuiEvent(event, datum);
}

}  // namespace Tovra
