// The main window's editor entries: new, open, save button, the toolbar's
// print and clipboard buttons, the type choice reaching the active editor,
// menu merging, the screen pause and the close sequence's editors.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "core/base/error.h"
#include "core/base/translation.h"
#include "core/passwords/password_texts.h"
#include "core/text/cp932.h"
#include "gui/app/main_window.h"
#include "gui/app/screen_pause.h"
#include "gui/editor/editor_tools.h"
#include "gui/editor/editor_window.h"
#include "gui/editor/find_replace_controller.h"
#include "gui/passwords/password_ask.h"
#include "gui/platform/cursors.h"
#include "gui/platform/idle_watch.h"
#include "gui/platform/session.h"
#include "gui/platform/ui.h"

namespace rokuza::gui {

namespace {
inline constexpr const char* kNoFileOpen =
    QT_TRANSLATE_NOOP("rokuza::gui::MainWindow", "ファイルが開かれていません");
inline constexpr const char* kOpenTitle =
    QT_TRANSLATE_NOOP("rokuza::gui::MainWindow", "ファイル読込み処理");

EditorWindow* editorOf(QMdiSubWindow* w) {
  auto* ed = w ? qobject_cast<EditorWindow*>(w->widget()) : nullptr;
  return ed && !ed->isClosing() ? ed : nullptr;
}
}  // namespace

QList<EditorWindow*> MainWindow::editors() const {
  QList<EditorWindow*> out;
  for (QMdiSubWindow* w : mdiArea_->subWindowList(QMdiArea::CreationOrder))
    if (EditorWindow* ed = editorOf(w)) out << ed;
  return out;
}

EditorWindow* MainWindow::activeEditor() const {
  if (EditorWindow* ed = editorOf(mdiArea_->currentSubWindow())) return ed;
  // Before its sub-window is shown, an editor that reported its activation.
  EditorWindow* last = lastActivated_.data();
  return last && editors().contains(last) ? last : nullptr;
}

QString MainWindow::currentFileName() const {
  EditorWindow* ed = activeEditor();
  return ed ? ed->fileName() : QString();
}

EditorWindow* MainWindow::createEditor() {
  auto* ed = new EditorWindow(session_, ui_, *descriptionDialog_, mdiArea_);
  connect(ed, &EditorWindow::activated, this, [this, ed](int type) { editorActivated(ed, type); });
  connect(ed, &EditorWindow::closed, this, [this, ed] { editorClosed(ed); });
  connect(ed, &EditorWindow::pauseRequested, pause_, &ScreenPause::startFromKey);
  return ed;
}

void MainWindow::showEditor(EditorWindow* ed) {
  ed->subWindow()->showMaximized();
  ed->subWindow()->widget()->setFocus();
  mdiArea_->setActiveSubWindow(ed->subWindow());
  ed->handleActivation();
}

void MainWindow::editorActivated(EditorWindow* ed, int type) {
  lastActivated_ = ed;
  showTypeChoice(type);
  setEditorButtonsEnabled(true);
}

void MainWindow::editorClosed(EditorWindow* ed) {
  if (lastActivated_ == ed) lastActivated_.clear();
  if (editors().isEmpty()) setEditorButtonsEnabled(false);
}

EditorWindow* MainWindow::newDocument() {
  EditorWindow* ed = createEditor();
  showEditor(ed);
  return ed;
}

EditorWindow* MainWindow::openInNewEditor(const QString& path) {
  return openEditorWith(path, std::nullopt);
}

EditorWindow* MainWindow::openInNewEditor(const QString& path, bool encrypted) {
  return openEditorWith(path, encrypted);
}

EditorWindow* MainWindow::openEditorWith(const QString& path, std::optional<bool> encrypted) {
  BusyCursor busy;
  EditorWindow* previous = activeEditor();
  EditorWindow* ed = createEditor();
  if (!(encrypted ? ed->open(path, *encrypted) : ed->open(path))) {
    delete ed->subWindow();  // never shown, nothing to ask
    lastActivated_.clear();
    // Removing the sub-window lets the area activate whichever editor it
    // likes; the one that was active stays so, and the type choice shows
    // its type.
    if (previous && editors().contains(previous)) {
      mdiArea_->setActiveSubWindow(previous->subWindow());
      previous->handleActivation();
      mergeEditorMenus();
    } else if (editors().isEmpty()) {
      setEditorButtonsEnabled(false);
    }
    return nullptr;
  }
  showEditor(ed);
  return ed;
}

void MainWindow::newFile() {
  newDocument();
}

void MainWindow::openFile() {
  auto name = ui_.openFileName(this, tr(kOpenTitle), openFileFilter(), QString());
  if (name && !name->isEmpty()) openInNewEditor(*name);
}

void MainWindow::save() {
  EditorWindow* ed = activeEditor();
  if (!ed) {
    ui_.notice(tr(kNoFileOpen));
    return;
  }
  ed->save();
}

void MainWindow::printDocument() {
  if (EditorWindow* ed = activeEditor()) ed->tools().print();
}
void MainWindow::cutText() {
  if (EditorWindow* ed = activeEditor()) ed->tools().cut();
}
void MainWindow::copyText() {
  if (EditorWindow* ed = activeEditor()) ed->tools().copy();
}
void MainWindow::pasteText() {
  if (EditorWindow* ed = activeEditor()) ed->tools().paste();
}

void MainWindow::buildScreenPause() {
  ScreenPause::Setup s;
  s.mainWindow = this;
  s.button = pauseButton;
  s.mainMenus = {fileMenu, windowMenu};
  s.toolbar = toolBar;
  s.editors = [this] {
    QList<ScreenPause::Editor> out;
    for (EditorWindow* ed : editors()) {
      FindReplaceController* find = ed->tools().find();
      out.push_back({ed->subWindow(), ed->textView(), ed->mergedMenus(),
                     [find] { find->hideForPause(); }, [find] { find->showAfterPause(); }});
    }
    return out;
  };
  s.activeWindow = [this] {
    EditorWindow* ed = activeEditor();
    return ed ? ed->subWindow() : nullptr;
  };
  s.toolbarShown = [this] { return session_.settings.toolbar; };
  s.minimizeMain = [this] { return session_.settings.pauseminimize; };
  s.clearClipboard = [this] { return session_.settings.clipclear; };
  s.passwordAccepted = [this] { return pausePasswordAccepted(); };
  s.plainTitle = [this] { return session_.applicationTitle; };
  pause_ = new ScreenPause(std::move(s), this);
  // The key of Type9 files leaves memory while the screen is paused; the
  // password that ends the pause brings it back.
  connect(pause_, &ScreenPause::started, this, [this] { session_.currentPassword.wipe(); });
  connect(pauseButton, &QToolButton::clicked, pause_, &ScreenPause::buttonClicked);
  connect(actionPause, &QAction::triggered, pause_, &ScreenPause::toggle);
  idleWatch_ = new IdleWatch(this);
  connect(idleWatch_, &IdleWatch::idle, pause_, &ScreenPause::startIfOff);
}

bool MainWindow::pauseActive() const {
  return pause_ && pause_->active();
}

bool MainWindow::pausePasswordAccepted() {
  std::optional<QString> typed =
      askPassword(ui_, this, QString::fromUtf8(base::translate(passwords::texts::kAskAny)));
  if (!typed) return false;
  // The current password only, through its verifier; a text that cannot be
  // a password is simply not it.
  std::optional<std::string> bytes = text::toCp932(typed->toStdString());
  if (!bytes) return false;
  try {
    BusyCursor busy;
    if (!passwords::startupPasswordMatches(session_.passwords.list, *bytes)) return false;
    session_.currentPassword.assign(*bytes);
    return true;
  } catch (const UserError&) {
    return false;
  }
}

bool MainWindow::closeEditorsForQuit() {
  // From the last in the window list to the first.  An editor that stays
  // open (Cancel, or a save that did not take place) stops the close, so the
  // program never ends with an unsaved text.
  QList<QMdiSubWindow*> subs = mdiArea()->subWindowList(QMdiArea::CreationOrder);
  for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
    if (!editorOf(*it)) continue;
    if (!(*it)->close()) return false;
  }
  return true;
}

void MainWindow::openStartFile(const QString& path) {
  openInNewEditor(path);
}

void MainWindow::setActiveEditorType(int n) {
  if (EditorWindow* ed = activeEditor()) ed->setType(n);
}

int MainWindow::editorCount() const {
  return static_cast<int>(editors().size());
}

QList<QMenu*> MainWindow::activeEditorMenus() const {
  EditorWindow* ed = activeEditor();
  return ed ? ed->mergedMenus() : QList<QMenu*>{};
}

}  // namespace rokuza::gui
