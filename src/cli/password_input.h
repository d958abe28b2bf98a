#pragma once
// Passwords for rokuza-cli: typed on the terminal without echo, or for
// scripts one a line from --password-file F or --password-fd N, in the order
// the command asks for them.  Lines are UTF-8 and are turned into CP932.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/translation.h"
#include "core/passwords/password_state.h"

namespace rokuza::cli {

struct PasswordOptions {
  std::optional<std::string> file;  // --password-file F
  std::optional<int> fd;            // --password-fd N
};

// Removes --password-file F, --password-file=F, --password-fd N and
// --password-fd=N from args.  Throws UsageError for a missing or bad value
// or when both are given.
PasswordOptions takePasswordOptions(std::vector<std::string>& args);

// Without a password store there is nothing to check against.
inline constexpr const char* kNoPasswordMessage = base::translatable(
    "パスワードが設定されていません。rokuza-cli password init で設定してください");

// Usage lines of the options, for the commands' synopses.
inline constexpr const char* kPasswordOptionsSynopsis = "[--password-file F | --password-fd N]";

class PasswordInput {
 public:
  explicit PasswordInput(const PasswordOptions& options);
  ~PasswordInput();
  PasswordInput(const PasswordInput&) = delete;
  PasswordInput& operator=(const PasswordInput&) = delete;

  // The next password as CP932 bytes.  prompt (UTF-8) is shown on the
  // terminal only.  Throws UserError when the input has ended, the line is
  // empty ("パスワードが未入力です"), longer than 255 bytes, or holds a
  // character CP932 cannot hold.
  std::string next(const std::string& prompt);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The start-up check of the command-line tool: reads the store into state,
// asks one password ("パスワードの入力:") and compares it with the current
// entry (PasswordState::acceptCurrentPassword; a store of the first form is
// written in the second at once).  Prints the reason on stderr and returns
// false when there is no store or the store is damaged; throws UserError
// (WrongPassword) when the password does not match.
bool cliStartupCheck(PasswordInput& input, passwords::PasswordState& state);
// Its two ends, for a check that keeps the typed password: the store read
// (false, the reason printed, when there is none), and the outcome of the
// comparison (throws UserError WrongPassword when it failed; writes a store
// of the first form upgraded by it).
bool loadStoreForCheck(passwords::PasswordState& state);
void finishStartupCheck(passwords::PasswordState& state, bool matched);

}  // namespace rokuza::cli
