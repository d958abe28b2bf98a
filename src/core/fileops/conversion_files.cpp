#include "core/fileops/conversion_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/base/error.h"
#include "core/fileops/posix_file.h"

namespace rokuza::fileops {

namespace {
constexpr std::uint64_t kWritebackStep = 8u << 20;

bool sameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}
}  // namespace

InputIdentity::InputIdentity(const InputFile& in) : path_(in.path()) {
  // A second descriptor of our own: the open file is watched, whatever
  // happens to its name meanwhile.
  fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0 || st.st_dev != in.device() || st.st_ino != in.inode())
    changed();
  dev_ = st.st_dev;
  ino_ = st.st_ino;
  size_ = static_cast<std::uint64_t>(st.st_size);
  mtime_ = st.st_mtim;
}

InputIdentity::~InputIdentity() {
  if (fd_ >= 0) ::close(fd_);
}

void InputIdentity::changed() const {
  throw UserError("変換元ファイル " + path_ + kInputChangedSuffix);
}

void InputIdentity::checkUnchanged() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || static_cast<std::uint64_t>(st.st_size) != size_ ||
      !sameTime(st.st_mtim, mtime_))
    changed();
}

bool InputIdentity::nameStillLeadsHere() const {
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) return false;
  return st.st_dev == dev_ && st.st_ino == ino_ &&
         static_cast<std::uint64_t>(st.st_size) == size_ && sameTime(st.st_mtim, mtime_);
}

OutputWriteback::OutputWriteback(const AtomicOutput& out) {
  // A descriptor of our own: the output may close its own before we are gone.
  if (out.descriptor() >= 0) fd_ = ::fcntl(out.descriptor(), F_DUPFD_CLOEXEC, 0);
  if (fd_ >= 0) thread_ = std::thread([this] { run(); });
}

OutputWriteback::~OutputWriteback() {
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      stop_ = true;
    }
    cv_.notify_one();
    thread_.join();
  }
  if (fd_ >= 0) ::close(fd_);
}

void OutputWriteback::written(std::uint64_t end) {
  if (fd_ < 0 || end < asked_ + kWritebackStep) return;
  asked_ = end;
  {
    std::lock_guard<std::mutex> lock(mu_);
    end_ = end;
  }
  cv_.notify_one();
}

void OutputWriteback::run() {
  std::uint64_t started = 0;
  std::unique_lock<std::mutex> lock(mu_);
  for (;;) {
    cv_.wait(lock, [&] { return stop_ || end_ > started; });
    if (stop_) return;
    const std::uint64_t end = end_;
    lock.unlock();
    // Only a hint: a failure here shows in the write or the flush.
    ::sync_file_range(fd_, static_cast<off_t>(started), static_cast<off_t>(end - started),
                      SYNC_FILE_RANGE_WRITE);
    started = end;
    lock.lock();
  }
}

}  // namespace rokuza::fileops
