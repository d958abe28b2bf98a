#pragma once
// rokuza-cli: each command lives in its own cmd_*.cpp and registers itself.
#include <functional>
#include <string>
#include <vector>

namespace rokuza::cli {

inline constexpr int kOk = 0;
inline constexpr int kFailed = 1;
inline constexpr int kUsage = 2;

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

// Small helpers for the commands.
void printError(const std::string& message);  // "rokuza-cli: <message>" on stderr

}  // namespace rokuza::cli
