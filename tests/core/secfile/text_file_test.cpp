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

// Whatever the editor saves under a type opens again: the text at the
// type's limit, under the longest header the writer lets through.
TEST(TextFile, EveryTypeAtItsTextLimitOpensAgain) {
  for (int type = 1; type <= 8; ++type) {
    const std::size_t n = maxSavedTextBytes(type);
    std::string text(n, 'x');
    for (std::size_t i = 0; i < n; i += 77) text[i] = '\n';
    HeaderFields f = fields(kOld);
    f.sourceName = std::string(kMaxFieldBytes, 's');
    f.description = std::string(
        maxDescriptionBytes(type, f.password, f.sourceName, f.date, /*integrity=*/true), 'd');
    const std::string bytes = buildTextFile(type, f, text);
    EXPECT_LE(bytes.size(), maxTextFileBytes(type)) << type;
    TextFileContents c = readTextFile(bytes, kList);
    ASSERT_TRUE(c.ok()) << type << ": " << c.message << " (" << bytes.size() << " bytes)";
    EXPECT_EQ(c.text, text) << type;
    // A byte more than the type's largest file is refused before decoding,
    // and so is a body larger than the type's largest behind a short header.
    std::string over = bytes + std::string(maxTextFileBytes(type) + 1 - bytes.size(), 'x');
    EXPECT_EQ(readTextFile(over, kList).status, TextFileStatus::TooLarge) << type;
    std::string longBody(1, static_cast<char>(type));
    longBody += std::string(maxTextBodyBytes(type) + 1, 'x');
    EXPECT_EQ(readTextFile(longBody, kList).status, TextFileStatus::TooLarge) << type;
  }
}

// The type byte alone: no header segment, an empty body, an empty text.
// An empty text saved with a header reads back as well.
TEST(TextFile, TypeByteAloneIsAnEmptyTextOfThatType) {
  for (int type = 1; type <= 8; ++type) {
    TextFileContents c = readTextFile(std::string(1, static_cast<char>(type)), kList);
    ASSERT_TRUE(c.ok()) << type << ": " << c.message;
    EXPECT_EQ(c.type, type);
    EXPECT_FALSE(c.hasHeader);
    EXPECT_TRUE(c.text.empty());
    EXPECT_TRUE(c.password.empty());
    TextFileContents saved = readTextFile(buildTextFile(type, fields(kOld), ""), kList);
    ASSERT_TRUE(saved.ok()) << type << ": " << saved.message;
    EXPECT_TRUE(saved.text.empty());
    EXPECT_EQ(saved.password, kOld);
  }
  EXPECT_EQ(readTextFile("\x09", kList).status, TextFileStatus::BadType);
  EXPECT_EQ(readTextFile("\x00", kList).status, TextFileStatus::BadType);
}

TEST(TextFile, BuildRefusesWhatNoFileCanHold) {
  EXPECT_THROW(buildTextFile(0, fields(kOld), "x"), UserError);
  EXPECT_THROW(buildTextFile(9, fields(kOld), "x"), UserError);
  EXPECT_THROW(buildTextFile(1, fields(kOld), std::string(kMaxTextBytes + 1, 'a')), UserError);
  EXPECT_THROW(buildTextFile(2, {kOld, "s", std::string(300, 'd'), "2024-5-3"}, "x"), UserError);
}
