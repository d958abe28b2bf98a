// Every command answers --help with its usage on stdout and status 0.
#include <gtest/gtest.h>

#include "password_cli_harness.h"

using namespace rokuza::clitest;

TEST(CliHelp, EveryCommandShowsItsUsage) {
  CliHome home("help");
  for (const char* cmd :
       {"cipher", "encrypt", "decrypt", "info", "password", "search", "delete", "copy", "move"}) {
    for (const char* flag : {"--help", "-h"}) {
      CliRun r = home.run({cmd, flag});
      EXPECT_EQ(r.status, 0) << cmd << " " << flag << ": " << r.err;
      EXPECT_NE(r.out.find(std::string("rokuza-cli ") + cmd), std::string::npos) << r.out;
    }
  }
  // After "--" it is an operand, not a request for help.
  CliRun r = home.run({"copy", "--", "--help", "x"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(home.run({"encrypt", "--bogus"}).status, 2);
}
