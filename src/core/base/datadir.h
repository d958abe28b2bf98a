#pragma once
// Where the settings file and the password store live.
#include <filesystem>
#include <string>

namespace rokuza::base {

// The program's name: settings and store are "<name>.INI" and "<name>.PWD"
// for the desktop program and the command-line tool alike.
inline constexpr const char* kProgramName = "rokuza";

// $ROKUZA_HOME when set; else the running executable's directory when it is
// writable and not an installed bin directory (one with share/rokuza beside
// it); else $XDG_CONFIG_HOME/rokuza (default ~/.config/rokuza).  The
// directory is created when missing (not for the executable's) unless
// create is false (a read that must leave no trace).
std::filesystem::path dataDirectory(bool create = true);
// Path of the running executable (/proc/self/exe).
std::filesystem::path executablePath();
// dataDirectory(create) / (kProgramName + ext), ext like ".INI".
std::filesystem::path dataFile(const std::string& ext, bool create = true);

}  // namespace rokuza::base
