// The tools as the user reaches them in the program: the editor's menus,
// the toolbar, the status bar's typing mode, the screen pause with the
// password dialog, the idle pause and the settings page.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <map>
#include <memory>

#include "../find_child.h"
#include "core/passwords/password_list.h"
#include "core/passwords/verifier.h"
#include "gui/app/app_message.h"
#include "gui/app/main_window.h"
#include "gui/app/screen_pause.h"
#include "gui/app/settings_dialog.h"
#include "gui/editor/editor_window.h"
#include "gui/passwords/password_dialog.h"
#include "gui/platform/clipboard_guard.h"
#include "gui/platform/idle_watch.h"
#include "gui/platform/session.h"
#include "gui/platform/text_printer.h"
#include "tools_fixture.h"

namespace rokuza::gui::test {

namespace {

// One hash each, for the whole test program.
const std::string& verifierOf(const char* password) {
  // Kept for the life of the program and filled on demand. A std::map does not move its entries
  // when others are added, so the references handed out stay valid.
  static std::map<std::string, std::string> cache;
  auto it = cache.find(password);
  passwords::VerifierParams quick;  // the lowest limits: the tests stay quick
  quick.opsLimit = 1;
  quick.memLimit = 8192;
  if (it == cache.end())
    it = cache.emplace(password, passwords::makeVerifier(password, quick)).first;
  return it->second;
}

// Runs the real main window on a session of its own, with dialogs and messages answered by ui_.
// SetUp gives the session two known passwords; TearDown must undo a pause, close the editors and
// delete the window, in that order, before the session goes.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = std::make_unique<Session>();
    session_->passwords.StartPassChecked = true;
    // The order matters: the last entry counts as the current password and those before it as
    // history, so "former" does not end a pause.
    session_->passwords.list =
        passwords::PasswordList({verifierOf("former"), verifierOf("current")});
    window_ = new MainWindow(*session_, ui_);
    window_->show();
  }
  void TearDown() override {
    // A paused window refuses to close, so the pause is ended before anything else.
    if (window_->pauseActive()) {
      // With the button's signals blocked, releasing it does not start the usual way out, which
      // would ask for a password that no script answers.
      const QSignalBlocker b(child<QToolButton>(window_, "dsppause"));
      child<QToolButton>(window_, "dsppause")->setChecked(false);
    }
    for (EditorWindow* ed : window_->editors()) {
      // A modified document would ask about saving when it is closed.
      ed->setModified(false);
      ed->subWindow()->close();
    }
    // Objects waiting for a deferred delete are destroyed only when that event is delivered. No
    // event loop runs here, so it is sent by hand while the main window still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Before the session, to which the window holds a reference.
    delete window_;
    session_.reset();
  }

  EditorWindow* newEditor(const QString& text) {
    EditorWindow* ed = window_->newDocument();
    ed->setPlainText(text);
    return ed;
  }
  static QPlainTextEdit* textOf(EditorWindow* ed) { return child<QPlainTextEdit>(ed, "Memo1"); }
  QToolButton* button(const char* name) { return child<QToolButton>(window_, name); }
  // The password dialog answers with this text, or Cancel.
  void scriptPassword(std::optional<QString> typed) {
    // The text is captured by value because the function runs later, when the dialog opens.
    ui_.dialog([typed](QDialog& d) {
      // A cast to a reference throws when another kind of dialog comes up, so a wrong dialog
      // cannot pass unnoticed.
      auto& dlg = dynamic_cast<PasswordDialog&>(d);
      EXPECT_EQ(child<QLabel>(dlg, "Label1")->text(), "パスワードを入力");
      // Checked at each opening: a password typed in an earlier try must not still be there.
      EXPECT_TRUE(child<QLineEdit>(dlg, "Password")->text().isEmpty());
      if (!typed) {
        dlg.cancelClicked();
      } else {
        child<QLineEdit>(dlg, "Password")->setText(*typed);
        dlg.okClicked();
      }
      return dlg.result();
    });
  }

  ScriptedUi ui_;
  std::unique_ptr<Session> session_;
  // A plain pointer, because TearDown has to delete the window at a set point.
  MainWindow* window_ = nullptr;
};

}  // namespace

TEST_F(ProgramTest, EditMenuEnablingAndToolbarClipboardButtons) {
  EditorWindow* ed = newEditor("abc");
  auto* menu = child<QMenu>(ed, "hensyumenu");
  QApplication::clipboard()->clear();
  // The items are updated when the menu is about to show. It is not opened here, so the signal is
  // sent by hand.
  emit menu->aboutToShow();
  EXPECT_FALSE(child<QAction>(ed, "cutsyori")->isEnabled());
  EXPECT_FALSE(child<QAction>(ed, "copysyori")->isEnabled());
  EXPECT_FALSE(child<QAction>(ed, "pastesyori")->isEnabled());
  for (const char* item : {"selallsyori", "kensaku", "okikae", "KN1", "fontset"})
    EXPECT_TRUE(child<QAction>(ed, item)->isEnabled()) << item;
  for (const char* item : {"printsyori", "printerset"})
    EXPECT_TRUE(child<QAction>(ed, item)->isEnabled()) << item;

  // The toolbar's cut with nothing selected changes nothing.
  for (const char* b : {"cutbtn", "copybtn", "pastebtn", "printbtn", "dsppause"})
    EXPECT_TRUE(button(b)->isEnabled()) << b;
  // Unlike the menu items the buttons stay enabled, so a click without a selection does reach the
  // command.
  button("cutbtn")->click();
  EXPECT_EQ(ed->plainText(), "abc");
  child<QAction>(ed, "selallsyori")->trigger();
  button("cutbtn")->click();
  EXPECT_EQ(ed->plainText(), "");
  EXPECT_TRUE(ed->modified());
  // Pasting does not use the clipboard up, so two clicks give the text twice.
  button("pastebtn")->click();
  button("pastebtn")->click();
  EXPECT_EQ(ed->plainText(), "abcabc");
  emit menu->aboutToShow();
  EXPECT_TRUE(child<QAction>(ed, "pastesyori")->isEnabled());
}

TEST_F(ProgramTest, InsertKeyShowsTheModeForEveryEditor) {
  EditorWindow* a = newEditor("abc");
  EditorWindow* b = newEditor("xyz");
  QLabel* panel = child<QLabel>(window_, "insertp");
  EXPECT_EQ(panel->text(), "挿入");
  press(textOf(b), Qt::Key_Insert);
  EXPECT_EQ(panel->text(), "上書");
  // Insert was pressed in b, yet "Q" overwrites the "a" in this editor.
  type(textOf(a), "Q");  // the mode is the program's, not the editor's
  EXPECT_EQ(a->plainText(), "Qbc");
  press(textOf(a), Qt::Key_Insert);
  EXPECT_EQ(panel->text(), "挿入");
}

TEST_F(ProgramTest, FindAndReplaceFromTheEditMenu) {
  EditorWindow* ed = newEditor("秘密のメモ\n秘密の鍵");
  child<QAction>(ed, "okikae")->trigger();
  // The dialog belongs to the editor, so it is looked up there and not in the main window.
  auto* dlg = ed->findChild<ReplaceDialog*>("ReplaceDialog1");
  ASSERT_TRUE(dlg && dlg->isVisible());
  dlg->findEdit->setText("秘密");
  dlg->replaceEdit->setText("内緒");
  dlg->replaceAllButton->click();
  EXPECT_EQ(ed->plainText(), "内緒のメモ\n内緒の鍵");
  EXPECT_EQ(ui_.texts(), QStringList{"2個の文字列が置換えられました"});
  EXPECT_TRUE(ed->modified());
  // Find next from the menu item uses the texts the replace dialog gave.
  ed->setPlainText("秘密 秘密");
  // Setting the text put the caret back at the start, so the first "秘密" is found.
  child<QAction>(ed, "KN1")->trigger();
  EXPECT_EQ(textOf(ed)->textCursor().selectedText(), "秘密");
}

TEST_F(ProgramTest, PrintButtonPrintsTheActiveEditor) {
  newEditor("first");
  // Opened last and therefore the active editor; its words do not occur in the first one, so a
  // mix-up would show.
  newEditor("second one\nline two");
  QTemporaryDir dir;
  QPrinter& p = currentPrinter();
  p.setOutputFormat(QPrinter::PdfFormat);
  p.setOutputFileName(dir.filePath("print.pdf"));
  button("printbtn")->click();
  QProcess pdftotext;
  pdftotext.start("pdftotext", {p.outputFileName(), "-"});
  ASSERT_TRUE(pdftotext.waitForFinished(30000));
  const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
  EXPECT_TRUE(text.contains("second one")) << text.toStdString();
  EXPECT_TRUE(text.contains("line two"));
  EXPECT_FALSE(text.contains("first"));
  // A job that succeeds gives no message.
  EXPECT_TRUE(ui_.texts().isEmpty());
}

TEST_F(ProgramTest, PauseWithoutEditorDoesNothing) {
  child<QAction>(window_, "itijisyoukyo")->trigger();
  // With nothing to hide the button must not stay pressed either, as it would then look like a
  // pause.
  EXPECT_FALSE(button("dsppause")->isChecked());
  EXPECT_TRUE(ui_.dialogTitles().isEmpty());
}

TEST_F(ProgramTest, PauseHidesEveryEditorUntilTheCurrentPassword) {
  EditorWindow* a = newEditor("first secret");
  a->setCaption("/home/u/a.SEC");
  // Editors open maximised. Both are made normal so that the change during the pause, and the way
  // back, can be seen.
  a->subWindow()->showNormal();
  EditorWindow* b = newEditor("second secret");
  b->setCaption("/home/u/b.SEC");
  b->subWindow()->showNormal();
  b->setModified(true);
  // Filled in so that the pause has something to wipe.
  session_->currentPassword.assign("current");
  // Esc in the text starts the pause.
  press(textOf(b), Qt::Key_Escape);
  EXPECT_TRUE(window_->pauseActive());
  // The key of Type9 files is out of memory while paused.
  EXPECT_TRUE(session_->currentPassword.empty());
  EXPECT_FALSE(textOf(a)->isVisible());
  EXPECT_FALSE(textOf(b)->isVisible());
  EXPECT_TRUE(b->subWindow()->isMaximized());
  EXPECT_FALSE(window_->windowTitle().contains("b.SEC")) << window_->windowTitle().toStdString();
  EXPECT_FALSE(child<QToolBar>(window_, "toolpanel")->isVisible());
  EXPECT_FALSE(child<QMenu>(window_, "filemenu")->menuAction()->isEnabled());
  EXPECT_FALSE(child<QMenu>(b, "hensyumenu")->menuAction()->isEnabled());
  // This item has to stay enabled, being a way to end the pause.
  EXPECT_TRUE(child<QAction>(window_, "itijisyoukyo")->isEnabled());
  // Closing is refused without a word.
  EXPECT_FALSE(window_->close());
  EXPECT_TRUE(ui_.texts().isEmpty());
  // Keys that still reach a hidden text (it may keep the focus, nothing else
  // can take it) do nothing: Esc asks no password, typing changes nothing.
  for (QPlainTextEdit* t : {textOf(a), textOf(b)}) {
    press(t, Qt::Key_Escape);
    press(t, Qt::Key_X, Qt::NoModifier, "x");
  }
  EXPECT_TRUE(window_->pauseActive());
  EXPECT_TRUE(ui_.dialogTitles().isEmpty());
  EXPECT_EQ(textOf(b)->toPlainText(), "second secret");

  // A history password, Cancel, a wrong one: still paused, nothing said.
  for (std::optional<QString> typed :
       {std::optional<QString>("former"), std::optional<QString>(), std::optional<QString>("x")}) {
    // Each script answers one dialog, so every round sets up its own before the action opens it.
    scriptPassword(typed);
    child<QAction>(window_, "itijisyoukyo")->trigger();
    EXPECT_TRUE(window_->pauseActive());
    EXPECT_FALSE(textOf(b)->isVisible());
  }
  // The tooltip now offers to bring the screen back, as the pause is still on.
  EXPECT_EQ(button("dsppause")->toolTip(), "画面の復活");
  EXPECT_TRUE(ui_.texts().isEmpty());
  // Refused tries, even with a password from the history, must not fill the key again.
  EXPECT_TRUE(session_->currentPassword.empty());

  scriptPassword(QStringLiteral("current"));
  // The tries above went through the menu item; the button asks for the password in the same way.
  button("dsppause")->click();
  EXPECT_FALSE(window_->pauseActive());
  passwords::GuardedSecret expected;
  expected.assign("current");
  // The password typed to end the pause becomes the session's again, so work goes on without
  // another question.
  EXPECT_TRUE(session_->currentPassword.equals(expected));
  EXPECT_TRUE(textOf(a)->isVisible());
  EXPECT_TRUE(textOf(b)->isVisible());
  // The window state from before the pause is restored, not just the text.
  EXPECT_FALSE(b->subWindow()->isMaximized());
  EXPECT_TRUE(child<QToolBar>(window_, "toolpanel")->isVisible());
  EXPECT_TRUE(child<QMenu>(window_, "filemenu")->menuAction()->isEnabled());
  // Qt keeps the "[*]" in the title as the place of the mark for modified windows, so it comes
  // back with the name.
  EXPECT_EQ(b->subWindow()->windowTitle(), "/home/u/b.SEC[*]");
  // All four scripted dialogs were opened, so no try was skipped.
  EXPECT_TRUE(ui_.scriptDone());
}

// A maximised editor shows its name in the main window's title; the pause
// takes it out of there too, and its end puts it back.
TEST_F(ProgramTest, PauseTakesTheDocumentNameOutOfTheMainTitle) {
  EditorWindow* ed = newEditor("secret");
  ed->setCaption("/home/u/hidden.SEC");
  ASSERT_TRUE(ed->subWindow()->isMaximized());
  // Without this the check during the pause would pass even if the name had never been in the
  // title.
  ASSERT_TRUE(window_->windowTitle().contains("hidden.SEC"))
      << window_->windowTitle().toStdString();
  button("dsppause")->click();
  ASSERT_TRUE(window_->pauseActive());
  EXPECT_FALSE(window_->windowTitle().contains("hidden.SEC"))
      << window_->windowTitle().toStdString();
  // Scripted before the click, because the dialog opens and is answered within it.
  scriptPassword(QStringLiteral("current"));
  button("dsppause")->click();
  EXPECT_FALSE(window_->pauseActive());
  EXPECT_TRUE(window_->windowTitle().contains("hidden.SEC"))
      << window_->windowTitle().toStdString();
}

TEST_F(ProgramTest, CtrlZDuringThePauseEndsAtOnceWithNothingAsked) {
  EditorWindow* ed = newEditor("unsaved");
  ed->setModified(true);
  AppMessageFilter filter(window_);
  QKeyEvent ctrlZ(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
  button("dsppause")->click();
  ASSERT_TRUE(window_->pauseActive());
  // The filter is called directly so that the exception reaches this check without passing through
  // Qt's event delivery.
  EXPECT_THROW(filter.eventFilter(textOf(ed), &ctrlZ), ProgramExit);
  EXPECT_TRUE(ui_.texts().isEmpty());
  // The document is still unsaved: the exit neither saved it nor asked.
  EXPECT_TRUE(ed->modified());
}

TEST_F(ProgramTest, IdlePauseFollowsTheSetting) {
  newEditor("text");
  auto* watch = window_->findChild<IdleWatch*>();
  ASSERT_TRUE(watch);
  EXPECT_FALSE(watch->active());
  session_->settings.autopause = 2;
  window_->applySettings();
  // The setting is in minutes and the watch in milliseconds: 2 gives 120000.
  EXPECT_EQ(watch->idleTime(), 2 * 60 * 1000);
  EXPECT_TRUE(watch->active());
  watch->setIdleTime(30);  // not two minutes in a test
  QElapsedTimer t;
  t.start();
  // The watch can only act while events are processed. The limit of five seconds ends the loop if
  // no pause comes, and the check after it then fails.
  while (!window_->pauseActive() && t.elapsed() < 5000)
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_TRUE(window_->pauseActive());
  // Settings changed during the pause do not bring the toolbar back.
  window_->applySettings();
  // Applying the settings normally shows the toolbar according to them, but the pause takes
  // precedence.
  EXPECT_FALSE(child<QToolBar>(window_, "toolpanel")->isVisible());
}

TEST_F(ProgramTest, ClipboardClearedAtTheEndWhenChosen) {
  EditorWindow* ed = newEditor("secret");
  child<QAction>(ed, "selallsyori")->trigger();
  child<QAction>(ed, "copysyori")->trigger();
  // Makes sure there is a copy to clear; otherwise the empty clipboard at the end would mean
  // nothing.
  ASSERT_EQ(QApplication::clipboard()->text(), "secret");
  // Chosen after the copy was made, so the setting is read when the window closes.
  session_->settings.clipclear = true;
  ASSERT_TRUE(window_->close());
  EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
}

TEST_F(ProgramTest, CopiesCarryTheSecretHintOnlyWhenTheClipboardIsCleared) {
  EditorWindow* ed = newEditor("secret");
  child<QAction>(ed, "selallsyori")->trigger();
  // Clipboard managers that know this format, such as the one of KDE, keep a copy marked "secret"
  // out of their history.
  const QString hint = QStringLiteral("x-kde-passwordManagerHint");
  for (bool clear : {false, true}) {
    // Changed between two copies of the same text, so the setting must be read at each copy.
    session_->settings.clipclear = clear;
    child<QAction>(ed, "copysyori")->trigger();
    const QMimeData* m = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->text(), "secret");
    EXPECT_EQ(m->hasFormat(hint), clear);
    if (clear) {
      EXPECT_EQ(m->data(hint), "secret");
    }
  }
}

TEST_F(ProgramTest, SettingsPageHoldsTheIdlePauseAndClipboardClearing) {
  // The window keeps one settings dialog, so this reference also serves after both showings.
  SettingsDialog& dlg = window_->settingsDialog();
  // Runs inside showSettings() below, in place of the user.
  ui_.dialog([](QDialog& d) {
    child<QSpinBox>(d, "autopause")->setValue(5);
    child<QCheckBox>(d, "clipclear")->setChecked(true);
    static_cast<SettingsDialog&>(d).okClicked();
    return d.result();
  });
  window_->showSettings();
  EXPECT_EQ(session_->settings.autopause, 5);
  EXPECT_TRUE(session_->settings.clipclear);
  // OK puts the settings to work at once: 5 minutes are 300000 ms in the watch, without a call of
  // applySettings() here.
  EXPECT_EQ(window_->findChild<IdleWatch*>()->idleTime(), 5 * 60 * 1000);
  // Cancel goes back to what the dialog opened with.
  ui_.dialog([](QDialog& d) {
    child<QSpinBox>(d, "autopause")->setValue(0);
    child<QCheckBox>(d, "clipclear")->setChecked(false);
    static_cast<SettingsDialog&>(d).cancelClicked();
    return d.result();
  });
  window_->showSettings();
  // The values set before Cancel, 0 and unticked, have not reached the settings.
  EXPECT_EQ(session_->settings.autopause, 5);
  EXPECT_TRUE(session_->settings.clipclear);
  // A spin box shows this text in place of the number when it stands at its minimum.
  EXPECT_EQ(child<QSpinBox>(dlg, "autopause")->specialValueText(), "しない");
}

}  // namespace rokuza::gui::test
