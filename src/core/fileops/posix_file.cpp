/*
 * Reads descriptors to the requested length, retrying interrupted and short calls and turning
 * failures into exceptions through throwIo. InputFile accepts only regular files and records size
 * and identity once, at opening. Its read() moves the descriptor's position, while tail() uses
 * pread and leaves it alone.
 */
#include "core/fileops/posix_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/base/error.h"
#include "core/base/translation.h"

namespace rokuza::fileops {

void waitUntilReady(int fd, short events) {
  struct pollfd p {
    fd, events, 0
  };
  // A poll failure other than EINTR ends the wait as well; readFully then repeats its read, which
  // reports any error of its own.
  while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
}

std::size_t readFully(int fd, void* buf, std::size_t n, const std::string& failure) {
  auto* p = static_cast<unsigned char*>(buf);
  std::size_t got = 0;
  while (got < n) {
    ssize_t r = ::read(fd, p + got, n - got);
    if (r < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        waitUntilReady(fd, POLLIN);
        continue;
      }
      throwIo(failure, errno);
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return got;
}

InputFile::InputFile(const std::string& path, const std::string& openMessage)
    : path_(path),
      readFailure_(base::formatText(base::translate("ファイル %1 を読み込めません"), {path})) {
  const std::string msg =
      openMessage.empty() ? base::formatText(base::translate("ファイル %1 は開けません"), {path})
                          : openMessage;
  // Non-blocking open: a FIFO in place of a file must not hang us.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) throwIo(msg, errno);
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    // The destructor does not run when a constructor throws, so the descriptor is closed here;
    // errno is saved first because close may change it.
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
  return readFully(fd_, buf, n, readFailure_);
}

std::string InputFile::tail(std::size_t n) {
  // With size 10 and n 4 this starts at 6; with size 3 and n 4 it starts at 0 and takes all 3
  // bytes.
  const std::uint64_t at = size_ > n ? size_ - n : 0;
  std::string t(static_cast<std::size_t>(size_ - at), '\0');
  std::size_t got = 0;
  while (got < t.size()) {
    const ssize_t r = ::pread(fd_, t.data() + got, t.size() - got, static_cast<off_t>(at + got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) throwIo(readFailure_, errno);
    // The file may have shrunk since it was opened; the result is then cut to the bytes really
    // read.
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  t.resize(got);
  return t;
}

}  // namespace rokuza::fileops
