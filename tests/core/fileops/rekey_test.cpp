/*
 * Tests rekeyFiles, which rewrites .SEC files under their own names as Type9 files of the current
 * password. The fixture supplies a current and a former password and counts how often the former
 * one is asked for. The batches mix files to convert with files to pass over, and the summary
 * lists results in the order the paths were given. Converted files are decrypted again with the
 * current password, and files meant to stay are compared byte for byte.
 */
#include "core/fileops/rekey.h"

#include <gtest/gtest.h>

#include <string>

#include "core/fileops/direct_convert.h"
#include "core/fileops/type9_convert.h"
#include "core/passwords/password_list.h"
#include "core/passwords/verifier.h"
#include "core/secfile/title_read.h"
#include "fixture.h"

using namespace rokuza;
using namespace rokuza::fileops;
using namespace fotest;
using passwords::GuardedSecret;

class Rekey : public ::testing::Test {
 protected:
  TempDir dir;
  passwords::PasswordList list;
  GuardedSecret current{"current"};
  GuardedSecret former{"former"};
  int asked = 0;

  std::string p(const std::string& name) const { return dir / name; }
  // The result points at members of the fixture and its callback captures this, so it must not
  // outlive the test. With giveFormer false the callback acts as a user who declines: the question
  // is still counted, but no password comes back.
  RekeyOptions options(bool giveFormer = true) {
    RekeyOptions o;
    o.list = &list;
    o.password = &current;
    o.askFormerPassword = [this, giveFormer]() -> std::optional<GuardedSecret> {
      ++asked;
      if (!giveFormer) return std::nullopt;
      return former.copy();
    };
    return o;
  }
  // The unlock is given current alone, so a successful return proves that the file no longer
  // depends on the former password.
  std::string decryptWithCurrent(const std::string& name) {
    PasswordUnlock unlock(&current, {});
    return type9DecryptBytes(readFile(p(name)), std::ref(unlock)).plain;
  }
};

TEST_F(Rekey, KeylessFilesBecomeType9InPlaceWithTheirHeader) {
  std::string plain = randomBytes(50000, 5);
  plain[10] = '\0';  // a .SCX list beside the old file
  writeFile(p("in.bin"), plain);
  EncryptOptions e;
  e.type = 6;
  e.header.sourceName = "C:\\SRC.TXT";
  e.header.description = "\x90\xe0\x96\xbe";
  e.header.date = "1997-5-3";
  directEncrypt(p("in.bin"), p("a.SEC"), e);
  // Established first, because the absence of the list after the conversion would otherwise prove
  // nothing. The later comparison with plain shows that its zero bytes survive without it.
  ASSERT_TRUE(std::filesystem::exists(p("a.SCX")));

  const RekeySummary s = rekeyFiles({p("a.SEC")}, options());
  ASSERT_EQ(s.done, 1u) << s.files[0].reason;
  EXPECT_TRUE(isKeyedFile(p("a.SEC")));
  EXPECT_FALSE(std::filesystem::exists(p("a.SCX")));
  const secfile::HeaderReadResult h = secfile::SecTitleReadFile(p("a.SEC"), list);
  EXPECT_EQ(h.fields.sourceName, e.header.sourceName);
  EXPECT_EQ(h.fields.description, e.header.description);
  EXPECT_EQ(h.fields.date, e.header.date);
  EXPECT_EQ(decryptWithCurrent("a.SEC"), plain);
  // A keyless file opens without a former password, so the user must not be bothered for one.
  EXPECT_EQ(asked, 0);
}

TEST_F(Rekey, FormerType9IsAskedOnceForTheBatchAndTheRestIsSkippedWithReasons) {
  writeFile(p("in.bin"), "content");
  KeyedEncryptOptions k;
  const KeyedWriteKey old = makeKeyedWriteKey(former);
  type9Encrypt(p("in.bin"), p("old1.SEC"), old, k);
  type9Encrypt(p("in.bin"), p("old2.SEC"), old, k);
  type9Encrypt(p("in.bin"), p("mine.SEC"), makeKeyedWriteKey(current), k);
  writeFile(p("notes.txt"), "plain");
  EncryptOptions e;
  e.type = 3;
  e.header.password = passwords::makeFirstFormVerifier("someone else");
  directEncrypt(p("in.bin"), p("theirs.SEC"), e);
  // Begins like a header and breaks off, which has to count as a failure and not as a skip.
  writeFile(p("broken.SEC"), std::string("\x03QKFRxx", 7));

  // mine.SEC lies between the two former files on purpose: the answer given for old1.SEC must
  // still serve for old2.SEC. Of the six paths, two are done, three skipped (mine, notes, theirs)
  // and one fails.
  const RekeySummary s = rekeyFiles({p("old1.SEC"), p("mine.SEC"), p("old2.SEC"), p("notes.txt"),
                                     p("theirs.SEC"), p("broken.SEC")},
                                    options());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(s.done, 2u);
  EXPECT_EQ(s.skipped, 3u);
  EXPECT_EQ(s.failed, 1u);
  EXPECT_EQ(s.files[1].reason, kRekeyAlreadyMessage);
  EXPECT_EQ(s.files[3].reason, kRekeyNotSecMessage);
  EXPECT_EQ(s.files[4].reason, kRekeyMismatchMessage);
  EXPECT_EQ(s.files[5].outcome, RekeyOutcome::Failed);
  EXPECT_EQ(decryptWithCurrent("old1.SEC"), "content");
  EXPECT_EQ(decryptWithCurrent("old2.SEC"), "content");
  EXPECT_EQ(readFile(p("notes.txt")), "plain");
}

TEST_F(Rekey, NoFormerPasswordOrAStopLeavesFilesAsTheyWere) {
  writeFile(p("in.bin"), "content");
  type9Encrypt(p("in.bin"), p("old.SEC"), makeKeyedWriteKey(former), {});
  const std::string before = readFile(p("old.SEC"));
  RekeySummary s = rekeyFiles({p("old.SEC")}, options(false));
  EXPECT_EQ(s.files[0].reason, kRekeyNoFormerMessage);
  EXPECT_EQ(readFile(p("old.SEC")), before);

  EncryptOptions e;
  e.type = 4;
  directEncrypt(p("in.bin"), p("a.SEC"), e);
  const std::string keyless = readFile(p("a.SEC"));
  RekeyOptions o = options();
  // Returning false asks for a stop. The file is keyless, so a missing former password cannot be
  // the cause of the outcome.
  o.progress = [](std::uint64_t, std::uint64_t) { return false; };
  s = rekeyFiles({p("a.SEC")}, o);
  EXPECT_TRUE(s.cancelled);
  EXPECT_EQ(s.files[0].reason, kRekeyCancelledMessage);
  EXPECT_EQ(readFile(p("a.SEC")), keyless);
}
