/*
 * Filters the events of one text edit and acts on those the edit should not handle alone. Search,
 * replace and pause keys become signals, and a plain Insert flips the shared typing mode. Copy and
 * cut, by key or by context menu, end in one step that marks and notes the clipboard text. In
 * overwrite mode, room measured in CP932 bytes is made at the caret before typed or input-method
 * text goes in.
 */
#include "gui/editor/editor_keys.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "gui/platform/clipboard_guard.h"
#include "gui/platform/editing_state.h"
#include "gui/platform/search_text.h"

namespace rokuza::gui {

namespace {

// Typed characters that overwrite: printable ones (code 32 and above).
bool overwrites(const QString& text) {
  // Enter (13), Tab (9) and DEL (127) fail this test, so in overwrite mode they still reach the
  // edit and act as usual.
  return !text.isEmpty() && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127;
}

// Columns a typed text takes: a single-byte character one, any other two.
int typedBytes(const QString& text) {
  int n = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Skips to the second half of a pair, so the pair is counted once.
    if (text.at(i).isHighSurrogate() && i + 1 < text.size()) ++i;
    n += searchByteLength(text.at(i)) == 1 ? 1 : 2;
  }
  return n;
}

}  // namespace

EditorKeys::EditorKeys(QPlainTextEdit* edit, TypingMode& mode)
    : QObject(edit), edit_(edit), mode_(mode) {
  edit->installEventFilter(this);
  edit->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(edit, &QWidget::customContextMenuRequested, this, &EditorKeys::contextMenu);
}

void EditorKeys::cut() {
  // Without a selection nothing new reaches the clipboard, and copied() would note text that came
  // from elsewhere.
  if (!edit_->textCursor().hasSelection()) return;
  edit_->cut();
  copied();
}

void EditorKeys::copy() {
  if (!edit_->textCursor().hasSelection()) return;
  edit_->copy();
  copied();
}

void EditorKeys::copied() {
  if (secretCopies_ && secretCopies_()) {
    QClipboard* cb = QGuiApplication::clipboard();
    // The clipboard takes ownership of data. Only the plain text is carried over, and it is read
    // before the old contents are replaced.
    auto* data = new QMimeData;
    data->setText(cb->text());
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    cb->setMimeData(data);
  }
  noteCopiedText();
}

void EditorKeys::contextMenu(const QPoint& pos) {
  QMenu* menu = edit_->createStandardContextMenu(pos);
  // The menu's own cut and copy run first; then their text is noted.
  for (QAction* a : menu->actions())
    if (a->objectName() == QLatin1String("edit-cut") ||
        a->objectName() == QLatin1String("edit-copy"))
      connect(a, &QAction::triggered, this, [this] { copied(); });
  // popup() returns at once, so the menu has to outlive this call and delete itself on closing.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(edit_->viewport()->mapToGlobal(pos));
}

void EditorKeys::overwriteRoom(int bytes) {
  QTextCursor c = edit_->textCursor();
  if (c.hasSelection()) {
    c.removeSelectedText();
  } else {
    int removed = 0;
    // Whole characters go until enough bytes are freed: a two-byte character typed over "ab"
    // removes both, while a one-byte character typed over "あ" removes all of it. At a line end,
    // one byte takes the break and joins the next line.
    while (removed < bytes && !c.atEnd()) {
      c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
      const QString gone = c.selectedText();
      // A line end is CR LF: two bytes.
      removed += gone == QChar(QChar::ParagraphSeparator) ? 2 : typedBytes(gone);
      c.removeSelectedText();
    }
  }
  edit_->setTextCursor(c);
}

bool EditorKeys::eventFilter(QObject* watched, QEvent* e) {
  if (watched != edit_) return false;
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    switch (k->key()) {
      case Qt::Key_F3:
        emit findNextKey();
        return true;
      case Qt::Key_F4:
        emit replaceKey();
        return true;
      case Qt::Key_Escape:
        emit pauseKey();
        return true;
      case Qt::Key_Insert:
        // The keypad's Insert counts as well. With Shift or Ctrl the mode stays, and the key goes
        // on to the shortcut checks below.
        if ((k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
            QGuiApplication::mouseButtons() == Qt::NoButton)
          mode_.toggle();
        break;
      default:
        break;
    }
    if (k->matches(QKeySequence::Copy)) {
      copy();
      return true;
    }
    if (k->matches(QKeySequence::Cut)) {
      cut();
      return true;
    }
    if (!mode_.insert() && overwrites(k->text()) && !edit_->isReadOnly() &&
        !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
      // One undo step for the removal and the typed character.
      QTextCursor c = edit_->textCursor();
      // overwriteRoom() edits through its own cursor, but the block belongs to the document and
      // covers both. The cursor is fetched again afterwards because the caret may have moved.
      c.beginEditBlock();
      overwriteRoom(typedBytes(k->text()));
      c = edit_->textCursor();
      c.insertText(k->text());
      c.endEditBlock();
      edit_->setTextCursor(c);
      edit_->ensureCursorVisible();
      return true;
    }
  } else if (e->type() == QEvent::InputMethod && !mode_.insert()) {
    auto* im = static_cast<QInputMethodEvent*>(e);
    // Only the room is made here; returning false lets the edit insert the committed text itself.
    // Events that merely update the composition commit nothing and remove nothing.
    if (overwrites(im->commitString()) && !edit_->isReadOnly())
      overwriteRoom(typedBytes(im->commitString()));
  }
  return false;
}

}  // namespace rokuza::gui
