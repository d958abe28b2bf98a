// Type9 texts in the editor: saved under the session's password, opened with
// it or with the file's own password asked for, and kept under that one or
// encrypted again under the current one.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/base/error.h"
#include "core/fileops/type9_convert.h"
#include "editor_fixture.h"
#include "gui/editor/editor_texts.h"
#include "gui/passwords/password_ask.h"
#include "gui/passwords/password_dialog.h"
#include "gui/platform/keyed_password.h"
#include "gui/secfile/description_dialog.h"

namespace rokuza::gui::test {
namespace {

namespace et = editor_texts;
using passwords::GuardedSecret;

QString q(const char* s) {
  return QString::fromUtf8(s);
}

// The text of a Type9 file under this password, or nullopt when it does not open.
std::optional<std::string> openedWith(const std::string& file, const std::string& pw) {
  GuardedSecret secret(pw);
  fileops::PasswordUnlock unlock(&secret, {});
  try {
    return fileops::type9DecryptBytes(file, std::ref(unlock)).plain;
  } catch (const UserError&) {
    return std::nullopt;
  }
}

class Type9EditorTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    session().currentPassword.assign("new-pw");
    session().askPassword = [this](QWidget* parent, const QString& question) {
      return askPassword(ui_, parent, question);
    };
    // Said once a run (its own test below); not what these tests are about.
    session().passwords.weakKeyNoticeDue(passwords::GuardedSecret("weak"));
  }
  void answerPassword(const QString& pw) {
    ui_.dialog([this, pw](QDialog& d) {
      auto& dlg = dynamic_cast<PasswordDialog&>(d);
      asked << child<QLabel>(dlg, "Label1")->text();
      child<QLineEdit>(dlg, "Password")->setText(pw);
      dlg.okClicked();
      return dlg.result();
    });
  }
  void cancelPassword() {
    ui_.dialog([](QDialog& d) {
      auto& dlg = dynamic_cast<PasswordDialog&>(d);
      dlg.cancelClicked();
      return dlg.result();
    });
  }
  // The description dialog, checking it says the header stays readable.
  void describe(const QString& text) {
    ui_.dialog([text](QDialog& d) {
      auto& dlg = dynamic_cast<DescriptionDialog&>(d);
      EXPECT_TRUE(dlg.readableNoteShown());
      child<QLineEdit>(dlg, "Title")->setText(text);
      child<QPushButton>(dlg, "OKBtn")->click();
      return dlg.result();
    });
  }
  void writeUnder(const QString& name, const std::string& pw, const std::string& text) {
    secfile::HeaderFields f{"", "orig.txt", cp932("古い説明"), "2026-1-2"};
    writeBytes(path(name),
               fileops::type9EncryptBytes(text, f, fileops::makeKeyedWriteKey(GuardedSecret(pw))));
  }
  QStringList asked;
};

TEST_F(Type9EditorTest, SavedUnderTheCurrentPasswordOpensWithoutAQuestion) {
  writeBytes(path("MEMO.TXT"), "memo");
  EditorWindow* ed = mainWindow()->openInNewEditor(path("MEMO.TXT"));
  ASSERT_NE(ed, nullptr);
  mainWindow()->chooseType(9);
  typeText(ed, "\n秘密");
  ui_.answer(Answer::Yes);  // save as MEMO.SEC
  describe(q("鍵付き"));
  ui_.answer(Answer::No);  // no plain copy
  ASSERT_TRUE(ed->save());
  const std::string file = readBytes(path("MEMO.SEC"));
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(file[0], '\x09');
  EXPECT_EQ(openedWith(file, "new-pw"), cp932("memo\r\n秘密"));
  EXPECT_EQ(openedWith(file, "other"), std::nullopt);
  EXPECT_EQ(ed->type(), 9);

  ui_.clear();
  EditorWindow* again = mainWindow()->openInNewEditor(path("MEMO.SEC"));
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(ui_.texts().isEmpty()) << ui_.texts().join('|').toStdString();
  EXPECT_EQ(again->plainText(), "memo\n秘密");
  EXPECT_EQ(again->type(), 9);
  EXPECT_EQ(again->description, "鍵付き");
  EXPECT_TRUE(again->recordedPassword().empty());
}

TEST_F(Type9EditorTest, AnEarlierPasswordIsAskedForAndTheFileMayStayUnderIt) {
  writeUnder("OLD.SEC", "old-pw", cp932("昔の文"));
  answerPassword("wrong");
  answerPassword("old-pw");
  EditorWindow* ed = mainWindow()->openInNewEditor(path("OLD.SEC"));
  ASSERT_NE(ed, nullptr);
  EXPECT_EQ(asked, QStringList(2, q(fileops::kFormerPasswordQuestion)));
  EXPECT_EQ(ui_.texts(), QStringList{q(passwords::texts::kMismatch)});
  EXPECT_EQ(ed->plainText(), "昔の文");

  // Kept under its own password when the user declines the current one...
  ui_.clear();
  ui_.answer(Answer::No);
  describe(q("そのまま"));
  ASSERT_TRUE(ed->save());
  EXPECT_EQ(ui_.texts(), QStringList{q(et::kKeyedReencrypt)});
  EXPECT_EQ(openedWith(readBytes(path("OLD.SEC")), "old-pw"), cp932("昔の文"));
  // ...and under the current one, asked no more, once accepted.
  ui_.answer(Answer::Yes);
  describe(q("新しく"));
  ASSERT_TRUE(ed->save());
  EXPECT_EQ(openedWith(readBytes(path("OLD.SEC")), "new-pw"), cp932("昔の文"));
  ui_.clear();
  describe(q("もう一度"));
  ASSERT_TRUE(ed->save());
  EXPECT_TRUE(ui_.texts().isEmpty());
  EXPECT_EQ(openedWith(readBytes(path("OLD.SEC")), "new-pw"), cp932("昔の文"));
}

TEST_F(Type9EditorTest, RefusalsLeaveNoEditorAndNoFile) {
  writeUnder("OLD.SEC", "old-pw", "x");
  // Cancel: nothing more is said.
  cancelPassword();
  EXPECT_EQ(mainWindow()->openInNewEditor(path("OLD.SEC")), nullptr);
  EXPECT_TRUE(ui_.texts().isEmpty());
  // Three wrong answers.
  for (int i = 0; i < 3; ++i) answerPassword("wrong");
  EXPECT_EQ(mainWindow()->openInNewEditor(path("OLD.SEC")), nullptr);
  EXPECT_EQ(ui_.texts().last(), q(fileops::kKeyedWrongPasswordMessage));
  EXPECT_EQ(editorCount(), 0);

  // No typed password this run (the start-up check was skipped): no key to save under.
  session().currentPassword.wipe();
  writeBytes(path("N.TXT"), "n");
  EditorWindow* ed = mainWindow()->openInNewEditor(path("N.TXT"));
  ASSERT_NE(ed, nullptr);
  mainWindow()->chooseType(9);
  ui_.clear();
  ui_.answer(Answer::Yes);  // save as N.SEC
  ui_.answer(Answer::No);   // no plain copy
  EXPECT_FALSE(ed->save());
  EXPECT_TRUE(ui_.texts().contains(q(kNoKeyMessage))) << ui_.texts().join('|').toStdString();
  EXPECT_FALSE(QFile::exists(path("N.SEC")));
}

}  // namespace
}  // namespace rokuza::gui::test
