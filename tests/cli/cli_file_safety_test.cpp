// What the commands do with permissions, other users' links, writers of one
// file at once and the password store while the desktop program runs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>

#include "core/base/file_lock.h"
#include "password_cli_harness.h"

using rokuza::clitest::CliHome;
using rokuza::clitest::CliRun;
using rokuza::clitest::contains;
namespace fs = std::filesystem;

namespace {

const std::string kPw = "pw-秘密\n";

void put(const fs::path& p, const std::string& bytes, mode_t mode) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
  ::chmod(p.c_str(), mode);
}

mode_t modeOf(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class CliSafety : public ::testing::Test {
 protected:
  CliHome home{std::string("safety_") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name()};
  fs::path work = home.dir() / "work";
  void SetUp() override {
    fs::create_directories(work);
    CliRun r = home.run({"password", "init", "--password-fd", "0"}, kPw + kPw);
    ASSERT_EQ(r.status, 0) << r.err;
  }
  std::string w(const std::string& name) const { return (work / name).string(); }
  CliRun withPw(std::vector<std::string> args, const std::string& more = "") const {
    args.insert(args.begin() + 1, {"--password-fd", "0"});
    return home.run(args, kPw + more);
  }
  // Encrypts (with zero bytes, so with a list), decrypts over an existing
  // file, and copies, in `dir`; everything must work and leave nothing else.
  void roundTripIn(const fs::path& dir) const {
    const std::string plain("fat\0fs\0", 7);
    put(dir / "in.bin", plain, 0644);
    put(dir / "out.bin", "old", 0644);
    auto p = [&](const char* n) { return (dir / n).string(); };
    for (const char* type : {"3", "9"}) {
      CliRun e = withPw({"encrypt", "--type", type, "--force", p("in.bin"), p("in.SEC")});
      ASSERT_EQ(e.status, 0) << e.err;
      CliRun d = withPw({"decrypt", "--force", p("in.SEC"), p("out.bin")});
      ASSERT_EQ(d.status, 0) << d.err;
      EXPECT_EQ(rokuza::clitest::slurp(dir / "out.bin"), plain);
    }
    CliRun c = home.run({"copy", "--force", p("in.SEC"), p("copy.SEC")});
    ASSERT_EQ(c.status, 0) << c.err;
    for (auto& e : fs::directory_iterator(dir))
      EXPECT_NE(e.path().filename().string().rfind(".rz", 0), 0u) << e.path();
  }
};

}  // namespace

// A 0600 source gives 0600 files everywhere (under umask 022), as cp does;
// a replaced output keeps its own mode.
TEST_F(CliSafety, OutputsAreAsPrivateAsTheirSource) {
  const mode_t old = ::umask(022);
  put(work / "in.bin", std::string("zero\0bytes\0", 11), 0600);
  for (const char* type : {"1", "9"}) {
    const std::string sec = w(std::string("t") + type + ".SEC");
    CliRun e = withPw({"encrypt", "--type", type, w("in.bin"), sec});
    ASSERT_EQ(e.status, 0) << e.err;
    EXPECT_EQ(modeOf(sec), 0600u) << type;
    const std::string out = w(std::string("t") + type + ".out");
    CliRun d = withPw({"decrypt", sec, out});
    ASSERT_EQ(d.status, 0) << d.err;
    EXPECT_EQ(modeOf(out), 0600u) << type;
  }
  EXPECT_EQ(modeOf(work / "t1.SCX"), 0600u);
  CliRun c = home.run({"copy", w("t1.SEC"), w("c.SEC")});
  ASSERT_EQ(c.status, 0) << c.err;
  EXPECT_EQ(modeOf(work / "c.SEC"), 0600u);
  EXPECT_EQ(modeOf(work / "c.SCX"), 0600u);
  // A replaced .SEC keeps its mode, and its new list takes it.
  ::chmod((work / "c.SEC").c_str(), 0640);
  c = home.run({"copy", "--force", w("t1.SEC"), w("c.SEC")});
  ASSERT_EQ(c.status, 0) << c.err;
  EXPECT_EQ(modeOf(work / "c.SEC"), 0640u);
  EXPECT_EQ(modeOf(work / "c.SCX"), 0640u);
  put(work / "kept.out", "old", 0640);
  CliRun d = withPw({"decrypt", "--force", w("t1.SEC"), w("kept.out")});
  ASSERT_EQ(d.status, 0) << d.err;
  EXPECT_EQ(modeOf(work / "kept.out"), 0640u);
  ::umask(old);
}

// A link another user planted in a sticky world-writable directory is not
// followed, --force or not, whoever runs the command (root here).
TEST_F(CliSafety, PlantedLinkIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to plant another user's link";
  fs::create_directory(work / "tmp");
  ::chmod((work / "tmp").c_str(), 01777);
  put(work / "in.txt", "plain", 0644);
  put(work / "mine", "precious", 0600);
  CliRun e = withPw({"encrypt", "--type", "2", w("in.txt"), w("x.SEC")});
  ASSERT_EQ(e.status, 0) << e.err;
  const fs::path link = work / "tmp" / "out.txt";
  fs::create_symlink(work / "mine", link);
  ASSERT_EQ(::lchown(link.c_str(), 12345, 12345), 0);
  CliRun d = withPw({"decrypt", "--force", w("x.SEC"), link.string()});
  EXPECT_NE(d.status, 0);
  EXPECT_TRUE(contains(d.err, link.string())) << d.err;
  EXPECT_EQ(rokuza::clitest::slurp(work / "mine"), "precious");
}

// The desktop program holds the data directory: the store is not changed
// under it, with a word saying why.
TEST_F(CliSafety, PasswordChangeIsRefusedWhileTheDesktopProgramRuns) {
  const std::string before = rokuza::clitest::slurp(home.store());
  {
    rokuza::base::DataDirLock running(home.dir());
    ASSERT_TRUE(running.held());
    CliRun r = withPw({"password", "change"}, "new-pw\nnew-pw\n");
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(contains(r.err, "Rokuza")) << r.err;
    EXPECT_EQ(rokuza::clitest::slurp(home.store()), before);
  }
  CliRun r = withPw({"password", "change"}, "new-pw\nnew-pw\n");
  EXPECT_EQ(r.status, 0) << r.err;
}

// One rule for which names are encrypted files: y.sec is a plain file to
// copy as it is to decrypt.
TEST_F(CliSafety, LowerCaseSecIsAPlainFileToEveryCommand) {
  put(work / "x.txt", "text", 0644);
  put(work / "x.SCX", "list of another file", 0644);
  CliRun c = home.run({"copy", w("x.txt"), w("y.sec")});
  ASSERT_EQ(c.status, 0) << c.err;
  EXPECT_FALSE(fs::exists(work / "y.SCX"));
  CliRun d = withPw({"decrypt", w("y.sec"), w("y.out")});
  EXPECT_NE(d.status, 0);
  CliRun m = home.run({"move", w("y.sec"), w("z.sec")});
  ASSERT_EQ(m.status, 0) << m.err;
  EXPECT_TRUE(fs::exists(work / "x.SCX"));
}

// FAT and FUSE file systems refuse chmod and have no O_TMPFILE: that is no
// error.
TEST_F(CliSafety, WorksWhereTheFileSystemHasNoUnixModes) {
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string asanBefore = asan ? asan : "";
  // Under AddressSanitizer a preloaded library comes before its runtime.
  ::setenv("ASAN_OPTIONS", (asanBefore + ":verify_asan_link_order=0").c_str(), 1);
  ::setenv("LD_PRELOAD", ROKUZA_NO_UNIX_MODES, 1);
  roundTripIn(work);
  ::unsetenv("LD_PRELOAD");
  if (asan)
    ::setenv("ASAN_OPTIONS", asanBefore.c_str(), 1);
  else
    ::unsetenv("ASAN_OPTIONS");
}

TEST_F(CliSafety, WorksOnAVfatImage) {
  if (::geteuid() != 0 || std::system("command -v mkfs.vfat >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "needs root and mkfs.vfat";
  const fs::path image = home.dir() / "fat.img", mnt = home.dir() / "mnt";
  fs::create_directory(mnt);
  const std::string make = "truncate -s 16M '" + image.string() + "' && mkfs.vfat '" +
                           image.string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0);
  const std::string mount =
      "mount -o loop '" + image.string() + "' '" + mnt.string() + "' >/dev/null 2>&1";
  if (std::system(mount.c_str()) != 0) GTEST_SKIP() << "this kernel cannot mount vfat here";
  roundTripIn(mnt);
  EXPECT_EQ(std::system(("umount '" + mnt.string() + "'").c_str()), 0);
}
