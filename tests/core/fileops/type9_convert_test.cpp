/*
 * Exercises the password-keyed container, whose first byte is 9, through its file functions and
 * their in-memory counterparts. A fixture supplies a temporary directory, a key and helpers that
 * encrypt a plain text, find where the header segment ends and collect the message of a refused
 * read. Most tests build a good file, cut, flip or splice its bytes, then compare the exact
 * message and the directory listing. The fixture derived from it swaps the random key for one made
 * from a password, so the order in which passwords are tried can be checked too. A last test reads
 * the byte layout with libsodium directly.
 */
#include "core/fileops/type9_convert.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>

#include "core/base/error.h"
#include "core/fileops/conversion_files.h"
#include "core/fileops/sec_search.h"
#include "core/passwords/password_list.h"
#include "core/passwords/password_state.h"
#include "core/passwords/verifier.h"
#include "core/secfile/keyed_stream.h"
#include "core/secfile/title_read.h"
#include "fixture.h"

using namespace rokuza;
using namespace rokuza::fileops;
using fotest::readFile;
using fotest::TempDir;
using fotest::writeFile;
using passwords::GuardedSecret;
using secfile::kKeyedBodyPrefixBytes;
using secfile::kKeyedChunkBytes;
using secfile::kKeyedChunkOverhead;
using secfile::kKeyedFrameBytes;

namespace {

// A random key stands in for Argon2id where the password is not the point:
// the stream, its framing and every refusal are the same under any key.
// Another salt gets another key, as the real derivation would give.
KeyedWriteKey randomWriteKey() {
  KeyedWriteKey k;
  k.salt = secfile::newKeyedSalt();
  // The string gets its full length first because randombytes_buf writes into existing storage and
  // cannot grow it.
  std::string key(secfile::kKeyedKeyBytes, '\0');
  randombytes_buf(key.data(), key.size());
  k.key.assign(key);
  return k;
}

// The callback holds k by reference, so k must outlive it; the fixture's key member does.
KeyedUnlock unlockWith(const KeyedWriteKey& k) {
  return [&k](const secfile::KeyedKdf& kdf, int attempt) -> std::optional<GuardedSecret> {
    // One answer only: if the first key is rejected, the next attempt gets nothing and the read
    // ends instead of looping.
    if (attempt > 0) return std::nullopt;
    if (kdf.salt == k.salt) return k.key.copy();
    // An unknown salt yields a fresh random key, so the file is refused by the key check or by the
    // stream itself, as a wrong password would be.
    return randomWriteKey().key;
  };
}

// The header that the writers are given and the readers must hand back. The password field is left
// unset, so a test that compares a decrypted header with this one also expects no key record in
// it.
secfile::HeaderFields fields() {
  secfile::HeaderFields f;
  f.sourceName = "C:\\DOC\\\x8c\xb3.TXT";  // "元" in CP932
  f.description = "\x90\xe0\x96\xbe";      // "説明"
  f.date = "2026-12-20";
  return f;
}

// Returns an empty string when nothing was thrown, so comparing with an expected message fails if
// the call succeeds. Other exception types pass through and fail the test.
std::string errorOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const UserError& e) {
    return e.what();
  }
  return "";
}

// GoogleTest builds a new fixture for each test, so the directory starts empty and the key is new
// each time.
class Type9Files : public ::testing::Test {
 protected:
  TempDir dir;
  KeyedWriteKey key = randomWriteKey();

  std::string p(const std::string& name) const { return dir / name; }
  // The plain text stays behind as in.bin, and a later call overwrites it. Tests that list the
  // directory have to count it, and some use it again as an input.
  std::string encrypt(const std::string& plain, const std::string& name = "a.SEC") {
    writeFile(p("in.bin"), plain);
    KeyedEncryptOptions o;
    o.header = fields();
    type9Encrypt(p("in.bin"), p(name), key, o);
    return readFile(p(name));
  }
  // The message of a refused decryption of these bytes; the output must not exist.
  std::string refusal(const std::string& file) {
    // out.bin must not exist before the call, or the checks below would fail on a leftover. The
    // same bytes then go through the in-memory reader, which must give the same message.
    writeFile(p("bad.SEC"), file);
    std::string msg =
        errorOf([&] { type9Decrypt(p("bad.SEC"), p("out.bin"), unlockWith(key), {}); });
    EXPECT_FALSE(std::filesystem::exists(p("out.bin")));
    EXPECT_EQ(dir.names().count("out.bin"), 0u);
    std::string inMemory = errorOf([&] { type9DecryptBytes(file, unlockWith(key)); });
    EXPECT_EQ(inMemory, msg) << "the text and file readers agree";
    return msg;
  }
  // The type byte is cut off before parsing, yet bodyOffset counts it: the result is used directly
  // as an index into the whole file.
  std::size_t frontSize(const std::string& file) const {
    return secfile::SecTitleRead(9, std::string_view(file).substr(1), {}).bodyOffset;
  }
};

TEST_F(Type9Files, RoundTripsEverySizeClassThroughFilesAndMemory) {
  // Sizes of exactly one block and one byte more cover both sides of the hand-over between
  // threads.
  const std::size_t block = 16 * kKeyedChunkBytes;  // what the threads hand on at a time
  for (std::size_t n : {std::size_t{0}, std::size_t{1}, kKeyedChunkBytes - 1, kKeyedChunkBytes,
                        kKeyedChunkBytes + 1, block, block + 1, std::size_t{5} << 20}) {
    SCOPED_TRACE(n);
    // The size doubles as the seed, so a failing size can be repeated with the same bytes.
    std::string plain = fotest::randomBytes(n, static_cast<unsigned>(n));
    if (n > 10) plain.replace(3, 7, 7, '\0');  // zero bytes travel in the stream
    const std::string file = encrypt(plain);
    // Rounds up, with a minimum of one: 0 bytes still need one chunk, a full chunk gives 1, and
    // one byte more gives 2. An empty plain text is thus stored as a chunk with no data, which
    // carries the final mark.
    const std::size_t chunks =
        std::max<std::size_t>(1, (n + kKeyedChunkBytes - 1) / kKeyedChunkBytes);
    // Nothing else is in the file: front, salt and stream header, the plain bytes, and a fixed
    // overhead per chunk. For n = 0 that is the front, the prefix and one overhead.
    ASSERT_EQ(file.size(),
              frontSize(file) + kKeyedBodyPrefixBytes + n + chunks * kKeyedChunkOverhead);
    EXPECT_EQ(file[0], '\x09');

    KeyedDecryptResult r = type9Decrypt(p("a.SEC"), p("a.out"), unlockWith(key), {});
    EXPECT_EQ(readFile(p("a.out")), plain);
    EXPECT_EQ(r.chunks, chunks);
    EXPECT_EQ(r.header, fields());
    EXPECT_EQ(type9DecryptBytes(file, unlockWith(key)).plain, plain);
    // The text writer makes the same layout the file reader takes.
    writeFile(p("m.SEC"), type9EncryptBytes(plain, fields(), key));
    type9Decrypt(p("m.SEC"), p("m.out"), unlockWith(key), {});
    EXPECT_EQ(readFile(p("m.out")), plain);
  }
  // An exact listing proves that no temporary file stays behind and that zero bytes produce no
  // .SCX list beside the output.
  EXPECT_EQ(dir.names(), (std::set<std::string>{"in.bin", "a.SEC", "a.out", "m.SEC", "m.out"}));
}

TEST_F(Type9Files, EncryptionRecordsNoPasswordAndRemovesAStaleZeroList) {
  writeFile(p("a.SCX"), std::string(4, '\0'));  // the list of the file being replaced
  KeyedEncryptOptions o;
  o.header = fields();
  // The caller hands over a verifier in the password field on purpose; the writer has to replace
  // it with the key record.
  o.header.password = passwords::makeFirstFormVerifier("pw");
  writeFile(p("in.bin"), "text");
  type9Encrypt(p("in.bin"), p("a.SEC"), key, o);
  EXPECT_FALSE(std::filesystem::exists(p("a.SCX")));
  secfile::HeaderReadResult h = secfile::SecTitleReadFile(p("a.SEC"), {});
  EXPECT_EQ(h.status, secfile::HeaderStatus::Ok);
  // The password field holds the key record, never a verifier.
  const std::string& record = h.fields.password;
  // The memory limit is written in KiB: 262144 * 1024 bytes is 256 MiB. The 3 before it is the
  // operations limit.
  EXPECT_TRUE(record.starts_with("RZK1$argon2id13$3$262144$")) << record;
  EXPECT_EQ(record.find("RZ1$"), std::string::npos);
  auto parsed = secfile::parseKeyRecord(record);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->kdf.salt, key.salt);
  // The stored check value lets a reader reject a wrong key before it touches the stream, which is
  // how a wrong password is told apart from damage.
  EXPECT_EQ(parsed->check, secfile::keyCheckValue(key.key));
  EXPECT_EQ(h.fields.description, fields().description);
}

// Files of the first layout (no key record: the password field is empty and
// the limits are the writer's defaults) still open.
TEST_F(Type9Files, FilesOfTheFirstLayoutStillOpen) {
  const std::string plain = "written before the key record";
  std::string front = "\x09" + secfile::makeKeyedHeaderSegment(fields(), "");
  // The stream authenticates the front along with the first chunk, so the front has to be complete
  // before the writer is built.
  secfile::KeyedStreamWriter w(key.key, front);
  std::string file = front;
  file.append(reinterpret_cast<const char*>(key.salt.data()), key.salt.size());
  file.append(reinterpret_cast<const char*>(w.streamHeader().data()), w.streamHeader().size());
  // push writes into this buffer, so it must already have room for the 29 plain bytes plus the
  // overhead. The true argument marks the chunk as final; without it the reader would take the
  // file for truncated.
  std::string frame(plain.size() + kKeyedChunkOverhead, '\0');
  w.push(reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), true,
         reinterpret_cast<unsigned char*>(frame.data()));
  file += frame;
  EXPECT_EQ(type9DecryptBytes(file, unlockWith(key)).plain, plain);
  writeFile(p("old.SEC"), file);
  type9Decrypt(p("old.SEC"), p("old.out"), unlockWith(key), {});
  EXPECT_EQ(readFile(p("old.out")), plain);
  // Without the key check, a changed first chunk cannot be told from a
  // wrong password there.
  file.back() = static_cast<char>(file.back() ^ 1);
  EXPECT_EQ(refusal(file), kKeyedWrongPasswordMessage);
}

TEST_F(Type9Files, KeyRecordsOutsideTheLimitsOrDamagedAreRefusedBeforeAnyDerivation) {
  // Only the front is swapped in the cases below; the body always comes from this good file, so a
  // refusal can be traced to the record.
  const std::string good = encrypt("x");
  const secfile::KeyCheck check = secfile::keyCheckValue(key.key);
  struct Case {
    secfile::KeyedKdf kdf;
    std::string expect;
  };
  // Too much memory (2 GiB) or too many passes (100) gives the message about the cost of the key,
  // while zero passes cannot come from a writer and counts as damage.
  const Case cases[] = {
      {{key.salt, 3, std::size_t{2} << 30}, "鍵の計算に必要なメモリ"},
      {{key.salt, 100, std::size_t{256} << 20}, "鍵の計算に必要なメモリ"},
      {{key.salt, 0, std::size_t{256} << 20}, secfile::kKeyedRecordDamagedMessage},
  };
  for (const Case& c : cases) {
    // Counts calls for a key. It must stay 0, because a record with extreme limits could otherwise
    // cost the reader huge memory or time before being refused.
    int derived = 0;
    const std::string front =
        "\x09" + secfile::makeKeyedHeaderSegment(fields(), secfile::keyRecordText(c.kdf, check));
    const std::string file = front + good.substr(frontSize(good));
    const std::string msg = errorOf([&] {
      type9DecryptBytes(file, [&](const secfile::KeyedKdf&, int) -> std::optional<GuardedSecret> {
        ++derived;
        return std::nullopt;
      });
    });
    EXPECT_NE(msg.find(c.expect), std::string::npos) << msg;
    EXPECT_EQ(derived, 0);
  }
  // One record ends after the memory limit, one has another prefix, and one names another
  // algorithm. None may fall back to being read as a file without a record.
  for (const char* record : {"RZK1$argon2id13$3$262144$", "RZ1$abc", "RZK1$argon2i13$3$8$a$b"}) {
    const std::string file =
        "\x09" + secfile::makeKeyedHeaderSegment(fields(), record) + good.substr(frontSize(good));
    EXPECT_EQ(refusal(file), secfile::kKeyedRecordDamagedMessage) << record;
  }
}

TEST_F(Type9Files, TruncationAtEveryChunkBoundaryAndInsideIsRefused) {
  // Twenty chunks: past the first block the threads hand on.
  const std::string file = encrypt(fotest::randomBytes(19 * kKeyedChunkBytes + 100, 7));
  // Offsets used by the cuts: body is where the salt starts, frames is where the first chunk
  // starts.
  const std::size_t body = frontSize(file);
  const std::size_t frames = body + kKeyedBodyPrefixBytes;
  struct Cut {
    std::size_t at;
    const char* message;
  };
  std::vector<Cut> cuts = {
      {body - 1, secfile::kTitleDamagedMessage},  // inside the end tag
      {body, kKeyedTruncatedMessage},             // no body
      {body + 10, kKeyedTruncatedMessage},        // inside the salt
      {frames, kKeyedTruncatedMessage},           // no chunk
      {frames + 16, kKeyedTruncatedMessage},      // shorter than any chunk
      {frames + 5000, kKeyedDamagedMessage},      // inside the first: the right key fails
  };
  // A cut on a frame boundary leaves whole, valid chunks but no final one; one byte more leaves a
  // rest too short to be a chunk. Both read as truncated. A cut 5000 bytes into a frame leaves
  // something long enough to be tried as a chunk, and its authentication fails.
  for (std::size_t i = 1; i < 20; ++i) {
    cuts.push_back({frames + i * kKeyedFrameBytes, kKeyedTruncatedMessage});
    cuts.push_back({frames + i * kKeyedFrameBytes + 1, kKeyedTruncatedMessage});
    // The last frame holds only 100 bytes plus overhead. 5000 bytes into it lies past the end,
    // where substr would return the whole valid file.
    if (i < 19) cuts.push_back({frames + i * kKeyedFrameBytes + 5000, kKeyedDamagedMessage});
  }
  cuts.push_back({file.size() - 1, kKeyedDamagedMessage});
  for (const Cut& c : cuts) EXPECT_EQ(refusal(file.substr(0, c.at)), c.message) << c.at;
}

TEST_F(Type9Files, AChangedByteInAnyRegionIsRefused) {
  const std::string file = encrypt(fotest::randomBytes(3 * kKeyedChunkBytes + 100, 8));
  const std::size_t body = frontSize(file);
  const std::size_t frames = body + kKeyedBodyPrefixBytes;
  // A null message means that any refusal will do, because the result depends on whether the
  // changed byte still decodes.
  struct Flip {
    const char* region;
    std::size_t at;
    const char* message;
  };
  const Flip flips[] = {
      {"start tag", 2, secfile::kTitleDamagedMessage},
      {"encoded header", 20, nullptr},  // may still decode: the first chunk refuses it then
      {"end tag", body - 2, secfile::kTitleDamagedMessage},
      // The key passes its check: anything else changed is damage, at once.
      {"salt", body + 3, kKeyedDamagedMessage},
      {"stream header", body + 20, kKeyedDamagedMessage},
      {"first chunk tag", frames, kKeyedDamagedMessage},
      {"first chunk data", frames + 100, kKeyedDamagedMessage},
      {"first chunk MAC", frames + kKeyedFrameBytes - 1, kKeyedDamagedMessage},
      {"middle chunk", frames + kKeyedFrameBytes + 7, kKeyedDamagedMessage},
      {"last chunk MAC", file.size() - 1, kKeyedDamagedMessage},
  };
  for (const Flip& f : flips) {
    // Each case starts from a new copy, so exactly one bit differs from the good file.
    std::string bad = file;
    bad[f.at] = static_cast<char>(bad[f.at] ^ 0x10);
    const std::string msg = refusal(bad);
    if (f.message)
      EXPECT_EQ(msg, f.message) << f.region;
    else
      EXPECT_FALSE(msg.empty()) << f.region;
  }
  std::string otherType = file;
  otherType[0] = '\x08';
  EXPECT_EQ(refusal(otherType), secfile::badTypeMessage(8));
}

TEST_F(Type9Files, ReorderedDroppedOrAddedChunksAreRefused) {
  const std::string file = encrypt(fotest::randomBytes(4 * kKeyedChunkBytes + 9, 9));
  const std::size_t frames = frontSize(file) + kKeyedBodyPrefixBytes;
  // Valid for frames 0 to 3, which are full. The fifth holds 9 bytes plus overhead and is taken as
  // tail.
  auto frame = [&](std::size_t i) {
    return file.substr(frames + i * kKeyedFrameBytes, kKeyedFrameBytes);
  };
  const std::string head = file.substr(0, frames);
  const std::string tail = file.substr(frames + 4 * kKeyedFrameBytes);
  // Each chunk is authentic by itself here; it is the stream state carried from one chunk to the
  // next that makes a swapped or missing chunk fail.
  EXPECT_EQ(refusal(head + frame(0) + frame(2) + frame(1) + frame(3) + tail), kKeyedDamagedMessage);
  EXPECT_EQ(refusal(head + frame(0) + frame(1) + frame(3) + tail), kKeyedDamagedMessage);
  EXPECT_EQ(refusal(file + tail), kKeyedDamagedMessage);  // data after the final chunk
  EXPECT_EQ(refusal(file + "x"), kKeyedDamagedMessage);
  // Another file's front before this body: its key record names another
  // salt, and the first chunk binds its own front.
  KeyedEncryptOptions o;
  o.header = fields();
  o.header.description = "other";
  // Written from the same in.bin under the same key, so the key check passes. What refuses the
  // spliced file is the first chunk, which authenticates the front it was written with.
  type9Encrypt(p("in.bin"), p("b.SEC"), key, o);
  const std::string other = readFile(p("b.SEC"));
  EXPECT_EQ(refusal(other.substr(0, frontSize(other)) + file.substr(frontSize(file))),
            kKeyedDamagedMessage);
}

TEST_F(Type9Files, AFailedKeyOrCheckLeavesEveryFileAsItWas) {
  encrypt("content");
  // The target of every failing run below. It must still read "old" after them, since output may
  // replace it only at the commit.
  writeFile(p("out.bin"), "old");
  auto noKey = [](const secfile::KeyedKdf&, int) -> std::optional<GuardedSecret> {
    return std::nullopt;
  };
  EXPECT_EQ(errorOf([&] { type9Decrypt(p("a.SEC"), p("out.bin"), noKey, {}); }),
            kKeyedWrongPasswordMessage);
  KeyedDecryptOptions unchecked;
  // The right key is supplied, so the refusal can come only from the start password not having
  // been checked.
  unchecked.startPassChecked = false;
  EXPECT_EQ(errorOf([&] { type9Decrypt(p("a.SEC"), p("out.bin"), unlockWith(key), unchecked); }),
            passwords::kNotCheckedMessage);
  KeyedEncryptOptions o;
  o.header = fields();
  // Throws after the output has been produced but before it is renamed into place, the last point
  // at which the target can still be spared.
  o.beforeCommit = [] { throw UserError("stop"); };
  EXPECT_EQ(errorOf([&] { type9Encrypt(p("in.bin"), p("out.bin"), key, o); }), "stop");
  KeyedDecryptOptions stop;
  stop.progress = [](std::uint64_t, std::uint64_t) { return false; };
  encrypt(std::string(3 << 20, 'x'), "big.SEC");
  EXPECT_EQ(errorOf([&] { type9Decrypt(p("big.SEC"), p("out.bin"), unlockWith(key), stop); }),
            kCancelledMessage);
  EXPECT_EQ(readFile(p("out.bin")), "old");
  // A stop in the middle of an encryption, at its second report.
  KeyedEncryptOptions stopAfterOne;
  stopAfterOne.header = fields();
  int reports = 0;
  // The first report makes the count 1 and lets the run go on; the second makes it 2 and stops it.
  // The count checked afterwards shows that no report follows a stop.
  stopAfterOne.progress = [&reports](std::uint64_t, std::uint64_t) { return ++reports < 2; };
  writeFile(p("big.bin"), std::string(5 << 20, 'y'));
  EXPECT_EQ(errorOf([&] { type9Encrypt(p("big.bin"), p("out.bin"), key, stopAfterOne); }),
            kCancelledMessage);
  EXPECT_EQ(reports, 2);
  EXPECT_EQ(readFile(p("out.bin")), "old");
  EXPECT_EQ(dir.names(),
            (std::set<std::string>{"in.bin", "a.SEC", "big.SEC", "big.bin", "out.bin"}));
}

TEST_F(Type9Files, InputGoesOnlyWhenAsked) {
  encrypt("abc");
  KeyedDecryptOptions o;
  // The input here is a.SEC, so that is the file removed; in.bin is no part of this run and
  // remains.
  o.keepInput = false;
  type9Decrypt(p("a.SEC"), p("a.txt"), unlockWith(key), o);
  EXPECT_EQ(dir.names(), (std::set<std::string>{"in.bin", "a.txt"}));
  KeyedEncryptOptions e;
  e.header = fields();
  e.keepInput = false;
  type9Encrypt(p("a.txt"), p("b.SEC"), key, e);
  EXPECT_EQ(dir.names(), (std::set<std::string>{"in.bin", "b.SEC"}));
}

// The input goes only while its name still leads to the file that was read.
TEST_F(Type9Files, AFileRenamedIntoTheInputsPlaceDuringTheRunStays) {
  const std::string plain = fotest::randomBytes(3 << 20, 21);  // several progress reports
  encrypt(plain);
  auto replaceAtFirstReport = [this](const std::string& input) {
    // The flag lives in the callback itself, hence mutable. The swap happens once, while the input
    // is still being read, and returning true lets the run finish.
    return [this, input, done = false](std::uint64_t, std::uint64_t) mutable {
      if (!done) {
        done = true;
        writeFile(p("other"), "someone else's");
        // The rename puts another file under the input's name. Removing by name alone would now
        // delete that other file.
        std::filesystem::rename(p("other"), input);
      }
      return true;
    };
  };
  KeyedEncryptOptions e;
  e.header = fields();
  e.keepInput = false;
  e.progress = replaceAtFirstReport(p("in.bin"));
  EXPECT_TRUE(type9Encrypt(p("in.bin"), p("b.SEC"), key, e).inputReplaced);
  EXPECT_EQ(readFile(p("in.bin")), "someone else's");
  KeyedDecryptOptions d;
  d.keepInput = false;
  d.progress = replaceAtFirstReport(p("a.SEC"));
  EXPECT_TRUE(type9Decrypt(p("a.SEC"), p("a.out"), unlockWith(key), d).inputReplaced);
  EXPECT_EQ(readFile(p("a.SEC")), "someone else's");
  // The swap must not leak into the output: it holds what was in the file opened at the start.
  // EXPECT_TRUE keeps 3 MiB of bytes out of a failure message.
  EXPECT_TRUE(readFile(p("a.out")) == plain);
  type9Decrypt(p("b.SEC"), p("b.out"), unlockWith(key), {});
  EXPECT_TRUE(readFile(p("b.out")) == plain);
}

// The last look before the renames: an input rewritten in place once all of
// it was read commits nothing.
TEST_F(Type9Files, AnInputRewrittenJustBeforeTheCommitCommitsNothing) {
  encrypt("text of the input");
  for (bool encrypting : {true, false}) {
    SCOPED_TRACE(encrypting);
    const std::string input = p(encrypting ? "in.bin" : "a.SEC");
    std::string message = errorOf([&] {
      if (encrypting) {
        KeyedEncryptOptions o;
        o.header = fields();
        // beforeCommit runs once the output is complete, so a check made only while reading would
        // miss this change.
        o.beforeCommit = [&] { fotest::rewriteInPlace(input); };
        type9Encrypt(input, p("new.SEC"), key, o);
      } else {
        KeyedDecryptOptions o;
        o.beforeCommit = [&] { fotest::rewriteInPlace(input); };
        type9Decrypt(input, p("out.bin"), unlockWith(key), o);
      }
    });
    EXPECT_NE(message.find(kInputChangedSuffix), std::string::npos) << message;
  }
  // Neither new.SEC nor out.bin appears, and no temporary file remains.
  EXPECT_EQ(dir.names(), (std::set<std::string>{"in.bin", "a.SEC"}));
}

TEST_F(Type9Files, TheSearchListsTheHeaderWhateverThePasswords) {
  encrypt("secret content");
  // No password in this list opens the file, yet the columns are filled: the header is readable
  // without a key.
  passwords::PasswordList other({passwords::makeFirstFormVerifier("someone else")});
  std::vector<SearchHit> hits = readHitColumns({p("a.SEC")}, other);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].state, HitState::Header);
  EXPECT_EQ(hits[0].sourceName, fields().sourceName);
  EXPECT_EQ(hits[0].description, fields().description);
  EXPECT_EQ(hits[0].date, "2026-12-20");
  EXPECT_TRUE(isKeyedFile(p("a.SEC")));
  EXPECT_FALSE(isKeyedFile(p("in.bin")));
  // Type9 always has a header segment: a body straight after the type byte is damage.
  EXPECT_EQ(secfile::SecTitleRead(9, "no header here", {}).status, secfile::HeaderStatus::Damaged);
}

// The key is the password: Argon2id under the file's salt, tried in order.
class Type9Passwords : public Type9Files {
 protected:
  GuardedSecret oldPw{"old-\x83\x70\x83\x58"};
  GuardedSecret newPw{"new-password"};
  void SetUp() override {
    // Replaces the random key of the base fixture and must come before encrypt, which uses the key
    // member. From here on the real derivation runs.
    key = makeKeyedWriteKey(oldPw);
    encrypt("under the old password");
  }
  KeyedDecryptResult open(PasswordUnlock& u) {
    // Passed by reference because std::function would otherwise copy the object, and the tests
    // read lastWasAsked and lastPassword from their own u afterwards.
    return type9Decrypt(p("a.SEC"), p("a.out"), std::ref(u), {});
  }
};

TEST_F(Type9Passwords, TheCurrentPasswordOpensWithoutAQuestion) {
  int asked = 0;
  PasswordUnlock u(&oldPw, [&](int) -> std::optional<GuardedSecret> {
    ++asked;
    return std::nullopt;
  });
  EXPECT_EQ(open(u).attempt, 0);
  EXPECT_EQ(asked, 0);
  EXPECT_FALSE(u.lastWasAsked());
  EXPECT_EQ(readFile(p("a.out")), "under the old password");
}

TEST_F(Type9Passwords, AFormerPasswordIsAskedForAndOpens) {
  std::vector<int> asked;
  // Attempt 0 is the current password and asks nothing. Question 1 gets "wrong" and question 2 the
  // old password, so the file opens at attempt 2.
  PasswordUnlock u(&newPw, [&](int attempt) -> std::optional<GuardedSecret> {
    asked.push_back(attempt);
    return attempt == 1 ? GuardedSecret("wrong") : oldPw.copy();
  });
  KeyedDecryptResult r = open(u);
  EXPECT_EQ(asked, (std::vector<int>{1, 2}));
  EXPECT_EQ(r.attempt, 2);
  EXPECT_TRUE(u.lastWasAsked());
  EXPECT_TRUE(u.lastPassword().equals(oldPw));
  EXPECT_EQ(readFile(p("a.out")), "under the old password");
}

TEST_F(Type9Passwords, AChangedByteIsCalledDamagedWithoutAnyQuestion) {
  std::string file = readFile(p("a.SEC"));
  // The third byte from the end lies in the authentication code of the last chunk. The password
  // still passes the key check, so asking for another one would be pointless.
  file[file.size() - 3] = static_cast<char>(file[file.size() - 3] ^ 0x04);
  writeFile(p("a.SEC"), file);
  int asked = 0;
  PasswordUnlock u(&oldPw, [&](int) -> std::optional<GuardedSecret> {
    ++asked;
    return std::nullopt;
  });
  EXPECT_EQ(errorOf([&] { open(u); }), kKeyedDamagedMessage);
  EXPECT_EQ(asked, 0);
}

TEST_F(Type9Passwords, ThreeWrongAnswersOrACancelRefuseTheFile) {
  int asked = 0;
  PasswordUnlock wrong(&newPw, [&](int) -> std::optional<GuardedSecret> {
    ++asked;
    return GuardedSecret("wrong");
  });
  EXPECT_EQ(errorOf([&] { open(wrong); }), kKeyedWrongPasswordMessage);
  // The current password is tried first and does not count towards the limit on questions.
  EXPECT_EQ(asked, kFormerPasswordTries);
  // A dismissed question ends as Cancelled, not as a wrong password, so the caller can tell the
  // two apart.
  PasswordUnlock cancel(&newPw, [](int) -> std::optional<GuardedSecret> { return std::nullopt; });
  try {
    open(cancel);
    ADD_FAILURE();
  } catch (const Cancelled& c) {
    EXPECT_EQ(c.reason(), Cancelled::Reason::Dismissed);
  }
  EXPECT_FALSE(std::filesystem::exists(p("a.out")));
}

// Read as another program would from the byte layout alone, with libsodium.
TEST_F(Type9Passwords, TheLayoutIsReadableWithLibsodiumAlone) {
  const std::string file = readFile(p("a.SEC"));
  ASSERT_EQ(file.substr(0, 5), "\x09QKFR");
  // The search starts behind the type byte and start tag; adding 4 steps over the end tag, so end
  // is the length of the front.
  const std::size_t end = file.find("QKTO", 5) + 4;
  // From here the body holds 16 bytes of salt, 24 of stream header, and the chunk from byte 40.
  const auto* b = reinterpret_cast<const unsigned char*>(file.data()) + end;
  // The key record in the header names the limits; they are the defaults here.
  auto record =
      secfile::parseKeyRecord(secfile::SecTitleRead(9, file.substr(1), {}).fields.password);
  ASSERT_TRUE(record);
  ASSERT_EQ(record->kdf.opsLimit, 3u);
  ASSERT_EQ(record->kdf.memLimit, 256u << 20);
  unsigned char k[32];
  const std::string pw = oldPw.read([](std::string_view s) { return std::string(s); });
  ASSERT_EQ(crypto_pwhash(k, sizeof k, pw.data(), pw.size(), b, 3, 256u << 20,
                          crypto_pwhash_ALG_ARGON2ID13),
            0);
  crypto_secretstream_xchacha20poly1305_state st;
  ASSERT_EQ(crypto_secretstream_xchacha20poly1305_init_pull(&st, b + 16, k), 0);
  // The pull call does not know the size of out. The 22 plain bytes fit well within 64.
  unsigned char out[64], tag = 0;
  unsigned long long n = 0;
  // The short text makes a single chunk, so the frame is all that follows the 40 bytes.
  const std::size_t frame = file.size() - end - 40;
  // The front, type byte included, goes in as additional data; with any other bytes there the pull
  // would fail.
  ASSERT_EQ(crypto_secretstream_xchacha20poly1305_pull(
                &st, out, &n, &tag, b + 40, frame,
                reinterpret_cast<const unsigned char*>(file.data()), end),
            0);
  EXPECT_EQ(tag, crypto_secretstream_xchacha20poly1305_TAG_FINAL);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), "under the old password");
}

}  // namespace
