#pragma once
// Help: our own viewer on the help file compiled into the program, opened at
// fixed context numbers (1000 main window and editor, 3001-3007 menus, 4000
// type choice, 5000 password dialogs, 13000 settings, 16000 direct
// conversion ...).
class QWidget;

namespace rokuza::gui {

// The four entries of the old help engine.
void showHelp(int context);
void showHelpContents();
void showHelpSearch();  // keyword search, no keyword given
void showHelpOnHelp();

// F1 anywhere: the context of the hovered menu item, the open menu, or the
// focused widget and its parents (property "helpContext"); 1000 otherwise.
void installContextHelp();
// The context F1 opens now: the open menu's, else that of the widget the key
// went to (or the focused one) and its parents.
int currentHelpContext(QWidget* receiver = nullptr);

}  // namespace rokuza::gui
