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
}

OutputWriteback::~OutputWriteback() {
  if (fd_ >= 0) ::close(fd_);
}

void OutputWriteback::written(std::uint64_t end) {
  if (fd_ < 0 || end < started_ + kWritebackStep) return;
  ::sync_file_range(fd_, static_cast<off_t>(started_), static_cast<off_t>(end - started_),
                    SYNC_FILE_RANGE_WRITE);
  started_ = end;
}

}  // namespace rokuza::fileops
