#include "core/base/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "core/base/datadir.h"
#include "core/base/io_reason.h"

namespace rokuza::base {

FileLock::FileLock(const std::filesystem::path& lockFile, bool wait) {
  int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) throwIo("ロックファイル " + lockFile.string() + " を開けません", errno);
  int r;
  do {
    r = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return;
    throwIo("ロックファイル " + lockFile.string() + " をロックできません", err);
  }
  fd_ = fd;
}

FileLock::~FileLock() {
  release();
}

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

DataDirLock::DataDirLock(const std::filesystem::path& dataDir)
    : lock_(dataDir / (std::string(kProgramName) + ".lock"), /*wait=*/false) {}

}  // namespace rokuza::base
