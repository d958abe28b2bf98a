#pragma once
// Writing a whole file so that readers see either the old or the new content,
// through the one file layer (atomic_output.h).
#include <sys/types.h>

#include <filesystem>
#include <string_view>

namespace rokuza::base {

// Throws UserError (Japanese message with the path and the system's reason)
// when any step fails; the old file is then untouched and no temporary file
// remains.  A new file gets exactly `mode`; an existing one keeps its owner
// and permissions unless forceMode is set.  A symbolic link is written
// through.  While another writer has the same file open it is refused.
void writeFileAtomic(const std::filesystem::path& target, std::string_view bytes,
                     mode_t mode = 0644, bool forceMode = false);

}  // namespace rokuza::base
