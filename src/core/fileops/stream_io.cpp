/*
 * Streams content to and from descriptors. StreamOutput keeps the newest bytes in held_ and sends
 * older ones on, so that between successful calls size_ equals sent_ plus the length of held_.
 * Truncation works only within the held part, and finish() sends what remains.
 */
#include "core/fileops/stream_io.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "core/base/error.h"
#include "core/base/iovec_steps.h"
#include "core/base/translation.h"
#include "core/fileops/direct_convert.h"
#include "core/fileops/posix_file.h"

namespace rokuza::fileops {

StreamOutput::StreamOutput(int fd, std::string label, std::size_t holdBack)
    : fd_(fd), label_(std::move(label)), holdBack_(holdBack) {}

void StreamOutput::writeAll(std::vector<struct iovec>& iov) {
  if (int err = base::writeAllBlocks(fd_, iov, sent_))
    throwIo(base::formatText(base::translate("%1に書き込めません"), {label_}), err);
}

// With holdBack_ 10, 8 bytes held and 5 incoming, 13 are available and 3 go out, all from held_;
// the other 5 held bytes and the 5 new ones stay.
void StreamOutput::writeBlocks(const struct iovec* blocks, std::size_t count) {
  std::size_t incoming = 0;
  for (std::size_t i = 0; i < count; ++i) incoming += blocks[i].iov_len;
  size_ += incoming;
  const std::size_t avail = held_.size() + incoming;
  if (avail <= holdBack_) {
    for (std::size_t i = 0; i < count; ++i)
      held_.append(static_cast<const char*>(blocks[i].iov_base), blocks[i].iov_len);
    return;
  }
  // Everything but the last holdBack_ bytes goes out: the held bytes first,
  // then the blocks as they are, without copying them.
  std::size_t left = avail - holdBack_;
  std::vector<struct iovec> iov;
  iov.reserve(count + 1);
  const std::size_t fromHeld = std::min(left, held_.size());
  // This entry points into held_, which must stay unchanged until writeAll() returns.
  if (fromHeld) iov.push_back({held_.data(), fromHeld});
  left -= fromHeld;
  std::size_t i = 0, off = 0;
  // Stays within the blocks, since left is now at most the incoming byte count.
  while (left > 0) {
    const std::size_t take = std::min(left, blocks[i].iov_len - off);
    iov.push_back({static_cast<char*>(blocks[i].iov_base) + off, take});
    left -= take;
    off += take;
    if (off == blocks[i].iov_len) {
      ++i;
      off = 0;
    }
  }
  writeAll(iov);
  std::string rest = held_.substr(fromHeld);
  // off applies only to the block that was cut in the middle; later blocks are kept whole.
  for (; i < count; ++i, off = 0)
    rest.append(static_cast<const char*>(blocks[i].iov_base) + off, blocks[i].iov_len - off);
  held_ = std::move(rest);
}

void StreamOutput::truncate(std::uint64_t len) {
  // With 100 bytes written and 90 sent, only lengths from 90 to 100 are accepted.
  if (len > size_ || len < sent())
    throw UserError(base::formatText(base::translate("%1の内容はもう短くできません"), {label_}));
  held_.resize(static_cast<std::size_t>(len - sent()));
  size_ = len;
}

void StreamOutput::finish() {
  // Makes a repeated call harmless, as when commit() follows finish().
  if (held_.empty()) return;
  std::vector<struct iovec> iov{{held_.data(), held_.size()}};
  writeAll(iov);
  held_.clear();
}

// Call it only inside a catch block: with nothing sent, the bare throw passes on the current
// exception.
void rethrowStreamed(const UserError& e, const StreamOutput* stream, const std::string& label) {
  if (stream && stream->sent() > 0)
    throw UserError(std::string(e.what()) + "\n" +
                        base::formatText(base::translate(kStreamedOutputUnsound), {label}),
                    e.kind());
  throw;
}

void DiscardSink::writeBlocks(const struct iovec* blocks, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) size_ += blocks[i].iov_len;
}

StreamInput::StreamInput(int fd, std::string label)
    : fd_(fd),
      label_(std::move(label)),
      readFailure_(base::formatText(base::translate("%1を読み込めません"), {label_})) {}

std::size_t StreamInput::read(void* buf, std::size_t n) {
  return readFully(fd_, buf, n, readFailure_);
}

}  // namespace rokuza::fileops
