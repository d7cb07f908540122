// Menu and toolbar commands that a window serves itself (the edit commands of the active view,
// the commands of a focused pane). The main frame asks the window in focus first; a window that
// does not take a command leaves it to the frame. Command ids are absolute: the language's
// command base plus the command number.
#pragma once

class QWidget;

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

// The widget the user works in, which is where commands go: the focus widget, except while a
// menu bar or a menu holds the keyboard (the user walks the menus with the keys: Alt, Alt+letter);
// then the widget that had the keyboard before the menus took it. A menu never counts as where
// the user works, however it was opened.
QWidget* WorkFocusWidget();
// The work focus is the widget or inside it.
bool WorkFocusWithin(const QWidget* widget);
// A menu bar or a menu: what holds the keyboard while the user walks the menus.
bool IsMenu(const QWidget* widget);

} }  // namespace Tovra::VarnSoft
