// The commands of the File, View, PLC and Debug menus that run the core's operations: the
// FXGP/WIN import, Save Binary, Upload and Download, the view conversions, the system block,
// symbolic addressing, compiling, and the PLC and debug operations on their workers. The frame's
// rules enable them; each handler runs only while its rule holds at the moment of the click.
#pragma once

namespace Tovra { inline namespace VarnSoft {

class Environment;
class MainFrame;
class ProgressSink;
class UserPrompts;

void InstallMainCommands(MainFrame& frame, Environment& env, UserPrompts& prompts, ProgressSink& progress);

} }  // namespace Tovra::VarnSoft
