#pragma once
// Bringing encrypted files under the program password: each chosen file is
// re-encrypted as Type9 under the current password, in place (the same
// name; the header's description, source name and date kept; the ".SCX"
// list removed).  The old content is decoded in memory straight into the
// new file's writer, which takes the name only when it is complete, so a
// failure or a kill leaves each file old or new, never a mixture.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/base/translation.h"
#include "core/passwords/guarded_secret.h"
#include "core/passwords/password_list.h"

namespace rokuza::fileops {

enum class RekeyOutcome { Done, Skipped, Failed };

struct RekeyFileResult {
  std::string path;
  RekeyOutcome outcome = RekeyOutcome::Done;
  std::string reason;  // UTF-8, for Skipped and Failed
};

struct RekeySummary {
  std::vector<RekeyFileResult> files;  // in the order given
  std::size_t done = 0, skipped = 0, failed = 0;
  bool cancelled = false;
};

struct RekeyOptions {
  const passwords::PasswordList* list = nullptr;       // required
  const passwords::GuardedSecret* password = nullptr;  // the current one, required
  // The former password, asked at most once for the whole batch, when the
  // first Type9 file the current one does not open comes up; nullopt: none
  // given (such files are skipped).
  std::function<std::optional<passwords::GuardedSecret>()> askFormerPassword;
  // Bytes of the batch done and in all; false stops it (between files, or
  // inside one: that file stays as it was).
  std::function<bool(std::uint64_t done, std::uint64_t total)> progress;
};

// The reasons a file's result gives (RekeyFileResult::reason holds them in
// the chosen language).
inline constexpr const char* kRekeyNotSecMessage =
    base::translatable("暗号化ファイル(.SEC)ではありません");
inline constexpr const char* kRekeyAlreadyMessage =
    base::translatable("すでに現在のパスワードの Type9 です");
inline constexpr const char* kRekeyMismatchMessage =
    base::translatable("パスワード不一致のため読めません");
inline constexpr const char* kRekeyNoFormerMessage =
    base::translatable("以前のパスワードが入力されなかったため、処理していません");
inline constexpr const char* kRekeyFormerWrongMessage =
    base::translatable("入力された以前のパスワードでも開けません");
inline constexpr const char* kRekeyCancelledMessage =
    base::translatable("中止したため、処理していません");
inline constexpr const char* kRekeyFormerQuestion = base::translatable(
    "以前のパスワードで暗号化された Type9 ファイルがあります。そのパスワードを入力してください"
    "(このまとめて行う処理で一度だけ尋ねます)");

// The paths of a command line: a directory stands for every ".SEC" file in
// it and its subdirectories; files are taken as they are.
std::vector<std::string> rekeyTargets(const std::vector<std::string>& operands);

// Re-encrypts each file in turn.  Throws only for missing options; every
// file's own failure is in the summary.
RekeySummary rekeyFiles(const std::vector<std::string>& paths, const RekeyOptions& options);

}  // namespace rokuza::fileops
