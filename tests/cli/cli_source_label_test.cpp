// A file whose name CP932 cannot spell is still encrypted: the header's
// source name is only a label, and such characters show as "?".
#include <gtest/gtest.h>

#include <fstream>

#include "password_cli_harness.h"

using namespace rokuza::clitest;
namespace fs = std::filesystem;

TEST(CliSourceLabel, NamesOutsideCp932AreLabelledWithQuestionMarks) {
  CliHome home("label");
  ASSERT_EQ(home.run({"password", "init", "--password-fd", "0"}, "pw\npw\n").status, 0);
  struct Case {
    std::string name, label;
  } cases[] = {
      {"\xE2\x82\xAC"
       "uro.txt",
       "?uro.txt"},  // the euro sign
      {"l\xE9"
       ".txt",
       "l?.txt"},                                       // Latin-1, not UTF-8
      {"\xE3\x81\x82\xF0\x9F\x98\x80.txt", "あ?.txt"},  // an emoji after a kana
  };
  int n = 0;
  for (const Case& c : cases) {
    const fs::path in = home.dir() / c.name;
    std::ofstream(in, std::ios::binary) << "data";
    const std::string out = (home.dir() / ("o" + std::to_string(n++) + ".SEC")).string();
    CliRun enc =
        home.run({"encrypt", "--type", "3", "--password-fd", "0", in.string(), out}, "pw\n");
    ASSERT_EQ(enc.status, 0) << enc.err;
    CliRun info = home.run({"info", "--password-fd", "0", out}, "pw\n");
    EXPECT_NE(info.out.find(c.label), std::string::npos) << c.label << "\n" << info.out;
  }
}
