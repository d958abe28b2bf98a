#pragma once
// The texts of the first start, the password change and the history dialog.
#include "core/passwords/password_texts.h"

namespace rokuza::gui::passtexts {

using namespace rokuza::passwords::texts;

inline constexpr const char* kSetAtSuffix = " に設定";
inline constexpr const char* kSetAtUnknown = "設定日時の記録なし";
// Behind an entry kept in the first verifier form (see the help).
inline constexpr const char* kFirstFormSuffix = " (旧形式)";

inline constexpr const char* kStoreSaveFailed =
    "パスワードの変更を保存できませんでした。\n%1\n\n"
    "このまま終了すると、今回の変更は失われます。終了しますか？";

}  // namespace rokuza::gui::passtexts
