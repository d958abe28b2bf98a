// rokuza-cli with "-" for standard input or output, through real pipes.
#include <gtest/gtest.h>
#include <poll.h>

#include <functional>
#include <random>
#include <set>
#include <thread>

#include "core/fileops/direct_convert.h"
#include "core/secfile/integrity.h"
#include "password_cli_harness.h"

using rokuza::clitest::CliHome;
using rokuza::clitest::CliRun;
using rokuza::clitest::contains;
using rokuza::clitest::names;
using rokuza::clitest::slurp;
namespace fs = std::filesystem;

namespace {

const std::string kPw = "pw-秘密";

// Like runCli, but stdin and stdout are pipes: stdin gets `input` and ends,
// stdout is read as the child writes it.
CliRun runPiped(const fs::path& home, const std::vector<std::string>& args,
                const std::string& input = "") {
  int in[2], out[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0) return {};
  const fs::path err = home / ".stderr";
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(e, 2);
    for (int fd : {in[0], in[1], out[0], out[1], e}) close(fd);
    setenv("ROKUZA_HOME", home.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(ROKUZA_CLI)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(ROKUZA_CLI, argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  std::thread feeder([&] {
    std::size_t at = 0;
    while (at < input.size()) {
      ssize_t w = ::write(in[1], input.data() + at, input.size() - at);
      if (w <= 0) break;  // the child stopped reading
      at += static_cast<std::size_t>(w);
    }
    close(in[1]);
  });
  CliRun r;
  char buf[65536];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) r.out.append(buf, n);
  close(out[0]);
  feeder.join();
  int st = 0;
  waitpid(pid, &st, 0);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  r.err = slurp(err);
  fs::remove(err);
  return r;
}

std::string randomBytes(std::size_t n, unsigned seed) {
  std::mt19937 g(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(g() & 0xFF);
  return s;
}

void put(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// The password comes from a file: standard input carries the data.
class CliPipes : public ::testing::Test {
 protected:
  CliHome home{std::string("pipes_") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name()};
  fs::path work = home.dir() / "work";
  fs::path pwFile = home.dir() / "pw";
  void SetUp() override {
    fs::create_directories(work);
    CliRun r = home.run({"password", "init", "--password-fd", "0"}, kPw + "\n" + kPw + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    put(pwFile, kPw + "\n");
  }
  std::string w(const std::string& name) const { return (work / name).string(); }
  CliRun piped(std::vector<std::string> args, const std::string& input = "",
               const fs::path& password = {}) const {
    args.insert(args.begin() + 1,
                {"--password-file", (password.empty() ? pwFile : password).string()});
    return runPiped(home.dir(), args, input);
  }
};

}  // namespace

TEST_F(CliPipes, DecryptToStdoutRestoresZerosAndWritesNoFile) {
  struct Case {
    int type;
    std::string plain;
  };
  std::string zeros = randomBytes(3 * 3500 + 1, 1);
  zeros[0] = zeros[3499] = zeros[3500] = zeros.back() = '\0';
  const Case cases[] = {
      {1, ""},    {4, zeros},
      {8, zeros}, {5, randomBytes(3 << 20, 2)},  // several slots: pieces carried between them
      {9, zeros},                                // keyed: zero bytes travel in the stream
  };
  for (const Case& c : cases) {
    put(work / "in.bin", c.plain);
    CliRun e =
        piped({"encrypt", "--type", std::to_string(c.type), "--force", w("in.bin"), w("in.SEC")});
    ASSERT_EQ(e.status, 0) << e.err;
    const std::set<std::string> before = names(work);
    CliRun d = piped({"decrypt", w("in.SEC"), "-"});
    EXPECT_EQ(d.status, 0) << c.type << d.err;
    EXPECT_EQ(d.err, "") << c.type;
    EXPECT_TRUE(d.out == c.plain) << c.type << ": " << d.out.size() << " of " << c.plain.size();
    EXPECT_EQ(names(work), before) << c.type;
  }
  EXPECT_FALSE(fs::exists(work / "in.SCX"));  // Type9 replaced the list of the case before
}

TEST_F(CliPipes, EncryptFromStdinRoundTripsAndNamesItsSource) {
  std::string plain = randomBytes(100000, 3);
  plain[10] = '\0';
  for (const char* type : {"7", "9"}) {
    CliRun e = piped({"encrypt", "--type", type, "--force", "-", w("p.SEC")}, plain);
    ASSERT_EQ(e.status, 0) << type << e.err;
    EXPECT_TRUE(contains(e.out, "100000 バイト")) << e.out;
    // The list goes beside the output; Type9 needs none.
    EXPECT_EQ(fs::exists(work / "p.SCX"), std::string(type) == "7") << type;
    CliRun info = piped({"info", w("p.SEC")});
    EXPECT_TRUE(contains(info.out, "元ﾌｧｲﾙ: (標準入力)")) << info.out;
    CliRun d = piped({"decrypt", "--force", w("p.SEC"), w("p.bin")});
    ASSERT_EQ(d.status, 0) << type << d.err;
    EXPECT_TRUE(slurp(work / "p.bin") == plain) << type;
  }
  // An empty stream is a sound empty source.
  ASSERT_EQ(piped({"encrypt", "--type", "2", "-", w("e.SEC")}).status, 0);
  CliRun empty = piped({"decrypt", w("e.SEC"), "-"});
  EXPECT_EQ(empty.status, 0) << empty.err;
  EXPECT_EQ(empty.out, "");
}

TEST_F(CliPipes, DamageFoundLateFailsAfterTheFact) {
  struct Case {
    const char* what;
    int type;
    std::size_t size;
    std::function<void(std::string&)> damage;
    std::string says;
    bool foundAtTheEnd;  // so the content went out before
  };
  const Case cases[] = {
      // A flipped bit late in the body: the seal at the end does not match
      // (found once the reader gets there, before or after some content went
      // out), or the piece does not decode, or not to the content recorded.
      {"flipped bit", 8, 200000, [](std::string& f) { f[f.size() - 2000] ^= 0x01; },
       rokuza::secfile::kSealMismatchMessage, false},
      // Cut short between two pieces: the seal is missing.
      {"cut short", 1, 3 << 20,
       [](std::string& f) {
         const std::size_t body = f.find("QKTO") + 4;
         f.resize(body + (f.size() - body) / 4000 * 4000 - 40 * 4000);
       },
       rokuza::secfile::kIntegrityMissingMessage, false},
      // Keyed chunks are checked one by one: the damage may show before or
      // after some went out, and the message says which.
      {"keyed, cut short", 9, 3 << 20, [](std::string& f) { f.resize(f.size() - 100000); },
       "ファイルが不正です", false},
  };
  for (const Case& c : cases) {
    const std::string plain = randomBytes(c.size, 4);
    put(work / "in.bin", plain);
    ASSERT_EQ(
        piped({"encrypt", "--type", std::to_string(c.type), "--force", w("in.bin"), w("ok.SEC")})
            .status,
        0);
    std::string bytes = slurp(work / "ok.SEC");
    c.damage(bytes);
    put(work / "bad.SEC", bytes);
    CliRun r = piped({"decrypt", w("bad.SEC"), "-"});
    EXPECT_EQ(r.status, 4) << c.what;
    const bool undecodable = c.type != 9 && contains(r.err, rokuza::fileops::kDamagedBodyMessage);
    EXPECT_TRUE(contains(r.err, c.says) || undecodable ||
                contains(r.err, rokuza::secfile::kIntegrityMismatchMessage))
        << c.what << ": " << r.err;
    EXPECT_EQ(contains(r.err, "標準出力に書き出した内容は不完全か、正しくありません"),
              !r.out.empty())
        << c.what << ": " << r.err;
    if (c.foundAtTheEnd && !undecodable) {
      EXPECT_GT(r.out.size(), 0u) << c.what;
    }
    EXPECT_LE(r.out.size(), plain.size()) << c.what;
    EXPECT_FALSE(contains(r.out, "RZI1")) << c.what;  // the record never reaches the reader
  }
}

TEST_F(CliPipes, WrongPasswordWritesNothingToStdout) {
  put(work / "in.txt", "secret text\r\n");
  ASSERT_EQ(piped({"encrypt", "--type", "6", w("in.txt"), w("s.SEC")}).status, 0);
  ASSERT_EQ(piped({"encrypt", "--type", "9", w("in.txt"), w("k.SEC")}).status, 0);
  put(home.dir() / "wrong", "not-it\n");
  for (const char* file : {"s.SEC", "k.SEC"}) {
    CliRun r = piped({"decrypt", w(file), "-"}, "", home.dir() / "wrong");
    EXPECT_EQ(r.status, 3) << file;
    EXPECT_EQ(r.out, "") << file;
    EXPECT_NE(r.err, "") << file;
  }
  // A file recorded under a password the store does not hold.
  CliHome other("pipes_other");
  ASSERT_EQ(other.run({"password", "init", "--password-fd", "0"}, "another\nanother\n").status, 0);
  put(other.dir() / "pw", "another\n");
  CliRun foreign = runPiped(
      other.dir(), {"decrypt", "--password-file", (other.dir() / "pw").string(), w("s.SEC"), "-"});
  EXPECT_EQ(foreign.status, 3);
  EXPECT_EQ(foreign.out, "");
  EXPECT_TRUE(contains(foreign.err, "パスワードが一致しません")) << foreign.err;
}

TEST_F(CliPipes, StreamsWhereTheyCannotWork) {
  put(work / "in.txt", "text");
  ASSERT_EQ(piped({"encrypt", "--type", "1", w("in.txt"), w("a.SEC")}).status, 0);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {{"encrypt", "--type", "1", w("in.txt"), "-"}, 2, "標準出力"},
      {{"decrypt", "-", w("x.txt")}, 2, "標準入力"},
      {{"decrypt", "--delete-input", w("a.SEC"), "-"}, 2, "--delete-input"},
      {{"encrypt", "--type", "1", "--delete-input", "-", w("b.SEC")}, 2, "--delete-input"},
      {{"encrypt", "--type", "1", "-", w("b.txt")}, 1, "変換先が暗号化ファイルではありません"},
      {{"encrypt", "--type", "1", "-", w("a.SEC")}, 5, "--force"},
      {{"decrypt", w("in.txt"), "-"}, 1, "変換元が暗号化ファイルではありません"},
  };
  for (const Case& c : cases) {
    CliRun r = piped(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[0] << " " << r.err;
    EXPECT_TRUE(contains(r.err, c.says)) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // The password cannot share standard input with the data.
  CliRun fd0 = runPiped(
      home.dir(), {"encrypt", "--password-fd", "0", "--type", "1", "-", w("c.SEC")}, kPw + "\n");
  EXPECT_EQ(fd0.status, 2);
  EXPECT_FALSE(fs::exists(work / "c.SEC"));
}
