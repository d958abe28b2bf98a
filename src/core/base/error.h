#pragma once
// The one exception type of the core: it carries the message the user reads
// (UTF-8, Japanese where the program has a text for it).
#include <stdexcept>
#include <string>

namespace rokuza {

class UserError : public std::runtime_error {
 public:
  explicit UserError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace rokuza
