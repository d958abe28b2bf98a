/*
 * Checks how the header of an encrypted file is read: the segment between the tags QKFR and QKTO,
 * directly behind the type byte. Cases build a segment with makeHeaderSegment or the cipher
 * engine, change one thing about it and pass it to SecTitleRead, which takes the type apart from
 * the bytes that follow it. What comes back is a status, the split fields and the offset where the
 * body starts. Later tests take the same path from files on disk, and cover the password record
 * ending a headerless text and the companion file name.
 */
#include "core/secfile/title_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "core/base/error.h"
#include "core/cipher/cipher.h"
#include "core/secfile/companion.h"
#include "core/secfile/header.h"
#include "core/secfile/tail_pass.h"

using namespace rokuza;
using namespace rokuza::secfile;
namespace fs = std::filesystem;

namespace {

// Both passwords stand in kList, so a header naming either one opens.
const std::string kCurrent = "RZ1$" + std::string(43, 'c');
const std::string kOld = "RZ1$" + std::string(43, 'o');
const passwords::PasswordList kList({kOld, kCurrent});

// The result starts with the 4-byte tag QKFR and ends with the 4-byte tag QKTO. Tests below cut
// the tags off by length to reuse the encoded middle.
std::string segment(int type, const std::string& pw, const std::string& desc = "d") {
  return makeHeaderSegment(type, {pw, "src.txt", desc, "2024-5-3"});
}

}  // namespace

TEST(SecTitleRead, FilesWithoutHeaderReadFromOffsetOne) {
  struct Case {
    const char* what;
    std::string afterType;
  };
  // A whole valid segment, but 100 bytes into the body. substr(4) drops the start tag that is put
  // back by hand. The tag counts only directly behind the type byte, so this one is body data.
  std::string late = std::string(100, 'x') + "QKFR" + segment(8, "").substr(4) + "tail";
  for (const auto& c : {Case{"type byte only", ""}, Case{"short body", "abc"},
                        Case{"3000 bytes, no tag", std::string(3000, 'z') + "QKFR"},
                        Case{"start tag later in the body", late}}) {
    auto r = SecTitleRead(3, c.afterType, kList);
    EXPECT_EQ(r.status, HeaderStatus::NoHeader) << c.what;
    // Offsets count from the start of the file: 1 is the byte behind the type byte, which
    // afterType leaves out.
    EXPECT_EQ(r.bodyOffset, 1u) << c.what;
    EXPECT_EQ(r.fields, HeaderFields{}) << c.what;
  }
}

TEST(SecTitleRead, DamagedHeadersGiveTheTitleMessage) {
  std::string enc8 = segment(8, "").substr(4);  // encoded header + "QKTO"
  enc8.resize(enc8.size() - 4);
  struct Case {
    const char* what;
    int type;
    std::string afterType;
  };
  // Once QKFR stands at the front, a failure is Damaged and not NoHeader. The window case is 4 +
  // 2993 + 4 = 3001 bytes, one more than the 3000 searched. The zero byte case states its length,
  // 4 + 3 + 4 = 11, because a string made from the bare literal would end at the zero.
  for (const auto& c : {
           Case{"start tag only", 8, "QKFR"},
           Case{"start tag, no end tag", 8, "QKFR" + enc8},
           Case{"end tag outside the window", 8, "QKFR" + std::string(2993, 'a') + "QKTO"},
           Case{"not a Type8 encoding", 8, "QKFR\x01\x02\x03QKTO"},
           Case{"zero byte in the header", 8, std::string("QKFR\x05\0\x07QKTO", 11)},
           Case{"encoding cut short", 8, "QKFR" + enc8.substr(0, enc8.size() / 2) + "QKTO"},
       }) {
    auto r = SecTitleRead(c.type, c.afterType, kList);
    EXPECT_EQ(r.status, HeaderStatus::Damaged) << c.what;
    EXPECT_EQ(r.message, kTitleDamagedMessage) << c.what;
    EXPECT_FALSE(r.opens());
  }
}

TEST(SecTitleRead, EndTagMustEndWithinTheFirst3000Bytes) {
  // Type1 turns 2618 bytes into 2992: the segment is exactly 3000 bytes.
  auto& e = cipher::engine();
  // The leading 0xFF closes an empty password field, so the password check passes and only the
  // size decides.
  std::string fits = "QKFR" + e.SecEncode(1, "\xFF" + std::string(2617, 'h')) + "QKTO";
  ASSERT_EQ(fits.size(), 3000u);
  EXPECT_EQ(SecTitleRead(1, fits + "body", kList).status, HeaderStatus::Ok);
  // One more plain byte makes the encoding longer than 2992 bytes, which puts the end of QKTO past
  // byte 3000.
  std::string over = "QKFR" + e.SecEncode(1, "\xFF" + std::string(2618, 'h')) + "QKTO";
  EXPECT_EQ(SecTitleRead(1, over + "body", kList).status, HeaderStatus::Damaged);
}

TEST(SecTitleRead, TypeOutsideOneToNineIsRefusedBeforeDecoding) {
  // The segment itself is a good Type8 one, so the refusal can only come from the type number. 9
  // is not in the list because it is a valid type.
  std::string valid = segment(8, "");
  for (int type : {0, 10, 200, 255}) {
    auto r = SecTitleRead(type, valid, kList);
    EXPECT_EQ(r.status, HeaderStatus::BadType) << type;
    EXPECT_EQ(r.message, badTypeMessage(type));
    EXPECT_NE(r.message.find(std::to_string(type)), std::string::npos);
  }
}

TEST(SecTitleRead, RecordedPasswordMustBeInTheList) {
  struct Case {
    std::string recorded;
    HeaderStatus expected;
  };
  // Differs from a listed password only in the case of its first letter; the comparison is exact.
  std::string lowerCase = kCurrent;
  lowerCase[0] = 'r';
  for (const auto& c :
       {Case{"", HeaderStatus::Ok}, Case{kCurrent, HeaderStatus::Ok}, Case{kOld, HeaderStatus::Ok},
        Case{"RZ1$" + std::string(43, 'x'), HeaderStatus::UnknownPassword},
        Case{lowerCase, HeaderStatus::UnknownPassword}}) {
    auto r = SecTitleRead(6, segment(6, c.recorded), kList);
    EXPECT_EQ(r.status, c.expected) << c.recorded;
    EXPECT_EQ(r.fields.password, c.recorded);
    EXPECT_EQ(r.fields.description, "d");  // fields are read either way
  }
  // An empty password opens whatever the list holds.
  EXPECT_EQ(SecTitleRead(6, segment(6, ""), passwords::PasswordList()).status, HeaderStatus::Ok);
  EXPECT_TRUE(PassKnownChk("", passwords::PasswordList()));
  EXPECT_FALSE(PassKnownChk(kCurrent, passwords::PasswordList()));
}

TEST(SecTitleRead, SplitsAtTheSeparatorsAndReadsTheAnnouncement) {
  auto& e = cipher::engine();
  // Encodes a handwritten header text as Type1 and returns only the fields, so a status other than
  // Ok would not show here.
  auto read = [&](const std::string& text) {
    return SecTitleRead(1, "QKFR" + e.SecEncode(1, text) + "QKTO", kList).fields;
  };
  // The literals are split after each \xFF because a, b, c and d are hex digits and would
  // otherwise be read as part of the escape. The text starts with a separator, so the password is
  // empty.
  EXPECT_EQ(read("\xFF"
                 "a\xFF"
                 "b\xFF"
                 "c\xFF"
                 "d"),
            (HeaderFields{"", "a", "b", "c"}));
  // A fourth separator starts the announcements: "RZI1" is the integrity record's.
  HeaderFields announced = read(
      "\xFF"
      "a\xFF"
      "b\xFF"
      "2026-1-2\xFF"
      "RZI1");
  EXPECT_EQ(announced.date, "2026-1-2");
  EXPECT_TRUE(announced.integrity);
  HeaderFields built{"", "a", "b", "2026-1-2"};
  built.integrity = true;
  EXPECT_EQ(announced, built);
  // headerText has to write the announcement in the form the reader accepts, or a saved header
  // would lose its integrity flag.
  EXPECT_EQ(read(headerText(built)), built);
  EXPECT_EQ(read("\xFF"
                 "only"),
            (HeaderFields{"", "only", "", ""}));
  // With no separator the whole text is the password field, which is cut from 300 bytes to 255.
  EXPECT_EQ(read(std::string(300, 'q')).password, std::string(255, 'q'));
}

// A fourth field that begins like a record but is none is damage, never
// "no record": the check it would have made must not go quietly.
TEST(SecTitleRead, ABrokenIntegrityFieldIsADamagedHeader) {
  auto& e = cipher::engine();
  const std::string front =
      "\xFF"
      "a\xFF"
      "b\xFF"
      "2026-1-2\xFF";
  // 32 lower-case hex digits, as in the complete record accepted below.
  const std::string hex(32, 'a');
  // Each entry begins with RZI but breaks the form: trailing letters, a wrong number before the
  // colon, 31 or 33 digits instead of 32, no digit or an unknown one after RZI, RZI2 with a
  // record, or an upper-case digit.
  for (const std::string& fourth : std::vector<std::string>{
           std::string("RZI1xyz"), "RZI107:", "RZI17:" + hex.substr(1), "RZI17:" + hex + "0",
           std::string("RZI"), std::string("RZI4"), "RZI2" + std::string("7:") + hex,
           "RZI17:" + std::string(31, 'a') + "A"}) {
    HeaderReadResult r = SecTitleRead(1, "QKFR" + e.SecEncode(1, front + fourth) + "QKTO", kList);
    EXPECT_EQ(r.status, HeaderStatus::Damaged) << fourth;
  }
  // The bare marks and the complete record pass. "later" does not begin with RZI, so it is no
  // broken record and the header still opens.
  for (const std::string& fourth :
       std::vector<std::string>{"RZI1", "RZI2", "RZI17:" + hex, "later"}) {
    HeaderReadResult r = SecTitleRead(1, "QKFR" + e.SecEncode(1, front + fourth) + "QKTO", kList);
    EXPECT_EQ(r.status, HeaderStatus::Ok) << fourth;
  }
}

TEST(SecTitleRead, ReadsFromAFile) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  fs::path dir = fs::temp_directory_path() / ("rokuza_title_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return dir / name;
  };
  std::string seg = segment(4, kCurrent);
  // The body is far longer than the 3000 bytes searched for a header; the offset must still be the
  // type byte plus the segment.
  auto r = SecTitleReadFile(write("a.SEC", "\x04" + seg + std::string(10000, 'b')), kList);
  EXPECT_EQ(r.status, HeaderStatus::Ok);
  EXPECT_EQ(r.type, 4);
  EXPECT_EQ(r.bodyOffset, 1 + seg.size());
  EXPECT_EQ(SecTitleReadFile(write("one.SEC", "\x08"), kList).status, HeaderStatus::NoHeader);
  // An empty file has no type byte at all, which counts as a bad type and not as a missing header.
  // The next file starts with 0x0A, type 10.
  EXPECT_EQ(SecTitleReadFile(write("empty.SEC", ""), kList).status, HeaderStatus::BadType);
  EXPECT_EQ(SecTitleReadFile(write("t.SEC", "\x0A" + seg), kList).status, HeaderStatus::BadType);
  EXPECT_THROW(SecTitleReadFile(dir / "missing.SEC", kList), UserError);
  EXPECT_THROW(SecTitleReadFile(dir, kList), UserError);
  // A FIFO named like an encrypted file is refused at once, not waited on.
  ASSERT_EQ(::mkfifo((dir / "fifo.SEC").c_str(), 0600), 0);
  try {
    SecTitleReadFile(dir / "fifo.SEC", kList);
    ADD_FAILURE() << "a FIFO was read";
  } catch (const UserError& e) {
    EXPECT_NE(std::string(e.what()).find("通常のファイルではありません"), std::string::npos)
        << e.what();
  }
  // That this call throws is already required above; here only the wording of the message matters.
  try {
    SecTitleReadFile(dir / "missing.SEC", kList);
  } catch (const UserError& e) {
    EXPECT_NE(std::string(e.what()).find("ファイルまたはディレクトリが見つかりません"),
              std::string::npos)
        << e.what();
  }
  fs::remove_all(dir);
}

TEST(SecTailPassChk, RecordIsLookedForOnlyWithoutHeader) {
  struct Case {
    const char* what;
    std::string plain;
    bool hadHeader;
    std::string after;
    bool ok;
    bool hadRecord;
  };
  const std::string ff = "\xFF";
  // A record is a password between two 0xFF bytes, the second being the last byte of the text. It
  // is cut off even when the list lacks it: "text", 0xFF, "other", 0xFF leaves "text" with ok
  // false. A single 0xFF is no record and stays, and an empty record is accepted like an empty
  // header password.
  for (const auto& c : {
           Case{"header: body ending in 0xFF is data", "bin" + ff + "x" + ff, true,
                "bin" + ff + "x" + ff, true, false},
           Case{"known record", "text" + ff + kOld + ff, false, "text", true, true},
           Case{"unknown record", "text" + ff + "other" + ff, false, "text", false, true},
           Case{"empty record", "text" + ff + ff, false, "text", true, true},
           Case{"record is the whole text", ff + kCurrent + ff, false, "", true, true},
           Case{"one 0xFF only", "text" + ff, false, "text" + ff, true, false},
           Case{"lone 0xFF", ff, false, ff, true, false},
           Case{"no 0xFF at the end", "te" + ff + "xt", false, "te" + ff + "xt", true, false},
           Case{"empty text", "", false, "", true, false},
       }) {
    // SecTailPassChk edits the text in place, so it works on a copy.
    std::string plain = c.plain;
    auto r = SecTailPassChk(plain, kList, c.hadHeader);
    EXPECT_EQ(plain, c.after) << c.what;
    EXPECT_EQ(r.ok, c.ok) << c.what;
    EXPECT_EQ(r.hadRecord, c.hadRecord) << c.what;
  }
}

// Only a dot in the last path component starts an extension: in /d.x/memo the dot belongs to the
// directory, so .SCX is appended.
TEST(Companion, SameNameWithScx) {
  EXPECT_EQ(companionName("/d/memo.SEC"), "/d/memo.SCX");
  EXPECT_EQ(companionName("/d.x/memo"), "/d.x/memo.SCX");
  EXPECT_EQ(companionPath(fs::path("a/b.sec")), fs::path("a/b.SCX"));
}

TEST(SecTitleRead, TypeNineReadsAType8HeaderWhateverItsPasswordField) {
  // A password that kList lacks; under types 1 to 8 it would give UnknownPassword.
  const std::string foreign = "RZ1$" + std::string(43, 'f');
  const std::string seg = segment(8, foreign);
  auto r = SecTitleRead(9, seg + "body", kList);
  EXPECT_EQ(r.status, HeaderStatus::Ok);  // the key, not the field, decides
  EXPECT_EQ(r.fields.sourceName, "src.txt");
  EXPECT_EQ(r.bodyOffset, 1 + seg.size());
  // Type 9 decodes the header as Type8, so a segment encoded as Type3 does not decode and counts
  // as damaged.
  EXPECT_EQ(SecTitleRead(9, segment(3, "") + "body", kList).status, HeaderStatus::Damaged);
}
