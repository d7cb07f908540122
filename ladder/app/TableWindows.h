// The table windows of the main frame: the function and variable symbols, the data blocks and
// the cross reference as child frames, the status charts as the content of their pane.
#pragma once

namespace Tovra { inline namespace VarnSoft {

class MainFrame;

// Gives the main frame the makers of its table windows.
void InstallTableWindows(MainFrame& frame);

} }  // namespace Tovra::VarnSoft
