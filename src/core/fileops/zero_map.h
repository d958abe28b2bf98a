#pragma once
// The zero-byte list (".SCX") beside a directly encrypted file: the offsets of
// the source's zero bytes, in increasing order, as 32-bit little-endian
// signed integers.  An offset of 2^31 or more cannot be held that way: the
// list then goes on after the value -1 (which no offset can be) with the
// remaining offsets as 64-bit little-endian integers.  Lists of files under
// 2 GiB are exactly the plain 32-bit form.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/translation.h"

namespace rokuza::base {
class AtomicOutput;
}

namespace rokuza::fileops {

using base::AtomicOutput;

inline constexpr std::uint64_t kNarrowLimit = 0x80000000ull;  // first offset needing 64 bits

// Encodes offsets onto a byte string (appends).  Offsets must increase.
class ZeroMapEncoder {
 public:
  void add(std::uint64_t offset, std::string& out);

 private:
  bool wide_ = false;
};

// Decodes a list fed in arbitrary slices; throws UserError(message) for
// bytes no writer made: a negative value other than the one escape, offsets
// that do not increase, a wide offset below 2^31, an escape with nothing
// after it, or a value cut short at the end.
class ZeroMapDecoder {
 public:
  explicit ZeroMapDecoder(
      std::string damagedMessage = base::translate("ゼロバイト一覧ファイルが不正です"));
  // Appends the offsets completed by these bytes.
  void feed(std::string_view bytes, std::vector<std::uint64_t>& out);
  void finish() const;

 private:
  [[noreturn]] void damaged() const;
  std::string message_;
  unsigned char pending_[8] = {};
  std::size_t pendingLen_ = 0;
  bool wide_ = false;
  bool wideSeen_ = false;
  bool any_ = false;
  std::uint64_t last_ = 0;
};

std::string encodeZeroMap(const std::vector<std::uint64_t>& offsets);
std::vector<std::uint64_t> decodeZeroMap(std::string_view bytes);

// Writes the list of an encryption as the source streams past: replaces
// each zero byte of a piece by 0x01 and records it.  The list file is made
// (beside the output, through a temporary file) only at the first zero.
class ZeroMapMake {
 public:
  // mode: the list's permissions, those of the file it goes with.
  explicit ZeroMapMake(std::string listPath, mode_t mode = 0666);
  ~ZeroMapMake();
  // data: source bytes [at, at + n); zero bytes become 0x01.
  void scan(std::uint64_t at, unsigned char* data, std::size_t n);
  bool found() const { return out_ != nullptr; }
  std::uint64_t count() const { return count_; }
  // Flushes the list to its temporary file and syncs it.
  void finish();
  // Renames the list into place, or removes an old list when no zero byte
  // was found.
  void commit();
  // The list (one was found) under another name beside its own.
  void commitAs(const std::string& path);
  const std::string& listPath() const { return path_; }

 private:
  void flush();
  std::string path_;
  mode_t mode_;
  std::unique_ptr<AtomicOutput> out_;
  ZeroMapEncoder enc_;
  std::string buf_;
  std::uint64_t count_ = 0;
};

// Puts the zero bytes of a list back into decoded data as it streams past,
// and checks that the list belongs to the data: each listed place must hold
// the 0x01 the encryption put there, and no offset may lie past the end.
class ZeroMapRestore {
 public:
  // A missing list file means nothing to restore.
  explicit ZeroMapRestore(std::string listPath);
  ~ZeroMapRestore();
  bool active() const { return fd_ >= 0; }
  // data: output bytes [at, at + n), in order.
  void apply(std::uint64_t at, unsigned char* data, std::size_t n);
  // The output's final length; throws when offsets remain at or past it.
  void finish(std::uint64_t length);
  std::uint64_t restored() const { return restored_; }

 private:
  bool fill();
  [[noreturn]] void mismatch() const;
  std::string path_;
  int fd_ = -1;
  ZeroMapDecoder dec_;
  std::vector<std::uint64_t> queue_;
  std::size_t head_ = 0;
  bool eof_ = false;
  std::uint64_t restored_ = 0;
  std::uint64_t lastApplied_ = 0;
};

}  // namespace rokuza::fileops
