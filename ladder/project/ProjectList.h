// The environment's list of projects, whose last element is the open project, and the steps
// that set a fresh project up for its PLC type. A command that builds a new project (New,
// Change PLC Type, Open, the uploads, the import) pushes a fresh project, fills it, and then
// either drops the previous one (success) or pops the fresh one (failure), so that a failure
// halfway leaves the user's project as it was. The list is used on the GUI thread, or by an
// upload while the main frame keeps the project commands disabled; it has no lock.
#pragma once

#include <cstdint>
#include <string>

#include "model/RepairNotes.h"

namespace Tovra { inline namespace VarnSoft {

// NotifyMainFrame event: the open project was replaced; every view re-reads it.
inline constexpr int32_t GuiEventProjectLoaded = 1;

// Appends a freshly constructed project without a PLC type; it becomes the current project.
void PushNewProject();
// Appends a fresh project of the current project's PLC type (selected on it, libraries copied,
// ladder metrics set). ExceptionInitPlcTypeError when that type is no longer installed or the
// current project has none; the fresh project is pushed all the same, for the caller to pop.
void PushNewProjectForType();
// Removes and destroys the last project (nothing when the list is empty). The project that is
// current again gets its own PLC type selected again (the configured PLC name and the ladder
// metrics), which filling the fresh one may have changed; its contents stay as they were.
void PopNewProject();
// Success of a building command: every project but the last is removed and destroyed.
void DropPreviousProjects();

// The set-up steps of the current project, for its PLC type.
// Section reset: cross reference, monitor cache, symbol tables, data blocks, system block,
// program blocks and status charts emptied, their defaults, lists and limits rebuilt.
void ResetProjectSections();
// Section fill: the initial tables, pages, blocks and charts of a new project.
void FillProjectSections();
// After-load repair: entries that came from a file or another PLC type reconciled with the
// type's defaults, the bytes that a file's texts kept because they are no text replaced, and texts
// and operand lists beyond what the project keeps cut to it (CutProjectToBounds; skipped when the
// file's reader found neither, `texts` false); what had to be dropped, cut or replaced is added
// to the notes.
void RepairProjectSections(RepairNotes& notes, bool texts = true);

} }  // namespace Tovra::VarnSoft
