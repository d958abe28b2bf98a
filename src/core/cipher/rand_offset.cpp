// RandOffsetEnc / RandOffsetDec: every data byte is moved up or down by a
// random amount that the block carries beside it as a key byte.
#include <cstring>

#include "core/cipher/block_frame.h"
#include "core/cipher/cipher.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rokuza::cipher {

namespace {
constexpr std::size_t kLastBelow = 99;  // a remainder this short is the last block
constexpr unsigned kKeyBase = 130;
}  // namespace

std::size_t RandOffsetEnc(Random& rng, const std::uint8_t* src, std::size_t n, std::uint8_t* dst) {
  std::uint8_t draw[kLastBelow];  // rand(120) of each data byte, in order
  std::size_t consumed = 0, o = 0;
  do {
    const auto [len, marker] = frame::nextHead(rng, n - consumed, kLastBelow, 80, 20);
    const std::size_t cnt = len - 1;
    rng.fill(120, cnt, draw);
    std::uint8_t* blk = dst + o;
    std::uint8_t* key = blk + 1;
    std::uint8_t* enc = blk + len + 1;
    const std::uint8_t* data = src + consumed;
    blk[0] = static_cast<std::uint8_t>(len + frame::kLengthBias);
    blk[len] = marker;
    std::size_t i = 0;
#if defined(__SSE2__)
    if (cnt >= 16) {
      const __m128i one = _mm_set1_epi8(1), base = _mm_set1_epi8(static_cast<char>(kKeyBase));
      const __m128i zero = _mm_setzero_si128();
      auto step = [&](std::size_t at) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const __m128i r =
            _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(draw + at)), one);
        const __m128i low = _mm_cmpeq_epi8(_mm_subs_epu8(d, base), zero);
        const __m128i shift =
            _mm_or_si128(_mm_and_si128(low, r), _mm_andnot_si128(low, _mm_sub_epi8(zero, r)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(key + at), _mm_add_epi8(base, shift));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(enc + at), _mm_add_epi8(d, shift));
      };
      for (; i + 16 <= cnt; i += 16) step(i);
      if (i < cnt) step(cnt - 16);  // overlapping last step, same bytes again
      i = cnt;
    }
#endif
    for (; i < cnt; ++i) {
      const unsigned d = data[i];
      const unsigned r = draw[i] + 1u;
      // Low bytes go up, high bytes go down, so e stays in 2..254.
      const unsigned shift = d <= kKeyBase ? r : 0u - r;
      key[i] = static_cast<std::uint8_t>(kKeyBase + shift);
      enc[i] = static_cast<std::uint8_t>(d + shift);
    }
    o += 2 * len;
    consumed += cnt;
  } while (consumed < n);
  dst[o] = 0;
  return o;
}

namespace {

// The encoder only makes a key 131..250 with a data byte 1..130, or a key
// 10..129 with a data byte 131..255; anything else (a zero result included)
// is damage.
inline bool pairValid(unsigned k, unsigned d) {
  return (k >= 131 && k <= 250) ? (d >= 1 && d <= kKeyBase) : (k >= 10 && k <= 129 && d > kKeyBase);
}

#if defined(__SSE2__)
// Lanes of x within [lo, hi] (unsigned) as all ones.
inline __m128i inRange(__m128i x, std::uint8_t lo, std::uint8_t hi) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i above = _mm_subs_epu8(x, _mm_set1_epi8(static_cast<char>(hi)));
  const __m128i below = _mm_subs_epu8(_mm_set1_epi8(static_cast<char>(lo)), x);
  return _mm_cmpeq_epi8(_mm_or_si128(above, below), zero);
}
#endif

}  // namespace

std::optional<std::size_t> RandOffsetDec(const std::uint8_t* src, std::size_t n,
                                         std::uint8_t* dst) {
  if (n == 0) return std::nullopt;
  std::size_t p = 0, o = 0;
  bool bad = false;
#if defined(__SSE2__)
  const __m128i base = _mm_set1_epi8(static_cast<char>(kKeyBase));
  __m128i valid = _mm_set1_epi8(static_cast<char>(0xFF));
#endif
  while (p < n) {
    const std::size_t len = frame::blockLength(src, n, p);
    if (len == 0) {
      dst[o] = 0;
      return std::nullopt;
    }
    const std::uint8_t* key = src + p + 1;
    const std::uint8_t* enc = src + p + len + 1;
    const std::size_t cnt = len - 1;
    std::uint8_t* out = dst + o;
    std::size_t i = 0;
#if defined(__SSE2__)
    auto step = [&](std::size_t at) {
      const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key + at));
      const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(enc + at));
      const __m128i d = _mm_add_epi8(_mm_sub_epi8(e, k), base);
      const __m128i ok =
          _mm_or_si128(_mm_and_si128(inRange(k, 131, 250), inRange(d, 1, kKeyBase)),
                       _mm_and_si128(inRange(k, 10, 129), inRange(d, kKeyBase + 1, 255)));
      valid = _mm_and_si128(valid, ok);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), d);
    };
    if (cnt >= 16) {
      for (; i + 16 <= cnt; i += 16) step(i);
      if (i < cnt) step(cnt - 16);  // overlapping last step, same bytes again
      i = cnt;
    }
#endif
    for (; i < cnt; ++i) {
      const std::uint8_t d = static_cast<std::uint8_t>(enc[i] - key[i] + kKeyBase);
      if (!pairValid(key[i], d)) bad = true;
      out[i] = d;
    }
    o += cnt;
    p += 2 * len;
  }
  dst[o] = 0;
#if defined(__SSE2__)
  if (_mm_movemask_epi8(valid) != 0xFFFF) bad = true;
#endif
  if (bad) return std::nullopt;
  return o;
}

}  // namespace rokuza::cipher
