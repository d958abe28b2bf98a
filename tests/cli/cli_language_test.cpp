// --help follows the locale (Japanese or English); messages stay Japanese;
// --version answers the same in every locale.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>

#include "password_cli_harness.h"

using namespace rokuza::clitest;

namespace {

const char* const kCommands[] = {"cipher", "encrypt", "decrypt", "info", "password",
                                 "search", "delete",  "copy",    "move"};

// The child inherits this process's environment (one test per process).
void setLocale(const char* lcAll, const char* lang) {
  unsetenv("LC_MESSAGES");
  if (lcAll)
    setenv("LC_ALL", lcAll, 1);
  else
    unsetenv("LC_ALL");
  if (lang)
    setenv("LANG", lang, 1);
  else
    unsetenv("LANG");
}

bool ascii(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// The usage lines of a help text, which both languages share.
std::string usageLines(const std::string& help) {
  std::istringstream in(help);
  std::string out;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("  rokuza-cli ", 0) == 0) out += line + "\n";
  return out;
}

TEST(CliLanguage, HelpInTheLocalesLanguage) {
  CliHome home("lang");
  struct Case {
    const char* lcAll;
    const char* lang;
    bool japanese;
  };
  const Case cases[] = {{nullptr, "C.UTF-8", false},      {nullptr, nullptr, false},
                        {nullptr, "ja_JP.UTF-8", true},   {"C", "ja_JP.UTF-8", false},
                        {"ja_JP.eucJP", "C.UTF-8", true}, {nullptr, "java", false}};
  std::map<std::string, std::string> usageOf;
  for (const Case& c : cases) {
    setLocale(c.lcAll, c.lang);
    std::string where = std::string(c.lcAll ? c.lcAll : "-") + "/" + (c.lang ? c.lang : "-");
    CliRun all = home.run({"--help"});
    EXPECT_EQ(all.status, 0);
    EXPECT_EQ(ascii(all.out), !c.japanese) << where << "\n" << all.out;
    for (const char* cmd : kCommands) {
      CliRun r = home.run({cmd, "--help"});
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(ascii(r.out), !c.japanese) << where << " " << cmd << "\n" << r.out;
      // The same options in both languages.
      auto [it, fresh] = usageOf.emplace(cmd, usageLines(r.out));
      if (!fresh) {
        EXPECT_EQ(usageLines(r.out), it->second) << where << " " << cmd;
      }
      EXPECT_NE(usageLines(all.out).find(usageLines(r.out)), std::string::npos) << cmd;
    }
    // A usage error stays Japanese; only its usage hint follows the locale.
    CliRun bad = home.run({"encrypt", "--bogus"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("不明なオプションです: --bogus"), std::string::npos) << bad.err;
  }
}

TEST(CliLanguage, VersionInEveryLocale) {
  CliHome home("version");
  for (const char* lang : {"C.UTF-8", "ja_JP.UTF-8"}) {
    setLocale(nullptr, lang);
    CliRun r = home.run({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Rokuza 2.1\n");
    EXPECT_EQ(r.err, "");
  }
}

}  // namespace
