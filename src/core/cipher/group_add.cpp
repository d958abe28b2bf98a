// GroupAddEnc / GroupAddDec: groups of seven bytes behind one flag byte, each
// byte moved by a table value of the group's row.  Four groups (28 plain
// bytes, 32 encoded) use every row once, so whole cycles are done with SSE2
// and the rest byte by byte, the row starting at 0 again after each cycle.
#include <algorithm>
#include <cstring>

#include "core/cipher/cipher.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rokuza::cipher {

namespace {

constexpr std::size_t kCyclePlain = 28;
constexpr std::size_t kCycleEncoded = 32;

// The encoder adds when this holds and subtracts otherwise. With t = 5, byte 249 becomes 254,
// while 250 becomes 245.
inline bool fitsAdd(unsigned b, unsigned t) {
  return b + t <= 254;
}

#if defined(__SSE2__)
inline std::uint64_t load64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
inline void store64(std::uint8_t* p, std::uint64_t v) {
  std::memcpy(p, &v, 8);
}

// Table rows as two overlapping vectors: lanes 0..15 and 12..27 of a cycle.
struct CycleTable {
  // The second vector starts at 12 so that its 16 bytes end exactly at table byte 28. neg turns a
  // subtraction into an addition, and lim is the largest byte that still passes fitsAdd().
  __m128i t[2], neg[2], lim[2];
  CycleTable() {
    for (int h = 0; h < 2; ++h) {
      t[h] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(GroupAddTable.data() + 12 * h));
      neg[h] = _mm_sub_epi8(_mm_setzero_si128(), t[h]);
      lim[h] = _mm_sub_epi8(_mm_set1_epi8(static_cast<char>(254)), t[h]);
    }
  }
};

// Bit k of the index -> byte k all ones (k = 0..6).
struct BitExpand {
  // Index 5 has bits 0 and 2 set and gives 0xFF00FF. Byte 7 stays zero, as groupsToLanes() needs.
  std::uint64_t v[128];
  BitExpand() {
    for (unsigned i = 0; i < 128; ++i) {
      v[i] = 0;
      for (unsigned k = 0; k < 7; ++k)
        if (i >> k & 1) v[i] |= std::uint64_t{0xFF} << (8 * k);
    }
  }
};
const CycleTable kCycle;
const BitExpand kExpand;

// Seven-byte groups g0..g3 (low 56 bits each) -> lanes 0..15 and 12..27.
inline void groupsToLanes(const std::uint64_t g[4], __m128i& lo, __m128i& hi) {
  // Each group fills seven lanes: the low half takes g0 and the first byte of g1, the high half
  // the other six of g1 and two of g2. A nonzero top byte in a group would spill into its
  // neighbour's lanes.
  lo = _mm_set_epi64x(static_cast<long long>(g[1] >> 8 | g[2] << 48),
                      static_cast<long long>(g[0] | g[1] << 56));
  // Lane 12 is byte 5 of g1, hence the shift by 40 bits.
  hi = _mm_set_epi64x(static_cast<long long>(g[2] >> 48 | g[3] << 8),
                      static_cast<long long>(g[1] >> 40 | g[2] << 16));
}
#endif

}  // namespace

std::size_t GroupAddEnc(const std::uint8_t* src, std::size_t n, std::uint8_t* dst) {
  std::size_t i = 0, o = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  // The two loads cover 12 + 16 = 28 bytes, so they never read past the cycle.
  for (; i + kCyclePlain <= n; i += kCyclePlain, o += kCycleEncoded) {
    __m128i r[2];
    unsigned fits = 0;
    for (int h = 0; h < 2; ++h) {
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 12 * h));
      // SSE2 has no unsigned byte comparison. The saturating subtraction leaves zero exactly when
      // b <= lim, which is fitsAdd() for 16 lanes.
      const __m128i c = _mm_cmpeq_epi8(_mm_subs_epu8(b, kCycle.lim[h]), zero);
      const __m128i add =
          _mm_or_si128(_mm_and_si128(c, kCycle.t[h]), _mm_andnot_si128(c, kCycle.neg[h]));
      r[h] = _mm_add_epi8(b, add);
      // Lanes 12 to 15 occur in both halves with the same bytes and table values, so the OR merges
      // equal bits.
      fits |= static_cast<unsigned>(_mm_movemask_epi8(c)) << (12 * h);
    }
    // The groups start at lanes 0, 7, 14 and 21; the last two are at 2 and 9 in the second vector.
    // An eighth byte picked up from the next group is shifted out when the flag goes in below.
    const std::uint64_t q[4] = {
        static_cast<std::uint64_t>(_mm_cvtsi128_si64(r[0])),
        static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_srli_si128(r[0], 7))),
        static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_srli_si128(r[1], 2))),
        static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_srli_si128(r[1], 9)))};
    for (int g = 0; g < 4; ++g) {
      const std::uint64_t flag = 1 | ((fits >> (7 * g)) & 0x7F) << 1;
      store64(dst + o + 8 * g, flag | q[g] << 8);
    }
  }
#endif
  for (unsigned row = 0; i < n; row = (row + 1) & 3) {
    // The last group may be short: for n = 30 the tail holds 2 bytes and writes 3, making 35 in
    // all.
    const std::size_t cnt = std::min<std::size_t>(7, n - i);
    const std::uint8_t* t = GroupAddTable.data() + 7 * row;
    unsigned flag = 1;
    for (std::size_t c = 0; c < cnt; ++c) {
      const unsigned b = src[i + c];
      if (fitsAdd(b, t[c])) {
        dst[o + 1 + c] = static_cast<std::uint8_t>(b + t[c]);
        // Column c owns flag bit c + 1. Additions in columns 0 and 2 give 1 + 2 + 8 = 11; bit 0
        // keeps the flag from being zero.
        flag |= 2u << c;
      } else {
        dst[o + 1 + c] = static_cast<std::uint8_t>(b - t[c]);
      }
    }
    dst[o] = static_cast<std::uint8_t>(flag);
    o += 1 + cnt;
    i += cnt;
  }
  dst[o] = 0;
  return o;
}

namespace {

// Faults are collected rather than ending the loop, so dst is written in full even when the
// checked form returns nullopt. Without Check, `bad` stays false and a length always comes back,
// which GroupAddDec() relies on when it dereferences the result.
template <bool Check>
std::optional<std::size_t> groupAddDecode(const std::uint8_t* src, std::size_t n,
                                          std::uint8_t* dst) {
  std::size_t i = 0, o = 0;
  bool bad = false;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  __m128i badLanes = zero;
  unsigned flagBits = 1;
  for (; i + kCycleEncoded <= n; i += kCycleEncoded, o += kCyclePlain) {
    std::uint64_t data[4], mask[4];
    for (int g = 0; g < 4; ++g) {
      const std::uint64_t q = load64(src + i + 8 * g);
      data[g] = q >> 8;
      mask[g] = kExpand.v[(q >> 1) & 0x7F];
      // Bit 0 survives only if it was set in each group's flag; the other bits are ignored.
      flagBits &= static_cast<unsigned>(q);
    }
    __m128i e[2], set[2];
    groupsToLanes(data, e[0], e[1]);
    groupsToLanes(mask, set[0], set[1]);
    for (int h = 0; h < 2; ++h) {
      // The reverse of the encoder's choice: a set flag bit means the value was added, so it is
      // taken off here.
      const __m128i add =
          _mm_or_si128(_mm_and_si128(set[h], kCycle.neg[h]), _mm_andnot_si128(set[h], kCycle.t[h]));
      const __m128i d = _mm_add_epi8(e[h], add);
      if constexpr (Check) {
        // Re-classify the decoded byte: the encoder's choice must match the flag.
        const __m128i fits = _mm_cmpeq_epi8(_mm_subs_epu8(d, kCycle.lim[h]), zero);
        badLanes = _mm_or_si128(badLanes, _mm_xor_si128(fits, set[h]));
        badLanes = _mm_or_si128(badLanes, _mm_cmpeq_epi8(d, zero));
      }
      // The second store overwrites lanes 12 to 15 with equal bytes and ends at o + 28, inside
      // this cycle's output.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + o + 12 * h), d);
    }
  }
  if constexpr (Check) bad = _mm_movemask_epi8(badLanes) != 0 || (flagBits & 1) == 0;
#endif
  for (unsigned row = 0; i < n; row = (row + 1) & 3) {
    const unsigned flag = src[i];
    // i < n keeps this from wrapping below zero; a flag at the very end gives 0. With cnt = 2 only
    // flag bits 0 to 2 may be set, so a flag of 9 is refused.
    const std::size_t cnt = std::min<std::size_t>(7, n - i - 1);
    if constexpr (Check) {
      // A lone flag byte or a flag bit for a column that is not there.
      if (cnt == 0 || (flag & 1) == 0 || (flag >> (cnt + 1)) != 0) bad = true;
    }
    const std::uint8_t* t = GroupAddTable.data() + 7 * row;
    for (std::size_t c = 0; c < cnt; ++c) {
      const unsigned e = src[i + 1 + c];
      const bool added = (flag >> (c + 1)) & 1;
      const std::uint8_t d = static_cast<std::uint8_t>(added ? e - t[c] : e + t[c]);
      if constexpr (Check) {
        // A byte can decode cleanly and still be refused: with t = 5, an encoded 245 marked as
        // subtracted gives 250, which fits, but 100 gives 105, which the encoder would have added
        // to.
        if (d == 0 || fitsAdd(d, t[c]) != added) bad = true;
      }
      dst[o++] = d;
    }
    i += 1 + cnt;
  }
  dst[o] = 0;
  if (bad) return std::nullopt;
  return o;
}

}  // namespace

std::size_t GroupAddDec(const std::uint8_t* src, std::size_t n, std::uint8_t* dst) {
  return *groupAddDecode<false>(src, n, dst);
}

std::optional<std::size_t> GroupAddDecChecked(const std::uint8_t* src, std::size_t n,
                                              std::uint8_t* dst) {
  return groupAddDecode<true>(src, n, dst);
}

}  // namespace rokuza::cipher
