// Direct encryption and decryption from the menu commands and the command
// line: notices, the description dialog, the recorded password, the input
// setting, refused files, and a stopped job leaving nothing behind.
#include <QDir>
#include <QFile>
#include <QThread>
#include <QToolButton>

#include "core/fileops/direct_convert.h"
#include "core/passwords/password_state.h"
#include "core/secfile/title_read.h"
#include "core/text/cp932.h"
#include "fileops_fixture.h"
#include "gui/platform/cursors.h"

namespace rokuza::gui::test {
namespace {

using Conversion = FileOpsTest;

// The notice comes before any dialog, so no dialog script is queued.
TEST_F(Conversion, NoTypeChosenStopsBeforeTheDialog) {
  cipherType = 0;
  ops->directEncrypt();
  EXPECT_EQ(sui.texts(), QStringList({"暗号化タイプを指定して下さい"}));
  EXPECT_TRUE(sui.dialogTitles().isEmpty());
}

// The list of dialog titles stays empty: the refusal comes before any file name is asked for.
TEST_F(Conversion, DecryptionIsRefusedWithoutTheStartupCheck) {
  session.passwords.StartPassChecked = false;
  ops->directDecrypt();
  EXPECT_EQ(sui.texts(), QStringList({"起動時パスワード未検査のため、暗号ファイルは開けません"}));
  EXPECT_TRUE(sui.dialogTitles().isEmpty());
}

// Goes round twice, with the password recorded in the header and without. Both files must decrypt,
// so the record is no condition for reading a file.
TEST_F(Conversion, RoundTripRestoresEveryByteAndRecordsThePasswordPerSetting) {
  const std::string data = sampleBytes(100000);  // zero bytes included
  const QString in = path("data.bin");
  writeBytes(in, data);
  for (bool record : {true, false}) {
    const QString name = record ? "on" : "off";
    const QString sec = path(name + ".SEC"), back = path(name + ".out");
    sui.clear();
    session.settings.passoutchk = record;
    encryptFile(in, sec);
    EXPECT_EQ(sui.dialogTitles(), QStringList({"ダイレクト変換", "暗号化ファイル説明入力"}));
    EXPECT_EQ(shownSource, in);
    EXPECT_TRUE(sui.texts().isEmpty()) << sui.texts().join("|").toStdString();

    // Reads the header straight from the file, apart from the decryption below, to see what was
    // really written.
    auto head = secfile::SecTitleReadFile(sec.toStdString(), session.passwords.list);
    ASSERT_EQ(head.status, secfile::HeaderStatus::Ok);
    EXPECT_EQ(head.type, 3);
    // With the setting off the header still reads as Ok, but its password field is empty.
    EXPECT_EQ(head.fields.password, record ? kCurPass : std::string());
    EXPECT_EQ(head.fields.description, *text::toCp932("説明"));
    EXPECT_TRUE(exists(path(name + ".SCX")));

    scriptPair(sec, back);
    ops->directDecrypt();
    waitIdle();
    EXPECT_EQ(readBytes(back), data);
    EXPECT_TRUE(exists(in));
    EXPECT_TRUE(sui.scriptDone());
  }
}

// A file without record read with a ".SCO" list left by an interrupted
// encryption: the outcome names the list, since nothing confirms it.
TEST_F(Conversion, AnAsideListUsedForAFileWithoutRecordIsNamed) {
  // The length is given because a string built from the literal alone would end at the zero byte.
  const std::string data = std::string("a\0b", 3);
  writeBytes(path("d.bin"), data);
  fileops::EncryptOptions o;
  o.type = 4;
  o.header = {"", "d.bin", "", "2026-1-1"};
  // The core is called directly here, which lets the test choose this option itself.
  o.integrityRecord = false;  // as the files of before
  fileops::directEncrypt(path("d.bin").toStdString(), path("d.SEC").toStdString(), o);
  // After the rename only the ".SCO" list is left beside the file, so the decryption has no ".SCX"
  // to use.
  ASSERT_TRUE(QFile::rename(path("d.SCX"), path("d.SCO")));
  scriptPair(path("d.SEC"), path("d.out"));
  ops->directDecrypt();
  waitIdle();
  EXPECT_EQ(readBytes(path("d.out")), data);
  // The bytes come back right, and still there is one message: it names the list that was used.
  ASSERT_EQ(sui.texts().size(), 1);
  EXPECT_TRUE(sui.texts()[0].contains(path("d.SCO"))) << sui.texts()[0].toStdString();
}

TEST_F(Conversion, AnEmptyFileGoesThereAndBack) {
  const QString in = path("empty.txt"), sec = path("empty.SEC"), back = path("empty.out");
  writeBytes(in, "");
  encryptFile(in, sec);
  // Even without content the output holds more than one byte, while no ".SCX" list is written
  // beside it.
  EXPECT_GT(readBytes(sec).size(), 1u);
  EXPECT_FALSE(exists(path("empty.SCX")));
  scriptPair(sec, back);
  ops->directDecrypt();
  waitIdle();
  // Tells an empty output from no output at all.
  EXPECT_TRUE(exists(back));
  EXPECT_EQ(readBytes(back), "");
}

TEST_F(Conversion, CancelledDescriptionWritesNothing) {
  const QString in = path("a.bin"), out = path("a.SEC");
  writeBytes(in, std::string("with\0zero", 9));
  scriptPair(in, out);
  scriptDescription(false);
  ops->directEncrypt();
  // No job was started, so the test checks at once instead of waiting for one to end.
  EXPECT_FALSE(ops->busy());
  EXPECT_FALSE(exists(out));
  EXPECT_FALSE(exists(path("a.SCX")));
  EXPECT_TRUE(sui.texts().isEmpty());
}

TEST_F(Conversion, FileOfAForeignPasswordIsRefused) {
  const QString in = path("plain.txt"), sec = path("foreign.SEC"), out = path("foreign.TXT");
  writeBytes(in, "secret");
  fileops::EncryptOptions o;
  o.type = 5;
  // Encrypted through the core under the foreign password, so the session has to refuse it by
  // itself.
  o.header.password = kForeignPass;
  fileops::directEncrypt(in.toStdString(), sec.toStdString(), o);

  scriptPair(sec, out);
  ops->directDecrypt();
  waitIdle();
  EXPECT_EQ(sui.texts(), QStringList({"パスワードが一致しません。"}));
  // The refusal must not leave an empty or partial output behind.
  EXPECT_FALSE(exists(out));
}

// The input goes in both directions: x.txt after the encryption and x.SEC after the decryption.
// Each time the output is checked as well, since by then it is the only copy.
TEST_F(Conversion, InputGoesAfterSuccessWhenNotKept) {
  session.settings.directinfilechk = false;
  session.settings.completedelchk = false;
  const QString in = path("x.txt"), sec = path("x.SEC"), back = path("x.out");
  writeBytes(in, "text to move over");
  encryptFile(in, sec);
  EXPECT_FALSE(exists(in));
  EXPECT_TRUE(exists(sec));
  scriptPair(sec, back);
  ops->directDecrypt();
  waitIdle();
  EXPECT_FALSE(exists(sec));
  EXPECT_EQ(readBytes(back), "text to move over");
}

TEST_F(Conversion, CommandLineWithOneNameAsksForTheOutput) {
  const QString in = path("c.txt"), out = path("c.SEC");
  writeBytes(in, "command line");
  int finished = 0;
  QObject::connect(ops, &FileOperations::commandLineFinished, [&] { ++finished; });
  // Noted while the dialog is open, as the focus can be read only then, and checked at the end.
  bool focusOnOutput = false;
  sui.dialog([&](QDialog& d) {
    auto& p = dynamic_cast<FilePairDialog&>(d);
    focusOnOutput = p.focusWidget() == on(p).OutFileName;
    EXPECT_EQ(on(p).InFileName->text(), in);
    EXPECT_EQ(on(p).OutFileName->text(), "");
    // The dialog opens with the input filled in and the output empty; the script adds the name
    // that is missing.
    on(p).OutFileName->setText(out);
    on(p).OKBtn->click();
    return p.result();
  });
  scriptDescription(true);
  ops->commandLineConversion(3, in, QString());
  EXPECT_EQ(session.commandLineMode, 1);
  // The job runs on after the call returns, so its end is known from the signal.
  ASSERT_TRUE(waitFor([&] { return finished == 1; }));
  EXPECT_TRUE(focusOnOutput);
  EXPECT_TRUE(exists(out));
}

TEST_F(Conversion, CommandLineWithTwoNamesRunsWithoutTheDialog) {
  const QString in = path("d.txt"), sec = path("d.SEC"), back = path("d.out");
  writeBytes(in, "two names");
  int finished = 0;
  QObject::connect(ops, &FileOperations::commandLineFinished, [&] { ++finished; });
  scriptDescription(true);
  ops->commandLineConversion(4, in, sec);
  ASSERT_TRUE(waitFor([&] { return finished == 1; }));
  // The description is still asked for; only the dialog for the two names is left out.
  EXPECT_EQ(sui.dialogTitles(), QStringList({"暗号化ファイル説明入力"}));

  // Decryption checks the pair too: an existing output is not replaced unasked.
  writeBytes(back, "keep me");
  sui.answer(Answer::No);
  // A first argument of 0 decrypts, where the 4 above was the type to encrypt with.
  ops->commandLineConversion(0, sec, back);
  // The signal comes after a refusal too, so a caller waiting for it is not left hanging. The
  // count goes to 2 although nothing was written.
  ASSERT_TRUE(waitFor([&] { return finished == 2; }));
  EXPECT_EQ(readBytes(back), "keep me");
  sui.answer(Answer::Yes);
  ops->commandLineConversion(0, sec, back);
  ASSERT_TRUE(waitFor([&] { return finished == 3; }));
  EXPECT_EQ(readBytes(back), "two names");
}

TEST_F(Conversion, StoppedJobLeavesNothingAndShowsItsProgress) {
  // 6 << 20 is 6291456 bytes, which the progress panel shows as "6.00 MB".
  const std::string data = sampleBytes(6 << 20);
  const QString in = path("big.bin"), out = path("big.SEC");
  writeBytes(in, data);
  // The job is stopped before it can replace this file, so these bytes must still be there at the
  // end.
  writeBytes(out, "earlier file");
  Gate gate;
  // Installed before the command starts, so the job is held in the middle until the test sets
  // release.
  gate.install(ops->job());
  sui.answer(Answer::Yes);  // replace big.SEC
  scriptPair(in, out);
  scriptDescription(true);
  ops->directEncrypt();
  ASSERT_TRUE(ops->busy());
  EXPECT_EQ(window->cursor().shape(), conversionCursor().shape());

  // The window keeps handling events: the panel shows the progress.
  for (int i = 0; i < 500 && !progressp->text().contains('%'); ++i) {
    // The panel changes only when this thread handles events. The sleep after it gives the job
    // time, and 500 rounds limit the wait.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  EXPECT_TRUE(gate.reached);
  EXPECT_TRUE(progressp->text().startsWith("暗号化中 ")) << progressp->text().toStdString();
  EXPECT_TRUE(progressp->text().contains("/6.00 MB")) << progressp->text().toStdString();
  QToolButton* stop = ops->attachStatus(progressp, window->statusBar()).stopButton();
  EXPECT_TRUE(stop->isVisible());

  // Another command is asked to wait for its turn; one can wait.
  sui.clear();
  // One Yes for two commands: copyFiles() takes the waiting place with it, and moveFiles() is then
  // told that the place is taken.
  sui.answer(Answer::Yes);
  ops->copyFiles();
  ops->moveFiles();
  ASSERT_EQ(sui.texts().size(), 2);
  EXPECT_TRUE(
      sui.texts()[0].startsWith("ファイル処理を実行中です。終わってから、この処理を始めますか？"));
  EXPECT_TRUE(
      sui.texts()[1].startsWith("ファイル処理を実行中で、終わるのを待っている処理もあります。"));
  QString waited;
  // Queued before the stop, because the waiting copy opens its dialog as soon as the job is over.
  sui.dialog([&](QDialog& d) {
    waited = on(d).modename->text();
    on(d).CancelBtn->click();
    return d.result();
  });

  sui.clear();
  // The stop is asked for while the gate still holds the job. The other way round, the job could
  // finish first.
  stop->click();
  gate.release = true;
  waitIdle();
  // The waiting command may start a little after the job has ended, so its dialog is waited for as
  // well.
  ASSERT_TRUE(waitFor([&] { return !waited.isEmpty(); }));
  EXPECT_EQ(waited, "ファイル複写");
  EXPECT_TRUE(sui.texts().isEmpty());  // a stop is no failure to report
  EXPECT_EQ(progressp->text(), "処理を中止しました");
  EXPECT_FALSE(stop->isVisible());
  EXPECT_EQ(readBytes(out), "earlier file");
  EXPECT_FALSE(exists(path("big.SCX")));
  EXPECT_EQ(readBytes(in), data);
  EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
  // The two are big.bin and big.SEC. Hidden files are counted too, so a hidden temporary would
  // show.
  EXPECT_EQ(QDir(dirPath()).entryList(QDir::Files | QDir::Hidden).size(), 2);  // no temporary left
}

TEST_F(Conversion, CloseWhileRunningAsksAndStopsTheJob) {
  const QString in = path("big.bin"), out = path("big.SEC");
  writeBytes(in, sampleBytes(3 << 20));
  Gate gate;
  gate.install(ops->job());
  scriptPair(in, out);
  scriptDescription(true);
  ops->directEncrypt();
  // Sleeping is enough here: the flag is set from the job's own thread and needs no events on this
  // one.
  for (int i = 0; i < 500 && !gate.reached; ++i) QThread::msleep(5);
  ASSERT_TRUE(gate.reached);

  sui.answer(Answer::No);
  // A No leaves the job running and the window open.
  EXPECT_FALSE(ops->mayClose());
  EXPECT_TRUE(ops->busy());
  sui.answer(Answer::Yes);
  // Opened before the call, since mayClose() returns only once the job is over and this thread
  // cannot open the gate while inside it.
  gate.release = true;
  EXPECT_TRUE(ops->mayClose());
  EXPECT_FALSE(ops->busy());
  EXPECT_EQ(sui.texts(),
            QStringList(2, "ファイル処理を実行中です。処理を中止して終了してもいいですか？"));
  // Stopping on close leaves no output, just as the stop button does.
  EXPECT_FALSE(exists(out));
}

// The job ends while a command asks to wait for it: the command starts at
// once, instead of waiting for a job that is already over.
TEST_F(Conversion, CommandAskedToWaitStartsAtOnceWhenTheJobEndsMeanwhile) {
  const QString in = path("big.bin"), out = path("big.SEC");
  writeBytes(in, sampleBytes(3 << 20));
  Gate gate;
  gate.install(ops->job());
  scriptPair(in, out);
  scriptDescription(true);
  ops->directEncrypt();
  for (int i = 0; i < 500 && !gate.reached; ++i) QThread::msleep(5);
  ASSERT_TRUE(gate.reached);

  sui.clear();
  // Runs while the question is on the screen. No answer is queued, so the command can go on only
  // because the question is withdrawn.
  sui.whileAsked([&] {
    gate.release = true;
    waitIdle();
  });
  QString shown;
  sui.dialog([&](QDialog& d) {
    shown = on(d).modename->text();
    on(d).CancelBtn->click();
    return d.result();
  });
  ops->copyFiles();
  // Checked straight after copyFiles() returns, with no wait: the dialog came up inside that call.
  EXPECT_EQ(shown, "ファイル複写");
  EXPECT_EQ(sui.withdrawnTexts().size(), 1);
  EXPECT_TRUE(sui.scriptDone());
}

// The job ends while the close question is up: the question goes (nothing
// is left to stop) and the close goes on, as the user asked.
TEST_F(Conversion, CloseQuestionGoesWhenTheJobEndsMeanwhile) {
  const QString in = path("big.bin"), out = path("big.SEC");
  writeBytes(in, sampleBytes(3 << 20));
  Gate gate;
  gate.install(ops->job());
  scriptPair(in, out);
  scriptDescription(true);
  ops->directEncrypt();
  for (int i = 0; i < 500 && !gate.reached; ++i) QThread::msleep(5);
  ASSERT_TRUE(gate.reached);

  // Lets the job finish under the open question; again no answer is queued.
  sui.whileAsked([&] {
    gate.release = true;
    waitIdle();
  });
  // True here means that nothing is left to stop. In the test of the stopped close it comes from a
  // Yes, and there no output remains.
  EXPECT_TRUE(ops->mayClose());
  EXPECT_EQ(sui.withdrawnTexts(),
            QStringList{"ファイル処理を実行中です。処理を中止して終了してもいいですか？"});
  EXPECT_TRUE(sui.scriptDone());
  EXPECT_FALSE(ops->busy());
  EXPECT_TRUE(exists(out));  // the job ran to its end
}

}  // namespace
}  // namespace rokuza::gui::test
