#pragma once
// Helpers: call the raw transforms on vectors in exactly sized buffers with
// a guard zone behind them, so writes past the promised room are caught.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/cipher/cipher.h"

namespace rokuza::cipher::testutil {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kGuard = 0xA5;
inline constexpr std::size_t kGuardLen = 64;

// Runs f(src, n, dst) with dst holding room + 1 bytes plus a guard zone; the
// source is copied into a buffer of exactly n bytes.
template <typename F>
auto runGuarded(const Bytes& in, std::size_t room, F f) {
  std::vector<std::uint8_t> src(in);
  std::vector<std::uint8_t> dst(room + 1 + kGuardLen, kGuard);
  auto len = f(src.empty() ? nullptr : src.data(), src.size(), dst.data());
  for (std::size_t i = room + 1; i < dst.size(); ++i)
    EXPECT_EQ(dst[i], kGuard) << "written past the room at " << i;
  std::optional<Bytes> out;
  std::size_t n = 0;
  if constexpr (std::is_same_v<decltype(len), std::size_t>) {
    n = len;
    out = Bytes(dst.begin(), dst.begin() + static_cast<std::ptrdiff_t>(n));
  } else if (len) {
    n = *len;
    out = Bytes(dst.begin(), dst.begin() + static_cast<std::ptrdiff_t>(n));
  }
  if (out) {
    EXPECT_LE(n, room);
    EXPECT_EQ(dst[n], 0) << "no terminating zero";
  }
  return out;
}

inline bool hasZero(const Bytes& b) {
  return std::find(b.begin(), b.end(), 0) != b.end();
}

inline Bytes toBytes(std::string_view s) {
  return Bytes(s.begin(), s.end());
}
inline std::string toString(const Bytes& b) {
  return std::string(b.begin(), b.end());
}

// Text-like bytes without zero: ASCII words, CR LF, CP932 double-byte
// characters, and now and then any byte 1..255.
inline Bytes textLike(std::size_t n, std::uint64_t seed) {
  Random rng(seed);
  Bytes out;
  out.reserve(n + 2);
  while (out.size() < n) {
    std::uint32_t k = rng.rand(100);
    if (k < 55) {
      out.push_back(static_cast<std::uint8_t>('a' + rng.rand(26)));
    } else if (k < 65) {
      out.push_back(' ');
    } else if (k < 70) {
      out.push_back('\r');
      out.push_back('\n');
    } else if (k < 90) {
      out.push_back(static_cast<std::uint8_t>(0x82 + rng.rand(2)));
      out.push_back(static_cast<std::uint8_t>(0x40 + rng.rand(0xBC)));
    } else {
      out.push_back(static_cast<std::uint8_t>(1 + rng.rand(255)));
    }
  }
  out.resize(n);
  return out;
}

// Every byte value 1..255, repeated to length n.
inline Bytes allValues(std::size_t n) {
  Bytes out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(1 + i % 255);
  return out;
}

}  // namespace rokuza::cipher::testutil
