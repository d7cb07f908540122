// Who owns the one PLC link at a time: nobody (offline), the monitor thread (online) or one
// worker that runs a PLC operation (command mode). The state word (the Environment's
// OnlineState) and the link lock (its LinkLock) go together: every change of the word is made
// while the lock is held by the thread that changes it, or before it takes the lock, never
// after it gave the lock away; and a thread that waited for the lock looks at the word again
// once it has it.
#pragma once

#include <cstdint>

namespace Tovra { inline namespace VarnSoft {

// The values of OnlineState.
enum : int {
  StateOffline = 0,
  StateEnteringOnline = 1,          // the monitor opens the port
  StateEnteringCommand = 2,         // a worker opens the port from offline
  StateOnline = 3,                  // the monitor holds the port with the PLC attached
  StateLeavingOnline = 4,           // the monitor closes the port
  StateWaitingCommand = 5,          // a worker waits for the monitor's next gap
  StateCommandFromOffline = 6,      // a worker holds the port it opened
  StateLeavingCommandOffline = 7,   // that worker closes the port
  StateCommandWhileOnline = 8,      // a worker holds the monitor's port
  StateLeavingCommandOnline = 9,    // that worker hands the port back
};

// NotifyMainFrame events of the workers and the monitor.
inline constexpr int32_t GuiEventOnlineStateChanged = 2;
inline constexpr int32_t GuiEventConvertedToStl = 3;
inline constexpr int32_t GuiEventConvertedToLad = 4;
inline constexpr int32_t GuiEventLiveValues = 0x0B;

// 3, 5, 8 and 9: the monitor has the PLC attached and its values may be shown.
bool IsOnlineState(int state);
bool IsOnline();
int CurrentOnlineState();

// The monitor's way in and out. EnterOnline: from 0, opens the port and keeps the lock (state
// 3). LeaveOnline: from 3 or 5, closes the port and gives the lock up (state 0); it does so on
// every path, also when it then reports a state it did not expect.
void EnterOnline();
void LeaveOnline();

// How a thread takes the link lock: a worker waits for it; the GUI thread only tries, since a
// worker that holds it may itself be waiting for the GUI.
enum class LockWait { Wait, Try };

// A worker's way in and out of command mode. From 0 it opens the port (state 6) and closes it
// again on leaving; from 3 it waits for the monitor's gap and borrows its port (state 8).
void EnterCommandMode(LockWait wait = LockWait::Wait);
void LeaveCommandMode();
// The same for work on the model without the PLC: the port is not touched.
void EnterCommandLock(LockWait wait = LockWait::Wait);
void LeaveCommandLock();
// The states in which the command lock can be taken (offline and online).
bool CanEnterCommandLock(int state);

} }  // namespace Tovra::VarnSoft
