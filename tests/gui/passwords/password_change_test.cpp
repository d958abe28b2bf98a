// The password change and the history dialog.
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>

#include "../app/shell_fixture.h"
#include "core/passwords/pass_store.h"
#include "core/passwords/password_strength.h"
#include "core/passwords/verifier.h"
#include "gui/passwords/password_history_dialog.h"
#include "gui/passwords/password_texts.h"

namespace rokuza::gui::testing {
namespace {

const QString kChanged = "パスワードの変更が完了しました";
const QString kMismatch = "パスワードが一致しません";

// Answers are queued on the scripted Ui before changePassword() runs and are used up in the order
// the questions come. A test that expects an early stop must queue only the answers up to that
// point.
class PasswordChange : public ShellTest {
 protected:
  // The whole change with every answer given.
  void scriptChange(const QString& current, const QString& fresh, const QString& again) {
    sui.answer(Answer::Yes);
    typePassword(current);
    typePassword(fresh);
    typePassword(again);
  }
  // The list holds verifiers, oldest first, with the current password last.
  std::vector<std::string> entries() const { return session().passwords.list.entries(); }
};

TEST_F(PasswordChange, NewPasswordIsAppendedAndEnablesTheHistory) {
  startRunning({"A"});
  EXPECT_FALSE(child<QToolButton>(mainWindow(), "RekiPassBtn")->isEnabled());
  scriptChange("A", "B", "B");
  mainWindow()->changePassword();
  // "B" is weak: said once before it is set, and set all the same.
  EXPECT_EQ(sui.texts(),
            QStringList({"パスワードを変更します",
                         QString::fromUtf8(passwords::kWeakPasswordWarning), kChanged}));
  // The opening question offers Yes and Cancel, and only Yes leads on to the three password
  // prompts.
  EXPECT_EQ(sui.shown()[0].kind, MsgKind::QuestionYesCancel);
  EXPECT_EQ(labels, QStringList({"現在パスワードを入力", "変更パスワードを入力",
                                 "確認のため、もう一度入力"}));
  EXPECT_EQ(entries(), std::vector<std::string>({verifierOf("A"), verifierOf("B")}));
  EXPECT_TRUE(session().passwords.PassStoreDirty);
  // The typed password itself is kept in the session beside its verifier in the list, and it must
  // follow every change or later Type9 work would use the former key.
  EXPECT_TRUE(session().currentPassword.equals(passwords::GuardedSecret("B")));  // the Type9 key
  EXPECT_TRUE(child<QToolButton>(mainWindow(), "RekiPassBtn")->isEnabled());
  EXPECT_TRUE(child<QAction>(mainWindow(), "rekipassdsp")->isEnabled());

  // Back to A: the two change places, the list does not grow.
  scriptChange("B", "A", "A");
  mainWindow()->changePassword();
  // A password already in the history moves to the end instead of being added again: [A, B]
  // becomes [B, A], still two entries.
  EXPECT_EQ(entries(), std::vector<std::string>({verifierOf("B"), verifierOf("A")}));

  // The close writes the new list.
  EXPECT_TRUE(mainWindow()->close());
  // The change only marked the store dirty. The close is what puts the new order on disk, so the
  // file is read back here.
  EXPECT_EQ(storedEntries(), std::vector<std::string>({verifierOf("B"), verifierOf("A")}));
}

// Choosing the current password again passes through the whole change and reports success. The
// entries stay as they were, yet the store is still marked dirty.
TEST_F(PasswordChange, ChangeToTheCurrentOneCompletesAndKeepsTheList) {
  startRunning({"A", "B"});
  scriptChange("B", "B", "B");
  mainWindow()->changePassword();
  EXPECT_EQ(sui.texts().last(), kChanged);
  EXPECT_EQ(entries(), std::vector<std::string>({verifierOf("A"), verifierOf("B")}));
  EXPECT_TRUE(session().passwords.PassStoreDirty);
}

TEST_F(PasswordChange, RefusalsLeaveTheListAsItWas) {
  startRunning({"A", "B"});
  // One copy serves all the refusals below, which run in the same window, so a change leaked by
  // any of them shows in the final comparison.
  const auto before = entries();

  // Not Yes to the first question: nothing asked.
  sui.answer(Answer::Cancel);
  mainWindow()->changePassword();
  EXPECT_TRUE(labels.isEmpty());

  // A history password is not the current one.
  sui.clear();
  sui.answer(Answer::Yes);
  // The current password is B. A is in the list but only as history, so the change stops after
  // this one prompt and no further passwords are queued.
  typePassword("A");
  mainWindow()->changePassword();
  EXPECT_EQ(sui.texts(), QStringList({"パスワードを変更します", kMismatch}));

  // The confirmation differs.
  sui.clear();
  // The confirmation differs only in case, so the comparison must be case sensitive.
  scriptChange("B", "C", "c");
  mainWindow()->changePassword();
  EXPECT_EQ(sui.texts().last(), "パスワード入力ミス！　始めからやり直してください");

  // Cancel in each of the three questions: silent.
  for (int at = 0; at < 3; ++at) {
    sui.clear();
    sui.answer(Answer::Yes);
    // Answers the prompts before the cancelled one: none for at = 0, B for at = 1, B and then C
    // for at = 2. In the last round only the opening question is shown, so any warning about a
    // weak new password has to wait for the confirmation.
    for (int i = 0; i < at; ++i) typePassword(i == 0 ? "B" : "C");
    cancelPassword();
    mainWindow()->changePassword();
    EXPECT_EQ(sui.texts(), QStringList({"パスワードを変更します"})) << at;
    // Leftover answers would mean the cancel was not reached at the intended prompt.
    EXPECT_TRUE(sui.scriptDone());
  }
  EXPECT_EQ(entries(), before);
  EXPECT_FALSE(session().passwords.PassStoreDirty);

  // Closing without a change writes nothing.
  const std::string stored = readBytes(storePath());
  // Equal bytes cannot reveal a rewrite with the same content, so the time is checked too. Moving
  // it back an hour makes any write stand out even where file times are coarse, and it is read
  // back because the file system may round it.
  fs::last_write_time(storePath(), fs::file_time_type::clock::now() - std::chrono::hours(1));
  const auto stamp = fs::last_write_time(storePath());
  EXPECT_TRUE(mainWindow()->close());
  EXPECT_EQ(readBytes(storePath()), stored);
  EXPECT_EQ(fs::last_write_time(storePath()), stamp);
}

TEST_F(PasswordChange, TwentyEntriesAreRefusedBeforeAnyQuestion) {
  std::vector<std::string> pws;
  // p1 to p20 fill the list, with p20 as the current password and nineteen in the history.
  for (int i = 1; i <= 20; ++i) pws.push_back("p" + std::to_string(i));
  startRunning(pws);
  mainWindow()->changePassword();
  EXPECT_EQ(sui.texts(),
            QStringList({"パスワード履歴が制限数を超えようとしています。履歴パスワードを"
                         "どれか削除しなければ現在のパスワードは変更できません"}));
  EXPECT_TRUE(labels.isEmpty());

  // After one history deletion it is possible again.
  session().passwords.deleteHistory({0});
  sui.clear();
  scriptChange("p20", "p21", "p21");
  mainWindow()->changePassword();
  EXPECT_EQ(sui.texts().last(), kChanged);
  // Deleting history index 0 dropped p1 and left 19 entries, and p21 brings the list back to 20.
  // Reaching the limit is allowed; starting a change from it is not.
  EXPECT_EQ(session().passwords.list.PasswordCount(), 20);
}

class History : public PasswordChange {
 protected:
  // Opens the history dialog with this password; step runs inside it.
  void openWith(const QString& pw, std::function<void(PasswordHistoryDialog&)> step) {
    typePassword(pw);
    sui.dialog([step](QDialog& d) {
      // The reference cast throws if some other dialog opens, so step never runs on the wrong one.
      auto& dlg = dynamic_cast<PasswordHistoryDialog&>(d);
      step(dlg);
      dlg.closeClicked();
      return dlg.result();
    });
    mainWindow()->showPasswordHistory();
  }
  static QStringList lines(PasswordHistoryDialog& d) {
    QStringList out;
    for (int i = 0; i < child<QListWidget>(d, "prekilst")->count(); ++i)
      out << child<QListWidget>(d, "prekilst")->item(i)->text();
    return out;
  }
};

TEST_F(History, AStoreOfTheFirstFormIsUpgradedAtStartAndKeepsItsFirstFormInTheHistory) {
  const passwords::SetTime at{2026, 12, 20, 10, 15};
  passwords::PassStoreSave(passwords::PasswordList({passwords::makeFirstFormVerifier("old"),
                                                    passwords::makeFirstFormVerifier("cur")},
                                                   {at, at}),
                           storePath());
  typePassword("cur");
  ASSERT_EQ(start(), std::nullopt);
  // Written at once, not only at the close.
  auto onDisk = passwords::PassStoreLoad(storePath()).list;
  // Two stored entries become three: both first form verifiers stay as history, and a new RZ2$
  // verifier for the same password "cur" is added as the current one.
  ASSERT_EQ(onDisk.PasswordCount(), 3);
  EXPECT_TRUE(onDisk.current().starts_with("RZ2$"));
  EXPECT_EQ(onDisk.history()[1], passwords::makeFirstFormVerifier("cur"));
  sui.clear();
  QStringList shown;
  // Opening with "old" also shows that a history password kept only in the first form is still
  // accepted.
  openWith("old", [&](PasswordHistoryDialog& d) { shown = lines(d); });
  EXPECT_EQ(shown, QStringList({"1: 2026-12-20 10:15 に設定 (旧形式)",
                                "2: 2026-12-20 10:15 に設定 (旧形式)"}));
  EXPECT_TRUE(sui.texts().isEmpty()) << sui.texts().join('|').toStdString();
}

TEST_F(History, OpensWithAnyListedPasswordAndShowsWhenEachWasSet) {
  // The middle entry comes from a store of before the dates were kept.
  passwords::PassStoreSave(
      passwords::PasswordList({verifierOf("A"), verifierOf("B"), verifierOf("C")},
                              {passwords::SetTime{2026, 12, 20, 10, 15}, std::nullopt,
                               passwords::SetTime{2026, 12, 21, 9, 5}}),
      storePath());
  typePassword("C");
  ASSERT_EQ(start(), std::nullopt);
  sui.clear();
  // A is a history entry and C the current one; either opens the dialog.
  for (const QString& pw : {QString("A"), QString("C")}) {
    QStringList shown;
    QString current;
    openWith(pw, [&](PasswordHistoryDialog& d) {
      shown = lines(d);
      current = child<QLabel>(d, "genpass")->text();
    });
    // Only history is listed, and the undated entry keeps its place and number. The current
    // password's time appears in the label instead.
    EXPECT_EQ(shown, QStringList({"1: 2026-12-20 10:15 に設定", "2: 設定日時の記録なし"}));
    EXPECT_EQ(current, "2026-12-21 09:05 に設定");
  }
  EXPECT_EQ(sui.dialogTitles().last(), "パスワード履歴　保守画面");

  sui.clear();
  // X matches no entry, so no dialog step is queued: the mismatch notice must end the command
  // before the history opens.
  typePassword("X");
  mainWindow()->showPasswordHistory();
  EXPECT_EQ(sui.texts(), QStringList({kMismatch}));
  EXPECT_TRUE(sui.scriptDone());
}

TEST_F(History, DeletesTheSelectedEntriesOnly) {
  startRunning({"A", "B", "C", "D", "E"});
  QStringList after;
  openWith("E", [&](PasswordHistoryDialog& d) {
    // Nothing selected: a notice, no question.
    d.deleteSelected();
    EXPECT_EQ(sui.texts(), QStringList({"削除対象のパスワードが選択されていません"}));
    // The rows are A, B, C, D, since the current E is not listed. Rows 0 and 2 select A and C,
    // leaving a gap between them.
    child<QListWidget>(d, "prekilst")->item(0)->setSelected(true);
    child<QListWidget>(d, "prekilst")->item(2)->setSelected(true);
    // Cancel to the warning keeps everything and the selection.
    sui.answer(Answer::Cancel);
    d.deleteSelected();
    EXPECT_EQ(child<QListWidget>(d, "prekilst")->count(), 4);
    EXPECT_TRUE(child<QListWidget>(d, "prekilst")->item(2)->isSelected());
    // The rows are not selected again, so this deletion relies on the selection surviving the
    // cancelled warning.
    sui.answer(Answer::Yes);
    d.deleteSelected();
    after = lines(d);
  });
  // Index 0 is the notice for an empty selection, so index 1 is the warning that was cancelled.
  EXPECT_EQ(sui.shown()[1].kind, MsgKind::WarningYesCancel);
  EXPECT_EQ(
      sui.texts()[1],
      "このパスワードを使用して暗号化したファイルがあると、以後開けなくなります。いいですか？");
  EXPECT_EQ(after.size(), 2);
  // Both indexes refer to the list before deletion. Removing row 0 first and then row 2 of the
  // shortened list would take D instead of C and leave B, C, E.
  EXPECT_EQ(entries(),
            std::vector<std::string>({verifierOf("B"), verifierOf("D"), verifierOf("E")}));
  EXPECT_TRUE(session().passwords.PassStoreDirty);
}

TEST_F(History, DeletingAllHistoryDisablesTheCommandsWhenClosed) {
  startRunning({"A", "B", "C"});
  openWith("C", [&](PasswordHistoryDialog& d) {
    const QString current = child<QLabel>(d, "genpass")->text();
    child<QListWidget>(d, "prekilst")->selectAll();
    sui.answer(Answer::Yes);
    d.deleteSelected();
    EXPECT_EQ(child<QListWidget>(d, "prekilst")->count(), 0);
    // Clearing the history must not touch the current entry, so its label reads the same as
    // before.
    EXPECT_EQ(child<QLabel>(d, "genpass")->text(), current);
  });
  EXPECT_EQ(session().passwords.list.PasswordCount(), 1);
  // The button and the menu action are checked after the dialog has closed, when a single entry
  // means there is no history left to show.
  EXPECT_FALSE(child<QToolButton>(mainWindow(), "RekiPassBtn")->isEnabled());
  EXPECT_FALSE(child<QAction>(mainWindow(), "rekipassdsp")->isEnabled());
  EXPECT_TRUE(mainWindow()->close());
  EXPECT_EQ(storedEntries(), std::vector<std::string>({verifierOf("C")}));
}

}  // namespace
}  // namespace rokuza::gui::testing
