/*
 * Checks the typed password from guarded memory against the store, keeping it there for later use
 * by the command.
 */
#include "cli/program_password.h"

#include <sodium.h>

#include "cli/cli.h"
#include "core/base/translation.h"
#include "core/passwords/password_texts.h"

namespace rokuza::cli {

bool ProgramPassword::check() {
  if (!loadStoreForCheck(state_)) return false;
  std::string typed = input_.next(base::translate(passwords::texts::kAskPassword));
  password_.assign(typed);
  // The plain copy is cleared once the guarded one exists.
  sodium_memzero(typed.data(), typed.size());
  const bool ok =
      password_.read([&](std::string_view pw) { return state_.acceptCurrentPassword(pw); });
  // Wiped before finishStartupCheck, which throws on a mismatch.
  if (!ok) password_.wipe();
  finishStartupCheck(state_, ok);
  return true;
}

}  // namespace rokuza::cli
