// First start and the start-up check, through the whole start-up sequence.
#include <QAction>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include "../app/shell_fixture.h"
#include "core/passwords/password_state.h"
#include "core/passwords/password_strength.h"
#include "core/passwords/verifier.h"
#include "gui/passwords/password_ask.h"
#include "gui/passwords/password_texts.h"

namespace rokuza::gui::testing {
namespace {

// Runs the whole start-up with scripted answers and checks what was asked, what was announced,
// what the session holds and what reached the disk. The answers are queued before start(), because
// the dialogs open and are answered inside that call. start() gives std::nullopt when the program
// goes on running and 0 when it ends. A test that starts more than once calls endProgram() and
// clears sui between rounds, since the notices are compared as one complete list.
const QString kWelcome = QString::fromUtf8(passtexts::kWelcome);
const QString kRegistered = QString::fromUtf8(passtexts::kRegistered);

using FirstStart = ShellTest;

TEST_F(FirstStart, MatchingPasswordsAreRegisteredAndStoredAtClose) {
  // This word must not rate as weak: the exact list of notices below has no room for the warning
  // that "abc" and "new" bring.
  typePassword("MyKagiWord");
  typePassword("MyKagiWord");
  ASSERT_EQ(start(), std::nullopt);
  EXPECT_EQ(sui.texts(), QStringList({kWelcome, kRegistered}));
  EXPECT_EQ(labels, QStringList({"パスワードの入力:", "確認のためもう一度入力"}));
  EXPECT_EQ(session().passwords.list.PasswordCount(), 1);
  // Registration changes only the memory; this flag marks the list as still to be written.
  EXPECT_TRUE(session().passwords.PassStoreDirty);
  EXPECT_TRUE(session().passwords.StartPassChecked);
  // Typed, it is the key of Type9 files for this run, and goes at the close.
  EXPECT_TRUE(session().currentPassword.equals(passwords::GuardedSecret("MyKagiWord")));
  // One password: no history commands.
  EXPECT_FALSE(child<QToolButton>(mainWindow(), "RekiPassBtn")->isEnabled());
  EXPECT_FALSE(child<QAction>(mainWindow(), "rekipassdsp")->isEnabled());
  // Nothing is written before the close.
  EXPECT_FALSE(fs::exists(storePath()));
  EXPECT_FALSE(fs::exists(iniPath()));

  EXPECT_TRUE(mainWindow()->close());
  EXPECT_TRUE(session().currentPassword.empty());
  // The second form under a salt of this installation's own, at the limits
  // of a Type9 key.
  ASSERT_EQ(storedEntries().size(), 1u);
  const std::string stored = storedEntries()[0];
  // The salt rules out a fixed expected text, so the word is derived again after the stored entry
  // and must reproduce it.
  EXPECT_EQ(passwords::verifierLike("MyKagiWord", stored), stored);
  auto params = passwords::verifierParams(stored);
  ASSERT_TRUE(params);
  EXPECT_EQ(params->opsLimit, 3u);
  // 256 << 20 is 268,435,456, or 256 MiB.
  EXPECT_EQ(params->memLimit, std::size_t{256} << 20);
  // The store never holds the typed text.
  EXPECT_EQ(readBytes(storePath()).find("MyKagiWord"), std::string::npos);
}

TEST_F(FirstStart, MismatchEndsWithoutWriting) {
  typePassword("abc");
  typePassword("abd");
  EXPECT_EQ(start(), 0);
  // "abc" is weak, yet no warning is listed: it comes only once the confirmation has matched.
  EXPECT_EQ(sui.texts(), QStringList({kWelcome, "入力誤り！　処理を中止します。"}));
  EXPECT_FALSE(fs::exists(storePath()));
}

TEST_F(FirstStart, CancelInEitherQuestionEnds) {
  // Round 0 cancels the first question, round 1 the confirmation.
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which);
    endProgram();
    sui.clear();
    if (which == 0) {
      cancelPassword();
    } else {
      typePassword("abc");
      cancelPassword();
    }
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(sui.texts(), QStringList({kWelcome}));
    EXPECT_FALSE(fs::exists(storePath()));
  }
}

TEST_F(FirstStart, EmptyFieldAndUnkeepablePasswordAreRefusedInTheDialog) {
  sui.dialog([](QDialog& d) {
    // The cast to a reference throws if some other dialog opens, so the script cannot answer the
    // wrong one.
    auto& dlg = dynamic_cast<PasswordDialog&>(d);
    EXPECT_EQ(child<QLineEdit>(dlg, "Password")
                  ->style()
                  ->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                              child<QLineEdit>(dlg, "Password")),
              '*');
    dlg.okClicked();  // empty: refused, the dialog stays
    // 0 is the result of a dialog not yet accepted.
    EXPECT_EQ(dlg.result(), 0);
    // The first question sets the password: its strength shows under the field.
    EXPECT_EQ(dlg.strengthText(), "");
    child<QLineEdit>(dlg, "Password")->setText("abc");
    EXPECT_EQ(dlg.strengthText(), "強度: 弱い");
    child<QLineEdit>(dlg, "Password")->setText("correct horse battery staple");
    EXPECT_EQ(dlg.strengthText(), "強度: 強い");
    // Back to a weak password, so that the warning expected after start() has a cause.
    child<QLineEdit>(dlg, "Password")->setText("abc");
    dlg.okClicked();
    return dlg.result();
  });
  // The confirmation shows no strength.
  sui.dialog([](QDialog& d) {
    auto& dlg = dynamic_cast<PasswordDialog&>(d);
    EXPECT_EQ(dlg.strengthText(), "");
    child<QLineEdit>(dlg, "Password")->setText("abc");
    dlg.okClicked();
    return dlg.result();
  });
  ASSERT_EQ(start(), std::nullopt);
  // A weak password is warned about once, and set all the same.
  EXPECT_EQ(sui.texts(),
            QStringList({kWelcome, "パスワードが未入力です",
                         QString::fromUtf8(passwords::kWeakPasswordWarning), kRegistered}));

  // A character CP932 cannot hold is refused and the question comes again.
  endProgram();
  // Removed after the program has ended, because a close writes the store. With a store left, the
  // next start would check the password instead of setting one.
  fs::remove(storePath());
  sui.clear();
  typePassword(QString::fromUtf8("pass😀"));
  typePassword("ok");
  typePassword("ok");
  ASSERT_EQ(start(), std::nullopt);
  EXPECT_EQ(sui.texts(),
            QStringList({kWelcome, QString::fromUtf8(kPasswordNotCp932Message),
                         QString::fromUtf8(passwords::kWeakPasswordWarning), kRegistered}));
}

TEST_F(FirstStart, DamagedStoreIsReportedThenSetUpAgain) {
  {
    // The inner block closes the stream, so the bytes are on disk before start() reads them.
    std::ofstream out(storePath(), std::ios::binary);
    out << "\xff"
        << "garbage that no encoder made"
        << "\xff";
  }
  typePassword("new");
  typePassword("new");
  ASSERT_EQ(start(), std::nullopt);
  ASSERT_EQ(sui.texts().size(), 4);
  EXPECT_FALSE(sui.texts()[0].isEmpty());
  EXPECT_EQ(sui.texts()[1], kWelcome);
  EXPECT_EQ(sui.texts()[2], QString::fromUtf8(passwords::kWeakPasswordWarning));  // "new"
  EXPECT_EQ(sui.texts()[3], kRegistered);
}

using StartupCheck = ShellTest;

TEST_F(StartupCheck, ArgumentsDecideWhetherThePasswordIsAsked) {
  struct Case {
    QStringList args;
    bool asks;
  };
  // The extension counts in all capitals or all small letters: .SEC and .sec ask, while .Sec
  // passes unasked like .TXT. A first argument of D and a digit asks even when no .SEC follows, as
  // in D9 A B.
  const Case cases[] = {
      {{}, true},
      {{"MEMO.TXT"}, false},
      {{"DATA.Sec"}, false},
      {{"/tmp/data.sec"}, true},
      {{"A.SEC"}, true},
      {{"D3", "A.TXT", "B.SEC"}, true},
      {{"d0", "B.SEC"}, true},
      {{"D9", "A", "B"}, true},
      {{"AB"}, true},
  };
  // The last entry is the current password; "old" is history.
  writeStore({"old", "pass"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    endProgram();
    sui.clear();
    labels.clear();
    if (c.asks) typePassword("pass");
    ASSERT_EQ(start(c.args), std::nullopt);
    // A queued answer left over would mean the question never came.
    EXPECT_TRUE(sui.scriptDone());
    EXPECT_EQ(labels, c.asks ? QStringList({"パスワードの入力:"}) : QStringList());
    EXPECT_EQ(session().passwords.StartPassChecked, c.asks);
    EXPECT_EQ(session().currentPassword.equals(passwords::GuardedSecret("pass")), c.asks);
    EXPECT_FALSE(session().passwords.PassStoreDirty);
    EXPECT_TRUE(sui.texts().isEmpty());
    // Two passwords: the history commands are there.
    EXPECT_TRUE(child<QToolButton>(mainWindow(), "RekiPassBtn")->isEnabled());
  }
}

TEST_F(StartupCheck, CancelWrongOrHistoryPasswordEndsSilentlyWritingNothing) {
  writeStore({"old", "pass"});
  const std::string before = readBytes(storePath());
  // The empty string stands for Cancel. The others show that the comparison is exact: capitals and
  // a trailing space count, and a history password does not open the program.
  const QString wrong[] = {"", "Pass", "old", "pass "};
  for (const QString& w : wrong) {
    SCOPED_TRACE(w.toStdString());
    endProgram();
    sui.clear();
    if (w.isEmpty())
      cancelPassword();
    else
      typePassword(w);
    EXPECT_EQ(start(), 0);
    EXPECT_TRUE(sui.texts().isEmpty());
    EXPECT_EQ(readBytes(storePath()), before);
    EXPECT_FALSE(fs::exists(iniPath()));
  }
}

TEST_F(StartupCheck, OnePasswordDisablesHistoryCommands) {
  startRunning({"pass"});
  EXPECT_FALSE(child<QToolButton>(mainWindow(), "RekiPassBtn")->isEnabled());
  EXPECT_FALSE(child<QAction>(mainWindow(), "rekipassdsp")->isEnabled());
  // Still enabled, so a single password turns off just the history commands and not the password
  // buttons as a whole.
  EXPECT_TRUE(child<QToolButton>(mainWindow(), "PassUpBtn")->isEnabled());
}

TEST_F(StartupCheck, SearchIsRefusedWhenTheCheckWasSkipped) {
  writeStore({"pass"});
  // A lone .TXT argument starts the program without the password question, which leaves
  // StartPassChecked false.
  ASSERT_EQ(start({"MEMO.TXT"}), std::nullopt);
  mainWindow()->search();
  EXPECT_EQ(sui.texts(), QStringList({"起動時パスワード未検査のため、暗号ファイルは開けません"}));
}

}  // namespace
}  // namespace rokuza::gui::testing
