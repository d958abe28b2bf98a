/*
 * Runs the program's password commands, mostly in a home of the test's own, and judges them by
 * exit status, by messages and by the store read back with PassStoreLoad. Passwords travel as
 * lines of input, and their order matters: init takes the new password twice, change takes the
 * current one and then the new one twice. The statuses expected are 0 for success, 1 for a refused
 * or failed run, 2 for wrong usage and 3 for a wrong password. A second run often follows a
 * refused one, to show that the refusal left the store as it was.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <future>

#include "core/cipher/cipher.h"
#include "core/passwords/pass_store.h"
#include "core/passwords/password_state.h"
#include "core/passwords/verifier.h"
#include "core/secfile/header.h"
#include "password_cli_harness.h"

using namespace rokuza;
using rokuza::clitest::CliHome;
using rokuza::clitest::CliRun;
using rokuza::clitest::contains;
namespace fs = std::filesystem;

namespace {

// Descriptor 0 is standard input, so the command reads its passwords from the text handed to run.
const std::vector<std::string> kFd0 = {"--password-fd", "0"};

std::vector<std::string> cmd(std::vector<std::string> a) {
  a.insert(a.end(), kFd0.begin(), kFd0.end());
  return a;
}

// The entry is the verifier of pw, in whichever form it has.
bool verifierOf(const std::string& entry, const std::string& pw) {
  // One password gives different verifiers in two homes, as the first test below shows, so a fresh
  // one could not be compared; this one is made to match the entry.
  return passwords::verifierLike(pw, entry) == entry;
}

}  // namespace

TEST(CliPassword, TwoInstallationsWriteDifferentVerifiersNoCheaperThanTheKey) {
  CliHome a("salt_a"), b("salt_b");
  for (CliHome* h : {&a, &b}) ASSERT_EQ(h->run(cmd({"password", "init"}), "pw\npw\n").status, 0);
  const std::string va = passwords::PassStoreLoad(a.store()).list.current();
  const std::string vb = passwords::PassStoreLoad(b.store()).list.current();
  // Both homes were given the same password, so the difference has to come from the installation.
  EXPECT_NE(va, vb);
  for (const std::string& v : {va, vb}) {
    EXPECT_TRUE(v.starts_with("RZ2$")) << v;
    auto p = passwords::verifierParams(v);
    ASSERT_TRUE(p);
    // These are lower bounds, so dearer settings pass without touching the test. 256 << 20 is
    // 268435456, or 256 MiB when counted in bytes.
    EXPECT_GE(p->opsLimit, 3u);
    EXPECT_GE(p->memLimit, std::size_t{256} << 20);
  }
  // A later password of one installation keeps its salt.
  ASSERT_EQ(a.run(cmd({"password", "change"}), "pw\nnext\nnext\n").status, 0);
  auto listA = passwords::PassStoreLoad(a.store()).list;
  EXPECT_EQ(passwords::verifierParams(listA.current())->salt, passwords::verifierParams(va)->salt);
}

TEST(CliPassword, FirstFormStoreIsUpgradedAtTheNextCheckAndItsFilesStillOpen) {
  CliHome home("upgrade");
  const std::string first = passwords::makeFirstFormVerifier("pw");
  const std::string older = passwords::makeFirstFormVerifier("older");
  // The store is written through the library, since init would create the second form. The list
  // runs from oldest to newest, which makes first the current entry.
  passwords::PassStoreSave(passwords::PasswordList({older, first}), home.store());
  // Files of earlier versions, recorded in the first form.
  auto secFile = [&](const std::string& name, const std::string& recorded) {
    const fs::path p = home.dir() / name;
    secfile::HeaderFields f{recorded, "a.TXT", "", "2026-1-1"};
    // The bytes are the type, the header segment and the encoded body. The unnamed stream is
    // destroyed at the end of this statement, so the file is complete before its path is returned.
    std::ofstream(p, std::ios::binary) << std::string(1, '\x08') +
                                              secfile::makeHeaderSegment(8, f) +
                                              cipher::engine().SecEncode(8, "kept");
    return p.string();
  };
  const std::string mine = secFile("mine.SEC", first), old = secFile("old.SEC", older);
  ASSERT_EQ(home.run(cmd({"password", "check"}), "pw\n").status, 0);
  auto after = passwords::PassStoreLoad(home.store()).list;
  // The upgrade appends and does not replace: {older, first} becomes {older, first, new form}.
  // Only "pw" was typed, so there is nothing to derive a new form of "older" from.
  ASSERT_EQ(after.PasswordCount(), 3);
  EXPECT_EQ(after.entries()[0], older);
  EXPECT_EQ(after.entries()[1], first);  // the first form stays in the history
  EXPECT_TRUE(after.current().starts_with("RZ2$"));
  EXPECT_TRUE(verifierOf(after.current(), "pw"));
  // New files record the second form; after a change every file still opens.
  const fs::path in = home.dir() / "in.txt";
  std::ofstream(in) << "new";
  const std::string fresh = (home.dir() / "new.SEC").string();
  ASSERT_EQ(home.run(cmd({"encrypt", "--type", "8", in.string(), fresh}), "pw\n").status, 0);
  EXPECT_FALSE(contains(clitest::slurp(fresh), "RZ1$"));
  ASSERT_EQ(home.run(cmd({"password", "change"}), "pw\nnext\nnext\n").status, 0);
  // The three files record an older password, the first form of "pw" and its second form. None of
  // them is the current "next", so each has to be matched through the history.
  for (const std::string& f : {mine, old, fresh}) {
    const std::string out = f + ".txt";
    auto r = home.run(cmd({"decrypt", f, out}), "next\n");
    EXPECT_EQ(r.status, 0) << f << r.err;
  }
  EXPECT_EQ(clitest::slurp(mine + ".txt"), "kept");
}

TEST(CliPassword, InitThenCheck) {
  CliHome home("init_check");
  auto init = home.run(cmd({"password", "init"}), "秘密abc\n秘密abc\n");
  ASSERT_EQ(init.status, 0) << init.err;
  EXPECT_TRUE(contains(init.out, "あなたのパスワードは正常に登録されました。"));
  ASSERT_TRUE(fs::exists(home.store()));
  // The mask leaves the nine read, write and execute bits, which must be exactly 0600; a group
  // read bit alone would fail this.
  EXPECT_EQ(fs::status(home.store()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  EXPECT_EQ(home.run(cmd({"password", "check"}), "秘密abc\n").status, 0);
  // Only the last character differs, so a check that compared just the beginning would let it
  // through.
  auto wrong = home.run(cmd({"password", "check"}), "秘密abd\n");
  EXPECT_EQ(wrong.status, 3);
  EXPECT_TRUE(contains(wrong.err, "パスワードが一致しません"));

  auto again = home.run(cmd({"password", "init"}), "x\nx\n");
  EXPECT_EQ(again.status, 1);
  EXPECT_TRUE(contains(again.err, "既に設定されています"));
  // The refused init must not have replaced the password.
  EXPECT_EQ(home.run(cmd({"password", "check"}), "秘密abc\n").status, 0);
}

TEST(CliPassword, StoreHoldsNoTypedPassword) {
  CliHome home("no_clear");
  const std::string pw = "TopSecretPassword";
  ASSERT_EQ(home.run(cmd({"password", "init"}), pw + "\n" + pw + "\n").status, 0);
  std::string bytes = clitest::slurp(home.store());
  EXPECT_FALSE(contains(bytes, pw));
  ASSERT_GE(bytes.size(), 2u);
  // The first and last bytes frame the encoded text and are cut off. The size check above keeps
  // size() - 2 from wrapping around and substr from throwing on an empty file.
  auto text = cipher::engine().SecDecode(8, bytes.substr(1, bytes.size() - 2));
  ASSERT_TRUE(text);
  // The raw bytes are encoded and could hide the password, so the decoded text is searched as
  // well.
  EXPECT_FALSE(contains(*text, pw));
  // The verifier, "@" and when it was set (12 digits), the separator.
  const std::size_t at = text->find('@');
  ASSERT_NE(at, std::string::npos);
  const std::string v = text->substr(0, at);
  EXPECT_TRUE(verifierOf(v, pw)) << v;
  // The exact size shows that the store holds one entry and nothing more, and it keeps the substr
  // calls below within the text.
  ASSERT_EQ(text->size(), v.size() + 1 + 12 + 1);
  EXPECT_EQ(text->substr(0, v.size() + 1), v + "@");
  EXPECT_TRUE(passwords::SetTime::fromDigits(text->substr(v.size() + 1, 12)));
  EXPECT_EQ(text->back(), '\x01');
}

TEST(CliPassword, InitMismatchWritesNothing) {
  CliHome home("mismatch");
  auto r = home.run(cmd({"password", "init"}), "one\ntwo\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.err, "入力誤り！　処理を中止します。"));
  // A store left here would make the next init refuse, as InitThenCheck shows.
  EXPECT_FALSE(fs::exists(home.store()));
}

TEST(CliPassword, PasswordsFromAFileAndItsErrors) {
  CliHome home("file");
  fs::path f = home.dir() / "pw.txt";
  // Lines end in CR LF here and in LF alone for the check below. If init kept the CR, it would
  // store "abc\r" and the check with "abc" would fail.
  std::ofstream(f) << "abc\r\nabc\r\n";
  EXPECT_EQ(home.run({"password", "init", "--password-file", f.string()}).status, 0);
  std::ofstream(f) << "abc\n";
  EXPECT_EQ(home.run({"password", "check", "--password-file=" + f.string()}).status, 0);

  struct Case {
    const char* what;
    std::string input;
    const char* message;
  };
  // The third input is an emoji in UTF-8, which CP932 cannot spell. The last has 256 bytes, one
  // more than the 255 that ChangeKeepsTheHistoryUpToTwenty uses with success.
  for (const auto& c : {Case{"no line", "", "パスワードの入力が足りません"},
                        Case{"empty line", "\n", "パスワードが未入力です"},
                        Case{"not CP932", "\xF0\x9F\x98\x80\n", "使えない文字"},
                        Case{"too long", std::string(256, 'a') + "\n", "長すぎます"}}) {
    auto r = home.run(cmd({"password", "check"}), c.input);
    // The status is 1 and not 3: unusable input is reported as such, not as a wrong password.
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_TRUE(contains(r.err, c.message)) << c.what << ": " << r.err;
  }
  EXPECT_EQ(
      home.run({"password", "check", "--password-file", (home.dir() / "none").string()}).status, 1);
  // No terminal and no option: a clear message, not a hang.
  auto tty = home.run({"password", "check"});
  EXPECT_EQ(tty.status, 1);
  EXPECT_TRUE(contains(tty.err, "--password-file"));
}

TEST(CliPassword, UsageErrors) {
  CliHome home("usage");
  // No init ran in this home, so the usage error has to come before any complaint about a missing
  // store.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"password"},
           {"password", "bogus"},
           {"password", "check", "--password-fd"},
           {"password", "check", "--password-fd", "x"},
           {"password", "check", "--password-fd", "0", "--password-file", "f"},
       })
    EXPECT_EQ(home.run(args).status, 2) << args.back();
}

TEST(CliPassword, ChangeKeepsTheHistoryUpToTwenty) {
  CliHome home("change");
  // The longest passwords, all different: twenty entries in the store.
  auto pw = [](int i) { return std::string(250, 'a' + i) + std::to_string(10000 + i); };
  // pw(0) is 250 times "a" followed by 10000, and pw(19) is 250 times "t" followed by 10019.
  // Starting at 10000 keeps the number at five digits, so each has 255 bytes.
  ASSERT_EQ(home.run(cmd({"password", "init"}), pw(0) + "\n" + pw(0) + "\n").status, 0);
  // Neither this mistyped change nor the one with a wrong current password may add an entry; one
  // extra would make the loop below reach the limit too early.
  auto typo = home.run(cmd({"password", "change"}), pw(0) + "\nx\ny\n");
  EXPECT_EQ(typo.status, 1);
  EXPECT_TRUE(contains(typo.err, "パスワード入力ミス！　始めからやり直してください"));
  EXPECT_EQ(home.run(cmd({"password", "change"}), "not current\nx\nx\n").status, 3);
  // init made the first entry and these 19 changes make the rest, so the change after the loop
  // would be the 21st and is refused although its current password is right.
  for (int i = 1; i < 20; ++i) {
    auto r = home.run(cmd({"password", "change"}), pw(i - 1) + "\n" + pw(i) + "\n" + pw(i) + "\n");
    ASSERT_EQ(r.status, 0) << i << r.err;
    EXPECT_TRUE(contains(r.out, "パスワードの変更が完了しました"));
  }
  auto full = home.run(cmd({"password", "change"}), pw(19) + "\nnew\nnew\n");
  EXPECT_EQ(full.status, 1);
  EXPECT_TRUE(contains(full.err, "パスワード履歴が制限数を超えようとしています"));

  auto loaded = passwords::PassStoreLoad(home.store());
  ASSERT_EQ(loaded.status, passwords::StoreStatus::Loaded);
  ASSERT_EQ(loaded.list.PasswordCount(), 20);
  // The first password is still at the front, so the limit refuses new entries and does not drop
  // old ones.
  EXPECT_TRUE(verifierOf(loaded.list.entries().front(), pw(0)));
  EXPECT_TRUE(verifierOf(loaded.list.current(), pw(19)));
  // Only the current password passes the check.
  EXPECT_EQ(home.run(cmd({"password", "check"}), pw(18) + "\n").status, 3);
}

TEST(CliPassword, OfTwoRacingChangesOneWinsAndTheOtherChangesNothing) {
  CliHome home("concurrent");
  ASSERT_EQ(home.run(cmd({"password", "init"}), "A\nA\n").status, 0);
  auto change = [&](const std::string& to) {
    return home.run(cmd({"password", "change"}), "A\n" + to + "\n" + to + "\n", to);
  };
  // launch::async forces a thread for each change. With the default policy both could be deferred
  // until get() and run one after the other, without a race.
  auto b = std::async(std::launch::async, change, "B");
  auto c = std::async(std::launch::async, change, "C");
  const CliRun rb = b.get(), rc = c.get();
  // Both checked A; only the first to write may replace it.  The other
  // fails, whether it finds A gone at its check or at its write.
  ASSERT_NE(rb.status == 0, rc.status == 0) << rb.err << rc.err;
  const std::string winner = rb.status == 0 ? "B" : "C";
  EXPECT_FALSE((rb.status == 0 ? rc : rb).err.empty());
  auto loaded = passwords::PassStoreLoad(home.store());
  ASSERT_EQ(loaded.status, passwords::StoreStatus::Loaded);
  // The entries are A and the winner; a third would mean that the loser had written too.
  EXPECT_EQ(loaded.list.PasswordCount(), 2);
  EXPECT_TRUE(verifierOf(loaded.list.entries().front(), "A"));
  EXPECT_EQ(home.run(cmd({"password", "check"}), winner + "\n").status, 0);
}

TEST(CliPassword, DamagedStoreIsReportedAndKeptAside) {
  CliHome home("damaged");
  // The g is no hexadecimal digit, so the escape before it ends after FF.
  std::ofstream(home.store(), std::ios::binary) << "\xFFgarbage\xFF";
  auto r = home.run(cmd({"password", "check"}), "abc\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.err, "パスワード保管ファイルが壊れています")) << r.err;
  // init refuses while a store exists, so the damaged one has to leave this name, and the loop
  // below finds it under another.
  EXPECT_FALSE(fs::exists(home.store()));
  bool kept = false;
  for (const auto& e : fs::directory_iterator(home.dir()))
    kept |= e.path().filename().string().starts_with("rokuza.PWD.damaged-");
  EXPECT_TRUE(kept);
  // init then starts afresh.
  EXPECT_EQ(home.run(cmd({"password", "init"}), "n\nn\n").status, 0);
  EXPECT_EQ(home.run(cmd({"password", "check"}), "n\n").status, 0);
}
