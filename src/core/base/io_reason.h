#pragma once
// The system's reason for a failed operation in the program's language (not
// the C library's, whose strerror follows the locale on its own).  The one map of the program:
// every errno it can meet has a text; any other gives a generic text with the number.
#include <string>

namespace rokuza::base {

std::string ioReason(int err);

// Throws UserError "message (reason)".
[[noreturn]] void throwIo(const std::string& message, int err);

}  // namespace rokuza::base
