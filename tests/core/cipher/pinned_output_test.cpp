// Encoded files are a stored format: the same draws must give the same
// bytes in every later version.  These hashes were taken from the first
// version and must never change; a faster path that moves one of them is
// wrong, however well it round-trips.  Every test here runs on each code
// path: the processor's widest, the AVX2 one and the portable one.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/cipher/bounds.h"
#include "core/cipher/cpu_avx512.h"
#include "core/cipher/cpu_path.h"
#include "reference.h"
#include "util.h"

namespace rokuza::cipher {
namespace {

using testutil::allValues;
using testutil::Bytes;
using testutil::textLike;

// FNV-1a, 64 bits.
struct Hash {
  std::uint64_t h = 0xCBF29CE484222325ULL;
  void add(const std::uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001B3ULL;
  }
  void add(const Bytes& b) { add(b.data(), b.size()); }
  void add(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) h = (h ^ ((v >> (8 * i)) & 0xFF)) * 0x100000001B3ULL;
  }
};

const std::vector<std::size_t> kLengths = {0, 1, 98, 99, 248, 249, 250, 3500, 30000, 100003};

struct Source {
  const char* name;
  Random rng;
};
std::vector<Source> sources() {
  return {{"fixed", Random()}, {"seed 7", Random(7)}, {"seed DEADBEEF", Random(0xDEADBEEF)}};
}

// The widest path the processor has, the AVX2 one (the widest where there is
// no AVX-512) and the portable one.
enum class Path { Native, Avx2, Portable };

class PinnedOutputTest : public ::testing::TestWithParam<Path> {
 protected:
  void SetUp() override {
    cpu::forcePortable(GetParam() == Path::Portable);
    cpu::limitToAvx2(GetParam() == Path::Avx2);
  }
  void TearDown() override {
    cpu::forcePortable(false);
    cpu::limitToAvx2(false);
  }
};

TEST_P(PinnedOutputTest, RandomDraws) {
  const std::uint64_t want[] = {0x02817D4EF8E94160ULL, 0x622D4BB4A4B2FDDAULL,
                                0xE6CBC6F9CE7C214EULL};
  std::size_t k = 0;
  for (auto [name, rng] : sources()) {
    Hash h;
    for (std::uint32_t n : {1u, 2u, 3u, 80u, 120u, 150u, 249u, 250u, 65536u, 65537u, 0x80000001u})
      for (int i = 0; i < 2000; ++i) h.add(rng.rand(n));
    // fill from every offset within a 64-bit output, long enough to reject.
    for (std::uint32_t n : {120u, 150u, 175u, 249u, 250u, 256u}) {
      for (std::size_t count :
           {std::size_t{1}, std::size_t{7}, std::size_t{248}, std::size_t{50000}}) {
        Bytes out(count);
        rng.fill(n, count, out.data());
        h.add(out);
        h.add(rng.rand(9));
      }
    }
    h.add(rng.next64());
    h.add(rng.next32());
    EXPECT_EQ(h.h, want[k]) << name << std::hex << " 0x" << h.h;
    ++k;
  }
}

TEST_P(PinnedOutputTest, BlockEncoders) {
  const std::uint64_t wantShuffle[] = {0xF17541A79ABDAC73ULL, 0xC27572D6850B4125ULL,
                                       0xAE347FBD7505DAC2ULL};
  const std::uint64_t wantOffset[] = {0x693E12A7DA939D46ULL, 0x797F4DD059055007ULL,
                                      0x016F9292771185EAULL};
  std::size_t k = 0;
  for (auto [name, rng] : sources()) {
    Hash sh, ro;
    for (std::size_t n : kLengths) {
      for (const Bytes& in : {textLike(n, n), allValues(n)}) {
        Bytes out(bounds::shuffleEncoded(n) + 1);
        out.resize(ShuffleEnc(rng, in.data(), n, out.data()));
        sh.add(out);
        out.assign(bounds::randOffsetEncoded(n) + 1, 0);
        out.resize(RandOffsetEnc(rng, in.data(), n, out.data()));
        ro.add(out);
      }
    }
    EXPECT_EQ(sh.h, wantShuffle[k]) << name << std::hex << " 0x" << sh.h;
    EXPECT_EQ(ro.h, wantOffset[k]) << name << std::hex << " 0x" << ro.h;
    ++k;
  }
}

TEST_P(PinnedOutputTest, EveryTypeFromTheProgramsStart) {
  const std::uint64_t want[] = {0x7CA2B47EF5AF39B9ULL, 0xEFAAAA01938240ABULL, 0x212137E97D7DCEB7ULL,
                                0x1C377AE1AEF6BA6CULL, 0xF44595E5BCCC6B62ULL, 0xBE6A055E354F9E67ULL,
                                0xCE5058B4842359A7ULL, 0x309701B972DB8F05ULL};
  Engine e;
  const Bytes in = textLike(15000, 3);
  for (int type = kMinType; type <= kMaxType; ++type) {
    Bytes out(encodedBound(type, in.size()) + 1);
    out.resize(e.SecEncode(type, in.data(), in.size(), out.data()));
    Hash h;
    h.add(out);
    EXPECT_EQ(h.h, want[type - 1]) << "type " << type << std::hex << " 0x" << h.h;
  }
}

// Many bounds, counts and starting offsets within an output, so that every
// kind of tail and rejected group comes up; fill must make rand()'s draws
// and leave the source where rand() would.
TEST_P(PinnedOutputTest, FillMakesTheDrawsOfRand) {
  Random pick(99);
  for (int round = 0; round < 3000; ++round) {
    const std::uint32_t n = 1 + pick.rand(256);
    const std::size_t skip = pick.rand(5), count = pick.rand(round % 10 == 0 ? 5000 : 300);
    Random a(round), b(round);
    for (std::size_t i = 0; i < skip; ++i) a.rand(3), b.rand(3);
    Bytes got(count);
    a.fill(n, count, got.data());
    for (std::size_t i = 0; i < count; ++i)
      ASSERT_EQ(got[i], b.rand(n))
          << "n " << n << " skip " << skip << " count " << count << " at " << i;
    // The chunks left over in the pool first, then the generator itself.
    for (int k = 0; k < 4; ++k)
      ASSERT_EQ(a.rand(1000), b.rand(1000)) << "n " << n << " skip " << skip << " count " << count;
    ASSERT_EQ(a.next64(), b.next64()) << "n " << n << " skip " << skip << " count " << count;
  }
}

TEST_P(PinnedOutputTest, BlockEncodersMatchTheReference) {
  Random pick(5);
  Random rng(17);
  for (int round = 0; round < 300; ++round) {
    const std::size_t n = pick.rand(round % 20 == 0 ? 20000 : 1500);
    const Bytes in = textLike(n, round);
    Random a = rng, b = rng;
    Bytes out(bounds::shuffleEncoded(n) + 1);
    out.resize(ShuffleEnc(a, in.data(), n, out.data()));
    ASSERT_EQ(out, ref::shuffleEnc(b, in)) << "n " << n;
    out.assign(bounds::randOffsetEncoded(n) + 1, 0);
    out.resize(RandOffsetEnc(a, in.data(), n, out.data()));
    ASSERT_EQ(out, ref::randOffsetEnc(b, in)) << "n " << n;
    rng = a;
  }
}

// Draws that always start the probe at slot 1, at slot L (so that nearly
// every probe wraps past the end) or in the middle.
TEST_P(PinnedOutputTest, ShuffleEncMatchesTheReferenceForExtremeDraws) {
  for (std::uint16_t chunk :
       {std::uint16_t{0x0001}, std::uint16_t{0xFFFF}, std::uint16_t{0x8001}}) {
    Random rng = Random::repeating(chunk);
    for (std::size_t n :
         {std::size_t{0}, std::size_t{1}, std::size_t{248}, std::size_t{249}, std::size_t{5000}}) {
      const Bytes in = textLike(n, chunk);
      Random a = rng, b = rng;
      Bytes out(bounds::shuffleEncoded(n) + 1);
      out.resize(ShuffleEnc(a, in.data(), n, out.data()));
      ASSERT_EQ(out, ref::shuffleEnc(b, in)) << "chunk " << chunk << " n " << n;
    }
  }
}

// The wide paths fill many blocks side by side and start a new one in a
// lane as soon as its block is complete: every count of blocks from one to
// well past the number of lanes, so that lanes run dry in every order.
TEST_P(PinnedOutputTest, ShuffleEncMatchesTheReferenceForEveryCountOfBlocks) {
  Random rng(23);
  for (std::size_t n = 0; n <= 9000; n += 61) {
    const Bytes in = textLike(n, n);
    Random a = rng, b = rng;
    Bytes out(bounds::shuffleEncoded(n) + 1);
    out.resize(ShuffleEnc(a, in.data(), n, out.data()));
    ASSERT_EQ(out, ref::shuffleEnc(b, in)) << "n " << n;
    rng = a;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryPath, PinnedOutputTest,
                         ::testing::Values(Path::Native, Path::Avx2, Path::Portable),
                         [](const auto& info) {
                           switch (info.param) {
                             case Path::Native:
                               return "Native";
                             case Path::Avx2:
                               return "Avx2";
                             default:
                               return "Portable";
                           }
                         });

}  // namespace
}  // namespace rokuza::cipher
