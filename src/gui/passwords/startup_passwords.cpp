#include "gui/passwords/startup_passwords.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/base/error.h"
#include "core/base/translation.h"
#include "core/passwords/password_state.h"
#include "core/passwords/verifier.h"
#include "core/text/cp932.h"
#include "gui/passwords/password_ask.h"
#include "gui/passwords/password_dialog.h"
#include "gui/passwords/password_texts.h"
#include "gui/platform/cursors.h"
#include "gui/platform/session.h"
#include "gui/platform/ui.h"

namespace rokuza::gui {

namespace {
// A text the core holds (shared with rokuza-cli), in the user's language.
QString coreText(const char* s) {
  return QString::fromUtf8(base::translate(s));
}
}  // namespace

void keepCurrentPassword(Session& session, const QString& typed) {
  std::optional<std::string> bytes = text::toCp932(typed.toStdString());
  if (!bytes) return;  // refused before it became a password
  session.currentPassword.assign(*bytes);
  // Files of another installation or of the first form are matched with it.
  session.passwords.typed->add(*bytes);
  std::fill(bytes->begin(), bytes->end(), '\0');
}

void askFirstPassword(Session& session, Ui& ui) {
  ui.notice(coreText(passtexts::kWelcome));
  QString first;
  // A password the system cannot keep is refused and asked again.
  for (;;) {
    std::optional<QString> typed = askNewPassword(ui, nullptr, coreText(kPasswordDefaultLabel));
    if (!typed) ui.exitNow(0);
    if (usablePassword(ui, *typed)) {
      first = *typed;
      break;
    }
  }
  std::optional<QString> again = askPassword(ui, nullptr, coreText(passtexts::kConfirmFirst));
  if (!again) ui.exitNow(0);
  const bool same = *again == first;
  forgetTyped(again);
  if (!same) {
    ui.notice(coreText(passtexts::kInputError));
    ui.exitNow(0);
  }
  warnIfWeak(ui, first);
  std::optional<std::string> verifier = typedVerifier(ui, first, session.passwords);
  if (!verifier) ui.exitNow(0);
  ui.notice(coreText(passtexts::kRegistered));
  session.passwords.setFirstPassword(*verifier);
  keepCurrentPassword(session, first);
  forgetTyped(first);
}

void startupPasswordCheck(Session& session, Ui& ui, const QStringList& args) {
  std::vector<std::string> a;
  for (const QString& s : args) a.push_back(s.toStdString());
  if (!passwords::startupCheckAsksPassword(a)) {
    session.passwords.StartPassChecked = false;
    return;
  }
  std::optional<QString> typed = askPassword(ui, nullptr, coreText(kPasswordDefaultLabel));
  if (!typed) ui.exitNow(0);
  std::optional<std::string> bytes = text::toCp932(typed->toStdString());
  forgetTyped(typed);
  BusyCursor busy;
  // A text CP932 cannot hold was never a password of the list.
  if (!bytes || !passwords::passwordRuleMessage(*bytes).empty() ||
      !session.passwords.acceptCurrentPassword(*bytes))
    ui.exitNow(0);
  session.currentPassword.assign(*bytes);
  std::fill(bytes->begin(), bytes->end(), '\0');
  // A store of the first form is written in the second at once, now that
  // the password is typed (the next start finds it so even after a crash).
  if (!session.passwords.pending.empty()) {
    try {
      session.passwords.saveIfDirty();
    } catch (const UserError& e) {
      ui.notice(QString::fromUtf8(e.what()));  // written again at the close
    }
  }
}

}  // namespace rokuza::gui
