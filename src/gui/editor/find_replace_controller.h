#pragma once
// Find and replace in one editor's text through its two modeless dialogs.
// The search compares the CP932 bytes of the text forward from the caret
// (core/text/find_bytes.h); a replace-all is one pass and one undo step.
#include <QObject>
#include <QString>

#include "gui/platform/editing_state.h"

class QPlainTextEdit;
class QWidget;

namespace rokuza::gui {

class FindDialog;
class ReplaceDialog;
class Ui;

class FindReplaceController : public QObject {
  Q_OBJECT
 public:
  // dialogParent owns the dialogs; they live as long as it.
  // state: the last action, which every editor shares.
  FindReplaceController(QPlainTextEdit* edit, QWidget* dialogParent, Ui& ui, FindState& state);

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
  FindState& findState() const { return state_; }
  void takeReplaceDialogTexts();
  void replaceAll();
  void closeDialogs();
  void returnFocus();

  QPlainTextEdit* edit_;
  Ui& ui_;
  FindState& state_;
  FindDialog* find_;
  ReplaceDialog* replace_;
  bool findWasOpen_ = false, replaceWasOpen_ = false;
};

}  // namespace rokuza::gui
