// Activation, the type choice, closing an editor and the main window's close
// sequence over the editors.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolButton>

#include "editor_fixture.h"
#include "gui/app/main_window.h"
#include "gui/editor/editor_texts.h"

namespace rokuza::gui::test {
namespace {

namespace et = editor_texts;

// Builds the text of the question asked when a changed document is closed: its caption, then the
// fixed wording. The caption is "無題" for an untitled document and the full path for a named one,
// so callers pass one of those two.
QString changed(const QString& caption) {
  return caption + QString::fromUtf8(et::kChangedAsk);
}

class CloseTest : public EditorTest {
 protected:
  // Goes through the MDI area instead of calling the main window, so a test sees whether the main
  // window follows a change of the active subwindow by itself.
  void activate(EditorWindow* ed) { mainWindow()->mdiArea()->setActiveSubWindow(ed->subWindow()); }
  // Carries out the deletions that deleteLater() has queued, for every object, without running an
  // event loop. Call it before checking what is left after a close.
  void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

// Gives two editors different types, one through chooseType() and one through the combo box, then
// switches between them. The type belongs to the editor, so the combo box has to change with each
// activation: 5 for the first, 7 for the second.
TEST_F(CloseTest, TypeChoiceFollowsTheActiveEditor) {
  writeBytes(path("a.txt"), "a");
  EditorWindow* a = mainWindow()->openInNewEditor(path("a.txt"));
  mainWindow()->chooseType(5);
  EXPECT_EQ(a->type(), 5);
  EditorWindow* b = mainWindow()->newDocument();
  // The new document takes the focus with type 0, so the choice falls back from the 5 picked for
  // the other editor.
  EXPECT_EQ(child<QComboBox>(mainWindow(), "SecTypeCmb")->currentIndex(), 0);
  child<QComboBox>(mainWindow(), "SecTypeCmb")->setCurrentIndex(7);
  mainWindow()->typeComboChanged();
  EXPECT_EQ(b->type(), 7);
  EXPECT_EQ(a->type(), 5);
  activate(a);
  EXPECT_EQ(mainWindow()->activeEditor(), a);
  EXPECT_EQ(mainWindow()->currentFileName(), path("a.txt"));
  EXPECT_EQ(child<QComboBox>(mainWindow(), "SecTypeCmb")->currentIndex(), 5);
  EXPECT_FALSE(a->modified());  // picking a type changes no text
  activate(b);
  EXPECT_EQ(child<QComboBox>(mainWindow(), "SecTypeCmb")->currentIndex(), 7);
  // The second editor has no file; the name must become empty and not stay at a.txt.
  EXPECT_TRUE(mainWindow()->currentFileName().isEmpty());
  EXPECT_EQ(mainWindow()->activeEditorMenus(), b->mergedMenus());
  EXPECT_EQ(b->mergedMenus()[0]->title(), QString::fromUtf8("現ﾌｧｲﾙ"));
  EXPECT_EQ(b->mergedMenus()[1]->title(), QString::fromUtf8("編集"));
}

// An open that fails must leave the active editor, the type choice and the types of both editors
// untouched, whatever the cause of the failure.
TEST_F(CloseTest, FailedOpenKeepsTheActiveEditorAndItsTypeChoice) {
  writeBytes(path("a.txt"), "a");
  writeBytes(path("b.SEC"), secBytes(3, "b", {}));
  // Starts like a type 3 file, but what follows is no readable header.
  writeBytes(path("bad.SEC"), std::string("\x03QKFR") + std::string(200, 'z'));
  // A well-formed file whose password entry is not in the fixture's list.
  writeBytes(path("foreign.SEC"), secBytes(4, "f", {kForeignPass, "", "", "2026-1-1"}));
  EditorWindow* a = mainWindow()->openInNewEditor(path("a.txt"));
  EditorWindow* b = mainWindow()->openInNewEditor(path("b.SEC"));
  ASSERT_TRUE(a && b);
  for (const char* name : {"bad.SEC", "foreign.SEC", "missing.SEC"}) {
    SCOPED_TRACE(name);
    ui_.clear();
    EXPECT_EQ(mainWindow()->openInNewEditor(path(name)), nullptr);
    // An editor discarded by the failed open may still wait for its deletion; it has to be gone
    // before the active window is checked.
    flush();
    EXPECT_EQ(mainWindow()->activeEditor(), b);
    EXPECT_EQ(mainWindow()->mdiArea()->currentSubWindow(), b->subWindow());
    EXPECT_EQ(child<QComboBox>(mainWindow(), "SecTypeCmb")->currentIndex(), 3);
    EXPECT_TRUE(child<QAction>(mainWindow(), "SecType3")->isChecked());
    EXPECT_EQ(a->type(), 0);
    EXPECT_EQ(b->type(), 3);
  }
  // Picking a type reaches the editor the choice shows.
  mainWindow()->chooseType(5);
  // The choice showed 3, the type of b, so the new type goes to b alone and the other editor keeps
  // 0.
  EXPECT_EQ(b->type(), 5);
  EXPECT_EQ(a->type(), 0);
}

// Cascades one editor, then three. A single one fills the whole view; several are shifted but stay
// inside it at no less than three quarters of its size.
TEST_F(CloseTest, CascadedEditorsTakeMostOfTheArea) {
  QMdiArea* area = mainWindow()->mdiArea();
  // The second round keeps the editor of the first and adds two more.
  for (int n : {1, 3}) {
    SCOPED_TRACE(n);
    while (editorCount() < n) mainWindow()->newDocument();
    mainWindow()->cascade();
    const QRect view = area->viewport()->rect();
    // Starts above the view, so that a first window at y = 0 passes the strict comparison below.
    QPoint last(-1, -1);
    // Stacking order runs from the back to the front, so each window here may cover the one before
    // it.
    for (QMdiSubWindow* w : area->subWindowList(QMdiArea::StackingOrder)) {
      EXPECT_FALSE(w->isMaximized());
      EXPECT_TRUE(view.contains(w->geometry())) << w->geometry().x() << "," << w->geometry().y();
      EXPECT_GE(w->width(), view.width() * 3 / 4);
      EXPECT_GE(w->height(), view.height() * 3 / 4);
      if (n == 1) {
        EXPECT_EQ(w->geometry(), view);
      }
      EXPECT_GT(w->y(), last.y());  // each one lower, so its title shows
      last = w->pos();
    }
    // The active editor stays in front.
    EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).last(), area->activeSubWindow());
  }
}

// The editing buttons depend on whether an editor exists, not on which one is active: they stay
// enabled when one of two closes and go off with the last.
TEST_F(CloseTest, ToolbarButtonsFromTheFirstEditorToTheLast) {
  MainWindow* f = mainWindow();
  EXPECT_FALSE(child<QToolButton>(f, "writebtn")->isEnabled());
  EditorWindow* a = mainWindow()->newDocument();
  EditorWindow* b = mainWindow()->newDocument();
  for (QToolButton* btn : {child<QToolButton>(f, "writebtn"), child<QToolButton>(f, "cutbtn"),
                           child<QToolButton>(f, "copybtn"), child<QToolButton>(f, "pastebtn"),
                           child<QToolButton>(f, "printbtn"), child<QToolButton>(f, "dsppause")})
    EXPECT_TRUE(btn->isEnabled()) << btn->objectName().toStdString();
  b->closeDocument();
  flush();
  EXPECT_TRUE(child<QToolButton>(f, "writebtn")->isEnabled());
  a->closeDocument();
  flush();
  EXPECT_EQ(editorCount(), 0);
  for (QToolButton* btn : {child<QToolButton>(f, "writebtn"), child<QToolButton>(f, "cutbtn"),
                           child<QToolButton>(f, "copybtn"), child<QToolButton>(f, "pastebtn"),
                           child<QToolButton>(f, "printbtn"), child<QToolButton>(f, "dsppause")})
    EXPECT_FALSE(btn->isEnabled());
  EXPECT_EQ(mainWindow()->activeEditor(), nullptr);
  // Without an editor, saving only shows a notice.
  f->save();
  EXPECT_EQ(ui_.texts(), QStringList{QString::fromUtf8("ファイルが開かれていません")});
}

// Walks the close question through its outcomes. The answers are queued in the order in which they
// will be used, the question's first and the file name after it.
TEST_F(CloseTest, CloseQuestions) {
  // Unchanged: nothing asked.
  EditorWindow* quiet = mainWindow()->newDocument();
  quiet->closeDocument();
  EXPECT_TRUE(ui_.texts().isEmpty());

  // Modified untitled, Yes, then the save-as dialog cancelled: stays open.
  EditorWindow* ed = mainWindow()->newDocument();
  typeText(ed, "x");
  ui_.answer(Answer::Yes);
  ui_.fileName(std::nullopt);
  // Yes starts a save, the untitled document needs a name, and none is given. The save did not
  // happen, so the close is refused and the text is kept.
  EXPECT_FALSE(ed->subWindow()->close());
  EXPECT_EQ(ui_.texts(), QStringList{changed("無題")});
  EXPECT_EQ(ui_.shown()[0].kind, MsgKind::WarningYesNoCancel);
  EXPECT_EQ(editorCount(), 1);

  // Cancel: stays open.  Yes with a name: saved and closed.
  ui_.answer(Answer::Cancel);
  EXPECT_FALSE(ed->subWindow()->close());
  EXPECT_TRUE(mainWindow()->editors().contains(ed));
  EXPECT_TRUE(ed->modified());
  ui_.answer(Answer::Yes);
  ui_.fileName(path("saved.txt"));
  EXPECT_TRUE(ed->subWindow()->close());
  flush();
  // The single line "x" had no line end in the editor; the saved file closes it with CR LF.
  EXPECT_EQ(readBytes(path("saved.txt")), "x\r\n");
  EXPECT_EQ(editorCount(), 0);
  EXPECT_TRUE(ui_.scriptDone());
}

TEST_F(CloseTest, QuitAsksTheEditorsFromTheLastToTheFirst) {
  writeBytes(path("one.txt"), "1");
  writeBytes(path("two.txt"), "2");
  EditorWindow* one = mainWindow()->openInNewEditor(path("one.txt"));
  EditorWindow* two = mainWindow()->openInNewEditor(path("two.txt"));
  // Both texts are changed, otherwise their editors would close without a question.
  typeText(one, "+");
  typeText(two, "+");

  // Cancel at the first question: both stay, the program keeps running.
  ui_.answer(Answer::Cancel);
  EXPECT_FALSE(mainWindow()->closeEditorsForQuit());
  // Only the last editor was asked: Cancel ends the sequence before the first one's turn.
  EXPECT_EQ(ui_.texts(), QStringList{changed(path("two.txt"))});
  EXPECT_EQ(editorCount(), 2);

  // No to both: every editor closes, nothing is written.
  ui_.clear();
  ui_.answer(Answer::No);
  ui_.answer(Answer::No);
  EXPECT_TRUE(mainWindow()->closeEditorsForQuit());
  flush();
  EXPECT_EQ(ui_.texts(), (QStringList{changed(path("two.txt")), changed(path("one.txt"))}));
  EXPECT_EQ(editorCount(), 0);
  // The file lacks the "+" typed above, so No really dropped the change.
  EXPECT_EQ(readBytes(path("one.txt")), "1");
}

TEST_F(CloseTest, QuitStopsAtAnEditorWhoseSaveDidNotTakePlace) {
  EditorWindow* a = mainWindow()->newDocument();
  typeText(a, "unsaved");
  EditorWindow* b = mainWindow()->newDocument();  // unchanged: closes without a question
  (void)b;
  ui_.answer(Answer::Yes);
  ui_.fileName(std::nullopt);  // save as cancelled
  // The unchanged second editor closes first, then the first one asks, and its cancelled save
  // stops the sequence.
  EXPECT_FALSE(mainWindow()->closeEditorsForQuit());
  flush();
  // Editors closed before the stop are not brought back; only the one with unsaved text remains.
  EXPECT_EQ(editorCount(), 1);
  EXPECT_EQ(lastEditor(), a);
  EXPECT_TRUE(a->modified());
}

}  // namespace
}  // namespace rokuza::gui::test
