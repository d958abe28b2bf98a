// The main window's editor entries: new, open, save button, the type choice
// reaching the active editor, menu merging and the close sequence's editors.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include "gui/app/app_state.h"
#include "gui/app/main_window.h"
#include "gui/editor/editor_window.h"
#include "gui/platform/ui.h"

namespace rokuza::gui {

namespace {
inline constexpr const char* kNoFileOpen = "ファイルが開かれていません";
inline constexpr const char* kOpenTitle = "ファイル読込み処理";

EditorWindow* editorOf(QMdiSubWindow* w) {
  if (!w) return nullptr;
  auto* ed = qobject_cast<EditorWindow*>(w->widget());
  return ed && EditorWindow::editors().contains(ed) ? ed : nullptr;
}
}  // namespace

bool MainWindow::editorFeaturesAvailable() {
  return true;
}

void MainWindow::newFile() {
  newDocument();
}

void MainWindow::openFile() {
  auto name = ui().openFileName(this, QString::fromUtf8(kOpenTitle), openFileFilter(), QString());
  if (name && !name->isEmpty()) openFileInNewEditor(*name);
}

void MainWindow::save() {
  if (editorCount() == 0 || !app().activeEditor) {
    ui().notice(QString::fromUtf8(kNoFileOpen));
    return;
  }
  app().activeEditor->save();
}

bool MainWindow::closeEditorsForQuit() {
  // From the last in the window list to the first.  An editor that stays
  // open (Cancel, or a save that did not take place) stops the close, so the
  // program never ends with an unsaved text.
  QList<QMdiSubWindow*> subs = mdiArea()->subWindowList(QMdiArea::CreationOrder);
  for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
    if (!editorOf(*it)) continue;
    app().DlgAnswer = Answer::None;
    if (!(*it)->close()) return false;
  }
  return true;
}

void MainWindow::openStartFile(const QString& path) {
  openFileInNewEditor(path);
}

void MainWindow::setActiveEditorType(int n) {
  if (editorCount() > 0 && app().activeEditor) app().activeEditor->setType(n);
}

int MainWindow::editorCount() const {
  return static_cast<int>(EditorWindow::editors().size());
}

QList<QMenu*> MainWindow::activeEditorMenus() const {
  EditorWindow* ed = editorOf(mdiArea()->currentSubWindow());
  if (!ed) ed = app().activeEditor;
  return ed ? ed->mergedMenus() : QList<QMenu*>{};
}

}  // namespace rokuza::gui
