// The screen pause on a main window with MDI editors, and the idle pause.
#include "gui/app/screen_pause.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <deque>
#include <memory>

#include "gui/platform/clipboard_guard.h"
#include "gui/platform/idle_watch.h"

namespace rokuza::gui::test {

namespace {

// Builds a real main window with an MDI area, two menus and a toolbar, and a ScreenPause that
// reaches them through callbacks. The callbacks read the fixture's fields when they are called, so
// a test may change a setting or add an editor after SetUp.
class PauseTest : public ::testing::Test {
 protected:
  // Plain pointers: Qt's parents own the widgets. The area owns the subwindow, the subwindow its
  // text, and the main window the menu.
  struct Doc {
    QMdiSubWindow* window;
    QPlainTextEdit* text;
    QMenu* menu;
  };

  void SetUp() override {
    main_ = std::make_unique<QMainWindow>();
    main_->setWindowTitle("Rokuza");
    area_ = new QMdiArea;
    main_->setCentralWidget(area_);
    fileMenu_ = main_->menuBar()->addMenu("ﾌｧｲﾙ");
    windowMenu_ = main_->menuBar()->addMenu("Window");
    toolbar_ = main_->addToolBar("tools");
    button_ = new QToolButton;
    button_->setToolTip(ScreenPause::startHint());
    toolbar_->addWidget(button_);
    main_->resize(800, 600);
    main_->show();

    ScreenPause::Setup s;
    s.mainWindow = main_.get();
    s.button = button_;
    s.mainMenus = {fileMenu_, windowMenu_};
    s.toolbar = toolbar_;
    s.editors = [this] {
      QList<ScreenPause::Editor> out;
      // Built anew from docs_ at each call, so editors added after SetUp take part. The two
      // callbacks at the end do nothing here.
      for (const Doc& d : docs_) out.push_back({d.window, d.text, {d.menu}, [] {}, [] {}});
      return out;
    };
    s.activeWindow = [this] { return area_->activeSubWindow(); };
    s.toolbarShown = [this] { return toolbarSetting_; };
    s.minimizeMain = [this] { return minimize_; };
    s.clearClipboard = [this] { return clipclear_; };
    // Each question takes one entry from answers_. front() on an empty deque is undefined, so a
    // test queues an answer for every question it expects.
    s.passwordAccepted = [this] {
      ++asked_;
      bool ok = answers_.front();
      answers_.pop_front();
      return ok;
    };
    pause_ = std::make_unique<ScreenPause>(s);
    QObject::connect(button_, &QToolButton::clicked, pause_.get(), &ScreenPause::buttonClicked);
  }

  // The window is shown at normal size and becomes the active one, so a pause has a size and a
  // state to bring back. The reference stays good when more documents are added, as push_back on a
  // deque moves no element.
  Doc& addDoc(const QString& title, const QString& text) {
    auto* edit = new QPlainTextEdit(text);
    QMdiSubWindow* w = area_->addSubWindow(edit);
    w->setWindowTitle(title);
    w->showNormal();
    w->resize(300, 200);
    docs_.push_back({w, edit, new QMenu("編集", main_.get())});
    area_->setActiveSubWindow(w);
    return docs_.back();
  }

  // Declared before pause_ and so destroyed after it: the widgets outlive the pause that points at
  // them.
  std::unique_ptr<QMainWindow> main_;
  QMdiArea* area_ = nullptr;
  QMenu *fileMenu_ = nullptr, *windowMenu_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  QToolButton* button_ = nullptr;
  std::unique_ptr<ScreenPause> pause_;
  std::deque<Doc> docs_;  // stable references
  bool toolbarSetting_ = true, minimize_ = false, clipclear_ = false;
  std::deque<bool> answers_;
  int asked_ = 0;
};

}  // namespace

// The three ways in, toggle, click and the idle start, all leave the pause off. No answer is
// queued, and the count of zero shows that no password was asked for.
TEST_F(PauseTest, WithoutEditorNothingHappens) {
  pause_->toggle();
  EXPECT_FALSE(button_->isChecked());
  button_->click();
  EXPECT_FALSE(button_->isChecked());
  pause_->startIfOff();
  EXPECT_FALSE(pause_->active());
  EXPECT_EQ(asked_, 0);
}

TEST_F(PauseTest, HidesEveryEditorUntilTheCurrentPassword) {
  Doc& first = addDoc("C:/memo/first.SEC", "first secret");
  Doc& second = addDoc("C:/memo/second.SEC", "second secret");
  ASSERT_EQ(area_->activeSubWindow(), second.window);
  // Taken while the window has its normal size; the end of the test compares with it.
  const QRect before = second.window->geometry();

  pause_->toggle();
  EXPECT_TRUE(pause_->active());
  EXPECT_EQ(button_->toolTip(), "画面の復活");
  EXPECT_FALSE(first.text->isVisible());
  EXPECT_FALSE(second.text->isVisible());
  EXPECT_TRUE(second.window->isMaximized());
  // Qt adds the title of a maximized subwindow to the main window's title, so the file name would
  // show there unless the subwindow's own title is blanked.
  EXPECT_FALSE(main_->windowTitle().contains("second"));
  EXPECT_TRUE(first.window->windowTitle().isEmpty());
  for (QMenu* m : {fileMenu_, windowMenu_, first.menu, second.menu})
    EXPECT_FALSE(m->menuAction()->isEnabled()) << m->title().toStdString();
  EXPECT_FALSE(toolbar_->isVisible());
  // An editor does not close during the pause.
  EXPECT_FALSE(first.window->close());
  EXPECT_TRUE(area_->subWindowList().contains(first.window));

  // A wrong or history password, or Cancel: the pause stays, no word said.
  answers_ = {false, true};
  // Takes the false and changes nothing. The next toggle takes the true and ends the pause.
  pause_->toggle();
  EXPECT_TRUE(pause_->active());
  EXPECT_EQ(button_->toolTip(), "画面の復活");
  EXPECT_FALSE(second.text->isVisible());

  pause_->toggle();
  EXPECT_FALSE(pause_->active());
  EXPECT_EQ(button_->toolTip(), "画面の一時消去");
  // Three toggles but two questions: starting the pause asks for nothing.
  EXPECT_EQ(asked_, 2);
  EXPECT_TRUE(first.text->isVisible());
  EXPECT_TRUE(second.text->isVisible());
  EXPECT_FALSE(second.window->isMaximized());
  EXPECT_EQ(second.window->geometry(), before);
  EXPECT_EQ(first.window->windowTitle(), "C:/memo/first.SEC");
  for (QMenu* m : {fileMenu_, windowMenu_, first.menu, second.menu})
    EXPECT_TRUE(m->menuAction()->isEnabled());
  EXPECT_TRUE(toolbar_->isVisible());
}

TEST_F(PauseTest, ButtonClickAndSettings) {
  addDoc("a.TXT", "x");
  toolbarSetting_ = false;
  toolbar_->hide();  // the toolbar setting is off: it stays hidden
  minimize_ = true;
  button_->click();
  EXPECT_TRUE(pause_->active());
  EXPECT_TRUE(main_->isMinimized());
  answers_ = {true};
  // The same button ends the pause, after one accepted password. The toolbar must follow its
  // setting then, not simply be shown.
  button_->click();
  EXPECT_FALSE(pause_->active());
  EXPECT_FALSE(toolbar_->isVisible());
}

TEST_F(PauseTest, ClipboardIsClearedOnlyOfTheProgramsOwnCopy) {
  Doc& d = addDoc("a.TXT", "secret");
  d.text->selectAll();
  d.text->copy();
  // Tells the guard that the clipboard text is the program's own. The later setText() has no such
  // call, which is the difference the two halves compare.
  noteCopiedText();
  clipclear_ = true;
  pause_->toggle();
  EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
  answers_ = {true};
  pause_->toggle();

  // clipclear_ is still on, so this text survives because of where it came from and not because of
  // the setting.
  QApplication::clipboard()->setText("from another program");
  pause_->toggle();
  EXPECT_EQ(QApplication::clipboard()->text(), "from another program");
}

TEST_F(PauseTest, IdleWatchStartsThePauseAfterTheTimeWithoutInput) {
  addDoc("a.TXT", "x");
  IdleWatch watch;
  QObject::connect(&watch, &IdleWatch::idle, pause_.get(), &ScreenPause::startIfOff);
  // Shorter than the 150 ms of key presses below: without a restart at each key the pause would
  // begin inside that loop.
  watch.setIdleTime(60);
  // Input restarts the wait.
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 150) {
    // Shift carries no text, so the document stays as it is while the key still counts as input.
    QKeyEvent k(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(docs_[0].text, &k);
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  EXPECT_FALSE(pause_->active());
  // The 5000 ms are only a limit for a failing run; the loop ends as soon as the pause is on.
  t.restart();
  while (!pause_->active() && t.elapsed() < 5000)
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_TRUE(pause_->active());
  // A time of zero turns the watch off.
  watch.setIdleTime(0);
  EXPECT_FALSE(watch.active());
}

}  // namespace rokuza::gui::test
