#include "core/fileops/posix_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>

#include "core/base/error.h"

namespace fs = std::filesystem;

namespace rokuza::fileops {

InputFile::InputFile(const std::string& path, const std::string& openMessage) : path_(path) {
  const std::string msg = openMessage.empty() ? "ファイル " + path + " は開けません" : openMessage;
  // Non-blocking open: a FIFO in place of a file must not hang us.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) throwIo(msg, errno);
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    int err = errno;
    ::close(fd_);
    throwIo(msg, err);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd_);
    throwIo(msg, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  }
  int flags = ::fcntl(fd_, F_GETFL);
  if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
  size_ = static_cast<std::uint64_t>(st.st_size);
  dev_ = st.st_dev;
  ino_ = st.st_ino;
  ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t InputFile::read(void* buf, std::size_t n) {
  auto* p = static_cast<unsigned char*>(buf);
  std::size_t got = 0;
  while (got < n) {
    ssize_t r = ::read(fd_, p + got, n - got);
    if (r < 0) {
      if (errno == EINTR) continue;
      throwIo("ファイル " + path_ + " を読み込めません", errno);
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return got;
}

}  // namespace rokuza::fileops
