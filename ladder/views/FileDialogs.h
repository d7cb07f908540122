// The file dialogs of the project, FXGP/WIN import and program image commands. The caller's path
// is the starting point and is replaced only when the dialog ends with OK.
#pragma once

#include <QString>
#include <string>

namespace Tovra { inline namespace VarnSoft {

bool AskOpenProjectFile(std::u16string& path);
bool AskSaveProjectFile(std::u16string& path);
bool AskOpenPmwFile(std::u16string& path);
bool AskSaveBinaryFile(std::u16string& path);

// The folder a dialog opens in: the given path's folder, or the default folder (the user's home
// folder) for an empty path.
QString DialogStartFolder(const std::u16string& path);

} }  // namespace Tovra::VarnSoft
