// The editor in English: its caption, menus, questions and notices.
#include <QMdiSubWindow>
#include <QPlainTextEdit>

#include "../english_walk.h"
#include "editor_fixture.h"
#include "gui/editor/editor_tools.h"
#include "gui/editor/find_replace_controller.h"
#include "gui/platform/find_dialog.h"
#include "gui/platform/replace_dialog.h"

namespace rokuza::gui::test {
namespace {

class EditorEnglish : public EditorTest {
 protected:
  // Made before the fixture's main window, gone after it.
  English english;
};

TEST_F(EditorEnglish, CaptionTextAndMenus) {
  ASSERT_TRUE(english.installed());
  EditorWindow* ed = mainWindow()->newDocument();
  ASSERT_NE(ed, nullptr);
  const QStringList texts = visibleTexts(*ed);
  EXPECT_TRUE(noJapanese(texts));
  for (const char* shown : {"Memo1.accessibleName: Text", "genfilemenu.title: Current File",
                            "writesyori.text: Save &As…", "fontset.text: F&ont…"})
    EXPECT_TRUE(texts.contains(shown)) << shown << "\n" << texts.join('\n').toStdString();
  EXPECT_EQ(ed->subWindow()->windowTitle(), "Untitled[*]");
}

TEST_F(EditorEnglish, FindAndReplaceNotices) {
  ASSERT_TRUE(english.installed());
  EditorWindow* ed = mainWindow()->newDocument();
  typeText(ed, "abab");
  FindReplaceController* find = ed->tools().find();
  for (const char* key : {"", "a", "zz"}) {
    find->findDialog()->setFindText(key);
    find->findNext();
  }
  ReplaceDialog* replace = find->replaceDialog();
  replace->setFindText("ab");
  find->replaceFromDialog(false);  // nothing to replace with
  replace->setReplaceText("x");
  child<QPlainTextEdit>(ed, "Memo1")->moveCursor(QTextCursor::Start);
  find->replaceFromDialog(false);  // find next comes first
  replace->setFindText("zz");
  find->replaceFromDialog(true);
  replace->setFindText("ab");
  child<QPlainTextEdit>(ed, "Memo1")->moveCursor(QTextCursor::Start);
  find->replaceFromDialog(true);
  EXPECT_EQ(ed->plainText(), "xx");
  ASSERT_EQ(ui_.texts().size(), 7) << ui_.texts().join('\n').toStdString();
  EXPECT_TRUE(noJapanese(ui_.texts()));
  EXPECT_EQ(ui_.texts().last(), "Occurrences replaced: 2");
}

TEST_F(EditorEnglish, SaveQuestionsAndRefusals) {
  ASSERT_TRUE(english.installed());
  writeBytes(path("a.txt"), "text\r\n");
  EditorWindow* ed = mainWindow()->openInNewEditor(path("a.txt"));
  ASSERT_NE(ed, nullptr);
  // A character a CP932 file cannot hold.
  typeText(ed, QString::fromUtf8("\xF0\x9F\x98\x80"));
  EXPECT_FALSE(ed->save());
  // An encryption type chosen for a text file: the name and the mode.
  ed->setType(3);
  ui_.answer(Answer::No);
  EXPECT_FALSE(ed->save());
  ui_.answer(Answer::No);
  EXPECT_FALSE(ed->saveAs());
  // A plain text under a name that starts with a dot.
  ed->setType(0);
  ui_.fileName(path(".hidden"));
  EXPECT_FALSE(ed->saveAs());
  // Closing a changed text.
  ui_.answer(Answer::Cancel);
  ed->closeDocument();
  EXPECT_FALSE(ed->isClosing());
  ASSERT_EQ(ui_.texts().size(), 5) << ui_.texts().join('\n').toStdString();
  EXPECT_TRUE(noJapanese(ui_.texts() + ui_.fileDialogTitles()));
  EXPECT_EQ(ui_.fileDialogTitles(), QStringList({"Save As"}));
}

}  // namespace
}  // namespace rokuza::gui::test
