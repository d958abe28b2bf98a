// rokuza-cli speaks the user's language: the setting "language" of the data
// directory first, then LANGUAGE, LC_ALL, LC_MESSAGES and LANG; Japanese
// when they name it, English otherwise.  What scripts read (exit statuses,
// --json, --version) is the same in every language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

#include "core/base/translation.h"
#include "core/passwords/password_texts.h"
#include "core/secfile/integrity.h"
#include "password_cli_harness.h"

using namespace rokuza::clitest;
namespace fs = std::filesystem;
namespace base = rokuza::base;

namespace {

const char* const kCommands[] = {"cipher", "encrypt", "decrypt", "info", "password",
                                 "search", "rekey",   "delete",  "copy", "move"};

struct Environment {
  const char* what;
  const char* language;  // LANGUAGE
  const char* lcAll;
  const char* lang;
  const char* setting;  // "language" in the settings file; none when null
  bool japanese;
};

const Environment kEnvironments[] = {
    {"en_US", nullptr, nullptr, "en_US.UTF-8", nullptr, false},
    {"LANGUAGE=ja over en_US", "ja", nullptr, "en_US.UTF-8", nullptr, true},
    {"ja_JP", nullptr, nullptr, "ja_JP.UTF-8", nullptr, true},
    {"C.UTF-8", nullptr, nullptr, "C.UTF-8", nullptr, false},
    {"nothing set", nullptr, nullptr, nullptr, nullptr, false},
    {"LC_ALL=C over ja_JP", nullptr, "C", "ja_JP.UTF-8", nullptr, false},
    {"LC_ALL eucJP", nullptr, "ja_JP.eucJP", "C.UTF-8", nullptr, true},
    {"LANGUAGE passes over French", "fr:ja:en", nullptr, "en_US.UTF-8", nullptr, true},
    {"LANG=java", nullptr, nullptr, "java", nullptr, false},
    {"setting en over ja_JP", nullptr, nullptr, "ja_JP.UTF-8", "en", false},
    {"setting en over LANGUAGE=ja", "ja", nullptr, "ja_JP.UTF-8", "en", false},
    {"setting ja over en_US", nullptr, nullptr, "en_US.UTF-8", "ja", true},
    {"setting auto", nullptr, nullptr, "ja_JP.UTF-8", "auto", true},
};

void setOrUnset(const char* name, const char* value) {
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

// The child inherits this process's environment; the Japanese of the other
// tests comes back at the end.
class LanguageEnvironment {
 public:
  LanguageEnvironment() {
    for (const char* name : kNames)
      if (const char* v = getenv(name)) saved_[name] = v;
  }
  ~LanguageEnvironment() {
    for (const char* name : kNames) {
      auto it = saved_.find(name);
      setOrUnset(name, it == saved_.end() ? nullptr : it->second.c_str());
    }
  }
  void choose(const Environment& e) {
    setOrUnset("LANGUAGE", e.language);
    setOrUnset("LC_ALL", e.lcAll);
    unsetenv("LC_MESSAGES");
    setOrUnset("LANG", e.lang);
  }

 private:
  static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::map<std::string, std::string> saved_;
};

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

// A text of the core as rokuza-cli says it in English: the built catalogue's.
std::string inEnglish(const char* japanese) {
  LanguageEnvironment keep;
  base::setLanguage(base::Language::English,
                    (fs::path(ROKUZA_CLI).parent_path() / "locale").string());
  std::string english = base::translate(japanese);
  base::setLanguage(base::Language::Japanese);
  return english;
}

void put(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

class CliLanguage : public ::testing::Test {
 protected:
  CliHome home{"language"};
  fs::path dir = home.dir() / "files";
  fs::path pw = home.dir() / "pw", wrong = home.dir() / "wrong";
  std::string plain = (dir / "plain.txt").string(), good = (dir / "good.SEC").string(),
              damaged = (dir / "damaged.SEC").string();

  void SetUp() override {
    fs::create_directories(dir);
    put(pw, "pw-秘密\n");
    put(wrong, "not-it\n");
    CliRun init = home.run({"password", "init", "--password-fd", "0"}, "pw-秘密\npw-秘密\n");
    ASSERT_EQ(init.status, 0) << init.err;
    // 22 bytes, as the reader saw them.
    put(plain, "twenty-two bytes here\n");
    CliRun enc = withPw({"encrypt", "--type", "8", plain, good});
    ASSERT_EQ(enc.status, 0) << enc.err;
    std::string bytes = slurp(good);
    bytes[bytes.size() - 5] ^= 0x01;  // the content: the integrity record finds it
    put(damaged, bytes);
  }
  CliRun withPw(std::vector<std::string> args, const fs::path& password = {}) const {
    args.insert(args.begin() + 1, {"--password-file", (password.empty() ? pw : password).string()});
    return home.run(args);
  }
  void setting(const char* language) {
    const fs::path ini = home.dir() / "rokuza.INI";
    if (language)
      put(ini, std::string("[kagira]\nlanguage=") + language + "\n");
    else
      fs::remove(ini);
  }
};

TEST_F(CliLanguage, HelpAndMessagesFollowTheSettingThenTheEnvironment) {
  std::map<std::string, std::string> usageOf;
  LanguageEnvironment env;
  for (const Environment& e : kEnvironments) {
    env.choose(e);
    setting(e.setting);
    const std::string where = e.what;
    const bool ja = e.japanese;

    CliRun help = home.run({"--help"});
    EXPECT_EQ(help.status, 0) << where;
    EXPECT_EQ(help.out.rfind(ja ? "使い方:\n" : "Usage:\n", 0), 0u) << where << "\n" << help.out;
    EXPECT_EQ(ascii(help.out), !ja) << where << "\n" << help.out;
    for (const char* cmd : kCommands) {
      CliRun r = home.run({cmd, "--help"});
      EXPECT_EQ(r.status, 0) << where << " " << cmd;
      EXPECT_EQ(ascii(r.out), !ja) << where << " " << cmd << "\n" << r.out;
      // The same options in both languages.
      auto [it, fresh] = usageOf.emplace(cmd, usageLines(r.out));
      if (!fresh) {
        EXPECT_EQ(usageLines(r.out), it->second) << where << " " << cmd;
      }
      EXPECT_NE(usageLines(help.out).find(usageLines(r.out)), std::string::npos) << cmd;
    }

    CliRun bad = home.run({"encrypt", "--bogus"});
    EXPECT_EQ(bad.status, 2) << where;
    EXPECT_EQ(bad.err.rfind(ja ? "rokuza-cli: 不明なオプションです: --bogus\n"
                               : "rokuza-cli: Unknown option: --bogus\n",
                            0),
              0u)
        << where << "\n"
        << bad.err;
    EXPECT_EQ(home.run({"--version"}).out, "Rokuza 2.1\n") << where;
  }
  setting(nullptr);
}

// English under an English locale, Japanese under LANGUAGE=ja: the same
// statuses and the same output for scripts.
TEST_F(CliLanguage, RefusalsInEitherLanguageMachineOutputTheSame) {
  const std::string out = (dir / "out.bin").string();
  std::map<std::string, std::string> machine;
  std::map<std::string, int> statusOf;
  LanguageEnvironment env;
  const Environment both[] = {{"en_US", nullptr, nullptr, "en_US.UTF-8", nullptr, false},
                              {"LANGUAGE=ja", "ja", nullptr, "en_US.UTF-8", nullptr, true}};
  for (const Environment& e : both) {
    env.choose(e);
    const std::string where = e.what;
    const bool ja = e.japanese;
    // A wrong password and a damaged file: the core's words, in the chosen language.
    // The flipped bit lands in the random encoding of the content or of its
    // record, and breaks the seal over every byte: whichever check finds it
    // first speaks, always a refusal with status 4.
    const struct {
      std::string file;
      const fs::path& password;
      int status;
      std::vector<const char*> japanese;
    } refusals[] = {
        {good, wrong, 3, {rokuza::passwords::texts::kMismatch}},
        {damaged,
         pw,
         4,
         {rokuza::secfile::kIntegrityMismatchMessage, rokuza::secfile::kIntegrityMissingMessage,
          rokuza::secfile::kSealMismatchMessage}}};
    for (const auto& f : refusals) {
      CliRun r = withPw({"decrypt", f.file, out}, f.password);
      EXPECT_EQ(r.status, f.status) << where << "\n" << r.err;
      bool known = false;
      for (const char* japanese : f.japanese)
        known = known ||
                r.err == "rokuza-cli: " + (ja ? std::string(japanese) : inEnglish(japanese)) + "\n";
      EXPECT_TRUE(known) << where << "\n" << r.err;
      EXPECT_FALSE(fs::exists(out)) << where;
    }

    CliRun done = withPw({"decrypt", good, out});
    EXPECT_EQ(done.status, 0) << where << "\n" << done.err;
    EXPECT_EQ(done.out,
              out + (ja ? ": 22 バイト (整合性確認済み)\n" : ": 22 bytes (integrity checked)\n"))
        << where;
    fs::remove(out);

    CliRun info = withPw({"info", good});
    EXPECT_EQ(info.status, 0) << where;
    EXPECT_EQ(ascii(info.out), !ja) << where << "\n" << info.out;

    // What scripts read: byte for byte the same everywhere.
    const std::vector<std::vector<std::string>> scripted = {
        {"info", "--json", good, damaged},
        {"search", "--json", dir.string()},
        {"search", "--json", "--contains", "bytes", dir.string()},
        {"--version"}};
    for (const auto& args : scripted) {
      CliRun r = args[0] == "--version" ? home.run(args) : withPw(args);
      std::string key;
      for (const auto& a : args) key += a + " ";
      auto [it, fresh] = machine.emplace(key, r.out);
      auto [st, freshStatus] = statusOf.emplace(key, r.status);
      if (!fresh) {
        EXPECT_EQ(r.out, it->second) << where << ": " << key;
      }
      if (!freshStatus) {
        EXPECT_EQ(r.status, st->second) << where << ": " << key;
      }
    }
  }
  EXPECT_NE(machine["search --json --contains bytes " + dir.string() + " "].find("\"reason\": \""),
            std::string::npos)
      << "the damaged file is listed with its reason";
}

// The setting is only read: a data directory that is not there stays so, and
// a settings file that cannot be read means the environment's language.
TEST_F(CliLanguage, TheSettingIsReadWithoutATrace) {
  LanguageEnvironment env;
  env.choose({"ja_JP", nullptr, nullptr, "ja_JP.UTF-8", nullptr, true});
  const fs::path none = home.dir() / "not-there";
  const std::string cli = ROKUZA_CLI;
  EXPECT_EQ(
      std::system(
          ("ROKUZA_HOME='" + none.string() + "' '" + cli + "' --version >/dev/null 2>&1").c_str()),
      0);
  EXPECT_NE(std::system(("ROKUZA_HOME='" + none.string() + "' '" + cli +
                         "' encrypt --bogus >/dev/null 2>&1")
                            .c_str()),
            0);
  EXPECT_FALSE(fs::exists(none));

  fs::create_directories(home.dir() / "rokuza.INI");  // a settings file that cannot be read
  CliRun bad = home.run({"encrypt", "--bogus"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err.rfind("rokuza-cli: 不明なオプションです: --bogus\n", 0), 0u) << bad.err;
  EXPECT_TRUE(fs::is_directory(home.dir() / "rokuza.INI"));
}

}  // namespace
