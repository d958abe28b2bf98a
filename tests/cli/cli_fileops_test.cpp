/*
 * Runs the tool's file commands (encrypt, decrypt, search, delete, copy, move) in a child process
 * and checks exit status, messages and the exact set of files left behind. The fixture prepares a
 * data directory with a password and a work directory; put writes inputs there, withPw or home.run
 * starts a command, and bytesOf and names inspect the result. File size limits and signal actions
 * are changed in the test process, because the child inherits them, so they must be in place
 * before the command starts.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <random>
#include <set>

#include "password_cli_harness.h"

using rokuza::clitest::CliHome;
using rokuza::clitest::CliRun;
using rokuza::clitest::contains;
using rokuza::clitest::names;
namespace fs = std::filesystem;

namespace {

// The newline ends one password line on stdin. SetUp sends the string twice, because password init
// reads the password and its repetition.
const std::string kPw = "pw-秘密\n";

std::string bytesOf(const fs::path& p) {
  return rokuza::clitest::slurp(p);
}

// The temporary stream is destroyed at the semicolon, so the bytes are flushed and the file closed
// before a command reads it.
void put(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// mt19937 gives the same sequence for a seed on every platform, so a failing content can be
// reproduced from its size and seed.
std::string randomBytes(std::size_t n, unsigned seed) {
  std::mt19937 g(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(g() & 0xFF);
  return s;
}

// A data directory with a password store, and a work directory beside it.
class CliFiles : public ::testing::Test {
 protected:
  // The running test's name goes into the directory name, which keeps the tests apart. This member
  // must stay above work, whose initializer calls home.dir().
  CliHome home{std::string("fileops_") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name()};
  fs::path work = home.dir() / "work";
  // A failed ASSERT here makes gtest skip the test body, so no test runs without a password store.
  void SetUp() override {
    fs::create_directories(work);
    CliRun r = home.run({"password", "init", "--password-fd", "0"}, kPw + kPw);
    ASSERT_EQ(r.status, 0) << r.err;
  }
  std::string w(const std::string& name) const { return (work / name).string(); }
  // Commands that check the password get it on stdin.
  CliRun withPw(std::vector<std::string> args) const {
    // Goes in right after the command name: {"encrypt", "--type", "1"} becomes encrypt
    // --password-fd 0 --type 1. args must hold at least the command name, or begin() + 1 is past
    // the end.
    args.insert(args.begin() + 1, {"--password-fd", "0"});
    return home.run(args, kPw);
  }
};

}  // namespace

// The contents cover an empty file, text without zero bytes, nothing but zero bytes, a single zero
// byte among 4000, and random data up to 1 MiB. Encrypting and decrypting must give back the same
// bytes.
TEST_F(CliFiles, RoundTripsSizesAndContentsThroughEveryType) {
  std::string ones(4000, '\x01');
  ones[10] = '\0';
  const std::vector<std::string> contents = {
      "",   std::string(3500, 'q'),        randomBytes(3501, 1),   std::string(9000, '\0'),
      ones, randomBytes(2999, 2) + "\xFF", randomBytes(1 << 20, 3)};
  for (int type = 1; type <= 8; ++type) {
    // With seven contents, type 1 takes indexes 2 and 5 (1 + 2 = 3, 1 + 5 = 6) plus the last one,
    // type 2 takes 1, 4 and 6, and type 3 takes 0, 3 and 6. That makes three round trips for each
    // type.
    for (std::size_t i = 0; i < contents.size(); ++i) {
      // Every type meets the large file; each content meets a few types.
      if (i + 1 != contents.size() && (type + i) % 3 != 0) continue;
      put(w("in.bin"), contents[i]);
      CliRun e = withPw({"encrypt", "--type", std::to_string(type), "--description", "説明",
                         "--force", w("in.bin"), w("in.SEC")});
      ASSERT_EQ(e.status, 0) << e.err;
      CliRun d = withPw({"decrypt", "--force", w("in.SEC"), w("out.bin")});
      ASSERT_EQ(d.status, 0) << d.err;
      // EXPECT_TRUE around the comparison keeps a mismatch from printing up to a megabyte of
      // binary data.
      EXPECT_TRUE(bytesOf(w("out.bin")) == contents[i]) << "type " << type << " content " << i;
      std::set<std::string> expected{"in.bin", "in.SEC", "out.bin"};
      // The list in.SCX belongs beside the output only when the content holds a zero byte. The
      // names are reused from round to round, so a list left by an earlier content must disappear:
      // the 3500 letters q under type 2 follow the random megabyte of type 1.
      if (contents[i].find('\0') != std::string::npos) expected.insert("in.SCX");
      EXPECT_EQ(names(work), expected) << "type " << type << " content " << i;
    }
  }
}

TEST_F(CliFiles, ChecksAndExitStatus) {
  put(w("in.txt"), "text");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  // Status 2 stands for a command line that is wrong in itself, status 1 for files that do not
  // fit. The extension is compared with its case: o.sec is refused although o.SEC is accepted.
  const Case cases[] = {
      {{"encrypt", w("in.txt"), w("o.SEC")}, 2, "--type"},
      {{"encrypt", "--type", "10", w("in.txt"), w("o.SEC")}, 2, "--type"},
      {{"encrypt", "--type", "1", w("in.txt")}, 2, ""},
      {{"encrypt", "--type", "1", "--bogus", w("in.txt"), w("o.SEC")}, 2, "--bogus"},
      {{"encrypt", "--type", "0", w("in.txt"), w("o.SEC")}, 2, "1 から 9"},
      {{"encrypt", "--type", "2", w("none"), w("o.SEC")}, 1, "変換元ファイルが存在しません"},
      {{"encrypt", "--type", "2", w("in.txt"), w("o.sec")},
       1,
       "変換先が暗号化ファイルではありません"},
      {{"decrypt", w("in.txt"), w("o.txt")}, 1, "変換元が暗号化ファイルではありません"},
  };
  for (const auto& c : cases) {
    CliRun r = withPw(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[0] << " " << r.err;
    EXPECT_TRUE(contains(r.err, c.err)) << r.err;
  }
  // Runs without --force, so it succeeds only if none of the refused commands above left an o.SEC.
  // The same command again then meets that file and ends with 5.
  ASSERT_EQ(withPw({"encrypt", "--type", "4", w("in.txt"), w("o.SEC")}).status, 0);
  CliRun again = withPw({"encrypt", "--type", "4", w("in.txt"), w("o.SEC")});
  EXPECT_EQ(again.status, 5);
  EXPECT_TRUE(contains(again.err, "はすでに存在します"));
  // A wrong password has its own status, 3, which scripts can tell from a bad file (1) or an
  // existing output (5).
  CliRun wrongPw = home.run({"decrypt", "--password-fd", "0", w("o.SEC"), w("x.txt")}, "wrong\n");
  EXPECT_EQ(wrongPw.status, 3);
  // The password is checked while the file is encoded: a wrong one keeps
  // the earlier output and leaves nothing else.
  const std::string before = bytesOf(w("o.SEC"));
  put(w("big.txt"), randomBytes(3 << 20, 5));
  CliRun wrongEnc = home.run(
      {"encrypt", "--password-fd", "0", "--type", "6", "--force", w("big.txt"), w("o.SEC")},
      "wrong\n");
  EXPECT_EQ(wrongEnc.status, 3);
  EXPECT_TRUE(contains(wrongEnc.err, "パスワードが一致しません")) << wrongEnc.err;
  EXPECT_EQ(bytesOf(w("o.SEC")), before);
  // Decryption too checks it while it decodes: no output, the earlier one stays.
  put(w("big.txt"), randomBytes(3 << 20, 6));
  ASSERT_EQ(withPw({"encrypt", "--type", "6", w("big.txt"), w("big.SEC")}).status, 0);
  // With --force the existing file does not stop the command, so only the password check stands
  // between it and these bytes.
  put(w("kept.bin"), "earlier");
  CliRun wrongDec = home.run(
      {"decrypt", "--password-fd", "0", "--force", w("big.SEC"), w("kept.bin")}, "wrong\n");
  EXPECT_EQ(wrongDec.status, 3);
  EXPECT_TRUE(contains(wrongDec.err, "パスワードが一致しません")) << wrongDec.err;
  EXPECT_EQ(bytesOf(w("kept.bin")), "earlier");
  // The file must announce its integrity record here, since the successful decryption below is
  // expected to report that it was checked.
  CliRun info = withPw({"info", w("big.SEC")});
  EXPECT_TRUE(contains(info.out, "整合性情報: あり")) << info.out;
  CliRun rightDec = withPw({"decrypt", "--force", w("big.SEC"), w("kept.bin")});
  EXPECT_EQ(rightDec.status, 0) << rightDec.err;
  EXPECT_TRUE(contains(rightDec.out, "整合性確認済み")) << rightDec.out;
  EXPECT_EQ(bytesOf(w("kept.bin")), bytesOf(w("big.txt")));
  // fs::remove returns false for a missing name instead of throwing. Once these are gone, the
  // exact set below also shows that the failed runs left no x.txt, no o.SCX and no temporary file.
  for (const char* name : {"big.txt", "big.SEC", "big.SCX", "kept.bin"}) fs::remove(w(name));
  EXPECT_EQ(names(work), (std::set<std::string>{"in.txt", "o.SEC"}));
}

// A file encrypted normally records its password, and an installation with another password is
// refused. Without the record, any installation whose own password check passes can decrypt it.
TEST_F(CliFiles, RecordedPasswordDecidesWhoOpensTheFile) {
  put(w("in.txt"), "for everyone");
  // --no-record is the first name of --no-verifier.
  ASSERT_EQ(withPw({"encrypt", "--type", "8", "--no-verifier", w("in.txt"), w("open.SEC")}).status,
            0);
  ASSERT_EQ(withPw({"encrypt", "--type", "8", "--no-record", w("in.txt"), w("old.SEC")}).status, 0);
  ASSERT_EQ(withPw({"encrypt", "--type", "8", w("in.txt"), w("mine.SEC")}).status, 0);
  CliHome other("fileops_other");
  ASSERT_EQ(other.run({"password", "init", "--password-fd", "0"}, "another\nanother\n").status, 0);
  // Uses the other installation's own correct password, so a refusal can only come from what the
  // encrypted file records.
  auto otherRun = [&](const std::string& in, const std::string& out) {
    return other.run({"decrypt", "--password-fd", "0", in, out}, "another\n");
  };
  for (const char* open : {"open.SEC", "old.SEC"}) {
    EXPECT_EQ(otherRun(w(open), w("a.txt")).status, 0) << open;
    EXPECT_EQ(bytesOf(w("a.txt")), "for everyone");
    // otherRun passes no --force, so a.txt has to go before the second file is decrypted to the
    // same name.
    fs::remove(w("a.txt"));
  }
  CliRun refused = otherRun(w("mine.SEC"), w("b.txt"));
  EXPECT_EQ(refused.status, 3);
  EXPECT_TRUE(contains(refused.err, "パスワードが一致しません。"));
  EXPECT_FALSE(fs::exists(w("b.txt")));
}

TEST_F(CliFiles, FullDiskLeavesTheEarlierOutput) {
  // 2 MiB of input against a 1 MiB limit: the write is bound to fail partway.
  put(w("in.bin"), randomBytes(2 << 20, 8));
  put(w("out.SEC"), "earlier");
  // Files of the child cannot grow past 1 MB.
  ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit old {};
  ::getrlimit(RLIMIT_FSIZE, &old);
  // Only the soft limit is lowered. The hard limit stays as it was, so an unprivileged process can
  // raise the soft one again afterwards.
  struct rlimit small = old;
  small.rlim_cur = 1 << 20;
  ::setrlimit(RLIMIT_FSIZE, &small);
  // The limit holds for this process too while it is in force, which is why the input files are
  // written before it and the checks come after it is lifted.
  CliRun r = withPw({"encrypt", "--type", "1", "--force", w("in.bin"), w("out.SEC")});
  ::setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.err, "書き込めません")) << r.err;
  // The earlier bytes survive only if the new content is not written straight into out.SEC.
  EXPECT_EQ(bytesOf(w("out.SEC")), "earlier");
  EXPECT_EQ(names(work), (std::set<std::string>{"in.bin", "out.SEC"}));
}

TEST_F(CliFiles, FileSizeLimitWithTheDefaultSignalLeavesNoTemporaryFile) {
  // A shell's "ulimit -f" leaves SIGXFSZ at its default action, which kills.
  put(w("in.bin"), randomBytes(2 << 20, 9));
  put(w("out.SEC"), "earlier");
  put(w("plain.bin"), "earlier plain");
  // Made before the limit is lowered, so that the decryption below has a complete file whose 2 MiB
  // of content cannot be written out.
  CliRun full = withPw({"encrypt", "--type", "1", w("in.bin"), w("full.SEC")});
  ASSERT_EQ(full.status, 0) << full.err;
  // An action of SIG_DFL is inherited through exec, so the command starts with the one that kills.
  // signal returns the action it replaces, which is put back after the two runs.
  auto previous = ::signal(SIGXFSZ, SIG_DFL);
  struct rlimit old {};
  ::getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit small = old;
  small.rlim_cur = 1 << 20;
  ::setrlimit(RLIMIT_FSIZE, &small);
  CliRun enc = withPw({"encrypt", "--type", "8", "--force", w("in.bin"), w("out.SEC")});
  CliRun dec = withPw({"decrypt", "--force", w("full.SEC"), w("plain.bin")});
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, previous);
  EXPECT_EQ(enc.status, 1) << enc.err;
  EXPECT_EQ(dec.status, 1) << dec.err;
  // The message shows that the command outlived the refused write and could clean up after itself.
  EXPECT_TRUE(contains(enc.err, "書き込めません")) << enc.err;
  EXPECT_EQ(bytesOf(w("out.SEC")), "earlier");
  EXPECT_EQ(bytesOf(w("plain.bin")), "earlier plain");
  // full.SCX comes from the encryption before the limit, since the random bytes contain zeros.
  // There is no out.SCX and no temporary file.
  EXPECT_EQ(names(work),
            (std::set<std::string>{"in.bin", "out.SEC", "plain.bin", "full.SEC", "full.SCX"}));
}

TEST_F(CliFiles, SearchListsTheDirectoryThenItsSubdirectories) {
  put(w("plain.txt"), "x");
  ASSERT_EQ(
      withPw({"encrypt", "--type", "3", "--description", "一つ目", w("plain.txt"), w("A.SEC")})
          .status,
      0);
  fs::create_directory(work / "SUB");
  ASSERT_EQ(withPw({"encrypt", "--type", "6", w("plain.txt"), w("SUB/B.SEC")}).status, 0);
  CliRun all = withPw({"search", work.string()});
  ASSERT_EQ(all.status, 0) << all.err;
  const std::string root = work.string() + "/";
  std::vector<std::string> lines;
  // Cuts the output at each newline. Text after the last newline would be dropped, so the count of
  // three stands for complete lines: the heading and two files.
  for (std::size_t at = 0, nl; (nl = all.out.find('\n', at)) != std::string::npos; at = nl + 1)
    lines.push_back(all.out.substr(at, nl - at));
  ASSERT_EQ(lines.size(), 3u) << all.out;
  EXPECT_EQ(lines[0], "暗号化ファイル\t元のファイル\tタイトル\t暗号化日付");
  // rfind with position 0 is a prefix test. It stops before the date, which changes from day to
  // day; B.SEC was given no description, so its title is empty and two tabs meet.
  EXPECT_EQ(lines[1].rfind(root + "A.SEC\t" + w("plain.txt") + "\t一つ目\t", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2].rfind(root + "SUB/B.SEC\t" + w("plain.txt") + "\t\t", 0), 0u) << lines[2];
  // The substring begins with the tab itself, so more than 5 means a date of at least five
  // characters.
  EXPECT_EQ(lines[1].substr(lines[1].rfind('\t')).size() > 5, true);  // the date
  CliRun top = withPw({"search", "--no-subdirs", "--json", work.string()});
  EXPECT_EQ(top.status, 0);
  EXPECT_TRUE(contains(top.out, "\"path\": \"" + root + "A.SEC\""));
  EXPECT_TRUE(contains(top.out, "\"description\": \"一つ目\""));
  EXPECT_FALSE(contains(top.out, "B.SEC"));
  CliRun none = withPw({"search", "--pattern", "*.XYZ", work.string()});
  EXPECT_EQ(none.status, 1);
  EXPECT_TRUE(contains(none.err, "対象ファイルが存在しません"));
  CliRun missing = withPw({"search", w("nowhere")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(contains(missing.err, "ディレクトリが存在しません"));
}

// delete needs no password and does not look into the file: these are plain bytes, not encrypted
// ones. Answering n keeps the file and gives status 1; answering y removes the .SCX along with the
// .SEC.
TEST_F(CliFiles, DeleteAsksAndTakesTheCompanion) {
  put(w("a.SEC"), "sec");
  put(w("a.SCX"), "scx");
  CliRun no = home.run({"delete", w("a.SEC")}, "n\n");
  EXPECT_EQ(no.status, 1);
  EXPECT_TRUE(contains(no.err, "本当に " + w("a.SEC") + " を削除してもいいですか？"));
  EXPECT_TRUE(fs::exists(w("a.SEC")));
  EXPECT_EQ(home.run({"delete", "--wipe", w("a.SEC")}, "y\n").status, 0);
  EXPECT_TRUE(names(work).empty());
  CliRun gone = home.run({"delete", "--yes", "--no-wipe", w("a.SEC")});
  EXPECT_EQ(gone.status, 1);
  EXPECT_TRUE(contains(gone.err, "は存在しません"));
}

// The .SCX list follows its .SEC under the new name. An existing target gives 5, a target with
// another extension gives 1.
TEST_F(CliFiles, CopyAndMoveKeepTheListWithTheFile) {
  put(w("x.SEC"), "sec");
  put(w("x.SCX"), "scx");
  EXPECT_EQ(home.run({"copy", w("x.SEC"), w("y.SEC")}).status, 0);
  EXPECT_EQ(bytesOf(w("y.SCX")), "scx");
  CliRun exists = home.run({"copy", w("x.SEC"), w("y.SEC")});
  EXPECT_EQ(exists.status, 5);
  CliRun ext = home.run({"copy", w("x.SEC"), w("y.txt")});
  EXPECT_EQ(ext.status, 1);
  EXPECT_TRUE(contains(ext.err, "複写先の拡張子を SEC にしてください"));
  // Another spelling of the same path. Even --force must not let the move replace the file with
  // itself, which could lose it.
  CliRun self = home.run({"move", "--force", w("x.SEC"), w("./x.SEC")});
  EXPECT_EQ(self.status, 1);
  EXPECT_EQ(bytesOf(w("x.SEC")), "sec");
  EXPECT_EQ(home.run({"move", "--force", w("x.SEC"), w("y.SEC")}).status, 0);
  // x.SCX is gone as well, so the list was moved and not merely copied.
  EXPECT_EQ(names(work), (std::set<std::string>{"y.SEC", "y.SCX"}));
}

TEST_F(CliFiles, LinksAreRefusedWithoutForceAndWrittenThroughWithIt) {
  // The explicit length 9 keeps the zero byte, where a plain literal would end at "zero". That
  // byte makes encryption need a list, q.SCX, and so brings it up against the link.
  put(work / "plain.txt", std::string("zero\0byte", 9));
  put(work / "important.txt", "important");
  // A list beside the output that leads elsewhere is never written or removed.
  fs::create_symlink(work / "important.txt", work / "q.SCX");
  CliRun enc = withPw({"encrypt", "--type", "3", w("plain.txt"), w("q.SEC")});
  EXPECT_EQ(enc.status, 1);
  EXPECT_TRUE(contains(enc.err, "シンボリックリンク")) << enc.err;
  EXPECT_EQ(bytesOf(work / "important.txt"), "important");
  EXPECT_FALSE(fs::exists(work / "q.SEC"));
  fs::remove(work / "q.SCX");
  ASSERT_EQ(withPw({"encrypt", "--type", "3", w("plain.txt"), w("q.SEC")}).status, 0);

  // An output that is a link, even one that leads nowhere: only with --force.
  fs::create_symlink(work / "important.txt", work / "out.txt");
  // The target made.txt does not exist. fs::exists follows links and would call this output
  // absent, yet the command must still refuse it with 5.
  fs::create_symlink(work / "made.txt", work / "dangling.txt");
  for (const char* name : {"out.txt", "dangling.txt"}) {
    CliRun r = withPw({"decrypt", w("q.SEC"), w(name)});
    EXPECT_EQ(r.status, 5) << name;
    EXPECT_TRUE(contains(r.err, "--force")) << r.err;
  }
  EXPECT_EQ(bytesOf(work / "important.txt"), "important");
  EXPECT_FALSE(fs::exists(work / "made.txt"));
  // With --force the bytes go to the link's target: important.txt is overwritten, made.txt is
  // created, and both links remain links.
  for (const char* name : {"out.txt", "dangling.txt"})
    EXPECT_EQ(withPw({"decrypt", "--force", w("q.SEC"), w(name)}).status, 0) << name;
  EXPECT_TRUE(fs::is_symlink(work / "out.txt") && fs::is_symlink(work / "dangling.txt"));
  EXPECT_EQ(bytesOf(work / "important.txt"), std::string("zero\0byte", 9));
  EXPECT_EQ(bytesOf(work / "made.txt"), std::string("zero\0byte", 9));
}
