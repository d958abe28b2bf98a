/*
 * Checks how the language is chosen, from the locale variables or from a setting that overrides
 * them, and how messages are then translated and filled in. Tests that touch the variables hold an
 * Environment, which clears them and restores them at the end of its scope. The language set by
 * setLanguage is shared state, so the test that changes it sets it back.
 */
#include "core/base/translation.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/base/io_reason.h"

namespace rokuza::base {
namespace {

// Sets the locale variables for one case and puts the old ones back.
class Environment {
 public:
  Environment() {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
  }
  // A variable that was unset is removed again rather than set to an empty string.
  ~Environment() {
    for (std::size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i])
        setenv(kNames[i], saved_[i]->c_str(), 1);
      else
        unsetenv(kNames[i]);
    }
  }
  // From the strongest to the weakest; the values in the first test are listed in the same order
  // and matched by index.
  static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

 private:
  std::vector<std::optional<std::string>> saved_;
};

TEST(Language, FollowsTheVariablesInGlibcsOrder) {
  // nullptr leaves a variable unset, and an empty value counts the same. LANGUAGE is a list whose
  // first usable entry wins: "fr:ja" gives Japanese, "en_GB:ja" English. "jav_ID" must not be
  // taken for "ja" because of its first two letters.
  struct Case {
    const char* language;
    const char* all;
    const char* messages;
    const char* lang;
    Language expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, nullptr, Language::English},
      {nullptr, nullptr, nullptr, "ja_JP.UTF-8", Language::Japanese},
      {nullptr, nullptr, nullptr, "C.UTF-8", Language::English},
      {nullptr, nullptr, "en_US.UTF-8", "ja_JP.UTF-8", Language::English},
      {nullptr, "ja_JP.UTF-8", "en_US.UTF-8", nullptr, Language::Japanese},
      {"ja", "en_US.UTF-8", nullptr, nullptr, Language::Japanese},
      {"en_GB:ja", nullptr, nullptr, "ja_JP.UTF-8", Language::English},
      // An entry without a catalogue is passed over.
      {"fr:ja", nullptr, nullptr, "en_US.UTF-8", Language::Japanese},
      {"fr", nullptr, nullptr, "ja_JP.UTF-8", Language::Japanese},
      {"", "", "", "ja", Language::Japanese},
      {nullptr, nullptr, nullptr, "jav_ID.UTF-8", Language::English},
  };
  for (const Case& c : cases) {
    // A new one for each case, so that values of the case before do not linger.
    Environment env;
    const char* values[] = {c.language, c.all, c.messages, c.lang};
    for (int i = 0; i < 4; ++i)
      if (values[i]) setenv(Environment::kNames[i], values[i], 1);
    EXPECT_EQ(languageFromEnvironment(), c.expected)
        << (c.language ? c.language : "-") << " " << (c.all ? c.all : "-") << " "
        << (c.messages ? c.messages : "-") << " " << (c.lang ? c.lang : "-");
  }
}

TEST(Language, TheSettingOverridesTheEnvironment) {
  Environment env;
  setenv("LANG", "ja_JP.UTF-8", 1);
  // "en" wins over a Japanese LANG, while "auto" and the empty setting fall back to the
  // environment.
  EXPECT_EQ(languageFromSetting("en"), Language::English);
  EXPECT_EQ(languageFromSetting("auto"), Language::Japanese);
  EXPECT_EQ(languageFromSetting(""), Language::Japanese);
  setenv("LANG", "en_US.UTF-8", 1);
  EXPECT_EQ(languageFromSetting("ja"), Language::Japanese);
  EXPECT_EQ(languageFromSetting("auto"), Language::English);
}

TEST(Translation, JapaneseIsTheTextItselfAndEnglishComesFromTheCatalogue) {
  EXPECT_EQ(ioReason(ENOENT), "ファイルまたはディレクトリが見つかりません");
  {
    Environment env;  // a bare environment, as under CI: locale "C"
    setLanguage(Language::English);
    EXPECT_EQ(ioReason(ENOENT), "No such file or directory");
    // Set back to Japanese, which the check after this block and other tests rely on.
    setLanguage(Language::Japanese);
  }
  EXPECT_EQ(ioReason(ENOENT), "ファイルまたはディレクトリが見つかりません");
}

TEST(Translation, FormatPutsTheArgumentsWhereThePatternSays) {
  // Arguments are numbered from 1 and may appear in any order, as translations need.
  EXPECT_EQ(formatText("%2 の %1", {"a", "b"}), "b の a");
  // A percent sign without a digit after it is plain text, and so is a number beyond the
  // arguments, as in the next line.
  EXPECT_EQ(formatText("98% (%1)", {"x"}), "98% (x)");
  EXPECT_EQ(formatText("%3 stays", {"a"}), "%3 stays");
  EXPECT_EQ(formatText("%1%1", {"ab"}), "abab");
}

}  // namespace
}  // namespace rokuza::base
