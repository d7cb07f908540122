// The project commands of the File menu: New, Change PLC Type, Open and Save / Save As. They run
// on the GUI thread, only while offline (the main frame disables them otherwise).
//
// New, Change PLC Type and Open build the new project on a fresh project pushed onto the
// environment's project list (ProjectList.h). On success the previous project is dropped, the
// new one is current, and NotifyMainFrame(GuiEventProjectLoaded) tells every view to re-read it.
// On failure the fresh project is popped: the previous project stays current exactly as it was
// (its edits and undo history, and its own PLC type selected again: configured PLC name and
// ladder metrics), the error's text is shown with prompts.ShowMessage and the hand icon, and
// the result is false.
//
// The commands catch the core's exceptions (ExceptionError and its families) only; anything
// else (an exhausted allocation) passes through, after the fresh project was popped. None of
// them touches the environment's ProjectPath or ProjectModified: the caller sets the path and
// the modified flag after a true result (set when a repair changed what was read, see Open), and
// leaves both after false.
#pragma once

#include <functional>
#include <string>

#include "env/WorkerUi.h"
#include "model/RepairNotes.h"

namespace Tovra { inline namespace VarnSoft {

// New: a project of the configured PLC type (PlcConfig.PlcName) with its initial tables, pages,
// blocks and charts. Fails with "PLC Type Error" when that type is not installed; a failed New
// leaves the configured name as it was (the other commands select the previous project's type
// again).
bool CreateNewProject(UserPrompts& prompts);

// Change PLC Type: a project of the named type that carries over the current project's symbol
// tables, data-block pages, system-block pages and status charts by id, its program view mode,
// and its blocks by number (header and body), then repaired for the new type. What the repair
// dropped, cut or replaced is shown (prompts.ShowMessage, exclamation icon) after the change.
// Fails with "PLC Type Error" when no installed type has that name.
bool ChangePlcType(const std::u16string& name, UserPrompts& prompts);

// Open: the project file at the path (version 1.1 or 1.0). Fails with "File Version Error",
// "PLC Type Error" or "Parse Stream Error" (any format fault or file error). What the repair had
// to change to fit the file to its PLC type is shown after the open, as for Change PLC Type;
// `repaired` then tells that the project differs from the file, which the caller shows as a
// modified project, so that nothing the repair took out is written over the file unasked.
bool OpenProjectFile(const std::u16string& path, UserPrompts& prompts, bool* repaired = nullptr);

// Save and Save As: the current project written to the path in version 1.1, through a
// temporary file that replaces the old one only when completely written. The project is not
// changed. A failure ("Parse Stream Error") is shown and gives false; the old file is then as
// it was.
bool SaveProjectFile(const std::u16string& path, UserPrompts& prompts);

// The pattern of every command that builds a project: a fresh project is pushed and filled;
// on success the previous one is dropped, the views are told (GuiEventProjectLoaded) and what
// the repair noted is shown (`repaired`: whether it noted anything); on a core error the fresh
// project is popped and the error shown.
bool RunProjectBuildingCommand(UserPrompts& prompts, const std::function<void(RepairNotes&)>& fill,
                               bool* repaired = nullptr);

// What the repair after loading had to change (nothing when the notes are empty), shown once the
// new project is current: under a heading, one line per note in the output pane, all in one step
// (GuiEventOutputLines), and in a message box with the exclamation icon the heading and the first
// RepairNotesBoxed lines, and when there are more, how many more the pane lists
// (RepairNotesBoxText). Open, Change PLC Type and both uploads show their notes this way. Given
// up (&&), the notes' lines may be kept by the pane instead of a copy, and are then gone.
void ShowRepairNotes(const RepairNotes& notes, UserPrompts& prompts);
void ShowRepairNotes(RepairNotes&& notes, UserPrompts& prompts);
inline constexpr size_t RepairNotesBoxed = 12;
std::u16string RepairNotesHeading();
std::u16string RepairNotesBoxText(const RepairNotes& notes);

// The filling steps of New and Change PLC Type, on the current (fresh) project; they throw
// what the commands above report.
void NewProjectDefaults();
void ChangePlcTypeKeepModel(const std::u16string& name, RepairNotes& notes);

} }  // namespace Tovra::VarnSoft
