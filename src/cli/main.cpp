#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <string_view>

#include "cli/cli.h"
#include "cli/progress_line.h"
#include "cli/terminal_text.h"
#include "cli/usage_text.h"
#include "core/base/datadir.h"
#include "core/base/error.h"
#include "core/base/io_reason.h"
#include "core/base/translation.h"
#include "core/base/version.h"
#include "core/fileops/posix_file.h"
#include "core/passwords/no_core_dump.h"
#include "core/settings/settings.h"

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
  endProgressLine();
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

int exitStatusOf(rokuza::ErrorKind kind) {
  switch (kind) {
    case rokuza::ErrorKind::WrongPassword:
      return kWrongPassword;
    case rokuza::ErrorKind::Damaged:
      return kDamaged;
    case rokuza::ErrorKind::OutputExists:
      return kOutputExists;
    case rokuza::ErrorKind::PipeClosed:
    case rokuza::ErrorKind::Failed:
      break;
  }
  return kFailed;
}

std::string outputExistsMessage(const std::string& out, bool isLink,
                                const std::string& linkTarget) {
  if (isLink)
    return base::formatText(
        base::translate(
            "%1 はシンボリックリンクです。リンク先 %2 に書き込むには --force を指定してください"),
        {out, linkTarget});
  return base::formatText(
      base::translate("%1 はすでに存在します。上書きするには --force を指定してください"), {out});
}

static std::string synopsisOf(const Command& c) {
  return localizedSynopsis(c.synopsis);
}

static void printHelp(std::ostream& out) {
  std::string text = base::translate(
      "使い方:\n"
      "  rokuza-cli COMMAND [オプション...] [引数...]\n"
      "  rokuza-cli COMMAND --help\n"
      "      そのコマンドの使い方を表示します\n"
      "  rokuza-cli --help | --version\n"
      "      この使い方、またはバージョンを表示します\n"
      "\nコマンド:\n");
  for (const auto& [name, c] : registry()) text += synopsisOf(c) + "\n";
  text += base::translate(
      "\nオプション:\n"
      "  --password-file F   パスワードをファイル F から一行ずつ読みます\n"
      "  --password-fd N     パスワードをファイル記述子 N から一行ずつ読みます\n"
      "                      (どちらもなければ端末で尋ねます)\n"
      "  --                  これより後はオプションではなくファイル名です\n"
      "  -                   ファイル名の代わりに標準入力・標準出力 (使えるコマンドのみ)\n"
      "\n終了ステータス:\n"
      "  0  成功\n"
      "  1  処理に失敗しました (標準出力の読み手がいなくなったときも、何も表示せずに)\n"
      "  2  使い方の誤り (不明なオプション、範囲外の --type など)\n"
      "  3  パスワードが一致しません\n"
      "  4  ファイルが壊れています (整合性情報またはヘッダーの確認に失敗)\n"
      "  5  出力先がすでに存在します (--force がありません)\n"
      "\n環境変数:\n"
      "  ROKUZA_HOME      設定とパスワード保管ファイルの場所。なければ実行ファイルの\n"
      "                   ディレクトリ (書込めてインストールされたものでないとき)、\n"
      "                   それ以外は $XDG_CONFIG_HOME/rokuza (~/.config/rokuza)\n"
      "  LANGUAGE, LC_ALL, LC_MESSAGES, LANG\n"
      "                   メッセージとこの使い方の言語。日本語を指すとき日本語、\n"
      "                   それ以外は英語 (設定ファイル rokuza.INI の language=ja\n"
      "                   または language=en があればそちらに従います)\n"
      "詳しくは man rokuza-cli\n");
  out << wrappedToWidth(text);
}

// The language of every message: the setting of the data directory, else
// the user's environment.  Only read: a missing or unreadable settings file
// means the environment's language, and nothing is created for it.
static void chooseLanguage() {
  std::string setting;
  try {
    setting = settings::loadSettings(base::dataFile(".INI", /*create=*/false)).language;
  } catch (...) {
    // No settings to read: the environment's language.
  }
  base::setLanguage(base::languageFromSetting(setting));
}

// A listing or summary that did not reach standard output is a failure; a
// closed pipe quietly so.
static int endOfOutput(int status) {
  errno = 0;
  if (std::cout.flush()) return status;
  const int err = errno ? errno : EIO;
  // The stream may have failed at an earlier write: a pipe with no reader
  // left says so by polling as an error.
  pollfd p{STDOUT_FILENO, POLLOUT, 0};
  const bool readerGone = err == EPIPE || (::poll(&p, 1, 0) == 1 && (p.revents & POLLERR));
  if (!readerGone)
    printError(base::translate("標準出力に書き込めません (") + base::ioReason(err) + ")");
  return status == kOk ? kFailed : status;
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
  // Before anything can say a word.
  chooseLanguage();
  // Before any password is read or key derived.
  rokuza::passwords::forbidCoreDumps();
  // Over a file-size limit a write fails with EFBIG and the command cleans up
  // its temporary output; the default action would kill it and leave them.
  std::signal(SIGXFSZ, SIG_IGN);
  // A reader that went away (| head) is a write error like any other: the
  // command cleans up and ends with its status rather than die of SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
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
    printError(rokuza::base::translate("不明なコマンドです / unknown command: ") + args[0]);
    printHelp(std::cerr);
    return kUsage;
  }
  // "rokuza-cli COMMAND --help" shows that command's usage, whatever else follows.
  for (std::size_t i = 1; i < args.size() && args[i] != "--"; ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      std::cout << wrappedToWidth(synopsisOf(it->second)) << "\n";
      return kOk;
    }
  }
  try {
    const int status = it->second.run(std::vector<std::string>(args.begin() + 1, args.end()));
    return endOfOutput(status);
  } catch (const UsageError& e) {
    printError(e.message);
    std::cerr << wrappedToWidth(synopsisOf(it->second)) << "\n";
    return kUsage;
  } catch (const rokuza::UserError& e) {
    // Whoever closed the pipe wants no more: nothing to tell them.
    if (e.kind() != rokuza::ErrorKind::PipeClosed) printError(e.what());
    return exitStatusOf(e.kind());
  } catch (const std::filesystem::filesystem_error& e) {
    // The library's own text is English; the reason comes from our map.
    std::string where = e.path1().empty() ? std::string() : e.path1().string() + ": ";
    printError(where + rokuza::base::translate("ファイル操作に失敗しました (") +
               rokuza::base::ioReason(e.code().value()) + ")");
    return kFailed;
  } catch (const std::system_error& e) {
    printError(rokuza::base::translate("処理に失敗しました (") +
               rokuza::base::ioReason(e.code().value()) + ")");
    return kFailed;
  } catch (const std::bad_alloc&) {
    printError(rokuza::base::ioReason(ENOMEM));
    return kFailed;
  } catch (const std::exception& e) {
    printError(e.what());
    return kFailed;
  }
}
