#pragma once
// Shared body of the SecDecode fuzz targets, one per type: any bytes stay
// within the buffers the bounds promise; an accepted text has no zero byte
// and goes through a fresh encoding and back (types 1 and 2, which draw
// nothing, give the very input again).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/cipher/cipher.h"

namespace rokuza::fuzz {

inline int runSecDecode(int type, const std::uint8_t* data, std::size_t size) {
  static cipher::Engine engine(11);
  const std::size_t room = cipher::decodedBound(type, size);
  std::vector<std::uint8_t> out(room + 1);
  const auto len = engine.SecDecode(type, data, size, out.data());
  if (!len) return 0;
  if (*len > room || out[*len] != 0) __builtin_trap();
  if (std::memchr(out.data(), 0, *len) != nullptr) __builtin_trap();
  std::vector<std::uint8_t> again(cipher::encodedBound(type, *len) + 1);
  const std::size_t m = engine.SecEncode(type, out.data(), *len, again.data());
  if (type <= 2 && (m != size || std::memcmp(again.data(), data, size) != 0)) __builtin_trap();
  std::vector<std::uint8_t> back(cipher::decodedBound(type, m) + 1);
  const auto n = engine.SecDecode(type, again.data(), m, back.data());
  if (!n || *n != *len || std::memcmp(back.data(), out.data(), *len) != 0) __builtin_trap();
  return 0;
}

}  // namespace rokuza::fuzz
