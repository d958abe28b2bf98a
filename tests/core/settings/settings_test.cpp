/*
 * Checks the settings kept in the [kagira] section of an INI file: switches, window title,
 * language, idle minutes and window rectangle. The fixture gives each test an own directory with
 * no INI file in it; tests write raw bytes, load them, or save and compare the file byte for byte.
 * Loading falls back to defaults and never reports an error here, while a save that fails throws
 * UserError. Switches and title are saved apart from the window rectangle, and neither save may
 * disturb other lines. The parser under this, IniFile, is also tested alone.
 */
#include "core/settings/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/base/error.h"
#include "core/settings/ini_file.h"

using namespace rokuza;
using namespace rokuza::settings;
namespace fs = std::filesystem;

namespace {

// The directory name holds the process id and the test name, so tests do not see each other's
// files. SetUp clears what an earlier run with the same id may have left.
class IniDir : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("rokuza_ini_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    ini = dir / "rokuza.INI";
  }
  void TearDown() override { fs::remove_all(dir); }
  // Binary mode here and in read() keeps line ends as they are, which the \r\n comparisons rely
  // on.
  void write(const std::string& text) { std::ofstream(ini, std::ios::binary) << text; }
  std::string read() {
    std::ifstream in(ini, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  fs::path dir, ini;
};

}  // namespace

TEST_F(IniDir, NoFileGivesTheDefaultsAndCreatesNothing) {
  Settings s = loadSettings(ini);
  EXPECT_TRUE(s.passoutchk && s.directinfilechk && s.completedelchk && s.toolbar && s.statusbar);
  EXPECT_FALSE(s.winsizekeep || s.pauseminimize);
  EXPECT_EQ(s.systitle, "Rokuza R2.1");
  // The order is top, left, height, width.
  EXPECT_EQ(s.window, (WindowRect{0, 0, 500, 750}));
  EXPECT_EQ(loadWindowRect(ini), (WindowRect{0, 0, 500, 750}));
  EXPECT_FALSE(fs::exists(ini));
}

TEST_F(IniDir, SwitchIsOnOnlyForTheValueOne) {
  struct Case {
    const char* value;
    bool on;
  };
  // Blanks around the value are dropped, so " 1 " is on, but any number other than 1 is off.
  for (auto c : {Case{"1", true}, Case{"0", false}, Case{"2", false}, Case{"abc", false},
                 Case{"", false}, Case{" 1 ", true}, Case{"-1", false}}) {
    write(std::string("[kagira]\ncompletedelchk=") + c.value + "\nTOOLBAR=0\n");
    Settings s = loadSettings(ini);
    EXPECT_EQ(s.completedelchk, c.on) << c.value;
    EXPECT_FALSE(s.toolbar);  // names match in any case, as the profile functions did
    EXPECT_TRUE(s.statusbar);
  }
}

TEST_F(IniDir, KeysOfOtherSectionsDoNotCount) {
  // The first toolbar line stands before any section and the next under [other], so both are
  // ignored, as is wintop. [KAGIRA] is matched in any case, and keys it lacks keep their defaults.
  write("toolbar=0\n[other]\ntoolbar=0\nwintop=9\n[KAGIRA]\nwinleft=-20\nwinheight=480\n");
  Settings s = loadSettings(ini);
  EXPECT_TRUE(s.toolbar);
  EXPECT_EQ(s.window, (WindowRect{0, -20, 480, 750}));
}

TEST_F(IniDir, TitleIsCutTo99BytesWithoutSplittingACharacter) {
  std::string kana;
  for (int i = 0; i < 60; ++i) kana += "あ";  // two bytes each in CP932
  write("[kagira]\nsystitle=" + kana + "\n");
  // 49 kana take 98 bytes and a 50th would make 100, so the cut is at 49. The factor 3 is the
  // length of one kana in the UTF-8 string that comes back.
  EXPECT_EQ(loadSettings(ini).systitle, kana.substr(0, 49 * 3));
  write("[kagira]\nsystitle=a" + kana + "\n");
  // The one-byte "a" plus 49 kana fill the 99 bytes exactly.
  EXPECT_EQ(loadSettings(ini).systitle, "a" + kana.substr(0, 49 * 3));
  // Half-width katakana count one byte each.
  std::string hw;
  for (int i = 0; i < 120; ++i) hw += "ｱ";
  write("[kagira]\nsystitle=" + hw + "\n");
  EXPECT_EQ(loadSettings(ini).systitle, hw.substr(0, 99 * 3));
  write("[kagira]\nsystitle=\n");
  // A title that is present but empty stays empty; the default is only for a missing key.
  EXPECT_EQ(loadSettings(ini).systitle, "");
  // A profile carried over from the old system is Shift-JIS.
  write("[kagira]\nsystitle=\x8b\x40\x96\xa7 R2\n");
  EXPECT_EQ(loadSettings(ini).systitle, "機密 R2");
}

TEST_F(IniDir, RegisteringKeepsTheRestOfTheFile) {
  write(
      "; my notes\r\n[window]\r\nx=1\r\n\r\n[kagira]\r\nToolbar = "
      "1\r\nfoo=bar\r\n\r\n[last]\r\ny=2\r\n");
  Settings s;
  s.toolbar = false;
  s.winsizekeep = true;
  s.systitle = "機密メモ";
  saveSwitchesAndTitle(s, ini);
  // A key already there is changed on its own line and keeps its spelling, here Toolbar, though
  // the blanks around the sign go. Missing keys are added after the last line of the section,
  // before the blank line that parts it from [last]. New lines take the file's \r\n.
  EXPECT_EQ(read(),
            "; my notes\r\n[window]\r\nx=1\r\n\r\n[kagira]\r\nToolbar=0\r\nfoo=bar\r\n"
            "passoutchk=1\r\ndirectinfilechk=1\r\ncompletedelchk=1\r\nstatusbar=1\r\n"
            "winsizekeep=1\r\npauseminimize=0\r\nclipclear=0\r\nautopause=0\r\nlanguage=auto\r\n"
            "systitle="
            "機密メモ\r\n\r\n[last]\r\ny=2\r\n");
  EXPECT_EQ(loadSettings(ini),
            (Settings{true, true, true, false, true, true, false, "機密メモ", {}}));
}

TEST_F(IniDir, RegisteringIntoANewFileWritesTheSection) {
  Settings s;
  // A line break in the title would start a new line in the INI file, so it is saved as a space.
  s.systitle = "line\nbreak";
  saveSwitchesAndTitle(s, ini);
  EXPECT_EQ(read(),
            "[kagira]\npassoutchk=1\ndirectinfilechk=1\ncompletedelchk=1\ntoolbar=1\n"
            "statusbar=1\nwinsizekeep=0\npauseminimize=0\nclipclear=0\nautopause=0\nlanguage=auto\n"
            "systitle=line break\n");
}

TEST_F(IniDir, TheLanguageIsJapaneseEnglishOrTheDesktops) {
  // Unlike key names, the value is matched exactly: "EN" is not "en" and falls back to auto.
  for (const auto& [value, read] : {std::pair{"ja", "ja"},
                                    {"en", "en"},
                                    {"auto", "auto"},
                                    {"fr", "auto"},
                                    {"", "auto"},
                                    {"EN", "auto"}}) {
    write(std::string("[kagira]\nlanguage=") + value + "\n");
    EXPECT_EQ(loadSettings(ini).language, read) << value;
  }
  Settings s;
  s.language = "en";
  saveSwitchesAndTitle(s, ini);
  EXPECT_EQ(loadSettings(ini).language, "en");
}

TEST_F(IniDir, WindowRectIsWrittenOnlyWhenKeptAndOnlyItsKeys) {
  Settings s;
  // winsizekeep is off by default, so nothing is written and no file appears.
  saveWindowRect(s, {10, 20, 300, 400}, ini);
  EXPECT_FALSE(fs::exists(ini));
  write("[kagira]\ntoolbar=0\n");
  s.winsizekeep = true;
  saveWindowRect(s, {-5, 20, 300, 400}, ini);
  EXPECT_EQ(read(), "[kagira]\ntoolbar=0\nwintop=-5\nwinleft=20\nwinheight=300\nwinwidth=400\n");
  EXPECT_EQ(loadWindowRect(ini), (WindowRect{-5, 20, 300, 400}));
  EXPECT_FALSE(loadSettings(ini).toolbar);
}

TEST_F(IniDir, FailedWriteIsReportedAndChangesNothing) {
  // fs::remove below takes a directory only when it is empty, so anything the failed save left
  // inside would stop the test there.
  fs::create_directories(ini);  // a directory in the way of the file
  Settings s;
  EXPECT_THROW(saveSwitchesAndTitle(s, ini), UserError);
  // A FIFO in its place: the defaults when reading, a refusal when
  // registering, and neither waits for a writer.
  fs::remove(ini);
  ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0);
  EXPECT_EQ(loadSettings(ini), Settings());
  EXPECT_THROW(saveSwitchesAndTitle(s, ini), UserError);
  // Without this switch saveWindowRect returns before it writes, and the missing directory would
  // go unnoticed.
  s.winsizekeep = true;
  EXPECT_THROW(saveWindowRect(s, {}, dir / "missing" / "rokuza.INI"), UserError);
}

TEST(IniFile, ProfileIntegers) {
  struct Case {
    const char* v;
    int n;
  };
  // Reading stops at the first character that is no digit, and no digits give 0. Values outside
  // the int range are held at its ends; the lowest is written as a subtraction because 2147483648
  // does not fit an int.
  for (auto c :
       {Case{"123", 123}, Case{"123abc", 123}, Case{"x", 0}, Case{" -5", -5}, Case{"+7", 7},
        Case{"99999999999", 2147483647}, Case{"-99999999999", -2147483647 - 1}})
    EXPECT_EQ(profileInt(c.v), c.n) << c.v;
}

TEST(IniFile, ParsesAndSetsWithoutLosingLines) {
  // value() takes the quotes off, while text() gives the line back with them. The last line has no
  // line end, so set() has to add one before the new key. A new section is set off by a blank
  // line.
  IniFile f = IniFile::parse("[a]\nk = \"quoted\"\n# comment\n[b]\nk=2");
  EXPECT_EQ(f.value("a", "k"), "quoted");
  EXPECT_EQ(f.value("b", "K"), "2");
  EXPECT_FALSE(f.value("c", "k"));
  f.set("b", "new", "3");
  f.set("c", "k", "4");
  EXPECT_EQ(f.text(), "[a]\nk = \"quoted\"\n# comment\n[b]\nk=2\nnew=3\n\n[c]\nk=4\n");
}

TEST(Settings, CutTitleKeepsShortTitles) {
  EXPECT_EQ(cutTitle("Rokuza R2.1"), "Rokuza R2.1");
  EXPECT_EQ(defaultTitle(), "Rokuza R2.1");
}

TEST_F(IniDir, IdlePauseMinutesAndClipboardClearing) {
  EXPECT_EQ(loadSettings(ini).autopause, 0);
  EXPECT_FALSE(loadSettings(ini).clipclear);
  // Minutes are held between 0 and 999, and text that is no number gives 0, the same as the
  // default.
  for (auto [value, minutes] :
       {std::pair{"5", 5}, std::pair{"-3", 0}, std::pair{"100000", 999}, std::pair{"x", 0}}) {
    write(std::string("[kagira]\nautopause=") + value + "\nclipclear=1\n");
    Settings s = loadSettings(ini);
    EXPECT_EQ(s.autopause, minutes) << value;
    EXPECT_TRUE(s.clipclear);
  }
  Settings s;
  s.autopause = 15;
  s.clipclear = true;
  saveSwitchesAndTitle(s, ini);
  EXPECT_EQ(loadSettings(ini), s);
}
