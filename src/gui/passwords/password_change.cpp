#include "gui/passwords/password_change.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/base/error.h"
#include "core/base/translation.h"
#include "core/passwords/password_list.h"
#include "core/passwords/password_state.h"
#include "core/passwords/verifier.h"
#include "core/text/cp932.h"
#include "gui/passwords/password_ask.h"
#include "gui/passwords/password_history_dialog.h"
#include "gui/passwords/password_texts.h"
#include "gui/passwords/startup_passwords.h"
#include "gui/platform/cursors.h"
#include "gui/platform/session.h"
#include "gui/platform/ui.h"

namespace rokuza::gui {

namespace {

// A text the core holds (shared with rokuza-cli), in the user's language.
QString coreText(const char* s) {
  return QString::fromUtf8(base::translate(s));
}

// The typed text as a password, or nullopt when it cannot be one (CP932
// cannot hold it or the rules refuse it).
std::optional<std::string> passwordBytes(const QString& typed) {
  std::optional<std::string> bytes = text::toCp932(typed.toStdString());
  if (!bytes || !passwords::passwordRuleMessage(*bytes).empty()) return std::nullopt;
  return bytes;
}

void wipe(std::optional<std::string>& bytes) {
  if (bytes) std::fill(bytes->begin(), bytes->end(), '\0');
  bytes.reset();
}

}  // namespace

void passwordChange(Session& session, Ui& ui, QWidget* parent) {
  auto& state = session.passwords;
  if (state.list.PasswordCount() >= passwords::kMaxPasswords) {
    ui.notice(coreText(passwords::kHistoryLimitMessage));
    return;
  }
  if (ui.message(MsgKind::QuestionYesCancel, coreText(passtexts::kChangeQuestion)) != Answer::Yes)
    return;

  std::optional<QString> cur = askPassword(ui, parent, coreText(passtexts::kAskCurrent));
  if (!cur) return;
  std::optional<std::string> curBytes = passwordBytes(*cur);
  forgetTyped(cur);
  bool matched = false;
  if (curBytes) {
    BusyCursor busy;
    // A current entry of the first form is recorded in the second form
    // too, now that the password is typed.
    matched = state.acceptCurrentPassword(*curBytes);
  }
  wipe(curBytes);
  if (!matched) {
    ui.notice(coreText(passtexts::kMismatch));
    return;
  }

  std::optional<QString> fresh = askNewPassword(ui, parent, coreText(passtexts::kAskNew));
  if (!fresh) return;
  // A new password the system cannot keep is refused before the confirmation.
  if (!usablePassword(ui, *fresh)) return;
  std::optional<QString> again = askPassword(ui, parent, coreText(passtexts::kAskConfirm));
  if (!again) return;
  const bool same = *again == *fresh;
  forgetTyped(again);
  if (!same) {
    ui.notice(coreText(passtexts::kConfirmMiss));
    return;
  }
  warnIfWeak(ui, *fresh);
  std::optional<std::string> newV = typedVerifier(ui, *fresh, state);
  if (!newV) return;
  try {
    state.changeTo(*newV);
  } catch (const UserError& e) {
    ui.notice(QString::fromUtf8(e.what()));
    return;
  }
  keepCurrentPassword(session, *fresh);
  forgetTyped(fresh);
  ui.notice(coreText(passtexts::kChanged));
}

void passwordHistory(Session& session, Ui& ui, QWidget* parent) {
  std::optional<QString> typed = askPassword(ui, parent, coreText(passtexts::kAskAny));
  if (!typed) return;
  std::optional<std::string> bytes = passwordBytes(*typed);
  forgetTyped(typed);
  bool held = false;
  if (bytes) {
    BusyCursor busy;
    held = passwords::listHoldsPassword(session.passwords.list, *bytes);
  }
  wipe(bytes);
  if (!held) {
    ui.notice(coreText(passtexts::kMismatch));
    return;
  }
  PasswordHistoryDialog dialog(session, ui, parent);
  ui.execDialog(dialog);
}

}  // namespace rokuza::gui
