#pragma once
// Asking a password through PasswordDialog and turning the typed text into the
// verifier the password list holds.
#include <QString>
#include <optional>
#include <string>

#include "core/passwords/password_state.h"
#include "core/passwords/password_texts.h"

class QWidget;

namespace rokuza::gui {

class Ui;

// Sets the dialog's question, clears the field, shows the dialog modally.
// nullopt when cancelled, otherwise the text typed.  askNewPassword: the
// question sets a new password, and the line under the field shows its
// strength.
std::optional<QString> askPassword(Ui& ui, QWidget* parent, const QString& label);
std::optional<QString> askNewPassword(Ui& ui, QWidget* parent, const QString& label);

// Before a new password is set: a notice when it is weak (it is still set).
void warnIfWeak(Ui& ui, const QString& typed);

// True when the typed text can be a password (CP932, the byte rules); a
// notice says why not.  No hash.
bool usablePassword(Ui& ui, const QString& typed);

// The verifier of a typed new password (one hash) in the installation's form
// (PasswordState::newVerifier).  A text CP932 cannot hold, or one the
// password rules refuse, gets a notice and nullopt.
std::optional<std::string> typedVerifier(Ui& ui, const QString& typed,
                                         passwords::PasswordState& state);

// The typed text's characters overwritten and the string emptied, so the
// password does not linger in a freed QString.
void forgetTyped(QString& typed);
void forgetTyped(std::optional<QString>& typed);

inline constexpr const char* kPasswordNotCp932Message = passwords::texts::kNotCp932;

}  // namespace rokuza::gui
