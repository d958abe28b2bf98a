#pragma once
// Shared body of the fuzz targets of one raw block decoder: it must stay in
// its buffers on any bytes; what it accepts has no zero byte and survives a
// fresh encoding.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "core/cipher/bounds.h"
#include "core/cipher/cipher.h"

namespace rokuza::fuzz {

using Decoder = std::optional<std::size_t> (*)(const std::uint8_t*, std::size_t, std::uint8_t*);
using Encoder = std::size_t (*)(cipher::Random&, const std::uint8_t*, std::size_t, std::uint8_t*);

inline int runBlockDecoder(const std::uint8_t* data, std::size_t size, Decoder dec, Encoder enc,
                           std::size_t (*encodedBound)(std::size_t)) {
  std::vector<std::uint8_t> out(cipher::bounds::blockDecoded(size) + 1);
  const auto len = dec(data, size, out.data());
  if (!len) return 0;
  if (*len > cipher::bounds::blockDecoded(size) || out[*len] != 0) __builtin_trap();
  if (std::memchr(out.data(), 0, *len) != nullptr) __builtin_trap();
  static cipher::Random rng(7);
  std::vector<std::uint8_t> again(encodedBound(*len) + 1);
  const std::size_t m = enc(rng, out.data(), *len, again.data());
  std::vector<std::uint8_t> back(cipher::bounds::blockDecoded(m) + 1);
  const auto n = dec(again.data(), m, back.data());
  if (!n || *n != *len || std::memcmp(back.data(), out.data(), *len) != 0) __builtin_trap();
  return 0;
}

}  // namespace rokuza::fuzz
