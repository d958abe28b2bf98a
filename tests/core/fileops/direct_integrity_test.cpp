// Damaged, cut or mismatched encrypted files are refused and leave no
// output; a conversion whose input changes under it commits nothing; no
// crash between the renames of a pair leaves a pair that does not decrypt.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "core/base/error.h"
#include "core/fileops/conversion_files.h"
#include "core/fileops/direct_convert.h"
#include "core/fileops/piece_walker.h"
#include "core/passwords/password_list.h"
#include "core/secfile/integrity.h"
#include "core/secfile/text_file.h"
#include "core/secfile/title_read.h"
#include "fixture.h"

using namespace rokuza;
using namespace rokuza::fileops;
using namespace fotest;

namespace {

const passwords::PasswordList& list() {
  static passwords::PasswordList l({"RZ1$v"});
  return l;
}

EncryptOptions enc(int type) {
  EncryptOptions o;
  o.type = type;
  o.header = {"RZ1$v", "src", "d", "2026-1-1"};
  o.threads = 3;
  return o;
}

DecryptOptions dec() {
  DecryptOptions o;
  o.list = &list();
  o.threads = 3;
  return o;
}

std::size_t bodyStart(const std::string& sec) {
  return sec.find("QKTO") + 4;
}

// The offsets in the file where a piece ends.
std::vector<std::size_t> pieceEnds(const std::string& sec, int type) {
  std::vector<std::size_t> ends;
  std::size_t at = bodyStart(sec);
  while (at < sec.size()) {
    auto sc = scanPiece(type, reinterpret_cast<const unsigned char*>(sec.data()) + at,
                        sec.size() - at, true);
    EXPECT_EQ(sc.status, PieceStatus::Complete);
    at += sc.length;
    ends.push_back(at);
  }
  return ends;
}

// Decrypts and says whether it was refused; a refusal leaves no output.
bool refused(const TempDir& d, const std::string& sec) {
  writeFile(d / "cut.SEC", sec);
  fs::remove(d / "out.bin");
  try {
    directDecrypt(d / "cut.SEC", d / "out.bin", dec());
  } catch (const UserError&) {
    EXPECT_FALSE(fs::exists(d / "out.bin"));
    return true;
  }
  return false;
}

}  // namespace

TEST(DirectIntegrity, CutFilesAreRefusedAtEveryPieceBoundaryAndInsidePieces) {
  TempDir d;
  const std::string plain = randomBytes(12000, 5);
  writeFile(d / "in.bin", plain);
  for (int type = 1; type <= 8; ++type) {
    directEncrypt(d / "in.bin", d / "c.SEC", enc(type));
    fs::remove(d / "c.SCX");  // keep only the body's own checks in play
    const std::string sec = readFile(d / "c.SEC");
    std::vector<std::size_t> cuts = pieceEnds(sec, type);
    ASSERT_EQ(cuts.size(), 4u) << type;
    cuts.pop_back();                        // the whole file
    cuts.push_back(bodyStart(sec));         // header only: an empty body
    cuts.push_back(bodyStart(sec) + 5000);  // inside the second piece
    cuts.push_back(sec.size() - 1);         // the last byte gone
    for (std::size_t cut : cuts)
      EXPECT_TRUE(refused(d, sec.substr(0, cut))) << "type " << type << " cut at " << cut;
  }
}

// Bodies of several read slots: a cut just past a slot's end (inside the
// piece carried to the next slot) and a piece that never ends are refused;
// pieces of a whole file in any slot layout give the content back.
TEST(DirectIntegrity, DamageAcrossReadSlotsIsRefused) {
  TempDir d;
  std::string plain = randomBytes(3u << 20, 8);
  std::replace(plain.begin(), plain.end(), '\0', '\1');  // no zero list needed
  writeFile(d / "in.bin", plain);
  for (int type : {3, 6}) {
    directEncrypt(d / "in.bin", d / "c.SEC", enc(type));
    fs::remove(d / "c.SCX");
    const std::string sec = readFile(d / "c.SEC");
    const std::size_t body = bodyStart(sec);
    // A slot reads 1,536,000 body bytes: cut around the first slot ends.
    for (std::size_t cut : {body + 1536000 - 1, body + 1536000 + 1, body + 2 * 1536000 + 7}) {
      if (cut < sec.size()) {
        EXPECT_TRUE(refused(d, sec.substr(0, cut))) << "type " << type << " cut at " << cut;
      }
    }
    // Blocks whose marker is never 1, from the second slot on.
    std::string endless = sec.substr(0, body + 1536000 - 100);
    while (endless.size() < sec.size()) {
      std::string block(400, 'a');
      block[0] = static_cast<char>(200 + 3);
      block[200] = 2;
      endless += block;
    }
    EXPECT_TRUE(refused(d, endless)) << "type " << type;
    EXPECT_FALSE(refused(d, sec));
    EXPECT_TRUE(readFile(d / "out.bin") == plain);
  }
}

TEST(DirectIntegrity, FlippedBitsNeverGiveAWrongOutput) {
  TempDir d;
  const std::string plain = randomBytes(9000, 6);
  writeFile(d / "in.bin", plain);
  std::mt19937 g(11);
  for (int type = 1; type <= 8; ++type) {
    directEncrypt(d / "in.bin", d / "c.SEC", enc(type));
    const std::string sec = readFile(d / "c.SEC");
    const std::size_t body = bodyStart(sec);
    for (int i = 0; i < 60; ++i) {
      std::string bad = sec;
      const std::size_t at = body + g() % (sec.size() - body);
      bad[at] = static_cast<char>(bad[at] ^ (1 << (g() % 8)));
      if (!refused(d, bad)) {
        EXPECT_TRUE(readFile(d / "out.bin") == plain) << "type " << type << " byte " << at;
      }
    }
  }
}

TEST(DirectIntegrity, FilesOfBeforeWithoutRecordStillOpen) {
  TempDir d;
  const std::string plain = std::string("a\0b", 3) + randomBytes(8000, 7);
  writeFile(d / "in.bin", plain);
  for (int type : {1, 4, 8}) {
    EncryptOptions o = enc(type);
    o.integrityRecord = false;
    directEncrypt(d / "in.bin", d / "c.SEC", o);
    auto head = secfile::SecTitleReadFile(d / "c.SEC", list());
    EXPECT_FALSE(head.fields.integrity);
    DecryptResult r = directDecrypt(d / "c.SEC", d / "out.bin", dec());
    EXPECT_FALSE(r.integrityChecked);
    EXPECT_TRUE(readFile(d / "out.bin") == plain);
  }
  // A content ending in 0xFF keeps it under the record.
  writeFile(d / "in.bin", plain + "\xFFx\xFF");
  directEncrypt(d / "in.bin", d / "c.SEC", enc(3));
  EXPECT_TRUE(directDecrypt(d / "c.SEC", d / "out.bin", dec()).integrityChecked);
  EXPECT_TRUE(readFile(d / "out.bin") == plain + "\xFFx\xFF");
}

TEST(DirectIntegrity, RecordOfAWholeTextForOtherWriters) {
  const std::string text = "abc\xFF";
  const std::string rec = secfile::integrityRecord(text);
  EXPECT_EQ(rec.front(), '\xFF');
  EXPECT_EQ(rec.back(), '\xFF');
  EXPECT_EQ(rec.substr(1, 6), "RZI14:");
  EXPECT_EQ(rec.size(), 1 + 4 + 1 + 1 + 32 + 1);
  EXPECT_EQ(rec.find('\0'), std::string::npos);
  EXPECT_EQ(secfile::checkIntegrity(text + rec), text);
  EXPECT_FALSE(secfile::checkIntegrity(text));
  EXPECT_FALSE(secfile::checkIntegrity("abd\xFF" + rec));
  EXPECT_FALSE(secfile::checkIntegrity(text.substr(1) + rec));
}

// The editor's files hold their record in the header; direct decryption
// checks it over the whole body.
TEST(DirectIntegrity, EditorFilesAreCheckedByTheRecordInTheirHeader) {
  TempDir d;
  const std::string text = "memo line\r\nsecond line\r\n";
  for (int type : {1, 3, 8}) {
    const std::string sec = secfile::buildTextFile(type, {"RZ1$v", "m.TXT", "d", "2026-1-1"}, text);
    writeFile(d / "m.SEC", sec);
    DecryptResult r = directDecrypt(d / "m.SEC", d / "out.txt", dec());
    EXPECT_TRUE(r.integrityChecked) << type;
    EXPECT_EQ(readFile(d / "out.txt"), text) << type;
    std::string bad = sec;
    bad.back() = static_cast<char>(bad.back() ^ 0x02);
    if (bad.back() == '\0') bad.back() = '\x05';
    EXPECT_TRUE(refused(d, bad)) << type;
  }
}

TEST(DirectIntegrity, AnInputThatChangesDuringTheRunCommitsNothing) {
  TempDir d;
  const std::string plain = randomBytes(24u << 20, 8);
  for (bool grow : {false, true}) {
    writeFile(d / "in.bin", plain);
    EncryptOptions o = enc(1);
    bool done = false;
    o.progress = [&](std::uint64_t, std::uint64_t) {
      if (!done) {
        done = true;
        if (grow) {
          std::ofstream(d / "in.bin", std::ios::binary | std::ios::app) << "more";
        } else {
          fs::resize_file(d / "in.bin", 1000);
        }
      }
      return true;
    };
    EXPECT_THROW(directEncrypt(d / "in.bin", d / "c.SEC", o), UserError) << grow;
    EXPECT_FALSE(fs::exists(d / "c.SEC"));
  }
  // A file put in the input's place is not the one read: it stays.
  writeFile(d / "in.bin", plain.substr(0, 100000));
  EncryptOptions o = enc(2);
  o.keepInput = false;
  o.beforeCommit = [&] {
    writeFile(d / "other.bin", "someone else's");
    fs::rename(d / "other.bin", d / "in.bin");
  };
  EncryptResult r = directEncrypt(d / "in.bin", d / "c.SEC", o);
  EXPECT_TRUE(r.inputReplaced);
  EXPECT_EQ(readFile(d / "in.bin"), "someone else's");
  directDecrypt(d / "c.SEC", d / "out.bin", dec());
  EXPECT_TRUE(readFile(d / "out.bin") == plain.substr(0, 100000));
}

// The last look before the renames: an input rewritten in place once all of
// it was read commits nothing, in either direction.
TEST(DirectIntegrity, AnInputRewrittenJustBeforeTheCommitCommitsNothing) {
  for (bool encrypt : {true, false}) {
    SCOPED_TRACE(encrypt);
    TempDir d;
    writeFile(d / "in.bin", "text of the input");
    directEncrypt(d / "in.bin", d / "c.SEC", enc(3));
    const std::string input = d / (encrypt ? "in.bin" : "c.SEC");
    const std::string output = d / (encrypt ? "new.SEC" : "out.bin");
    std::string message;
    try {
      if (encrypt) {
        EncryptOptions o = enc(3);
        o.beforeCommit = [&] { rewriteInPlace(input); };
        directEncrypt(input, output, o);
      } else {
        DecryptOptions o = dec();
        o.beforeCommit = [&] { rewriteInPlace(input); };
        directDecrypt(input, output, o);
      }
    } catch (const UserError& e) {
      message = e.what();
    }
    EXPECT_NE(message.find(kInputChangedSuffix), std::string::npos) << message;
    EXPECT_EQ(d.names(), (std::set<std::string>{"in.bin", "c.SEC"}));
  }
}

TEST(DirectIntegrity, DecryptionCommitsOnlyAfterTheCheckBeforeIt) {
  TempDir d;
  writeFile(d / "in.bin", "text");
  directEncrypt(d / "in.bin", d / "c.SEC", enc(5));
  DecryptOptions o = dec();
  o.beforeCommit = [] { throw UserError("check failed"); };
  EXPECT_THROW(directDecrypt(d / "c.SEC", d / "out.bin", o), UserError);
  EXPECT_EQ(d.names(), (std::set<std::string>{"in.bin", "c.SEC"}));
}

// A crash at each point of the commit, for old and new pairs with and
// without lists (and an old file without record): what is left decrypts to
// the old content or the new one.
TEST(DirectIntegrity, ACrashAtAnyCommitPointLeavesAPairThatDecrypts) {
  const std::string oldText = std::string("old\0\0old", 8) + randomBytes(5000, 9);
  const std::string newWithZeros = std::string("new\0n\0", 6) + randomBytes(7000, 10);
  const std::string newWithout = "new without zero bytes";
  struct Case {
    bool oldRecord;
    std::string next;
  };
  const Case cases[] = {
      {true, newWithZeros}, {true, newWithout}, {false, newWithZeros}, {false, newWithout}};
  for (const Case& c : cases) {
    for (int point = 1; point <= 4; ++point) {
      TempDir d;
      writeFile(d / "old.bin", oldText);
      EncryptOptions first = enc(4);
      first.integrityRecord = c.oldRecord;
      directEncrypt(d / "old.bin", d / "x.SEC", first);
      writeFile(d / "new.bin", c.next);
      pid_t pid = ::fork();
      if (pid == 0) {
        ::setenv("ROKUZA_TEST_CRASH_AT", std::to_string(point).c_str(), 1);
        try {
          directEncrypt(d / "new.bin", d / "x.SEC", enc(6));
        } catch (...) {
        }
        ::_exit(0);
      }
      int status = 0;
      ::waitpid(pid, &status, 0);
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 86) << point;
      DecryptResult r = directDecrypt(d / "x.SEC", d / "out.bin", dec());
      const std::string out = readFile(d / "out.bin");
      EXPECT_TRUE(out == oldText || out == c.next)
          << "point " << point << " old record " << c.oldRecord << " next " << c.next.size();
    }
  }
}
