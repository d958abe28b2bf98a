#pragma once
// File descriptors owned for one operation.  Every failure becomes a
// UserError that names the file and gives the system's reason in Japanese.
#include <sys/types.h>
#include <sys/uio.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/io_reason.h"

namespace rokuza::fileops {

using base::ioReason;
// "message (reason)".
[[noreturn]] void throwIo(const std::string& message, int err);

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
  std::uint64_t size() const { return size_; }
  dev_t device() const { return dev_; }
  ino_t inode() const { return ino_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
};

// The path a write to `path` should replace: a symbolic link is followed to
// the file it names, as writing through it would.
std::string writeTarget(const std::string& path);

// A new content for a file, written to a temporary file beside it and
// renamed over it only by commit(), after everything is flushed to the disk.
// Destroyed without commit(), it removes the temporary file and the target
// stays as it was.
class AtomicOutput {
 public:
  // createMessage: the error text when the temporary file cannot be made
  // (default "ファイル <target> を作成できません").  A new file gets `mode`
  // less the umask; an existing one keeps its permissions.
  explicit AtomicOutput(const std::string& target, const std::string& createMessage = {},
                        mode_t mode = 0666);

  ~AtomicOutput();
  AtomicOutput(const AtomicOutput&) = delete;
  AtomicOutput& operator=(const AtomicOutput&) = delete;

  void write(const void* data, std::size_t n);
  // Many blocks at once, without copying them.
  void writeBlocks(const struct iovec* blocks, std::size_t count);
  std::uint64_t size() const { return written_ + used_; }
  // Cuts the content to len bytes (len <= size()).
  void truncate(std::uint64_t len);
  // Flushes and syncs; after it only the rename is left.
  void finish();
  // finish() when not yet done, then renames over the target.
  void commit();
  const std::string& target() const { return target_; }
  const std::string& tempPath() const { return temp_; }

 private:
  void flushBuffer();
  void writeRaw(const unsigned char* p, std::size_t n);

  [[noreturn]] void fail(int err);

  std::string target_;
  std::string temp_;
  int fd_ = -1;
  std::vector<unsigned char> buf_;
  std::size_t used_ = 0;

  std::uint64_t written_ = 0;
  bool finished_ = false;
  bool committed_ = false;
};

// Makes a completed rename durable.
void syncDirectoryOf(const std::string& path);

// Removes the temporary files of every AtomicOutput not yet committed or
// destroyed.  Async-signal-safe: for a handler that ends the process, so
// that an interrupted conversion leaves no partial copy behind.
void removePendingOutputs() noexcept;

}  // namespace rokuza::fileops
