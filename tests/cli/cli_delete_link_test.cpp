// delete --wipe on a name whose data other names share: the data stays for
// them; a hard-linked name goes only with --unlink-only, and the user is
// told that it was not overwritten.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "password_cli_harness.h"

using namespace rokuza::clitest;
namespace fs = std::filesystem;

TEST(CliDeleteLinks, WipeLeavesSharedDataAndSaysSo) {
  CliHome home("dellink");
  const fs::path a = home.dir() / "a.bin", b = home.dir() / "b.bin", s = home.dir() / "s.bin";
  std::ofstream(a, std::ios::binary) << "shared data";
  fs::create_hard_link(a, b);
  fs::create_symlink(b, s);

  CliRun viaSymlink = home.run({"delete", "--wipe", "--yes", s.string()});
  EXPECT_EQ(viaSymlink.status, 0) << viaSymlink.err;
  EXPECT_NE(viaSymlink.err.find("シンボリックリンク"), std::string::npos) << viaSymlink.err;
  CliRun refused = home.run({"delete", "--wipe", "--yes", a.string()});
  EXPECT_NE(refused.status, 0);
  EXPECT_NE(refused.err.find("--unlink-only"), std::string::npos) << refused.err;
  EXPECT_TRUE(fs::exists(a));
  CliRun viaLink = home.run({"delete", "--wipe", "--unlink-only", "--yes", a.string()});
  EXPECT_EQ(viaLink.status, 0) << viaLink.err;
  EXPECT_NE(viaLink.err.find("ハードリンク"), std::string::npos) << viaLink.err;
  EXPECT_FALSE(fs::exists(a));
  EXPECT_FALSE(fs::is_symlink(s));
  EXPECT_EQ(slurp(b), "shared data");

  // The last name is wiped as usual, without the notice.
  CliRun last = home.run({"delete", "--wipe", "--yes", b.string()});
  EXPECT_EQ(last.status, 0) << last.err;
  EXPECT_EQ(last.err, "");
  EXPECT_FALSE(fs::exists(b));
}
