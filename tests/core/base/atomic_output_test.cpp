#include "core/base/atomic_output.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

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
    dir = ::mkdtemp(tmpl.data());
  }
  void TearDown() override {
    useNamedTemporariesForTests(false);
    fs::remove_all(dir);
  }
  std::string at(const std::string& name) const { return (dir / name).string(); }
  std::set<std::string> names() const {
    std::set<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
  }
  static std::string read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void put(const std::string& p, const std::string& bytes, mode_t mode = 0644) {
    std::ofstream(p, std::ios::binary) << bytes;
    ::chmod(p.c_str(), mode);
  }
  static mode_t modeOf(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  fs::path dir;
};

}  // namespace

TEST_F(OutputDir, UnnamedTemporaryGetsItsNameOnlyWhenComplete) {
  put(at("old.txt"), "old", 0604);
  {
    OutputOptions o;
    o.mode = 0640;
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
    AtomicOutput dropped(at("old.txt"));
    dropped.write("never", 5);
  }
  EXPECT_EQ(read(at("old.txt")), "replaced");
  EXPECT_EQ(names(), (std::set<std::string>{"new.txt", "old.txt"}));
}

TEST_F(OutputDir, FailedWriteLeavesTheOldFileAndNothingElse) {
  put(at("t.bin"), "before");
  for (bool named : {false, true}) {
    pid_t pid = ::fork();
    if (pid == 0) {
      useNamedTemporariesForTests(named);
      ::signal(SIGXFSZ, SIG_IGN);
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
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 1) << named;
    EXPECT_EQ(read(at("t.bin")), "before");
    EXPECT_EQ(names(), std::set<std::string>{"t.bin"}) << named;
  }
}

TEST_F(OutputDir, KilledWriterLeavesNothingReadableByOthers) {
  put(at("t.txt"), "before");
  for (bool named : {false, true}) {
    pid_t pid = ::fork();
    if (pid == 0) {
      useNamedTemporariesForTests(named);
      AtomicOutput out(at("t.txt"));
      out.write("secret plaintext", 16);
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
  next.commit();
}

TEST_F(OutputDir, LongestNamesWorkWithBothKindsOfTemporary) {
  const std::string longName = std::string(251, 'n') + ".SEC";  // 255 bytes
  for (bool named : {true, false}) {
    useNamedTemporariesForTests(named);
    for (const char* content : {"first", "second"}) {  // new, then replacing
      AtomicOutput out(at(longName));
      out.write(content, std::strlen(content));
      if (named) {
        EXPECT_EQ(fs::path(out.tempPath()).parent_path(), dir);
        EXPECT_LE(fs::path(out.tempPath()).filename().string().size(), 11u);
        EXPECT_EQ(modeOf(out.tempPath()), 0600u);
      }
      out.commit();
      EXPECT_EQ(read(at(longName)), content);
    }
    EXPECT_EQ(names(), std::set<std::string>{longName});
    fs::remove(at(longName));
  }
}

TEST_F(OutputDir, SymbolicLinkIsWrittenThroughOrRefused) {
  fs::create_directory(dir / "real");
  put(at("real/data.txt"), "old");
  fs::create_symlink("real/data.txt", dir / "link.txt");
  fs::create_symlink("real/missing.txt", dir / "dangling.txt");
  writeFileAtomic(at("link.txt"), "new");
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
  EXPECT_TRUE(removeRegularFile(at("link.txt"), "ファイル", /*removeLinks=*/true));
  EXPECT_EQ(read(at("real/data.txt")), "new");
  EXPECT_FALSE(removeRegularFile(at("none.txt")));
  // A device is not replaced by a file.
  EXPECT_THROW(AtomicOutput("/dev/null"), UserError);
}

TEST_F(OutputDir, SecondWriterOfOneTargetIsRefused) {
  fs::create_symlink("t.SEC", dir / "alias.SEC");
  AtomicOutput first(at("t.SEC"));
  try {
    AtomicOutput second(at("alias.SEC"));  // the same file by another name
    FAIL() << "a second writer was let in";
  } catch (const UserError& e) {
    EXPECT_NE(std::string(e.what()).find("別の処理が書き込んでいます"), std::string::npos);
  }
  first.commit();
  AtomicOutput after(at("t.SEC"));  // free again
  after.commit();
  EXPECT_EQ(names(), (std::set<std::string>{"alias.SEC", "t.SEC"}));
}
