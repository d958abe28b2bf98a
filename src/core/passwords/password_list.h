#pragma once
// The program's passwords, oldest first; the last entry is the current one,
// the others the history.  Entries are verifiers (verifier.h), never the
// typed passwords.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/translation.h"

namespace rokuza::passwords {

class TypedPasswords;

inline constexpr int kMaxPasswords = 20;

// When a password was set, to the minute, local time.
struct SetTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  static SetTime now();
  // "YYYYMMDDHHMM" as the store keeps it; nullopt for anything else.
  static std::optional<SetTime> fromDigits(std::string_view digits);
  std::string digits() const;
  // "2026-12-20 10:15", for the history.
  std::string text() const;
  friend bool operator==(const SetTime&, const SetTime&) = default;
};

class PasswordList {
 public:
  PasswordList() = default;
  // Throws UserError for more than 20 entries or an empty entry.  setAt:
  // one per entry, or empty (no entry has a date).
  explicit PasswordList(std::vector<std::string> entries,
                        std::vector<std::optional<SetTime>> setAt = {});

  int PasswordCount() const { return static_cast<int>(entries_.size()); }
  bool empty() const { return entries_.empty(); }
  bool full() const { return PasswordCount() >= kMaxPasswords; }
  const std::vector<std::string>& entries() const { return entries_; }
  // Entry PasswordCount; throws UserError when the list is empty.
  const std::string& current() const;
  // Entries 1 to PasswordCount - 1.
  std::vector<std::string> history() const;
  // When entry i (0-based, oldest first) was set; nullopt when the store did
  // not say (a store of before the dates were kept).
  std::optional<SetTime> setAt(std::size_t i) const;

  // Empty, equal byte for byte to one of the entries, or the verifier of a
  // password typed this run in a form no entry has (another installation's
  // salt, the first form), derived once per form (setTypedPasswords).
  bool known(std::string_view recorded) const;
  // Where known() finds this run's typed passwords; copies of the list share it.
  void setTypedPasswords(std::shared_ptr<TypedPasswords> typed) { typed_ = std::move(typed); }
  // Equal to one of the entries (the history dialog's password question).
  bool contains(std::string_view verifier) const;
  // Equal to the current entry (start-up check, change, screen pause).
  bool isCurrent(std::string_view verifier) const;

  // First start: the list becomes this one entry.
  void setFirst(std::string verifier, SetTime when = SetTime::now());
  // The list step of the password change: an equal entry changes places with
  // the current one, otherwise the new one is appended.  Throws UserError
  // with kHistoryLimitMessage when it would have to grow past 20.  The new
  // current entry is dated `when`.
  void changeTo(std::string verifier, SetTime when = SetTime::now());
  // The current entry, of the first form, becomes `verifier` (the same
  // password in the second form), keeping its date.  The first form stays in
  // the history just before it (files recorded with it still open) unless
  // the list is full, when it is replaced.  Nothing happens when the current
  // entry is not `firstForm`.
  void upgradeCurrent(std::string_view firstForm, std::string verifier);
  // The history deletion: removes the history entries at the given indices
  // (0-based into history()); the current entry always stays last.
  void deleteHistory(const std::vector<std::size_t>& historyIndices);
  // The same by value: removes the history entries equal to these.
  void deleteHistoryEntries(const std::vector<std::string>& verifiers);

  // The same passwords in the same order (their dates aside).
  friend bool operator==(const PasswordList& a, const PasswordList& b) {
    return a.entries_ == b.entries_;
  }

 private:
  std::vector<std::string> entries_;
  std::vector<std::optional<SetTime>> setAt_;  // one per entry
  std::shared_ptr<TypedPasswords> typed_;
};

// Shown also before a change is tried: pass it through translate().
inline constexpr const char* kHistoryLimitMessage = base::translatable(
    "パスワード履歴が制限数を超えようとしています。履歴パスワードをどれか削除しなければ現在のパスワ"
    "ードは変更できません");

}  // namespace rokuza::passwords
