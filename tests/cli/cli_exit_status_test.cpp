// What scripts rely on: an exit status for each kind of failure, JSON whose
// data fields hold data only, a closed pipe that ends quietly, and a
// progress line that is gone before anything else is written.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>

#include <set>

#include "password_cli_harness.h"

using rokuza::clitest::CliHome;
using rokuza::clitest::CliRun;
using rokuza::clitest::contains;
using rokuza::clitest::slurp;
namespace fs = std::filesystem;

namespace {

const std::string kPw = "pw-秘密";

// The stream is a temporary and closes at the end of the statement, so the bytes are in the file
// before a command is started on it.
void put(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Starts the program without waiting, so that a test can act on its pipes or terminal while it
// runs. The caller keeps its own copies of the descriptors and must collect the process with
// statusOf.
pid_t startCli(const fs::path& home, const std::vector<std::string>& args, int in, int out,
               int err) {
  pid_t pid = fork();
  if (pid == 0) {
    // A new session has no controlling terminal, so the child cannot turn to the one the tests run
    // in.
    setsid();
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // The test's other ends (a pipe's writer) must not keep the child's input open.
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    setenv("ROKUZA_HOME", home.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(ROKUZA_CLI)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(ROKUZA_CLI, argv.data());
    // Reached only if execv fails. _exit leaves out the exit handlers and buffered output that the
    // child inherited from the test process.
    _exit(127);
  }
  return pid;
}

int statusOf(pid_t pid) {
  int st = 0;
  waitpid(pid, &st, 0);
  // Death by a signal maps to 128 and up: SIGPIPE, 13, gives 141 and cannot be mistaken for an
  // ordinary status 1.
  return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

class CliStatus : public ::testing::Test {
 protected:
  CliHome home{std::string("status_") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name()};
  fs::path work = home.dir() / "work";
  fs::path pwFile = home.dir() / "pw";
  void SetUp() override {
    fs::create_directories(work);
    CliRun r = home.run({"password", "init", "--password-fd", "0"}, kPw + "\n" + kPw + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The password also lies in a file, which leaves standard input free for data. It is kept
    // outside work, so searches and listings there do not meet it.
    put(pwFile, kPw + "\n");
  }
  std::string w(const std::string& name) const { return (work / name).string(); }
  // An empty path stands for the right password's file. The option goes in after the command name,
  // so args needs at least one element.
  CliRun withPw(std::vector<std::string> args, const fs::path& password = {}) const {
    args.insert(args.begin() + 1,
                {"--password-file", (password.empty() ? pwFile : password).string()});
    return home.run(args);
  }
  // A .SEC file of `type` holding `plain`.
  std::string encrypted(const std::string& name, int type, const std::string& plain) {
    // The plain text stays beside the result as name.txt, and later cases use it as their input.
    put(work / (name + ".txt"), plain);
    CliRun r = withPw(
        {"encrypt", "--type", std::to_string(type), "--force", w(name + ".txt"), w(name + ".SEC")});
    // EXPECT, because the ASSERT macros cannot be used in a function that returns a value.
    EXPECT_EQ(r.status, 0) << r.err;
    return w(name + ".SEC");
  }
};

}  // namespace

TEST_F(CliStatus, EachKindOfFailureHasItsStatus) {
  const std::string plain(300000, 'x');
  const std::string good = encrypted("good", 8, plain);
  const std::string keyed = encrypted("keyed", 9, plain);
  std::string bytes = slurp(good);
  // One changed bit near the end of a long body. The password still fits, so this must be reported
  // as damage, 4, and not as a wrong password, 3.
  bytes[bytes.size() - 2000] ^= 0x01;
  put(work / "flipped.SEC", bytes);
  std::string keyedBytes = slurp(keyed);
  keyedBytes[keyedBytes.size() - 5000] ^= 0x01;
  put(work / "keyed_flipped.SEC", keyedBytes);
  const fs::path wrongPw = home.dir() / "wrong";
  put(wrongPw, "not-the-password\n");
  // These two stand in the way of outputs. The cases that meet them pass no --force and must end
  // with 5.
  put(work / "exists.bin", "old");
  put(work / "exists.SEC", "old");

  struct Case {
    // "what" names the case in a failure message; "password" chooses between withPw and a plain
    // run.
    const char* what;
    std::vector<std::string> args;
    bool password;
    int status;
  };
  const Case cases[] = {
      {"encrypt", {"encrypt", "--type", "3", "--force", w("good.txt"), w("again.SEC")}, true, 0},
      {"missing input", {"encrypt", "--type", "3", w("nothing.txt"), w("x.SEC")}, true, 1},
      {"type 0", {"encrypt", "--type", "0", w("good.txt"), w("x.SEC")}, true, 2},
      {"type 10", {"encrypt", "--type", "10", w("good.txt"), w("x.SEC")}, true, 2},
      {"cipher type 9", {"cipher", "encode", "--type", "9"}, false, 2},
      {"cipher type 0", {"cipher", "encode", "--type", "0"}, false, 2},
      {"damaged", {"decrypt", w("flipped.SEC"), w("out.bin")}, true, 4},
      {"damaged to stdout", {"decrypt", w("flipped.SEC"), "-"}, true, 4},
      {"keyed, damaged", {"decrypt", w("keyed_flipped.SEC"), w("out9.bin")}, true, 4},
      {"output exists", {"decrypt", good, w("exists.bin")}, true, 5},
      {"copy onto a file", {"copy", good, w("exists.SEC")}, false, 5},
  };
  for (const Case& c : cases) {
    CliRun r = c.password ? withPw(c.args) : home.run(c.args);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
    // Error output must be empty exactly when the status is 0, so a failure always says something
    // and a success nothing.
    EXPECT_EQ(r.err.empty(), c.status == 0) << c.what;
  }
  for (const std::string& file : {good, keyed}) {
    CliRun r = withPw({"decrypt", file, w("wrong.bin")}, wrongPw);
    EXPECT_EQ(r.status, 3) << file << ": " << r.err;
    // A refused password must not leave even an empty output file behind.
    EXPECT_FALSE(fs::exists(w("wrong.bin")));
  }
  EXPECT_EQ(withPw({"info", good}, wrongPw).status, 3);
  // The commands that keep the program password check it the same way.
  EXPECT_EQ(withPw({"search", "--contains", "xy", work.string()}, wrongPw).status, 3);
  EXPECT_EQ(withPw({"rekey", good}, wrongPw).status, 3);
  // The refused decrypt must have left the old content in place.
  EXPECT_EQ(slurp(w("exists.bin")), "old");
}

TEST_F(CliStatus, JsonKeepsStatusOutOfTheDataFields) {
  const std::string plain = encrypted("plain", 2, "text");
  CliRun r = withPw({"info", "--json", plain});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(contains(r.out, "\"type\": 2")) << r.out;
  EXPECT_TRUE(contains(r.out, "\"status\": \"ok\"")) << r.out;
  EXPECT_TRUE(contains(r.out, "\"source\": \"" + w("plain.txt") + "\"")) << r.out;

  // Written under a password this store does not hold: no mark in the fields.
  CliHome other("status_json_other");
  ASSERT_EQ(other.run({"password", "init", "--password-fd", "0"}, "other\nother\n").status, 0);
  put(home.dir() / "other_pw", "other\n");
  put(work / "o.txt", "o");
  CliRun made = other.run({"encrypt", "--password-file", (home.dir() / "other_pw").string(),
                           "--type", "5", "--description", "題", w("o.txt"), w("foreign.SEC")});
  ASSERT_EQ(made.status, 0) << made.err;
  CliRun found = withPw({"search", "--json", work.string()});
  ASSERT_EQ(found.status, 0) << found.err;
  EXPECT_FALSE(contains(found.out, "パスワード不一致")) << found.out;
  // The type can be read without the password. The source and description cannot, so they are
  // empty strings and the reason stands in the status field alone.
  EXPECT_TRUE(contains(found.out, "\"type\": 5, \"source\": \"\", \"description\": \"\""))
      << found.out;
  EXPECT_TRUE(contains(found.out, "\"status\": \"mismatch\"")) << found.out;
  EXPECT_TRUE(contains(found.out, "\"type\": 2, \"source\"")) << found.out;

  // The first byte, 12, lies outside the types 1 to 9, so info gives null as the type.
  put(work / "broken.SEC", std::string(1, '\x0C') + "junk");
  // All three files are reported although the second is unreadable, and the whole run then ends
  // with 1. For a foreign password info says "password-mismatch", where search says "mismatch".
  CliRun info = withPw({"info", "--json", plain, w("broken.SEC"), w("foreign.SEC")});
  EXPECT_TRUE(contains(info.out, "\"path\": \"" + w("broken.SEC") + "\", \"type\": null"))
      << info.out;
  EXPECT_TRUE(contains(info.out, "\"status\": \"bad-type\"")) << info.out;
  EXPECT_EQ(info.status, 1) << info.err;
  EXPECT_TRUE(contains(info.out, "\"password\": \"unlisted\"")) << info.out;
  EXPECT_TRUE(contains(info.out, "\"status\": \"password-mismatch\"")) << info.out;
}

// The reader of standard output goes away at once: the command ends with
// status 1, says nothing, and leaves no file behind.
TEST_F(CliStatus, ClosedPipeEndsQuietly) {
  const std::string sec = encrypted("big", 4, std::string(4 << 20, 'b'));
  put(work / "big_in.bin", std::string(4 << 20, 'c'));
  // Taken before the runs and compared after them, so that a forgotten temporary file would show
  // as well.
  const std::set<std::string> before = rokuza::clitest::names(work);
  const std::vector<std::vector<std::string>> runs = {
      {"decrypt", "--password-file", pwFile.string(), sec, "-"},
      {"cipher", "encode", "--type", "1"},
      {"search", "--password-file", pwFile.string(), work.string()},
  };
  for (const auto& args : runs) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    ::close(out[0]);
    // Kept out of work, or it would itself change the listing compared at the end.
    const fs::path err = home.dir() / ".err";
    int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Opened afresh for each run, so each starts at the beginning; cipher takes its input from
    // here.
    int in = ::open((work / "big_in.bin").c_str(), O_RDONLY);
    pid_t pid = startCli(home.dir(), args, in, out[1], e);
    for (int fd : {out[1], e, in}) ::close(fd);
    // The program has to notice the failed write and exit by itself; being killed by SIGPIPE would
    // give 141.
    EXPECT_EQ(statusOf(pid), 1) << args[0];
    EXPECT_EQ(slurp(err), "") << args[0];
  }
  EXPECT_EQ(rokuza::clitest::names(work), before);
}

// On a terminal the progress line is cleared before the summary is written.
TEST_F(CliStatus, ProgressLineIsClearedBeforeTheSummary) {
  // Standard output and error both go to the slave end, so the master receives them in the order
  // they were written.
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  int in[2];
  ASSERT_EQ(::pipe(in), 0);
  pid_t pid =
      startCli(home.dir(),
               {"encrypt", "--password-file", pwFile.string(), "--type", "6", "-", w("slow.SEC")},
               in[0], slave, slave);
  ::close(in[0]);
  ::close(slave);
  std::string screen;
  // Reads until the terminal has been silent for ms milliseconds. The test must keep reading,
  // since a full terminal buffer would block the program. With the slave closed here, reading also
  // stops once the program has exited.
  auto drain = [&](int ms) {
    pollfd p{master, POLLIN, 0};
    char buf[4096];
    while (::poll(&p, 1, ms) == 1) {
      ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) break;
      screen.append(buf, static_cast<std::size_t>(n));
    }
  };
  // Slow input keeps the operation going long enough for the line to show.
  const std::string chunk(1 << 20, 's');
  // Eight pieces of 1 MiB, with at least 150 ms of silence awaited after each, stretch the run to
  // more than a second.
  for (int i = 0; i < 8; ++i) {
    ASSERT_EQ(::write(in[1], chunk.data(), chunk.size()), static_cast<ssize_t>(chunk.size()));
    drain(150);
  }
  ::close(in[1]);
  drain(3000);
  // Waited for only after the long drain, as a program blocked on its output would never exit.
  EXPECT_EQ(statusOf(pid), 0) << screen;
  drain(100);
  ::close(master);
  const std::size_t shown = screen.find("暗号化中");
  ASSERT_NE(shown, std::string::npos) << screen;
  // The path followed by a colon marks where the summary begins.
  const std::size_t summary = screen.find(w("slow.SEC") + ":");
  ASSERT_NE(summary, std::string::npos) << screen;
  EXPECT_LT(shown, summary);
  // What comes just before the summary is the clearing of the line.
  EXPECT_EQ(screen.substr(0, summary).rfind("\r\033[K"), summary - 4) << screen;
}
