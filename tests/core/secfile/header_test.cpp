/*
 * Tests the header of an encrypted file: verifier, source name, description and date joined by
 * 0xFF, encoded under the file's type and set between the tags QKFR and QKTO. makeHeaderSegment
 * writes it, to stand between the type byte and the body, and SecTitleRead takes it apart and
 * tells where the body starts. Fields that would break the layout are refused, except for a long
 * source name, which is cut.
 */
#include "core/secfile/header.h"

#include <gtest/gtest.h>

#include "core/base/error.h"
#include "core/cipher/cipher.h"
#include "core/secfile/title_read.h"

using namespace rokuza;
using namespace rokuza::secfile;

namespace {

const std::string kVerifier = "RZ1$" + std::string(43, 'v');
const std::string kSjisName = "\x83\x81\x83\x82.TXT";  // "メモ.TXT"

passwords::PasswordList listWith(std::string v) {
  return passwords::PasswordList({std::move(v)});
}

// type byte + segment + body, as the writers lay a file out.
std::string fileBytes(int type, const std::string& segment, const std::string& body) {
  // The type is one raw byte, so 8 is written as 0x08 and not as a digit.
  return std::string(1, static_cast<char>(type)) + segment + body;
}

// A description that makes the deterministic types put the end tag into the
// encoded header: rewrite four encoded bytes and decode what that stands for.
std::optional<std::string> descriptionProducingEndTag(int type) {
  auto& e = cipher::engine();
  const std::string date = "2024-1-1";
  // The two leading separators stand for an empty verifier and an empty source name; the 28
  // letters are the description to be altered.
  std::string text = "\xFF\xFF" + std::string(28, 'A') + "\xFF" + date;
  std::string enc = e.SecEncode(type, text);
  for (std::size_t p = 0; p + 4 <= enc.size(); ++p) {
    std::string m = enc;
    m.replace(p, 4, "QKTO");
    auto d = e.SecDecode(type, m);
    // A candidate counts only if it decodes, encodes back to the very same bytes and still starts
    // with two empty fields. Otherwise the writer would not produce the tag from it.
    if (!d || e.SecEncode(type, *d) != m || !d->starts_with("\xFF\xFF")) continue;
    std::string rest = d->substr(2);
    auto sep = rest.find('\xFF');
    // Exactly the date must follow the next separator, so a rewrite that altered the date or added
    // a separator is dropped.
    if (sep == std::string::npos || rest.substr(sep + 1) != date) continue;
    std::string desc = rest.substr(0, sep);
    // A zero byte would be refused on its own account and hide the end tag check.
    if (desc.find('\0') == std::string::npos) return desc;
  }
  return std::nullopt;
}

}  // namespace

TEST(HeaderSegment, EveryTypeReadsBackWithTheSameFields) {
  const HeaderFields f{kVerifier, kSjisName, "\x8c\x8e\x97\xe1\x89\xef\x8b\x63 memo", "1997-5-3"};
  const std::string body = "body\xFF";
  for (int type = 1; type <= 8; ++type) {
    std::string seg = makeHeaderSegment(type, f);
    ASSERT_TRUE(seg.starts_with("QKFR") && seg.ends_with("QKTO")) << type;
    // The first end tag found must be the closing one, or the header would seem to end too soon.
    EXPECT_EQ(seg.find("QKTO"), seg.size() - 4) << type;
    std::string file = fileBytes(type, seg, body);
    // The reader gets the file without its type byte, yet bodyOffset counts from the start of the
    // file, hence the added 1 below.
    HeaderReadResult r = SecTitleRead(type, std::string_view(file).substr(1), listWith(kVerifier));
    EXPECT_EQ(r.status, HeaderStatus::Ok) << type;
    EXPECT_EQ(r.fields, f) << type;
    EXPECT_EQ(r.bodyOffset, 1 + seg.size()) << type;
    EXPECT_EQ(file.substr(r.bodyOffset), body) << type;
  }
}

TEST(HeaderSegment, LongestFieldsStayInsideTheReadersWindow) {
  // The source name cut to 255 bytes of double-byte characters, a 255-byte
  // description and the longest date: far over a thousand bytes under Type8.
  std::string name;
  for (int i = 0; i < 140; ++i) name += "\x82\xa0";  // "あ" x 140
  const std::string date = "9999-12-31";
  for (int type = 1; type <= 8; ++type) {
    std::string cut = cutSourceName(name);
    std::size_t max = maxDescriptionBytes(type, kVerifier, cut, date);
    EXPECT_EQ(max, 255u) << type;
    // The uncut name goes in and the cut one is expected back, so makeHeaderSegment must do the
    // cutting itself.
    HeaderFields f{kVerifier, name, std::string(max, '\xfc'), date};
    for (int round = 0; round < 5; ++round) {  // random types differ each time
      std::string seg = makeHeaderSegment(type, f);
      ASSERT_LE(seg.size(), kTitleWindow);
      if (type == 8) {
        EXPECT_GT(seg.size(), 1000u);
      }
      std::string file = fileBytes(type, seg, std::string(5000, 'x'));
      auto r = SecTitleRead(type, std::string_view(file).substr(1), listWith(kVerifier));
      ASSERT_EQ(r.status, HeaderStatus::Ok) << type;
      EXPECT_EQ(r.fields.sourceName, cut);
      EXPECT_EQ(r.fields.description, f.description);
    }
  }
}

TEST(HeaderSegment, DescriptionThatDoesNotFitIsRefusedNotCut) {
  // With a long recorded field the room of Type8 runs out before 255 bytes.
  const std::string longPw(255, 'p'), name(255, 'n'), date = "2024-12-31";
  std::size_t max = maxDescriptionBytes(8, longPw, name, date);
  ASSERT_LT(max, 255u);
  // A description of max bytes fits and one byte more throws, so the computed limit is exact.
  EXPECT_LE(makeHeaderSegment(8, {longPw, name, std::string(max, 'd'), date}).size(), kTitleWindow);
  try {
    makeHeaderSegment(8, {longPw, name, std::string(max + 1, 'd'), date});
    FAIL() << "accepted a description that does not fit";
  } catch (const UserError& e) {
    EXPECT_EQ(e.what(), descriptionTooLongMessage(max));
  }
  // Type 1 has room to spare with these empty fields, so this is the description's own limit of
  // 255 bytes.
  EXPECT_THROW(makeHeaderSegment(1, {"", "", std::string(256, 'd'), date}), UserError);
}

TEST(HeaderSegment, RefusesFieldsAndTypesItCannotWrite) {
  const std::string date = "2024-1-1";
  for (int type : {0, 9, 255, -1})
    EXPECT_THROW(makeHeaderSegment(type, {"", "", "d", date}), UserError) << type;
  // An 0xFF inside a field would read back as a separator and shift the fields after it.
  EXPECT_THROW(makeHeaderSegment(3, {"", "",
                                     "a\xFF"
                                     "b",
                                     date}),
               UserError);
  EXPECT_THROW(makeHeaderSegment(3, {"", "", std::string("a\0b", 3), date}), UserError);
  EXPECT_THROW(makeHeaderSegment(3, {"", "a\xFF", "d", date}), UserError);
  // The date may not be empty, although the verifier and source name may.
  EXPECT_THROW(makeHeaderSegment(3, {"", "", "d", ""}), UserError);
}

TEST(HeaderSegment, DeterministicTypesRefuseAnEndTagInTheirEncoding) {
  for (int type : {1, 2}) {
    auto desc = descriptionProducingEndTag(type);
    ASSERT_TRUE(desc) << type;
    // These types turn the same text into the same bytes each time, so encoding again could not
    // avoid the tag.
    EXPECT_THROW(makeHeaderSegment(type, {"", "", *desc, "2024-1-1"}), UserError) << type;
    // A random type writes the same fields.
    std::string seg = makeHeaderSegment(5, {"", "", *desc, "2024-1-1"});
    EXPECT_EQ(seg.find("QKTO"), seg.size() - 4);
  }
}

TEST(HeaderSegment, SourceNameIsCutAtACharacterBoundary) {
  std::string kana;
  for (int i = 0; i < 150; ++i) kana += "\x82\xa0";
  // 127 two-byte characters make 254 bytes, and a 255th byte would be half a character. With one
  // single-byte letter in front, 1 + 254 fills the limit exactly.
  EXPECT_EQ(cutSourceName(kana).size(), 254u);
  EXPECT_EQ(cutSourceName("a" + kana).size(), 255u);
  EXPECT_EQ(cutSourceName("short.txt"), "short.txt");
  // Half-width katakana are single bytes.
  EXPECT_EQ(cutSourceName(std::string(300, '\xB1')).size(), 255u);
}

TEST(HeaderSegment, DateHasNoLeadingZeros) {
  EXPECT_EQ(dateText({1997, 5, 3}), "1997-5-3");
  EXPECT_EQ(dateText({2024, 12, 31}), "2024-12-31");
  // The result depends on the clock, so only its ranges can be checked.
  Date d = today();
  EXPECT_GE(d.year, 2024);
  EXPECT_TRUE(d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31);
}
