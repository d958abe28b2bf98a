#pragma once
// Exclusive locks between processes: an flock on a lock file of its own.
// The lock files stay (empty, owner-only): removing one while another
// process waits on it would let two holders in.
#include <filesystem>

#include "core/base/translation.h"

namespace rokuza::base {

// flock on an open descriptor, again after an interruption: LOCK_EX or
// LOCK_SH, waiting or not.  0, or the errno (EWOULDBLOCK: another holds it).
int lockDescriptor(int fd, int operation, bool wait);

class FileLock {
 public:
  FileLock() = default;
  // Opens (creating it, mode 0600) the lock file and takes the lock; with
  // wait false it returns at once, not held, when another holds it.  Throws
  // UserError when the lock file cannot be opened.
  FileLock(const std::filesystem::path& lockFile, bool wait);
  ~FileLock();
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool held() const { return fd_ >= 0; }
  void release() noexcept;

 private:
  friend class DataDirLock;
  int fd_ = -1;
};

// The desktop program's hold on its data directory for as long as it runs:
// a second copy finds it taken and ends before it reads or writes anything.
// The lock is an flock on the directory itself, so that taking it creates
// nothing there (a start that ends at the password leaves the directory as
// it was) and a killed holder leaves nothing behind.  rokuza-cli takes it
// shared while it changes the password store: never while the desktop
// program runs on the same directory, any number of its own at once.
class DataDirLock {
 public:
  enum class Kind { Exclusive, Shared };
  // Tries once, without waiting.  Throws UserError when the directory
  // cannot be opened.
  explicit DataDirLock(const std::filesystem::path& dataDir, Kind kind = Kind::Exclusive);
  bool held() const { return lock_.held(); }

 private:
  FileLock lock_;
};

// Shown by both programs: pass it through translate().
inline constexpr const char* kAlreadyRunningMessage =
    translatable("Rokuzaはすでに起動しています。");

}  // namespace rokuza::base
