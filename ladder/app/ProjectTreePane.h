// The project manager pane of the main frame: the project tree, its help and prompts, and the
// program editor taking library instructions dropped from it.
#pragma once

#include <functional>
#include <string_view>

namespace Tovra { inline namespace VarnSoft {

class MainFrame;

// Puts the project tree into the frame's project manager pane. `showHelpTopic` opens the help at
// an instruction's page (an empty region: its default page).
void InstallProjectTree(MainFrame& frame, std::function<void(std::u16string_view region)> showHelpTopic);

} }  // namespace Tovra::VarnSoft
