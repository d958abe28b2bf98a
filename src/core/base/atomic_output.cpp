#include "core/base/atomic_output.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "core/base/error.h"
#include "core/base/io_reason.h"
#include "core/base/iovec_steps.h"

namespace rokuza::base {

namespace {

// Small writes only (headers, lists); the pieces go out as blocks.
constexpr std::size_t kWriteBuffer = 64 * 1024;
constexpr int kMaxLinkHops = 40;

std::atomic<bool> gNamedForTests{false};

// The live named temporaries and lock files, for removePendingOutputs().
constexpr std::size_t kPendingSlots = 64;
std::atomic<const char*> gPending[kPendingSlots];

void registerPending(const char* path) {
  for (auto& slot : gPending) {
    const char* expected = nullptr;
    if (slot.compare_exchange_strong(expected, path)) return;
  }
  // More at once than slots: this one is only cleaned up normally.
}

void unregisterPending(const char* path) {
  for (auto& slot : gPending) {
    const char* expected = path;
    if (slot.compare_exchange_strong(expected, nullptr)) return;
  }
}

std::string parentOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string lastComponent(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ".rz" + 8 characters nobody can guess: short, so that a target name of
// 255 bytes still has a temporary beside it.
std::string shortTempName() {
  static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char raw[8];
  if (::getrandom(raw, sizeof raw, 0) != static_cast<ssize_t>(sizeof raw)) {
    static std::atomic<unsigned> counter{0};
    unsigned long long mix = static_cast<unsigned long long>(::getpid()) * 2654435761u +
                             counter++ * 40503u + reinterpret_cast<std::uintptr_t>(raw);
    for (auto& b : raw) {
      b = static_cast<unsigned char>(mix);
      mix = mix * 6364136223846793005ull + 1442695040888963407ull;
    }
  }
  std::string name = ".rz";
  for (unsigned char b : raw) name += digits[b % 36];
  return name;
}

// The writer lock's file for a name in a directory: FNV-1a of the
// directory's device and inode and of the name.
std::string lockNameFor(const struct stat& dir, const std::string& name) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&](const void* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
      h = (h ^ static_cast<const unsigned char*>(p)[i]) * 1099511628211ull;
  };
  mix(&dir.st_dev, sizeof dir.st_dev);
  mix(&dir.st_ino, sizeof dir.st_ino);
  mix(name.data(), name.size());
  char buf[32];
  std::snprintf(buf, sizeof buf, "%016llx.lock", static_cast<unsigned long long>(h));
  return buf;
}

// Made once: a directory of ours alone (0700, owned by us, no link), or
// none, when no such directory can be had: then outputs go without a
// writer lock.
std::string makeLockDirectory() {
  std::string dir;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run == '/')
    dir = std::string(run) + "/rokuza-locks";
  else
    dir = "/tmp/rokuza-locks-" + std::to_string(::geteuid());
  ::mkdir(dir.c_str(), 0700);
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
      (st.st_mode & 077) != 0)
    return {};
  return dir;
}

std::string joinPath(const std::string& dir, const std::string& name) {
  if (dir == ".") return name;
  return dir == "/" ? "/" + name : dir + "/" + name;
}

}  // namespace

mode_t currentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0)
      return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  }
  mode_t m = ::umask(022);  // no /proc: the old way, briefly changing it
  ::umask(m);
  return m;
}

void useNamedTemporariesForTests(bool on) {
  gNamedForTests = on;
}

std::string writeTarget(const std::string& path) {
  std::string p = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::vector<char> buf(static_cast<std::size_t>(std::max<off_t>(st.st_size, 255)) + 1);
    ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return path;
    std::string link(buf.data(), static_cast<std::size_t>(n));
    p = link.front() == '/' ? link : joinPath(parentOf(p), link);
  }
  return path;
}

bool removeRegularFile(const std::string& path, const std::string& what, bool removeLinks) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return false;
    throwIo(what + " " + path + " を削除できません", errno);
  }
  if (S_ISLNK(st.st_mode) && !removeLinks)
    throw UserError(what + " " + path +
                    " はシンボリックリンクのため、削除もリンク先の変更もしません");
  if (S_ISDIR(st.st_mode)) throwIo(what + " " + path + " を削除できません", EISDIR);
  if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
    throwIo(what + " " + path + " を削除できません", EINVAL);
  if (::unlink(path.c_str()) != 0) {
    if (errno == ENOENT) return false;
    throwIo(what + " " + path + " を削除できません", errno);
  }
  return true;
}

void removePendingOutputs() noexcept {
  for (auto& slot : gPending) {
    if (const char* path = slot.exchange(nullptr)) ::unlink(path);
  }
}

void syncDirectoryOf(const std::string& path) {
  int dfd = ::open(parentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

AtomicOutput::AtomicOutput(const std::string& target, const std::string& createMessage, mode_t mode)
    : AtomicOutput(target, OutputOptions{createMessage, mode}) {}

AtomicOutput::AtomicOutput(const std::string& target, const OutputOptions& o) {
  const std::string msg =
      o.createMessage.empty() ? "ファイル " + target + " を作成できません" : o.createMessage;
  struct stat st {};
  if (o.noFollow) {
    if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
      throw UserError(msg + " (シンボリックリンクのため、リンク先には書き込みません)");
    target_ = target;
  } else {
    target_ = writeTarget(target);
  }
  name_ = lastComponent(target_);
  if (name_.empty() || name_ == "." || name_ == "..") throwIo(msg, EISDIR);
  const std::string dir = parentOf(target_);
  try {
    dirFd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd_ < 0 && errno == EACCES)
      dirFd_ = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirFd_ < 0) throwIo(msg, errno);

    existed_ = ::fstatat(dirFd_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (existed_ && S_ISDIR(st.st_mode)) throwIo(msg, EISDIR);
    // A device or a FIFO is not replaced by a file of ours.
    if (existed_ && !S_ISREG(st.st_mode)) throwIo(msg, S_ISLNK(st.st_mode) ? ELOOP : EINVAL);
    lockTarget(msg, o.waitForOtherWriter);

    if (!gNamedForTests) {
      fd_ = ::openat(dirFd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
      if (fd_ >= 0)
        unnamed_ = true;
      else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        throwIo(msg, errno);
    }
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      const std::string tmp = shortTempName();
      fd_ =
          ::openat(dirFd_, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd_ >= 0) {
        temp_ = joinPath(dir, tmp);
      } else if (errno != EEXIST) {
        throwIo(msg, errno);
      }
    }
    if (fd_ < 0) throwIo(msg, EEXIST);
  } catch (...) {
    if (fd_ >= 0) ::close(fd_);
    releaseLock();
    if (dirFd_ >= 0) ::close(dirFd_);
    throw;
  }
  // Readable by us alone while it fills, whatever the umask.
  ::fchmod(fd_, 0600);
  if (existed_ && o.keepExistingMode) {
    finalMode_ = st.st_mode & 07777;
    // The replacement keeps what the user had set on the file.
    if (::fchown(fd_, st.st_uid, st.st_gid) != 0) { /* not ours to give away: keep ours */
    }
    // The old content stays on the disk until the rename; its cached copy is
    // let go now, so the new content reuses that memory.
    int old = ::openat(dirFd_, name_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (old >= 0) {
      ::posix_fadvise(old, 0, 0, POSIX_FADV_DONTNEED);
      ::close(old);
    }
  } else {
    finalMode_ = (o.applyUmask ? o.mode & ~currentUmask() : o.mode) & 07777;
  }
  buf_.resize(kWriteBuffer);
  if (!temp_.empty()) registerPending(temp_.c_str());  // last: nothing after it throws
}

const std::string& writerLockDirectory() {
  static const std::string dir = makeLockDirectory();
  return dir;
}

void AtomicOutput::lockTarget(const std::string& msg, bool wait) {
  const std::string& lockDir = writerLockDirectory();
  struct stat dirSt {};
  if (lockDir.empty() || ::fstat(dirFd_, &dirSt) != 0) return;
  lockName_ = lockNameFor(dirSt, name_);
  lockPath_ = lockDir + "/" + lockName_;
  for (int attempt = 0; attempt < 100; ++attempt) {
    int fd = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;  // no lock rather than no output
    int r;
    do {
      r = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
      int err = errno;
      ::close(fd);
      if (err == EWOULDBLOCK)
        throw UserError("ファイル " + target_ +
                        " には別の処理が書き込んでいます。終わってからやり直してください");
      throwIo(msg, err);
    }
    // The holder before us removes the file as it lets go: ours must still
    // be the one of that name.
    struct stat mine {
    }, named{};
    if (::fstat(fd, &mine) == 0 && ::lstat(lockPath_.c_str(), &named) == 0 &&
        mine.st_dev == named.st_dev && mine.st_ino == named.st_ino) {
      lockFd_ = fd;
      registerPending(lockPath_.c_str());
      return;
    }
    ::close(fd);
  }
  throwIo(msg, ENOLCK);
}

void AtomicOutput::releaseLock() noexcept {
  if (lockFd_ < 0) return;
  unregisterPending(lockPath_.c_str());
  ::unlink(lockPath_.c_str());
  ::close(lockFd_);
  lockFd_ = -1;
}

AtomicOutput::~AtomicOutput() {
  if (!temp_.empty()) unregisterPending(temp_.c_str());
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !temp_.empty()) ::unlinkat(dirFd_, lastComponent(temp_).c_str(), 0);
  releaseLock();
  if (dirFd_ >= 0) ::close(dirFd_);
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
    base::advanceBlocks(iov, first, static_cast<std::size_t>(w));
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
  finished_ = true;
}

// Gives the unnamed content the name `name` in the target's directory;
// 0 or the errno.
int AtomicOutput::linkInto(const std::string& name) {
  char proc[64];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd_);
  if (::linkat(AT_FDCWD, proc, dirFd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  int err = errno;
  if (err == ENOENT &&  // no /proc
      ::linkat(fd_, "", dirFd_, name.c_str(), AT_EMPTY_PATH) == 0)
    return 0;
  return err;
}

void AtomicOutput::commit() {
  finish();
  if (::fchmod(fd_, finalMode_) != 0) fail(errno);
  if (unnamed_) {
    bool named = false;
    if (!existed_) {
      const int err = linkInto(name_);
      named = err == 0;
      if (err != 0 && err != EEXIST) fail(err);  // EEXIST: made meanwhile, replaced below
    }
    if (!named) {
      // linkat cannot replace a file: a short name first, then the rename.
      for (int attempt = 0; attempt < 100 && temp_.empty(); ++attempt) {
        const std::string tmp = shortTempName();
        const int err = linkInto(tmp);
        if (err == 0)
          temp_ = joinPath(parentOf(target_), tmp);
        else if (err != EEXIST)
          fail(err);
      }
      if (temp_.empty()) fail(EEXIST);
      registerPending(temp_.c_str());
    }
  }
  if (!temp_.empty()) {
    if (::renameat(dirFd_, lastComponent(temp_).c_str(), dirFd_, name_.c_str()) != 0) fail(errno);
    // After the rename: a signal in between finds no file to remove.
    unregisterPending(temp_.c_str());
  }
  committed_ = true;
  int fd = fd_;
  fd_ = -1;
  ::close(fd);
  ::fsync(dirFd_);  // the new name itself durable
  releaseLock();
}

}  // namespace rokuza::base
