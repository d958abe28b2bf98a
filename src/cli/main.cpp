#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <string_view>

#include "cli/cli.h"
#include "cli/terminal_text.h"
#include "cli/usage_text.h"
#include "core/base/error.h"
#include "core/base/io_reason.h"
#include "core/base/locale_language.h"
#include "core/base/version.h"
#include "core/fileops/posix_file.h"
#include "core/passwords/no_core_dump.h"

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

// The command's words: a name the user gave that turns up in a message is
// shown escaped as a whole, also its line breaks.
static std::vector<std::string>& givenWords() {
  static std::vector<std::string> w;
  return w;
}

void printError(const std::string& message) {
  std::string out;
  std::size_t at = 0;
  while (at < message.size()) {
    // The earliest (then longest) given word that needs escaping.
    std::size_t best = std::string::npos, bestLen = 0;
    for (const auto& w : givenWords()) {
      std::size_t p = message.find(w, at);
      if (p != std::string::npos && (p < best || (p == best && w.size() > bestLen))) {
        best = p;
        bestLen = w.size();
      }
    }
    if (best == std::string::npos) break;
    out += escapedMessage(std::string_view(message).substr(at, best - at));
    out += escapedText(std::string_view(message).substr(best, bestLen));
    at = best + bestLen;
  }
  out += escapedMessage(std::string_view(message).substr(std::min(at, message.size())));
  std::cerr << "rokuza-cli: " << out << "\n";
}

static std::string synopsisOf(const Command& c) {
  return localizedSynopsis(c.synopsis, rokuza::base::japaneseLocale());
}

static void printHelp(std::ostream& out) {
  const bool japanese = rokuza::base::japaneseLocale();
  out << (japanese ? "使い方:\n" : "Usage:\n");
  for (const auto& [name, c] : registry()) out << synopsisOf(c) << "\n";
  if (japanese) {
    out << "  rokuza-cli --help\n"
           "      この使い方を表示します (COMMAND --help: そのコマンドの使い方)\n"
           "  rokuza-cli --version\n"
           "      バージョンを表示します\n"
           "設定とパスワード保管ファイルの場所: $ROKUZA_HOME、なければ実行ファイルの\n"
           "ディレクトリ (書込めてインストールされたものでないとき)、それ以外は\n"
           "$XDG_CONFIG_HOME/rokuza (~/.config/rokuza)。詳しくは man rokuza-cli\n";
  } else {
    out << "  rokuza-cli --help\n"
           "      Shows this usage (COMMAND --help: the usage of that command)\n"
           "  rokuza-cli --version\n"
           "      Shows the version\n"
           "Settings and the password store are kept in $ROKUZA_HOME, else beside the\n"
           "executable when that directory is writable and not installed, else in\n"
           "$XDG_CONFIG_HOME/rokuza (~/.config/rokuza).  More in man rokuza-cli.\n";
  }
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
  // Before any password is read or key derived.
  rokuza::passwords::forbidCoreDumps();
  // Over a file-size limit a write fails with EFBIG and the command cleans up
  // its temporary output; the default action would kill it and leave them.
  std::signal(SIGXFSZ, SIG_IGN);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    // A signal ignored by whoever started us (a background job) stays ignored.
    if (std::signal(sig, removeOutputsAndDie) == SIG_IGN) std::signal(sig, SIG_IGN);
  }
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const auto& a : args)
    if (!a.empty() && escapedText(a) != a) givenWords().push_back(a);
  if (args.empty()) {
    printHelp(std::cerr);
    return kUsage;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    printHelp(std::cout);
    return kOk;
  }
  if (args[0] == "--version") {
    std::cout << "Rokuza " << rokuza::base::kVersionText << "\n";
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
      std::cout << synopsisOf(it->second) << "\n";
      return kOk;
    }
  }
  try {
    return it->second.run(std::vector<std::string>(args.begin() + 1, args.end()));
  } catch (const UsageError& e) {
    printError(e.message);
    std::cerr << synopsisOf(it->second) << "\n";
    return kUsage;
  } catch (const rokuza::UserError& e) {
    printError(e.what());
    return kFailed;
  } catch (const std::filesystem::filesystem_error& e) {
    // The library's own text is English; the reason comes from our map.
    std::string where = e.path1().empty() ? std::string() : e.path1().string() + ": ";
    printError(where + "ファイル操作に失敗しました (" + rokuza::base::ioReason(e.code().value()) +
               ")");
    return kFailed;
  } catch (const std::system_error& e) {
    printError("処理に失敗しました (" + rokuza::base::ioReason(e.code().value()) + ")");
    return kFailed;
  } catch (const std::bad_alloc&) {
    printError(rokuza::base::ioReason(ENOMEM));
    return kFailed;
  } catch (const std::exception& e) {
    printError(e.what());
    return kFailed;
  }
}
