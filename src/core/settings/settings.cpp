/*
 * Moves the program's settings between the INI file and plain structs. Reading fills every field,
 * with a default or a limit applied where the file's value is missing or out of range. Each save
 * loads the file again, sets only its own keys and writes the result, so the window keys and the
 * other settings can be saved separately without undoing each other.
 */
#include "core/settings/settings.h"

#include <algorithm>

#include "core/base/datadir.h"
#include "core/base/version.h"
#include "core/settings/ini_file.h"
#include "core/text/cp932.h"
#include "core/text/cp932_cut.h"

namespace rokuza::settings {

namespace {

// One row ties a key to its field for both loading and saving, so a new switch needs just a field
// and a row. Loading overwrites every listed field, so def, not the initializer in Settings,
// decides for a missing key.
struct SwitchKey {
  const char* key;
  bool Settings::*field;
  bool def;
};
// The order in which the keys are read and written.
constexpr SwitchKey kSwitches[] = {
    {"passoutchk", &Settings::passoutchk, true},
    {"directinfilechk", &Settings::directinfilechk, true},
    {"completedelchk", &Settings::completedelchk, true},
    {"toolbar", &Settings::toolbar, true},
    {"statusbar", &Settings::statusbar, true},
    {"winsizekeep", &Settings::winsizekeep, false},
    {"pauseminimize", &Settings::pauseminimize, false},
    {"clipclear", &Settings::clipclear, false},
};

WindowRect readRect(const IniFile& ini) {
  WindowRect d;
  return {ini.intValue(kSection, "wintop", d.top), ini.intValue(kSection, "winleft", d.left),
          ini.intValue(kSection, "winheight", d.height),
          ini.intValue(kSection, "winwidth", d.width)};
}

// The longest prefix of at most max bytes that ends on a UTF-8 character.
std::string utf8Prefix(std::string_view s, std::size_t max) {
  if (s.size() <= max) return std::string(s);
  // s[n] is the first byte left out; while it is a continuation byte the cut lies inside a
  // character and moves back. One ASCII letter followed by three-byte characters, cut at 99, gives
  // 97 bytes.
  std::size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return std::string(s.substr(0, n));
}

}  // namespace

std::filesystem::path defaultIniPath() {
  return base::dataFile(".INI");
}

std::string defaultTitle() {
  return std::string("Rokuza R") + base::kVersionText;
}

std::string cutTitle(std::string_view utf8Title) {
  auto cp = text::toCp932(utf8Title);
  // A title that CP932 cannot express has no length there, so the limit is counted in its UTF-8
  // bytes instead.
  if (!cp) return utf8Prefix(utf8Title, kTitleMaxBytes);
  if (cp->size() <= kTitleMaxBytes) return std::string(utf8Title);
  auto back = text::fromCp932(text::cp932Prefix(*cp, kTitleMaxBytes));
  return back ? *back : utf8Prefix(utf8Title, kTitleMaxBytes);
}

Settings loadSettings(const std::filesystem::path& iniPath) {
  IniFile ini = IniFile::load(iniPath);
  Settings s;
  // The default goes in as 1 or 0, so the same comparison serves missing keys too.
  for (const auto& sw : kSwitches) s.*sw.field = ini.intValue(kSection, sw.key, sw.def) == 1;
  if (auto t = ini.value(kSection, "systitle")) {
    std::string title = *t;
    // A profile carried over from the old system holds Shift-JIS.
    if (!text::isValidUtf8(title)) {
      auto utf8 = text::fromCp932(title);
      title = utf8 ? *utf8 : defaultTitle();
    }
    s.systitle = cutTitle(title);
  }
  s.autopause = std::clamp(ini.intValue(kSection, "autopause", 0), 0, kAutopauseMaxMinutes);
  // The match is exact: "JA" or an unknown language leaves "auto" in place.
  if (auto language = ini.value(kSection, "language");
      language && (*language == "ja" || *language == "en"))
    s.language = *language;
  s.window = readRect(ini);
  return s;
}

WindowRect loadWindowRect(const std::filesystem::path& iniPath) {
  return readRect(IniFile::load(iniPath));
}

void saveSwitchesAndTitle(const Settings& s, const std::filesystem::path& iniPath) {
  // Loading for update throws on a file that exists but cannot be read, before anything is written
  // over it.
  IniFile ini = IniFile::load(iniPath, /*forUpdate=*/true);
  for (const auto& sw : kSwitches) ini.set(kSection, sw.key, s.*sw.field ? "1" : "0");
  ini.set(kSection, "autopause", std::to_string(std::clamp(s.autopause, 0, kAutopauseMaxMinutes)));
  ini.set(kSection, "language", s.language == "ja" || s.language == "en" ? s.language : "auto");
  ini.set(kSection, "systitle", cutTitle(s.systitle));
  ini.save(iniPath);
}

void saveWindowRect(const Settings& s, const WindowRect& r, const std::filesystem::path& iniPath) {
  // With the switch off the file is not even opened, and the window keys already in it stay.
  if (!s.winsizekeep) return;
  IniFile ini = IniFile::load(iniPath, /*forUpdate=*/true);
  ini.set(kSection, "wintop", std::to_string(r.top));
  ini.set(kSection, "winleft", std::to_string(r.left));
  ini.set(kSection, "winheight", std::to_string(r.height));
  ini.set(kSection, "winwidth", std::to_string(r.width));
  ini.save(iniPath);
}

}  // namespace rokuza::settings
