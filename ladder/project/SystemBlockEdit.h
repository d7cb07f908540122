// The System Block command: the project's system-block pages are handed to the PLC type's
// system-block plug-in, which lets the user edit them in its own modal sheet; when the sheet is
// accepted the pages come back into the project.
#pragma once

namespace Tovra { inline namespace VarnSoft {

class SystemBlockLibrary;
class SystemBlockTable;

// Hands every current page to the plug-in (ascending page numbers; an empty page as no bytes),
// runs its sheet over the host window and, when the user accepted it, copies every page back
// (a page the plug-in hands back as nothing becomes empty). True when the pages were taken
// back; false, with the pages as they were, when the sheet was cancelled or the plug-in lacks
// one of the three entries.
bool EditSystemBlock(SystemBlockTable& table, const SystemBlockLibrary& plugin, void* hostWindow);

} }  // namespace Tovra::VarnSoft
