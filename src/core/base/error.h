#pragma once
// The one exception type of the core: it carries the message the user reads
// (UTF-8, Japanese where the program has a text for it) and the kind of
// failure, so that callers (the command-line tool's exit status) can tell
// failures apart without reading the message.
#include <stdexcept>
#include <string>

namespace rokuza {

enum class ErrorKind {
  Failed,         // any other failure
  WrongPassword,  // the password given does not open the file or the program
  Damaged,        // the file's content, header or integrity record is damaged
  OutputExists,   // the output is already there and was not to be replaced
  PipeClosed,     // the reader of a pipe written to has gone (EPIPE)
};

class UserError : public std::runtime_error {
 public:
  explicit UserError(const std::string& message, ErrorKind kind = ErrorKind::Failed)
      : std::runtime_error(message), kind_(kind) {}
  ErrorKind kind() const noexcept { return kind_; }

 private:
  ErrorKind kind_;
};

}  // namespace rokuza
