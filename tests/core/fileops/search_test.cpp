/*
 * Tests the search for .SEC files in three layers: matching a name against a DOS-style pattern,
 * walking a directory tree, and reading the header columns of the files found. The fixture's
 * search helper gives paths that begin with the temporary directory. Header tests build small
 * files from a type byte, a header segment and an encoded body, then check the state of each row.
 * A file that cannot be read or understood must mark its own row without spoiling the others.
 * SearchControl carries the counters and the cancel flag through both the walk and the reading.
 */
#include <sys/stat.h>

#include <algorithm>

#include "core/base/error.h"
#include "core/base/io_reason.h"
#include "core/cipher/cipher.h"
#include "core/fileops/file_list.h"
#include "core/fileops/sec_search.h"
#include "core/fileops/wildcard.h"
#include "core/passwords/password_list.h"
#include "core/secfile/header.h"
#include "core/text/cp932.h"
#include "fixture.h"

using namespace rokuza;
using namespace rokuza::fileops;
using namespace fotest;

// Matching ignores case, "*.*" also takes names without a dot, and "*." takes just those. As an
// example, in "m*o*.S?C" against memo1.SEC the first star covers "em", the second "1", and the
// question mark "E". The last row has many stars and no possible match, which makes a matcher that
// retries all splits do a great deal of work.
TEST(Wildcard, DosRules) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  for (auto c :
       {Case{"*.SEC", "memo.SEC", true}, Case{"*.SEC", "memo.sec", true},
        Case{"*.sec", "MEMO.SEC", true}, Case{"*.SEC", "a.b.SEC", true},
        Case{"*.SEC", "memo.SECX", false}, Case{"*.SEC", "memo.TXT", false},
        Case{"*.*", "README", true}, Case{"*.*", ".hidden", true}, Case{"*.*", "a.b.c", true},
        Case{"*", "anything.at.all", true}, Case{"*.", "README", true}, Case{"*.", "a.txt", false},
        Case{"?.SEC", "a.SEC", true}, Case{"?.SEC", "ab.SEC", false},
        Case{"?.SEC", "暗.SEC", true},  // one character, three bytes
        Case{"m*o*.S?C", "memo1.SEC", true}, Case{"", "a", false},
        Case{"a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false}})
    EXPECT_EQ(wildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

class SearchTree : public ::testing::Test {
 protected:
  TempDir d;
  // The EXPECT_TRUE means that the starting directory could be searched, not that something was
  // found; an empty result is valid.
  std::vector<std::string> search(const std::string& pattern, bool subdirs) {
    std::vector<std::string> out;
    EXPECT_TRUE(findMatchingFiles(d.path().string(), pattern, subdirs, out));
    return out;
  }
  std::string root() const { return d.path().string() + "/"; }
};

TEST_F(SearchTree, DirectoryFirstThenSubdirectoriesDepthFirst) {
  writeFile(d / "A.SEC", "");
  fs::create_directories(d / "SUB/DEEP");
  fs::create_directories(d / "OTHER");
  writeFile(d / "SUB/B.SEC", "");
  writeFile(d / "SUB/DEEP/C.SEC", "");
  writeFile(d / "OTHER/D.SEC", "");
  writeFile(d / "note.txt", "");
  auto all = search("*.SEC", true);
  ASSERT_EQ(all.size(), 4u);
  // A file of the starting directory comes before anything from below it. The order among the
  // subdirectories is up to the file system, so the checks that follow look for positions relative
  // to SUB/B.SEC.
  EXPECT_EQ(all[0], root() + "A.SEC");
  // SUB's tree stays together, before or after OTHER as the directory lists them.
  auto sub = std::find(all.begin(), all.end(), root() + "SUB/B.SEC");
  ASSERT_NE(sub, all.end());
  EXPECT_EQ(*(sub + 1), root() + "SUB/DEEP/C.SEC");
  EXPECT_NE(std::find(all.begin(), all.end(), root() + "OTHER/D.SEC"), all.end());
  EXPECT_EQ(search("*.SEC", false), std::vector<std::string>{root() + "A.SEC"});
}

// With "*.*" the pattern excludes nothing, so the kind of entry alone decides. A hidden directory
// is itself a hit and is listed with a trailing slash, and a link to a regular file counts. An
// ordinary directory, a pipe, a link to a directory and a broken link do not.
TEST_F(SearchTree, WhatCountsAsAHit) {
  fs::create_directory(d / "plain.dir");
  fs::create_directory(d / ".hidden.dir");
  writeFile(d / ".dot.SEC", "");
  ::mkfifo((d / "fifo.SEC").c_str(), 0600);
  // It leads back to the root of the tree, so a walk that followed it would go round in circles.
  fs::create_symlink(d.path(), d / "loop.SEC");  // a link to a directory
  fs::create_symlink(d / "missing", d / "broken.SEC");
  writeFile(d / "real", "");
  fs::create_symlink(d / "real", d / "link.SEC");
  auto hits = search("*.*", true);
  std::sort(hits.begin(), hits.end());
  EXPECT_EQ(hits, (std::vector<std::string>{root() + ".dot.SEC", root() + ".hidden.dir/",
                                            root() + "link.SEC", root() + "real"}));
}

// Two kinds of failure are kept apart: a start that is missing or is not a directory returns
// false, while a pattern that contains a path throws UserError.
TEST_F(SearchTree, MissingDirectoryAndBadPattern) {
  std::vector<std::string> out;
  EXPECT_FALSE(findMatchingFiles(d / "nope", "*.SEC", true, out));
  writeFile(d / "file", "");
  EXPECT_FALSE(findMatchingFiles(d / "file", "*.SEC", true, out));
  EXPECT_TRUE(findMatchingFiles(root(), "*.SEC", true, out));  // a trailing "/" is ignored
  EXPECT_THROW(findMatchingFiles(d.path().string(), "../*", true, out), UserError);
}

TEST_F(SearchTree, HeaderColumnsForEachKindOfHit) {
  const std::string known = "RZ1$known-verifier", unknown = "RZ1$someone-else";
  passwords::PasswordList list({known});
  auto cp = [](const char* s) { return *text::toCp932(s); };
  // Writes a file in the order the reader expects: one type byte, the header segment for that
  // type, then the body. An empty password makes a header that can be read without an entry in the
  // list.
  auto secFile = [&](const std::string& name, int type, const std::string& password) {
    secfile::HeaderFields f{password, cp("元.txt"), cp("説明"), "1997-5-3"};
    std::string bytes(1, static_cast<char>(type));
    bytes += secfile::makeHeaderSegment(type, f);
    bytes += cipher::engine().SecEncode(type, "body");
    writeFile(d / name, bytes);
  };
  secFile("good.SEC", 3, known);
  secFile("open.SEC", 8, "");
  secFile("foreign.SEC", 5, unknown);
  // Its content is as valid as that of good.SEC. The lower-case extension alone makes it a Plain
  // row with no description.
  secFile("lower.sec", 3, known);
  writeFile(d / "damaged.SEC", std::string("\x03QKFR") + std::string(4000, 'x'));
  writeFile(d / "badtype.SEC", "\x09QKFRxxQKTO");
  writeFile(d / "empty.SEC", "");
  auto out = searchEncryptedFiles(d.path().string(), "*.*", false, list);
  ASSERT_TRUE(out.directoryExists);
  // Indexed by name because the directory may list its entries in any order. The size check also
  // shows that all seven files became hits, damaged ones included.
  std::map<std::string, SearchHit> by;
  for (auto& h : out.hits) by[fs::path(h.path).filename().string()] = h;
  ASSERT_EQ(by.size(), 7u);
  const std::string mark = cp(kMismatchMark);
  for (const char* n : {"good.SEC", "open.SEC"}) {
    EXPECT_EQ(by[n].state, HitState::Header) << n;
    EXPECT_EQ(by[n].sourceName, cp("元.txt"));
    EXPECT_EQ(by[n].description, cp("説明"));
    EXPECT_EQ(by[n].date, "1997-5-3");
  }
  EXPECT_EQ(by["foreign.SEC"].state, HitState::Mismatch);
  EXPECT_EQ(by["lower.sec"].state, HitState::Plain);
  for (const char* n : {"damaged.SEC", "badtype.SEC", "empty.SEC"}) {
    EXPECT_EQ(by[n].state, HitState::Damaged) << n;
    EXPECT_FALSE(by[n].message.empty());
  }
  EXPECT_EQ(by["damaged.SEC"].message, "ファイルが不正です(タイトル情報)");
  // A mismatch and a damaged header show the same mark in the description column, so code that
  // must tell them apart has to use state, not the text.
  for (const char* n : {"foreign.SEC", "damaged.SEC"}) {
    EXPECT_EQ(by[n].description, mark);
    EXPECT_TRUE(by[n].sourceName.empty() && by[n].date.empty());
  }
  EXPECT_TRUE(by["lower.sec"].description.empty());
}

TEST_F(SearchTree, ManyHitsReadTogetherKeepTheirOrderAndHeaders) {
  const std::string known = "RZ1$known-verifier";
  passwords::PasswordList list({known});
  auto make = [&](int type, const std::string& password, const std::string& desc) {
    secfile::HeaderFields f{password, "src", desc, "2000-1-2"};
    return std::string(1, static_cast<char>(type)) + secfile::makeHeaderSegment(type, f) +
           cipher::engine().SecEncode(type, std::string(500, 'b'));
  };
  std::vector<std::string> paths;
  for (int i = 0; i < 300; ++i) {
    std::string name = d / ("f" + std::to_string(i) + ".SEC");
    // Types run through 1 to 8, and each index divisible by three gets a password missing from the
    // list. For i = 4 the type is 5, the password is known and the description is "d4". The number
    // in the description reveals a header that ended up in another file's row.
    writeFile(name, make(1 + i % 8, i % 3 ? known : "RZ1$other", "d" + std::to_string(i)));
    paths.push_back(name);
  }
  auto hits = readHitColumns(paths, list);
  ASSERT_EQ(hits.size(), paths.size());
  // Rows are compared by index, so hits must come back in the order of paths whatever order the
  // files were read in.
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(hits[i].path, paths[i]);
    if (i % 3) {
      EXPECT_EQ(hits[i].state, HitState::Header) << i;
      EXPECT_EQ(hits[i].description, "d" + std::to_string(i));
    } else {
      EXPECT_EQ(hits[i].state, HitState::Mismatch) << i;
    }
  }
}

// Root reads any file whatever its mode; /proc/self/mem fails at offset 0 for
// everyone, so it stands in for an unreadable file where chmod cannot.
inline void makeUnreadable(const std::string& path) {
  if (::geteuid() == 0) {
    fs::create_symlink("/proc/self/mem", path);
  } else {
    writeFile(path, "\x03");
    fs::permissions(path, fs::perms::none);
  }
}

TEST_F(SearchTree, UnreadableFileMarksItsRowAndTheOthersAreStillRead) {
  const std::string known = "RZ1$known-verifier";
  passwords::PasswordList list({known});
  secfile::HeaderFields f{known, "src", "desc", "2001-2-3"};
  const std::string good = std::string(1, '\x02') + secfile::makeHeaderSegment(2, f) +
                           cipher::engine().SecEncode(2, "x");
  writeFile(d / "a.SEC", good);
  makeUnreadable(d / "b.SEC");
  writeFile(d / "c.SEC", good);
  // The two failing paths stand between good ones, so the last row shows that reading went on
  // after a failure.
  std::vector<std::string> paths{d / "a.SEC", d / "b.SEC", d / "gone.SEC", d / "c.SEC"};
  auto hits = readHitColumns(paths, list);
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_EQ(hits[0].state, HitState::Header);
  EXPECT_EQ(hits[3].state, HitState::Header);
  for (int i : {1, 2}) {
    EXPECT_EQ(hits[i].state, HitState::Unreadable) << i;
    EXPECT_NE(hits[i].message.find(paths[i]), std::string::npos) << hits[i].message;
    EXPECT_TRUE(hits[i].sourceName.empty() && hits[i].date.empty());
    // rfind with position 0 tests whether the text starts with the mark. value_or turns a failed
    // conversion into an empty string, which then fails the comparison instead of crashing.
    EXPECT_EQ(text::fromCp932(hits[i].description).value_or("").rfind("(読み込めません: ", 0), 0u);
  }
  // The full text can be checked for the missing file, whose reason is certain. For b.SEC the
  // reason depends on which user runs the test, so just the start was compared.
  EXPECT_EQ(*text::fromCp932(hits[2].description),
            kUnreadableMarkStart + base::ioReason(ENOENT) + ")");
}

TEST_F(SearchTree, CountsWhatItSeesAndStopsWhenCancelled) {
  for (int i = 0; i < 5; ++i) {
    fs::create_directory(d / ("D" + std::to_string(i)));
    writeFile(d / ("D" + std::to_string(i) + "/x.SEC"), "");
  }
  SearchControl control;
  std::vector<std::string> out;
  ASSERT_TRUE(findMatchingFiles(d.path().string(), "*.SEC", true, out, &control));
  EXPECT_EQ(out.size(), 5u);
  EXPECT_EQ(control.entriesSeen.load(), 10u);  // five directories and five files
  // The same control serves the second stage, which fills in its own counters: the total and the
  // number read both end at five.
  auto hits = readHitHeaders(out, &control);
  EXPECT_EQ(control.headersTotal.load(), 5u);
  EXPECT_EQ(control.headersRead.load(), 5u);

  SearchControl stopped;
  // Set before the call, so the walk is stopped from the outset. It still returns true, so callers
  // must look at the cancel flag to learn that a result is incomplete.
  stopped.cancel = true;
  // Five paths from the first walk are still in out; the check for emptiness must speak for the
  // cancelled call alone.
  out.clear();
  EXPECT_TRUE(findMatchingFiles(d.path().string(), "*.SEC", true, out, &stopped));
  EXPECT_TRUE(out.empty());
}
