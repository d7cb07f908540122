// The folder of the running program, where its configuration and PLC-type folders live, and the
// user's own settings folder for what the program folder cannot take.
#pragma once

#include <string>

namespace plat {

// The directory of /proc/self/exe (UTF-8, "/" separators, no trailing "/"), or the folder set
// by SetProgramFolder. Empty if the executable's path cannot be read.
std::string ProgramFolder();

// Points ProgramFolder at another folder (tests use a temporary one); an empty text goes back
// to the executable's folder.
void SetProgramFolder(const std::string& folder);

// The user's own folder of the suite's settings: $XDG_CONFIG_HOME/varn when that is an absolute
// path, else $HOME/.config/varn, or the folder set by SetUserConfigFolder. Empty when neither
// variable gives one. Not created here.
std::string UserConfigFolder();
// Points UserConfigFolder at another folder (tests use a temporary one); an empty text goes back
// to the environment's.
void SetUserConfigFolder(const std::string& folder);

// Creates a settings folder that only its user may enter (rwx------), with the folders above it
// that are missing (those with the default permissions). A folder that is there already is left
// as it is. True when the folder exists afterwards.
bool CreatePrivateFolder(const std::string& folder);

}  // namespace plat
