/*
 * Checks that InputFile opens regular files, directly or through a link, and refuses other kinds
 * with a reason instead of waiting on them. It also reads files back whole, in parts and up to a
 * limit. The fixture gives each test an empty directory and a helper that writes a file and
 * returns its path.
 */
#include "core/base/input_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using rokuza::base::InputFile;

namespace {

class InputDir : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("rokuza_input_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  }
  fs::path dir;
};

// Each case gives a path, whether it opens, the errno and the reason. An error of 0 on a refused
// path means that the kind of file was the obstacle, not a system call; -1 and nullptr leave the
// value unchecked.
TEST_F(InputDir, OnlyRegularFilesOpenAndNothingWaits) {
  // Neither the FIFO without a writer nor the terminal device may block.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_directory(dir / "folder");
  fs::create_symlink(write("real", "abc"), dir / "link");
  fs::create_symlink(dir / "gone", dir / "broken");
  struct Case {
    std::string path;
    bool opens;
    int error;
    const char* reason;
  } cases[] = {
      {(dir / "real").string(), true, 0, ""},
      {(dir / "link").string(), true, 0, ""},
      {(dir / "fifo").string(), false, 0, "名前付きパイプで、通常のファイルではありません"},
      {"/dev/null", false, 0, "デバイスで、通常のファイルではありません"},
      {"/dev/tty", false, -1, nullptr},  // a device, or no terminal at all
      {(dir / "folder").string(), false, 0, "ディレクトリです"},
      {(dir / "missing").string(), false, ENOENT, "ファイルまたはディレクトリが見つかりません"},
      {(dir / "broken").string(), false, ENOENT, "ファイルまたはディレクトリが見つかりません"},
      {(dir / "real" / "x").string(), false, ENOTDIR, "パスの途中がディレクトリではありません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    InputFile in(c.path);
    EXPECT_EQ(in.ok(), c.opens);
    if (c.error >= 0) {
      EXPECT_EQ(in.error(), c.error);
    }
    if (c.reason) {
      EXPECT_EQ(in.reason(), c.reason);
    }
    // Only ENOENT counts as missing: a path that runs through a regular file (ENOTDIR) does not.
    EXPECT_EQ(in.missing(), c.error == ENOENT);
    std::string out;
    if (!c.opens) {
      EXPECT_FALSE(in.readAll(out));
    }
  }
}

TEST_F(InputDir, ReadsTheWholeFileOrUpToTheLimit) {
  std::string big(200000, 'x');
  // Every seventh byte depends on its position, so lost, repeated or swapped pieces show up; some
  // of these bytes are zero.
  for (std::size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>(i);
  InputFile in(write("big", big));
  ASSERT_TRUE(in.ok());
  EXPECT_EQ(in.size(), big.size());
  std::string head(10, '\0');
  std::size_t got = 0;
  ASSERT_TRUE(in.read(head.data(), head.size(), got));
  EXPECT_EQ(got, 10u);
  std::string rest;
  // readAll goes on from the current position, here byte 10, and does not start over.
  ASSERT_TRUE(in.readAll(rest));
  EXPECT_EQ(head + rest, big);

  InputFile limited((dir / "big").string());
  std::string part;
  // An odd limit, so it does not fall on the end of an even-sized read buffer.
  ASSERT_TRUE(limited.readAll(part, 70001));
  EXPECT_EQ(part, big.substr(0, 70001));

  InputFile empty(write("empty", ""));
  std::string none;
  ASSERT_TRUE(empty.readAll(none));
  EXPECT_TRUE(none.empty());
}

}  // namespace
