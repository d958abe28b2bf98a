/*
 * Writes and reads the list of zero-byte offsets that goes with an encrypted file. While
 * encrypting, ZeroMapMake turns each zero byte into 0x01 and passes its offset through the encoder
 * to a buffered output, which commit() puts in place. While decrypting, ZeroMapRestore reads the
 * list in chunks through the decoder into a queue and turns the listed bytes back into zeros.
 * Pieces must arrive in order on both sides, and finish() ends the checks.
 */
#include "core/fileops/zero_map.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/base/atomic_output.h"
#include "core/base/error.h"
#include "core/base/translation.h"
#include "core/fileops/posix_file.h"

namespace rokuza::fileops {

namespace {

constexpr std::size_t kListChunk = 64 * 1024;

void putLe(std::string& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint64_t getLe(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

// Once wide, the encoder stays wide, which increasing offsets allow. Offsets 5 and 0x80000000 give
// 05 00 00 00, then the escape FF FF FF FF, then 00 00 00 80 00 00 00 00.
void ZeroMapEncoder::add(std::uint64_t offset, std::string& out) {
  if (!wide_ && offset >= kNarrowLimit) {
    putLe(out, 0xFFFFFFFFu, 4);
    wide_ = true;
  }
  putLe(out, offset, wide_ ? 8 : 4);
}

ZeroMapDecoder::ZeroMapDecoder(std::string damagedMessage) : message_(std::move(damagedMessage)) {}

void ZeroMapDecoder::damaged() const {
  throw UserError(message_, ErrorKind::Damaged);
}

void ZeroMapDecoder::feed(std::string_view bytes, std::vector<std::uint64_t>& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  while (n > 0) {
    const std::size_t width = wide_ ? 8 : 4;
    const unsigned char* value;
    if (pendingLen_ == 0 && n >= width) {
      value = p;
      p += width;
      n -= width;
    } else {
      // A value split between two slices is gathered in pending_. With 3 of 4 bytes held, one more
      // is taken and the value is complete; if the slice runs out first, the bytes wait for the
      // next feed().
      std::size_t take = std::min(width - pendingLen_, n);
      std::memcpy(pending_ + pendingLen_, p, take);
      pendingLen_ += take;
      p += take;
      n -= take;
      if (pendingLen_ < width) break;
      pendingLen_ = 0;
      value = pending_;
    }
    std::uint64_t v = getLe(value, static_cast<int>(width));
    if (!wide_) {
      if (v == 0xFFFFFFFFu) {
        wide_ = true;
        continue;
      }
      if (v & 0x80000000u) damaged();
    } else if (v >> 63 || v < kNarrowLimit) {
      damaged();  // the writer goes wide only for offsets that need it
    } else {
      wideSeen_ = true;
    }
    // any_ is needed because last_ starts at 0, and a first offset of 0 is valid. The check also
    // spans the switch to wide values.
    if (any_ && v <= last_) damaged();
    any_ = true;
    last_ = v;
    out.push_back(v);
  }
}

void ZeroMapDecoder::finish() const {
  if (pendingLen_ != 0 || (wide_ && !wideSeen_)) damaged();
}

std::string encodeZeroMap(const std::vector<std::uint64_t>& offsets) {
  std::string out;
  ZeroMapEncoder enc;
  for (auto o : offsets) enc.add(o, out);
  return out;
}

std::vector<std::uint64_t> decodeZeroMap(std::string_view bytes) {
  std::vector<std::uint64_t> out;
  ZeroMapDecoder dec;
  dec.feed(bytes, out);
  dec.finish();
  return out;
}

// --- writing during an encryption ---

ZeroMapMake::ZeroMapMake(std::string listPath, mode_t mode)
    : path_(std::move(listPath)), mode_(mode) {}
ZeroMapMake::~ZeroMapMake() = default;

// A 0x01 already in the source is left alone and not listed, so only the list tells it from a
// replaced zero. With at = 100, a zero at data[3] is recorded as 103.
void ZeroMapMake::scan(std::uint64_t at, unsigned char* data, std::size_t n) {
  unsigned char* p = data;
  unsigned char* end = data + n;
  while (p < end) {
    auto* z = static_cast<unsigned char*>(std::memchr(p, 0, static_cast<std::size_t>(end - p)));
    if (!z) break;
    *z = 0x01;
    if (!out_) {
      // A list is never written through a symbolic link: the link's file is
      // not this conversion's.
      base::OutputOptions o;
      o.createMessage =
          base::formatText(base::translate("ゼロバイト一覧ファイル %1 を作成できません"), {path_});
      o.noFollow = true;
      o.mode = mode_;
      o.applyUmask = false;
      o.keepExistingMode = false;
      out_ = std::make_unique<AtomicOutput>(path_, o);
    }
    enc_.add(at + static_cast<std::uint64_t>(z - data), buf_);
    ++count_;
    if (buf_.size() >= kListChunk) flush();
    p = z + 1;
  }
}

void ZeroMapMake::flush() {
  if (out_ && !buf_.empty()) out_->write(buf_.data(), buf_.size());
  buf_.clear();
}

void ZeroMapMake::finish() {
  if (!out_) return;
  flush();
  out_->finish();
}

void ZeroMapMake::commit() {
  if (out_) {
    finish();
    out_->commit();
    return;
  }
  // The stale list of a replaced file goes; a link there is refused, never
  // followed to delete another file.
  base::removeRegularFile(path_, base::translate("ゼロバイト一覧ファイル"));
}

void ZeroMapMake::commitAs(const std::string& path) {
  finish();
  out_->commitAs(path);
}

// --- restoring during a decryption ---

ZeroMapRestore::ZeroMapRestore(std::string listPath)
    : path_(std::move(listPath)),
      dec_(base::formatText(base::translate("ゼロバイト一覧ファイル %1 が不正です"), {path_})) {
  // O_NONBLOCK keeps the open from hanging if the path is a FIFO with no writer.
  fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) {
    // fd_ stays -1 here, so active() is false and apply() and finish() do nothing.
    if (errno == ENOENT) return;
    throwIo(
        base::formatText(base::translate("ゼロバイト一覧ファイル %1 を読み込めません"), {path_}),
        errno);
  }
}

ZeroMapRestore::~ZeroMapRestore() {
  if (fd_ >= 0) ::close(fd_);
}

void ZeroMapRestore::mismatch() const {
  throw UserError(base::formatText(
      base::translate("ゼロバイト一覧ファイル %1 はこの暗号化ファイルのものではありません"),
      {path_}));
}

// True means bytes were read, not that an offset was queued: a chunk may complete no value.
// Callers therefore test the queue again and loop.
bool ZeroMapRestore::fill() {
  if (eof_) return false;
  if (head_ > 0) {
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }
  std::string chunk(kListChunk, '\0');
  ssize_t r;
  do {
    r = ::read(fd_, chunk.data(), chunk.size());
  } while (r < 0 && errno == EINTR);
  if (r < 0)
    throwIo(
        base::formatText(base::translate("ゼロバイト一覧ファイル %1 を読み込めません"), {path_}),
        errno);
  if (r == 0) {
    eof_ = true;
    dec_.finish();
    return false;
  }
  dec_.feed(std::string_view(chunk.data(), static_cast<std::size_t>(r)), queue_);
  return true;
}

// With at = 100 and n = 50, a queued 103 needs data[3] to be 0x01 and makes it 0, while 160 stays
// queued for a later piece.
void ZeroMapRestore::apply(std::uint64_t at, unsigned char* data, std::size_t n) {
  if (!active()) return;
  const std::uint64_t end = at + n;
  for (;;) {
    if (head_ == queue_.size()) {
      if (!fill()) return;
      continue;
    }
    std::uint64_t off = queue_[head_];
    if (off >= end) return;
    if (off < at) mismatch();  // cannot happen for increasing offsets fed in order
    unsigned char& b = data[off - at];
    if (b != 0x01) mismatch();
    b = 0;
    ++head_;
    ++restored_;
    lastApplied_ = off;
  }
}

void ZeroMapRestore::finish(std::uint64_t length) {
  if (!active()) return;
  // restored_ guards the initial lastApplied_ of 0, which would otherwise reject an empty output
  // with an empty list.
  if (restored_ > 0 && lastApplied_ >= length) mismatch();
  // Reads on until an offset turns up or the list ends. Reaching the end also runs the decoder's
  // finish(), so a list cut inside a value is rejected even if no offset is left over.
  while (head_ == queue_.size() && fill()) {
  }
  if (head_ < queue_.size()) mismatch();
}

}  // namespace rokuza::fileops
