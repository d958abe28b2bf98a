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

namespace {

// Small writes only (headers, lists); the pieces go out as blocks.
constexpr std::size_t kWriteBuffer = 64 * 1024;

std::string tempNameFor(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  fs::path t(target);
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  unsigned long long mix = static_cast<unsigned long long>(stamp) * 2654435761u +
                           static_cast<unsigned long long>(::getpid()) * 40503u + counter++;
  static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix;
  for (int i = 0; i < 8; ++i) {
    suffix += digits[mix % 36];
    mix /= 36;
  }
  fs::path dir = t.parent_path();
  std::string name = "." + t.filename().string() + ".tmp-" + suffix;
  return dir.empty() ? name : (dir / name).string();
}

// The temporary names of the live outputs, for removePendingOutputs().
constexpr std::size_t kPendingSlots = 32;
std::atomic<const char*> gPending[kPendingSlots];

void registerPending(const char* path) {
  for (auto& slot : gPending) {
    const char* expected = nullptr;
    if (slot.compare_exchange_strong(expected, path)) return;
  }
  // More outputs at once than slots: this one is only cleaned up normally.
}

void unregisterPending(const char* path) {
  for (auto& slot : gPending) {
    const char* expected = path;
    if (slot.compare_exchange_strong(expected, nullptr)) return;
  }
}

}  // namespace

void removePendingOutputs() noexcept {
  for (auto& slot : gPending) {
    if (const char* path = slot.exchange(nullptr)) ::unlink(path);
  }
}

void throwIo(const std::string& message, int err) {
  throw UserError(message + " (" + ioReason(err) + ")");
}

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

std::string writeTarget(const std::string& path) {
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(path, ec))) {
    fs::path resolved = fs::weakly_canonical(fs::path(path), ec);
    if (!ec) return resolved.string();
  }
  return path;
}

AtomicOutput::AtomicOutput(const std::string& target, const std::string& createMessage, mode_t mode)
    : target_(writeTarget(target)) {
  const std::string msg =
      createMessage.empty() ? "ファイル " + target + " を作成できません" : createMessage;
  struct stat st {};
  bool existed = ::stat(target_.c_str(), &st) == 0;
  if (existed && S_ISDIR(st.st_mode)) throwIo(msg, EISDIR);
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temp_ = tempNameFor(target_);
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd_ < 0 && errno != EEXIST) throwIo(msg, errno);
  }
  if (fd_ < 0) throwIo(msg, EEXIST);
  if (existed) {
    // The old content is on the disk and stays there until the rename; its
    // cached copy is let go now, so the new content reuses that memory
    // instead of taking fresh pages.
    int old = ::open(target_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (old >= 0) {
      ::posix_fadvise(old, 0, 0, POSIX_FADV_DONTNEED);
      ::close(old);
    }
    // The replacement keeps what the user had set on the file.
    if (::fchown(fd_, st.st_uid, st.st_gid) != 0) { /* not ours to give away: keep ours */
    }
    ::fchmod(fd_, st.st_mode & 07777);
  }
  buf_.resize(kWriteBuffer);
  registerPending(temp_.c_str());  // last: nothing after it throws
}

AtomicOutput::~AtomicOutput() {
  if (!temp_.empty()) unregisterPending(temp_.c_str());
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void AtomicOutput::fail(int err) {
  throwIo("ファイル " + target_ + " に書き込めません", err);
}

void AtomicOutput::writeRaw(const unsigned char* p, std::size_t n) {
  std::size_t off = 0;
  while (off < n) {
    ssize_t w = ::write(fd_, p + off, n - off);
    if (w < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    if (w == 0) fail(ENOSPC);
    off += static_cast<std::size_t>(w);
  }
  written_ += n;
}

void AtomicOutput::flushBuffer() {
  if (used_ == 0) return;
  std::size_t n = used_;
  used_ = 0;
  writeRaw(buf_.data(), n);
}

void AtomicOutput::write(const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  if (n >= buf_.size()) {  // large blocks go out directly
    flushBuffer();
    writeRaw(p, n);
    return;
  }
  while (n > 0) {
    std::size_t take = std::min(n, buf_.size() - used_);
    std::memcpy(buf_.data() + used_, p, take);
    used_ += take;
    p += take;
    n -= take;
    if (used_ == buf_.size()) flushBuffer();
  }
}

void AtomicOutput::writeBlocks(const struct iovec* blocks, std::size_t count) {
  flushBuffer();
  std::vector<struct iovec> iov(blocks, blocks + count);
  std::size_t first = 0;
  while (first < iov.size() && iov[first].iov_len == 0) ++first;
  while (first < iov.size()) {
    const int n = static_cast<int>(std::min<std::size_t>(iov.size() - first, IOV_MAX));
    ssize_t w = ::writev(fd_, iov.data() + first, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    if (w == 0) fail(ENOSPC);
    written_ += static_cast<std::uint64_t>(w);
    // Step past what went out, also part of a block after a short write.
    std::size_t left = static_cast<std::size_t>(w);
    while (first < iov.size() && left >= iov[first].iov_len) left -= iov[first++].iov_len;
    if (first < iov.size() && left > 0) {
      iov[first].iov_base = static_cast<char*>(iov[first].iov_base) + left;
      iov[first].iov_len -= left;
    }
    while (first < iov.size() && iov[first].iov_len == 0) ++first;
  }
}

void AtomicOutput::truncate(std::uint64_t len) {
  flushBuffer();
  if (::ftruncate(fd_, static_cast<off_t>(len)) != 0) fail(errno);
  if (::lseek(fd_, static_cast<off_t>(len), SEEK_SET) < 0) fail(errno);
  written_ = len;
}

void AtomicOutput::finish() {
  if (finished_) return;
  flushBuffer();
  if (::fsync(fd_) != 0) fail(errno);
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) fail(errno);
  finished_ = true;
}

void AtomicOutput::commit() {
  finish();
  if (::rename(temp_.c_str(), target_.c_str()) != 0) fail(errno);
  committed_ = true;
  // After the rename: a signal in between finds no file to remove.
  unregisterPending(temp_.c_str());
  syncDirectoryOf(target_);
}

void syncDirectoryOf(const std::string& path) {
  fs::path dir = fs::path(path).parent_path();
  if (dir.empty()) dir = ".";
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

}  // namespace rokuza::fileops
