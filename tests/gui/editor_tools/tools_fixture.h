/*
 * Puts a plain text edit in a shown window, attaches the editor tools to it and lets tests drive
 * both from outside. Keys go to a widget as direct events, so their effect is there when the
 * helper returns. Messages are answered from a script, after an optional hook that can inspect the
 * screen. The typing mode and the find state live in the fixture and are handed to the tools in
 * SetUp.
 */
#pragma once
// An editor-like text on the offscreen platform with its tools, a scripted
// Ui and helpers that press keys the way a user does.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QWidget>
#include <functional>
#include <memory>

#include "gui/editor/editor_keys.h"
#include "gui/editor/editor_tools.h"
#include "gui/editor/find_replace_controller.h"
#include "gui/platform/find_dialog.h"
#include "gui/platform/replace_dialog.h"
#include "gui/platform/scripted_ui.h"

namespace rokuza::gui::test {

// sendEvent() delivers at once and does not take the event over, so both events can live on the
// stack.
inline void press(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                  const QString& text = QString()) {
  QKeyEvent down(QEvent::KeyPress, key, mods, text);
  QCoreApplication::sendEvent(w, &down);
  QKeyEvent up(QEvent::KeyRelease, key, mods, text);
  QCoreApplication::sendEvent(w, &up);
}

// A letter's key code is its upper-case form: "a" is sent as Qt::Key_A with the text "a". Other
// characters have only their text to go by.
inline void type(QWidget* w, const QString& text) {
  for (QChar c : text) {
    if (c == QChar('\n'))
      press(w, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    else
      press(w, c.isLetter() ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown, Qt::NoModifier,
            QString(c));
  }
}

// A scripted Ui that can also look at the screen as each message comes up.
struct WatchingUi : ScriptedUi {
  std::function<void()> onMessage;
  Answer message(MsgKind kind, const QString& text) override {
    if (onMessage) onMessage();
    return ScriptedUi::message(kind, text);
  }
};

class ToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<QWidget>();
    edit_ = new QPlainTextEdit(window_.get());
    window_->resize(400, 300);
    edit_->resize(400, 300);
    tools_ = new EditorTools(edit_, window_.get(), ui_, typing_, findState_);
    window_->show();
  }
  // Deletes the edit too, as the window's child; edit_ must not be used afterwards.
  void TearDown() override { window_.reset(); }

  void setText(const QString& t, int caret = 0) {
    edit_->setPlainText(t);
    setCaret(caret);
  }
  void setCaret(int pos) {
    QTextCursor c = edit_->textCursor();
    c.setPosition(pos);
    edit_->setTextCursor(c);
  }
  // The caret ends at "to", so select(5, 2) leaves it at 2, while selection() still gives {2, 5}.
  void select(int from, int to) {
    QTextCursor c = edit_->textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    edit_->setTextCursor(c);
  }
  std::pair<int, int> selection() const {
    QTextCursor c = edit_->textCursor();
    return {c.selectionStart(), c.selectionEnd()};
  }
  FindDialog* findDlg() const { return tools_->find()->findDialog(); }
  ReplaceDialog* replaceDlg() const { return tools_->find()->replaceDialog(); }

  FindState& findState() { return findState_; }
  TypingMode& typingMode() { return typing_; }

  WatchingUi ui_;
  TypingMode typing_;
  FindState findState_;
  std::unique_ptr<QWidget> window_;
  QPlainTextEdit* edit_ = nullptr;
  EditorTools* tools_ = nullptr;
};

}  // namespace rokuza::gui::test
