#pragma once
// Exclusive locks between processes: an flock on a lock file of its own.
// The lock files stay (empty, owner-only): removing one while another
// process waits on it would let two holders in.
#include <filesystem>

namespace rokuza::base {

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
  int fd_ = -1;
};

// The desktop program's hold on its data directory ("rokuza.lock" in it)
// for as long as it runs: a second copy finds it taken and ends before it
// reads or writes anything.  rokuza-cli does not take it.
class DataDirLock {
 public:
  // Tries once, without waiting.
  explicit DataDirLock(const std::filesystem::path& dataDir);
  bool held() const { return lock_.held(); }

 private:
  FileLock lock_;
};

inline constexpr const char* kAlreadyRunningMessage = "Rokuzaはすでに起動しています。";

}  // namespace rokuza::base
