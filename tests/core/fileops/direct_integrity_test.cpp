// Damaged, cut or mismatched encrypted files are refused and leave no
// output; a conversion whose input changes under it commits nothing; no
// crash between the renames of a pair leaves a pair that does not decrypt.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "core/base/error.h"
#include "core/cipher/cipher.h"
#include "core/fileops/conversion_files.h"
#include "core/fileops/direct_convert.h"
#include "core/fileops/file_copy.h"
#include "core/fileops/file_delete.h"
#include "core/fileops/pair_commit.h"
#include "core/fileops/piece_walker.h"
#include "core/fileops/zero_map.h"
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
  const std::size_t end = sec.size() >= secfile::kSealBytes &&
                                  secfile::isSeal(sec.substr(sec.size() - secfile::kSealBytes))
                              ? sec.size() - secfile::kSealBytes
                              : sec.size();
  while (at < end) {
    auto sc =
        scanPiece(type, reinterpret_cast<const unsigned char*>(sec.data()) + at, end - at, true);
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

// Every bit of a small file (type byte, tags, encoded header, body with its
// block markers, seal), flipped one at a time: the editor's reader takes
// none of them for a sound file, nor does the conversion (a dense sample:
// every 31st bit, all bit positions and every part of the file).
TEST(DirectIntegrity, NoSingleBitFlipAnywherePassesAsSuccess) {
  TempDir d;
  std::string plain = randomBytes(300, 12);
  std::replace(plain.begin(), plain.end(), '\0', '\1');  // the editor's reader too
  writeFile(d / "in.bin", plain);
  DecryptOptions one = dec();
  one.threads = 1;
  auto decrypts = [&](const std::string& bad) {
    writeFile(d / "f.SEC", bad);
    try {
      directDecrypt(d / "f.SEC", d / "out.bin", one);
      return true;
    } catch (const UserError&) {
      return false;
    }
  };
  for (int type = 1; type <= 8; ++type) {
    EncryptOptions o = enc(type);
    o.threads = 1;
    directEncrypt(d / "in.bin", d / "c.SEC", o);
    const std::string sec = readFile(d / "c.SEC");
    ASSERT_TRUE(decrypts(sec));
    for (std::size_t bit = 0; bit < 8 * sec.size(); ++bit) {
      std::string bad = sec;
      bad[bit / 8] = static_cast<char>(bad[bit / 8] ^ (1 << (bit % 8)));
      if (bit % 31 == 0) {
        EXPECT_FALSE(decrypts(bad)) << "type " << type << " byte " << bit / 8 << " bit " << bit % 8;
      }
      EXPECT_FALSE(secfile::readTextFile(bad, list()).ok())
          << "type " << type << " byte " << bit / 8 << " bit " << bit % 8;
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

// Files of the version before carry "RZI1" (the content alone); a header
// that lost its announcement still has its body's record checked.
TEST(DirectIntegrity, ContentOnlyRecordsOpenAndABodyRecordIsCheckedUnannounced) {
  TempDir d;
  const std::string text = "content of before\xFF";
  auto file = [&](bool announce, const std::string& body) {
    secfile::HeaderFields f{"RZ1$v", "s", "d", "2026-1-1"};
    f.integrity = announce;
    return "\x03" + secfile::makeHeaderSegment(3, f) + cipher::engine().SecEncode(3, body);
  };
  const std::string rec = secfile::integrityRecord(text);
  for (bool announce : {true, false}) {
    EXPECT_FALSE(refused(d, file(announce, text + rec))) << announce;
    EXPECT_EQ(readFile(d / "out.bin"), text);
    EXPECT_EQ(secfile::readTextFile(file(announce, text + rec), list()).text, text);
    EXPECT_TRUE(refused(d, file(announce, "Content of before\xFF" + rec))) << announce;
    EXPECT_FALSE(secfile::readTextFile(file(announce, "Content of before\xFF" + rec), list()).ok());
  }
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
// Old pairs with and without a list (and record), new ones with and
// without, put in by encryption, copy and move: at every commit point the
// pair decrypts to the old content or the new.
TEST(DirectIntegrity, ACrashAtAnyCommitPointLeavesAPairThatDecrypts) {
  const std::string oldWithZeros = std::string("old\0\0old", 8) + randomBytes(5000, 9);
  const std::string oldWithout = "old without zero bytes";
  const std::string newWithZeros = std::string("new\0n\0", 6) + randomBytes(7000, 10);
  const std::string newWithout = "new without zero bytes";
  enum Command { Encrypt, Copy, Move };
  for (Command command : {Encrypt, Copy, Move})
    for (const std::string* oldText : {&oldWithZeros, &oldWithout})
      for (bool oldRecord : {true, false})
        for (const std::string* next : {&newWithZeros, &newWithout})
          for (int point = 1; point <= 4; ++point) {
            TempDir d;
            writeFile(d / "old.bin", *oldText);
            EncryptOptions first = enc(4);
            first.integrityRecord = oldRecord;
            directEncrypt(d / "old.bin", d / "x.SEC", first);
            writeFile(d / "new.bin", *next);
            if (command != Encrypt) directEncrypt(d / "new.bin", d / "y.SEC", enc(6));
            pid_t pid = ::fork();
            if (pid == 0) {
              ::setenv("ROKUZA_TEST_CRASH_AT", std::to_string(point).c_str(), 1);
              try {
                if (command == Encrypt)
                  directEncrypt(d / "new.bin", d / "x.SEC", enc(6));
                else if (command == Copy)
                  copyWithCompanion(d / "y.SEC", d / "x.SEC");
                else
                  moveWithCompanion(d / "y.SEC", d / "x.SEC");
              } catch (...) {
              }
              ::_exit(0);
            }
            int status = 0;
            ::waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFEXITED(status));
            const std::string what =
                "command " + std::to_string(command) + " point " + std::to_string(point) + " old " +
                std::to_string(oldText->size()) + " record " + std::to_string(oldRecord) +
                " next " + std::to_string(next->size());
            EXPECT_EQ(WEXITSTATUS(status), 86) << what;
            std::string out;
            try {
              directDecrypt(d / "x.SEC", d / "out.bin", dec());
              out = readFile(d / "out.bin");
            } catch (const UserError& e) {
              out = e.what();
            }
            EXPECT_TRUE(out == *oldText || out == *next) << what << ": " << out.substr(0, 200);
            if (command == Move) {
              EXPECT_TRUE(fs::exists(d / "y.SEC")) << what;  // deleted only after the commit
            }
          }
}

// A file without record read with a ".SCO" list: the list is named to the
// caller, and one that does not fit the body is refused.
TEST(DirectIntegrity, AnAsideListForAFileWithoutRecordIsNamedOrRefused) {
  TempDir d;
  const std::string plain = std::string("ab\0cd", 5) + "\x01\x01 tail";
  writeFile(d / "in.bin", plain);
  EncryptOptions o = enc(5);
  o.integrityRecord = false;
  directEncrypt(d / "in.bin", d / "x.SEC", o);
  fs::rename(d / "x.SCX", d / "x.SCO");
  DecryptResult r = directDecrypt(d / "x.SEC", d / "out.bin", dec());
  EXPECT_EQ(readFile(d / "out.bin"), plain);
  EXPECT_EQ(r.unverifiedAsideList, d / "x.SCO");
  EXPECT_NE(asideListUsedNotice(r.unverifiedAsideList).find(d / "x.SCO"), std::string::npos);
  for (const std::string& foreign :
       {encodeZeroMap({2, 5, 100}), encodeZeroMap({2}) + std::string(2, '\0')}) {
    writeFile(d / "x.SCO", foreign);
    fs::remove(d / "out.bin");
    EXPECT_THROW(directDecrypt(d / "x.SEC", d / "out.bin", dec()), UserError);
    EXPECT_FALSE(fs::exists(d / "out.bin"));
  }
}

namespace {

// Runs `run` in a child that ends at commit point `point`; its exit status.
int exitAtPoint(int point, const std::function<void()>& run) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("ROKUZA_TEST_CRASH_AT", std::to_string(point).c_str(), 1);
    try {
      run();
    } catch (...) {
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// A second commit after an interrupted one, itself interrupted anywhere:
// the ".SCO" the first left is settled, and the pair still decrypts to one
// of the contents.
TEST(DirectIntegrity, ACommitAfterAnInterruptedOneKeepsThePairReadable) {
  const std::string texts[3] = {std::string("one\0\0", 5) + randomBytes(3000, 21),
                                std::string("two\0", 4) + randomBytes(4000, 22),
                                std::string("three\0", 6) + randomBytes(2000, 23)};
  for (int first = 1; first <= 3; ++first)
    for (int second = 1; second <= 5; ++second) {
      TempDir d;
      for (int i = 0; i < 3; ++i) writeFile(d / ("t" + std::to_string(i)), texts[i]);
      directEncrypt(d / "t0", d / "x.SEC", enc(4));
      // The settling tells the files apart by their change times: a file
      // system's clock tick apart, as files of two runs are.
      ::usleep(20000);
      exitAtPoint(first, [&] { directEncrypt(d / "t1", d / "x.SEC", enc(5)); });
      exitAtPoint(second, [&] { directEncrypt(d / "t2", d / "x.SEC", enc(6)); });  // 5: no crash
      std::string out;
      try {
        directDecrypt(d / "x.SEC", d / "out.bin", dec());
        out = readFile(d / "out.bin");
      } catch (const UserError& e) {
        out = e.what();
      }
      EXPECT_TRUE(out == texts[0] || out == texts[1] || out == texts[2])
          << "first " << first << " second " << second << ": " << out.substr(0, 200);
      if (second == 5) {
        EXPECT_EQ(out, texts[2]);
        EXPECT_FALSE(fs::exists(d / "x.SCO"));
      }
    }
}

namespace {

std::string decryptedOrError(const std::string& sec, const std::string& out) {
  try {
    directDecrypt(sec, out, dec());
    return readFile(out);
  } catch (const UserError& e) {
    return e.what();
  }
}

}  // namespace

// Into a free name, out of a deleted or moved pair: at no commit point is a
// ".SCX" left beside no ".SEC", what is there decrypts to the old state or
// the new, and the next commit to the name removes a ".SCO" left over.
TEST(DirectIntegrity, NoCommitPointLeavesAListBesideNoFile) {
  const std::string text = std::string("z\0\0z", 4) + randomBytes(5000, 31);
  enum Command { EncryptNew, CopyNew, MoveNew, Delete };
  for (Command command : {EncryptNew, CopyNew, MoveNew, Delete})
    for (int point = 1; point <= 6; ++point) {
      const bool deleting = command == MoveNew || command == Delete;
      if (deleting != (point >= 5) && command != MoveNew) continue;
      TempDir d;
      writeFile(d / "in.bin", text);
      if (command != EncryptNew) directEncrypt(d / "in.bin", d / "y.SEC", enc(6));
      const int status = exitAtPoint(point, [&] {
        if (command == EncryptNew)
          directEncrypt(d / "in.bin", d / "x.SEC", enc(5));
        else if (command == CopyNew)
          copyWithCompanion(d / "y.SEC", d / "x.SEC");
        else if (command == MoveNew)
          moveWithCompanion(d / "y.SEC", d / "x.SEC");
        else {
          DeleteOptions keepBytes;  // wiped, the file would read as nothing
          keepBytes.wipe = false;
          FileDelete(d / "y.SEC", keepBytes);
        }
      });
      const std::string what =
          "command " + std::to_string(command) + " point " + std::to_string(point);
      EXPECT_EQ(status, 86) << what;
      for (const char* name : {"x", "y"}) {
        const std::string sec = d / (std::string(name) + ".SEC");
        EXPECT_TRUE(!fs::exists(d / (std::string(name) + ".SCX")) || fs::exists(sec))
            << what << ": " << name << ".SCX beside no file";
        if (fs::exists(sec)) {
          const std::string out = decryptedOrError(sec, d / "out.bin");
          EXPECT_TRUE(out == text) << what << ": " << out.substr(0, 300);
        }
      }
      if (command == Delete || command == MoveNew) continue;
      directEncrypt(d / "in.bin", d / "x.SEC", enc(4));
      EXPECT_FALSE(fs::exists(d / "x.SCO")) << what;
      EXPECT_TRUE(decryptedOrError(d / "x.SEC", d / "out.bin") == text) << what;
    }
}

// Files without record: a ".SCO" wins only while it is the current list.
// One left by a commit that got its file in, or put there after the list,
// is not taken; a move takes the current one along.
TEST(DirectIntegrity, AStaleOrForeignAsideListDoesNotWinForAFileWithoutRecord) {
  const std::string oldText = "old text, no zero bytes";
  const std::string newText = std::string("n\0e\0w", 5) + randomBytes(3000, 32);
  EncryptOptions bare = enc(5);
  bare.integrityRecord = false;
  {
    // The old file had no list: its empty ".SCO" outlives a copy killed
    // after the new file went in.
    TempDir d;
    writeFile(d / "old.bin", oldText);
    writeFile(d / "new.bin", newText);
    directEncrypt(d / "old.bin", d / "x.SEC", bare);
    directEncrypt(d / "new.bin", d / "y.SEC", bare);
    ::usleep(20000);
    EXPECT_EQ(exitAtPoint(3, [&] { copyWithCompanion(d / "y.SEC", d / "x.SEC"); }), 86);
    ASSERT_TRUE(fs::exists(d / "x.SCO"));
    DecryptResult r = directDecrypt(d / "x.SEC", d / "out.bin", dec());
    EXPECT_TRUE(readFile(d / "out.bin") == newText);
    EXPECT_TRUE(r.unverifiedAsideList.empty());
  }
  {
    // A ".SCO" that came after the pair's list is nobody's aside list.
    TempDir d;
    writeFile(d / "new.bin", newText);
    directEncrypt(d / "new.bin", d / "x.SEC", bare);
    ::usleep(20000);
    writeFile(d / "x.SCO", encodeZeroMap({1}));
    DecryptResult r = directDecrypt(d / "x.SEC", d / "out.bin", dec());
    EXPECT_TRUE(readFile(d / "out.bin") == newText);
    EXPECT_TRUE(r.unverifiedAsideList.empty());
  }
  {
    // Killed after the new list went in: the old file's list is the ".SCO",
    // and a move of the pair takes it along.
    TempDir d;
    const std::string oldZeros = std::string("o\0ld", 4) + randomBytes(2000, 33);
    writeFile(d / "old.bin", oldZeros);
    writeFile(d / "new.bin", newText);
    directEncrypt(d / "old.bin", d / "x.SEC", bare);
    ::usleep(20000);
    EXPECT_EQ(exitAtPoint(2, [&] { directEncrypt(d / "new.bin", d / "x.SEC", bare); }), 86);
    moveWithCompanion(d / "x.SEC", d / "m.SEC");
    EXPECT_TRUE(decryptedOrError(d / "m.SEC", d / "out.bin") == oldZeros);
    EXPECT_FALSE(fs::exists(d / "x.SCX"));
    EXPECT_FALSE(fs::exists(d / "x.SCO"));
  }
}
