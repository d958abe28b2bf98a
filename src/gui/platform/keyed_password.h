#pragma once
// The passwords of Type9 files in the desktop program: the session's current
// password first, then the file's own, asked with the password dialog.
#include <QString>
#include <QtGlobal>
#include <optional>

#include "core/fileops/type9_convert.h"
#include "core/passwords/guarded_secret.h"

class QWidget;

namespace rokuza::gui {

struct Session;
class Ui;

// The question for a file's own password ("このファイルは以前のパスワードで…"),
// through session.askPassword: the typed text as CP932 in guarded memory.  A
// text that cannot be a password gets a notice and the question again;
// nullopt when cancelled (or when the session has no way to ask).
fileops::PasswordUnlock::Ask formerPasswordQuestion(Session& session, Ui& ui, QWidget* parent);

// The key source of a Type9 file for this session.
fileops::PasswordUnlock sessionUnlock(Session& session, Ui& ui, QWidget* parent);

// The notice when there is no current password to encrypt under (the
// start-up check was skipped), or nullopt when there is one.
std::optional<QString> noKeyNotice(const Session& session);

inline constexpr const char* kNoKeyMessage = QT_TRANSLATE_NOOP(
    "KeyedPassword", "起動時にパスワードを入力していないため、Type9 では暗号化できません");

}  // namespace rokuza::gui
