// Download and Upload over the PLC protocol: the open project goes into the PLC, and the PLC's
// program comes back as a new project. Each runs offline only, on a worker thread of its own that
// holds command mode (the port open, the link lock held) from start to end, so the user's answers
// to its questions are awaited with the port open. Progress goes to the progress display, retries
// to the output pane, errors to the error box; events 2 (state) after command mode was entered and
// after it was left, and 1 (project loaded) after a successful upload.
//
// The workers are started by StartDownload and StartUpload (PlcWorkers.h), offline only; the
// main frame takes the driver plug-in's road instead for a PLC type whose ExchSelf is 0.
//
// A download compiles the project first (progress only; on errors "Parse Binary Error" and
// nothing is sent), attaches (asking for the password when the PLC wants one), checks that the
// PLC's name is the project's type ("PLC Type Error" and a detach otherwise), asks before it
// stops a running PLC ("Operation Canceled" and a detach unless the answer is Yes), erases the
// PLC, writes the data pages, the system pages the PLC accepts, the constant pool, the argument
// and instruction pages, detaches and asks whether the PLC is to run: the power-up reset goes out
// without data (Yes: run and initialise), with 1 (No: run without initialising) or 0 (Cancel:
// do not run).
//
// An upload reads the PLC's name, data, system, constant, argument and instruction pages and
// builds a new project of the PLC's type from them apart from the project list, so the windows
// keep showing the current project while it is built; the new project then replaces the current
// one on the GUI thread (untitled, modified), and only then do the configured PLC type and the
// ladder metrics follow it. Any failure leaves the current project and the configuration as
// they were.
//
// An exchange that fails for good after the PLC was attached is followed by one attempt to
// detach it, so the PLC is not left logged in; the error then shown is the exchange's, with its
// step and packet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "model/RepairNotes.h"
#include "project/ProgramImage.h"

namespace Tovra { inline namespace VarnSoft {

class PlcType;
class Project;
struct ExchangeContext;
struct OperationStep;

// A share of the progress display, in percent, that the items of one kind divide among them.
struct ProgressRange {
  int32_t from = 0;
  int32_t width = 0;
  int32_t To() const { return from + width; }
  // Where item i of n starts: integer divisions, as the display shows them.
  int32_t ItemStart(size_t i, size_t n) const { return from + int32_t(int64_t(width) * int64_t(i) / int64_t(n)); }
};

// The download's ranges for the pages it writes. The plug-in download hands its pages over in the
// same ranges, so both show the same progress.
inline constexpr ProgressRange DownloadDataRange{20, 15};
inline constexpr ProgressRange DownloadSystemRange{40, 10};
inline constexpr ProgressRange DownloadConstantRange{50, 5};
inline constexpr ProgressRange DownloadArgumentRange{55, 15};
inline constexpr ProgressRange DownloadInstructionRange{70, 15};
// Where the download goes on once the pages are written: the detach, or the plug-in's own transfer.
inline constexpr int32_t DownloadPagesWritten = 85;

// The sequences themselves, on a thread in command mode (the port open). They ask the user
// through context.Prompts.
//
// Writes the image into the attached PLC, which must be named typeName; ends with the detach
// and the power-up reset that the final question chose.
void DownloadImageToPlc(ExchangeContext& context, OperationStep& step, const ProgramImage& image,
                        const std::u16string& typeName);

// The PLC's image and its installed type. The exchanges after the name use that type's packet
// size and supported codes (context.Type is set to it).
struct UploadedImage {
  PlcType* type = nullptr;
  ProgramImage image;
};
UploadedImage UploadImageFromPlc(ExchangeContext& context, OperationStep& step);

// A project of the type built from the image, alone in a list node that is not the project
// list; throws "Parse Binary Error" when the image does not parse. The configuration, the ladder
// metrics and the current project are not touched. What the repair after loading had to change
// (networks beyond the type's limit and the like) is added to the notes, which the upload shows
// once the project is current.
std::list<Project> BuildUploadedProject(PlcType& type, const ProgramImage& image, RepairNotes& notes);
// On the GUI thread: the built project replaces every project of the list, becomes untitled and
// modified, and the configured PLC type and the ladder metrics follow its type.
void MakeUploadedProjectCurrent(std::list<Project>& built);

} }  // namespace Tovra::VarnSoft
