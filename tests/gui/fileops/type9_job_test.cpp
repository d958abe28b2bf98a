// Type9 direct conversions run as file jobs: progress, stop, and the
// question for a file's former password asked on the GUI thread while the
// job waits.
#include <QApplication>
#include <QDir>
#include <QThread>
#include <QToolButton>

#include "core/fileops/progress.h"
#include "core/fileops/type9_convert.h"
#include "core/passwords/password_texts.h"
#include "fileops_fixture.h"

namespace rokuza::gui::test {
namespace {

class Type9Jobs : public FileOpsTest {
 protected:
  void SetUp() override {
    FileOpsTest::SetUp();
    cipherType = 9;
    session.currentPassword.assign("pass");
    // Said once a run (its own test below); not what these tests are about.
    session.passwords.weakKeyNoticeDue(passwords::GuardedSecret("weak"));
  }
  // Type9 under the current password, to the end of the job.
  void encryptUnder(const std::string& password, const QString& in, const QString& out) {
    session.currentPassword.assign(password);
    encryptFile(in, out);
    ASSERT_TRUE(sui.texts().isEmpty()) << sui.texts().join('|').toStdString();
    ASSERT_EQ(readBytes(out).substr(0, 1), "\x09");
  }
  // Answers the former-password question with each of answers in turn
  // (nullopt cancels), recording whether it was asked on the GUI thread.
  void answerPasswords(std::vector<std::optional<QString>> answers) {
    session.askPassword = [this, answers, i = std::size_t(0)](
                              QWidget*, const QString& question) mutable -> std::optional<QString> {
      asked << question;
      onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
      return i < answers.size() ? answers[i++] : std::nullopt;
    };
  }
  int fileCount() const { return QDir(dirPath()).entryList(QDir::Files | QDir::Hidden).size(); }

  QStringList asked;
  bool onGuiThread = true;
};

TEST(Type9WeakKey, TheFirstEncryptionUnderAWeakPasswordSaysSoOnce) {
  passwords::PasswordState state;
  EXPECT_FALSE(state.weakKeyNoticeDue(passwords::GuardedSecret("correct horse battery staple")));
  EXPECT_TRUE(state.weakKeyNoticeDue(passwords::GuardedSecret("pass")));
  EXPECT_FALSE(state.weakKeyNoticeDue(passwords::GuardedSecret("pass")));
}

TEST_F(Type9Jobs, EncryptionAndDecryptionRunAsJobsAndRoundTrip) {
  const std::string data = sampleBytes((3 << 20) + 77);
  const QString in = path("data.bin"), sec = path("data.SEC"), back = path("back.bin");
  writeBytes(in, data);
  Gate gate;
  gate.install(ops->job());
  scriptPair(in, sec);
  scriptDescription(true, "鍵");
  ops->directEncrypt();
  ASSERT_TRUE(ops->busy());
  EXPECT_TRUE(titleDlg->readableNoteShown());
  ASSERT_TRUE(waitFor([&] { return progressp->text().contains('%'); }));
  EXPECT_TRUE(progressp->text().startsWith("暗号化中 ")) << progressp->text().toStdString();
  gate.release = true;
  waitIdle();
  EXPECT_TRUE(sui.texts().isEmpty()) << sui.texts().join('|').toStdString();
  EXPECT_EQ(readBytes(sec).substr(0, 1), "\x09");
  EXPECT_FALSE(exists(path("data.SCX")));
  EXPECT_EQ(readBytes(in), data);  // directinfilechk is on

  // Not kept this time: the input goes once the output is complete.
  session.settings.directinfilechk = false;
  scriptPair(sec, back);
  ops->directDecrypt();
  ASSERT_TRUE(ops->busy());
  waitIdle();
  EXPECT_TRUE(sui.texts().isEmpty()) << sui.texts().join('|').toStdString();
  EXPECT_EQ(readBytes(back), data);
  EXPECT_FALSE(exists(sec));
  EXPECT_TRUE(asked.isEmpty());  // the current password opened it
}

TEST_F(Type9Jobs, AStopInTheMiddleLeavesNoOutputAndTheInputUntouched) {
  const std::string data = sampleBytes(6 << 20);
  const QString plain = path("big.bin"), sec = path("big.SEC"), out = path("out.bin");
  writeBytes(plain, data);
  encryptUnder("pass", plain, sec);
  const std::string encrypted = readBytes(sec);
  struct Case {
    bool encrypt;
    QString in, out;
    const char* verb;
  };
  for (const Case& c :
       {Case{true, plain, path("other.SEC"), "暗号化中 "}, Case{false, sec, out, "解凍中 "}}) {
    SCOPED_TRACE(c.verb);
    writeBytes(c.out, "earlier file");
    Gate gate;
    gate.install(ops->job());
    sui.clear();
    sui.answer(Answer::Yes);  // replace the earlier file
    scriptPair(c.in, c.out);
    if (c.encrypt) scriptDescription(true);
    c.encrypt ? ops->directEncrypt() : ops->directDecrypt();
    ASSERT_TRUE(ops->busy());
    ASSERT_TRUE(waitFor([&] { return progressp->text().contains('%'); }));
    EXPECT_TRUE(progressp->text().startsWith(c.verb)) << progressp->text().toStdString();
    QToolButton* stop = ops->attachStatus(progressp, window->statusBar()).stopButton();
    EXPECT_TRUE(stop->isVisible());
    sui.clear();
    stop->click();
    gate.release = true;
    waitIdle();
    EXPECT_TRUE(sui.texts().isEmpty()) << sui.texts().join('|').toStdString();
    EXPECT_EQ(progressp->text(), QString::fromUtf8(fileops::kCancelledMessage));
    EXPECT_EQ(readBytes(c.out), "earlier file");
    EXPECT_EQ(readBytes(plain), data);
    EXPECT_EQ(readBytes(sec), encrypted);
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
  }
  EXPECT_EQ(fileCount(), 4);  // no temporary left
}

TEST_F(Type9Jobs, TheFormerPasswordIsAskedFromTheJobOnTheGuiThread) {
  const std::string data = sampleBytes((2 << 20) + 5);
  const QString in = path("a.bin"), sec = path("a.SEC"), back = path("back.bin");
  writeBytes(in, data);
  encryptUnder("former", in, sec);
  session.currentPassword.assign("pass");
  // A wrong answer first: the mismatch notice, then the question again.
  answerPasswords({QString("guess"), QString("former")});
  scriptPair(sec, back);
  ops->directDecrypt();
  ASSERT_TRUE(ops->busy());
  waitIdle();
  EXPECT_EQ(asked, QStringList(2, QString::fromUtf8(fileops::kFormerPasswordQuestion)));
  EXPECT_TRUE(onGuiThread);
  EXPECT_EQ(sui.texts(), QStringList({QString::fromUtf8(passwords::texts::kMismatch)}));
  EXPECT_EQ(readBytes(back), data);
}

TEST_F(Type9Jobs, ACancelledQuestionEndsTheJobQuietlyWithNoOutput) {
  const QString in = path("a.bin"), sec = path("a.SEC"), back = path("back.bin");
  writeBytes(in, "content");
  encryptUnder("former", in, sec);
  session.currentPassword.assign("pass");
  answerPasswords({std::nullopt});
  scriptPair(sec, back);
  ops->directDecrypt();
  waitIdle();
  EXPECT_EQ(asked.size(), 1);
  EXPECT_TRUE(sui.texts().isEmpty()) << sui.texts().join('|').toStdString();
  EXPECT_NE(progressp->text(), QString::fromUtf8(fileops::kCancelledMessage));
  EXPECT_FALSE(exists(back));
  EXPECT_EQ(fileCount(), 2);
}

TEST_F(Type9Jobs, ClosingWhileTheQuestionIsOpenStopsTheJobWithoutWaitingForIt) {
  const QString in = path("a.bin"), sec = path("a.SEC"), back = path("back.bin");
  writeBytes(in, "content");
  encryptUnder("former", in, sec);
  session.currentPassword.assign("pass");
  bool closed = false;
  // The window's close comes while the dialog is up: the job must end
  // without its answer, which is then dropped.
  session.askPassword = [&](QWidget*, const QString&) -> std::optional<QString> {
    sui.answer(Answer::Yes);
    closed = ops->mayClose();
    return QString("former");
  };
  scriptPair(sec, back);
  ops->directDecrypt();
  waitIdle();
  EXPECT_TRUE(closed);
  EXPECT_FALSE(ops->busy());
  EXPECT_EQ(sui.texts(),
            QStringList({"ファイル処理を実行中です。処理を中止して終了してもいいですか？"}));
  EXPECT_FALSE(exists(back));
  EXPECT_EQ(fileCount(), 2);
}

}  // namespace
}  // namespace rokuza::gui::test
