#pragma once
// Find and replace in one editor's text through its two modeless dialogs.
// The search compares the CP932 bytes of the text forward from the caret
// (core/text/find_bytes.h); a replace-all is one pass and one undo step.
#include <QObject>
#include <QString>

class QPlainTextEdit;
class QWidget;

namespace rokuza::gui {

class FindDialog;
class ReplaceDialog;
class Ui;

// Which action ran last; shared by every editor.
enum class FindMode {
  None = 0,
  FindOpened = 1,  // the find dialog was opened: it comes to the front with the text
  FindNext = 4,    // F3 or the replace dialog's Find Next: the replace dialog comes
  Replaced = 5,    // a single replacement: as FindNext
  ReplaceKey = 6,  // F4
  ReplaceAll = 7,  // a replace-all runs: a miss is not reported
};

struct FindState {
  FindMode mode = FindMode::None;
  bool hit = false;      // the last find found and selected the find text
  int replaceCount = 0;  // replacements of the last replace-all
};
FindState& findState();

class FindReplaceController : public QObject {
  Q_OBJECT
 public:
  // dialogParent owns the dialogs; they live as long as it.
  FindReplaceController(QPlainTextEdit* edit, QWidget* dialogParent, Ui& ui);

  FindDialog* findDialog() const { return find_; }
  ReplaceDialog* replaceDialog() const { return replace_; }

  // The edit menu's items.
  void openFind();
  void openReplace();
  // Find next (the menu item and the find dialog's button), then the focus
  // goes back to the text.
  void findNextAndReturn();
  // F3 and F4 in the text.
  void findNextKey();
  void replaceKey();
  // The replace dialog's buttons.
  void replaceDialogFindNext();
  void replaceFromDialog(bool all);

  // One search from the end of the selection; selects the hit.
  bool findNext();

  // A notice that no open dialog hides.
  void noticeAboveDialogs(const QString& text);

  // The screen pause hides the dialogs (they show the find text) and brings
  // back those that were open.
  void hideForPause();
  void showAfterPause();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  Ui& ui() const { return ui_; }
  void takeReplaceDialogTexts();
  void replaceAll();
  void closeDialogs();
  void returnFocus();

  QPlainTextEdit* edit_;
  Ui& ui_;
  FindDialog* find_;
  ReplaceDialog* replace_;
  bool findWasOpen_ = false, replaceWasOpen_ = false;
};

}  // namespace rokuza::gui
