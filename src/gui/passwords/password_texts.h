#pragma once
// The texts of the first start, the password change and the history dialog.
// Those shared with rokuza-cli are the core's (shown through
// base::translate); the desktop's own are below.
#include <QCoreApplication>
#include <QString>

#include "core/passwords/password_texts.h"

namespace rokuza::gui::passtexts {

using namespace rokuza::passwords::texts;

// One of the desktop's own texts below in the user's language.
inline QString text(const char* japanese) {
  return QCoreApplication::translate("Passwords", japanese);
}

// When an entry was set: %1 is its date and time.
inline constexpr const char* kSetAt = QT_TRANSLATE_NOOP("Passwords", "%1 に設定");
inline constexpr const char* kSetAtUnknown = QT_TRANSLATE_NOOP("Passwords", "設定日時の記録なし");
// Behind an entry kept in the first verifier form (see the help).
inline constexpr const char* kFirstFormSuffix = QT_TRANSLATE_NOOP("Passwords", " (旧形式)");

inline constexpr const char* kStoreSaveFailed =
    QT_TRANSLATE_NOOP("Passwords",
                      "パスワードの変更を保存できませんでした。\n%1\n\n"
                      "このまま終了すると、今回の変更は失われます。終了しますか？");

}  // namespace rokuza::gui::passtexts
