// A conversion ended by a signal leaves no temporary output behind, and an
// earlier output of that name stays as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "password_cli_harness.h"

using namespace rokuza::clitest;
namespace fs = std::filesystem;

namespace {

// A name the file layer made in dir (its named temporaries begin ".rz").
bool hasTemporary(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().starts_with(".rz")) return true;
  return false;
}

// The process has an output open in dir: an unnamed temporary shows in
// /proc as "dir/#inode (deleted)".
bool hasOpenOutput(pid_t pid, const fs::path& dir) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    std::string target = fs::read_symlink(e.path(), ec).string();
    if (!ec && target.starts_with(dir.string() + "/") &&
        (target.find("/#") != std::string::npos || target.find("/.rz") != std::string::npos))
      return true;
  }
  return false;
}

}  // namespace

TEST(CliSignals, TerminatedConversionRemovesItsTemporaryFiles) {
  CliHome home("signal");
  ASSERT_EQ(home.run({"password", "init", "--password-fd", "0"}, "pw\npw\n").status, 0);
  const fs::path work = home.dir() / "work";
  fs::create_directories(work);
  std::string data(300000, 'a');
  data[10] = '\0';  // a zero-byte list too
  std::ofstream(work / "in.bin", std::ios::binary) << data;
  std::ofstream(work / "out.SEC", std::ios::binary) << "earlier";

  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    // The password never arrives: the output is written to its temporary
    // file and waits there for the check, where the signal finds it.
    int pipefd[2];
    ASSERT_EQ(::pipe(pipefd), 0);
    pid_t pid = fork();
    if (pid == 0) {
      setsid();
      dup2(pipefd[0], 0);
      ::close(pipefd[1]);
      int devnull = ::open("/dev/null", O_WRONLY);
      dup2(devnull, 1);
      dup2(devnull, 2);
      setenv("ROKUZA_HOME", home.dir().c_str(), 1);
      ::signal(sig, SIG_DFL);
      std::string in = (work / "in.bin").string(), out = (work / "out.SEC").string();
      execl(ROKUZA_CLI, ROKUZA_CLI, "encrypt", "--type", "8", "--force", "--password-fd", "0",
            in.c_str(), out.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    ::close(pipefd[0]);
    for (int i = 0; i < 1000 && !hasOpenOutput(pid, work); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(hasOpenOutput(pid, work)) << "the conversion did not start";
    // On to where it waits for the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::kill(pid, sig);
    int st = 0;
    ::waitpid(pid, &st, 0);
    ::close(pipefd[1]);
    EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == sig) << sig;
    EXPECT_FALSE(hasTemporary(work)) << sig;
    EXPECT_EQ(slurp(work / "out.SEC"), "earlier");
    EXPECT_FALSE(fs::exists(work / "out.SCX"));
  }
}
