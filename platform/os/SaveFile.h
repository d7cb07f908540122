// Saving a file so that a failure never leaves it half-written: the bytes go to a temporary
// file in the same folder, which then replaces the old file in one rename.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// False (with the system's reason in error, if given) when the file could not be written;
// the old file, if any, is then as it was and no temporary file is left behind. A new file
// gets the permissions of the old one, or rw-r--r-- within the process's umask.
bool SaveFileReplacing(const std::string& path, std::string_view bytes, std::string* error = nullptr);

}  // namespace plat
