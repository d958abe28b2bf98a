// rokuza-cli search: the encrypted file search with the results grid's four
// columns, as tab-separated rows or as JSON.
#include <future>
#include <iostream>

#include "cli/cli.h"
#include "cli/cli_args.h"
#include "cli/password_input.h"
#include "cli/terminal_text.h"
#include "core/fileops/sec_search.h"
#include "core/passwords/password_state.h"
#include "core/text/cp932.h"

namespace rokuza::cli {

namespace {

std::string printable(std::string_view bytes, bool json) {
  return escapedText(bytes, json ? TextStyle::Json : TextStyle::Terminal);
}

// A header field (CP932) for the terminal: UTF-8, or its bytes escaped.
std::string field(const std::string& cp932, bool json) {
  auto u = text::fromCp932(cp932);
  return printable(u ? *u : cp932, json);
}

const char* stateName(fileops::HitState s) {
  switch (s) {
    case fileops::HitState::Plain:
      return "plain";
    case fileops::HitState::Header:
      return "header";
    case fileops::HitState::Mismatch:
      return "mismatch";
    case fileops::HitState::Damaged:
      return "damaged";
    case fileops::HitState::Unreadable:
      return "unreadable";
  }
  return "";
}

int searchCmd(const std::vector<std::string>& argsIn) {
  std::vector<std::string> args = argsIn;
  PasswordOptions popts = takePasswordOptions(args);
  ArgList a(args, {"--no-subdirs", "--json"}, {"--pattern"});
  a.expectOperands(1, "検索ディレクトリ");
  const std::string pattern = a.value("--pattern").value_or("*.SEC");
  const bool json = a.has("--json");

  PasswordInput input(popts);
  passwords::PasswordState state;
  // The walk and the header reads need no password: they run while the
  // password is checked, and nothing is shown unless the check passes.
  auto walk = std::async(std::launch::async, [&] {
    return fileops::searchBeforePasswordCheck(a.operands()[0], pattern, !a.has("--no-subdirs"));
  });
  const bool checked = cliStartupCheck(input, state);
  fileops::SearchOutcome r;
  try {
    r = walk.get();
  } catch (...) {
    if (!checked) return kFailed;
    throw;
  }
  if (!checked) return kFailed;
  fileops::checkHitPasswords(r.hits, state.list);
  if (!r.directoryExists) {
    printError(fileops::kNoDirectoryMessage);
    return kFailed;
  }
  for (const auto& h : r.hits)
    if (h.state == fileops::HitState::Damaged)
      printError(printable(h.path, false) + ": " + escapedText(h.message));
    else if (h.state == fileops::HitState::Unreadable)
      printError(escapedText(h.message));
  if (json) {
    std::cout << "[";
    for (std::size_t i = 0; i < r.hits.size(); ++i) {
      const auto& h = r.hits[i];
      // The fields hold the header's data only; how the file fared is in "status".
      const bool fields = h.state == fileops::HitState::Header;
      std::cout << (i ? ",\n " : "\n ") << "{\"path\": \"" << printable(h.path, true)
                << "\", \"type\": ";
      if (h.type > 0 && h.state != fileops::HitState::Plain)
        std::cout << h.type;
      else
        std::cout << "null";
      std::cout << ", \"source\": \"" << (fields ? field(h.sourceName, true) : "")
                << "\", \"description\": \"" << (fields ? field(h.description, true) : "")
                << "\", \"date\": \"" << (fields ? field(h.date, true) : "") << "\", \"status\": \""
                << stateName(h.state) << "\"}";
    }
    std::cout << (r.hits.empty() ? "]\n" : "\n]\n");
  } else if (!r.hits.empty()) {
    const auto& c = fileops::kHitColumnCaptions;
    std::cout << c[0] << "\t" << c[1] << "\t" << c[2] << "\t" << c[3] << "\n";
    for (const auto& h : r.hits)
      std::cout << printable(h.path, false) << "\t" << field(h.sourceName, false) << "\t"
                << field(h.description, false) << "\t" << field(h.date, false) << "\n";
  }
  if (r.hits.empty()) {
    printError(fileops::kNoMatchMessage);
    return kFailed;
  }
  return kOk;
}

const bool registered = registerCommand(
    {"search",
     std::string("  rokuza-cli search [--pattern P] [--no-subdirs] [--json] ") +
         kPasswordOptionsSynopsis +
         " DIR\n"
         "      暗号化ファイルを検索し、ファイル・元のファイル・タイトル・暗号化日付を一覧します\n"
         "      (P は DOS のワイルドカード、既定値 *.SEC)",
     searchCmd});

}  // namespace

}  // namespace rokuza::cli
