#include "core/secfile/text_file.h"

#include <gtest/gtest.h>

#include "core/base/error.h"
#include "core/cipher/cipher.h"
#include "core/secfile/integrity.h"
#include "core/secfile/title_read.h"

using namespace rokuza;
using namespace rokuza::secfile;

namespace {

const std::string kCurrent = "RZ1$" + std::string(43, 'c');
const std::string kOld = "RZ1$" + std::string(43, 'o');
const std::string kForeign = "RZ1$" + std::string(43, 'f');
const passwords::PasswordList kList({kOld, kCurrent});

HeaderFields fields(const std::string& pw) {
  return {pw, "C:\\DOC\\\x8c\xb3.TXT", "\x90\xe0\x96\xbe", "2024-5-3"};  // 元, 説明
}

}  // namespace

TEST(TextFile, EveryTypeReadsBackTextFieldsAndPassword) {
  const std::string text = "\x93\xfa\x96\x7b\x8c\xea\r\nline two\r\n";  // 日本語
  for (int type = 1; type <= 8; ++type) {
    for (const std::string& pw : {kOld, std::string()}) {
      cipher::WorkBuffers buffers;
      std::string bytes = buildTextFile(type, fields(pw), text, &buffers);
      ASSERT_EQ(static_cast<unsigned char>(bytes[0]), type);
      // The plain side of the buffers holds nothing of the text afterwards.
      EXPECT_EQ(std::count(buffers.plain.begin(), buffers.plain.end(), 0),
                static_cast<std::ptrdiff_t>(buffers.plain.size()));
      TextFileContents c = readTextFile(bytes, kList, &buffers);
      ASSERT_TRUE(c.ok()) << type << ": " << c.message;
      EXPECT_EQ(c.type, type);
      EXPECT_TRUE(c.hasHeader);
      EXPECT_EQ(c.text, text);
      EXPECT_EQ(c.password, pw);
      EXPECT_EQ(c.fields.sourceName, fields(pw).sourceName);
      EXPECT_EQ(c.fields.description, fields(pw).description);
      EXPECT_EQ(c.fields.date, "2024-5-3");
      // The header holds the text's integrity record.
      EXPECT_TRUE(c.fields.integrity);
      EXPECT_EQ(c.fields.integrityRecordText, headerRecordText(text));
    }
  }
}

// A change that still decodes is caught by the record in the header; a
// record ending the body (a small file from direct conversion) is taken off.
TEST(TextFile, IntegrityRecordCatchesChangesAndIsTakenOff) {
  const std::string text = "secret text\r\n";
  for (int type : {1, 2, 5}) {
    std::string bytes = buildTextFile(type, fields(kOld), text);
    std::string flipped = bytes;
    flipped.back() = static_cast<char>(flipped.back() ^ 0x04);
    if (flipped.back() == '\0') flipped.back() = '\x01';
    TextFileContents c = readTextFile(flipped, kList);
    if (c.status != TextFileStatus::DamagedBody) {
      ADD_FAILURE() << type << ": a changed body opened as " << c.text;
      continue;
    }
    EXPECT_TRUE(c.text.empty());
    std::string cut = bytes.substr(0, bytes.size() - 1);
    EXPECT_FALSE(readTextFile(cut, kList).ok()) << type;
  }

  HeaderFields f = fields(kOld);
  f.integrity = true;  // record at the end of the body
  std::string file(1, '\x03');
  file += makeHeaderSegment(3, f);
  file += cipher::engine().SecEncode(3, text + integrityRecord(text));
  TextFileContents c = readTextFile(file, kList);
  ASSERT_TRUE(c.ok()) << c.message;
  EXPECT_EQ(c.text, text);
  std::string noRecord(1, '\x03');
  noRecord += makeHeaderSegment(3, f);
  noRecord += cipher::engine().SecEncode(3, text);
  EXPECT_EQ(readTextFile(noRecord, kList).status, TextFileStatus::DamagedBody);
}

TEST(TextFile, RefusalsSayWhyAndHoldNoText) {
  const std::string good = buildTextFile(3, fields(kOld), "secret text");
  std::string zeroInBody = good;
  zeroInBody.back() = '\0';
  const std::string damagedHeader = "\x08QKFR\x01\x02\x03QKTObody";
  // No header, and a body ending in a password record the list lacks.
  std::string foreignTail(1, '\x03');
  foreignTail += cipher::engine().SecEncode(3, "text\xff" + kForeign + "\xff");
  struct Case {
    const char* what;
    std::string bytes;
    TextFileStatus status;
  };
  for (const auto& c : {
           Case{"empty file", "", TextFileStatus::BadType},
           Case{"type byte 9",
                "\x09"
                "abc",
                TextFileStatus::BadType},
           Case{"over the size limit", std::string(kMaxTextFileBytes + 1, '\x01'),
                TextFileStatus::TooLarge},
           Case{"unknown header password", buildTextFile(5, fields(kForeign), "x"),
                TextFileStatus::PasswordMismatch},
           Case{"zero byte in the body", zeroInBody, TextFileStatus::DamagedBody},
           Case{"unknown tail record", foreignTail, TextFileStatus::PasswordMismatch},
       }) {
    TextFileContents r = readTextFile(c.bytes, kList);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_FALSE(r.message.empty()) << c.what;
    EXPECT_TRUE(r.text.empty()) << c.what;
  }
  // A damaged header: its notice first, then the mismatch.
  TextFileContents r = readTextFile(damagedHeader, kList);
  EXPECT_EQ(r.status, TextFileStatus::DamagedHeader);
  EXPECT_EQ(r.headerNotice, kTitleDamagedMessage);
  EXPECT_EQ(r.message, kPasswordMismatchMessage);
}

TEST(TextFile, BuildRefusesWhatNoFileCanHold) {
  EXPECT_THROW(buildTextFile(0, fields(kOld), "x"), UserError);
  EXPECT_THROW(buildTextFile(9, fields(kOld), "x"), UserError);
  EXPECT_THROW(buildTextFile(1, fields(kOld), std::string(kMaxTextBytes + 1, 'a')), UserError);
  EXPECT_THROW(buildTextFile(2, {kOld, "s", std::string(300, 'd'), "2024-5-3"}, "x"), UserError);
}
