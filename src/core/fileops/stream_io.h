#pragma once
// The two ends of a conversion that are not files of ours: an output sink
// (a file written atomically, or an open descriptor such as standard output)
// and an input read from an open descriptor of unknown size (a pipe).
#include <sys/uio.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/error.h"
#include "core/fileops/conversion_files.h"
#include "core/fileops/posix_file.h"

namespace rokuza::fileops {

// Where decoded content goes, block by block.  The last bytes may still be
// cut (a record that ends the content) until finish().
class ConversionSink {
 public:
  virtual ~ConversionSink() = default;
  virtual void writeBlocks(const struct iovec* blocks, std::size_t count) = 0;
  virtual std::uint64_t size() const = 0;
  virtual void truncate(std::uint64_t len) = 0;
  // Everything written and flushed.
  virtual void finish() = 0;
  // The content takes its name (files); for a stream the same as finish().
  virtual void commit() = 0;
};

// A file: written beside its target, renamed into place by commit(), with
// writeback as it goes.
class FileSink final : public ConversionSink {
 public:
  explicit FileSink(const std::string& target, const OutputOptions& options = {})
      : out_(target, options), writeback_(out_) {}
  void writeBlocks(const struct iovec* blocks, std::size_t count) override {
    out_.writeBlocks(blocks, count);
    writeback_.written(out_.size());
  }
  std::uint64_t size() const override { return out_.size(); }
  void truncate(std::uint64_t len) override { out_.truncate(len); }
  void finish() override { out_.finish(); }
  void commit() override { out_.commit(); }

 private:
  AtomicOutput out_;
  OutputWriteback writeback_;
};

// Writes to a descriptor it does not own, with no temporary and no rename.
// The last `holdBack` bytes stay in memory until finish(), so a record that
// ends the content can still be cut off before it reaches the reader.
class StreamOutput final : public ConversionSink {
 public:
  // label names the stream in messages ("標準出力").
  StreamOutput(int fd, std::string label, std::size_t holdBack);
  void writeBlocks(const struct iovec* blocks, std::size_t count) override;
  std::uint64_t size() const override { return size_; }
  // len may not fall into what already went out.
  void truncate(std::uint64_t len) override;
  void finish() override;
  void commit() override { finish(); }
  // Bytes the reader may have got: after a failed write, part of them.
  std::uint64_t sent() const { return sent_; }

 private:
  void writeAll(std::vector<struct iovec>& iov);
  int fd_;
  std::string label_;
  std::size_t holdBack_;
  std::string held_;
  std::uint64_t size_ = 0;
  std::uint64_t sent_ = 0;
};

// In the handler of a conversion's failure: rethrows it, with a note that
// the content `label` got is unsound when some had gone out already.
[[noreturn]] void rethrowStreamed(const UserError& e, const StreamOutput* stream,
                                  const std::string& label);

// Counts what would be written and keeps nothing: a first pass that only
// checks a file.
class DiscardSink final : public ConversionSink {
 public:
  void writeBlocks(const struct iovec* blocks, std::size_t count) override;
  std::uint64_t size() const override { return size_; }
  void truncate(std::uint64_t len) override { size_ = len; }
  void finish() override {}
  void commit() override {}

 private:
  std::uint64_t size_ = 0;
};

// Reads a descriptor it does not own to its end; no size is known before.
class StreamInput {
 public:
  StreamInput(int fd, std::string label);
  // Up to n bytes; fewer only at the end of the stream.
  std::size_t read(void* buf, std::size_t n);
  const std::string& label() const { return label_; }

 private:
  int fd_;
  std::string label_;
  std::string readFailure_;
};

}  // namespace rokuza::fileops
