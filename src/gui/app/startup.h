#pragma once
// The start-up sequence (steps 1 to 8) and the forms' end.  The event loop
// (step 9) is the caller's: main() shows the main window and runs it.
// Where the start-up ends the program (Cancel, a wrong password, a failed
// first start) it calls ui().exitNow(0); tests see that as ProgramExit.
#include <QStringList>

namespace rokuza::gui {

// args: the command-line parameters after the program name.
void startProgram(const QStringList& args);
// Deletes the long-lived forms (tests; the program ends with them alive).
void destroyForms();

}  // namespace rokuza::gui
