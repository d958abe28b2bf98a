#pragma once
// The keys an editor's text handles itself: Insert turns the typing mode
// over (one mode for every editor), overwrite typing, F3, F4 and Esc, and the
// clipboard keys, whose copies are noted so they can be taken off again.
#include <QObject>
#include <functional>

class QPlainTextEdit;

namespace rokuza::gui {

class TypingMode;

class EditorKeys : public QObject {
  Q_OBJECT
 public:
  // Handles the keys of edit (installed as its event filter).
  // mode: the typing mode all editors share.
  EditorKeys(QPlainTextEdit* edit, TypingMode& mode);

  // The clipboard commands, noting what they copy.
  void cut();
  void copy();
  // When it answers true ("clipclear"), each copy carries the hint that
  // clipboard managers keep no history of it (x-kde-passwordManagerHint).
  void setSecretCopies(std::function<bool()> secret) { secretCopies_ = std::move(secret); }

 signals:
  void findNextKey();  // F3
  void replaceKey();   // F4
  void pauseKey();     // Esc

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // Removes what a typed character of `bytes` CP932 bytes overwrites: the
  // selection, or characters behind the caret (a line end counting two bytes).
  void overwriteRoom(int bytes);
  void contextMenu(const QPoint& pos);
  // After a cut or copy of ours: the hint (when asked for), then the note.
  void copied();

  QPlainTextEdit* edit_;
  TypingMode& mode_;
  std::function<bool()> secretCopies_;
};

}  // namespace rokuza::gui
