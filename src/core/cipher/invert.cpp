// SecInvert: 0xFF stays, every other byte b becomes 255 - b.
#include <cstring>

#include "core/cipher/cipher.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rokuza::cipher {

std::size_t SecInvert(const std::uint8_t* src, std::size_t n, std::uint8_t* dst) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // ~b, except that 0xFF (whose complement would be zero) stays 0xFF.
  const __m128i ones = _mm_set1_epi8(static_cast<char>(0xFF));
  for (; i + 16 <= n; i += 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i r = _mm_or_si128(_mm_xor_si128(b, ones), _mm_cmpeq_epi8(b, ones));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), r);
  }
#endif
  for (; i < n; ++i) {
    const std::uint8_t b = src[i];
    dst[i] = b == 0xFF ? b : static_cast<std::uint8_t>(255 - b);
  }
  dst[n] = 0;
  return n;
}

}  // namespace rokuza::cipher
