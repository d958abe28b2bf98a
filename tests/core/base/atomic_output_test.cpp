/*
 * Runs the atomic file writer and its helpers on files in a scratch directory, then judges them by
 * what is left there: names, bytes and modes. A writer goes through write, finish and commit, and
 * one destroyed without commit must leave its target as it was. Several tests run once with
 * unnamed and once with named temporaries, chosen by a switch for the whole process. Where a
 * writer must be killed or starved of space it runs in a forked child, and the parent looks at the
 * directory once waitpid has returned.
 */
#include "core/base/atomic_output.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "core/base/atomic_write.h"
#include "core/base/error.h"

using namespace rokuza;
using namespace rokuza::base;
namespace fs = std::filesystem;

namespace {

class OutputDir : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "rokuza-output-XXXXXX").string();
    // mkdtemp fills in the X's in place, so it needs the string's own writable buffer.
    dir = ::mkdtemp(tmpl.data());
  }
  void TearDown() override {
    // The switch outlives a test, so it is reset here; otherwise a test that ends with named
    // temporaries would pass them on to the next one.
    useNamedTemporariesForTests(false);
    fs::remove_all(dir);
  }
  std::string at(const std::string& name) const { return (dir / name).string(); }
  // Hidden files are listed too, so a forgotten temporary makes a comparison of names fail.
  std::set<std::string> names() const {
    std::set<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
  }
  static std::string read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The stream is a temporary, closed at the end of its statement; the chmod then sets the exact
  // mode, which the umask would have cut at creation.
  static void put(const std::string& p, const std::string& bytes, mode_t mode = 0644) {
    std::ofstream(p, std::ios::binary) << bytes;
    ::chmod(p.c_str(), mode);
  }
  // Gives 0 if stat fails, so a missing file does not pass for one with the expected mode.
  static mode_t modeOf(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  fs::path dir;
};

}  // namespace

TEST_F(OutputDir, UnnamedTemporaryGetsItsNameOnlyWhenComplete) {
  // 0604 is not a mode a new file would get by default, so finding it again shows that it was
  // carried over.
  put(at("old.txt"), "old", 0604);
  {
    OutputOptions o;
    o.mode = 0640;
    // Without the umask the new file must have exactly 0640, whatever umask the test process runs
    // under.
    o.applyUmask = false;
    AtomicOutput fresh(at("new.txt"), o);
    AtomicOutput replace(at("old.txt"));
    fresh.write("fresh", 5);
    replace.write("replaced", 8);
    fresh.finish();
    // Content without a name: nothing to read, nothing to leave behind.
    EXPECT_TRUE(fresh.tempPath().empty());
    EXPECT_EQ(names(), std::set<std::string>{"old.txt"});
    fresh.commit();
    replace.commit();
  }
  EXPECT_EQ(names(), (std::set<std::string>{"new.txt", "old.txt"}));
  EXPECT_EQ(read(at("new.txt")), "fresh");
  EXPECT_EQ(modeOf(at("new.txt")), 0640u);
  EXPECT_EQ(read(at("old.txt")), "replaced");
  EXPECT_EQ(modeOf(at("old.txt")), 0604u);  // the replaced file keeps its mode
  {
    // Goes out of scope without a commit: its five bytes must vanish and the old file must stay.
    AtomicOutput dropped(at("old.txt"));
    dropped.write("never", 5);
  }
  EXPECT_EQ(read(at("old.txt")), "replaced");
  EXPECT_EQ(names(), (std::set<std::string>{"new.txt", "old.txt"}));
}

TEST_F(OutputDir, FailedWriteLeavesTheOldFileAndNothingElse) {
  put(at("t.bin"), "before");
  for (bool named : {false, true}) {
    // The limit is set in a child because an unprivileged process cannot raise a hard limit again.
    pid_t pid = ::fork();
    if (pid == 0) {
      useNamedTemporariesForTests(named);
      ::signal(SIGXFSZ, SIG_IGN);
      // Files may grow to 1000 bytes, so the 5000 written below cannot fit. With SIGXFSZ ignored
      // the write fails with EFBIG instead of ending the child.
      rlimit rl{1000, 1000};
      ::setrlimit(RLIMIT_FSIZE, &rl);
      try {
        AtomicOutput out(at("t.bin"));
        std::string big(5000, 'x');
        out.write(big.data(), big.size());
        out.commit();
      } catch (const UserError&) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    // Status 1 means a UserError was thrown; 0 would mean that the commit went through despite the
    // limit.
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 1) << named;
    EXPECT_EQ(read(at("t.bin")), "before");
    EXPECT_EQ(names(), std::set<std::string>{"t.bin"}) << named;
  }
}

TEST_F(OutputDir, KilledWriterLeavesNothingReadableByOthers) {
  put(at("t.txt"), "before");
  // Unnamed comes first: the named round may leave a file behind, which would spoil the check for
  // an empty-handed kill.
  for (bool named : {false, true}) {
    pid_t pid = ::fork();
    if (pid == 0) {
      useNamedTemporariesForTests(named);
      AtomicOutput out(at("t.txt"));
      out.write("secret plaintext", 16);
      // SIGKILL runs no destructor, so whatever is cleaned up after this point is the kernel's
      // work.
      out.finish();
      ::raise(SIGKILL);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    ASSERT_TRUE(WIFSIGNALED(st));
    EXPECT_EQ(read(at("t.txt")), "before");
    if (!named) {
      EXPECT_EQ(names(), std::set<std::string>{"t.txt"});  // nothing at all
    } else {
      for (const auto& n : names()) {  // a leftover the owner alone can read
        if (n != "t.txt") {
          EXPECT_EQ(modeOf(at(n)) & 077, 0u) << n;
        }
      }
    }
  }
  // The writer lock of the killed one does not keep others out.
  AtomicOutput next(at("t.txt"));
  // Nothing was written; the check is that neither the constructor nor the commit throws.
  next.commit();
}

TEST_F(OutputDir, LongestNamesWorkWithBothKindsOfTemporary) {
  // At the usual limit for one name, so a temporary cannot be named by adding to the target's
  // name.
  const std::string longName = std::string(251, 'n') + ".SEC";  // 255 bytes
  for (bool named : {true, false}) {
    useNamedTemporariesForTests(named);
    for (const char* content : {"first", "second"}) {  // new, then replacing
      AtomicOutput out(at(longName));
      out.write(content, std::strlen(content));
      if (named) {
        EXPECT_EQ(fs::path(out.tempPath()).parent_path(), dir);
        EXPECT_LE(fs::path(out.tempPath()).filename().string().size(), 11u);
        // The temporary stays private to the owner until the commit, also when it holds a new
        // file's content.
        EXPECT_EQ(modeOf(out.tempPath()), 0600u);
      }
      out.commit();
      EXPECT_EQ(read(at(longName)), content);
    }
    EXPECT_EQ(names(), std::set<std::string>{longName});
    // Removed so that the second kind of temporary also starts with a target that does not exist.
    fs::remove(at(longName));
  }
}

TEST_F(OutputDir, SymbolicLinkIsWrittenThroughOrRefused) {
  fs::create_directory(dir / "real");
  put(at("real/data.txt"), "old");
  // Relative link targets are resolved from the link's own directory, not from the working
  // directory of the test.
  fs::create_symlink("real/data.txt", dir / "link.txt");
  fs::create_symlink("real/missing.txt", dir / "dangling.txt");
  writeFileAtomic(at("link.txt"), "new");
  // The link's target does not exist yet: it is created, and the link itself stays a link.
  writeFileAtomic(at("dangling.txt"), "made");
  EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
  EXPECT_EQ(read(at("real/data.txt")), "new");
  EXPECT_TRUE(fs::is_symlink(dir / "dangling.txt"));
  EXPECT_EQ(read(at("real/missing.txt")), "made");

  OutputOptions own;
  own.noFollow = true;
  EXPECT_THROW(AtomicOutput(at("link.txt"), own), UserError);
  EXPECT_THROW(removeRegularFile(at("link.txt")), UserError);
  EXPECT_EQ(read(at("real/data.txt")), "new");
  EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
  // With removeLinks the link itself goes, and the file it points to keeps its content.
  EXPECT_TRUE(removeRegularFile(at("link.txt"), "ファイル", /*removeLinks=*/true));
  EXPECT_EQ(read(at("real/data.txt")), "new");
  EXPECT_FALSE(removeRegularFile(at("none.txt")));
  // A device is not replaced by a file.
  EXPECT_THROW(AtomicOutput("/dev/null"), UserError);
}

TEST_F(OutputDir, SecondWriterOfOneTargetIsRefused) {
  // The lock must belong to the file a path leads to, not to its spelling: alias.SEC and t.SEC are
  // one target, even before t.SEC exists.
  fs::create_symlink("t.SEC", dir / "alias.SEC");
  AtomicOutput first(at("t.SEC"));
  try {
    AtomicOutput second(at("alias.SEC"));  // the same file by another name
    FAIL() << "a second writer was let in";
  } catch (const UserError& e) {
    EXPECT_NE(std::string(e.what()).find("別の処理が書き込んでいます"), std::string::npos);
  }
  first.commit();
  // `first` is still in scope here, so it is the commit that frees the target, not the destructor.
  AtomicOutput after(at("t.SEC"));  // free again
  after.commit();
  EXPECT_EQ(names(), (std::set<std::string>{"alias.SEC", "t.SEC"}));
}

namespace {

// Hooked in just before the rename, when the full content already has a name in the directory.
void killBeforeRename(const char*) {
  ::raise(SIGKILL);
}

}  // namespace

// A kill between the temporary's name and the rename leaves a hidden full
// copy: it is the owner's alone, and the next writer there removes it, but
// never a live writer's, another user's, or a name not of our pattern.
TEST_F(OutputDir, TemporaryOfAKilledWriterIsOwnerOnlyAndRemovedByTheNextOne) {
  put(at("t.txt"), "before", 0644);
  for (bool named : {false, true}) {
    pid_t pid = ::fork();
    if (pid == 0) {
      useNamedTemporariesForTests(named);
      setBeforeRenameForTests(killBeforeRename);
      AtomicOutput out(at("t.txt"));
      out.write("plaintext", 9);
      out.commit();
      ::_exit(0);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    ASSERT_TRUE(WIFSIGNALED(st)) << named;
    std::vector<std::string> left;
    for (const auto& n : names())
      if (n != "t.txt") left.push_back(n);
    // One file for both kinds, as an unnamed temporary also gets a name before the rename. In the
    // second round it shows as well that the new writer removed .rzkilled01.
    ASSERT_EQ(left.size(), 1u) << named;
    EXPECT_EQ(read(at(left[0])), "plaintext");
    EXPECT_EQ(modeOf(at(left[0])), 0600u) << "a leftover readable by others";
    // Renamed within the pattern, so that the leftover stays a candidate for removal under a name
    // known to the test.
    fs::rename(at(left[0]), at(named ? ".rzkilled02" : ".rzkilled01"));
  }
  put(at(".rzforeign1"), "x", 0600);
  // Giving a file to another user takes privilege, so this test expects to run as root.
  ASSERT_EQ(::chown(at(".rzforeign1").c_str(), 12345, 12345), 0);
  put(at(".rzNOTOURS1"), "mine");  // not the pattern
  put(at(".rzlive0001"), "live", 0600);
  const int live = ::open(at(".rzlive0001").c_str(), O_RDONLY);
  // The lock lasts until `live` is closed, which must happen only after the next writer has looked
  // through the directory.
  ASSERT_EQ(::flock(live, LOCK_EX), 0);  // as its writer holds it
  {
    // Another target in the same directory: leftovers are cleared by directory, not by the file
    // they were meant for.
    AtomicOutput next(at("other.txt"));
    next.commit();
  }
  ::close(live);
  EXPECT_EQ(names(), (std::set<std::string>{"t.txt", "other.txt", ".rzforeign1", ".rzNOTOURS1",
                                            ".rzlive0001"}));
  EXPECT_EQ(read(at("t.txt")), "before");
}

TEST_F(OutputDir, NewOutputTakesItsInputsModeAndAReplacedOneKeepsItsOwn) {
  // A known umask makes the results exact: 0664 less 022 gives 0644, while 0600 loses nothing. The
  // old one is put back before the checks.
  const mode_t old = ::umask(022);
  put(at("secret.txt"), "s", 0600);
  put(at("shared.txt"), "s", 0664);
  put(at("kept.SEC"), "k", 0640);
  for (const char* in : {"secret.txt", "shared.txt"}) {
    AtomicOutput out(at(std::string(in) + ".SEC"), outputLike(at(in)));
    out.commit();
    // Replaced twice, with inputs of 0600 and 0664; neither may change its 0640.
    AtomicOutput replaced(at("kept.SEC"), outputLike(at(in)));
    replaced.commit();
  }
  ::umask(old);
  EXPECT_EQ(modeOf(at("secret.txt.SEC")), 0600u);
  EXPECT_EQ(modeOf(at("shared.txt.SEC")), 0644u);  // less the umask, as cp
  EXPECT_EQ(modeOf(at("kept.SEC")), 0640u);
  EXPECT_EQ(outputMode(-1), 0666u);  // a stream: as any new file
}

// The kernel's protected_symlinks rule, whatever the sysctl says: a link in
// a sticky world-writable directory that is not ours is never followed, nor
// anywhere one that neither we nor root own.
TEST_F(OutputDir, LinkPlantedByAnotherUserIsNotWrittenThrough) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make another user's link";
  fs::create_directory(dir / "shared");
  ::chmod(at("shared").c_str(), 01777);
  put(at("mine.txt"), "own", 0600);
  struct Case {
    const char* link;
    uid_t owner;
    bool refused;
  };
  // Run as root, so the links owned by 0 are the user's own and are followed in both directories;
  // those of 12345 are refused in both.
  for (const Case& c : {Case{"shared/planted", 12345, true}, Case{"shared/root", 0, false},
                        Case{"foreign", 12345, true}, Case{"byroot", 0, false}}) {
    fs::create_symlink(at("mine.txt"), at(c.link));
    // lchown changes the owner of the link; chown would change mine.txt instead.
    ASSERT_EQ(::lchown(at(c.link).c_str(), c.owner, c.owner), 0);
    try {
      writeFileAtomic(at(c.link), "through");
      EXPECT_FALSE(c.refused) << c.link;
      EXPECT_EQ(read(at("mine.txt")), "through");
    } catch (const UserError& e) {
      EXPECT_TRUE(c.refused) << c.link << ": " << e.what();
      // The message must name the link as the caller gave it, not the file behind it.
      EXPECT_NE(std::string(e.what()).find(at(c.link)), std::string::npos) << e.what();
      EXPECT_NE(read(at("mine.txt")), "through");
    }
    // Put back so that "through" in the next case can only come from that case.
    put(at("mine.txt"), "own", 0600);
  }
  // In the sticky directory only the user's own links are followed: also
  // root's is not, for another user.
  fs::create_symlink(at("mine.txt"), at("shared/users"));
  ASSERT_EQ(::lchown(at("shared/users").c_str(), 12345, 12345), 0);
  ::chmod(dir.c_str(), 0755);
  // A process that has dropped all three of its user ids cannot take root back, so a child does
  // it. The directory was opened to 0755 first, as mkdtemp makes it 0700 and user 12345 could not
  // enter.
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::setresuid(12345, 12345, 12345) != 0) ::_exit(2);
    // A reason means the link is refused, an empty string that it may be followed.
    const bool ok = !untrustedLinkReason(at("shared/root")).empty() &&
                    untrustedLinkReason(at("shared/users")).empty();
    ::_exit(ok ? 0 : 1);
  }
  int st = 0;
  ::waitpid(pid, &st, 0);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
}

// Two writers of one target are kept apart by the kernel, not by a file in
// a directory the environment names; a killed writer leaves no lock behind.
TEST_F(OutputDir, WriterLockDoesNotDependOnTheEnvironmentAndLeavesNothing) {
  put(at("t.SEC"), "old");
  // The child sends one byte once it holds its target, so the parent does not try too early.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("XDG_RUNTIME_DIR", at("elsewhere").c_str(), 1);
    fs::create_directory(at("elsewhere"));
    ::chmod(at("elsewhere").c_str(), 0700);
    AtomicOutput out(at("t.SEC"));
    char c = 1;
    (void)!::write(ready[1], &c, 1);
    ::pause();
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_THROW(AtomicOutput(at("t.SEC")), UserError);
  ::kill(pid, SIGKILL);
  // Waited for first, so that the child is gone and its lock with it when the next writer starts.
  int st = 0;
  ::waitpid(pid, &st, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  AtomicOutput after(at("t.SEC"));  // the kill let it go
  after.commit();
  fs::remove_all(at("elsewhere"));
  EXPECT_EQ(names(), std::set<std::string>{"t.SEC"});
}
