/*
 * Runs rokuza-cli on a small tree of encrypted files to check searching by content and
 * re-encrypting under the current password. SetUp creates the password store first, then one Type5
 * file in a subdirectory and one Type2 file beside the plain texts. The tests pass passwords as
 * lines of standard input, in the order the command asks for them. The rekey test is one long
 * sequence in which each step depends on the password and file state left by the step before.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "password_cli_harness.h"

using rokuza::clitest::CliHome;
using rokuza::clitest::CliRun;
using rokuza::clitest::contains;
using rokuza::clitest::slurp;
namespace fs = std::filesystem;

namespace {

class CliContentRekey : public ::testing::Test {
 protected:
  CliHome home{std::string("content_") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name()};
  fs::path work = home.dir() / "work";
  std::string w(const std::string& name) const { return (work / name).string(); }
  CliRun run(std::vector<std::string> args, const std::string& lines) {
    // Goes in right after the command name, so args must not be empty: "search" becomes "search
    // --password-fd 0", followed by its own arguments.
    args.insert(args.begin() + 1, {"--password-fd", "0"});
    return home.run(args, lines);
  }
  void SetUp() override {
    fs::create_directories(work / "sub");
    // init reads the password twice, the second time to confirm it.
    ASSERT_EQ(home.run({"password", "init", "--password-fd", "0"}, "pw\npw\n").status, 0);
    // Binary mode keeps the line ends as written; the offset expected in the search test counts
    // both bytes of each.
    std::ofstream(w("a.txt"), std::ios::binary) << "one\r\nthe 契約 text\r\n";
    std::ofstream(w("b.txt"), std::ios::binary) << "nothing here\r\n";
    ASSERT_EQ(
        run({"encrypt", "--type", "5", "--description", "説明", w("a.txt"), w("sub/a.SEC")}, "pw\n")
            .status,
        0);
    ASSERT_EQ(run({"encrypt", "--type", "2", w("b.txt"), w("b.SEC")}, "pw\n").status, 0);
  }
};

TEST_F(CliContentRekey, SearchByContentListsTheHitWithItsLineAndJsonFields) {
  CliRun r = run({"search", "--contains", "契約", work.string()}, "pw\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(contains(r.out, "一致した行")) << r.out;
  EXPECT_TRUE(contains(r.out, "sub/a.SEC\t"));
  EXPECT_TRUE(contains(r.out, "the 契約 text"));
  EXPECT_FALSE(contains(r.out, "b.SEC"));
  CliRun j = run({"search", "--contains", "契約", "--json", work.string()}, "pw\n");
  ASSERT_EQ(j.status, 0) << j.err;
  // The first line takes 5 bytes with its line end and "the " takes 4, hence offset 9 in the file
  // and 4 in the line. The hit's length, 2, counts characters, not UTF-8 bytes.
  EXPECT_TRUE(contains(j.out,
                       "\"content\": \"found\", \"line\": \"the 契約 text\", "
                       "\"line_hit\": [4, 2], \"offset\": 9, \"line_number\": 2"))
      << j.out;
  CliRun none = run({"search", "--contains", "zzzz", work.string()}, "pw\n");
  EXPECT_EQ(none.status, 1);
  EXPECT_TRUE(contains(none.err, "内容に指定の文字列を含むファイルはありません"));
  EXPECT_EQ(run({"search", "--contains", "a", work.string()}, "pw\n").status, 1);
}

TEST_F(CliContentRekey, RekeyMakesType9InPlaceAndAFormerPasswordIsAskedOnce) {
  CliRun r = run({"rekey", work.string()}, "pw\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(contains(r.out, "完了 2 件、スキップ 0 件、失敗 0 件")) << r.out;
  // The first byte of an encrypted file is its type.
  EXPECT_EQ(slurp(w("sub/a.SEC"))[0], '\x09');
  ASSERT_EQ(home.run({"password", "change", "--password-fd", "0"}, "pw\nnew\nnew\n").status, 0);
  // Under the new password the old Type9 files are another password's...
  CliRun s = run({"search", "--contains", "契約", work.string()}, "new\n");
  EXPECT_TRUE(contains(s.out, "(別のパスワード)")) << s.out;
  // ...until a rekey, which asks the former one once for both files.
  CliRun k = run({"rekey", work.string(), w("a.txt")}, "new\npw\n");
  ASSERT_EQ(k.status, 0) << k.err;
  EXPECT_TRUE(contains(k.out, "完了 2 件、スキップ 1 件、失敗 0 件")) << k.out;
  CliRun again = run({"search", "--contains", "契約", work.string()}, "new\n");
  EXPECT_EQ(again.status, 0);
  EXPECT_TRUE(contains(again.out, "the 契約 text"));
  CliRun d = run({"decrypt", w("sub/a.SEC"), w("a.out")}, "new\n");
  ASSERT_EQ(d.status, 0) << d.err;
  EXPECT_EQ(slurp(w("a.out")), slurp(w("a.txt")));
  // Type 8 is refused as a target with the status for a wrong command line.
  EXPECT_EQ(run({"rekey", "--to", "8", work.string()}, "new\n").status, 2);
}

}  // namespace
