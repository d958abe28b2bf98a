/*
 * Guards a conversion from start to commit: the input is pinned by a descriptor and its recorded
 * size and time, and the encrypted output is built beside its zero list. Blocks pass from pipeline
 * slots through the optional integrity hash into the output file, while a helper thread asks the
 * kernel to start writing finished ranges to disk. At the end both outputs are finished, the input
 * is checked once more, the pair is committed, and only then may the input be deleted.
 */
#include "core/fileops/conversion_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/base/error.h"
#include "core/base/translation.h"
#include "core/fileops/file_copy.h"
#include "core/fileops/file_delete.h"
#include "core/fileops/pair_commit.h"
#include "core/fileops/piece_pipeline.h"
#include "core/fileops/posix_file.h"
#include "core/fileops/zero_map.h"
#include "core/secfile/integrity.h"
#include "core/text/filename.h"

namespace rokuza::fileops {

namespace {
constexpr std::uint64_t kWritebackStep = 8u << 20;

bool sameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}
}  // namespace

void refuseSameFile(const std::string& input, const std::string& output) {
  if (samePlace(input, output)) throw UserError(base::translate(kSameFileMessage));
}

// Encryption produces two files, so the input must differ from the output and also from the zero
// list whose name is derived from it.
void refuseEncryptionOntoInput(const std::string& input, const std::string& output) {
  refuseSameFile(input, output);
  if (samePlace(input, text::changeExtension(output, text::kZeroListExt)))
    throw UserError(
        base::translate("変換先のゼロバイト一覧ファイル(.SCX)が変換元と同じファイルです"));
}

InputIdentity::InputIdentity(const InputFile& in) : path_(in.path()) {
  // A second descriptor of our own: the open file is watched, whatever
  // happens to its name meanwhile.
  fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat st {};
  // The path is opened a second time and may by now lead to another file, so device and inode must
  // match those of the descriptor already being read.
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
  throw UserError(base::translate("変換元ファイル ") + path_ +
                  base::translate(kInputChangedSuffix));
}

void InputIdentity::checkUnchanged() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || static_cast<std::uint64_t>(st.st_size) != size_ ||
      !sameTime(st.st_mtim, mtime_))
    changed();
}

// With a recorded size of 100, reading up to 100 passes, 101 means the file grew, and an end
// reached at 99 means it shrank.
void InputIdentity::checkRead(std::uint64_t offset, bool atEnd) const {
  if (offset > size_ || (atEnd && offset != size_)) changed();
  if (atEnd) checkUnchanged();
}

// Follows the name afresh, unlike checkUnchanged, which looks at the open descriptor; a file
// replaced under the same name is noticed only here.
bool InputIdentity::nameStillLeadsHere() const {
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) return false;
  return st.st_dev == dev_ && st.st_ino == ino_ &&
         static_cast<std::uint64_t>(st.st_size) == size_ && sameTime(st.st_mtim, mtime_);
}

// Returns true only when removal was wanted but the name no longer leads to the converted file,
// which is then left in place. A throw from any step before the deletion leaves the input
// undeleted.
bool commitConversion(const InputIdentity* input, const std::function<void()>& beforeCommit,
                      const std::function<void()>& commit, const InputRemoval& removal) {
  if (beforeCommit) beforeCommit();
  if (input) input->checkUnchanged();
  commit();
  if (!removal.wanted || !input) return false;
  if (!input->nameStillLeadsHere()) return true;
  DeleteOptions del;
  del.wipe = removal.wipe;
  del.withCompanion = removal.withCompanion;
  FileDelete(input->path(), del);
  return false;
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
    // The thread uses fd_, so it must have ended before the descriptor is closed.
    thread_.join();
  }
  if (fd_ >= 0) ::close(fd_);
}

// With 8 MiB steps, calls at 5, 9, 16 and 17 MiB wake the thread at 9 and 17 only. asked_ stays on
// the caller's side and needs no lock; end_ is shared.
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
    // The kernel call may block, so the lock is released to keep written() from waiting; ends
    // announced meanwhile merge into the next range.
    lock.unlock();
    // Only a hint: a failure here shows in the write or the flush.
    ::sync_file_range(fd_, static_cast<off_t>(started), static_cast<off_t>(end - started),
                      SYNC_FILE_RANGE_WRITE);
    started = end;
    lock.lock();
  }
}

EncryptedOutput::EncryptedOutput(const std::string& target, const OutputOptions& options)
    : file_(std::make_unique<AtomicOutput>(target, options)),
      zeros_(std::make_unique<ZeroMapMake>(text::changeExtension(target, text::kZeroListExt),
                                           file_->finalMode())),
      writeback_(std::make_unique<OutputWriteback>(*file_)) {}

EncryptedOutput::~EncryptedOutput() = default;

void EncryptedOutput::startSeal() {
  seal_ = std::make_unique<secfile::IntegrityHasher>();
}

// Needs an earlier startSeal(). The seal text goes straight to the file, since it cannot be part
// of its own digest, and later writes are no longer hashed.
void EncryptedOutput::writeSeal() {
  const std::string seal = secfile::sealText(seal_->digest());
  file_->write(seal.data(), seal.size());
  seal_.reset();
}

void EncryptedOutput::write(const void* data, std::size_t n) {
  if (seal_) seal_->update(data, n);
  file_->write(data, n);
}

// Pieces are hashed in the order they are written, so the digest matches the file's byte sequence.
void EncryptedOutput::writeSlot(const PipelineSlot& slot) {
  iov_.clear();
  for (const PipelinePiece& p : slot.pieces) {
    iov_.push_back({const_cast<unsigned char*>(slot.out.data()) + p.outAt, p.outLen});
    if (seal_) seal_->update(slot.out.data() + p.outAt, p.outLen);
  }
  file_->writeBlocks(iov_.data(), iov_.size());
  writeback_->written(file_->size());
}

std::uint64_t EncryptedOutput::size() const {
  return file_->size();
}

bool EncryptedOutput::commit(const InputIdentity* input, const std::function<void()>& beforeCommit,
                             const InputRemoval& removal) {
  // Both files are finished before the last input check, which keeps little work between that
  // check and the commit.
  file_->finish();
  zeros_->finish();
  return commitConversion(
      input, beforeCommit, [this] { commitPair(*file_, *zeros_); }, removal);
}

}  // namespace rokuza::fileops
