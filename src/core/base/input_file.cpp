/*
 * Opens a path for reading, accepts it only if the open descriptor is a regular file, and reads it
 * in full or in bounded pieces. The constructor sets fd_ last, after the checks, so every refusal
 * leaves it at -1 and read() then returns false. readAll() is built on read(), and system errors
 * go through failed(), which keeps the number and its text together.
 */
#include "core/base/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "core/base/io_reason.h"
#include "core/base/translation.h"

namespace rokuza::base {

std::string notRegularReason(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return ioReason(EISDIR);
  if (S_ISFIFO(mode)) return translate("名前付きパイプで、通常のファイルではありません");
  if (S_ISCHR(mode) || S_ISBLK(mode)) return translate("デバイスで、通常のファイルではありません");
  if (S_ISSOCK(mode)) return translate("ソケットで、通常のファイルではありません");
  return translate("通常のファイルではありません");
}

InputFile::InputFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    failed(errno);
    return;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    failed(errno);
    ::close(fd);
    return;
  }
  if (!S_ISREG(st.st_mode)) {
    reason_ = notRegularReason(st.st_mode);
    ::close(fd);
    return;
  }
  fd_ = fd;
  size_ = static_cast<std::uint64_t>(st.st_size);
  dev_ = st.st_dev;
  ino_ = st.st_ino;
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

InputFile::InputFile(InputFile&& other) noexcept
    : fd_(other.fd_),
      error_(other.error_),
      reason_(std::move(other.reason_)),
      size_(other.size_),
      dev_(other.dev_),
      ino_(other.ino_) {
  // Without this both destructors would close the same descriptor number, which may by then belong
  // to another file.
  other.fd_ = -1;
}

bool InputFile::missing() const {
  return error_ == ENOENT;
}

void InputFile::failed(int err) {
  error_ = err;
  reason_ = ioReason(err);
}

bool InputFile::read(void* buf, std::size_t n, std::size_t& got) {
  got = 0;
  if (fd_ < 0) return false;
  auto* p = static_cast<char*>(buf);
  // One read call may deliver less than asked, so the loop goes on until n bytes or the end;
  // readAll() relies on this to take a short count as the end.
  while (got < n) {
    ssize_t r = ::read(fd_, p + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      failed(errno);
      return false;
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return true;
}

bool InputFile::readAll(std::string& out, std::size_t limit) {
  // The size from fstat is a hint only: the file may grow or shrink while
  // it is read.
  std::size_t chunk = 65536;
  // One byte more than the size lets a single pass see the end: for 100 bytes it asks for 101,
  // gets 100 and stops. The cap keeps the first buffer at 16 MiB.
  if (size_ > 0) chunk = static_cast<std::size_t>(std::min<std::uint64_t>(size_ + 1, 1u << 24));
  for (std::size_t left = limit; left > 0;) {
    const std::size_t want = std::min(chunk, left);
    const std::size_t at = out.size();
    out.resize(at + want);
    std::size_t got = 0;
    const bool ok = read(out.data() + at, want, got);
    // Trimmed before the result is checked, so after an error out holds just the bytes really
    // read.
    out.resize(at + got);
    if (!ok) return false;
    if (got < want) break;
    left -= got;
    chunk = 65536;
  }
  return true;
}

}  // namespace rokuza::base
