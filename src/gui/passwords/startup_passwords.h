#pragma once
// The password steps of the start-up: the first-start set-up and the check.
// Both end the program at once through ui.exitNow(0) on Cancel, a wrong
// password or a mismatch; nothing is written then.
#include <QString>
#include <QStringList>

namespace rokuza::gui {

struct Session;
class Ui;

// Keeps a password just made current as the session's Type9 key.
void keepCurrentPassword(Session& session, const QString& typed);

// Returns only when a first password was recorded.
void askFirstPassword(Session& session, Ui& ui);
// The start-up check after a store was found; args are the parameters after
// the program name.  Turns StartPassChecked off when the check is skipped.
void startupPasswordCheck(Session& session, Ui& ui, const QStringList& args);

}  // namespace rokuza::gui
