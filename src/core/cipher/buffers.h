#pragma once
// The program's two long-lived work buffers (the engine owns the third, its
// stage buffer).  Allocated once by whoever owns them (the GUI at start).
//
//   plain:  kPlainBufSize = 32000 bytes: up to 31999 bytes of text + zero.
//   cipher: kWorkCipherBufSize = 69263 bytes.  64000 hold every result of
//           types 1, 2 and 4 to 8 within their input limits, but a Type3
//           text of 30000 bytes can need 69262 bytes in the worst case
//           (30000 -> 34286 after GroupAddEnc -> 69262 after ShuffleEnc with
//           its shortest blocks), so the encoded side is sized for that.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/cipher/bounds.h"
#include "core/cipher/cipher.h"

namespace rokuza::cipher {

inline constexpr std::size_t kTypeLimitLong = 30000;   // types 3 to 5
inline constexpr std::size_t kTypeLimitShort = 15000;  // types 6 to 8

inline constexpr std::size_t kWorkCipherBufSize = std::max(
    {kCipherBufSize, bounds::encoded(3, kTypeLimitLong) + 1, bounds::encoded(5, kTypeLimitLong) + 1,
     bounds::encoded(8, kTypeLimitShort) + 1, bounds::encoded(2, kPlainBufSize - 1) + 1});
static_assert(kWorkCipherBufSize == 69263);

struct WorkBuffers {
  std::vector<std::uint8_t> plain = std::vector<std::uint8_t>(kPlainBufSize);
  std::vector<std::uint8_t> cipher = std::vector<std::uint8_t>(kWorkCipherBufSize);
};

}  // namespace rokuza::cipher
