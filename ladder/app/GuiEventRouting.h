// From a model event to the windows: the event table turns an event number into the series of
// window codes that the main frame routes, and the router hands each code to the frame, pane or
// child frame that its high byte names.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <map>
#include <vector>

#include "env/GuiEvents.h"
#include "views/FrameAction.h"

namespace Tovra { inline namespace VarnSoft {

class Project;

struct FrameCode {
  int32_t code;
  GuiDatum datum;
  friend bool operator==(const FrameCode&, const FrameCode&) = default;
};

struct EventExpansion {
  bool setsModified = false;  // the event marks the project modified before its codes are sent
  std::vector<FrameCode> codes;
};

// The ids that some events compute at the time of the call; -1 for none.
struct ProjectFirstIds {
  GuiDatum firstDataBlock = -1;  // the first data block in id order
  GuiDatum firstBlock = -1;      // the first main or interrupt block, else the first subroutine
  GuiDatum firstTable = -1;      // the first variable symbol table
};
ProjectFirstIds FirstIdsOf(const Project* project);

// The codes of an event, in the order they are sent. An event number not in the table gives
// nothing. The "go to a location" events read the ProgramLocation the datum points to.
EventExpansion ExpandGuiEvent(int32_t event, GuiDatum datum, const ProjectFirstIds& firsts);

// Receivers of window codes by high byte; a group is named by any code of it (0x8400 for the
// output pane's codes). A receiver is dropped from the routing as soon as its window is gone; a
// code without a live receiver goes nowhere.
class FrameRouter {
 public:
  void Register(int32_t group, QWidget* window, FrameActionTarget* target);
  void Unregister(int32_t group);
  // Hands the code to its receiver; false when it was dropped.
  bool Route(int32_t code, GuiDatum datum) const;
  FrameActionTarget* Receiver(int32_t group) const;

 private:
  struct Entry {
    QPointer<QWidget> window;
    FrameActionTarget* target = nullptr;
  };
  std::map<int32_t, Entry> receivers_;
};

} }  // namespace Tovra::VarnSoft
