/*
 * Gives each transform as a pure function from one byte vector to another, with decodeType
 * chaining the decoders by type number. The two block encoders also draw from the caller's Random
 * and leave it advanced, so a comparison needs two generators in the same state and the same order
 * of draws: block length, marker, then one draw per byte. Their blocks are 2 * L bytes: L + 3, L -
 * 1 key or position bytes, a marker, L - 1 data bytes.
 */
#pragma once
// Plain, byte-at-a-time versions of the transforms, written straight from
// their description, to hold the engine's fast versions against.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/cipher/cipher.h"

namespace rokuza::cipher::ref {

using Bytes = std::vector<std::uint8_t>;

inline int table(int r, int c) {
  return GroupAddTable[r * 7 + c - 1];
}

// 0xFF maps to itself because 255 - 0xFF would put a zero byte in the output.
inline Bytes invert(const Bytes& in) {
  Bytes out;
  for (std::uint8_t b : in) out.push_back(b == 0xFF ? b : 255 - b);
  return out;
}

inline Bytes groupAddEnc(const Bytes& in) {
  Bytes out, group;
  int c = 1, r = 0;
  std::uint8_t f = 1;
  for (std::uint8_t b : in) {
    int t = table(r, c);
    int s = b + t;
    // Table values run from 1 to 127, so a byte too high to add to stays above zero when
    // subtracted from: 0xFE with t = 83 gives 337, and 171 is stored with its flag bit left clear.
    if (s <= 254) {
      group.push_back(static_cast<std::uint8_t>(s));
      f |= 1 << c;
    } else {
      group.push_back(static_cast<std::uint8_t>((b - t) & 0xFF));
    }
    if (c == 7) {
      out.push_back(f);
      out.insert(out.end(), group.begin(), group.end());
      group.clear();
      c = 1;
      r = (r + 1) % 4;
      f = 1;
    } else {
      ++c;
    }
  }
  if (c > 1) {
    out.push_back(f);
    out.insert(out.end(), group.begin(), group.end());
  }
  return out;
}

inline Bytes groupAddDec(const Bytes& in) {
  Bytes out;
  int c = 0, r = 0;
  std::uint8_t f = 0;
  for (std::uint8_t e : in) {
    if (c == 0) {
      f = e;
    } else {
      int t = table(r, c);
      out.push_back(static_cast<std::uint8_t>(((f >> c) & 1) ? e - t : e + t));
    }
    if (c == 7) {
      c = 0;
      r = (r + 1) % 4;
    } else {
      ++c;
    }
  }
  return out;
}

inline Bytes randOffsetEnc(Random& rng, const Bytes& in) {
  Bytes out;
  std::size_t n = in.size(), consumed = 0;
  // The body runs once even for empty input, which gives the single block {4, 1}.
  do {
    std::size_t remaining = n - consumed, L;
    int marker;
    if (remaining < 99) {
      L = remaining + 1;
      marker = 1;
    } else {
      // L is at most 99, so this block takes at most 98 of the 99 or more bytes left, and a last
      // block with marker 1 always follows.
      L = rng.rand(80) + 20;
      marker = static_cast<int>(rng.rand(250)) + 3;
    }
    Bytes keys, enc;
    for (std::size_t i = 1; i < L; ++i) {
      int d = in[consumed + i - 1];
      int r = static_cast<int>(rng.rand(120)) + 1;
      // Choosing the side by d keeps k + d - 130 from wrapping: it is d + r, at most 250, or d -
      // r, at least 11. For d = 97 and r = 1 the key is 131 and the data byte 98.
      int k = d <= 130 ? 130 + r : 130 - r;
      keys.push_back(static_cast<std::uint8_t>(k));
      enc.push_back(static_cast<std::uint8_t>((k + d - 130) & 0xFF));
    }
    out.push_back(static_cast<std::uint8_t>(L + 3));
    out.insert(out.end(), keys.begin(), keys.end());
    out.push_back(static_cast<std::uint8_t>(marker));
    out.insert(out.end(), enc.begin(), enc.end());
    consumed += L - 1;
  } while (consumed < n);
  return out;
}

inline Bytes shuffleEnc(Random& rng, const Bytes& in) {
  Bytes out;
  std::size_t n = in.size(), consumed = 0;
  do {
    std::size_t remaining = n - consumed, L;
    int marker;
    if (remaining < 249) {
      L = remaining + 1;
      marker = 1;
    } else {
      L = rng.rand(150) + 100;
      marker = static_cast<int>(rng.rand(250)) + 3;
    }
    std::vector<int> slot(L + 1, 0);  // 0 = free
    for (std::size_t v = 2; v <= L; ++v) {
      // Slot 1 is never filled, so L - 1 values meet L - 1 slots and the probe always ends. With L
      // = 249 and every draw 248, value 2 takes slot 249 and value 3 wraps to slot 2.
      std::size_t j = rng.rand(static_cast<std::uint32_t>(L)) + 1;
      while (j == 1 || slot[j] != 0) j = j == L ? 2 : j + 1;
      slot[j] = static_cast<int>(v);
    }
    Bytes block(2 * L);
    block[0] = static_cast<std::uint8_t>(L + 3);
    for (std::size_t i = 1; i < L; ++i) {
      block[i] = static_cast<std::uint8_t>(slot[i + 1]);
      block[L + slot[i + 1] - 1] = in[consumed + i - 1];
    }
    block[L] = static_cast<std::uint8_t>(marker);
    out.insert(out.end(), block.begin(), block.end());
    consumed += L - 1;
  } while (consumed < n);
  return out;
}

// Assume well-formed input (callers only hand them encoder output).
inline Bytes randOffsetDec(const Bytes& in) {
  Bytes out;
  for (std::size_t p = 0; p < in.size();) {
    std::size_t L = in[p] - 3;
    for (std::size_t i = 1; i < L; ++i)
      out.push_back(static_cast<std::uint8_t>(in[p + L + i] - (in[p + i] - 130)));
    p += 2 * L;
  }
  return out;
}

inline Bytes shuffleDec(const Bytes& in) {
  Bytes out;
  for (std::size_t p = 0; p < in.size();) {
    // The marker is skipped unread, so concatenated encodings decode in one run.
    std::size_t L = in[p] - 3;
    for (std::size_t i = 1; i < L; ++i) out.push_back(in[p + L + in[p + i] - 1]);
    p += 2 * L;
  }
  return out;
}

// The decode chains of the table of types.
inline Bytes decodeType(int type, const Bytes& in) {
  switch (type) {
    case 1:
      return invert(groupAddDec(in));
    case 2:
      return groupAddDec(invert(in));
    case 3:
      // The innermost call undoes the encoder's last step, so the order matters.
      return groupAddDec(invert(shuffleDec(in)));
    case 4:
      return invert(shuffleDec(in));
    case 5:
      return invert(randOffsetDec(in));
    case 6:
      return randOffsetDec(shuffleDec(in));
    case 7:
      return invert(randOffsetDec(shuffleDec(in)));
    case 8:
      return randOffsetDec(invert(shuffleDec(in)));
  }
  return {};
}

}  // namespace rokuza::cipher::ref
