// The program editor as a child frame of the main frame.
#pragma once

namespace Tovra { inline namespace VarnSoft {

class MainFrame;

// Gives the main frame the maker of its program editor window.
void InstallProgramEditor(MainFrame& frame);

} }  // namespace Tovra::VarnSoft
