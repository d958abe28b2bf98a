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

Random Random::repeating(std::uint32_t word) {
  Random r;
  // xoshiro's all-zero state is a fixed point with output zero.
  for (auto& w : r.s_) w = 0;
  r.mask_ = word;
  return r;
}

}  // namespace rokuza::cipher
