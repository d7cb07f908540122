// Menu and toolbar commands that a window serves itself (the edit commands of the active view,
// the commands of a focused pane). The main frame asks the window in focus first; a window that
// does not take a command leaves it to the frame. Command ids are absolute: the language's
// command base plus the command number.
#pragma once

namespace Tovra { inline namespace VarnSoft {

struct CommandUi {
  bool enabled = false;
  bool checked = false;
  friend bool operator==(const CommandUi&, const CommandUi&) = default;
};

class CommandTarget {
 public:
  virtual ~CommandTarget() = default;
  // True when the window takes the command now; it then sets whether the command is enabled
  // and ticked.
  virtual bool UpdateCommand(int id, CommandUi& ui) = 0;
  // Runs a command that UpdateCommand took.
  virtual void RunCommand(int id) = 0;
};

} }  // namespace Tovra::VarnSoft
