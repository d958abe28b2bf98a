#pragma once
// The program-wide password state and the start-up check's decisions.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/passwords/pass_store.h"
#include "core/passwords/password_list.h"

namespace rokuza::passwords {

struct PasswordState {
  PasswordList list;
  // The store must be written when the program closes.
  bool PassStoreDirty = false;
  // The password was checked at start (or a first password was set).
  bool StartPassChecked = false;

  // Start-up: StartPassChecked on, then the store is read.  NoStore and
  // Damaged leave the list empty with PassStoreDirty on (first start);
  // Loaded fills the list with PassStoreDirty off.
  StoreLoadResult load(const std::filesystem::path& path = defaultStorePath());
  // Writes the store when PassStoreDirty is on and clears it.
  void saveIfDirty(const std::filesystem::path& path = defaultStorePath());
  // The first-start set-up has a password: the list becomes it alone.
  void setFirstPassword(std::string verifier);
  // A password change or history deletion.
  void changeTo(std::string verifier);
  void deleteHistory(const std::vector<std::size_t>& historyIndices);
};

// The start-up check asks the password when the first argument after the
// program name is missing or shorter than 3 characters, or holds ".SEC" or
// ".sec" (exactly these forms).  Otherwise the check is skipped and
// StartPassChecked goes off.
bool startupCheckAsksPassword(const std::vector<std::string>& args);

// The typed password (CP932) against the current entry only.  One hash.
bool startupPasswordMatches(const PasswordList& list, std::string_view typedCp932);

inline constexpr const char* kNotCheckedMessage =
    "起動時パスワード未検査のため、暗号ファイルは開けません";
inline constexpr const char* kEmptyPasswordMessage = "パスワードが未入力です";

}  // namespace rokuza::passwords
