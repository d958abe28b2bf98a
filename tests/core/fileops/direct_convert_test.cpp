/*
 * Checks encryption of a file straight to a .SEC file and the way back, for types 1 to 8, several
 * thread counts and contents chosen for their awkward bytes. Encrypted files are also taken apart
 * by a separate reader, so that an error made alike in both directions does not cancel itself out.
 * Zero bytes are stored as 0x01 and their positions kept in the .SCX list, which is why many tests
 * follow that list as closely as the file. The remaining tests cover refusals, write failures and
 * the removal of the input, and look at what is left in the directory.
 */
#include "core/fileops/direct_convert.h"

#include "core/base/error.h"
#include "core/cipher/cipher.h"
#include "core/fileops/piece_walker.h"
#include "core/fileops/zero_map.h"
#include "core/passwords/password_list.h"
#include "core/secfile/header.h"
#include "core/secfile/integrity.h"
#include "fixture.h"

using namespace rokuza;
using namespace rokuza::fileops;
using namespace fotest;

namespace {

const std::string kKnown = "RZ1$the-current-verifier";
const passwords::PasswordList& list() {
  // Static because the options made by dec() keep a pointer to it, which must stay valid for as
  // long as they are used.
  static passwords::PasswordList l({kKnown});
  return l;
}

EncryptOptions enc(int type, unsigned threads = 0) {
  EncryptOptions o;
  o.type = type;
  // The header carries the verifier that list() holds, so files made with these options are
  // accepted by dec().
  o.header = {kKnown, "src.bin", "desc", ""};
  o.threads = threads;
  return o;
}

DecryptOptions dec(unsigned threads = 0) {
  DecryptOptions o;
  o.list = &list();
  o.threads = threads;
  return o;
}

std::size_t ceilDiv(std::size_t a, std::size_t b) {
  // Rounds up for b above zero: 7001 bytes in pieces of 3500 give (7001 + 3499) / 3500 = 3.
  return (a + b - 1) / b;
}

// Reads an encrypted file without the code under test: the header by its
// tags, the seal at the end, the body decoded in one run (the content, then
// its integrity record, whose checksum covers the front too), and the pieces counted by their last
// blocks (types 3 to 8) or by their encoded lengths (types 1 and 2).
void checkIndependently(const std::string& file, int type, const std::string& plainIn) {
  std::string bytes = readFile(file);
  // Nine bytes are the least a header can take: the type byte and two tags of four.
  ASSERT_GE(bytes.size(), 9u);
  ASSERT_EQ(bytes[0], static_cast<char>(type));
  ASSERT_EQ(bytes.substr(1, 4), "QKFR");
  // The search starts at 5, behind the type byte and the opening tag.
  std::size_t end = bytes.find("QKTO", 5);
  ASSERT_NE(end, std::string::npos);
  secfile::IntegrityHasher record(std::string_view(bytes).substr(0, end + 4));
  record.update(plainIn.data(), plainIn.size());
  // The record is encoded together with the content, so from here on plain means both, and the
  // piece counts below include it. A content of exactly 3500 bytes thus needs two pieces.
  const std::string plain = plainIn + record.record();
  ASSERT_EQ(plain.substr(plainIn.size() + 1, 4), "RZI2");
  // The seal ends the file: the checksum of every byte before it.
  ASSERT_GE(bytes.size(), end + 4 + secfile::kSealBytes);
  const std::size_t sealAt = bytes.size() - secfile::kSealBytes;
  secfile::IntegrityHasher all;
  all.update(bytes.data(), sealAt);
  EXPECT_EQ(bytes.substr(sealAt), secfile::sealText(all.digest()));
  std::string body = bytes.substr(end + 4, sealAt - end - 4);
  std::string expected = plain;
  for (char& c : expected)
    if (c == 0) c = 1;
  cipher::Engine engine;
  auto decoded = engine.SecDecode(type, body);
  ASSERT_TRUE(decoded);
  EXPECT_TRUE(*decoded == expected) << "type " << type << " size " << plain.size();
  const std::size_t pieces = plain.empty() ? 1 : ceilDiv(plain.size(), 3500);
  if (type <= 2) {
    // What the last piece holds after the full ones, from 1 to 3500 bytes.
    std::size_t last = plain.size() - (pieces - 1) * 3500;
    // One byte is added for every seven begun: a full piece grows from 3500 to 3500 + 500 = 4000,
    // and a last piece of 10 bytes to 10 + 2 = 12.
    EXPECT_EQ(body.size(), (pieces - 1) * 4000 + last + ceilDiv(last, 7));
  } else {
    std::size_t lastBlocks = 0;
    for (std::size_t a = 0; a < body.size();) {
      // A block's first byte is its half length plus 3. With a first byte of 8, len is 5, the mark
      // that ends a piece is read at a + 5, and the next block begins at a + 10.
      std::size_t len = static_cast<unsigned char>(body[a]) - 3;
      if (body[a + len] == 1) ++lastBlocks;
      a += 2 * len;
    }
    EXPECT_EQ(lastBlocks, pieces) << "type " << type;
  }
}

std::string withFF(std::string s) {
  // Needs a text that is not empty, as back() has no meaning on an empty one.
  s.back() = '\xFF';
  return s;
}

}  // namespace

TEST(DirectConvert, RoundTripsEveryTypeSizeAndContent) {
  TempDir d;
  // Real 0x01 bytes around a single zero: in the body all 5000 look alike, and the list alone
  // tells which one to turn back.
  std::string ones(5000, '\1');
  ones[2500] = '\0';
  const std::vector<std::string> contents = {"",
                                             "x",
                                             std::string(3500, 'a'),
                                             randomBytes(3501, 1),
                                             randomBytes(7000, 2),
                                             std::string(10000, '\0'),
                                             ones,
                                             withFF(randomBytes(9999, 3)),
                                             randomBytes(300000, 4)};
  for (int type = 1; type <= 8; ++type) {
    for (unsigned threads : {1u, 4u}) {
      for (const auto& plain : contents) {
        // The same names serve every round, so a list left over from a content with zero bytes
        // would be noticed when the next content has none.
        writeFile(d / "in.bin", plain);
        EncryptResult er = directEncrypt(d / "in.bin", d / "c.SEC", enc(type, threads));
        const bool zeros = plain.find('\0') != std::string::npos;
        EXPECT_EQ(fs::exists(d / "c.SCX"), zeros);
        EXPECT_EQ(er.pieces, ceilDiv(plain.size() + secfile::integrityRecord(plain).size(), 3500));
        checkIndependently(d / "c.SEC", type, plain);
        DecryptResult dr = directDecrypt(d / "c.SEC", d / "out.bin", dec(threads));
        EXPECT_TRUE(readFile(d / "out.bin") == plain) << type << " " << plain.size();
        EXPECT_TRUE(dr.hadHeader);
        EXPECT_TRUE(dr.integrityChecked);
        EXPECT_FALSE(dr.recordCut);  // a header file ending in 0xFF stays whole
        EXPECT_EQ(dr.header.description, "desc");
      }
    }
  }
  // The exact set of names also shows that no temporary file stays behind.
  EXPECT_EQ(d.names(), (std::set<std::string>{"in.bin", "c.SEC", "c.SCX", "out.bin"}));
}

// Bodies of several slots: pieces cut by the end of a slot go on in the
// next, and every thread count gives the content back (repeated, since the
// hand-offs between slots are where timing matters).
TEST(DirectConvert, BodiesOfManySlotsRoundTripAtEveryThreadCount) {
  TempDir d;
  std::string plain = randomBytes(5u << 20, 12);
  writeFile(d / "in.bin", plain);
  for (int type : {1, 3, 6}) {
    // Written with 5 threads but read with 1, 3 and 16, so the file must not depend on how many
    // threads made it.
    directEncrypt(d / "in.bin", d / "c.SEC", enc(type, 5));
    for (unsigned threads : {1u, 3u, 16u})
      for (int round = 0; round < 3; ++round) {
        directDecrypt(d / "c.SEC", d / "out.bin", dec(threads));
        ASSERT_TRUE(readFile(d / "out.bin") == plain) << type << " " << threads;
      }
  }
}

TEST(DirectConvert, ListMustStayBesideAndBelongToTheFile) {
  TempDir d;
  std::string plain = "a\0b\0\0c" + randomBytes(5000, 9);
  writeFile(d / "in.bin", plain);
  std::string expected = plain;
  for (char& c : expected)
    if (c == 0) c = 1;
  // A file of before, without integrity record: without the list the zero
  // bytes come back as 0x01.
  EncryptOptions old = enc(6);
  // Without the record nothing in the file tells that the list is gone, so the decryption below
  // succeeds with altered content.
  old.integrityRecord = false;
  directEncrypt(d / "in.bin", d / "old.SEC", old);
  fs::remove(d / "old.SCX");
  directDecrypt(d / "old.SEC", d / "out.bin", dec());
  EXPECT_TRUE(readFile(d / "out.bin") == expected);
  // With the record a missing, emptied or foreign list is refused, even one
  // whose offsets fall on 0x01 bytes; the old output stays.
  directEncrypt(d / "in.bin", d / "c.SEC", enc(6));
  // Set aside rather than deleted, so that the matching list can be put back at the end and show
  // that the refusals left the file usable.
  fs::rename(d / "c.SCX", d / "keep.SCX");
  // The case without a list has to come first, as the later rounds leave a c.SCX behind.
  for (const std::string& list :
       {std::string("none"), std::string(), encodeZeroMap({1}), encodeZeroMap({1, 3})}) {
    if (list != "none") writeFile(d / "c.SCX", list);
    EXPECT_THROW(directDecrypt(d / "c.SEC", d / "out.bin", dec()), UserError) << list.size();
    EXPECT_TRUE(readFile(d / "out.bin") == expected);
  }
  fs::rename(d / "keep.SCX", d / "c.SCX");
  directDecrypt(d / "c.SEC", d / "out.bin", dec());
  EXPECT_TRUE(readFile(d / "out.bin") == plain);
  // An encryption without zero bytes removes the old list.
  writeFile(d / "in2.bin", "no zeros");
  directEncrypt(d / "in2.bin", d / "c.SEC", enc(2));
  EXPECT_FALSE(fs::exists(d / "c.SCX"));
}

TEST(DirectConvert, TrailingRecordOnlyInFilesWithoutHeader) {
  TempDir d;
  cipher::Engine engine;
  auto headerless = [&](int type, const std::string& text) {
    // Type byte and encoded body directly behind it, with no tags, integrity record or seal.
    writeFile(d / "h.SEC", std::string(1, static_cast<char>(type)) + engine.SecEncode(type, text));
  };
  const std::string text = randomBytes(8000, 5);
  std::string clean = text;
  // Zero bytes would need a list, and 0xFF is the byte that encloses the trailing record, so both
  // are replaced to keep the expected output plain.
  for (char& c : clean)
    if (c == 0 || c == '\xFF') c = 'z';
  for (int type : {1, 4, 7}) {
    // The record is a verifier between two 0xFF bytes at the very end. As list() knows it, it is
    // cut off and the text in front of it is the whole output.
    headerless(type, clean + "\xFF" + kKnown + "\xFF");
    DecryptResult r = directDecrypt(d / "h.SEC", d / "out", dec());
    EXPECT_TRUE(r.recordCut);
    EXPECT_FALSE(r.hadHeader);
    EXPECT_TRUE(readFile(d / "out") == clean) << type;
    // An unknown password refuses the whole file.
    headerless(type, clean + "\xFF" + "RZ1$stranger" + "\xFF");
    try {
      directDecrypt(d / "h.SEC", d / "refused", dec());
      ADD_FAILURE();
    } catch (const UserError& e) {
      // Comparing the message makes sure that the unknown verifier was the reason, not some damage
      // to the file.
      EXPECT_EQ(std::string(e.what()), kTailRefusedMessage);
    }
    EXPECT_FALSE(fs::exists(d / "refused"));
  }
}

TEST(DirectConvert, RefusalsWriteNothing) {
  TempDir d;
  writeFile(d / "in.bin", "data");
  EXPECT_THROW(directEncrypt(d / "in.bin", d / "c.SEC", enc(0)), UserError);
  EncryptOptions foreign = enc(3);
  // Encrypting accepts a verifier that list() does not hold; the refusal comes when the file is
  // decrypted.
  foreign.header.password = "RZ1$stranger";
  directEncrypt(d / "in.bin", d / "f.SEC", foreign);
  try {
    directDecrypt(d / "f.SEC", d / "out", dec());
    ADD_FAILURE();
  } catch (const UserError& e) {
    EXPECT_EQ(std::string(e.what()), kPasswordMismatchMessage);
  }
  std::string good = readFile(d / "f.SEC");
  writeFile(d / "damaged.SEC", good.substr(0, good.size() - 3));
  EXPECT_THROW(directDecrypt(d / "damaged.SEC", d / "out", dec()), UserError);
  // The escape ends before the x, which is no hexadecimal digit, so the type byte is 12 and
  // outside the types 1 to 8.
  writeFile(d / "type.SEC", "\x0Cxyz");
  EXPECT_THROW(directDecrypt(d / "type.SEC", d / "out", dec()), UserError);
  DecryptOptions unchecked = dec();
  unchecked.startPassChecked = false;
  EXPECT_THROW(directDecrypt(d / "f.SEC", d / "out", unchecked), UserError);
  EncryptOptions stop = enc(5);
  // A progress function that returns false stops the work, which is reported as a UserError and
  // must leave no s.SEC.
  stop.progress = [](std::uint64_t, std::uint64_t) { return false; };
  EXPECT_THROW(directEncrypt(d / "in.bin", d / "s.SEC", stop), UserError);
  // The list holds the files the test made itself; neither c.SEC, s.SEC nor out may appear.
  EXPECT_EQ(d.names(), (std::set<std::string>{"in.bin", "f.SEC", "damaged.SEC", "type.SEC"}));
}

TEST(DirectConvert, FullDiskLosesNothing) {
  TempDir d;
  const std::string plain = randomBytes(600000, 11);  // holds zero bytes
  writeFile(d / "in.bin", plain);
  directEncrypt(d / "in.bin", d / "c.SEC", enc(7));
  const std::string sec = readFile(d / "c.SEC"), scx = readFile(d / "c.SCX");
  writeFile(d / "out.bin", "earlier output");
  // Every write past 400 KB fails, as on a full disk.
  EncryptOptions again = enc(7);
  // With keepInput off a success would delete the input, so these runs also show that a failed one
  // does not.
  again.keepInput = false;
  // The 600000 bytes of input do not fit under the limit in either direction, so both runs break
  // off after part of the output has been written.
  EXPECT_EQ(runWithFileSizeLimit(400000, [&] { directEncrypt(d / "in.bin", d / "c.SEC", again); }),
            1);
  DecryptOptions drop = dec();
  drop.keepInput = false;
  EXPECT_EQ(runWithFileSizeLimit(400000, [&] { directDecrypt(d / "c.SEC", d / "out.bin", drop); }),
            1);
  EXPECT_TRUE(readFile(d / "c.SEC") == sec);
  EXPECT_TRUE(readFile(d / "c.SCX") == scx);
  EXPECT_TRUE(readFile(d / "in.bin") == plain);
  EXPECT_EQ(readFile(d / "out.bin"), "earlier output");
  // The half-written output must be gone too, under whatever name it was being built.
  EXPECT_EQ(d.names(), (std::set<std::string>{"in.bin", "c.SEC", "c.SCX", "out.bin"}));
}

TEST(DirectConvert, InputGoesOnlyAfterACompleteOutput) {
  TempDir d;
  // The explicit length keeps the leading zero byte, which makes the encryption write a list as
  // well.
  writeFile(d / "in.bin", std::string("\0zero", 5));
  EncryptOptions e = enc(4);
  e.keepInput = false;
  directEncrypt(d / "in.bin", d / "c.SEC", e);
  EXPECT_EQ(d.names(), (std::set<std::string>{"c.SEC", "c.SCX"}));
  DecryptOptions o = dec();
  o.keepInput = false;
  directDecrypt(d / "c.SEC", d / "back.bin", o);
  // The list counts as part of the input: both c.SEC and c.SCX go once back.bin is complete.
  EXPECT_EQ(d.names(), std::set<std::string>{"back.bin"});
  EXPECT_EQ(readFile(d / "back.bin"), std::string("\0zero", 5));
}
