/*
 * Builds the key source for Type9 files from two places: a pointer to the session's current
 * password and a callback that asks the user for another. The callback may run after the function
 * that made it has returned, and it loops until the typed text converts to CP932 and passes the
 * password rules, or the user cancels. Session, Ui and the parent widget must outlive the
 * callback, which holds references and a pointer to them.
 */
#include "gui/platform/keyed_password.h"

#include <sodium.h>

#include <QCoreApplication>
#include <string>

#include "core/base/translation.h"
#include "core/passwords/password_texts.h"
#include "core/passwords/verifier.h"
#include "core/text/cp932.h"
#include "gui/platform/normal_cursor.h"
#include "gui/platform/session.h"
#include "gui/platform/ui.h"

namespace rokuza::gui {

fileops::PasswordUnlock::Ask formerPasswordQuestion(Session& session, Ui& ui, QWidget* parent) {
  return [&session, &ui, parent](int attempt) -> std::optional<passwords::GuardedSecret> {
    if (!session.askPassword) return std::nullopt;
    NormalCursor arrow;  // inside a flow that shows the hourglass
    // The first attempt has no wrong password behind it, so the mismatch notice starts with the
    // second.
    if (attempt > 1) ui.notice(QString::fromUtf8(base::translate(passwords::texts::kMismatch)));
    for (;;) {
      std::optional<QString> typed = session.askPassword(
          parent, QString::fromUtf8(base::translate(fileops::kFormerPasswordQuestion)));
      if (!typed) return std::nullopt;
      std::string utf8 = typed->toStdString();
      std::optional<std::string> bytes = text::toCp932(utf8);
      sodium_memzero(utf8.data(), utf8.size());
      // An empty rule also results when the conversion failed, so bytes is tested along with it.
      std::string rule = bytes ? passwords::passwordRuleMessage(*bytes) : std::string();
      if (bytes && rule.empty()) {
        passwords::GuardedSecret pw(*bytes);
        sodium_memzero(bytes->data(), bytes->size());
        return pw;
      }
      if (bytes) sodium_memzero(bytes->data(), bytes->size());
      ui.notice(bytes ? QString::fromStdString(rule)
                      : QString::fromUtf8(base::translate(passwords::texts::kNotCp932)));
    }
  };
}

fileops::PasswordUnlock sessionUnlock(Session& session, Ui& ui, QWidget* parent) {
  return fileops::PasswordUnlock(&session.currentPassword,
                                 formerPasswordQuestion(session, ui, parent));
}

std::optional<QString> noKeyNotice(const Session& session) {
  if (!session.currentPassword.empty()) return std::nullopt;
  return QCoreApplication::translate("KeyedPassword", kNoKeyMessage);
}

}  // namespace rokuza::gui
