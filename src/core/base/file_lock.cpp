/*
 * Takes flock locks on a lock file or on a data directory. Both constructors open a descriptor,
 * pass it to lockDescriptor and store it only once the lock is granted, so a non-negative fd_
 * means held. A lock that is already taken leaves the object unheld without an exception, so
 * callers must ask held().
 */
#include "core/base/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "core/base/io_reason.h"
#include "core/base/translation.h"

namespace rokuza::base {

int lockDescriptor(int fd, int operation, bool wait) {
  int r;
  do {
    r = ::flock(fd, operation | (wait ? 0 : LOCK_NB));
  } while (r != 0 && errno == EINTR);
  return r == 0 ? 0 : errno;
}

FileLock::FileLock(const std::filesystem::path& lockFile, bool wait) {
  // O_NOFOLLOW makes the open fail with ELOOP when the last path component is a symbolic link.
  int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    throwIo(formatText(translate("ロックファイル %1 を開けません"), {lockFile.string()}), errno);
  if (int err = lockDescriptor(fd, LOCK_EX, wait)) {
    ::close(fd);
    if (err == EWOULDBLOCK) return;
    throwIo(formatText(translate("ロックファイル %1 をロックできません"), {lockFile.string()}),
            err);
  }
  fd_ = fd;
}

FileLock::~FileLock() {
  release();
}

// The source is left at -1, so its destructor cannot close the descriptor that carries the lock.
FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void FileLock::release() noexcept {
  if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
  fd_ = -1;
}

DataDirLock::DataDirLock(const std::filesystem::path& dataDir, Kind kind) {
  int fd = ::open(dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    throwIo(formatText(translate("データディレクトリ %1 を開けません"), {dataDir.string()}), errno);
  if (int err = lockDescriptor(fd, kind == Kind::Shared ? LOCK_SH : LOCK_EX, /*wait=*/false)) {
    ::close(fd);
    if (err == EWOULDBLOCK) return;
    throwIo(formatText(translate("データディレクトリ %1 をロックできません"), {dataDir.string()}),
            err);
  }
  // The FileLock member owns the descriptor from here; its destructor ends the hold.
  lock_.fd_ = fd;
}

}  // namespace rokuza::base
