#include "core/base/atomic_output.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <tuple>

#include "core/base/error.h"
#include "core/base/file_lock.h"
#include "core/base/io_reason.h"
#include "core/base/iovec_steps.h"
#include "core/base/translation.h"

namespace rokuza::base {

namespace {

// Small writes only (headers, lists); the pieces go out as blocks.
constexpr std::size_t kWriteBuffer = 64 * 1024;
constexpr int kMaxLinkHops = 40;

std::atomic<bool> gNamedForTests{false};
std::atomic<void (*)(const char*)> gBeforeRename{nullptr};

// The live named temporaries, for removePendingOutputs().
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

// The writer lock's abstract socket name for a name in a directory: the
// directory's device and inode, and FNV-1a of the name.
std::string lockNameFor(const struct stat& dir, const std::string& name) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
  char buf[80];
  std::snprintf(buf, sizeof buf, "rokuza-writer-%016llx-%016llx-%016llx",
                static_cast<unsigned long long>(dir.st_dev),
                static_cast<unsigned long long>(dir.st_ino), static_cast<unsigned long long>(h));
  return buf;
}

// A temporary of ours by its name: ".rz" and 8 of a-z0-9.
bool isTemporaryName(const char* name) {
  if (std::strncmp(name, ".rz", 3) != 0 || std::strlen(name) != 11) return false;
  for (const char* p = name + 3; *p; ++p)
    if (!((*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9'))) return false;
  return true;
}

// A chmod the file system cannot do (FAT, many FUSE file systems): the file
// keeps the permissions the mount gives it.
bool modesUnsupported(int err) {
  return err == EPERM || err == EOPNOTSUPP || err == ENOTSUP || err == ENOSYS;
}

// Removes the named temporaries that outlived their writers in the
// directory: regular files of ours, named by the pattern, that no writer
// holds locked.  Once per directory and process: a directory is looked
// through when the first output goes there.
void removeStaleTemporaries(int dirFd, const std::string& dirPath) {
  struct stat ds {};
  if (::fstat(dirFd, &ds) != 0) return;
  static std::mutex mutex;
  static std::set<std::tuple<dev_t, ino_t, std::string>> done;
  {
    std::lock_guard<std::mutex> hold(mutex);
    if (!done.emplace(ds.st_dev, ds.st_ino, dirPath).second) return;
  }
  int scan = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (scan < 0) return;
  DIR* d = ::fdopendir(scan);
  if (!d) {
    ::close(scan);
    return;
  }
  while (const struct dirent* e = ::readdir(d)) {
    if (!isTemporaryName(e->d_name)) continue;
    int fd = ::openat(dirFd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {
    }, named{};
    // Locked: a live writer's.  Unlocked but renamed or replaced meanwhile:
    // not the file looked at.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        lockDescriptor(fd, LOCK_EX, /*wait=*/false) == 0 &&
        ::fstatat(dirFd, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == st.st_dev && named.st_ino == st.st_ino)
      ::unlinkat(dirFd, e->d_name, 0);
    ::close(fd);
  }
  ::closedir(d);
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

void setBeforeRenameForTests(void (*hook)(const char* tempPath)) {
  gBeforeRename = hook;
}

std::string untrustedLinkReason(const std::string& link) {
  struct stat st {
  }, dir{};
  if (::lstat(link.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {};
  const uid_t me = ::geteuid();
  if (st.st_uid != me && st.st_uid != 0)
    return formatText(translate("シンボリックリンク %1 は別のユーザーのものです"), {link});
  if (st.st_uid != me && ::stat(parentOf(link).c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) &&
      (dir.st_mode & S_IWOTH))
    return formatText(
        translate(
            "シンボリックリンク %1 は誰もが書き込めるディレクトリにある別のユーザーのものです"),
        {link});
  return {};
}

namespace {

// Follows the links at `path` one by one; a link that may not be written
// through ends it: `refused` then says why.
std::string followLinks(const std::string& path, std::string* refused) {
  std::string p = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    if (refused) {
      *refused = untrustedLinkReason(p);
      if (!refused->empty()) return p;
    }
    std::vector<char> buf(static_cast<std::size_t>(std::max<off_t>(st.st_size, 255)) + 1);
    ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return path;
    std::string link(buf.data(), static_cast<std::size_t>(n));
    p = link.front() == '/' ? link : joinPath(parentOf(p), link);
  }
  return path;
}

}  // namespace

std::string writeTarget(const std::string& path) {
  return followLinks(path, nullptr);
}

mode_t outputMode(int inputFd) {
  struct stat st {};
  return inputFd >= 0 && ::fstat(inputFd, &st) == 0 && S_ISREG(st.st_mode) ? st.st_mode & 0777
                                                                           : 0666;
}

mode_t outputMode(const std::string& input) {
  struct stat st {};
  return ::stat(input.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? st.st_mode & 0777 : 0666;
}

OutputOptions outputLike(const std::string& input) {
  OutputOptions o;
  o.mode = outputMode(input);
  return o;
}

bool removeRegularFile(const std::string& path, const std::string& what, bool removeLinks) {
  // The English needs no word for `what`: the path names the file.
  const std::string cannot = formatText(translate("%1 %2 を削除できません"), {what, path});
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return false;
    throwIo(cannot, errno);
  }
  if (S_ISLNK(st.st_mode) && !removeLinks)
    throw UserError(
        formatText(translate("%1 %2 はシンボリックリンクのため、削除もリンク先の変更もしません"),
                   {what, path}));
  if (S_ISDIR(st.st_mode)) throwIo(cannot, EISDIR);
  if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) throwIo(cannot, EINVAL);
  if (::unlink(path.c_str()) != 0) {
    if (errno == ENOENT) return false;
    throwIo(cannot, errno);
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
  const std::string msg = o.createMessage.empty()
                              ? formatText(translate("ファイル %1 を作成できません"), {target})
                              : o.createMessage;
  struct stat st {};
  if (o.noFollow) {
    if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
      throw UserError(msg + translate(" (シンボリックリンクのため、リンク先には書き込みません)"));
    target_ = target;
  } else {
    std::string refused;
    target_ = followLinks(target, &refused);
    if (!refused.empty())
      throw UserError(formatText(translate("%1 (%2。リンク先には書き込みません)"), {msg, refused}));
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
    lockTarget();
    removeStaleTemporaries(dirFd_, dir);
    openTemporary(msg);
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
    oldUid_ = st.st_uid;
    oldGid_ = st.st_gid;
    // The old content stays on the disk until the rename; its cached copy is
    // let go now, so the new content reuses that memory.
    int old = ::openat(dirFd_, name_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (old >= 0) {
      ::posix_fadvise(old, 0, 0, POSIX_FADV_DONTNEED);
      ::close(old);
    }
  } else {
    finalMode_ = (o.applyUmask ? o.mode & ~currentUmask() : o.mode) & 07777;
    oldUid_ = static_cast<uid_t>(-1);
    oldGid_ = static_cast<gid_t>(-1);
  }
  buf_.resize(kWriteBuffer);
  if (!temp_.empty()) registerPending(temp_.c_str());  // last: nothing after it throws
}

// The content's file, locked for as long as it lives: a named temporary of
// a killed writer is told from a live one's by that lock.
void AtomicOutput::openTemporary(const std::string& msg) {
  if (!gNamedForTests) {
    fd_ = ::openat(dirFd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd_ >= 0) {
      unnamed_ = true;
      lockDescriptor(fd_, LOCK_EX, /*wait=*/false);  // a new file: nobody else has it
      return;
    }
    if (errno != EOPNOTSUPP && errno != ENOTSUP && errno != EISDIR && errno != EINVAL &&
        errno != ENOSYS)
      throwIo(msg, errno);
  }
  const std::string dir = parentOf(target_);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string tmp = shortTempName();
    int fd =
        ::openat(dirFd_, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      throwIo(msg, errno);
    }
    // Between the open and the lock another run may have taken it for a
    // leftover and removed it: ours is only the file still of that name.
    struct stat mine {
    }, named{};
    lockDescriptor(fd, LOCK_EX, /*wait=*/false);
    if (::fstat(fd, &mine) == 0 &&
        ::fstatat(dirFd_, tmp.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        mine.st_ino == named.st_ino && mine.st_dev == named.st_dev) {
      fd_ = fd;
      temp_ = joinPath(dir, tmp);
      return;
    }
    ::close(fd);
  }
  throwIo(msg, EEXIST);
}

void AtomicOutput::lockTarget() {
  struct stat dirSt {};
  if (::fstat(dirFd_, &dirSt) != 0) return;
  const std::string name = lockNameFor(dirSt, name_);
  int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;  // no lock rather than no output
  struct sockaddr_un addr {};
  addr.sun_family = AF_UNIX;
  // sun_path[0] stays 0: a name in the abstract space, not a file.
  std::memcpy(addr.sun_path + 1, name.data(), name.size());
  const auto len = static_cast<socklen_t>(offsetof(struct sockaddr_un, sun_path) + 1 + name.size());
  if (::bind(fd, reinterpret_cast<const struct sockaddr*>(&addr), len) == 0) {
    lockFd_ = fd;
    return;
  }
  const int err = errno;
  ::close(fd);
  if (err == EADDRINUSE)
    throw UserError(formatText(
        translate("ファイル %1 には別の処理が書き込んでいます。終わってからやり直してください"),
        {target_}));
  // No socket of this kind here (a sandbox): no lock rather than no output.
}

void AtomicOutput::releaseLock() noexcept {
  if (lockFd_ < 0) return;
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
  throwIo(formatText(translate("ファイル %1 に書き込めません"), {target_}), err);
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
  if (int err = writeAllBlocks(fd_, iov, written_)) fail(err);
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

void AtomicOutput::commitAs(const std::string& name) {
  name_ = lastComponent(name);
  // A file there is replaced by a rename; its owner is not the target's.
  existed_ = false;
  oldUid_ = static_cast<uid_t>(-1);
  commit();
}

void AtomicOutput::commit() {
  finish();
  bool named = false;
  if (unnamed_ && !existed_) {
    // The content appears under its own name at once, with its final mode.
    if (int err = ::fchmod(fd_, finalMode_) != 0 ? errno : 0; err != 0 && !modesUnsupported(err))
      fail(err);
    const int err = linkInto(name_);
    named = err == 0;
    if (err != 0 && err != EEXIST) fail(err);  // EEXIST: made meanwhile, replaced below
  }
  if (unnamed_ && !named) {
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
  if (!temp_.empty()) {
    if (auto hook = gBeforeRename.load()) hook(temp_.c_str());
    if (::renameat(dirFd_, lastComponent(temp_).c_str(), dirFd_, name_.c_str()) != 0) fail(errno);
    // After the rename: a signal in between finds no file to remove.
    unregisterPending(temp_.c_str());
    // The named temporary stayed 0600 (and ours) up to here: a copy left
    // by a kill is nobody else's to read.  The replaced file's owner where
    // we may give it; the mode after the owner (a chown clears set-id bits).
    if (oldUid_ != static_cast<uid_t>(-1) && ::fchown(fd_, oldUid_, oldGid_) != 0) {
      /* not ours to give away: keep ours */
    }
    ::fchmod(fd_, finalMode_);  // content in place; a refusal leaves it owner-only
  }
  committed_ = true;
  int fd = fd_;
  fd_ = -1;
  ::close(fd);
  ::fsync(dirFd_);  // the new name itself durable
  releaseLock();
}

}  // namespace rokuza::base
