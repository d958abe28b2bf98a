#include "core/fileops/file_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "core/base/error.h"
#include "core/base/translation.h"
#include "core/fileops/wildcard.h"

namespace rokuza::fileops {

namespace {

struct DirCloser {
  DIR* d;
  ~DirCloser() {
    if (d) ::closedir(d);
  }
};

int attributesOf(int dirFd, const struct dirent* e, int mask) {
  const bool hidden = e->d_name[0] == '.';
  unsigned char type = e->d_type;
  struct stat st {};
  bool haveStat = false;
  if (type == DT_UNKNOWN || type == DT_LNK) {
    if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return 0;
    if (S_ISLNK(st.st_mode)) {
      // Followed only to a regular file; a link to a directory is not entered.
      if (::fstatat(dirFd, e->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) return 0;
      type = DT_REG;
    } else {
      type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_UNKNOWN;
    }
    haveStat = true;
  }
  int bits = hidden ? attr::kHidden : 0;
  if (type == DT_DIR) return bits | attr::kDirectory;
  if (type != DT_REG) return 0;
  bits |= attr::kArchive;
  // The read-only bit needs a stat; look only when it could decide.
  if ((mask & attr::kReadOnly) && !(mask & bits)) {
    if (!haveStat && ::fstatat(dirFd, e->d_name, &st, 0) != 0) return bits;
    if (!(st.st_mode & S_IWUSR)) bits |= attr::kReadOnly;
  }
  return bits;
}

}  // namespace

void listDirectory(const std::string& dirIn, std::string_view pattern, int mask, bool clearFirst,
                   std::vector<std::string>& list, bool recurse) {
  if (clearFirst) list.clear();
  if (dirIn.empty()) return;
  std::string dir = dirIn;
  if (dir.back() != '/') dir += '/';
  DirCloser dc{::opendir(dir.c_str())};
  if (!dc.d) return;
  const int dirFd = ::dirfd(dc.d);
  while (const struct dirent* e = ::readdir(dc.d)) {
    std::string_view name(e->d_name);
    if (name == "." || name == "..") continue;
    if (!wildcardMatch(pattern, name)) continue;
    int bits = attributesOf(dirFd, e, mask);
    std::string full = dir;
    full += name;
    const bool isDir = bits & attr::kDirectory;
    if (isDir) full += '/';
    if ((bits & mask) || (bits == 0 && mask == attr::kAny)) list.push_back(full);
    if (recurse && isDir) listDirectory(full, "*.*", mask, false, list, true);
  }
}

namespace {

// The kernel's views of processes, devices and the like hold no user files:
// a search from "/" does not go down into them, unless it starts there.
bool isKernelFileSystem(long type) {
  switch (type) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case BPF_FS_MAGIC:
    case PSTOREFS_MAGIC:
    case EFIVARFS_MAGIC:
      return true;
  }
  return false;
}

long fileSystemType(int fd) {
  struct statfs fs {};
  return ::fstatfs(fd, &fs) == 0 ? static_cast<long>(fs.f_type) : 0;
}

// One directory of the search: its matches go to the list, its
// subdirectories (with a trailing "/") to `subdirs` in listing order.
void listForSearch(const std::string& dir, std::string_view pattern, bool withSubdirs,
                   std::vector<std::string>& list, std::vector<std::string>& subdirs,
                   SearchControl* control, long startType) {
  DirCloser dc{::opendir(dir.c_str())};
  if (!dc.d) return;
  const int dirFd = ::dirfd(dc.d);
  if (startType != -1) {
    const long type = fileSystemType(dirFd);
    if (type != startType && isKernelFileSystem(type)) return;
  }
  std::uint64_t seen = 0;
  while (const struct dirent* e = ::readdir(dc.d)) {
    std::string_view name(e->d_name);
    if (name == "." || name == "..") continue;
    ++seen;
    const bool matches = wildcardMatch(pattern, name);
    // Whatever the type says cannot be a directory needs no further look.
    if (!matches && (!withSubdirs || (e->d_type != DT_DIR && e->d_type != DT_UNKNOWN))) continue;
    const int bits = attributesOf(dirFd, e, attr::kSearchMask);
    const bool isDir = bits & attr::kDirectory;
    if (matches && (bits & attr::kSearchMask)) {
      std::string full = dir;
      full += name;
      if (isDir) full += '/';
      list.push_back(std::move(full));
    }
    if (withSubdirs && isDir) {
      std::string sub = dir;
      sub += name;
      sub += '/';
      subdirs.push_back(std::move(sub));
    }
  }
  if (control) control->entriesSeen.fetch_add(seen, std::memory_order_relaxed);
}

}  // namespace

bool findMatchingFiles(const std::string& dirIn, std::string_view pattern, bool withSubdirs,
                       std::vector<std::string>& list, SearchControl* control) {
  if (pattern.find('/') != std::string_view::npos)
    throw UserError(base::translate("ファイル名に \"/\" は使えません"));
  if (dirIn.empty()) return false;
  std::string dir = dirIn;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if (dir.back() != '/') dir += '/';
  // Depth first in listing order: a directory's own matches, then each of
  // its subdirectories with everything below it before the next sibling.
  // Every directory is read once and no descriptor stays open while the walk
  // goes deeper, so any depth is fine.
  long startType = 0;
  if (int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
    startType = fileSystemType(fd);
    ::close(fd);
  }
  std::vector<std::string> pending{dir};
  std::vector<std::string> subdirs;
  bool first = true;
  while (!pending.empty()) {
    if (control && control->cancelled()) break;
    std::string current = std::move(pending.back());
    pending.pop_back();
    subdirs.clear();
    listForSearch(current, pattern, withSubdirs, list, subdirs, control, first ? -1 : startType);
    first = false;
    for (auto it = subdirs.rbegin(); it != subdirs.rend(); ++it) pending.push_back(std::move(*it));
  }
  return true;
}

}  // namespace rokuza::fileops
