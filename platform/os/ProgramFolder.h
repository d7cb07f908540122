// The folder of the running program, where its configuration and PLC-type folders live.
#pragma once

#include <string>

namespace plat {

// The directory of /proc/self/exe (UTF-8, "/" separators, no trailing "/"), or the folder set
// by SetProgramFolder. Empty if the executable's path cannot be read.
std::string ProgramFolder();

// Points ProgramFolder at another folder (tests use a temporary one); an empty text goes back
// to the executable's folder.
void SetProgramFolder(const std::string& folder);

}  // namespace plat
