#pragma once
// The smaller services of an editor's text: the clipboard commands and the
// edit menu's enabling, printing and the printer setup, the font, and the
// keys and find and replace that come with it.
#include <QObject>

class QAction;
class QPlainTextEdit;
class QWidget;

namespace rokuza::gui {

class EditorKeys;
class FindReplaceController;
class Ui;
class TypingMode;
struct FindState;

class EditorTools : public QObject {
  Q_OBJECT
 public:
  // window: the editor window, which owns the dialogs and parents the
  // font and print dialogs.
  // typing, find: what every editor shares.
  EditorTools(QPlainTextEdit* edit, QWidget* window, Ui& ui, TypingMode& typing, FindState& find);

  EditorKeys* keys() const { return keys_; }
  FindReplaceController* find() const { return find_; }

  void cut();
  void copy();
  void paste();
  // Selects the whole text; the view stays where it is.
  void selectAll();
  // The edit menu is opening: cut and copy need a selection, paste text on
  // the clipboard.
  void updateEditMenu(QAction* cut, QAction* copy, QAction* paste) const;

  // Prints the text as the editor shows it, in its font, on the current printer.
  void print();
  // The print dialog: the printer and setup confirmed there serve later prints.
  void printerSetup();
  // The font dialog for this editor's text alone.
  void chooseFont();

 private:
  Ui& ui() const { return ui_; }

  QPlainTextEdit* edit_;
  QWidget* window_;
  Ui& ui_;
  EditorKeys* keys_;
  FindReplaceController* find_;
};

}  // namespace rokuza::gui
