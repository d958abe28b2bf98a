// rokuza-cli password init | check
#include <iostream>
#include <optional>

#include "cli/cli.h"
#include "cli/password_input.h"
#include "cli/usage_text.h"
#include "core/base/datadir.h"
#include "core/base/error.h"
#include "core/base/file_lock.h"
#include "core/base/translation.h"
#include "core/passwords/pass_store.h"
#include "core/passwords/password_list.h"
#include "core/passwords/password_state.h"
#include "core/passwords/password_strength.h"
#include "core/passwords/password_texts.h"
#include "core/passwords/verifier.h"

namespace rokuza::cli {

namespace {

namespace texts = passwords::texts;

// Said once before a weak password is set; it is set all the same.
void warnIfWeak(const std::string& pw) {
  if (passwords::passwordStrength(pw) == passwords::Strength::Weak)
    printError(base::translate(passwords::kWeakPasswordWarning));
}

int passwordInit(PasswordInput& input) {
  passwords::PasswordState state;
  passwords::StoreLoadResult r = state.load();
  if (r.status == passwords::StoreStatus::Loaded) {
    printError(base::translate("パスワードは既に設定されています: ") +
               passwords::defaultStorePath().string());
    return kFailed;
  }
  if (r.status == passwords::StoreStatus::Damaged) printError(r.message);
  std::cerr << base::translate(texts::kWelcome) << "\n";
  std::string first = input.next(base::translate(texts::kAskPassword));
  std::cerr << passwords::strengthLine(first) << "\n";
  std::string second = input.next(std::string(base::translate(texts::kConfirmFirst)) + ":");
  if (first != second) {
    printError(base::translate(texts::kInputError));
    return kFailed;
  }
  warnIfWeak(first);
  // Another process may have set a password meanwhile: the save, under the
  // store's lock, refuses rather than overwrite it.
  state.setFirstPassword(state.newVerifier(first), /*joinExisting=*/false);
  state.saveIfDirty();
  std::cout << base::translate(texts::kRegistered) << "\n";
  return kOk;
}

// The password change of the main window, without its opening question.
int passwordChange(PasswordInput& input) {
  // The desktop program writes the store when it closes: not under it.
  // Held (shared) to the end, so that it does not start meanwhile.
  std::optional<base::DataDirLock> running;
  try {
    running.emplace(base::dataDirectory(), base::DataDirLock::Kind::Shared);
  } catch (const UserError&) {
    // No directory to hold: the store's own lock still guards the change.
  }
  if (running && !running->held()) {
    printError(std::string(base::translate(base::kAlreadyRunningMessage)) +
               base::translate("終了してから、パスワードを変更してください"));
    return kFailed;
  }
  passwords::PasswordState state;
  if (!cliStartupCheck(input, state)) return kFailed;
  if (state.list.full()) {
    printError(base::translate(passwords::kHistoryLimitMessage));
    return kFailed;
  }
  std::string next = input.next(std::string(base::translate(texts::kAskNew)) + ":");
  std::cerr << passwords::strengthLine(next) << "\n";
  std::string again = input.next(std::string(base::translate(texts::kAskConfirm)) + ":");
  if (next != again) {
    printError(base::translate(texts::kConfirmMiss));
    return kFailed;
  }
  warnIfWeak(next);
  // Applied under the store's lock only if the store's current password is
  // still the one just checked: a change made meanwhile by another run wins.
  state.changeTo(state.newVerifier(next));
  state.saveIfDirty();
  std::cout << base::translate(texts::kChanged) << "\n";
  return kOk;
}

int passwordCmd(const std::vector<std::string>& argsIn) {
  std::vector<std::string> args = argsIn;
  PasswordOptions opts = takePasswordOptions(args);
  if (args.size() != 1 || (args[0] != "init" && args[0] != "check" && args[0] != "change"))
    throw UsageError{
        base::translate("password の後に init、check または change を指定してください")};
  PasswordInput input(opts);
  if (args[0] == "init") return passwordInit(input);
  if (args[0] == "change") return passwordChange(input);
  passwords::PasswordState state;
  if (!cliStartupCheck(input, state)) return kFailed;
  std::cout << base::translate("パスワードは正しく入力されました") << "\n";
  return kOk;
}

const bool registered = registerCommand(
    {"password",
     usageEntry(std::string("  rokuza-cli password init ") + kPasswordOptionsSynopsis,
                base::translatable("最初のパスワードを設定します(保管ファイルがないときだけ)")) +
         "\n" +
         usageEntry(std::string("  rokuza-cli password check ") + kPasswordOptionsSynopsis,
                    base::translatable("パスワードを検査します")) +
         "\n" +
         usageEntry(std::string("  rokuza-cli password change ") + kPasswordOptionsSynopsis,
                    base::translatable("パスワードを変更します(現在、変更後、確認の順に入力。"
                                       "前のパスワードは履歴に残ります)")),
     passwordCmd});

}  // namespace

}  // namespace rokuza::cli
