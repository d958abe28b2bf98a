// ShuffleEnc / ShuffleDec: the data bytes of a block are stored in an order
// given by a permutation that the block carries as its position bytes.
#include <cstring>

#include "cipher/block_frame.h"
#include "cipher/cipher.h"

namespace rokuza::cipher {

namespace {

constexpr std::size_t kLastBelow = 249;  // a remainder this short is the last block

// Free slots 2..L of one block.  next(j) gives the slot the linear probe
// "from j upwards, from L back to 2" would stop at, in a few word steps.
class FreeSlots {
 public:
  explicit FreeSlots(std::size_t len) {
    // Slots 2..len are free (len <= 249 < 256).
    for (std::size_t w = 0; w < 4; ++w) {
      const std::size_t lo = 64 * w;
      std::uint64_t bits = 0;
      for (std::size_t b = 0; b < 64; ++b)
        if (lo + b >= 2 && lo + b <= len) bits |= std::uint64_t{1} << b;
      words_[w] = bits;
    }
  }
  // j in 1..L; at least one slot must be free.
  std::size_t take(std::size_t j) {
    std::size_t w = j >> 6;
    std::uint64_t bits = words_[w] & (~std::uint64_t{0} << (j & 63));
    while (bits == 0) {
      w = (w + 1) & 3;  // past the last word: wrap to slot 2 (0 and 1 are never free)
      bits = words_[w];
    }
    const std::size_t slot = 64 * w + static_cast<std::size_t>(__builtin_ctzll(bits));
    words_[w] &= ~(bits & (0 - bits));  // the slot is taken now
    return slot;
  }

 private:
  std::uint64_t words_[4];
};

}  // namespace

std::size_t ShuffleEnc(Random& rng, const std::uint8_t* src, std::size_t n, std::uint8_t* dst) {
  std::size_t consumed = 0, o = 0;
  do {
    const std::size_t remaining = n - consumed;
    std::size_t len;
    std::uint8_t marker;
    if (remaining < kLastBelow) {
      len = remaining + 1;
      marker = frame::kLastMarker;
    } else {
      len = rng.rand(150) + 100;  // drawn before the marker
      marker = static_cast<std::uint8_t>(rng.rand(250) + 3);
    }
    std::uint8_t* blk = dst + o;
    const std::uint8_t* data = src + consumed;
    blk[0] = static_cast<std::uint8_t>(len + frame::kLengthBias);
    blk[len] = marker;
    FreeSlots slots(len);
    for (std::size_t v = 2; v <= len; ++v) {
      const std::size_t j = slots.take(rng.rand(static_cast<std::uint32_t>(len)) + 1);
      // Slot j is position byte j - 1, which belongs to data byte j - 1.
      blk[j - 1] = static_cast<std::uint8_t>(v);
      blk[len + v - 1] = data[j - 2];
    }
    o += 2 * len;
    consumed += len - 1;
  } while (consumed < n);
  dst[o] = 0;
  return o;
}

std::optional<std::size_t> ShuffleDec(const std::uint8_t* src, std::size_t n, std::uint8_t* dst) {
  if (n == 0) return std::nullopt;
  // seen[v] == stamp: position v already used in the current block.
  std::uint16_t seen[256];
  std::memset(seen, 0, sizeof seen);
  std::uint16_t stamp = 0;
  std::size_t p = 0, o = 0;
  bool bad = false;
  while (p < n && !bad) {
    const std::size_t len = frame::blockLength(src, n, p);
    if (len == 0) {
      bad = true;
      break;
    }
    if (++stamp == 0) {
      std::memset(seen, 0, sizeof seen);
      stamp = 1;
    }
    const std::uint8_t* blk = src + p;
    std::uint8_t* out = dst + o;
    unsigned dup = 0;
    for (std::size_t i = 1; i < len; ++i) {
      const std::size_t pos = blk[i];
      if (pos - 2 > len - 2) {  // outside 2..L (also catches 0 and 1)
        bad = true;
        break;
      }
      dup |= seen[pos] == stamp;
      seen[pos] = stamp;
      out[i - 1] = blk[len + pos - 1];
    }
    if (dup) bad = true;
    o += len - 1;
    p += 2 * len;
  }
  if (bad) {
    dst[0] = 0;
    return std::nullopt;
  }
  dst[o] = 0;
  if (std::memchr(dst, 0, o) != nullptr) return std::nullopt;
  return o;
}

}  // namespace rokuza::cipher
