#pragma once
// The password change and the history dialog of the main window.
namespace rokuza::gui {

void passwordChange();   // TForm1::passupClick
void passwordHistory();  // TForm1::rekipassdspClick

}  // namespace rokuza::gui
