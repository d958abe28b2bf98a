// Seeding of the program's random source; the draws are inline in cipher.h.
#include "core/cipher/cipher.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rokuza::cipher {

namespace {

// The program's fixed starting state: never reseeded, so a fresh run repeats
// its draws.
constexpr std::uint64_t kFixedSeed = 0x526F6B757A610001ULL;

std::uint64_t splitmix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

Random::Random() : Random(kFixedSeed) {}

Random::Random(std::uint64_t seed) {
  // splitmix64 never yields four zero words, which xoshiro cannot leave.
  for (auto& w : s_) w = splitmix64(seed);
}

namespace {

// One xoshiro256** step on a state held in locals.
inline std::uint64_t step(std::uint64_t& s0, std::uint64_t& s1, std::uint64_t& s2,
                          std::uint64_t& s3) {
  const std::uint64_t result = ((s1 * 5) << 7 | (s1 * 5) >> 57) * 9;
  const std::uint64_t t = s1 << 17;
  s2 ^= s0;
  s3 ^= s1;
  s1 ^= s2;
  s0 ^= s3;
  s2 ^= t;
  s3 = s3 << 45 | s3 >> 19;
  return result;
}

}  // namespace

void Random::fill(std::uint32_t n, std::size_t count, std::uint8_t* out) {
  std::size_t i = 0;
  while (i < count && left_ != 0) out[i++] = static_cast<std::uint8_t>(rand(n));
    // The chunks of two outputs at a time, eight draws side by side, with the
    // state in locals that the stores to out cannot alias.  When one of the
    // eight might be rejected, the state goes back and those draws are made
    // one by one by rand() instead.
#if defined(__SSE2__)
  std::uint64_t s0 = s_[0], s1 = s_[1], s2 = s_[2], s3 = s_[3];
  const __m128i bound = _mm_set1_epi16(static_cast<short>(n));
  const __m128i mask = _mm_set1_epi16(static_cast<short>(mask_));
  const __m128i zero = _mm_setzero_si128();
  while (i + 8 <= count) {
    const std::uint64_t k0 = s0, k1 = s1, k2 = s2, k3 = s3;
    const std::uint64_t x0 = step(s0, s1, s2, s3);
    const std::uint64_t x1 = step(s0, s1, s2, s3);
    const __m128i c =
        _mm_xor_si128(_mm_set_epi64x(static_cast<long long>(x1), static_cast<long long>(x0)), mask);
    const __m128i low = _mm_mullo_epi16(c, bound);
    // low < n in some lane: that chunk may fall in the rejection zone.
    if (__builtin_expect(
            _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(bound, low), zero)) != 0xFFFF, 0)) {
      s_[0] = k0, s_[1] = k1, s_[2] = k2, s_[3] = k3;
      for (std::size_t d = 0; d < 8; ++d) out[i++] = static_cast<std::uint8_t>(rand(n));
      while (i < count && left_ != 0) out[i++] = static_cast<std::uint8_t>(rand(n));
      s0 = s_[0], s1 = s_[1], s2 = s_[2], s3 = s_[3];
      continue;
    }
    const __m128i draws = _mm_mulhi_epu16(c, bound);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(draws, draws));
    i += 8;
  }
  s_[0] = s0, s_[1] = s1, s_[2] = s2, s_[3] = s3;
#endif
  while (i < count) out[i++] = static_cast<std::uint8_t>(rand(n));
}

Random Random::repeating(std::uint16_t chunk) {
  Random r;
  // xoshiro's all-zero state is a fixed point with output zero.
  for (auto& w : r.s_) w = 0;
  r.mask_ = chunk;
  return r;
}

}  // namespace rokuza::cipher
