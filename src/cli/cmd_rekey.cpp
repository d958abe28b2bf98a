// rokuza-cli rekey: brings encrypted files under the program password, as
// Type9 in place, with one summary at the end.
#include <sodium.h>

#include <iostream>

#include "cli/cli.h"
#include "cli/cli_args.h"
#include "cli/program_password.h"
#include "cli/progress_line.h"
#include "cli/terminal_text.h"
#include "cli/usage_text.h"
#include "core/base/error.h"
#include "core/base/translation.h"
#include "core/fileops/rekey.h"

namespace rokuza::cli {

namespace {

// Arguments are checked and the targets gathered first, then the password is checked, then
// rekeyFiles works through the whole list and returns a summary. The per-file results are printed
// only after that, from the summary.
int rekeyCmd(const std::vector<std::string>& argsIn) {
  std::vector<std::string> args = argsIn;
  PasswordOptions popts = takePasswordOptions(args);
  ArgList a(args, {}, {"--to"});
  if (a.operands().empty())
    throw UsageError{base::translate("ファイルまたはディレクトリを指定してください")};
  if (auto to = a.value("--to"); to && *to != "9")
    throw UsageError{base::translate("--to には 9 だけを指定できます")};
  // Resolved before the session is created, so nobody is asked for a password when there is
  // nothing to process.
  const std::vector<std::string> paths = fileops::rekeyTargets(a.operands());
  if (paths.empty()) {
    printError(base::translate("対象ファイルが存在しません"));
    return kFailed;
  }
  ProgramPassword session(popts);
  if (!session.check()) return kFailed;

  fileops::RekeyOptions o;
  // The options hold pointers into session, which therefore has to stay alive until rekeyFiles has
  // returned.
  o.list = &session.state().list;
  o.password = &session.password();
  // A UserError while asking is printed and turned into "no password", so it does not unwind
  // through rekeyFiles and lose the summary of files already handled.
  o.askFormerPassword = [&]() -> std::optional<passwords::GuardedSecret> {
    try {
      std::string typed = session.input().next(base::translate(fileops::kRekeyFormerQuestion));
      passwords::GuardedSecret pw(typed);
      // Cleared by hand because the destructor of std::string releases its memory without
      // overwriting it.
      sodium_memzero(typed.data(), typed.size());
      return pw;
    } catch (const UserError& e) {
      printError(e.what());
      return std::nullopt;
    }
  };
  fileops::RekeySummary s;
  {
    ProgressLine line(base::translate("再暗号化中"));
    const fileops::ProgressFn lineFn = line.callback();
    // The lambda refers to lineFn, which lives only in this block, so rekeyFiles has to run inside
    // it. An empty callback is not called and counts as true. Leaving the block also destroys the
    // progress line before the results are printed.
    o.progress = [&](std::uint64_t done, std::uint64_t total) {
      return !lineFn || lineFn(done, total);
    };
    s = fileops::rekeyFiles(paths, o);
  }
  for (const auto& f : s.files) {
    const std::string name = escapedText(f.path);
    switch (f.outcome) {
      case fileops::RekeyOutcome::Done:
        std::cout << name << base::translate(": Type9 (現在のパスワード) にしました") << "\n";
        break;
      case fileops::RekeyOutcome::Skipped:
        std::cout << name << base::translate(": 処理しませんでした (") << escapedText(f.reason)
                  << ")\n";
        break;
      case fileops::RekeyOutcome::Failed:
        printError(name + ": " + escapedText(f.reason));
        break;
    }
  }
  std::cout << base::formatText(
                   base::translate("完了 %1 件、スキップ %2 件、失敗 %3 件"),
                   {std::to_string(s.done), std::to_string(s.skipped), std::to_string(s.failed)})
            << "\n";
  // Skipped files alone do not fail the run: 3 done, 2 skipped and 0 failed gives kOk unless the
  // run was cancelled.
  return s.failed > 0 || s.cancelled ? kFailed : kOk;
}

const bool registered = registerCommand(
    {"rekey",
     usageEntry(
         std::string("  rokuza-cli rekey [--to 9] ") + kPasswordOptionsSynopsis + " FILE|DIR...",
         base::translatable(
             "暗号化ファイルを現在のパスワードの Type9 に暗号化し直します (同じ名前のまま。\n"
             "タイトル・元のファイル・暗号化日付は保ち、.SCX は削除。DIR はその中とサブ\n"
             "ディレクトリの *.SEC すべて。以前のパスワードの Type9 は、そのパスワードを\n"
             "一度だけ尋ねます)")),
     rekeyCmd});

}  // namespace

}  // namespace rokuza::cli
