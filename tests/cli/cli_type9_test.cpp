/*
 * Checks type 9 files, which open only with the password they were encrypted under, even after the
 * program password has changed. The fixture sets up a home, encrypts a.bin to a.SEC there, and the
 * tests then decrypt it, change the password or copy the file to a second home. Input lines are
 * used up in order: first the program password, then up to three answers for a file that the
 * current password does not open. Comparing the whole set of names in the work directory shows
 * that no list, partial output or other file was left.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "password_cli_harness.h"

using rokuza::clitest::CliHome;
using rokuza::clitest::CliRun;
using rokuza::clitest::contains;
using rokuza::clitest::names;
using rokuza::clitest::slurp;
namespace fs = std::filesystem;

namespace {

// A data directory whose program password is `pw`, with a work directory.
class Home {
 public:
  Home(const std::string& name, const std::string& pw) : home_("type9_" + name) {
    fs::create_directories(work());
    CliRun r = home_.run({"password", "init", "--password-fd", "0"}, pw + "\n" + pw + "\n");
    // The ASSERT macros return from the function and so cannot be used in a constructor; a failed
    // init is recorded here and the test goes on.
    EXPECT_EQ(r.status, 0) << r.err;
  }
  fs::path work() const { return home_.dir() / "work"; }
  std::string w(const std::string& name) const { return (work() / name).string(); }
  // Passwords one a line on stdin, in the order the command asks for them.
  CliRun run(std::vector<std::string> args, const std::string& lines) const {
    // The option goes right after the first word, so args must not be empty: {"password",
    // "change"} becomes {"password", "--password-fd", "0", "change"}.
    args.insert(args.begin() + 1, {"--password-fd", "0"});
    return home_.run(args, lines);
  }
  CliRun runWithoutPassword(const std::vector<std::string>& args) const { return home_.run(args); }

 private:
  CliHome home_;
};

class CliType9 : public ::testing::Test {
 protected:
  // This initializer runs when the fixture is built for a test, when the test's name is already
  // known, so each test gets a home named after it.
  Home home{::testing::UnitTest::GetInstance()->current_test_info()->name(), "pw-秘密"};
  std::string plain;
  void SetUp() override {
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    std::mt19937 g(3);
    plain.resize(200000);
    for (auto& c : plain) c = static_cast<char>(g() & 0xFF);
    // Bytes 10 to 14 become zeros and the length stays the same. Zero bytes are what other types
    // keep a separate list for.
    plain.replace(10, 5, 5, '\0');
    std::ofstream(home.w("a.bin"), std::ios::binary) << plain;
    CliRun r = home.run(
        {"encrypt", "--type", "9", "--description", "鍵の説明", home.w("a.bin"), home.w("a.SEC")},
        "pw-秘密\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "Type9 (パスワード鍵)"));
  }
};

TEST_F(CliType9, EncryptsWithoutZeroListAndDecryptsUnderTheCurrentPassword) {
  EXPECT_EQ(slurp(home.w("a.SEC"))[0], '\x09');
  CliRun d = home.run({"decrypt", home.w("a.SEC"), home.w("a.out")}, "pw-秘密\n");
  ASSERT_EQ(d.status, 0) << d.err;
  EXPECT_EQ(slurp(home.w("a.out")), plain);
  // A zero list written beside a.SEC would show up here as an extra name.
  EXPECT_EQ(names(home.work()), (std::set<std::string>{"a.bin", "a.SEC", "a.out"}));

  CliRun info = home.run({"info", home.w("a.SEC")}, "pw-秘密\n");
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_TRUE(contains(info.out, "暗号化ﾀｲﾌﾟ: Type9 (パスワード鍵)"));
  EXPECT_TRUE(contains(info.out, "説明: 鍵の説明"));
  CliRun search = home.run({"search", home.work().string()}, "pw-秘密\n");
  EXPECT_TRUE(contains(search.out, "鍵の説明")) << search.out << search.err;
}

TEST_F(CliType9, AFormerPasswordIsAskedOnTheNextLine) {
  ASSERT_EQ(home.run({"password", "change"}, "pw-秘密\nnew\nnew\n").status, 0);
  // "new" passes the program's own check, "wrong" is the first answer for the file, and the former
  // password is the second.
  CliRun d = home.run({"decrypt", home.w("a.SEC"), home.w("a.out")}, "new\nwrong\npw-秘密\n");
  ASSERT_EQ(d.status, 0) << d.err;
  EXPECT_EQ(slurp(home.w("a.out")), plain);
  EXPECT_TRUE(contains(d.out, "以前のパスワード"));
  // Three wrong answers, or too few lines: refused, nothing written.
  // (Wrong answers are a wrong password; no answer at all, a failure.)
  for (const auto& [lines, status] : {std::pair<std::string, int>{"new\nx\ny\nz\npw-秘密\n", 3},
                                      std::pair<std::string, int>{"new\n", 1}}) {
    // In the first case the right password stands on the fifth line, after three wrong answers,
    // and must no longer be read. In the second the input ends before any answer.
    CliRun r = home.run({"decrypt", "--force", home.w("a.SEC"), home.w("b.out")}, lines);
    EXPECT_EQ(r.status, status);
    EXPECT_TRUE(contains(r.err, "パスワードが違うか、ファイルが壊れているため、復号できません"))
        << r.err;
  }
  // The program password is checked before any question.
  CliRun wrong = home.run({"decrypt", home.w("a.SEC"), home.w("b.out")}, "pw-秘密\npw-秘密\n");
  EXPECT_EQ(wrong.status, 3);
  EXPECT_TRUE(contains(wrong.err, "パスワードが一致しません"));
  EXPECT_EQ(names(home.work()), (std::set<std::string>{"a.bin", "a.SEC", "a.out"}));
}

TEST_F(CliType9, AStolenFileIsReadByNoCommandOfAnotherHome) {
  Home thief("thief", "other");
  fs::copy_file(home.w("a.SEC"), thief.w("a.SEC"));
  // "other" is right for this home and the next three lines use up the answers, so the result is a
  // wrong password, not missing input.
  CliRun d =
      thief.run({"decrypt", thief.w("a.SEC"), thief.w("a.out")}, "other\nguess\nagain\nlast\n");
  EXPECT_EQ(d.status, 3);
  EXPECT_FALSE(fs::exists(thief.w("a.out")));
  for (const char* verb : {"decode", "encode"}) {
    // The cipher command takes no type 9 at all: it stops as a usage error and points to encrypt
    // instead.
    CliRun c = thief.runWithoutPassword({"cipher", verb, "--type", "9"});
    EXPECT_EQ(c.status, 2) << verb;
    EXPECT_TRUE(contains(c.err, "encrypt --type 9")) << c.err;
  }
  // The header stays readable: that is all another home learns.
  CliRun info = thief.run({"info", thief.w("a.SEC")}, "other\n");
  EXPECT_EQ(info.status, 0);
  EXPECT_TRUE(contains(info.out, "鍵の説明"));
  // Neither the refused decrypt nor the cipher and info commands added a file.
  EXPECT_EQ(names(thief.work()), (std::set<std::string>{"a.SEC"}));
}

}  // namespace
