#pragma once
// Writing a whole file so that readers see either the old or the new content:
// a temporary file in the same directory, flushed, then renamed over the target.
#include <sys/types.h>

#include <filesystem>
#include <string_view>

namespace rokuza::base {

// Throws UserError (Japanese message with the path and the system's reason)
// when any step fails; the old file is then untouched and no temporary file
// remains.  A new file gets `mode`; an existing one keeps its permissions
// unless forceMode is set.
void writeFileAtomic(const std::filesystem::path& target, std::string_view bytes,
                     mode_t mode = 0644, bool forceMode = false);

}  // namespace rokuza::base
