#pragma once
// Asking a password through PasswordDialog and turning the typed text into the
// verifier the password list holds.
#include <QString>
#include <optional>
#include <string>

#include "core/passwords/password_texts.h"

class QWidget;

namespace rokuza::gui {

class Ui;

// Sets the dialog's question, clears the field, shows the dialog modally.
// nullopt when cancelled, otherwise the text typed.
std::optional<QString> askPassword(Ui& ui, QWidget* parent, const QString& label);

// True when the typed text can be a password (CP932, the byte rules); a
// notice says why not.  No hash.
bool usablePassword(Ui& ui, const QString& typed);

// The verifier of a typed password (one hash).  A text CP932 cannot hold, or
// one the password rules refuse, gets a notice and nullopt.
std::optional<std::string> typedVerifier(Ui& ui, const QString& typed);

inline constexpr const char* kPasswordNotCp932Message = passwords::texts::kNotCp932;

}  // namespace rokuza::gui
