// Widgets live on the GUI thread only. A worker that needs a window (a message box, a redraw)
// hands the work to the GUI thread and waits until it has run; on the GUI thread the work runs
// at once. The GUI thread never waits for a worker, so such a call cannot lock against itself.
#pragma once

#include <functional>
#include <string>

namespace Tovra { inline namespace VarnSoft {

// True on the thread of the application object (also when there is none yet).
bool OnGuiThread();

// Runs the work on the GUI thread and returns when it has run. An exception that leaves the
// work is shown in the error box on the GUI thread and does not reach the caller.
void RunOnGuiThread(const std::function<void()>& work);

// Runs the work here and shows an exception that leaves it in the error box; used around every
// handler of window events, so that an error never ends the program.
void RunGuarded(const std::function<void()>& work);

// Shows the exception being handled in the error box (call it inside a catch block).
void ShowCaughtError();
// The text of the exception being handled, as the error box shows it (inside a catch block).
std::u16string CaughtErrorText();

} }  // namespace Tovra::VarnSoft
