#pragma once
// The one file layer's input: every file the program reads for the user
// (editor open, settings, password store, search headers) is opened here.
//
// - Only a regular file is read.  What the name leads to is taken from the
//   open descriptor (fstat) before any read, so a FIFO, a device or a
//   directory swapped in after a check is refused all the same.
// - The open never waits: O_NONBLOCK, so a FIFO without a writer or a
//   device cannot hold the program in open(); O_NOCTTY, so a terminal never
//   becomes the program's own.
// - A refusal says why in Japanese (the system's reason, or what kind of
//   file it is); the callers put it into their own message.
//
// The conversions read their input through fileops' own reader, which adds
// the identity checks a conversion needs.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

namespace rokuza::base {

class InputFile {
 public:
  // Never throws: ok() tells whether the file is open for reading.
  explicit InputFile(const std::string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&&) = delete;

  bool ok() const { return fd_ >= 0; }
  // Why the file is not open, or why the last read failed.
  const std::string& reason() const { return reason_; }
  // The open's or read's errno; 0 when the name leads to something other
  // than a regular file.
  int error() const { return error_; }
  bool missing() const;

  std::uint64_t size() const { return size_; }
  dev_t device() const { return dev_; }
  ino_t inode() const { return ino_; }

  // Reads up to n bytes, fewer only at the end of the file; false on a read
  // error (reason() says which).
  bool read(void* buf, std::size_t n, std::size_t& got);
  // Appends the rest of the file to out, at most limit bytes; false on a
  // read error.  A caller that must tell "larger than limit" asks limit + 1.
  bool readAll(std::string& out, std::size_t limit = std::numeric_limits<std::size_t>::max());

 private:
  void failed(int err);

  int fd_ = -1;
  int error_ = 0;
  std::string reason_;
  std::uint64_t size_ = 0;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
};

// Why a file of this st_mode is not read ("ディレクトリです", "名前付きパイプで、
// 通常のファイルではありません", ...); empty for a regular file.
std::string notRegularReason(mode_t mode);

}  // namespace rokuza::base
