// The system's reason for an error number in the user interface's language, as the platform the
// programs came from gave its error texts in the user's language: the same words for both
// programs.
#pragma once

#include <string>

namespace plat {

// The reason for the error number `code` (errno) in UTF-8, in `language` (1 English, 2 Simplified
// Chinese, 3 Brazilian Portuguese, as both programs number them) for the errors that opening,
// reading and writing a file give; for any other error, or another language, the system's own
// words.
std::string SystemReason(int code, int language);

}  // namespace plat
