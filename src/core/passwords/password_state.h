#pragma once
// The program-wide password state and the start-up check's decisions.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/passwords/pass_store.h"
#include "core/passwords/password_list.h"
#include "core/passwords/typed_passwords.h"
#include "core/passwords/verifier.h"

namespace rokuza::passwords {

// A change of the list made during a run, kept so that it can be applied
// to the store as it is on disk when the store is written.
struct PasswordChange {
  enum class Kind { First, To, DeleteHistory, Upgrade } kind = Kind::To;
  std::string verifier;              // First, To, Upgrade (the second form)
  std::vector<std::string> deleted;  // DeleteHistory; Upgrade: the first form it replaces
  SetTime when;
  bool joinExisting = true;  // First: a store set up meanwhile takes ours as its current one
  // To: the current entry the change was checked against.  The store must
  // still have it: a change made meanwhile by another run wins, this one
  // fails (compare and swap).
  std::string replaces;
};

struct PasswordState {
  PasswordList list;
  // This run's changes, oldest first, not yet in the store.
  std::vector<PasswordChange> pending;
  // The store must be written when the program closes.
  bool PassStoreDirty = false;
  // The password was checked at start (or a first password was set).
  bool StartPassChecked = false;
  // The passwords typed this run, for records of another form (list.known).
  std::shared_ptr<TypedPasswords> typed = std::make_shared<TypedPasswords>();

  // Start-up: StartPassChecked on, then the store is read.  NoStore and
  // Damaged leave the list empty with PassStoreDirty on (first start);
  // Loaded fills the list with PassStoreDirty off.
  StoreLoadResult load(const std::filesystem::path& path = defaultStorePath());
  // When PassStoreDirty is on: under the store's lock, reads the store
  // again, applies this run's changes to what is on disk (a history
  // deletion by another program meanwhile stays) and writes it; list
  // becomes the result and PassStoreDirty goes off.  A password change is
  // applied only when the store's current entry is still the one it was
  // checked against (kChangedMeanwhileMessage otherwise).  A store that is
  // missing or damaged on disk gets this run's list.  Throws UserError (the
  // store unchanged, PassStoreDirty still on).
  void saveIfDirty(const std::filesystem::path& path = defaultStorePath());
  // The first-start set-up has a password: the list becomes it alone.
  // joinExisting false: saveIfDirty refuses ("パスワードは既に設定されて
  // います") when a store has been set up meanwhile.
  void setFirstPassword(std::string verifier, bool joinExisting = true);
  // A password change or history deletion, in memory at once.
  void changeTo(std::string verifier);
  void deleteHistory(const std::vector<std::size_t>& historyIndices);

  // The start-up check (and the CLI's): the typed password against the
  // current entry.  When it matches it is kept in `typed`, and a current
  // entry of the first form is upgraded to the second (upgradeCurrent;
  // PassStoreDirty goes on, and the caller writes the store at once).
  bool acceptCurrentPassword(std::string_view typedCp932);
  // A new password's verifier: the second form under the installation's
  // salt and limits (those of the list's second-form entries, or new ones
  // for this run when it has none).  One derivation.
  std::string newVerifier(std::string_view typedCp932);
  // The parameters newVerifier uses.
  VerifierParams installationParams();
  // True once per run, at the first Type9 encryption under a weak current
  // password, so that kWeakKeyNotice is said once.
  bool weakKeyNoticeDue(const GuardedSecret& currentPassword);

 private:
  std::optional<VerifierParams> freshParams_;
  bool weakKeyNoticed_ = false;
};

// The start-up check asks the password when the first argument after the
// program name is missing or shorter than 3 characters, or holds ".SEC" or
// ".sec" (exactly these forms).  Otherwise the check is skipped and
// StartPassChecked goes off.
bool startupCheckAsksPassword(const std::vector<std::string>& args);

// The typed password (CP932) against the current entry only, in the entry's
// own form.  One hash.
bool startupPasswordMatches(const PasswordList& list, std::string_view typedCp932);
// The typed password against every entry (the history dialog's question):
// one hash per form and parameter set the entries have.
bool listHoldsPassword(const PasswordList& list, std::string_view typedCp932);

// Pass them through translate() where shown.
inline constexpr const char* kNotCheckedMessage =
    base::translatable("起動時パスワード未検査のため、暗号ファイルは開けません");
inline constexpr const char* kEmptyPasswordMessage = base::translatable("パスワードが未入力です");
inline constexpr const char* kChangedMeanwhileMessage = base::translatable(
    "パスワードは別の処理によって変更されました。このパスワード変更は行われていません");

}  // namespace rokuza::passwords
