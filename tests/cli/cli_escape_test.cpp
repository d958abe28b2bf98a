/*
 * Checks how text from file names and messages is made visible before it is printed. Control
 * characters, direction marks and bytes that are not valid UTF-8 become escapes, while ordinary
 * Japanese text passes through. The first test calls the functions directly; the second runs the
 * program and looks at its error output.
 */
#include <gtest/gtest.h>

#include "cli/terminal_text.h"
#include "password_cli_harness.h"

using rokuza::cli::escapedMessage;
using rokuza::cli::escapedText;
using rokuza::cli::TextStyle;
using rokuza::clitest::CliHome;

TEST(EscapedText, HiddenCharactersBecomeVisible) {
  struct Case {
    std::string in, terminal, json;
  };
  const Case cases[] = {
      {"plain 名前.SEC", "plain 名前.SEC", "plain 名前.SEC"},
      {"a\x1b[31mred", "a\\x1B[31mred", "a\\u001B[31mred"},
      {"tab\tnl\ncr\r", "tab\\tnl\\ncr\\r", "tab\\tnl\\ncr\\r"},
      {"del\x7f", "del\\x7F", "del\\u007F"},
      {"c1\xc2\x9b"
       "2J",
       "c1\\u009B2J", "c1\\u009B2J"},
      {"\xe2\x80\xaegpj.exe", "\\u202Egpj.exe", "\\u202Egpj.exe"},  // RLO
      {"\xe2\x81\xa6x\xe2\x81\xa9", "\\u2066x\\u2069", "\\u2066x\\u2069"},
      {"\xe2\x80\x8e\xe2\x80\x8f", "\\u200E\\u200F", "\\u200E\\u200F"},
      {"bad\xff\xc0\xaf", "bad\\xFF\\xC0\\xAF", "bad\\\\xFF\\\\xC0\\\\xAF"},
      {"\xed\xa0\x80", "\\xED\\xA0\\x80", "\\\\xED\\\\xA0\\\\x80"},  // a surrogate
      {"back\\slash \"q\"", "back\\\\slash \"q\"", "back\\\\slash \\\"q\\\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(escapedText(c.in), c.terminal) << c.in;
    EXPECT_EQ(escapedText(c.in, TextStyle::Json), c.json) << c.in;
  }
  // A message keeps its own lines and an escaped name as it was.
  EXPECT_EQ(escapedMessage("x\x1b は存在しません\n削除処理を中止します！ " + escapedText("\x1b")),
            "x\\x1B は存在しません\n削除処理を中止します！ \\x1B");
}

TEST(EscapedText, HostileNamesReachTheTerminalEscaped) {
  CliHome home("escape");
  const std::string evil =
      "\x1b]0;owned\x07\xe2\x80\xae"
      "txt.SEC\nfake";
  // No such file exists, so the error message has to quote the name.
  auto r = home.run({"delete", "--yes", "--no-wipe", (home.dir() / evil).string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("\xe2\x80\xae"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("\\x1B]0;owned\\x07\\u202Etxt.SEC\\nfake"), std::string::npos) << r.err;
}
