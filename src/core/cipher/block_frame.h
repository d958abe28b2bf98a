#pragma once
// The block frame shared by RandOffsetEnc and ShuffleEnc: byte 0 is L + 3,
// bytes 1..L-1 control bytes, byte L the marker, bytes L+1..2L-1 the data.
#include <cstddef>
#include <cstdint>

#include "core/cipher/cipher.h"

namespace rokuza::cipher::frame {

inline constexpr std::uint8_t kLastMarker = 1;
inline constexpr std::uint8_t kLengthBias = 3;

// L of the block at p, or 0 when the block is not a well-formed frame inside
// src[0, n): length byte below 4, or 2L bytes not all there.
inline std::size_t blockLength(const std::uint8_t* src, std::size_t n, std::size_t p) {
  if (src[p] <= kLengthBias) return 0;
  const std::size_t len = src[p] - kLengthBias;
  return 2 * len <= n - p ? len : 0;
}

// L and marker of the next block: a remainder shorter than lastBelow is the
// last block (L = remaining + 1, marker 1); otherwise L = rand(span) + minLen
// and the marker rand(250) + 3, drawn in this order.
struct Head {
  std::size_t len;
  std::uint8_t marker;
};
inline Head nextHead(Random& rng, std::size_t remaining, std::size_t lastBelow, std::uint32_t span,
                     std::size_t minLen) {
  if (remaining < lastBelow) return {remaining + 1, kLastMarker};
  const std::size_t len = rng.rand(span) + minLen;
  return {len, static_cast<std::uint8_t>(rng.rand(250) + 3)};
}

}  // namespace rokuza::cipher::frame
