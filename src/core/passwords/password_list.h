#pragma once
// The program's passwords, oldest first; the last entry is the current one,
// the others the history.  Entries are verifiers (verifier.h), never the
// typed passwords.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rokuza::passwords {

inline constexpr int kMaxPasswords = 20;

class PasswordList {
 public:
  PasswordList() = default;
  // Throws UserError for more than 20 entries or an empty entry.
  explicit PasswordList(std::vector<std::string> entries);

  int PasswordCount() const { return static_cast<int>(entries_.size()); }
  bool empty() const { return entries_.empty(); }
  bool full() const { return PasswordCount() >= kMaxPasswords; }
  const std::vector<std::string>& entries() const { return entries_; }
  // Entry PasswordCount; throws UserError when the list is empty.
  const std::string& current() const;
  // Entries 1 to PasswordCount - 1.
  std::vector<std::string> history() const;

  // Empty, or equal byte for byte to one of the entries.
  bool known(std::string_view recorded) const;
  // Equal to one of the entries (the history dialog's password question).
  bool contains(std::string_view verifier) const;
  // Equal to the current entry (start-up check, change, screen pause).
  bool isCurrent(std::string_view verifier) const;

  // First start: the list becomes this one entry.
  void setFirst(std::string verifier);
  // The list step of the password change: an equal entry changes places with
  // the current one, otherwise the new one is appended.  Throws UserError
  // with kHistoryLimitMessage when it would have to grow past 20.
  void changeTo(std::string verifier);
  // The history deletion: removes the history entries at the given indices
  // (0-based into history()); the current entry always stays last.
  void deleteHistory(const std::vector<std::size_t>& historyIndices);

  friend bool operator==(const PasswordList&, const PasswordList&) = default;

 private:
  std::vector<std::string> entries_;
};

inline constexpr const char* kHistoryLimitMessage =
    "パスワード履歴が制限数を超えようとしています。履歴パスワードをどれか削除しなければ現在のパスワ"
    "ードは変更できません";

}  // namespace rokuza::passwords
