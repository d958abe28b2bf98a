#pragma once
// The start-up check of a command that also needs the program password
// itself (the Type9 key): as cliStartupCheck, with the typed password kept
// in guarded memory for the rest of the command.
#include "cli/password_input.h"
#include "core/passwords/guarded_secret.h"
#include "core/passwords/password_state.h"

namespace rokuza::cli {

class ProgramPassword {
 public:
  explicit ProgramPassword(const PasswordOptions& options) : input_(options) {}
  // Reads the store, asks one password and compares it: false, the reason
  // printed, when there is no store; throws UserError (WrongPassword) when
  // it does not match.
  bool check();
  const passwords::GuardedSecret& password() const { return password_; }
  const passwords::PasswordState& state() const { return state_; }
  // For further passwords (a former one), next line or the terminal.
  PasswordInput& input() { return input_; }

 private:
  PasswordInput input_;
  passwords::PasswordState state_;
  passwords::GuardedSecret password_;
};

}  // namespace rokuza::cli
