/*
 * Asks for passwords in a dialog and checks what was typed before it is used. The ask functions
 * return the raw text; usableBytes converts it to CP932 and applies the password rule, and
 * typedVerifier goes on to make a verifier from those bytes. When a check fails, the user has
 * already seen the notice, so callers only need to stop. forgetTyped is for the caller, once the
 * typed text is no longer needed.
 */
#include "gui/passwords/password_ask.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "core/base/error.h"
#include "core/base/translation.h"
#include "core/passwords/password_strength.h"
#include "core/passwords/verifier.h"
#include "core/text/cp932.h"
#include "gui/passwords/password_dialog.h"
#include "gui/platform/cursors.h"
#include "gui/platform/ui.h"

namespace rokuza::gui {

namespace {
std::optional<QString> ask(Ui& ui, QWidget* parent, const QString& label, bool showStrength) {
  PasswordDialog dialog(ui, parent);
  PasswordDialog* dlg = &dialog;
  dlg->setPrompt(label);
  dlg->setStrengthShown(showStrength);
  dlg->clearPassword();
  dlg->setCancelled(false);
  ui.execDialog(*dlg);
  QString typed = dlg->password();
  // The typed text does not stay in the long-lived dialog.
  dlg->clearPassword();
  // nullopt means cancelled; an empty entry that was confirmed comes back as an empty string.
  if (dlg->cancelled()) return std::nullopt;
  return typed;
}
}  // namespace

std::optional<QString> askPassword(Ui& ui, QWidget* parent, const QString& label) {
  return ask(ui, parent, label, false);
}

std::optional<QString> askNewPassword(Ui& ui, QWidget* parent, const QString& label) {
  return ask(ui, parent, label, true);
}

namespace {
std::optional<std::string> usableBytes(Ui& ui, const QString& typed) {
  std::optional<std::string> bytes = text::toCp932(typed.toStdString());
  if (!bytes) {
    ui.notice(QString::fromUtf8(base::translate(kPasswordNotCp932Message)));
    return std::nullopt;
  }
  // An empty message means the rule is met; otherwise it is the text to show.
  std::string rule = passwords::passwordRuleMessage(*bytes);
  if (!rule.empty()) {
    ui.notice(QString::fromStdString(rule));
    return std::nullopt;
  }
  return bytes;
}
}  // namespace

// Shows the same notices as typedVerifier, so running both on a rejected text would tell the user
// twice.
bool usablePassword(Ui& ui, const QString& typed) {
  return usableBytes(ui, typed).has_value();
}

std::optional<std::string> typedVerifier(Ui& ui, const QString& typed,
                                         passwords::PasswordState& state) {
  std::optional<std::string> bytes = usableBytes(ui, typed);
  if (!bytes) return std::nullopt;
  try {
    // Destroyed when the try block is left, also by an exception, so the notice below appears with
    // the normal cursor.
    BusyCursor busy;  // the hash takes a moment
    std::string v = state.newVerifier(*bytes);
    std::fill(bytes->begin(), bytes->end(), '\0');
    return v;
  } catch (const UserError& e) {
    std::fill(bytes->begin(), bytes->end(), '\0');
    ui.notice(QString::fromUtf8(e.what()));
    return std::nullopt;
  }
}

void warnIfWeak(Ui& ui, const QString& typed) {
  std::optional<std::string> bytes = text::toCp932(typed.toStdString());
  if (!bytes) return;
  const bool weak = passwords::passwordStrength(*bytes) == passwords::Strength::Weak;
  // Overwritten before the notice, so the bytes do not linger while the message is open.
  std::fill(bytes->begin(), bytes->end(), '\0');
  if (weak) ui.notice(QString::fromUtf8(base::translate(passwords::kWeakPasswordWarning)));
}

void forgetTyped(QString& typed) {
  // fill() writes in place when the string is not shared.
  typed.fill(QChar(u'\0'));
  // Comes after the fill because clear() only lets go of the buffer and would leave nothing to
  // overwrite.
  typed.clear();
}

// Accepts an empty optional, and leaves it empty in either case.
void forgetTyped(std::optional<QString>& typed) {
  if (typed) forgetTyped(*typed);
  typed.reset();
}

}  // namespace rokuza::gui
