#include "core/text/find_bytes.h"

#include <gtest/gtest.h>

#include "core/text/cp932.h"

using namespace rokuza::text;

namespace {

std::string sj(const char* utf8) {
  auto b = toCp932(utf8);
  EXPECT_TRUE(b) << utf8;
  return b.value_or("");
}

using Hits = std::vector<std::size_t>;

}  // namespace

TEST(FindBytes, StepsFromHitToHitAndNeverWraps) {
  EXPECT_EQ(findForward("abcabc", "bc", 0, false), 1u);
  EXPECT_EQ(findForward("abcabc", "bc", 3, false), 4u);  // behind the first hit
  EXPECT_EQ(findForward("abcabc", "bc", 6, false), std::nullopt);
  // A hit that starts before the position is passed over, even when it runs past it.
  EXPECT_EQ(findForward("abcabc", "abc", 1, false), 3u);
  // A hit ending with the last byte of the text.
  EXPECT_EQ(findForward("xyzab", "ab", 0, false), 3u);
}

TEST(FindBytes, CaseFoldingOnlyWithoutMatchCaseAndOnlyForSingleByteLetters) {
  EXPECT_EQ(findAllForward("abc aBc ABC", "ABC", 0, false), (Hits{0, 4, 8}));
  EXPECT_EQ(findAllForward("abc aBc ABC", "ABC", 0, true), (Hits{8}));
  EXPECT_EQ(findAllForward("abc aBc ABC", "abc", 0, true), (Hits{0}));
  // Katakana a (83 41) and di (83 61) differ only by the case of their second byte.
  const std::string a = sj("ア"), di = sj("ヂ");
  ASSERT_EQ(a, "\x83\x41");
  ASSERT_EQ(di, "\x83\x61");
  EXPECT_EQ(findForward(di + "x", a + "x", 0, false), std::nullopt);
  EXPECT_EQ(findForward(di + "x", di + "X", 0, false), 0u);
  EXPECT_TRUE(equalFoldingCase("abcア", "ABCア"));
  EXPECT_FALSE(equalFoldingCase(a, di));
  EXPECT_FALSE(equalFoldingCase("ab", "abc"));
}

TEST(FindBytes, HitsBeginOnCharacterBoundaries) {
  // The trail byte of ア is 'A': "AA" must not be found inside it.
  const std::string text = sj("アA") + "xAA";
  EXPECT_EQ(findAllForward(text, "AA", 0, true), (Hits{4}));
  // A key that matches only across two double-byte characters.
  const std::string kana = sj("ｱｲｱｲ");  // half-width kana: one byte each
  EXPECT_EQ(kana.size(), 4u);
  EXPECT_EQ(findForward(kana, sj("ｲｱ"), 0, true), 1u);
  // A position inside a character counts from the next boundary.
  const std::string two = sj("ああ");
  EXPECT_EQ(findForward(two, "\x82\xA0", 1, true), 2u);
  EXPECT_EQ(findForward(two, "\xA0\x82", 0, true), std::nullopt);
}

TEST(FindBytes, ForeignCharactersAreWholeUnitsThatMatchOnlyThemselves) {
  std::string text = "a";
  appendForeignChar(text, U'\U0001F600');
  appendForeignChar(text, U'\U0001F601');
  std::string smile, grin;
  appendForeignChar(smile, U'\U0001F600');
  appendForeignChar(grin, U'\U0001F601');
  EXPECT_EQ(searchCharLength(text, 1), 4u);
  EXPECT_EQ(findAllForward(text, smile, 0, false), (Hits{1}));
  EXPECT_EQ(findAllForward(text, grin, 0, false), (Hits{5}));
  EXPECT_EQ(findForward(text, "a" + grin, 0, false), std::nullopt);
}

TEST(FindBytes, LongKeysAreSearchedWhole) {
  std::string key(300, 'k');
  std::string text = std::string(299, 'k') + "x" + key;
  EXPECT_EQ(findForward(text, key, 0, true), 300u);
  EXPECT_EQ(findForward(text.substr(0, 599), key, 0, true), std::nullopt);
}

TEST(FindBytes, EmptyTextOrKeyFindsNothing) {
  EXPECT_EQ(findForward("", "ab", 0, false), std::nullopt);
  EXPECT_EQ(findForward("ab", "", 0, false), std::nullopt);
  EXPECT_EQ(replaceAllForward("", "ab", "x", 0, false).count, 0u);
}

TEST(ReplaceAll, MatchesTheStepwiseLoop) {
  struct Case {
    std::string text, key, repl;
    std::size_t from;
    std::string result;
    std::size_t count, caret;
  };
  const Case cases[] = {
      // Inserted text is never searched again.
      {"aaaa", "aa", "aaa", 0, "aaaaaa", 2, 6},
      {"aaaa", "aa", "aaa", 1, "aaaaa", 1, 4},
      // Hits before the caret stay.
      {"abab", "ab", "X", 1, "abX", 1, 3},
      {"abab", "ab", "X", 4, "abab", 0, 4},
      // Two double-byte characters replaced by one letter.
      {sj("あいう"), sj("あい"), "x", 0, "x" + sj("う"), 1, 1},
      {sj("ｱｲｱｲ"), sj("ｲｱ"), sj("ウ"), 0, sj("ｱウｲ"), 1, 3},
  };
  for (const Case& c : cases) {
    ReplaceAllResult r = replaceAllForward(c.text, c.key, c.repl, c.from, false);
    EXPECT_EQ(r.text, c.result) << c.text << " / " << c.key;
    EXPECT_EQ(r.count, c.count) << c.text << " / " << c.key;
    EXPECT_EQ(r.caret, c.caret) << c.text << " / " << c.key;
  }
}
