#pragma once
// The directory listing of the search and the walk over a directory tree.
//
// DOS attribute bits on Linux:
//   read-only (1)  a regular file without the owner's write permission
//   hidden    (2)  a name beginning with "."
//   system    (4), volume label (8)  never set
//   directory (16) a directory (not a symbolic link to one)
//   archive   (32) every regular file, also through a symbolic link
// Symbolic links to directories, broken links, devices, FIFOs and sockets
// have no bit at all: only the mask 63 lists them, the search (masks 16 and
// 47) never finds them, and no walk enters them, so it cannot loop.  A
// directory is a hit of the search only when it is hidden.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rokuza::fileops {

// Shared with a thread that shows the search's progress: counts to read at
// any time, and a stop to set.  A stopped walk returns what it had listed.
struct SearchControl {
  std::atomic<bool> cancel{false};
  std::atomic<std::uint64_t> entriesSeen{0};  // directory entries looked at
  std::atomic<std::uint64_t> headersRead{0};  // ".SEC" files whose header was read
  std::atomic<std::uint64_t> headersTotal{0};
  bool cancelled() const { return cancel.load(std::memory_order_relaxed); }
};

namespace attr {
inline constexpr int kReadOnly = 1;
inline constexpr int kHidden = 2;
inline constexpr int kSystem = 4;
inline constexpr int kVolume = 8;
inline constexpr int kDirectory = 16;
inline constexpr int kArchive = 32;
inline constexpr int kAny = 63;
// What the search takes: everything but a plain directory.
inline constexpr int kSearchMask = 47;
}  // namespace attr

// Appends d + name for each entry of directory d (a "/" is added to d when
// it lacks one) that matches the pattern and whose attributes share a bit
// with the mask (or has none when the mask is 63), in the order the file
// system lists them; a directory's name gets a trailing "/".  With recurse,
// each directory entry is listed in turn with "*.*" right after it.  A
// directory that cannot be read lists nothing.
void listDirectory(const std::string& dir, std::string_view pattern, int mask, bool clearFirst,
                   std::vector<std::string>& list, bool recurse);

// False when the directory does not exist (a trailing "/" is ignored).
// Otherwise appends the matches of the pattern in the directory itself, then,
// with subdirectories, in every subdirectory depth-first in listing order.
// Each directory is read once.  Throws UserError for a pattern holding "/".
bool findMatchingFiles(const std::string& dir, std::string_view pattern, bool withSubdirs,
                       std::vector<std::string>& list, SearchControl* control = nullptr);

}  // namespace rokuza::fileops
