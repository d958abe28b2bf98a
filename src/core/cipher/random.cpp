// Seeding of the program's random source; the draws are inline in cipher.h.
#include "core/cipher/cipher.h"
#include "core/cipher/cpu_avx512.h"
#include "core/cipher/cpu_path.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if ROKUZA_CIPHER_AVX2
#include <immintrin.h>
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

#if ROKUZA_CIPHER_AVX2
// Sixteen draws from four outputs at a time: the state steps stay scalar (each
// depends on the one before), the output scrambling and the bounded draws of
// the sixteen chunks run side by side.  A chunk that might fall in the
// rejection zone sends its group of sixteen through the scalar rule; the
// group still uses exactly its sixteen chunks, as sixteen rand() calls over
// them would.  Fewer than sixteen left: one more group, of which only the
// first chunks count; the state then goes back to just after the output
// that the last of them came from, and that output's other chunks become
// the pool, as rand() would have left it.  Returns how many draws it wrote.
ROKUZA_TARGET_AVX2 std::size_t fillAvx2(std::uint64_t* state, std::uint64_t& pool, unsigned& left,
                                        std::uint32_t n, std::uint32_t mask, std::size_t count,
                                        std::uint8_t* out) {
  std::uint64_t s0 = state[0], s1 = state[1], s2 = state[2], s3 = state[3];
  const __m256i bound = _mm256_set1_epi16(static_cast<short>(n));
  const __m256i chunkMask = _mm256_set1_epi16(static_cast<short>(mask));
  const __m256i zero = _mm256_setzero_si256();
  const std::uint32_t threshold = (0x10000 - n) % n;
  std::size_t i = 0;
  while (count != i) {
    const std::uint64_t k0 = s0, k1 = s1, k2 = s2, k3 = s3;
    // s1 before each step is what that step's output is made from.
    const std::uint64_t x0 = s1;
    step(s0, s1, s2, s3);
    const std::uint64_t x1 = s1;
    step(s0, s1, s2, s3);
    const std::uint64_t x2 = s1;
    step(s0, s1, s2, s3);
    const std::uint64_t x3 = s1;
    step(s0, s1, s2, s3);
    const __m256i x = _mm256_set_epi64x(static_cast<long long>(x3), static_cast<long long>(x2),
                                        static_cast<long long>(x1), static_cast<long long>(x0));
    const __m256i x5 = _mm256_add_epi64(x, _mm256_slli_epi64(x, 2));
    const __m256i r = _mm256_or_si256(_mm256_slli_epi64(x5, 7), _mm256_srli_epi64(x5, 57));
    const __m256i c = _mm256_xor_si256(_mm256_add_epi64(r, _mm256_slli_epi64(r, 3)), chunkMask);
    const __m256i low = _mm256_mullo_epi16(c, bound);
    // low >= n in every lane: no chunk can be rejected.
    const bool sure =
        _mm256_movemask_epi8(_mm256_cmpeq_epi16(_mm256_subs_epu16(bound, low), zero)) == -1;
    const std::size_t want = count - i;
    if (want < 16) {
      // The rest one by one by rand() when a chunk might be rejected.
      s0 = k0, s1 = k1, s2 = k2, s3 = k3;
      if (!sure) break;
      const __m256i draws = _mm256_mulhi_epu16(c, bound);
      alignas(32) std::uint16_t d[16];
      _mm256_store_si256(reinterpret_cast<__m256i*>(d), draws);
      for (std::size_t k = 0; k < want; ++k) out[i + k] = static_cast<std::uint8_t>(d[k]);
      i = count;
      for (std::size_t k = 0; k <= (want - 1) / 4; ++k) step(s0, s1, s2, s3);
      if (want % 4 != 0) {
        alignas(32) std::uint64_t outputs[4];
        _mm256_store_si256(reinterpret_cast<__m256i*>(outputs), _mm256_xor_si256(c, chunkMask));
        pool = outputs[want / 4] >> (16 * (want % 4));
        left = static_cast<unsigned>(4 - want % 4);
      }
      break;
    }
    if (__builtin_expect(!sure, 0)) {
      alignas(32) std::uint16_t chunks[16];
      _mm256_store_si256(reinterpret_cast<__m256i*>(chunks), c);
      for (std::uint16_t ch : chunks) {
        const std::uint32_t m = ch * n;
        if ((m & 0xFFFF) >= threshold) out[i++] = static_cast<std::uint8_t>(m >> 16);
      }
      continue;
    }
    const __m256i draws = _mm256_mulhi_epu16(c, bound);
    // Packing works within each 128-bit half: gather the two halves' bytes.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(draws, draws), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm256_castsi256_si128(packed));
    i += 16;
  }
  state[0] = s0, state[1] = s1, state[2] = s2, state[3] = s3;
  return i;
}
#endif

#if ROKUZA_CIPHER_AVX512
// GCC 12's AVX-512 headers start their shift and convert results from an
// undefined value on purpose, which its own warning then reports.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// The same rule as fillAvx2 over thirty-two chunks (eight outputs) at a
// time, for as long as whole groups of thirty-two are wanted; the rest is
// left to fillAvx2.  Returns how many draws it wrote; the state is left just
// after the last output used, with no chunk of it pooled.
ROKUZA_TARGET_AVX512 std::size_t fillAvx512(std::uint64_t* state, std::uint32_t n,
                                            std::uint32_t mask, std::size_t count,
                                            std::uint8_t* out) {
  std::uint64_t s0 = state[0], s1 = state[1], s2 = state[2], s3 = state[3];
  const __m512i bound = _mm512_set1_epi16(static_cast<short>(n));
  const __m512i chunkMask = _mm512_set1_epi16(static_cast<short>(mask));
  const std::uint32_t threshold = (0x10000 - n) % n;
  // rand() rejects a chunk exactly when its low half is under 2^16 mod n.
  const __m512i reject = _mm512_set1_epi16(static_cast<short>(threshold));
  std::size_t i = 0;
  while (count - i >= 32) {
    // s1 before each step is what that step's output is made from.
    std::uint64_t x[8];
#pragma GCC unroll 8
    for (auto& w : x) {
      w = s1;
      step(s0, s1, s2, s3);
    }
    const __m512i v = _mm512_set_epi64(static_cast<long long>(x[7]), static_cast<long long>(x[6]),
                                       static_cast<long long>(x[5]), static_cast<long long>(x[4]),
                                       static_cast<long long>(x[3]), static_cast<long long>(x[2]),
                                       static_cast<long long>(x[1]), static_cast<long long>(x[0]));
    const __m512i x5 = _mm512_add_epi64(v, _mm512_slli_epi64(v, 2));
    const __m512i r = _mm512_rol_epi64(x5, 7);
    const __m512i c = _mm512_xor_si512(_mm512_add_epi64(r, _mm512_slli_epi64(r, 3)), chunkMask);
    const __m512i low = _mm512_mullo_epi16(c, bound);
    if (__builtin_expect(_mm512_cmplt_epu16_mask(low, reject) != 0, 0)) {
      alignas(64) std::uint16_t chunks[32];
      _mm512_store_si512(chunks, c);
      for (std::uint16_t ch : chunks) {
        const std::uint32_t m = ch * n;
        if ((m & 0xFFFF) >= threshold) out[i++] = static_cast<std::uint8_t>(m >> 16);
      }
      continue;
    }
    const __m512i draws = _mm512_mulhi_epu16(c, bound);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm512_cvtepi16_epi8(draws));
    i += 32;
  }
  state[0] = s0, state[1] = s1, state[2] = s2, state[3] = s3;
  return i;
}
#pragma GCC diagnostic pop
#endif

}  // namespace

void Random::fill(std::uint32_t n, std::size_t count, std::uint8_t* out) {
  std::size_t i = 0;
  while (i < count && left_ != 0) out[i++] = static_cast<std::uint8_t>(rand(n));
#if ROKUZA_CIPHER_AVX2
  if (cpu::useAvx2()) {
#if ROKUZA_CIPHER_AVX512
    if (cpu::useAvx512()) i += fillAvx512(s_, n, mask_, count - i, out + i);
#endif
    i += fillAvx2(s_, pool_, left_, n, mask_, count - i, out + i);
    while (i < count) out[i++] = static_cast<std::uint8_t>(rand(n));
    return;
  }
#endif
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
