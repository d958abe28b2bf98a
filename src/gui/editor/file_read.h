#pragma once
// Reading a whole file for the editor, with the reason in Japanese on failure.
#include <QString>
#include <cstdint>
#include <string>

namespace rokuza::gui {

// The size from the directory entry.  Throws UserError (the read-error text).
std::uint64_t fileSizeOf(const QString& path);
// The whole file.  Throws UserError when it cannot be opened or read.
std::string readWholeFile(const QString& path);

}  // namespace rokuza::gui
