/*
 * Checks what the info command prints and returns for sound, damaged and header-less files. The
 * fixture sets the password pw, and each test builds its files byte by byte, a type byte followed
 * by a header segment and a body, so it can choose the recorded password, the type number and the
 * damage freely. The files are written into the data directory and passed to info with the
 * password on stdin.
 */
#include <gtest/gtest.h>

#include "core/passwords/verifier.h"
#include "core/secfile/header.h"
#include "password_cli_harness.h"

using namespace rokuza;
using rokuza::clitest::CliHome;
using rokuza::clitest::contains;
namespace fs = std::filesystem;

namespace {

class CliInfo : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(home.run({"password", "init", "--password-fd", "0"}, "pw\npw\n").status, 0);
  }
  fs::path writeFile(const std::string& name, const std::string& bytes) {
    fs::path p = home.dir() / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  std::string secFile(int type, const std::string& recorded) {
    // The name and description are Shift_JIS bytes, as the header stores them. info must show them
    // in UTF-8 as メモ.TXT and 月例会.
    secfile::HeaderFields f{recorded, "\x83\x81\x83\x82.TXT", "\x8c\x8e\x97\xe1\x89\xef",
                            "1997-5-3"};
    // The type stands twice: as the first byte of the file and as the argument that shapes the
    // header segment. Both must agree for a sound file.
    return std::string(1, static_cast<char>(type)) + secfile::makeHeaderSegment(type, f) + "body";
  }
  clitest::CliRun info(std::vector<std::string> files, const std::string& pw = "pw") {
    std::vector<std::string> args{"info", "--password-fd", "0"};
    args.insert(args.end(), files.begin(), files.end());
    return home.run(args, pw + "\n");
  }
  CliHome home{"info_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())};
};

}  // namespace

TEST_F(CliInfo, ShowsTheHeaderFields) {
  // Recorded in the first form: matched with the typed password.
  auto known = writeFile("known.SEC", secFile(8, passwords::makeFirstFormVerifier("pw")));
  // An empty record means that no password was stored, which is reported differently from a stored
  // one that does not match.
  auto open = writeFile("open.SEC", secFile(3, ""));
  auto other = writeFile("other.SEC", secFile(1, passwords::makeFirstFormVerifier("someone else")));
  // Written by another installation (its own salt) with the same password.
  auto elsewhere =
      writeFile("elsewhere.SEC",
                secFile(4, passwords::makeVerifier("pw", passwords::newInstallationParams())));
  auto r = info({known.string(), open.string(), other.string(), elsewhere.string()});
  // A file whose password is not in the list is still a successful report, so the status stays 0.
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(contains(r.out, "ファイル: " + known.string() +
                                  "\n  暗号化ﾀｲﾌﾟ: Type8\n"
                                  "  元ﾌｧｲﾙ: メモ.TXT\n  説明: 月例会\n  日付: 1997-5-3\n"
                                  "  パスワード: 一覧にあります\n"
                                  "  整合性情報: なし\n"))
      << r.out;
  EXPECT_TRUE(contains(r.out, "暗号化ﾀｲﾌﾟ: Type3"));
  EXPECT_TRUE(contains(r.out, "パスワード: 記録なし"));
  EXPECT_TRUE(contains(r.out, "パスワード: 一覧にありません"));
  EXPECT_TRUE(contains(r.out,
                       "暗号化ﾀｲﾌﾟ: Type4\n  元ﾌｧｲﾙ: メモ.TXT\n  説明: 月例会\n  日付: "
                       "1997-5-3\n  パスワード: 一覧にあります"))
      << r.out;
}

TEST_F(CliInfo, NeedsThePasswordFirst) {
  auto f = writeFile("a.SEC", secFile(2, ""));
  auto r = info({f.string()}, "wrong");
  EXPECT_EQ(r.status, 3);
  // Nothing of the header may be printed before the password has been accepted.
  EXPECT_TRUE(r.out.empty());
  EXPECT_TRUE(contains(r.err, "パスワードが一致しません"));
}

TEST_F(CliInfo, DamagedAndForeignFilesGiveClearMessages) {
  // The literal is split because a to f are hex digits: written in one piece, \x05abcdef would be
  // read as a single escape.
  auto noHeader = writeFile("plain.SEC",
                            "\x05"
                            "abcdef");
  // Has the opening mark QKFR but no closing QKTO, so the header never ends.
  auto noEnd = writeFile("noend.SEC", "\x08QKFR" + std::string(5000, 'x'));
  auto badType = writeFile("type.SEC", "\x0aQKFRxxQKTO");
  auto empty = writeFile("empty.SEC", "");
  // All five files go into one call. Each bad one gets its own message, and the last is still
  // reported, so a failure does not stop the run; it shows in the final status 4.
  auto r = info({noHeader.string(), noEnd.string(), badType.string(), empty.string(),
                 (home.dir() / "missing.SEC").string()});
  EXPECT_EQ(r.status, 4);
  EXPECT_TRUE(contains(r.out, "ヘッダー: なし"));
  EXPECT_TRUE(contains(r.err, noEnd.string() + ": ファイルが不正です(タイトル情報)")) << r.err;
  EXPECT_TRUE(contains(r.err, "ﾀｲﾌﾟ番号 10"));
  EXPECT_TRUE(contains(r.err, "空のファイル"));
  EXPECT_TRUE(contains(r.err, "missing.SEC"));
}

TEST_F(CliInfo, ControlCharactersOfAFileDoNotReachTheTerminal) {
  // The name holds a terminal escape sequence, the description a bell and a backslash. The second
  // literal is split because d would be read as part of \x07.
  secfile::HeaderFields f{"", "a\x1b[2Jb",
                          "c\x07"
                          "d\\",
                          "2024-1-1"};
  auto p = writeFile("esc.SEC", "\x04" + secfile::makeHeaderSegment(4, f));
  auto r = info({p.string()});
  ASSERT_EQ(r.status, 0);
  EXPECT_FALSE(contains(r.out, "\x1b"));
  EXPECT_TRUE(contains(r.out, "元ﾌｧｲﾙ: a\\x1B[2Jb"));
  // The backslash is doubled in the output, so a real one cannot be mistaken for the start of an
  // escape such as \x07.
  EXPECT_TRUE(contains(r.out, "説明: c\\x07d\\\\"));
}

TEST_F(CliInfo, UsageWithoutFiles) {
  EXPECT_EQ(home.run({"info"}).status, 2);
  EXPECT_EQ(home.run({"info", "--bogus", "x"}).status, 2);
}

// The type byte alone: no header, an empty body, as the editor opens it.
TEST_F(CliInfo, TypeByteAloneHasNoHeaderAndDecryptsToNothing) {
  auto one = writeFile("one.SEC", "\x03");
  auto r = info({one.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(contains(r.out, "暗号化ﾀｲﾌﾟ: Type3"));
  EXPECT_TRUE(contains(r.out, "ヘッダー: なし"));
  const fs::path out = home.dir() / "one.txt";
  auto d = home.run({"decrypt", "--password-fd", "0", one.string(), out.string()}, "pw\n");
  EXPECT_EQ(d.status, 0) << d.err;
  // Decrypting nothing must still create the output, as an empty file.
  ASSERT_TRUE(fs::exists(out));
  EXPECT_EQ(fs::file_size(out), 0u);
}
