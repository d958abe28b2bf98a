#pragma once
// The password change and the history dialog of the main window.
class QWidget;

namespace rokuza::gui {

struct Session;
class Ui;

// The password change: current, new and confirmation, then the store.
void passwordChange(Session& session, Ui& ui, QWidget* parent);
// Asks any known password, then shows the history dialog.
void passwordHistory(Session& session, Ui& ui, QWidget* parent);

}  // namespace rokuza::gui
