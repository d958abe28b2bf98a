// Every command answers --help with its usage on stdout and status 0.
#include <gtest/gtest.h>

#include <sstream>

#include "password_cli_harness.h"

using namespace rokuza::clitest;

// Both help flags must end with 0 and name the command on stdout, even though no operands or
// password are given.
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
  // Taken as a file name, --help makes the copy fail with 1. An unknown option is a usage error,
  // 2.
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(home.run({"encrypt", "--bogus"}).status, 2);
}

// Columns a line takes on a terminal: wide characters (kana, kanji,
// full-width forms) two, the rest (half-width katakana among them) one.
static std::size_t columns(const std::string& line) {
  std::size_t w = 0;
  for (std::size_t i = 0; i < line.size();) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    // The lead byte of a UTF-8 character tells its length. For 使 (E4 BD BF) the length is 3 and
    // the code point built below is U+4F7F, which counts two columns.
    const std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    char32_t cp = c;
    if (len == 3 && i + 2 < line.size())
      cp = ((c & 0x0F) << 12) | ((line[i + 1] & 0x3F) << 6) | (line[i + 2] & 0x3F);
    // Half-width katakana (U+FF61 to U+FF9F) also take three bytes but one column, and so does the
    // arrow U+2192.
    w += (len >= 3 && !(cp >= 0xFF61 && cp <= 0xFF9F) && cp >= 0x1100 && cp != 0x2192) ? 2 : 1;
    i += len;
  }
  return w;
}

TEST(CliHelp, HelpHasItsSectionsWithinEightyColumns) {
  CliHome home("help_sections");
  struct Case {
    const char* lang;
    std::vector<std::string> sections;
  } cases[] = {
      {"C.UTF-8", {"Usage:", "Commands:", "Options:", "Exit status:", "Environment:"}},
      {"ja_JP.UTF-8", {"使い方:", "コマンド:", "オプション:", "終了ステータス:", "環境変数:"}}};
  const std::string language = getenv("LANGUAGE") ? getenv("LANGUAGE") : "";
  for (const Case& c : cases) {
    // Clears the variables that would take precedence over LANG, so that c.lang alone decides the
    // language of the child.
    unsetenv("LANGUAGE");
    setenv("LANG", c.lang, 1);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    CliRun r = home.run({"--help"});
    EXPECT_EQ(r.status, 0);
    std::size_t at = 0;
    for (const std::string& s : c.sections) {
      // Each search starts after the previous heading, so the sections must come in this order.
      // The first has no newline before it and must open the output instead.
      std::size_t found = r.out.find("\n" + s + "\n", at ? at : 0);
      if (s == c.sections.front()) found = r.out.rfind(s + "\n", 0) == 0 ? 0 : std::string::npos;
      ASSERT_NE(found, std::string::npos) << c.lang << " " << s << "\n" << r.out;
      at = found + 1;
    }
    for (const char* cmd : {"", "encrypt", "decrypt", "search"}) {
      // The empty entry stands for the general help, already held in r.
      CliRun h = *cmd ? home.run({cmd, "--help"}) : r;
      std::istringstream in(h.out);
      for (std::string line; std::getline(in, line);)
        EXPECT_LE(columns(line), 80u) << c.lang << " " << cmd << ": " << line;
    }
    for (const char* status : {"  3  ", "  4  ", "  5  "})
      EXPECT_NE(r.out.find(status), std::string::npos) << c.lang << " " << status;
  }
  unsetenv("LANG");
  setenv("LANGUAGE", language.c_str(), 1);
}
