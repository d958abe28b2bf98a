// Seeding of the program's random source; the draws are inline in cipher.h.
#include "cipher/cipher.h"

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

void Random::fill(std::uint32_t n, std::size_t count, std::uint8_t* out) {
  std::size_t i = 0;
  while (i < count && left_ != 0) out[i++] = static_cast<std::uint8_t>(rand(n));
  // Four chunks of one output at a time, with the state in locals that the
  // stores to out cannot alias.  When a chunk might be rejected, its output
  // goes through rand() one chunk at a time instead.
  std::uint64_t s0 = s_[0], s1 = s_[1], s2 = s_[2], s3 = s_[3];
  const std::uint32_t mask = mask_;
  while (i + 4 <= count) {
    const std::uint64_t x = ((s1 * 5) << 7 | (s1 * 5) >> 57) * 9;
    const std::uint64_t t = s1 << 17;
    s2 ^= s0;
    s3 ^= s1;
    s1 ^= s2;
    s0 ^= s3;
    s2 ^= t;
    s3 = s3 << 45 | s3 >> 19;
    const std::uint32_t m0 = ((static_cast<std::uint32_t>(x) & 0xFFFF) ^ mask) * n;
    const std::uint32_t m1 = ((static_cast<std::uint32_t>(x >> 16) & 0xFFFF) ^ mask) * n;
    const std::uint32_t m2 = ((static_cast<std::uint32_t>(x >> 32) & 0xFFFF) ^ mask) * n;
    const std::uint32_t m3 = ((static_cast<std::uint32_t>(x >> 48) & 0xFFFF) ^ mask) * n;
    const bool mayReject =
        ((m0 & 0xFFFF) < n) | ((m1 & 0xFFFF) < n) | ((m2 & 0xFFFF) < n) | ((m3 & 0xFFFF) < n);
    if (__builtin_expect(mayReject, 0)) {
      s_[0] = s0, s_[1] = s1, s_[2] = s2, s_[3] = s3;
      pool_ = x;
      left_ = 4;
      while (i < count && left_ != 0) out[i++] = static_cast<std::uint8_t>(rand(n));
      s0 = s_[0], s1 = s_[1], s2 = s_[2], s3 = s_[3];
      continue;
    }
    out[i] = static_cast<std::uint8_t>(m0 >> 16);
    out[i + 1] = static_cast<std::uint8_t>(m1 >> 16);
    out[i + 2] = static_cast<std::uint8_t>(m2 >> 16);
    out[i + 3] = static_cast<std::uint8_t>(m3 >> 16);
    i += 4;
  }
  s_[0] = s0, s_[1] = s1, s_[2] = s2, s_[3] = s3;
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
