/*
 * Derives the companion's name by exchanging the extension; the path form goes through the string
 * form.
 */
#include "core/secfile/companion.h"

#include "core/text/filename.h"

namespace rokuza::secfile {

std::string companionName(std::string_view path) {
  return text::changeExtension(path, text::kZeroListExt);
}

std::filesystem::path companionPath(const std::filesystem::path& path) {
  return companionName(path.string());
}

}  // namespace rokuza::secfile
