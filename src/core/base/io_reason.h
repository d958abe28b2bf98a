#pragma once
// The system's reason for a failed file operation, in Japanese where we have
// a text for it, so that no message ends in English.
#include <string>

namespace rokuza::base {

std::string ioReason(int err);

}  // namespace rokuza::base
