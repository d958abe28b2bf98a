#pragma once
// Worst-case lengths of every transform and type, usable at compile time so
// buffers can be sized by them.
#include <cstddef>

namespace rokuza::cipher::bounds {

// Block codes: a block is only cut short of the remainder while at least
// `lastBelow` bytes remain, and such a block carries at least `minData`.
constexpr std::size_t blockEncoded(std::size_t n, std::size_t lastBelow, std::size_t minData) {
  const std::size_t fullBlocks = n < lastBelow ? 0 : (n - lastBelow) / minData + 1;
  return 2 * n + 2 * (fullBlocks + 1);
}

constexpr std::size_t groupAddEncoded(std::size_t n) {
  return n + (n + 6) / 7;
}
constexpr std::size_t randOffsetEncoded(std::size_t n) {
  return blockEncoded(n, 99, 19);
}
constexpr std::size_t shuffleEncoded(std::size_t n) {
  return blockEncoded(n, 249, 99);
}

constexpr std::size_t groupAddDecoded(std::size_t m) {
  return m - (m + 7) / 8;
}
// A block of 2L bytes carries L - 1 data bytes.
constexpr std::size_t blockDecoded(std::size_t m) {
  return m / 2;
}

constexpr std::size_t encoded(int type, std::size_t n) {
  switch (type) {
    case 1:
    case 2:
      return groupAddEncoded(n);
    case 3:
      return shuffleEncoded(groupAddEncoded(n));
    case 4:
      return shuffleEncoded(n);
    case 5:
      return randOffsetEncoded(n);
    case 6:
    case 7:
    case 8:
      return shuffleEncoded(randOffsetEncoded(n));
    default:
      return 0;
  }
}

constexpr std::size_t decoded(int type, std::size_t m) {
  switch (type) {
    case 1:
    case 2:
      return groupAddDecoded(m);
    case 3:
      return groupAddDecoded(blockDecoded(m));
    case 4:
    case 5:
      return blockDecoded(m);
    case 6:
    case 7:
    case 8:
      return blockDecoded(blockDecoded(m));
    default:
      return 0;
  }
}

}  // namespace rokuza::cipher::bounds
