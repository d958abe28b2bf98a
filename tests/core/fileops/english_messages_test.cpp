// The file operations' messages when English is chosen.  Every other test
// runs in Japanese; these choose English and put Japanese back.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>

#include "core/base/error.h"
#include "core/base/io_reason.h"
#include "core/base/translation.h"
#include "core/fileops/content_search.h"
#include "core/fileops/direct_convert.h"
#include "core/fileops/file_delete.h"
#include "core/fileops/pair_checks.h"
#include "core/fileops/progress.h"
#include "core/fileops/rekey.h"
#include "core/fileops/sec_search.h"
#include "core/fileops/type9_convert.h"
#include "core/passwords/password_list.h"
#include "core/passwords/verifier.h"
#include "core/text/cp932.h"
#include "fixture.h"

using namespace rokuza;
using namespace rokuza::fileops;
using namespace fotest;
using passwords::GuardedSecret;

namespace {

// Turns a thrown UserError into its text so that a message can be compared in one line. A normal
// return gives "(no error)", which none of the expected texts equal, so a missing throw shows up
// as a plain mismatch. An exception of another type is not caught here and fails the test by
// itself.
std::string errorOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const UserError& e) {
    return e.what();
  }
  return "(no error)";
}

// The chosen language outlives a single test, so TearDown must put Japanese back; googletest runs
// it even when an assertion has ended the test body early. The directory and the empty password
// list are new for each test, because the fixture object is built again each time.
class EnglishMessages : public ::testing::Test {
 protected:
  void SetUp() override { base::setLanguage(base::Language::English); }
  void TearDown() override { base::setLanguage(base::Language::Japanese); }

  std::string p(const std::string& name) const { return dir / name; }
  // A keyless file whose header records a password the list does not hold.
  void encryptUnderAnotherPassword(const std::string& name) {
    // plain.bin stays in the directory afterwards, and the tests use it as the source of their own
    // encryptions. They therefore depend on this helper having been called first.
    writeFile(p("plain.bin"), "the content");
    EncryptOptions o;
    o.type = 3;
    // The header stores a verifier made from the password. As list is empty, no entry in it can
    // match this one.
    o.header.password = passwords::makeFirstFormVerifier("someone else");
    directEncrypt(p("plain.bin"), p(name), o);
  }

  TempDir dir;
  passwords::PasswordList list;
};

TEST_F(EnglishMessages, PairChecksSaySourceAndDestinationInEveryMode) {
  writeFile(p("in.txt"), "x");
  writeFile(p("out.SEC"), "x");
  writeFile(p("keep.txt"), "x");
  // q.SEC itself is not created. The link stands where the zero-byte list of q.SEC would go, so
  // that row is refused for its list and not for its output.
  std::filesystem::create_symlink(p("keep.txt"), p("q.SCX"));
  struct Case {
    PairMode mode;
    std::string in, out, error;
  };
  // With both names empty the source is the one asked for, which fixes the order of the first two
  // checks. The captions below are mode-specific, but these errors say "source" and "destination"
  // whichever mode is passed.
  const Case cases[] = {
      {PairMode::Encrypt, "", "", "Specify the source file"},
      {PairMode::Copy, p("in.txt"), "", "Specify the destination file"},
      {PairMode::Move, p("none"), p("x"), "The source file does not exist"},
      {PairMode::Encrypt, p("in.txt"), p("o.txt"), "The destination is not an encrypted file"},
      {PairMode::Copy, p("in.txt"), p("in.txt"),
       "The source and the destination are the same file"},
      {PairMode::Encrypt, p("in.txt"), p("q.SEC"),
       "The destination's zero-byte list " + p("q.SCX") +
           " is a symbolic link. Stopped so that the file it leads to is not changed"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(checkFilePair(c.mode, c.in, c.out).error, c.error) << c.in << " -> " << c.out;

  // An existing destination is no error: ok() stays true and the matter is left to a separate
  // question, which the caller has to put to the user.
  const PairCheck exists = checkFilePair(PairMode::Encrypt, p("in.txt"), p("out.SEC"));
  EXPECT_TRUE(exists.ok());
  EXPECT_EQ(exists.overwriteQuestion, p("out.SEC") + " already exists. Do you want to replace it?");
  EXPECT_EQ(std::string(pairCaptions(PairMode::Move).modename), "Move File");
  EXPECT_EQ(std::string(pairCaptions(PairMode::Move).label2), "Source");
}

TEST_F(EnglishMessages, WrongPasswordDamageAndAChangedInput) {
  encryptUnderAnotherPassword("theirs.SEC");
  DecryptOptions d;
  d.list = &list;
  // The list is empty, so the recorded password cannot be matched and the decryption stops with
  // this text.
  EXPECT_EQ(errorOf([&] { directDecrypt(p("theirs.SEC"), p("out.bin"), d); }),
            "The password does not match.");

  const GuardedSecret password{"current"};
  type9Encrypt(p("plain.bin"), p("keyed.SEC"), makeKeyedWriteKey(password), {});
  // The intact bytes are kept in memory so that the two failures below differ in one thing at a
  // time: first the password is missing, then the password is right and the data is short.
  const std::string keyed = readFile(p("keyed.SEC"));
  PasswordUnlock wrong(nullptr, {});
  EXPECT_EQ(errorOf([&] { type9DecryptBytes(keyed, std::ref(wrong)); }),
            "Cannot decrypt: the password is wrong or the file is damaged");
  PasswordUnlock right(&password, {});
  // Dropping the last byte while giving the right password must yield the firm "damaged" text. The
  // vaguer text above, which leaves the password in doubt, would mislead the user here.
  EXPECT_EQ(errorOf([&] { type9DecryptBytes(keyed.substr(0, keyed.size() - 1), std::ref(right)); }),
            "The file is damaged (the data is corrupt or has been altered)");

  EncryptOptions o;
  o.type = 3;
  // rewriteInPlace flips a bit of the last byte and moves the time on by two seconds, while the
  // inode and the size stay the same. A check that compared sizes alone would miss this change.
  o.beforeCommit = [&] { rewriteInPlace(p("plain.bin")); };
  EXPECT_EQ(errorOf([&] { directEncrypt(p("plain.bin"), p("new.SEC"), o); }),
            "Source file " + p("plain.bin") +
                " changed during the conversion. The conversion was stopped (no output was "
                "created)");
  EXPECT_FALSE(std::filesystem::exists(p("new.SEC")));
}

TEST_F(EnglishMessages, DeleteQuestionAndFailuresWithTheirReason) {
  EXPECT_EQ(deleteQuestion("a.txt"), "Do you really want to delete a.txt?");
  // ENOENT gets a sentence of its own. ENOSPC goes through the general form, with the text of
  // ioReason in brackets, so the expected string is built from the same function.
  EXPECT_EQ(deleteFailedMessage("a.txt", ENOENT),
            "a.txt does not exist\nThe deletion was stopped.");
  EXPECT_EQ(deleteFailedMessage("a.txt", ENOSPC),
            "Cannot delete a.txt (" + base::ioReason(ENOSPC) + ")\nThe deletion was stopped.");
  EXPECT_EQ(std::string(Cancelled().what()), "The operation was stopped");
}

// The marks and the decisions made on a decryption's message follow the
// language the message was thrown in.
TEST_F(EnglishMessages, SearchMarksAndType9DecisionsHoldInEnglish) {
  encryptUnderAnotherPassword("theirs.SEC");
  EXPECT_EQ(readHitColumns({p("theirs.SEC")}, list)[0].description, "(password mismatch)");
  // The same file is read again under the other language: the mark must change with it. English is
  // put back straight after, since the last assertion of this test expects an English reason.
  base::setLanguage(base::Language::Japanese);
  EXPECT_EQ(readHitColumns({p("theirs.SEC")}, list)[0].description,
            text::toCp932("(パスワード不一致)").value());
  base::setLanguage(base::Language::English);

  // A Type9 file of another password is passed over, not taken for damaged;
  // and one of a former password is re-encrypted, not taken for current.
  const GuardedSecret current{"current"};
  const GuardedSecret former{"former"};
  type9Encrypt(p("plain.bin"), p("old.SEC"), makeKeyedWriteKey(former), {});
  // The ring has an empty list and the current password, neither of which opens old.SEC. The word
  // searched for does occur in its plain text, "the content", so a file opened by mistake would
  // not give this state.
  ContentKeyring keys(list, &current);
  cipher::Engine engine;
  EXPECT_EQ(searchFileContent(p("old.SEC"), true, {"content", false}, keys, engine).state,
            ContentState::OtherPassword);
  RekeyOptions r;
  r.list = &list;
  r.password = &current;
  // A copy is returned, so former itself stays with the test.
  r.askFormerPassword = [&]() -> std::optional<GuardedSecret> { return former.copy(); };
  const RekeySummary s = rekeyFiles({p("old.SEC"), p("plain.bin")}, r);
  EXPECT_EQ(s.done, 1u) << s.files[0].reason;
  EXPECT_EQ(s.files[1].reason, "Not an encrypted file (.SEC)");
}

}  // namespace
