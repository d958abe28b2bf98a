// What a reader of a .SEC file is told, in English: a wrong password, a
// damaged header, a body that fails its check, and a refused header field.
#include "../english_messages.h"

#include <gtest/gtest.h>

#include "core/base/error.h"
#include "core/secfile/header.h"
#include "core/secfile/keyed_stream.h"
#include "core/secfile/text_file.h"
#include "core/secfile/title_read.h"

using namespace rokuza;
using namespace rokuza::secfile;

namespace {

// Both have the shape of a verifier, but only this one is in kList, so files recorded with
// kForeign do not open.
const std::string kKnown = "RZ1$" + std::string(43, 'k');
const std::string kForeign = "RZ1$" + std::string(43, 'f');
const passwords::PasswordList kList({kKnown});

HeaderFields fields(const std::string& pw) {
  return {pw, "A.TXT", "", "2024-5-3"};
}

TEST(EnglishMessages, ReadingAFileTellsWhyItDoesNotOpen) {
  const std::string foreign = buildTextFile(5, fields(kForeign), "text");
  std::string flipped = buildTextFile(3, fields(kKnown), "secret text");
  // Changes one bit in the last byte of the body and leaves the header alone, so the password
  // matches and the body check is what fails.
  flipped.back() = static_cast<char>(flipped.back() ^ 0x04);
  // A last byte of 0x04 would become zero. It is set to 0x01 instead, which still differs from
  // 0x04, so the body stays damaged without ending in a zero byte.
  if (flipped.back() == '\0') flipped.back() = '\x01';
  // Both tags are present, but the three bytes between them give no readable fields. The notice
  // therefore reports the title, while the message still speaks of the password.
  const std::string damagedHeader = "\x08QKFR\x01\x02\x03QKTObody";
  {
    // English holds while this object lives; after the block the same files must give the usual
    // message constants again.
    test_support::EnglishMessages english;
    EXPECT_EQ(readTextFile(foreign, kList).message,
              "The password does not match: this file cannot be opened");
    const TextFileContents head = readTextFile(damagedHeader, kList);
    EXPECT_EQ(head.headerNotice, "The file is damaged (title information)");
    EXPECT_EQ(head.message, "The password does not match: this file cannot be opened");
    const TextFileContents body = readTextFile(flipped, kList);
    EXPECT_EQ(body.status, TextFileStatus::DamagedBody);
    EXPECT_FALSE(test_support::holdsJapanese(body.message)) << body.message;
    // The literal is split because a, b and c are hex digits and would join the escape for type
    // 12.
    EXPECT_EQ(readTextFile("\x0c"
                           "abc",
                           kList)
                  .message,
              "Not an encrypted file, or an unsupported cipher type (type number 12)");
  }
  EXPECT_EQ(readTextFile(foreign, kList).message, kPasswordMismatchMessage);
  EXPECT_EQ(readTextFile(damagedHeader, kList).headerNotice, kTitleDamagedMessage);
}

TEST(EnglishMessages, RefusedHeadersAndKeyRecordsSayWhyWithTheirNumbers) {
  const std::string longPw(255, 'p'), name(255, 'n'), date = "2024-12-31";
  const std::size_t max = maxDescriptionBytes(8, longPw, name, date);
  // Gives the text of the error, or a set phrase when nothing was thrown, so a missing refusal
  // shows up as a failed comparison.
  const auto refusal = [](const auto& f) -> std::string {
    try {
      f();
    } catch (const UserError& e) {
      return e.what();
    }
    return "(no refusal)";
  };
  const auto tooLong = [&] {
    makeHeaderSegment(8, {longPw, name, std::string(max + 1, 'd'), date});
  };
  const auto damagedRecord = [] { parseKeyRecord("RZK1$not a record"); };
  test_support::EnglishMessages english;
  // The limit counts bytes and a full-width character takes two, hence max / 2.
  EXPECT_EQ(refusal(tooLong), "The file description is too long. Enter at most " +
                                  std::to_string(max) + " half-width (" + std::to_string(max / 2) +
                                  " full-width) characters");
  EXPECT_EQ(refusal(damagedRecord), "The file is damaged (its key record is damaged)");
}

}  // namespace
