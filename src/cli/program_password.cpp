#include "cli/program_password.h"

#include <sodium.h>

#include "cli/cli.h"
#include "core/passwords/password_texts.h"

namespace rokuza::cli {

bool ProgramPassword::check() {
  passwords::StoreLoadResult r = state_.load();
  if (r.status == passwords::StoreStatus::Damaged) printError(r.message);
  if (r.status != passwords::StoreStatus::Loaded) {
    printError("パスワードが設定されていません。rokuza-cli password init で設定してください");
    return false;
  }
  std::string typed = input_.next(passwords::texts::kAskPassword);
  password_.assign(typed);
  sodium_memzero(typed.data(), typed.size());
  const bool ok = password_.read(
      [&](std::string_view pw) { return passwords::startupPasswordMatches(state_.list, pw); });
  if (!ok) {
    password_.wipe();
    printError(passwords::texts::kMismatch);
    return false;
  }
  return true;
}

}  // namespace rokuza::cli
