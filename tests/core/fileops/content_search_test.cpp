#include "core/fileops/content_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/error.h"
#include "core/fileops/direct_convert.h"
#include "core/fileops/sec_search.h"
#include "core/fileops/type9_convert.h"
#include "core/passwords/password_list.h"
#include "core/passwords/verifier.h"
#include "core/secfile/header.h"
#include "core/secfile/text_file.h"
#include "fixture.h"

using namespace rokuza;
using namespace rokuza::fileops;
using namespace fotest;
using passwords::GuardedSecret;

namespace {

std::optional<std::uint64_t> matchIn(const std::vector<std::string>& pieces, const std::string& key,
                                     bool matchCase) {
  ContentMatcher m(key, matchCase);
  for (const auto& p : pieces) m.feed(p);
  m.finish();
  if (!m.found()) return std::nullopt;
  return m.hit().offset;
}

}  // namespace

// The editor's find rules, whatever the pieces the content comes in: every
// split into two pieces and byte by byte give the answer of the whole.
TEST(ContentMatcher, FindRulesHoldAcrossEveryPieceBoundary) {
  struct Case {
    const char* name;
    std::string text, key;
    bool matchCase;
    std::optional<std::uint64_t> at;
  };
  const std::vector<Case> cases = {
      {"folds single-byte letters", "xx abc ABC", "aBc", false, 3},
      {"match case", "xx abc ABC", "ABC", true, 7},
      {"at the very end", "12345ab", "ab", true, 5},
      {"not found", "abcabc", "cb", false, std::nullopt},
      // "AB" would begin at the trail byte 0x41 of katakana a (0x83 0x41).
      {"never inside a double-byte character", "\x83\x41\x42", "AB", true, std::nullopt},
      {"after one it is found", "\x83\x41\x42 AB", "AB", true, 4},
      // Katakana a (0x83 0x41) and di (0x83 0x61): only single bytes fold.
      {"trail bytes are not folded", "\x83\x61", "\x83\x41", false, std::nullopt},
      {"a double-byte key", "x\x82\xa0\x82\xa2", "\x82\xa2", true, 3},
      // Longer than a word of eight: high bytes whose low bits are letters.
      {"high bytes never fold", "0123456789\xe1\xe2\x83\x61\x83\x61", "\xc1\xc2", false,
       std::nullopt},
      {"folds in long runs", "0123456789abcdefghijklmnopXYZ", "MNOPxyz", false, 22},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matchIn({c.text}, c.key, c.matchCase), c.at) << c.name;
    for (std::size_t cut = 0; cut <= c.text.size(); ++cut)
      EXPECT_EQ(matchIn({c.text.substr(0, cut), c.text.substr(cut)}, c.key, c.matchCase), c.at)
          << c.name << " cut at " << cut;
    std::vector<std::string> bytes;
    for (char ch : c.text) bytes.emplace_back(1, ch);
    EXPECT_EQ(matchIn(bytes, c.key, c.matchCase), c.at) << c.name << " byte by byte";
  }
}

TEST(ContentMatcher, TheHitsLineColumnAndShownTextAreTheEditors) {
  // CR LF, LF and CR each end one line; the shown line is trimmed.
  const std::string text = "one\r\ntwo\nthree\r\x81\x40  \x82\xa0 the KEY is here  \r\nnext";
  for (std::size_t cut : {std::size_t{0}, std::size_t{20}, text.size()}) {
    ContentMatcher m("key", false);
    m.feed(text.substr(0, cut));
    m.feed(text.substr(cut));
    m.finish();
    ASSERT_TRUE(m.found());
    const ContentHit h = m.hit();
    EXPECT_EQ(h.line, 3u);
    EXPECT_EQ(h.column, 9u);  // full-width space, 2 spaces, a, space, "the "
    EXPECT_EQ(h.lineText, "\x82\xa0 the KEY is here");
    EXPECT_EQ(h.lineText.substr(h.hitAt, h.hitBytes), "KEY");
    EXPECT_FALSE(h.cutBefore);
    EXPECT_FALSE(h.cutAfter);
  }
  // A long line is cut around the hit, on character boundaries.
  ContentMatcher m("zz", true);
  std::string longLine;
  for (int i = 0; i < 500; ++i) longLine += "\x82\xa0";
  m.feed(longLine + "zz" + longLine);
  m.finish();
  const ContentHit h = m.hit();
  EXPECT_TRUE(h.cutBefore);
  EXPECT_TRUE(h.cutAfter);
  EXPECT_EQ(h.lineText.substr(h.hitAt, 2), "zz");
  EXPECT_EQ(h.hitAt % 2, 0u);
  EXPECT_EQ(h.column, 500u);
}

TEST(ContentQueryCheck, RefusesWhatTheEditorsFindRefuses) {
  EXPECT_THROW(contentQueryFromUtf8("", false), UserError);
  EXPECT_THROW(contentQueryFromUtf8("a", false), UserError);
  EXPECT_THROW(contentQueryFromUtf8(std::string(256, 'a'), false), UserError);
  EXPECT_THROW(contentQueryFromUtf8("\xf0\x9f\x98\x80", false), UserError);  // no CP932 form
  EXPECT_EQ(contentQueryFromUtf8("契約", true).text, "\x8c\x5f\x96\xf1");
}

class ContentFiles : public ::testing::Test {
 protected:
  TempDir dir;
  passwords::PasswordList list;
  ContentKeyring keys{list, nullptr};

  std::string p(const std::string& name) const { return dir / name; }
  ContentResult search(const std::string& name, const std::string& key, bool encrypted = true) {
    cipher::Engine engine;
    return searchFileContent(p(name), encrypted, {key, false}, keys, engine);
  }
  void encrypt(const std::string& plain, int type, const std::string& name,
               std::string password = {}) {
    writeFile(p("plain.bin"), plain);
    EncryptOptions o;
    o.type = type;
    o.header.description = "d";
    o.header.password = std::move(password);
    directEncrypt(p("plain.bin"), p(name), o);
  }
};

// Every keyless type, a hit across the boundary of two 3500-byte pieces,
// zero bytes put back (a key holding 0x01 does not meet them), and the
// integrity record that ends the body never taken for content.
TEST_F(ContentFiles, EveryTypeIsDecodedInPiecesAndOnlyItsContentSearched) {
  std::string plain = randomBytes(20000, 7);
  for (char& c : plain)
    if (c == '\xFF' || c == 'Q') c = '.';  // no stray record bytes, no early hit
  plain.replace(3498, 6, "QuotaX");
  plain[9000] = '\0';
  plain[9001] = 'q';
  for (int type = 1; type <= 8; ++type) {
    SCOPED_TRACE(type);
    encrypt(plain, type, "f.SEC");
    const ContentResult r = search("f.SEC", "quotax");
    ASSERT_EQ(r.state, ContentState::Found) << r.message;
    EXPECT_EQ(r.hit.offset, 3498u);
    EXPECT_EQ(search("f.SEC", std::string("\x01q", 2)).state, ContentState::NotFound);
    EXPECT_EQ(search("f.SEC", "RZI1").state, ContentState::NotFound);
  }
}

TEST_F(ContentFiles, EditorTextsPlainFilesAndRefusedOrDamagedOnes) {
  secfile::HeaderFields f;
  f.description = "d";
  f.date = "2026-12-21";
  f.integrity = true;
  writeFile(p("text.SEC"), secfile::buildTextFile(3, f, "line one\r\nthe contract\r\n"));
  EXPECT_EQ(search("text.SEC", "CONTRACT").state, ContentState::Found);
  EXPECT_EQ(search("text.SEC", "nothing").state, ContentState::NotFound);

  writeFile(p("notes.txt"), "plain contract text");
  EXPECT_EQ(search("notes.txt", "contract", false).state, ContentState::Found);
  // A plain file is searched as it is, also when it is called .SEC elsewhere.
  writeFile(p("x.sec"), "contract");
  EXPECT_EQ(search("x.sec", "contract", false).state, ContentState::Found);

  encrypt("the contract", 3, "other.SEC", passwords::makeFirstFormVerifier("someone else"));
  EXPECT_EQ(search("other.SEC", "contract").state, ContentState::Mismatch);

  std::string damaged = randomBytes(30000, 3);
  damaged.replace(100, 8, "contract");
  encrypt(damaged, 4, "bad.SEC");
  std::string bytes = readFile(p("bad.SEC"));
  bytes[bytes.size() - 50] ^= 0x01;  // after the hit: only the end shows it
  writeFile(p("bad.SEC"), bytes);
  EXPECT_EQ(search("bad.SEC", "contract").state, ContentState::Damaged);

  EXPECT_EQ(search("missing.SEC", "contract").state, ContentState::Unreadable);
}

// Type9: read with the program password, and skipped (never asked for)
// under another one.
TEST_F(ContentFiles, Type9IsReadWithTheProgramPasswordOnly) {
  const GuardedSecret password{"current"};
  const GuardedSecret former{"former"};
  writeFile(p("plain.bin"), "a Type9 contract");
  KeyedEncryptOptions o;
  o.header.description = "d";
  type9Encrypt(p("plain.bin"), p("mine.SEC"), makeKeyedWriteKey(password), o);
  type9Encrypt(p("plain.bin"), p("old.SEC"), makeKeyedWriteKey(former), o);

  ContentKeyring withPassword(list, &password);
  cipher::Engine engine;
  const ContentQuery q{"contract", false};
  EXPECT_EQ(searchFileContent(p("mine.SEC"), true, q, withPassword, engine).state,
            ContentState::Found);
  EXPECT_EQ(searchFileContent(p("old.SEC"), true, q, withPassword, engine).state,
            ContentState::OtherPassword);
  EXPECT_EQ(searchFileContent(p("mine.SEC"), true, q, keys, engine).state,
            ContentState::OtherPassword);
}

// The whole search: the rows it shows are the files that hold the text and
// those it could not read.
TEST_F(ContentFiles, TheSearchKeepsHitsAndUnreadableRows) {
  encrypt("has the word", 3, "yes.SEC");
  encrypt("has nothing", 5, "no.SEC");
  encrypt("has the word", 2, "theirs.SEC", passwords::makeFirstFormVerifier("x"));
  writeFile(p("plain.SEC"), "");  // no type byte: damaged
  SearchOutcome out = searchBeforePasswordCheck(dir.path().string(), "*.SEC", false);
  checkHitPasswords(out.hits, list);
  searchHitContents(out.hits, {"WORD", false}, keys);
  keepContentRows(out.hits);
  std::map<std::string, ContentState> got;
  for (const auto& h : out.hits)
    got[std::filesystem::path(h.path).filename().string()] = h.content.state;
  const std::map<std::string, ContentState> want = {{"yes.SEC", ContentState::Found},
                                                    {"theirs.SEC", ContentState::Mismatch},
                                                    {"plain.SEC", ContentState::Damaged}};
  EXPECT_EQ(got, want);
}

// A text with more than ASCII is found in CP932 content and in UTF-8
// content (plain files on Linux, and encrypted texts made from them), on
// each one's character boundaries, split anywhere.
TEST(ContentMatcher, JapaneseIsFoundInCp932AndInUtf8Content) {
  const ContentQuery q = contentQueryFromUtf8("契約", false);
  const std::string cp932 = "ab\r\n\x8c\x5f\x96\xf1 x";  // 契約 in CP932
  const std::string utf8 = "ab\r\n\xe5\xa5\x91\xe7\xb4\x84 x";
  for (const std::string& text : {cp932, utf8}) {
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      ContentMatcher m(q);
      m.feed(text.substr(0, cut));
      m.feed(text.substr(cut));
      m.finish();
      ASSERT_TRUE(m.found()) << cut;
      const ContentHit h = m.hit();
      EXPECT_EQ(h.offset, 4u);
      EXPECT_EQ(h.line, 1u);
      EXPECT_EQ(h.column, 0u);
      EXPECT_EQ(h.utf8, text == utf8);
      EXPECT_EQ(h.lineText.substr(h.hitAt, h.hitBytes), text.substr(4, text == utf8 ? 6 : 4));
    }
  }
  // The UTF-8 form never matches from inside a CP932 character's bytes, nor
  // the CP932 form inside UTF-8: "約" (0x96 0xF1) inside another text.
  ContentMatcher m(contentQueryFromUtf8("約", true));
  m.feed(std::string("\xe7\xb4\x84"));  // 約 in UTF-8 holds no CP932 0x96 0xF1
  m.finish();
  EXPECT_TRUE(m.found());
  EXPECT_TRUE(m.hit().utf8);
}
