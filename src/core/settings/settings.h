#pragma once
// The program's settings in the INI file, section "kagira".  Read once at
// start, with a default for every missing key; written only by the register
// button (switches and title) and by WinSizePut (window keys); never at start.
#include <filesystem>
#include <string>
#include <string_view>

#include "core/base/translation.h"

namespace rokuza::settings {

inline constexpr const char* kSection = "kagira";
// The title is read with room for 99 bytes (CP932, whole characters).
inline constexpr std::size_t kTitleMaxBytes = 99;
// The idle time before the automatic screen pause, in minutes (0: never).
inline constexpr int kAutopauseMaxMinutes = 999;

std::filesystem::path defaultIniPath();  // base::dataFile(".INI")
std::string defaultTitle();              // "Rokuza R" + version, i.e. "Rokuza R2.1"

struct WindowRect {
  int top = 0;
  int left = 0;
  int height = 500;
  int width = 750;
  friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

struct Settings {
  bool passoutchk = true;       // record the current password in encrypted files
  bool directinfilechk = true;  // keep the input file after a direct conversion
  bool completedelchk = true;   // wipe a file's data before deleting it
  bool toolbar = true;
  bool statusbar = true;
  bool winsizekeep = false;               // save the window rectangle at close
  bool pauseminimize = false;             // minimise the main window during the screen pause
  std::string systitle = defaultTitle();  // UTF-8
  WindowRect window;
  bool clipclear = false;  // clear text copied from an editor at the pause and at the end
  int autopause = 0;       // minutes without input before the pause starts by itself; 0 = off
  // The language of the windows and messages from the next start: "auto"
  // (the desktop's), "ja" or "en"; any other value reads as "auto".
  std::string language = "auto";
  friend bool operator==(const Settings&, const Settings&) = default;
};

// Switch keys: the value 1 is on, anything else (also non-numeric) off.
// "autopause" is kept within 0 to kAutopauseMaxMinutes.
Settings loadSettings(const std::filesystem::path& iniPath = defaultIniPath());
// WinSizeGet: the four window keys (defaults 0, 0, 500, 750).
WindowRect loadWindowRect(const std::filesystem::path& iniPath = defaultIniPath());

// The register button: the switches as "1"/"0", "autopause" in decimal,
// "language" and "systitle".
// Throws UserError when the file cannot be written.
void saveSwitchesAndTitle(const Settings& s,
                          const std::filesystem::path& iniPath = defaultIniPath());
// WinSizePut: the four window keys in decimal, only when winsizekeep is on.
void saveWindowRect(const Settings& s, const WindowRect& r,
                    const std::filesystem::path& iniPath = defaultIniPath());

// A title as it is kept: at most 99 CP932 bytes, never half a character.
std::string cutTitle(std::string_view utf8Title);

// Shown where the settings are saved as the defaults: pass it through
// translate().
inline constexpr const char* kRegisteredMessage =
    base::translatable("既定値として登録しました。次回システム起動時からはこの設定が有効です");

}  // namespace rokuza::settings
