#pragma once
// The password change and the history dialog of the main window.
namespace rokuza::gui {

void passwordChange();   // MainWindow::changePassword
void passwordHistory();  // MainWindow::showPasswordHistory

}  // namespace rokuza::gui
