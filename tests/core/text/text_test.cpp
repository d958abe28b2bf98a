/*
 * Checks conversion between UTF-8 and CP932 in both directions, and the file name helpers that
 * find, compare and change extensions. Conversions give no value when the input is malformed or
 * has no CP932 form.
 */
#include <gtest/gtest.h>

#include "core/text/cp932.h"
#include "core/text/filename.h"

using namespace rokuza::text;

TEST(Cp932, RoundTripsJapaneseAndHalfWidthKana) {
  const std::string s = "暗号化ﾌｧｲﾙ説明入力 ABC～";
  auto b = toCp932(s);
  ASSERT_TRUE(b);
  // "ﾌｧｲﾙ" are one byte each in CP932.
  EXPECT_EQ(b->substr(6, 4), "\xCC\xA7\xB2\xD9");
  EXPECT_EQ(fromCp932(*b), s);
}

TEST(Cp932, ReportsWhatItCannotHold) {
  auto r = utf8ToCp932(
      "ab\xF0\x9F\x98\x80"
      "cd");  // an emoji
  EXPECT_FALSE(r.ok);
  // The offset counts bytes of the UTF-8 input: the emoji follows "ab".
  EXPECT_EQ(r.badOffset, 2u);
  EXPECT_FALSE(toCp932("\xC3\x28"));  // invalid UTF-8
  EXPECT_FALSE(fromCp932("\x81"));    // lead byte without trail
}

TEST(FileName, ExtensionRules) {
  struct Case {
    const char* name;
    const char* ext;
  };
  for (auto c : {Case{"/a/b.SEC", ".SEC"}, Case{"/a.b/c", ""}, Case{"x.tar.gz", ".gz"},
                 Case{"noext", ""}, Case{"", ""}, Case{"/d/.hidden", ".hidden"}})
    EXPECT_EQ(extension(c.name), c.ext) << c.name;
  EXPECT_TRUE(extensionIs("memo.sec", ".SEC"));
  EXPECT_FALSE(extensionIsExact("memo.sec", ".SEC"));
  // Only an upper-case .SEC ending the last path component counts.
  for (const char* plain : {"y.sec", "y.Sec", "y.SEC.txt", "a.SEC/b", "SEC"})
    EXPECT_FALSE(isEncryptedFileName(plain)) << plain;
  EXPECT_TRUE(isEncryptedFileName("a.b/y.SEC"));
  EXPECT_EQ(changeExtension("a/memo.txt", ".SEC"), "a/memo.SEC");
  EXPECT_EQ(changeExtension("a.b/memo", ".SEC"), "a.b/memo.SEC");
  EXPECT_EQ(changeExtension("", ".SEC"), ".SEC");
  EXPECT_EQ(upperAscii("aZ\x82\xa0"), "AZ\x82\xa0");
}
