// ShuffleEnc / ShuffleDec: the data bytes of a block are stored in an order
// given by a permutation that the block carries as its position bytes.
#include <algorithm>
#include <cstring>

#include "core/cipher/block_frame.h"
#include "core/cipher/cipher.h"
#include "core/cipher/cpu_avx512.h"
#include "core/cipher/cpu_path.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if ROKUZA_CIPHER_AVX512
#include <immintrin.h>
#endif

namespace rokuza::cipher {

namespace {

constexpr std::size_t kLastBelow = 249;  // a remainder this short is the last block

// Free slots 2..L of one block as a 256-bit set in four words.  take(j)
// gives the slot the linear probe "from j upwards, from L back to 2" stops
// at: the lowest free slot >= j, or else the lowest free slot of all.
class FreeSlots {
 public:
  // Word k of the set of a block of length len, all slots 2..len free
  // (len <= 249 < 256).
  static std::uint64_t allFree(std::size_t len, std::size_t k) {
    const std::size_t lo = std::max<std::size_t>(2, 64 * k), hi = std::min(len, 64 * k + 63);
    return lo > hi
               ? 0
               : (~std::uint64_t{0} >> (63 - (hi - 64 * k))) & (~std::uint64_t{0} << (lo - 64 * k));
  }

  explicit FreeSlots(std::size_t len) {
    for (std::size_t k = 0; k < 4; ++k) words_[k] = allFree(len, k);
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

  // The next block: where it goes and where its data comes from.
  struct Next {
    std::size_t len;
    std::uint8_t* block;
    const std::uint8_t* data;
  };
  // Makes every draw of the next block (len - 1 of them into drawn), in the
  // order of one block after the other, and writes its frame bytes.
  Next next(std::uint8_t* drawn) {
    const auto [len, marker] = frame::nextHead(rng_, n_ - consumed_, kLastBelow, 150, 100);
    rng_.fill(static_cast<std::uint32_t>(len), len - 1, drawn);
    std::uint8_t* blk = dst_ + o_;
    blk[0] = static_cast<std::uint8_t>(len + frame::kLengthBias);
    blk[len] = marker;
    const Next b{len, blk, src_ + consumed_};
    o_ += 2 * len;
    consumed_ += len - 1;
    done_ = consumed_ >= n_;
    return b;
  }

  // The next block, with the lane set up for its values.
  void start(Lane& lane) {
    const Next b = next(lane.drawn);
    lane.slots = FreeSlots(b.len);
    lane.at = 0;
    lane.end = b.len - 1;
    // Slot j is position byte j - 1, which belongs to data byte j - 1; value
    // v goes to offset len + v - 1.
    lane.position = b.block;
    lane.shuffled = b.block + b.len + 1;
    lane.data = b.data;
    lane.value = 2;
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

#if ROKUZA_CIPHER_AVX512
// Eight blocks at once, one in each 64-bit lane: register k holds word k of
// the free slots of all eight, so one probe of every block is a handful of
// vector steps with no branch and no load of slot words.  Lanes run in step;
// one gather brings the next eight draws of every lane, and the eight slots
// taken in a step are kept in slotRing[step % 256] (a block has at most 248
// steps).  The position and data bytes of a block are written when it is
// complete, the data bytes by table look-up.
class WideShuffle {
 public:
  WideShuffle(Random& rng, const std::uint8_t* src, std::size_t n, std::uint8_t* dst)
      : blocks_(rng, src, n, dst) {
    // The gather reads eight bytes from a draw on, and a finished block's
    // slots are read eight rows at a time: never unset bytes, even where
    // they go unused.
    std::memset(drawn_, 0, sizeof drawn_);
    std::memset(slotRing_, 0, sizeof slotRing_);
  }

  ROKUZA_TARGET_AVX512 std::size_t run() {
    // Lanes without a block gather nothing and run on with an empty set; what
    // they take is never read.
    words_[0] = words_[1] = words_[2] = words_[3] = _mm512_setzero_si512();
    // The first block is always written, even for an empty input.
    for (unsigned k = 0; k < kWide && blocks_.more(); ++k) start(k);
    while (live_ != 0) {
      std::uint32_t steps = ~std::uint32_t{0};
      for (unsigned k = 0; k < kWide; ++k)
        if (live_ >> k & 1) steps = std::min(steps, lanes_[k].end - step_);
      probe(steps);
      for (unsigned k = 0; k < kWide; ++k) {
        if ((live_ >> k & 1) == 0 || lanes_[k].end != step_) continue;
        finish(k);
        if (blocks_.more())
          start(k);
        else
          live_ &= ~(1u << k);
      }
    }
    return blocks_.written();
  }

 private:
  static constexpr unsigned kWide = 8;
  static constexpr unsigned kDrawRoom = 256;  // 248 draws and the gather's seven bytes past

  struct WideLane {
    std::uint8_t* position;    // position[j - 1] is the byte of slot j
    const std::uint8_t* data;  // data[j - 2] is the data byte of slot j
    std::uint32_t first, end;  // the block's steps
    std::uint32_t len;
  };

  ROKUZA_TARGET_AVX512 void start(unsigned k) {
    const Blocks::Next b = blocks_.next(drawn_[k]);
    const auto len = static_cast<std::uint32_t>(b.len);
    lanes_[k] = {b.block, b.data, step_, step_ + len - 1, len};
    nextDraw_[k] = static_cast<std::int32_t>(k * kDrawRoom);
    // The block's bytes are written in one burst when it is complete, in no
    // order: have their lines at hand by then.
    for (std::uint32_t at = 0; at < 2 * len; at += 64) __builtin_prefetch(b.block + at, 1);
    for (std::uint32_t at = 0; at < len; at += 64) __builtin_prefetch(b.data + at, 0);
    const auto lane = static_cast<__mmask8>(1u << k);
    for (std::size_t w = 0; w < 4; ++w)
      words_[w] = _mm512_mask_mov_epi64(
          words_[w], lane, _mm512_set1_epi64(static_cast<long long>(FreeSlots::allFree(len, w))));
    live_ |= 1u << k;
  }

  // Value v of the block took slot j: position byte j - 1 is v, and data
  // byte j - 1 goes to offset len + v - 1.
  ROKUZA_TARGET_AVX512 void finish(unsigned k) {
    const WideLane l = lanes_[k];
    const std::uint32_t count = l.len - 1;
    // The lane's slots in a row, from the ring eight rows at a time (a run of
    // eight aligned rows never wraps): slots[lead + t] is that of value t + 2.
    alignas(64) std::uint8_t slots[kLastBelow + 8 + 64];
    const std::uint32_t lead = l.first % 8;
    const __m512i column =
        _mm512_add_epi8(_mm512_set_epi64(0, 0, 0, 0, 0, 0, 0, 0x3830282018100800LL),
                        _mm512_set1_epi8(static_cast<char>(k)));
    for (std::uint32_t at = 0; at < lead + count; at += 8) {
      const __m512i rows = _mm512_load_si512(slotRing_[(l.first - lead + at) & 255]);
      // A plain store: a masked one does not pass its bytes on to the loads
      // just after it.
      _mm_storel_epi64(reinterpret_cast<__m128i*>(slots + at),
                       _mm512_maskz_extracti32x4_epi32(
                           0xF, _mm512_maskz_permutexvar_epi8(~__mmask64{0}, column, rows), 0));
    }
    const std::uint8_t* slot = slots + lead;
    // Eight slots per load: a byte load after each store would wait to be
    // sure the store did not write its byte.
    std::uint8_t* position = l.position - 1;
    std::uint32_t t = 0;
    for (; t + 8 <= count; t += 8) {
      std::uint64_t eight;
      std::memcpy(&eight, slot + t, 8);
      for (std::uint32_t i = 0; i < 8; ++i, eight >>= 8)
        position[eight & 0xFF] = static_cast<std::uint8_t>(t + i + 2);
    }
    for (; t < count; ++t) position[slot[t]] = static_cast<std::uint8_t>(t + 2);
    // The data bytes by table look-up: 256 bytes in four registers, picked by
    // the low seven bits of j - 2 from a pair and by bit 7 between pairs.
    __m512i d[4];
    for (std::uint32_t i = 0; i < 4; ++i) {
      const std::uint32_t from = 64 * i, n = count > from ? std::min(count - from, 64u) : 0;
      d[i] = _mm512_maskz_loadu_epi8(lowBytes(n), l.data + from);
    }
    std::uint8_t* shuffled = l.position + l.len + 1;
    for (std::uint32_t from = 0; from < count; from += 64) {
      const __m512i j = _mm512_sub_epi8(_mm512_loadu_si512(slot + from), _mm512_set1_epi8(2));
      const __m512i low = _mm512_permutex2var_epi8(d[0], j, d[1]);
      const __m512i high = _mm512_permutex2var_epi8(d[2], j, d[3]);
      _mm512_mask_storeu_epi8(shuffled + from, lowBytes(std::min(count - from, 64u)),
                              _mm512_mask_blend_epi8(_mm512_movepi8_mask(j), low, high));
    }
  }

  // The lowest n of 64 bytes (n <= 64).
  static __mmask64 lowBytes(std::uint32_t n) {
    return n == 64 ? ~__mmask64{0} : (__mmask64{1} << n) - 1;
  }

  // One probe of every lane per step: the lowest free slot from draw + 1
  // upwards, or else the lowest free slot of all.
  ROKUZA_TARGET_AVX512 void probe(std::uint32_t steps) {
    // Every lane: the unmasked forms leave GCC 12 seeing an unset register.
    const __mmask8 all = 0xFF, live = static_cast<__mmask8>(live_);
    const __m512i ones = _mm512_set1_epi64(-1), zero = _mm512_setzero_si512();
    const __m512i aboveFirst = _mm512_set1_epi64(-2), byte = _mm512_set1_epi64(0xFF);
    const __m512i off1 = _mm512_set1_epi64(63), off2 = _mm512_set1_epi64(127),
                  off3 = _mm512_set1_epi64(191);
    // 64 k + 63 for word k: less the leading zeros of a one-bit word, its slot.
    const __m512i top0 = _mm512_set1_epi64(63), top1 = _mm512_set1_epi64(127),
                  top2 = _mm512_set1_epi64(191), top3 = _mm512_set1_epi64(255);
    __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(nextDraw_));
    __m512i w0 = words_[0], w1 = words_[1], w2 = words_[2], w3 = words_[3];
    __m512i ahead = zero;  // each lane's next draws, lowest byte first
    for (std::uint32_t s = step_, end = step_ + steps; s != end; ++s) {
      // One gather brings eight draws of each lane; a lane whose block ends
      // sooner never uses those past its end.
      if ((s - step_) % 8 == 0) {
        ahead = _mm512_mask_i32gather_epi64(zero, live, at, static_cast<const void*>(drawn_), 1);
        at = _mm256_add_epi32(at, _mm256_set1_epi32(8));
      }
      const __m512i d = _mm512_and_si512(ahead, byte);
      ahead = _mm512_maskz_srli_epi64(all, ahead, 8);
      // The slots > d in each word.  The shift counts are d + 1 - 64 k, held
      // at zero from below (in the low 16 bits; the rest of each lane is
      // zero); a count of 64 or more clears the word.
      const __m512i m0 = _mm512_and_si512(w0, _mm512_maskz_sllv_epi64(all, aboveFirst, d));
      const __m512i m1 =
          _mm512_and_si512(w1, _mm512_maskz_sllv_epi64(all, ones, _mm512_subs_epu16(d, off1)));
      const __m512i m2 =
          _mm512_and_si512(w2, _mm512_maskz_sllv_epi64(all, ones, _mm512_subs_epu16(d, off2)));
      const __m512i m3 =
          _mm512_and_si512(w3, _mm512_maskz_sllv_epi64(all, ones, _mm512_subs_epu16(d, off3)));
      // The probe's candidates are the first nonzero of m0 m1 m2 m3 and, when
      // all four are empty (the probe wraps), of w0 w1 w2 w3.  Both searches
      // run as trees side by side, and so does the one for word k's 64 k + 63.
      const __mmask8 t0 = _mm512_test_epi64_mask(m0, m0), t1 = _mm512_test_epi64_mask(m1, m1),
                     t2 = _mm512_test_epi64_mask(m2, m2), t3 = _mm512_test_epi64_mask(m3, m3);
      const __mmask8 u0 = _mm512_test_epi64_mask(w0, w0), u1 = _mm512_test_epi64_mask(w1, w1),
                     u2 = _mm512_test_epi64_mask(w2, w2);
      const __mmask8 t01 = t0 | t1, up = t01 | t2 | t3, u01 = u0 | u1;
      const __m512i above = _mm512_mask_blend_epi64(t01, _mm512_mask_blend_epi64(t2, m3, m2),
                                                    _mm512_mask_blend_epi64(t0, m1, m0));
      const __m512i wrapped = _mm512_mask_blend_epi64(u01, _mm512_mask_blend_epi64(u2, w3, w2),
                                                      _mm512_mask_blend_epi64(u0, w1, w0));
      const __m512i x = _mm512_mask_blend_epi64(up, wrapped, above);
      const __m512i topAbove = _mm512_mask_blend_epi64(t01, _mm512_mask_blend_epi64(t2, top3, top2),
                                                       _mm512_mask_blend_epi64(t0, top1, top0));
      const __m512i topWrapped = _mm512_mask_blend_epi64(
          u01, _mm512_mask_blend_epi64(u2, top3, top2), _mm512_mask_blend_epi64(u0, top1, top0));
      const __m512i top = _mm512_mask_blend_epi64(up, topWrapped, topAbove);
      const __m512i low = _mm512_and_si512(x, _mm512_sub_epi64(zero, x));
      const __m512i slot = _mm512_sub_epi64(top, _mm512_lzcnt_epi64(low));
      w0 = _mm512_mask_xor_epi64(w0, _mm512_cmpeq_epi64_mask(top, top0), w0, low);
      w1 = _mm512_mask_xor_epi64(w1, _mm512_cmpeq_epi64_mask(top, top1), w1, low);
      w2 = _mm512_mask_xor_epi64(w2, _mm512_cmpeq_epi64_mask(top, top2), w2, low);
      w3 = _mm512_mask_xor_epi64(w3, _mm512_cmpeq_epi64_mask(top, top3), w3, low);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(slotRing_[s & 255]),
                       _mm512_maskz_cvtepi64_epi8(all, slot));
    }
    // Back to the first draw not used.
    const auto unused = static_cast<int>((8 - steps % 8) % 8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(nextDraw_),
                        _mm256_sub_epi32(at, _mm256_set1_epi32(unused)));
    words_[0] = w0, words_[1] = w1, words_[2] = w2, words_[3] = w3;
    step_ += steps;
  }

  Blocks blocks_;
  __m512i words_[4];
  WideLane lanes_[kWide];
  std::uint32_t step_ = 0;
  unsigned live_ = 0;                  // bit k: lane k has a block
  std::int32_t nextDraw_[kWide] = {};  // offset in drawn_ of each lane's next draw
  alignas(64) std::uint8_t slotRing_[256][kWide];
  alignas(64) std::uint8_t drawn_[kWide][kDrawRoom];
};

ROKUZA_TARGET_AVX512 std::size_t encodeAvx512(Random& rng, const std::uint8_t* src, std::size_t n,
                                              std::uint8_t* dst) {
  WideShuffle wide(rng, src, n, dst);
  const std::size_t written = wide.run();
  dst[written] = 0;
  return written;
}
#endif

}  // namespace

std::size_t ShuffleEnc(Random& rng, const std::uint8_t* src, std::size_t n, std::uint8_t* dst) {
#if ROKUZA_CIPHER_AVX512
  if (cpu::useAvx512()) return encodeAvx512(rng, src, n, dst);
#endif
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
