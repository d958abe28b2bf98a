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
#if ROKUZA_CIPHER_AVX2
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
// Many blocks at once, one in each 64-bit lane of a vector: vector k of a
// group holds word k of the free slots of its blocks, so one probe of every
// block is a handful of vector steps with no branch and no load of slot
// words.  Each kernel runs two groups side by side, so that the chain of one
// overlaps that of the other.  Lanes run in step; one gather brings the next
// eight draws of every lane of a group, and the slots taken in a step are
// kept in ring[group][step % 256] (a block has at most 248 steps).  The
// position and data bytes of a block are written when it is complete.
template <class Kernel>
class WideShuffle {
 public:
  static constexpr unsigned kLanes = Kernel::kLanes;  // in a group
  static constexpr unsigned kGroups = Kernel::kGroups;
  static constexpr unsigned kWide = kLanes * kGroups;
  static constexpr unsigned kDrawRoom = 256;  // 248 draws and the gather's seven bytes past

  struct WideLane {
    std::uint8_t* position;    // position[j - 1] is the byte of slot j
    const std::uint8_t* data;  // data[j - 2] is the data byte of slot j
    std::uint32_t first, end;  // the block's steps
    std::uint32_t len;
  };

  WideShuffle(Random& rng, const std::uint8_t* src, std::size_t n, std::uint8_t* dst)
      : blocks_(rng, src, n, dst) {
    // The gather reads eight bytes from a draw on, and a finished block's
    // slots may be read several rows at a time: never unset bytes, even where
    // they go unused.  Lanes without a block run on with an empty set; what
    // they take is never read.
    std::memset(drawn, 0, sizeof drawn);
    std::memset(ring, 0, sizeof ring);
    std::memset(words, 0, sizeof words);
  }

  std::size_t run() {
    // The first block is always written, even for an empty input.
    for (unsigned k = 0; k < kWide && blocks_.more(); ++k) start(k);
    while (live != 0) {
      std::uint32_t steps = ~std::uint32_t{0};
      for (unsigned k = 0; k < kWide; ++k)
        if (live >> k & 1) steps = std::min(steps, lanes[k].end - step);
      Kernel::probe(*this, steps);
      step += steps;
      for (unsigned k = 0; k < kWide; ++k) {
        if ((live >> k & 1) == 0 || lanes[k].end != step) continue;
        Kernel::finish(*this, k);
        if (blocks_.more())
          start(k);
        else
          live &= ~(1u << k);
      }
    }
    return blocks_.written();
  }

  WideLane lanes[kWide];
  std::uint32_t step = 0;
  unsigned live = 0;                  // bit k: lane k has a block
  std::int32_t nextDraw[kWide] = {};  // offset in drawn of each lane's next draw
  alignas(64) std::uint64_t words[kGroups][4][kLanes];
  alignas(64) std::uint8_t ring[kGroups][256][kLanes];
  alignas(64) std::uint8_t drawn[kWide][kDrawRoom];

 private:
  void start(unsigned k) {
    const Blocks::Next b = blocks_.next(drawn[k]);
    const auto len = static_cast<std::uint32_t>(b.len);
    lanes[k] = {b.block, b.data, step, step + len - 1, len};
    nextDraw[k] = static_cast<std::int32_t>(k * kDrawRoom);
    // The block's bytes are written in one burst when it is complete, in no
    // order: have their lines at hand by then.
    for (std::uint32_t at = 0; at < 2 * len; at += 64) __builtin_prefetch(b.block + at, 1);
    for (std::uint32_t at = 0; at < len; at += 64) __builtin_prefetch(b.data + at, 0);
    for (std::size_t w = 0; w < 4; ++w)
      words[k / kLanes][w][k % kLanes] = FreeSlots::allFree(len, w);
    live |= 1u << k;
  }

  Blocks blocks_;
};

// Four lanes in a ymm register.  AVX2 has no vector bit count: the slot of
// the isolated bit comes from the exponent of the bit as a float.
struct Avx2Kernel {
  static constexpr unsigned kLanes = 4, kGroups = 2;
  using Wide = WideShuffle<Avx2Kernel>;

  // b where the lane's sign is set, else a.
  [[gnu::always_inline]] ROKUZA_TARGET_AVX2 static inline __m256i pick(__m256i a, __m256i b,
                                                                       __m256d which) {
    return _mm256_castpd_si256(
        _mm256_blendv_pd(_mm256_castsi256_pd(a), _mm256_castsi256_pd(b), which));
  }

  // One probe of a group's lanes: the lowest free slot from draw + 1
  // upwards, or else the lowest free slot of all.  d holds each lane's draw
  // in its low byte.  Returns the slots taken, one in the low byte of each
  // lane.
  [[gnu::always_inline]] ROKUZA_TARGET_AVX2 static inline __m256i step(__m256i (&w)[4], __m256i d) {
    const __m256i zero = _mm256_setzero_si256(), ones = _mm256_set1_epi64x(-1);
    // The slots > d in each word.  The shift counts are d + 1 - 64 k, held
    // at zero from below (in the low 16 bits; the rest of each lane is
    // zero); a count of 64 or more clears the word.
    __m256i m0 = _mm256_and_si256(w[0], _mm256_sllv_epi64(_mm256_set1_epi64x(-2), d));
    __m256i m1 = _mm256_and_si256(
        w[1], _mm256_sllv_epi64(ones, _mm256_subs_epu16(d, _mm256_set1_epi64x(63))));
    __m256i m2 = _mm256_and_si256(
        w[2], _mm256_sllv_epi64(ones, _mm256_subs_epu16(d, _mm256_set1_epi64x(127))));
    __m256i m3 = _mm256_and_si256(
        w[3], _mm256_sllv_epi64(ones, _mm256_subs_epu16(d, _mm256_set1_epi64x(191))));
    // None free above d: the probe wraps, and every free slot counts.
    const __m256d wraps = _mm256_castsi256_pd(_mm256_cmpeq_epi64(
        _mm256_or_si256(_mm256_or_si256(m0, m1), _mm256_or_si256(m2, m3)), zero));
    m0 = pick(m0, w[0], wraps);
    m1 = pick(m1, w[1], wraps);
    m2 = pick(m2, w[2], wraps);
    m3 = pick(m3, w[3], wraps);
    // The first word not empty; word k is passed over where all before it
    // are empty.
    const __m256i past1 = _mm256_cmpeq_epi64(m0, zero);
    const __m256i past2 = _mm256_and_si256(past1, _mm256_cmpeq_epi64(m1, zero));
    const __m256i past3 = _mm256_and_si256(past2, _mm256_cmpeq_epi64(m2, zero));
    __m256i x = pick(m0, m1, _mm256_castsi256_pd(past1));
    x = pick(x, m2, _mm256_castsi256_pd(past2));
    x = pick(x, m3, _mm256_castsi256_pd(past3));
    // Its lowest bit leaves the word it is in.
    const __m256i bit = _mm256_and_si256(x, _mm256_sub_epi64(zero, x));
    w[0] = _mm256_xor_si256(w[0], _mm256_andnot_si256(past1, bit));
    w[1] = _mm256_xor_si256(w[1], _mm256_and_si256(_mm256_andnot_si256(past2, past1), bit));
    w[2] = _mm256_xor_si256(w[2], _mm256_and_si256(_mm256_andnot_si256(past3, past2), bit));
    w[3] = _mm256_xor_si256(w[3], _mm256_and_si256(past3, bit));
    // The bit as two 32-bit halves made floats, the high one times 2^32:
    // one exponent is 127 + the bit's place in the word, the other zero
    // (the sign of bit 31 or 63 lands above the low byte).
    const __m256 halfScale = _mm256_castsi256_ps(_mm256_set1_epi64x(0x4F8000003F800000LL));
    const __m256i exponents = _mm256_srli_epi32(
        _mm256_castps_si256(_mm256_mul_ps(_mm256_cvtepi32_ps(bit), halfScale)), 23);
    const __m256i place = _mm256_add_epi64(exponents, _mm256_srli_epi64(exponents, 32));
    // Each past mask is -1: their sum is minus the word's number.
    const __m256i minusWord = _mm256_add_epi64(_mm256_add_epi64(past1, past2), past3);
    return _mm256_add_epi64(_mm256_sub_epi64(place, _mm256_slli_epi64(minusWord, 6)),
                            _mm256_set1_epi64x(256 - 127));
  }

  // Byte i of each 64-bit lane to its low byte, the rest zero.
  alignas(32) static constexpr std::int8_t kDrawByte[8][32] = {
#define ROKUZA_DRAW_BYTE(i)                                                                      \
  {                                                                                              \
    i, -1, -1, -1, -1, -1, -1, -1, 8 + i, -1, -1, -1, -1, -1, -1, -1, i, -1, -1, -1, -1, -1, -1, \
        -1, 8 + i, -1, -1, -1, -1, -1, -1, -1                                                    \
  }
      ROKUZA_DRAW_BYTE(0), ROKUZA_DRAW_BYTE(1), ROKUZA_DRAW_BYTE(2), ROKUZA_DRAW_BYTE(3),
      ROKUZA_DRAW_BYTE(4), ROKUZA_DRAW_BYTE(5), ROKUZA_DRAW_BYTE(6), ROKUZA_DRAW_BYTE(7)};
#undef ROKUZA_DRAW_BYTE

  // The low byte of each lane, in four bytes.
  [[gnu::always_inline]] ROKUZA_TARGET_AVX2 static inline void storeSlots(std::uint8_t* row,
                                                                          __m256i slots) {
    const __m256i low =
        _mm256_permutevar8x32_epi32(slots, _mm256_set_epi32(0, 0, 0, 0, 6, 4, 2, 0));
    const __m128i bytes =
        _mm_shuffle_epi8(_mm256_castsi256_si128(low), _mm_set_epi32(-1, -1, -1, 0x0C080400));
    const int four = _mm_cvtsi128_si32(bytes);
    std::memcpy(row, &four, 4);
  }

  ROKUZA_TARGET_AVX2 static void probe(Wide& wide, std::uint32_t steps) {
    const std::uint32_t begin = wide.step, end = begin + steps;
    __m256i w[kGroups][4], ahead[kGroups], live[kGroups];
    __m128i at[kGroups];
#pragma GCC unroll 4
    for (unsigned g = 0; g < kGroups; ++g) {
#pragma GCC unroll 4
      for (unsigned k = 0; k < 4; ++k)
        w[g][k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(wide.words[g][k]));
      at[g] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(wide.nextDraw + kLanes * g));
      const auto bits = static_cast<int>(wide.live >> (kLanes * g) & 0xF);
      // The sign of each 64-bit lane: its bit of live.
      live[g] = _mm256_cmpgt_epi64(
          _mm256_and_si256(_mm256_set1_epi64x(bits), _mm256_set_epi64x(8, 4, 2, 1)),
          _mm256_setzero_si256());
      ahead[g] = _mm256_setzero_si256();
    }
    for (std::uint32_t s = begin; s != end; ++s) {
      // One gather brings eight draws of each lane; a lane whose block ends
      // sooner never uses those past its end.
      if ((s - begin) % 8 == 0) {
#pragma GCC unroll 2
        for (unsigned g = 0; g < kGroups; ++g) {
          ahead[g] = _mm256_mask_i32gather_epi64(
              _mm256_setzero_si256(), reinterpret_cast<const long long*>(&wide.drawn[0][0]), at[g],
              live[g], 1);
          at[g] = _mm_add_epi32(at[g], _mm_set1_epi32(8));
        }
      }
      // Byte i of each lane of ahead, for the i-th step after the gather.
      const __m256i byte =
          _mm256_load_si256(reinterpret_cast<const __m256i*>(kDrawByte[(s - begin) % 8]));
#pragma GCC unroll 2
      for (unsigned g = 0; g < kGroups; ++g)
        storeSlots(wide.ring[g][s & 255], step(w[g], _mm256_shuffle_epi8(ahead[g], byte)));
    }
    // Back to the first draw not used.
    const auto unused = static_cast<int>((8 - steps % 8) % 8);
#pragma GCC unroll 4
    for (unsigned g = 0; g < kGroups; ++g) {
#pragma GCC unroll 4
      for (unsigned k = 0; k < 4; ++k)
        _mm256_store_si256(reinterpret_cast<__m256i*>(wide.words[g][k]), w[g][k]);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(wide.nextDraw + kLanes * g),
                       _mm_sub_epi32(at[g], _mm_set1_epi32(unused)));
    }
  }

  // Value v of the block took slot j: position byte j - 1 is v, and data
  // byte j - 1 goes to offset len + v - 1.
  ROKUZA_TARGET_AVX2 static void finish(const Wide& wide, unsigned k) {
    const Wide::WideLane l = wide.lanes[k];
    const std::uint8_t(&ring)[256][kLanes] = wide.ring[k / kLanes];
    const std::uint32_t count = l.len - 1;
    // The lane's slots less two in a row, from the ring eight rows at a time
    // (a run of eight aligned rows never wraps): slots[lead + t] is that of
    // value t + 2.
    alignas(32) std::uint8_t slots[kLastBelow + 8 + 8];
    const std::uint32_t lead = l.first % 8;
    const __m256i column = _mm256_add_epi8(_mm256_set1_epi32(0x0C080400),
                                           _mm256_set1_epi8(static_cast<char>(k % kLanes)));
    for (std::uint32_t at = 0; at < lead + count; at += 8) {
      const __m256i rows =
          _mm256_load_si256(reinterpret_cast<const __m256i*>(ring[(l.first - lead + at) & 255]));
      const __m256i picked = _mm256_permutevar8x32_epi32(
          _mm256_sub_epi8(_mm256_shuffle_epi8(rows, column), _mm256_set1_epi8(2)),
          _mm256_set_epi32(0, 0, 0, 0, 0, 0, 4, 0));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(slots + at), _mm256_castsi256_si128(picked));
    }
    const std::uint8_t* slot = slots + lead;
    // Eight slots per load: a byte load after each store would wait to be
    // sure the store did not write its byte.
    std::uint8_t* position = l.position + 1;
    std::uint8_t* shuffled = l.position + l.len + 1;
    std::uint32_t t = 0;
    for (; t + 8 <= count; t += 8) {
      std::uint64_t eight, bytes = 0;
      std::memcpy(&eight, slot + t, 8);
#pragma GCC unroll 8
      for (std::uint32_t i = 0; i < 8; ++i) {
        const unsigned j = static_cast<unsigned>(eight >> (8 * i)) & 0xFF;
        position[j] = static_cast<std::uint8_t>(t + i + 2);
        bytes |= std::uint64_t{l.data[j]} << (8 * i);
      }
      std::memcpy(shuffled + t, &bytes, 8);
    }
    // (The data of an empty input may be no pointer at all.)
    for (; t < count; ++t) {
      position[slot[t]] = static_cast<std::uint8_t>(t + 2);
      shuffled[t] = l.data[slot[t]];
    }
  }
};

ROKUZA_TARGET_AVX2 std::size_t encodeAvx2(Random& rng, const std::uint8_t* src, std::size_t n,
                                          std::uint8_t* dst) {
  WideShuffle<Avx2Kernel> wide(rng, src, n, dst);
  const std::size_t written = wide.run();
  dst[written] = 0;
  return written;
}
#endif

#if ROKUZA_CIPHER_AVX512
// Eight lanes in a zmm register, with per-lane masks and a vector bit count.
struct Avx512Kernel {
  static constexpr unsigned kLanes = 8, kGroups = 2;
  using Wide = WideShuffle<Avx512Kernel>;

  // One probe of a group's lanes, as in the AVX2 kernel.  Returns the slots
  // taken, one in each lane.
  [[gnu::always_inline]] ROKUZA_TARGET_AVX512 static inline __m512i step(__m512i (&w)[4],
                                                                         __m512i& ahead) {
    // Every lane: the unmasked forms leave GCC 12 seeing an unset register.
    const __mmask8 all = 0xFF;
    const __m512i zero = _mm512_setzero_si512(), ones = _mm512_set1_epi64(-1);
    const __m512i d = _mm512_and_si512(ahead, _mm512_set1_epi64(0xFF));
    ahead = _mm512_maskz_srli_epi64(all, ahead, 8);
    __m512i m[4];
    m[0] = _mm512_and_si512(w[0], _mm512_maskz_sllv_epi64(all, _mm512_set1_epi64(-2), d));
    m[1] = _mm512_and_si512(
        w[1], _mm512_maskz_sllv_epi64(all, ones, _mm512_subs_epu16(d, _mm512_set1_epi64(63))));
    m[2] = _mm512_and_si512(
        w[2], _mm512_maskz_sllv_epi64(all, ones, _mm512_subs_epu16(d, _mm512_set1_epi64(127))));
    m[3] = _mm512_and_si512(
        w[3], _mm512_maskz_sllv_epi64(all, ones, _mm512_subs_epu16(d, _mm512_set1_epi64(191))));
    const __m512i any = _mm512_or_si512(_mm512_ternarylogic_epi64(m[0], m[1], m[2], 0xFE), m[3]);
    const __mmask8 wraps = _mm512_testn_epi64_mask(any, any);
    m[0] = _mm512_mask_mov_epi64(m[0], wraps, w[0]);
    m[1] = _mm512_mask_mov_epi64(m[1], wraps, w[1]);
    m[2] = _mm512_mask_mov_epi64(m[2], wraps, w[2]);
    m[3] = _mm512_mask_mov_epi64(m[3], wraps, w[3]);
    const __mmask8 past1 = _mm512_testn_epi64_mask(m[0], m[0]);
    const __mmask8 past2 = past1 & _mm512_testn_epi64_mask(m[1], m[1]);
    const __mmask8 past3 = past2 & _mm512_testn_epi64_mask(m[2], m[2]);
    const __m512i low0 = _mm512_and_si512(m[0], _mm512_sub_epi64(zero, m[0]));
    const __m512i low1 = _mm512_maskz_and_epi64(past1, m[1], _mm512_sub_epi64(zero, m[1]));
    const __m512i low2 = _mm512_maskz_and_epi64(past2, m[2], _mm512_sub_epi64(zero, m[2]));
    const __m512i low3 = _mm512_maskz_and_epi64(past3, m[3], _mm512_sub_epi64(zero, m[3]));
    w[0] = _mm512_xor_si512(w[0], low0);
    w[1] = _mm512_xor_si512(w[1], low1);
    w[2] = _mm512_xor_si512(w[2], low2);
    w[3] = _mm512_xor_si512(w[3], low3);
    const __m512i bit = _mm512_or_si512(_mm512_ternarylogic_epi64(low0, low1, low2, 0xFE), low3);
    // 64 k + 63 for word k: less the leading zeros of the bit, its slot.
    const __m512i c64 = _mm512_set1_epi64(64);
    __m512i top = _mm512_set1_epi64(63);
    top = _mm512_mask_add_epi64(top, past1, top, c64);
    top = _mm512_mask_add_epi64(top, past2, top, c64);
    top = _mm512_mask_add_epi64(top, past3, top, c64);
    return _mm512_sub_epi64(top, _mm512_lzcnt_epi64(bit));
  }

  // On a 64-byte boundary: where its loop falls otherwise depends on the
  // size of the code before it, and some places cost a tenth of its speed.
  [[gnu::aligned(64)]] ROKUZA_TARGET_AVX512 static void probe(Wide& wide, std::uint32_t steps) {
    const __mmask8 all = 0xFF;
    const std::uint32_t begin = wide.step, end = begin + steps;
    __m512i w[kGroups][4], ahead[kGroups];
    __m256i at[kGroups];
    __mmask8 live[kGroups];
#pragma GCC unroll 4
    for (unsigned g = 0; g < kGroups; ++g) {
#pragma GCC unroll 4
      for (unsigned k = 0; k < 4; ++k) w[g][k] = _mm512_load_si512(wide.words[g][k]);
      at[g] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(wide.nextDraw + kLanes * g));
      live[g] = static_cast<__mmask8>(wide.live >> (kLanes * g));
      ahead[g] = _mm512_setzero_si512();
    }
    for (std::uint32_t s = begin; s != end; ++s) {
      if ((s - begin) % 8 == 0) {
#pragma GCC unroll 2
        for (unsigned g = 0; g < kGroups; ++g) {
          ahead[g] = _mm512_mask_i32gather_epi64(_mm512_setzero_si512(), live[g], at[g],
                                                 static_cast<const void*>(&wide.drawn[0][0]), 1);
          at[g] = _mm256_add_epi32(at[g], _mm256_set1_epi32(8));
        }
      }
#pragma GCC unroll 2
      for (unsigned g = 0; g < kGroups; ++g)
        _mm_storel_epi64(reinterpret_cast<__m128i*>(wide.ring[g][s & 255]),
                         _mm512_maskz_cvtepi64_epi8(all, step(w[g], ahead[g])));
    }
    const auto unused = static_cast<int>((8 - steps % 8) % 8);
#pragma GCC unroll 4
    for (unsigned g = 0; g < kGroups; ++g) {
#pragma GCC unroll 4
      for (unsigned k = 0; k < 4; ++k) _mm512_store_si512(wide.words[g][k], w[g][k]);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(wide.nextDraw + kLanes * g),
                          _mm256_sub_epi32(at[g], _mm256_set1_epi32(unused)));
    }
  }

  // Value v of the block took slot j: position byte j - 1 is v, and data
  // byte j - 1 goes to offset len + v - 1.
  ROKUZA_TARGET_AVX512 static void finish(const Wide& wide, unsigned k) {
    const Wide::WideLane l = wide.lanes[k];
    const std::uint8_t(&ring)[256][kLanes] = wide.ring[k / kLanes];
    const std::uint32_t count = l.len - 1;
    // The lane's slots in a row, from the ring eight rows at a time (a run of
    // eight aligned rows never wraps): slots[lead + t] is that of value t + 2.
    alignas(64) std::uint8_t slots[kLastBelow + 8 + 64];
    const std::uint32_t lead = l.first % 8;
    const __m512i column =
        _mm512_add_epi8(_mm512_set_epi64(0, 0, 0, 0, 0, 0, 0, 0x3830282018100800LL),
                        _mm512_set1_epi8(static_cast<char>(k % kLanes)));
    for (std::uint32_t at = 0; at < lead + count; at += 8) {
      const __m512i rows = _mm512_load_si512(ring[(l.first - lead + at) & 255]);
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
};

ROKUZA_TARGET_AVX512 std::size_t encodeAvx512(Random& rng, const std::uint8_t* src, std::size_t n,
                                              std::uint8_t* dst) {
  WideShuffle<Avx512Kernel> wide(rng, src, n, dst);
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
