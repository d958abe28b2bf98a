#pragma once
// rokuza-cli: each command lives in its own cmd_*.cpp and registers itself.
#include <functional>
#include <string>
#include <vector>

#include "core/base/error.h"

namespace rokuza::cli {

// The exit statuses scripts may rely on (listed in --help, the manual page
// and the help).  A failure's kind picks its status in exitStatusOf().
inline constexpr int kOk = 0;
inline constexpr int kFailed = 1;         // the operation failed
inline constexpr int kUsage = 2;          // wrong options or operands
inline constexpr int kWrongPassword = 3;  // the password does not match
inline constexpr int kDamaged = 4;        // damaged file: integrity or authentication
inline constexpr int kOutputExists = 5;   // the output exists and --force was not given

// Thrown by argument parsing; main prints it with the usage hint, exit 2.
struct UsageError {
  std::string message;
};

struct Command {
  std::string name;      // "cipher", "encrypt", ...
  std::string synopsis;  // lines for --help, each starting with "rokuza-cli "
  std::function<int(const std::vector<std::string>& args)> run;  // args after the name
};

// Called from a static initializer in each command file.
bool registerCommand(Command c);

// The exit status of a failure of this kind.
int exitStatusOf(rokuza::ErrorKind kind);

// Small helpers for the commands.
void printError(const std::string& message);  // "rokuza-cli: <message>" on stderr
// The refusal of an existing output without --force; for a symbolic link
// it names where the link points.
std::string outputExistsMessage(const std::string& out, bool isLink, const std::string& linkTarget);

}  // namespace rokuza::cli
