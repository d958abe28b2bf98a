#pragma once
// Type9 direct conversions with the session's key, for the direct conversion
// dialog and the command line.  The caller has run the file-pair checks and
// asked its questions.  Failures are shown as notices; a cancelled question
// shows nothing.  They return whether the output was written.
#include <QString>

class QWidget;

namespace rokuza::gui {

struct Session;
class DescriptionDialog;

// Under the session's current password: asks the description (the dialog
// says the header stays readable), derives the key, converts.
bool encryptType9File(Session& session, DescriptionDialog& descriptions, const QString& in,
                      const QString& out);

// Tries the current password, then asks for the file's own (three tries).
bool decryptType9File(Session& session, QWidget* parent, const QString& in, const QString& out);

}  // namespace rokuza::gui
