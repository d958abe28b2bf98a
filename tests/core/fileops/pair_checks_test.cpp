/*
 * Checks which pairs of source and destination are accepted for encrypting, decrypting, copying
 * and moving, and the exact Japanese text of each refusal. Real files are laid out in a temporary
 * directory, because the answer depends on what exists, on links and on the letter case of the
 * extension. An empty error means the pair is accepted; a destination that already exists is
 * reported apart from errors, with a question for the user. Proposed output names and captions are
 * compared as plain strings.
 */
#include "core/fileops/pair_checks.h"

#include "fixture.h"

using namespace rokuza::fileops;
using namespace fotest;

TEST(PairChecks, OrderAndTexts) {
  TempDir d;
  writeFile(d / "in.txt", "x");
  writeFile(d / "in.SEC", "x");
  writeFile(d / "in.sec", "x");
  writeFile(d / "out.SEC", "x");
  writeFile(d / "in.SCX", "x");
  // A second name for in.txt: encrypting in.txt to it must be refused as the same file although
  // the paths differ.
  fs::create_symlink(d / "in.txt", d / "alias.SEC");
  struct Case {
    PairMode mode;
    std::string in, out, error;
  };
  // Case matters in the extension: "in.sec" is not an encrypted file, so decrypting it is refused
  // while copying it to x.txt is allowed. The list of out.SEC is refused as a destination by its
  // name alone, since out.SCX does not exist.
  const Case cases[] = {
      {PairMode::Encrypt, "", "", "変換元ファイルを指定してください"},
      {PairMode::Encrypt, d / "in.txt", "", "変換先ファイルを指定してください"},
      {PairMode::Copy, d / "none", d / "x", "複写元ファイルが存在しません"},
      {PairMode::Move, d.path().string(), d / "x", "移動元ファイルが存在しません"},
      {PairMode::Encrypt, d / "in.txt", d / "o.sec", "変換先が暗号化ファイルではありません"},
      {PairMode::Decrypt, d / "in.sec", d / "o.txt", "変換元が暗号化ファイルではありません"},
      {PairMode::Decrypt, d / "in.SEC", d / "o.SEC", "変換先が暗号化ファイルです"},
      {PairMode::Encrypt, d / "in.SEC", d / "o.SEC", "変換元が暗号化ファイルです"},
      {PairMode::Copy, d / "in.SEC", d / "o.sec", "複写先の拡張子を SEC にしてください"},
      {PairMode::Move, d / "in.txt", d / "o.SEC", "移動先の拡張子を SEC 以外にしてください"},
      {PairMode::Copy, d / "in.txt", d / "sub/../in.txt",
       "複写元と複写先に同じファイルが指定されています"},
      {PairMode::Encrypt, d / "in.txt", d / "alias.SEC",
       "変換元と変換先に同じファイルが指定されています"},
      {PairMode::Encrypt, d / "in.SCX", d / "in.SEC",
       "変換先のゼロバイト一覧ファイル(.SCX)が変換元と同じファイルです"},
      {PairMode::Decrypt, d / "in.SEC", d / "in.SCX",
       "変換先が変換元のゼロバイト一覧ファイル(.SCX)と同じファイルです"},
      {PairMode::Decrypt, d / "out.SEC", d / "out.SCX",
       "変換先が変換元のゼロバイト一覧ファイル(.SCX)と同じファイルです"},
      {PairMode::Encrypt, d / "in.txt", d / "new.SEC", ""},
      {PairMode::Copy, d / "in.sec", d / "x.txt", ""},
  };
  // Needed before the loop runs: "sub/../in.txt" can be resolved to in.txt on disk only while sub
  // exists.
  fs::create_directory(d / "sub");
  for (const auto& c : cases) {
    PairCheck r = checkFilePair(c.mode, c.in, c.out);
    EXPECT_EQ(r.error, c.error) << c.in << " -> " << c.out;
    // Some refused rows name a destination that does exist, such as alias.SEC, so an error comes
    // without the existing-output flag.
    EXPECT_FALSE(r.outputExists);
  }
  PairCheck q = checkFilePair(PairMode::Encrypt, d / "in.txt", d / "out.SEC");
  EXPECT_TRUE(q.ok());
  EXPECT_TRUE(q.outputExists);
  EXPECT_EQ(q.overwriteQuestion, (d / "out.SEC") + " はすでに存在します。上書きしてもいいですか？");
}

TEST(PairChecks, LinksAsOutputsAndLists) {
  TempDir d;
  writeFile(d / "in.txt", "x");
  writeFile(d / "in.SEC", "x");
  writeFile(d / "keep.txt", "x");
  fs::create_symlink(d / "keep.txt", d / "q.SCX");
  fs::create_symlink(d / "keep.txt", d / "link.txt");
  fs::create_symlink(d / "nowhere.txt", d / "dangling.txt");
  // The tail shared by three modes; the word for the destination in front of it differs between
  // encrypting, copying and moving.
  const std::string refused = "のゼロバイト一覧ファイル " + (d / "q.SCX") +
                              " がシンボリックリンクです。リンク先を変えないよう、処理を中止します";
  EXPECT_EQ(checkFilePair(PairMode::Encrypt, d / "in.txt", d / "q.SEC").error, "変換先" + refused);
  EXPECT_EQ(checkFilePair(PairMode::Copy, d / "in.SEC", d / "q.SEC").error, "複写先" + refused);
  EXPECT_EQ(checkFilePair(PairMode::Move, d / "in.SEC", d / "q.SEC").error, "移動先" + refused);
  // A link as the output itself is asked about, also one that leads nowhere.
  for (const char* name : {"link.txt", "dangling.txt"}) {
    PairCheck c = checkFilePair(PairMode::Decrypt, d / "in.SEC", d / name);
    EXPECT_TRUE(c.ok()) << c.error;
    // dangling.txt points to nothing, so a test that follows links would call it absent. The link
    // itself has to count as an existing output.
    EXPECT_TRUE(c.outputExists && c.outputIsLink) << name;
    EXPECT_NE(c.overwriteQuestion.find("シンボリックリンク"), std::string::npos);
  }
  EXPECT_EQ(checkFilePair(PairMode::Decrypt, d / "in.SEC", d / "dangling.txt").linkTarget,
            d / "nowhere.txt");
}

TEST(PairChecks, ProposedNames) {
  // The extension is replaced, not appended. A copy has no natural new name, so its proposal is
  // empty.
  EXPECT_EQ(proposeOutputName(PairMode::Encrypt, "/a/b.txt"), "/a/b.SEC");
  EXPECT_EQ(proposeOutputName(PairMode::Decrypt, "/a/b.SEC"), "/a/b.TXT");
  EXPECT_EQ(proposeOutputName(PairMode::Copy, "/a/b.SEC"), "");
  EXPECT_EQ(std::string(pairCaptions(PairMode::Move).label1),
            "移動元、移動先のファイルを指定してください");
}
