#pragma once
// File descriptors owned for one operation.  Every failure becomes a
// UserError that names the file and gives the system's reason in Japanese.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/base/atomic_output.h"
#include "core/base/io_reason.h"

namespace rokuza::fileops {

using base::ioReason;
using base::throwIo;  // "message (reason)"

// Reads up to n bytes from fd, fewer only at its end.  A descriptor left
// non-blocking by whoever opened it is waited for.  Throws
// UserError(failure + reason).
std::size_t readFully(int fd, void* buf, std::size_t n, const std::string& failure);
// Waits until fd is ready for events (POLLIN, POLLOUT).
void waitUntilReady(int fd, short events);

// A regular file opened for reading.
class InputFile {
 public:
  // Throws UserError(openMessage + reason) when it cannot be opened or is not
  // a regular file; openMessage defaults to "ファイル <path> は開けません".
  explicit InputFile(const std::string& path, const std::string& openMessage = {});
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Reads up to n bytes; fewer only at the end of the file.
  std::size_t read(void* buf, std::size_t n);
  // The last n bytes of the file as it was opened (fewer when it is
  // shorter); the position of read() stays.
  std::string tail(std::size_t n);
  std::uint64_t size() const { return size_; }
  dev_t device() const { return dev_; }
  ino_t inode() const { return ino_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string readFailure_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
};

// The one file layer lives in core/base; the conversion code names it here.
using base::AtomicOutput;
using base::OutputOptions;
using base::removePendingOutputs;
using base::removeRegularFile;
using base::syncDirectoryOf;
using base::writeTarget;

}  // namespace rokuza::fileops
