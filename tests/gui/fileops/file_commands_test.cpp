// Delete, copy and move from the menu commands: the question, the wipe per
// setting, the zero-byte list taken along, and the file errors.
#include <fcntl.h>
#include <unistd.h>

#include <QKeyEvent>

#include "fileops_fixture.h"
#include "gui/fileops/file_job.h"

namespace rokuza::gui::test {
namespace {

using FileCommands = FileOpsTest;

// What the data of a file holds now, read through a descriptor opened
// before its name went.
struct HeldFile {
  // The open descriptor keeps the data readable after the name is deleted, which is how a test can
  // see whether the content was wiped.
  explicit HeldFile(const QString& path) : fd(::open(path.toStdString().c_str(), O_RDONLY)) {}
  ~HeldFile() { ::close(fd); }
  std::string bytes() const {
    std::string out;
    char buf[4096];
    ssize_t n;
    // pread takes its own offset, so bytes() can be called again with the same result. The loop
    // ends at 0 (end of file) or -1 (error), so a failed open gives an empty string.
    for (off_t at = 0; (n = ::pread(fd, buf, sizeof buf, at)) > 0; at += n) out.append(buf, n);
    return out;
  }
  int fd;
};

TEST_F(FileCommands, DeleteAsksThenWipesPerSettingAndTakesTheCompanion) {
  for (bool wipe : {true, false}) {
    sui.clear();
    session.settings.completedelchk = wipe;
    const QString sec = path("a.sec"), scx = path("a.SCX");
    const std::string data = sampleBytes(1200);
    writeBytes(sec, data);
    writeBytes(scx, "list");
    // This has to come before the delete, since the path no longer leads to the data afterwards.
    HeldFile held(sec);
    sui.fileName(sec);
    sui.answer(Answer::Yes);
    ops->deleteFiles();
    waitIdle();
    EXPECT_EQ(sui.fileDialogTitles(), QStringList({"ファイル削除処理"}));
    ASSERT_EQ(sui.shown().size(), 1u);
    EXPECT_EQ(sui.shown()[0].kind, MsgKind::Warning);
    EXPECT_EQ(sui.shown()[0].text, "本当に " + sec + " を削除してもいいですか？");
    EXPECT_FALSE(exists(sec));
    EXPECT_FALSE(exists(scx));  // a.sec counts as ".SEC"
    // With wiping, the 1200 bytes have given way to 1500 spaces, so the file ended longer than its
    // data. Without it, the original bytes are still there behind the removed name.
    EXPECT_EQ(held.bytes(), wipe ? std::string(1500, ' ') : data);
  }
}

// With wiping on, a file with another name is not erased by the wipe: the
// user is asked whether only the name should go.
TEST_F(FileCommands, DeleteOfAHardLinkedFileAsksWhetherOnlyTheNameGoes) {
  session.settings.completedelchk = true;
  const QString a = path("a.txt"), b = path("b.txt");
  writeBytes(a, "shared");
  ASSERT_EQ(::link(a.toStdString().c_str(), b.toStdString().c_str()), 0);
  // No comes first because it keeps a.txt for the second round, while Yes removes it.
  for (Answer answer : {Answer::No, Answer::Yes}) {
    sui.clear();
    sui.answer(Answer::Yes);
    // The first answer agrees to the deletion, this one to removing the name alone.
    sui.answer(answer);
    std::optional<bool> result;
    ops->deleteFile(a, [&](bool deleted) { result = deleted; });
    waitIdle();
    ASSERT_EQ(sui.shown().size(), 2u);
    EXPECT_EQ(sui.shown()[1].text,
              "このファイルには別の名前(ハードリンク)があるため、内容を消去できません。"
              "名前だけ削除しますか？");
    EXPECT_EQ(result, answer == Answer::Yes);
    EXPECT_EQ(exists(a), answer == Answer::No);
    // The other name still reads "shared" after either answer, so nothing was overwritten through
    // a.txt.
    EXPECT_EQ(readBytes(b), "shared");
  }
}

// Both ways of not deleting report false before deleteFile returns, so neither needs waitIdle.
TEST_F(FileCommands, DeleteAnsweredNoOrFailingReportsFalse) {
  const QString name = path("keep.txt");
  writeBytes(name, "keep");
  std::optional<bool> result;
  sui.answer(Answer::No);
  ops->deleteFile(name, [&](bool deleted) { result = deleted; });
  EXPECT_EQ(result, false);
  EXPECT_EQ(readBytes(name), "keep");

  // A name that is gone by the time of the answer.
  session.settings.completedelchk = false;
  // Without the reset, the false left from the first half would satisfy the check below even if
  // the callback never ran.
  result.reset();
  sui.clear();
  sui.answer(Answer::Yes);
  ops->deleteFile(path("gone.txt"), [&](bool deleted) { result = deleted; });
  EXPECT_EQ(result, false);
  // The delete question is recorded first, so the error is the last text.
  EXPECT_EQ(sui.texts().last(), path("gone.txt") + " は存在しません\n削除処理を中止します！");
}

TEST_F(FileCommands, CopyAndMoveTakeTheCompanionAlong) {
  // The length is given because the literal holds zero bytes; without it the string would end
  // after the first byte.
  const std::string body = sampleBytes(20000), list("\x05\0\0\0", 4);
  writeBytes(path("X.SEC"), body);
  writeBytes(path("X.SCX"), list);

  scriptPair(path("X.SEC"), path("Y.SEC"));
  ops->copyFiles();
  // The wait cursor is expected as soon as copyFiles returns, before any event is handled.
  EXPECT_EQ(window->cursor().shape(), Qt::WaitCursor);
  waitIdle();
  EXPECT_EQ(readBytes(path("Y.SEC")), body);
  EXPECT_EQ(readBytes(path("Y.SCX")), list);
  // A copy leaves both source files in place, and the move below needs them.
  EXPECT_TRUE(exists(path("X.SEC")) && exists(path("X.SCX")));

  scriptPair(path("X.SEC"), path("Z.SEC"));
  ops->moveFiles();
  waitIdle();
  EXPECT_EQ(readBytes(path("Z.SEC")), body);
  EXPECT_EQ(readBytes(path("Z.SCX")), list);
  EXPECT_FALSE(exists(path("X.SEC")));
  EXPECT_FALSE(exists(path("X.SCX")));
  // One pair dialog for each command.
  EXPECT_EQ(sui.dialogTitles(), QStringList({"ダイレクト変換", "ダイレクト変換"}));
  EXPECT_TRUE(sui.texts().isEmpty());
  EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(FileCommands, MoveThatCannotCreateTheDestinationKeepsTheSource) {
  writeBytes(path("s.txt"), "source");
  // The parent directories do not exist, so the destination cannot be created, and the source has
  // to survive that.
  const QString dst = path("no/such/dir/t.txt");
  scriptPair(path("s.txt"), dst);
  ops->moveFiles();
  waitIdle();
  ASSERT_EQ(sui.texts().size(), 1);
  EXPECT_TRUE(sui.texts()[0].startsWith("ファイル " + dst + " を作成できません"))
      << sui.texts()[0].toStdString();
  EXPECT_EQ(readBytes(path("s.txt")), "source");
}

TEST_F(FileCommands, EscInTheWindowStopsACopyAndLeavesNoCopy) {
  writeBytes(path("X.SEC"), sampleBytes(3 << 20));
  writeBytes(path("X.SCX"), "list");
  Gate gate;
  gate.install(ops->job());
  scriptPair(path("X.SEC"), path("Y.SEC"));
  ops->copyFiles();
  ASSERT_TRUE(waitFor([&] { return gate.reached.load(); }));
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(window.get(), &esc);
  // The job is still held by the gate, so this sees the request itself and not yet its effect.
  EXPECT_TRUE(ops->job().cancelRequested());
  // Releasing before Esc could let the copy finish before the stop arrives.
  gate.release = true;
  waitIdle();
  // Neither a partial copy nor its companion may remain, and a stop by the user brings no message.
  EXPECT_FALSE(exists(path("Y.SEC")));
  EXPECT_FALSE(exists(path("Y.SCX")));
  EXPECT_TRUE(sui.texts().isEmpty());
}

TEST(ProgressText, ShowsPercentBytesAndRate) {
  const struct {
    std::uint64_t done, total;
    double seconds;
    const char* want;
  } rows[] = {
      {0, 0, 0, "複写中"},
      {512, 1000, 1, "複写中 51% 512/1000 B 512 B/s"},
      {1 << 30, 2ull << 30, 4, "複写中 50% 1.00/2.00 GB 256 MB/s"},
      {3 << 20, 2 << 20, 2, "複写中 100% 2.00/2.00 MB 1.0 MB/s"},
  };
  // 512 of 1000 is 51.2 and shows as 51%. 1 GB in 4 seconds gives 256 MB/s, counted in steps of
  // 1024. When done passes the total, as with 3 MB of 2 MB, it is held at the total: 100%,
  // 2.00/2.00 and 2 MB in 2 seconds, so 1.0 MB/s and not 1.5. A total of zero leaves just the
  // verb.
  for (const auto& r : rows)
    EXPECT_EQ(progressText("複写中", r.done, r.total, r.seconds), QString(r.want));
}

}  // namespace
}  // namespace rokuza::gui::test
