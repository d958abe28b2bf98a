/*
 * Exercises wiping, deleting, copying and moving against real files in a temporary directory, and
 * judges the result by reading the files back and listing the directory. A .SEC file may have a
 * .SCX list beside it, and the pair has to be deleted, copied and moved as one. Failures are
 * provoked with a file size limit, a directory or link standing in the way, or a source changed
 * during the copy. After each of them the earlier files must still be there unchanged.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/base/error.h"
#include "core/fileops/file_copy.h"
#include "core/fileops/file_delete.h"
#include "fixture.h"

using namespace rokuza::fileops;
using namespace fotest;

TEST(Wipe, SizeIsWholeBlocksAtLeastOne) {
  struct Case {
    std::uint64_t size, wiped;
  };
  // Sizes round up to blocks of 500: 501 needs two blocks and gives 1000, 1000001 needs 2001 and
  // gives 1000500. An empty file still counts as one block.
  for (auto c : {Case{0, 500}, Case{1, 500}, Case{500, 500}, Case{501, 1000}, Case{1200, 1500},
                 Case{1000000, 1000000}, Case{1000001, 1000500}})
    EXPECT_EQ(wipedSize(c.size), c.wiped) << c.size;
}

TEST(Wipe, OverwritesWithBlanksWithoutTruncating) {
  TempDir d;
  for (std::size_t size : {0u, 1200u, 2'000'001u}) {
    writeFile(d / "f", randomBytes(size, 1));
    wipeFile(d / "f");
    // The comparison covers length and content at once: 1200 bytes must come back as 1500 blanks,
    // so the wipe runs on to the end of the last block.
    EXPECT_EQ(readFile(d / "f"), std::string(wipedSize(size), ' ')) << size;
  }
}

TEST(Wipe, LeavesDataOfOtherNamesAlone) {
  TempDir d;
  writeFile(d / "target", "secret");
  fs::create_symlink(d / "target", d / "link");
  wipeFile(d / "link");
  EXPECT_EQ(readFile(d / "target"), "secret");
  // A hard link shares its data with the target, so blanking it in place would destroy the target
  // too; the content must survive here as it does behind a symbolic link.
  fs::create_hard_link(d / "target", d / "hard");
  wipeFile(d / "hard");
  EXPECT_EQ(readFile(d / "target"), "secret");
}

TEST(Delete, TakesTheCompanionOfASecFileOnly) {
  TempDir d;
  for (const char* name : {"A.SEC", "a.sec"}) {
    std::string sec = d / name;
    // Cuts the four characters of the extension, so a.sec is paired with a.SCX: the list's
    // extension is upper case whatever the case of the file's own.
    std::string scx = sec.substr(0, sec.size() - 4) + ".SCX";
    writeFile(sec, "x");
    writeFile(scx, "y");
    FileDelete(sec);
    EXPECT_FALSE(fs::exists(sec)) << name;
    EXPECT_FALSE(fs::exists(scx)) << name;
  }
  writeFile(d / "A.TXT", "x");
  writeFile(d / "A.SCX", "y");
  // Without the wipe the file is just removed. A.SCX shares the stem of A.TXT but must stay, since
  // the extension is not that of a .SEC file.
  DeleteOptions noWipe;
  noWipe.wipe = false;
  FileDelete(d / "A.TXT", noWipe);
  EXPECT_FALSE(fs::exists(d / "A.TXT"));
  EXPECT_TRUE(fs::exists(d / "A.SCX"));
  EXPECT_EQ(d.names(), std::set<std::string>{"A.SCX"});
}

TEST(Delete, MissingFileMessages) {
  TempDir d;
  try {
    DeleteOptions noWipe;
    noWipe.wipe = false;
    FileDelete(d / "gone", noWipe);
    FAIL();
  } catch (const rokuza::UserError& e) {
    EXPECT_EQ(std::string(e.what()), (d / "gone") + " は存在しません\n削除処理を中止します！");
  }
  // With the wipe the open already fails, and nothing is left behind.
  EXPECT_THROW(FileDelete(d / "gone"), rokuza::UserError);
  EXPECT_TRUE(d.names().empty());
}

TEST(Delete, WipeFailureKeepsTheFile) {
  TempDir d;
  // Four bytes would fit under the limit of 100, but the wipe writes a whole block of 500.
  writeFile(d / "f", "data");
  // The wipe's one block cannot be written whole.
  EXPECT_EQ(runWithFileSizeLimit(100, [&] { FileDelete(d / "f"); }), 1);
  EXPECT_TRUE(fs::exists(d / "f"));
}

TEST(Delete, QuestionText) {
  EXPECT_EQ(deleteQuestion("/x/a.SEC"), "本当に /x/a.SEC を削除してもいいですか？");
}

TEST(Copy, BuffersOfEveryBoundary) {
  TempDir d;
  // Sizes on both sides of 8192 catch a last buffer that is dropped, doubled or written at full
  // length.
  for (std::size_t size : {0u, 1u, 8191u, 8192u, 8193u, 100000u}) {
    std::string data = randomBytes(size, static_cast<unsigned>(size));
    writeFile(d / "src", data);
    // These 44 bytes outlast the sources of 0 and 1 byte, so a destination that was not cut to the
    // new length would show its old tail.
    writeFile(d / "dst", "old content that is longer than some sources");
    FileCopy(d / "src", d / "dst");
    EXPECT_EQ(readFile(d / "dst"), data) << size;
  }
  EXPECT_EQ(d.names(), (std::set<std::string>{"dst", "src"}));
}

TEST(Copy, ErrorsNameTheFiles) {
  TempDir d;
  try {
    FileCopy(d / "none", d / "dst");
    FAIL();
  } catch (const rokuza::UserError& e) {
    // rfind from position 0 compares the beginning alone, which leaves the rest of the message
    // free.
    EXPECT_EQ(std::string(e.what()).rfind("ファイル " + (d / "none") + " は開けません", 0), 0u);
  }
  writeFile(d / "src", "abc");
  try {
    FileCopy(d / "src", d / "no/such/dir");
    FAIL();
  } catch (const rokuza::UserError& e) {
    EXPECT_EQ(
        std::string(e.what()).rfind("ファイル " + (d / "no/such/dir") + " を作成できません", 0),
        0u);
  }
  EXPECT_FALSE(fs::exists(d / "dst"));
}

TEST(Copy, OntoItselfChangesNothing) {
  TempDir d;
  writeFile(d / "a.SEC", "content");
  writeFile(d / "a.SCX", "list");
  fs::create_symlink(d / "a.SEC", d / "l.SEC");
  // The directory has to exist, because sub/../a.SEC is resolved by walking through it.
  fs::create_directory(d / "sub");
  // Three names for one file: the same path, a detour through a subdirectory and a symbolic link.
  // Comparing the path texts would miss the last two, and a move that went ahead would delete its
  // own result.
  for (std::string dst : {d / "a.SEC", d / "sub/../a.SEC", d / "l.SEC"}) {
    EXPECT_THROW(moveWithCompanion(d / "a.SEC", dst), rokuza::UserError) << dst;
    EXPECT_EQ(readFile(d / "a.SEC"), "content");
    EXPECT_EQ(readFile(d / "a.SCX"), "list");
  }
}

TEST(Copy, CompanionTravelsWithSecFiles) {
  TempDir d;
  writeFile(d / "X.SEC", "sec");
  writeFile(d / "X.SCX", "scx");
  copyWithCompanion(d / "X.SEC", d / "Y.SEC");
  EXPECT_EQ(readFile(d / "Y.SCX"), "scx");
  // A destination list the source lacks belonged to the replaced file.
  writeFile(d / "P.SEC", "plain sec");
  copyWithCompanion(d / "P.SEC", d / "Y.SEC");
  EXPECT_FALSE(fs::exists(d / "Y.SCX"));
  moveWithCompanion(d / "X.SEC", d / "Z.SEC");
  EXPECT_EQ(d.names(), (std::set<std::string>{"P.SEC", "Y.SEC", "Z.SEC", "Z.SCX"}));
  EXPECT_EQ(readFile(d / "Z.SEC"), "sec");
  EXPECT_EQ(readFile(d / "Z.SCX"), "scx");
}

TEST(Move, FailedCopyKeepsTheSource) {
  TempDir d;
  writeFile(d / "X.SEC", "sec");
  writeFile(d / "X.SCX", "scx");
  // The companion's destination cannot be made: a directory stands there.
  fs::create_directory(d / "Y.SCX");
  EXPECT_THROW(moveWithCompanion(d / "X.SEC", d / "Y.SEC"), rokuza::UserError);
  EXPECT_EQ(readFile(d / "X.SEC"), "sec");
  EXPECT_EQ(readFile(d / "X.SCX"), "scx");
  EXPECT_FALSE(fs::exists(d / "Y.SEC"));  // no file of the pair without its list
}

TEST(Move, CompanionThatDoesNotFitLeavesNoOrphan) {
  TempDir d;
  writeFile(d / "X.SEC", "small");
  writeFile(d / "X.SCX", std::string(5000, 'z'));
  writeFile(d / "Y.SEC", "earlier");
  // The 5 bytes of X.SEC fit under the limit, the 5000 of its list do not. Y.SEC must therefore
  // keep its earlier content until the list is known to be complete.
  EXPECT_EQ(runWithFileSizeLimit(1000, [&] { moveWithCompanion(d / "X.SEC", d / "Y.SEC"); }), 1);
  EXPECT_EQ(readFile(d / "Y.SEC"), "earlier");
  EXPECT_EQ(d.names(), (std::set<std::string>{"X.SEC", "X.SCX", "Y.SEC"}));
}

TEST(Copy, CompanionLinkIsNeverFollowed) {
  TempDir d;
  writeFile(d / "X.SEC", "sec");
  writeFile(d / "keep.txt", "important");
  fs::create_symlink(d / "keep.txt", d / "Y.SCX");
  // Without a source list the old one would be removed; with one, replaced.
  EXPECT_THROW(copyWithCompanion(d / "X.SEC", d / "Y.SEC"), rokuza::UserError);
  writeFile(d / "X.SCX", "scx");
  EXPECT_THROW(copyWithCompanion(d / "X.SEC", d / "Y.SEC"), rokuza::UserError);
  EXPECT_EQ(readFile(d / "keep.txt"), "important");
  EXPECT_TRUE(fs::is_symlink(d / "Y.SCX"));
  EXPECT_FALSE(fs::exists(d / "Y.SEC"));
}

// The source must stay the file that was read, whole, until the names
// change and until it is deleted: a truncated or replaced source commits
// nothing and deletes nothing.
TEST(Move, AChangedSourceCommitsAndDeletesNothing) {
  TempDir d;
  // 3 MiB, large enough for progress to be reported while part of the source is still to be read.
  const std::string big = randomBytes(3u << 20, 4);
  struct Case {
    const char* what;
    bool move;
    std::function<void(const std::string& src)> change;
  };
  const Case cases[] = {
      {"copy of a truncated source", false,
       [](const std::string& src) { ::truncate(src.c_str(), 1000); }},
      {"move of a truncated source", true,
       [](const std::string& src) { ::truncate(src.c_str(), 1000); }},
      {"move of a source replaced by another file", true,
       [&d](const std::string& src) {
         // The rename puts a different file under the source's name, while a descriptor opened
         // before still reads the old data in full. Counting the bytes read would not reveal this
         // case.
         writeFile(d / "other", "another file");
         fs::rename(d / "other", src);
       }},
  };
  for (const Case& c : cases) {
    writeFile(d / "s.SEC", big);
    writeFile(d / "s.SCX", std::string(4, '\0'));
    writeFile(d / "t.SEC", "old");
    CopyOptions o;
    bool changed = false;
    o.progress = [&](std::uint64_t done, std::uint64_t) {
      // Acts once, strictly between the first and the last byte, so that the change falls inside
      // the copy.
      if (!changed && done > 0 && done < big.size()) {
        changed = true;
        c.change(d / "s.SEC");
      }
      // Going on is always allowed, so the exception expected below does not come from a cancelled
      // copy.
      return true;
    };
    EXPECT_THROW(c.move ? moveWithCompanion(d / "s.SEC", d / "t.SEC", o)
                        : copyWithCompanion(d / "s.SEC", d / "t.SEC", o),
                 rokuza::UserError)
        << c.what;
    // Without this check a copy that never reported a middle position would leave the source
    // unchanged and the case untested.
    EXPECT_TRUE(changed) << c.what;
    EXPECT_EQ(readFile(d / "t.SEC"), "old") << c.what;
    EXPECT_FALSE(fs::exists(d / "t.SCX")) << c.what;
    EXPECT_TRUE(fs::exists(d / "s.SEC")) << c.what;
    EXPECT_TRUE(fs::exists(d / "s.SCX")) << c.what;
  }
}

// A wiping delete blanks the lists too (their offsets are the positions of
// the zero bytes) and removes them after the file.
TEST(Delete, WipingTakesTheListsAlongWiped) {
  TempDir d;
  writeFile(d / "x.SEC", "secret");
  // The length is given because the text holds zero bytes, at which a plain C string would end.
  writeFile(d / "x.SCX", std::string("\x05\0\0\0", 4));
  writeFile(d / "x.SCO", std::string("\x07\0\0\0", 4));
  // Opened before the delete: a descriptor keeps the data readable after the name is gone, which
  // is how the blanks can be seen at all.
  int scx = ::open((d / "x.SCX").c_str(), O_RDONLY);
  int sco = ::open((d / "x.SCO").c_str(), O_RDONLY);
  FileDelete(d / "x.SEC");
  EXPECT_TRUE(d.names().empty());
  for (int fd : {scx, sco}) {
    char buf[600];
    // The buffer has room for 600, so a result of 500 also shows that the list was filled up to
    // exactly one block.
    ASSERT_EQ(::pread(fd, buf, sizeof buf, 0), 500);
    EXPECT_EQ(std::string(buf, 500), std::string(500, ' '));
    ::close(fd);
  }
}
