// Download and upload for a PLC type whose transfers go through its driver plug-in instead of
// the built-in protocol. The pages cross as byte buffers numbered as in the program image: data
// and system pages by page number, argument and instruction pages by block number, the
// constant pool as page 0; words as four bytes, least significant first. This system compiles
// and parses; the plug-in only keeps the pages and moves them by its own link.
//
// Both run on the GUI thread. What a plug-in hands back is untrusted: a page is taken only for
// the numbers the type defines, and a page longer than the type has room for fails the upload.
#pragma once

#include "env/PluginLibraries.h"
#include "env/WorkerUi.h"
#include "project/ProgramImage.h"

namespace Tovra { inline namespace VarnSoft {

class PlcType;

// Compiles the current project and hands every non-empty page to the plug-in, then lets it
// download. False, with the error shown (hand icon, when it has a text), on compile errors
// ("Parse Binary Error": nothing handed over) or when the plug-in reports failure ("Download
// Data Error"). The project and the command state are not changed. The progress display shows
// the compile (0..100), then the hand-over of the pages in the ranges of the built-in download
// and the plug-in's transfer at 85; it is cleared at the end.
bool DownloadThroughPlugin(UserPrompts& prompts, ProgressSink* progress = nullptr);
// Inside the command state: lets the plug-in upload, reads its pages into an image and parses
// that into a fresh project of the current project's type, which then replaces the current one
// (no file path, modified). On any failure the previous project stays current and the error is
// shown; the command state is left in every case. What the repair after loading had to change
// is shown at the end, as after Open.
bool UploadThroughPlugin(UserPrompts& prompts);

// The pages the plug-in hands back for the type's default numbers. A page of more bytes than the
// type has room for (a remainder of 1 to 3 bytes of a word page aside) throws "Parse Binary
// Error" naming the page, its size and the room.
ProgramImage ReadPluginImage(const PlcDriverLibrary& driver, const PlcType& type);

} }  // namespace Tovra::VarnSoft
