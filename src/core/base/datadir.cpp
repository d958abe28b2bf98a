#include "core/base/datadir.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace rokuza::base {

fs::path executablePath() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : p;
}

// An installed program finds its share/rokuza beside its bin directory.  It
// never keeps data in that bin directory, even when it could write there
// (as root): the files would be left behind when the package goes.
static bool installedLayout(const fs::path& exeDir) {
  std::error_code ec;
  return fs::is_directory(exeDir.parent_path() / "share" / kProgramName, ec);
}

fs::path dataDirectory(bool create) {
  std::error_code ec;
  if (const char* home = std::getenv("ROKUZA_HOME"); home && *home) {
    fs::path dir(home);
    if (create) fs::create_directories(dir, ec);
    return dir;
  }
  fs::path exe = executablePath();
  if (!exe.empty()) {
    fs::path dir = exe.parent_path();
    if (!installedLayout(dir) && access(dir.c_str(), W_OK) == 0) return dir;
  }
  fs::path base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
    base = xdg;
  else if (const char* h = std::getenv("HOME"); h && *h)
    base = fs::path(h) / ".config";
  else
    base = fs::temp_directory_path(ec);
  fs::path dir = base / kProgramName;
  if (create) fs::create_directories(dir, ec);
  return dir;
}

fs::path dataFile(const std::string& ext, bool create) {
  return dataDirectory(create) / (std::string(kProgramName) + ext);
}

}  // namespace rokuza::base
