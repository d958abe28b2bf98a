#include "gui/app/screen_pause.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>

#include "gui/platform/clipboard_guard.h"

namespace rokuza::gui {

namespace {
constexpr const char* kStartHint = QT_TRANSLATE_NOOP("rokuza::gui::ScreenPause", "画面一時消去");
constexpr const char* kRestoreHint = QT_TRANSLATE_NOOP("rokuza::gui::ScreenPause", "画面の復活");
constexpr const char* kEndHint = QT_TRANSLATE_NOOP("rokuza::gui::ScreenPause", "画面の一時消去");
}  // namespace

ScreenPause::ScreenPause(Setup setup, QObject* parent) : QObject(parent), s_(std::move(setup)) {
  s_.button->setCheckable(true);
}

QString ScreenPause::startHint() {
  return tr(kStartHint);
}

bool ScreenPause::active() const {
  return s_.button->isChecked();
}

void ScreenPause::toggle() {
  s_.button->setChecked(!s_.button->isChecked());
  buttonClicked();
}

void ScreenPause::startFromKey() {
  if (!active()) toggle();
}

void ScreenPause::startIfOff() {
  if (active() || s_.editors().isEmpty()) return;
  toggle();
}

void ScreenPause::buttonClicked() {
  if (s_.editors().isEmpty()) {
    const QSignalBlocker b(s_.button);
    s_.button->setChecked(!s_.button->isChecked());
    return;
  }
  if (s_.button->isChecked()) {
    s_.button->setToolTip(tr(kRestoreHint));
    pause();
    if (s_.minimizeMain()) s_.mainWindow->showMinimized();
  } else {
    s_.button->setToolTip(tr(kEndHint));
    resume();
  }
}

void ScreenPause::setMenusEnabled(const QList<Editor>& editors, bool on) {
  for (QMenu* m : s_.mainMenus) m->menuAction()->setEnabled(on);
  for (const Editor& e : editors)
    for (QMenu* m : e.menus) m->menuAction()->setEnabled(on);
}

void ScreenPause::pause() {
  const QList<Editor> editors = s_.editors();
  // Every editor's text goes, not only the current one's: the others are
  // still reached by switching windows with the keyboard.
  for (const Editor& e : editors) {
    e.text->hide();
    // A hidden text may keep the focus when nothing else can take it:
    // disabled, it takes no keys (no typing, no copying, no Esc).
    e.text->setEnabled(false);
    if (e.hideTools) e.hideTools();
    e.window->installEventFilter(this);
    // No document name in any title while paused.
    titles_.push_back({e.window, e.window->windowTitle()});
    e.window->setWindowTitle(QString());
  }
  paused_ = s_.activeWindow();
  if (!paused_) paused_ = editors.front().window;
  pausedState_ = paused_->windowState();
  paused_->showMaximized();
  // A maximised editor's name stays in the main window's title when its
  // own title is emptied; the end of the pause puts it back.
  if (s_.plainTitle) s_.mainWindow->setWindowTitle(s_.plainTitle());
  setMenusEnabled(editors, false);
  if (s_.toolbarShown()) s_.toolbar->hide();
  if (s_.clearClipboard()) clearCopiedText();
  emit started();
}

void ScreenPause::resume() {
  if (!s_.passwordAccepted()) {
    // A wrong password or Cancel: the pause stays, without a word.
    s_.button->setToolTip(tr(kRestoreHint));
    s_.button->setChecked(true);
    return;
  }
  const QList<Editor> editors = s_.editors();
  setMenusEnabled(editors, true);
  if (s_.toolbarShown()) s_.toolbar->show();
  for (auto& [w, title] : titles_)
    if (w) w->setWindowTitle(title);
  titles_.clear();
  for (const Editor& e : editors) {
    e.window->removeEventFilter(this);
    e.text->setEnabled(true);
    e.text->show();
    if (e.showTools) e.showTools();
  }
  if (paused_) {
    paused_->showMinimized();
    paused_->showMaximized();
    if (pausedState_ & Qt::WindowMinimized)
      paused_->showMinimized();
    else if (!(pausedState_ & Qt::WindowMaximized))
      paused_->showNormal();
  }
  if (QMdiSubWindow* w = s_.activeWindow())
    for (const Editor& e : editors)
      if (e.window == w) e.text->setFocus();
  paused_.clear();
  emit ended();
}

bool ScreenPause::eventFilter(QObject* watched, QEvent* e) {
  // An editor closed during the pause would ask about its text by name.
  if (e->type() == QEvent::Close && active() && qobject_cast<QMdiSubWindow*>(watched)) {
    e->ignore();
    return true;
  }
  return false;
}

}  // namespace rokuza::gui
