/*
 * Splits and rebuilds names by their last slash and last dot. The parts returned as views point
 * into the caller's text, which must outlive them; functions that change a name return a new
 * string.
 */
#include "core/text/filename.h"

namespace rokuza::text {

std::string_view baseName(std::string_view path) {
  auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view extension(std::string_view name) {
  auto slash = name.rfind('/');
  auto start = slash == std::string_view::npos ? 0 : slash + 1;
  auto dot = name.rfind('.');
  // A dot before the last slash belongs to a directory. A leading dot does count, so ".abc" is all
  // extension.
  if (dot == std::string_view::npos || dot < start) return {};
  return name.substr(dot);
}

std::string upperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool extensionIs(std::string_view name, std::string_view upperExt) {
  return upperAscii(extension(name)) == upperExt;
}

bool extensionIsExact(std::string_view name, std::string_view ext) {
  return extension(name) == ext;
}

bool isEncryptedFileName(std::string_view name) {
  return extensionIsExact(name, kSecExt);
}

std::string changeExtension(std::string_view name, std::string_view ext) {
  auto cur = extension(name);
  // "/a.b/c" has no extension, so nothing is cut and ".SEC" gives "/a.b/c.SEC".
  std::string out(name.substr(0, name.size() - cur.size()));
  out += ext;
  return out;
}

}  // namespace rokuza::text
