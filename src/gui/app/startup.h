#pragma once
// The start-up sequence and the end of the windows.  The event loop is the
// caller's: main() shows the main window and runs it.  Where the start-up
// ends the program (Cancel, a wrong password, a failed first start) it calls
// ui.exitNow(0); tests see that as ProgramExit.
#include <QStringList>

namespace rokuza::gui {

struct Session;
class Ui;
class MainWindow;

// args: the command-line parameters after the program name.
// ui: the program's QtUi, or a test's; it outlives the program.
void startProgram(Ui& ui, const QStringList& args);
// Deletes the main window with its dialogs and the session (tests; the
// program ends with them alive).
void endProgram();

// The running program's session and main window (null before the start).
Session* programSession();
MainWindow* programWindow();

}  // namespace rokuza::gui
