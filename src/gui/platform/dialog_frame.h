#pragma once
// What every dialog of the program shares: a dialog's title bar (close
// only, no minimise or maximise), one default button that stays the default
// wherever the focus goes, and a fixed size taken from its contents, its
// font and its caption.  Each dialog calls setUpDialog at the end of its
// constructor; a new dialog gets the same by doing so.
class QDialog;
class QPushButton;
class QWidget;

namespace rokuza::gui {

// Title bar with the close button only.
void setDialogFrame(QWidget* window);

// okButton becomes the only default; no button of the dialog is
// auto-default, so a click on a tab, a box or a field never moves Enter to
// another button.  Buttons added later are covered too.
void makeOnlyDefault(QDialog* dialog, QPushButton* okButton);

// The dialog keeps the size its layout asks for, at least wide enough for
// its caption, recomputed whenever it is shown or its font changes.
void fitToContents(QDialog* dialog);

// All three.
void setUpDialog(QDialog* dialog, QPushButton* okButton);

// The width a title bar needs to show this caption whole beside its
// buttons, in the application's font.
int captionWidth(const QWidget* window);

}  // namespace rokuza::gui
