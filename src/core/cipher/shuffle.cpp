// ShuffleEnc / ShuffleDec: the data bytes of a block are stored in an order
// given by a permutation that the block carries as its position bytes.
#include <algorithm>
#include <cstring>

#include "core/cipher/block_frame.h"
#include "core/cipher/cipher.h"
#include "core/cipher/cpu_path.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rokuza::cipher {

namespace {

constexpr std::size_t kLastBelow = 249;  // a remainder this short is the last block

// Free slots 2..L of one block as a 256-bit set in four words.  take(j)
// gives the slot the linear probe "from j upwards, from L back to 2" stops
// at: the lowest free slot >= j, or else the lowest free slot of all.
class FreeSlots {
 public:
  explicit FreeSlots(std::size_t len) {
    // Slots 2..len are free (len <= 249 < 256).
    for (std::size_t k = 0; k < 4; ++k) {
      const std::size_t lo = std::max<std::size_t>(2, 64 * k), hi = std::min(len, 64 * k + 63);
      words_[k] = lo > hi ? 0
                          : (~std::uint64_t{0} >> (63 - (hi - 64 * k))) &
                                (~std::uint64_t{0} << (lo - 64 * k));
    }
    // After the word holding slot len the probe goes on at word 0 (slot 2).
    const std::size_t last = len >> 6;
    for (std::size_t k = 0; k < 4; ++k) next_[k] = static_cast<std::uint8_t>(k < last ? k + 1 : 0);
  }

  // At least one slot must be free.  The probe's own word and the one after
  // it are chosen between without a branch: 97 probes in 100 end in one of
  // them, and a branch that went wrong one time in ten cost more than the
  // whole probe.
  [[gnu::always_inline]] std::size_t take(std::size_t j) {
    const std::uint64_t w = j >> 6, n = next_[w];
    const std::uint64_t after = words_[n];
    std::uint64_t word = words_[w], at = w;
    std::uint64_t bits = word & (~std::uint64_t{0} << (j & 63));
#if defined(__x86_64__) && defined(__GNUC__)
    // GCC makes a branch of the plain conditionals below.
    asm("test %[bits], %[bits]\n\t"
        "cmovz %[after], %[word]\n\t"
        "cmovz %[n], %[at]\n\t"
        "cmovz %[after], %[bits]"
        : [bits] "+r"(bits), [word] "+r"(word), [at] "+r"(at)
        : [after] "r"(after), [n] "r"(n)
        : "cc");
#else
    if (bits == 0) word = after, at = n, bits = after;
#endif
    while (__builtin_expect(bits == 0, 0)) {
      at = (at + 1) & 3;  // past the last word: on to slot 2 (0 and 1 are never free)
      bits = word = words_[at];
    }
    words_[at] = word ^ (bits & (0 - bits));
    return 64 * at + static_cast<std::size_t>(__builtin_ctzll(bits));
  }

 private:
  std::uint64_t words_[4];
  std::uint8_t next_[4];
};

// One block being filled.  The probes of one block form a chain (each
// depends on the slots the earlier ones took), so several blocks are
// filled side by side: their chains overlap.
struct Lane {
  FreeSlots slots{1};
  std::size_t at, end;       // the probe of the next value starts at slot drawn[at] + 1
  std::uint8_t* position;    // position[j - 1] is the byte of slot j
  std::uint8_t* shuffled;    // the next value's data byte
  const std::uint8_t* data;  // data[j - 2] is the data byte of slot j
  std::uint8_t value;        // the next value to place
  std::uint8_t drawn[kLastBelow];

  // One value: the probe, its position byte and its data byte.
  [[gnu::always_inline]] void step() {
    const std::size_t j = slots.take(drawn[at++] + 1u);
    position[j - 1] = value++;
    *shuffled++ = data[j - 2];
  }
};

// Cuts the input into blocks, one after the other: the draws and the frame
// bytes of each block.
class Blocks {
 public:
  Blocks(Random& rng, const std::uint8_t* src, std::size_t n, std::uint8_t* dst)
      : rng_(rng), src_(src), n_(n), dst_(dst) {}

  bool more() const { return !done_; }
  std::size_t written() const { return o_; }

  // Makes every draw of the next block, in the order of one block after
  // the other, writes its frame bytes and sets the lane up for its values.
  void start(Lane& lane) {
    const auto [len, marker] = frame::nextHead(rng_, n_ - consumed_, kLastBelow, 150, 100);
    rng_.fill(static_cast<std::uint32_t>(len), len - 1, lane.drawn);
    std::uint8_t* blk = dst_ + o_;
    blk[0] = static_cast<std::uint8_t>(len + frame::kLengthBias);
    blk[len] = marker;
    lane.slots = FreeSlots(len);
    lane.at = 0;
    lane.end = len - 1;
    // Slot j is position byte j - 1, which belongs to data byte j - 1; value
    // v goes to offset len + v - 1.
    lane.position = blk;
    lane.shuffled = blk + len + 1;
    lane.data = src_ + consumed_;
    lane.value = 2;
    o_ += 2 * len;
    consumed_ += len - 1;
    done_ = consumed_ >= n_;
  }

 private:
  Random& rng_;
  const std::uint8_t* src_;
  std::size_t n_;
  std::uint8_t* dst_;
  std::size_t consumed_ = 0, o_ = 0;
  bool done_ = false;
};

constexpr std::size_t kLanes = 2;

// `steps` values of every lane, the lanes taking turns.  The cursors are
// copied to locals: a byte store could alias the lanes, so the compiler
// would reload them after every store.
[[gnu::always_inline]] inline void stepAll(Lane (&lanes)[kLanes], std::size_t steps) {
  struct Cursor {
    const std::uint8_t* draw;
    std::uint8_t* position;
    std::uint8_t* shuffled;
    const std::uint8_t* data;
    unsigned value;
  } c[kLanes];
  for (std::size_t k = 0; k < kLanes; ++k) {
    Lane& l = lanes[k];
    c[k] = {l.drawn + l.at, l.position, l.shuffled, l.data, l.value};
    l.at += steps;
    l.shuffled += steps;
    l.value = static_cast<std::uint8_t>(l.value + steps);
  }
  for (std::size_t s = 0; s < steps; ++s) {
#pragma GCC unroll 2
    for (std::size_t k = 0; k < kLanes; ++k) {
      const std::size_t j = lanes[k].slots.take(c[k].draw[s] + 1u);
      c[k].position[j - 1] = static_cast<std::uint8_t>(c[k].value + s);
      c[k].shuffled[s] = c[k].data[j - 2];
    }
  }
}

[[gnu::always_inline]] inline std::size_t encodeBlocks(Random& rng, const std::uint8_t* src,
                                                       std::size_t n, std::uint8_t* dst) {
  Blocks blocks(rng, src, n, dst);
  Lane lanes[kLanes];
  std::size_t active = 0;
  // The first block is always written, even for an empty input.
  while (active < kLanes && blocks.more()) blocks.start(lanes[active++]);
  while (active == kLanes) {
    std::size_t steps = ~std::size_t{0};
    for (const Lane& l : lanes) steps = std::min(steps, l.end - l.at);
    stepAll(lanes, steps);
    // Lanes whose block is complete go on with the next block, or drop out.
    for (std::size_t k = 0; k < active;) {
      if (lanes[k].at != lanes[k].end) {
        ++k;
      } else if (blocks.more()) {
        blocks.start(lanes[k++]);
      } else {
        lanes[k] = lanes[--active];
      }
    }
  }
  // No blocks left to start: the rest of each started one.
  for (std::size_t k = 0; k < active; ++k)
    while (lanes[k].at != lanes[k].end) lanes[k].step();
  dst[blocks.written()] = 0;
  return blocks.written();
}

std::size_t encodePortable(Random& rng, const std::uint8_t* src, std::size_t n, std::uint8_t* dst) {
  return encodeBlocks(rng, src, n, dst);
}

#if ROKUZA_CIPHER_AVX2
// The same loop built with BMI1/BMI2 (shlx, blsi, tzcnt): fewer
// instructions per probe.
ROKUZA_TARGET_AVX2 std::size_t encodeAvx2(Random& rng, const std::uint8_t* src, std::size_t n,
                                          std::uint8_t* dst) {
  return encodeBlocks(rng, src, n, dst);
}
#endif

}  // namespace

std::size_t ShuffleEnc(Random& rng, const std::uint8_t* src, std::size_t n, std::uint8_t* dst) {
#if ROKUZA_CIPHER_AVX2
  if (cpu::useAvx2()) return encodeAvx2(rng, src, n, dst);
#endif
  return encodePortable(rng, src, n, dst);
}

namespace {

// pos[0, cnt) all within 2..len.
bool positionsInRange(const std::uint8_t* pos, std::size_t cnt, std::size_t len) {
  std::size_t i = 0;
  unsigned outside = 0;
#if defined(__SSE2__)
  if (cnt >= 16) {
    const __m128i lo = _mm_set1_epi8(2), hi = _mm_set1_epi8(static_cast<char>(len));
    __m128i bad = _mm_setzero_si128();
    auto step = [&](std::size_t at) {
      const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pos + at));
      bad = _mm_or_si128(bad, _mm_or_si128(_mm_subs_epu8(p, hi), _mm_subs_epu8(lo, p)));
    };
    for (; i + 16 <= cnt; i += 16) step(i);
    if (i < cnt) step(cnt - 16);
    i = cnt;
    outside = _mm_movemask_epi8(_mm_cmpeq_epi8(bad, _mm_setzero_si128())) != 0xFFFF;
  }
#endif
  for (; i < cnt; ++i) outside |= (pos[i] - 2u) > (len - 2);
  return outside == 0;
}

// seen[2..len] all equal to stamp.
bool allSeen(const std::uint16_t* seen, std::size_t len, std::uint16_t stamp) {
  std::size_t v = 2;
  unsigned missing = 0;
#if defined(__SSE2__)
  const __m128i want = _mm_set1_epi16(static_cast<short>(stamp));
  __m128i all = _mm_set1_epi16(-1);
  for (; v + 8 <= len + 1; v += 8)
    all = _mm_and_si128(
        all, _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(seen + v)), want));
  missing = _mm_movemask_epi8(all) != 0xFFFF;
#endif
  for (; v <= len; ++v) missing |= seen[v] != stamp;
  return missing == 0;
}

}  // namespace

std::optional<std::size_t> ShuffleDec(const std::uint8_t* src, std::size_t n, std::uint8_t* dst) {
  if (n == 0) return std::nullopt;
  // seen[v] == stamp: position v was used in the current block.
  std::uint16_t seen[256];
  std::memset(seen, 0, sizeof seen);
  std::uint16_t stamp = 0;
  std::size_t p = 0, o = 0;
  auto damaged = [&] {
    dst[0] = 0;
    return std::nullopt;
  };
  while (p < n) {
    const std::size_t len = frame::blockLength(src, n, p);
    if (len == 0) return damaged();
    const std::uint8_t* pos = src + p + 1;
    const std::uint8_t* data = src + p + len - 1;  // data[v] is the byte at position v
    const std::size_t cnt = len - 1;
    // Every position within 2..L before any is followed ...
    if (!positionsInRange(pos, cnt, len)) return damaged();
    if (++stamp == 0) {
      std::memset(seen, 0, sizeof seen);
      stamp = 1;
    }
    std::uint8_t* out = dst + o;
    std::size_t i = 0;
    // Loads ahead of stores: a byte store could alias any of them.
    for (; i + 4 <= cnt; i += 4) {
      const unsigned p0 = pos[i], p1 = pos[i + 1], p2 = pos[i + 2], p3 = pos[i + 3];
      const std::uint8_t b0 = data[p0], b1 = data[p1], b2 = data[p2], b3 = data[p3];
      out[i] = b0, out[i + 1] = b1, out[i + 2] = b2, out[i + 3] = b3;
      seen[p0] = stamp, seen[p1] = stamp, seen[p2] = stamp, seen[p3] = stamp;
    }
    for (; i < cnt; ++i) {
      const unsigned p0 = pos[i];
      out[i] = data[p0];
      seen[p0] = stamp;
    }
    // ... and all L - 1 of them different: a permutation of 2..L.
    if (!allSeen(seen, len, stamp)) return damaged();
    o += cnt;
    p += 2 * len;
  }
  dst[o] = 0;
  // Plain text never holds a zero byte.
  if (std::memchr(dst, 0, o) != nullptr) return std::nullopt;
  return o;
}

}  // namespace rokuza::cipher
