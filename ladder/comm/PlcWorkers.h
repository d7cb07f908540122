// The PLC menu's and the debug menu's operations, each on a worker thread of its own. A worker
// that talks to the PLC enters command mode (it opens the port from offline, or borrows the
// monitor's attached PLC while online), runs its steps with progress, shows its errors in the
// error box and leaves command mode again; a worker that changes the model without the PLC takes
// the command lock instead. Results go to message boxes, the PLC information dialog, the output
// pane and NotifyMainFrame events.
//
// Each Start function checks what its command needs, as the main frame's enable rules do (the
// state word, and the run states of the current project's cache, read with the mark flag set so
// that the monitor keeps them fresh), and starts the worker. False, with nothing started, when
// the condition is not met.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "env/PlcReplies.h"

namespace Tovra { inline namespace VarnSoft {

class Project;
struct ExchangeContext;
struct OnlineServices;
struct OperationStep;

// The frame of every worker that talks to the PLC: command mode around the job (an error on the
// way in is shown and nothing runs), the job's progress step closed at the end, every error shown
// in the error box. With stateEvents, NotifyMainFrame event 2 goes out right after command mode
// was entered and right after it was left. False, with nothing started, when no thread starts.
using CommandJob = std::function<void(const OnlineServices&, ExchangeContext&, OperationStep&)>;
bool StartCommandWorker(const char* name, CommandJob job, bool stateEvents = false);

// Online with the PLC stopped; count 1 to 255.
bool StartExecuteScans(uint8_t count);
// Online with the PLC running.
bool StartPowerUpReset();
// Offline (the caller has had the user confirm it). Attaches the PLC, asking for its password
// when it wants one, erases the program, detaches and resets the PLC.
bool StartClearPlc();
// Offline, for a PLC type with the built-in protocol (ProjectTransfer.h): the open project
// compiled and written into the PLC, and the PLC's program read back as a new project.
bool StartDownload();
bool StartUpload();
// Online.
bool StartPlcInformation();
bool StartReadDateTime();
bool StartWriteDateTime();
// Online, PLC and debugging stopped; kind 1 step in, 2 step over, 3 step out.
bool StartDebugScan(uint8_t kind);
bool StartDebugReset();

// The LAD or STL view of all blocks (form 2 or 1): offline or online, the states in which the
// command lock can be taken. The blocks are converted on a copy, which then becomes the
// project's blocks on the GUI thread.
bool StartConvertView(int32_t viewForm);
// Compile: offline in the LAD view; every block goes to STL and back to LAD (LadRoundTrip). A
// network that does not come back keeps its diagram, and the failure is listed in the output pane.
bool StartCompile();
// Compile All: offline, in the LAD or STL view. The program image is compiled (into nothing)
// with its messages and sizes listed in the output pane; in the LAD view the blocks also go to
// STL and back, as Compile does.
bool StartCompileAll();
// Their work as their workers do it, on the calling thread (a worker, or a benchmark alone):
// progress and lines go to the services' sink, and the result is made the project's through
// CallOnGuiThread. Compile All shows an error the compiler throws and goes on.
void CompileWork(const OnlineServices& services, Project& project);
void CompileAllWork(const OnlineServices& services, Project& project);

// The text of the date and time box: "Date : y-m-d", "Weekday : w", "Time : h:m:s", each ended by
// CR LF, plain decimals of the PLC's bytes.
std::u16string DateTimeText(const PlcDateTime& time);

} }  // namespace Tovra::VarnSoft
