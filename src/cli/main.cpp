#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <map>

#include "cli/cli.h"
#include "core/base/error.h"
#include "core/fileops/posix_file.h"

namespace rokuza::cli {

static std::map<std::string, Command>& registry() {
  static std::map<std::string, Command> r;
  return r;
}

bool registerCommand(Command c) {
  std::string name = c.name;
  registry().emplace(std::move(name), std::move(c));
  return true;
}

void printError(const std::string& message) {
  std::cerr << "rokuza-cli: " << message << "\n";
}

static void printHelp(std::ostream& out) {
  out << "使い方 / Usage:\n";
  for (const auto& [name, c] : registry()) out << c.synopsis << "\n";
  out << "  rokuza-cli --help\n";
}

// An interrupted command leaves no temporary output (a partial plaintext
// among them) behind; then it ends as the signal would have ended it.
extern "C" void removeOutputsAndDie(int sig) {
  rokuza::fileops::removePendingOutputs();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace rokuza::cli

int main(int argc, char** argv) {
  using namespace rokuza::cli;
  // Over a file-size limit a write fails with EFBIG and the command cleans up
  // its temporary output; the default action would kill it and leave them.
  std::signal(SIGXFSZ, SIG_IGN);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    // A signal ignored by whoever started us (a background job) stays ignored.
    if (std::signal(sig, removeOutputsAndDie) == SIG_IGN) std::signal(sig, SIG_IGN);
  }
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    printHelp(std::cerr);
    return kUsage;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    printHelp(std::cout);
    return kOk;
  }
  auto it = registry().find(args[0]);
  if (it == registry().end()) {
    printError("不明なコマンドです / unknown command: " + args[0]);
    printHelp(std::cerr);
    return kUsage;
  }
  // "rokuza-cli COMMAND --help" shows that command's usage, whatever else follows.
  for (std::size_t i = 1; i < args.size() && args[i] != "--"; ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      std::cout << it->second.synopsis << "\n";
      return kOk;
    }
  }
  try {
    return it->second.run(std::vector<std::string>(args.begin() + 1, args.end()));
  } catch (const UsageError& e) {
    printError(e.message);
    std::cerr << it->second.synopsis << "\n";
    return kUsage;
  } catch (const rokuza::UserError& e) {
    printError(e.what());
    return kFailed;
  } catch (const std::exception& e) {
    printError(e.what());
    return kFailed;
  }
}
