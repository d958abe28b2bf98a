#pragma once
// The password change and the history dialog of the main window.
namespace rokuza::gui {

void passwordChange();   // MainWindow::passupClick
void passwordHistory();  // MainWindow::rekipassdspClick

}  // namespace rokuza::gui
