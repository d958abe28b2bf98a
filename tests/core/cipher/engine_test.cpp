// The eight cipher types: sizes, round trips against the reference chains,
// pieces, damaged input, buffers and input limits.
#include <gtest/gtest.h>

#include <thread>

#include "core/base/error.h"
#include "core/cipher/buffers.h"
#include "reference.h"
#include "util.h"

namespace rokuza::cipher {
namespace {

using testutil::allValues;
using testutil::Bytes;
using testutil::hasZero;
using testutil::runGuarded;
using testutil::textLike;

// The output room is exactly encodedBound, so these tests also check the bound. The result is
// dereferenced at once: encoding is expected to succeed.
Bytes encode(Engine& e, int type, const Bytes& in) {
  return *runGuarded(in, encodedBound(type, in.size()),
                     [&](auto s, auto n, auto d) { return e.SecEncode(type, s, n, d); });
}
// Empty if the engine refuses the input, which callers must check before use unless they know it
// is valid.
std::optional<Bytes> decode(Engine& e, int type, const Bytes& in) {
  return runGuarded(in, decodedBound(type, in.size()),
                    [&](auto s, auto n, auto d) { return e.SecDecode(type, s, n, d); });
}

using ref::decodeType;

TEST(EngineTest, SizesOfEmptyAndOneByteTexts) {
  // Indexed by type; entry 0 is only a filler, as types start at 1.
  const std::size_t empty[] = {0, 0, 0, 2, 2, 2, 6, 6, 6};
  const std::size_t one[] = {0, 2, 2, 6, 4, 4, 10, 10, 10};
  Engine e;
  for (int type = 1; type <= 8; ++type) {
    Bytes none = encode(e, type, {});
    EXPECT_EQ(none.size(), empty[type]) << type;
    EXPECT_EQ(*decode(e, type, none), Bytes{}) << type;
    for (std::uint8_t b : {0x01, 0x78, 0x82, 0xFF}) {
      Bytes enc = encode(e, type, {b});
      EXPECT_EQ(enc.size(), one[type]) << type;
      EXPECT_FALSE(hasZero(enc));
      EXPECT_EQ(*decode(e, type, enc), Bytes{b}) << type;
    }
  }
  EXPECT_EQ(encode(e, 4, {}), (Bytes{4, 1}));
}

TEST(EngineTest, EveryTypeRoundTripsAndMatchesTheReferenceChain) {
  // Many lengths come in groups around a boundary, such as 27, 28, 29 or 248, 249, 250, where a
  // group or block is one short, just full or one over.
  const std::size_t lengths[] = {2,   6,    7,    8,    27,   28,    29,   50,  97,
                                 98,  99,   100,  117,  217,  218,   248,  249, 250,
                                 500, 1000, 3500, 4095, 8191, 15000, 30000};
  Engine e(42);
  for (int type = 1; type <= 8; ++type) {
    for (std::size_t n : lengths) {
      // With types 1 to 8, n * 8 + type is different for every pair: length 2 gives 17 to 24,
      // length 6 gives 49 to 56.
      for (const Bytes& in : {textLike(n, n * 8 + type), allValues(n)}) {
        Bytes enc = encode(e, type, in);
        ASSERT_FALSE(hasZero(enc)) << type << " " << n;
        // The reference decodes first, since a mistake shared by the engine's encoder and decoder
        // would cancel out in a round trip.
        ASSERT_EQ(decodeType(type, enc), in) << type << " " << n;
        auto dec = decode(e, type, enc);
        ASSERT_TRUE(dec) << type << " " << n;
        ASSERT_EQ(*dec, in) << type << " " << n;
      }
    }
  }
}

TEST(EngineTest, ExtremeDrawsNeverGiveAZeroByte) {
  Bytes in = allValues(2000);
  // The source repeats one word for good, which pushes every draw to an end or near the middle of
  // its range.
  for (std::uint16_t word : {0x0001u, 0xFFFFu, 0x8001u}) {
    Engine e;
    e.random() = Random::repeating(word);
    for (int type = 1; type <= 8; ++type) {
      Bytes enc = encode(e, type, in);
      EXPECT_FALSE(hasZero(enc)) << type << " " << word;
      EXPECT_EQ(*decode(e, type, enc), in) << type << " " << word;
    }
  }
}

TEST(EngineTest, OnlyTypes1And2AreRepeatable) {
  Bytes in = textLike(600, 1);
  Engine e;
  for (int type = 1; type <= 8; ++type) {
    // Both come from one engine, whose generator has moved on in between: from type 3 on that must
    // show in the result.
    Bytes a = encode(e, type, in), b = encode(e, type, in);
    if (type <= 2) {
      EXPECT_EQ(a, b) << type;
    } else {
      EXPECT_NE(a, b) << type;
    }
    // The second encoding differs from the first for most types, yet must decode to the same text.
    EXPECT_EQ(*decode(e, type, b), in);
  }
}

TEST(EngineTest, AFreshSourceRepeatsItsDraws) {
  Bytes in = textLike(900, 2);
  Engine a, b;
  // Two new engines start in the same state, and both go through the types in the same order, so
  // they stay in step.
  for (int type = 3; type <= 8; ++type) EXPECT_EQ(encode(a, type, in), encode(b, type, in));
  EXPECT_EQ(&engine(), &engine());
  Random r1, r2(1);
  EXPECT_NE(r1.next64(), r2.next64());
}

TEST(EngineTest, RandIsInRangeAndEven) {
  Random r;
  for (std::uint32_t n : {1u, 2u, 3u, 80u, 120u, 249u, 250u, 0x8001u}) {
    // A bound of 1 leaves 0 as the only valid draw.
    for (int i = 0; i < 1000; ++i) EXPECT_LT(r.rand(n), n);
  }
  // 3 does not divide 2^32: an unevenly cut range would show here.
  constexpr int kDraws = 300000;
  int count[3] = {};
  for (int i = 0; i < kDraws; ++i) ++count[r.rand(3)];
  // About 100000 draws are expected for each value, give or take 3000.
  for (int c : count) EXPECT_NEAR(c, kDraws / 3, kDraws / 100);
  // Lemire with n = 2^31 + 1 rejects nearly half of the words; still even.
  int low = 0;
  // 0x40000000 is about half of the bound, so about half of the 100000 draws must lie below it.
  for (int i = 0; i < 100000; ++i) low += r.rand(0x80000001u) < 0x40000000u;
  EXPECT_NEAR(low, 50000, 1500);
}

TEST(EngineTest, FillMakesTheSameDrawsAsRand) {
  // Every bound the encoders use and the edges; several starting offsets
  // within a 64-bit output; long enough runs that rejections happen.
  for (std::uint32_t n : {1u, 2u, 3u, 80u, 120u, 150u, 175u, 249u, 250u, 256u}) {
    for (std::size_t skip = 0; skip < 4; ++skip) {
      for (std::size_t count :
           {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{98}, std::size_t{200000}}) {
        // Two generators with one seed: `a` fills a whole run, `b` draws the values singly for
        // comparison.
        Random a(n * 31 + skip), b(n * 31 + skip);
        // Both are moved on by the same number of draws, so that the run starts at another place
        // within a 64-bit output.
        for (std::size_t i = 0; i < skip; ++i) a.rand(7), b.rand(7);
        std::vector<std::uint8_t> got(count);
        a.fill(n, count, got.data());
        for (std::size_t i = 0; i < count; ++i)
          ASSERT_EQ(got[i], b.rand(n)) << n << " " << skip << " " << count << " at " << i;
        // One more draw from each shows that fill used up just as many words as the single draws,
        // rejected ones included.
        EXPECT_EQ(a.rand(1000), b.rand(1000)) << "left in a different state";
      }
    }
  }
  // The two extremes must reach both ends of the range, 0 and 248 for a bound of 249, and not step
  // outside it.
  Random low = Random::repeating(0x0001), high = Random::repeating(0xFFFF);
  std::vector<std::uint8_t> v(9);
  low.fill(249, v.size(), v.data());
  EXPECT_EQ(v, std::vector<std::uint8_t>(9, 0));
  high.fill(249, v.size(), v.data());
  EXPECT_EQ(v, std::vector<std::uint8_t>(9, 248));
}

TEST(EngineTest, PiecesDecodeAsOneText) {
  Engine e;
  for (int type = 1; type <= 8; ++type) {
    // Types 1 to 3 need every piece but the last to be a multiple of 28.
    std::vector<std::size_t> pieces = type <= 3
                                          ? std::vector<std::size_t>{3500, 3500, 28, 0, 1234}
                                          : std::vector<std::size_t>{3500, 1, 0, 249, 98, 777};
    // Texts and encodings are joined side by side. An empty piece adds bytes too from type 4 on,
    // and the decoder must pass over them without ending the text.
    Bytes plain, enc;
    for (std::size_t n : pieces) {
      Bytes p = textLike(n, n + type);
      Bytes c = encode(e, type, p);
      plain.insert(plain.end(), p.begin(), p.end());
      enc.insert(enc.end(), c.begin(), c.end());
    }
    auto dec = decode(e, type, enc);
    ASSERT_TRUE(dec) << type;
    EXPECT_EQ(*dec, plain) << type;
  }
  // 3500-byte pieces of types 1 and 2 are the one-run encoding itself.
  Bytes whole = textLike(7000, 3);
  // 3500 is 125 groups of 28, so the cut falls between groups and the second half starts as it
  // would in a single run.
  Bytes half1(whole.begin(), whole.begin() + 3500), half2(whole.begin() + 3500, whole.end());
  for (int type : {1, 2}) {
    Bytes joined = encode(e, type, half1), tail = encode(e, type, half2);
    joined.insert(joined.end(), tail.begin(), tail.end());
    EXPECT_EQ(joined, encode(e, type, whole));
  }
}

TEST(EngineTest, DamagedInputIsRefusedOrGivesAPrefix) {
  Engine e(3);
  Bytes in = textLike(400, 5);
  for (int type = 1; type <= 8; ++type) {
    Bytes enc = encode(e, type, in);
    // A cut at a group or block boundary cannot be told from a shorter text;
    // any other result is refused.
    for (std::size_t cut = 0; cut < enc.size(); ++cut) {
      auto out =
          decode(e, type, Bytes(enc.begin(), enc.begin() + static_cast<std::ptrdiff_t>(cut)));
      if (out) {
        ASSERT_LE(out->size(), in.size());
        EXPECT_TRUE(std::equal(out->begin(), out->end(), in.begin())) << type << " cut " << cut;
      }
    }
    for (std::size_t i = 0; i < enc.size(); ++i) {
      Bytes bad = enc;
      // The XOR always changes the byte. The result may still decode, but then it must be free of
      // zero bytes.
      bad[i] = static_cast<std::uint8_t>(bad[i] ^ 0x5A);
      auto out = decode(e, type, bad);
      if (out) {
        EXPECT_FALSE(hasZero(*out));
      }
      bad[i] = 0;
      // A valid encoding holds no zero byte, so one at any position must be refused.
      EXPECT_FALSE(decode(e, type, bad)) << type << " zero at " << i;
    }
  }
  // Garbage of every kind: refused or decoded, never out of bounds.
  Random g(77);
  for (int round = 0; round < 3000; ++round) {
    Bytes junk(g.rand(600));
    // Odd rounds draw from all byte values, even ones only from 0 to 11, so that small values come
    // up often.
    for (auto& b : junk) b = static_cast<std::uint8_t>(g.rand(round % 2 ? 256 : 12));
    // The result does not matter here; the call must only stay within the buffers that runGuarded
    // lends it.
    for (int type = 1; type <= 8; ++type) decode(e, type, junk);
  }
  EXPECT_FALSE(e.SecDecode(0, "ab"));
  EXPECT_FALSE(e.SecDecode(9, "ab"));
  // Even an empty text takes at least 2 bytes in these types, so no input at all is damaged input.
  // Types 1 and 2 encode an empty text as nothing.
  for (int type = 3; type <= 8; ++type) EXPECT_FALSE(e.SecDecode(type, "")) << type;
}

TEST(EngineTest, RefusesZeroBytesAndUnknownTypes) {
  Engine e;
  // The length is given because the literal alone would end at its zero byte.
  EXPECT_THROW(e.SecEncode(5, std::string("a\0b", 3)), UserError);
  EXPECT_THROW(e.SecEncode(0, "abc"), UserError);
  EXPECT_THROW(e.SecEncode(9, "abc"), UserError);
  EXPECT_EQ(std::string(typeName(0)), "NoType");
  EXPECT_EQ(std::string(typeName(8)), "Type8");
  EXPECT_EQ(*e.SecDecode(7, e.SecEncode(7, "こんにちは")), "こんにちは");
}

TEST(EngineTest, WorstCaseResultsFitTheirBuffers) {
  // Every draw 0: the shortest blocks, so the longest results.
  struct Case {
    int type;
    std::size_t len;
  };
  // The longest input each type accepts, as InputLimitTest checks.
  const Case cases[] = {{1, 31999}, {2, 31999}, {3, 30000}, {4, 30000},
                        {5, 30000}, {6, 15000}, {7, 15000}, {8, 15000}};
  for (const Case& c : cases) {
    Engine e;
    e.random() = Random::repeating(0x0001);
    WorkBuffers buf;
    Bytes in = textLike(c.len, 1);
    std::copy(in.begin(), in.end(), buf.plain.begin());
    buf.plain[c.len] = 0;
    std::size_t len = e.SecEncode(c.type, buf.plain.data(), c.len, buf.cipher.data());
    // Equal, not just within the bound: with these draws the bound is reached, so it could not be
    // any smaller.
    EXPECT_EQ(len, encodedBound(c.type, c.len)) << c.type;
    EXPECT_LT(len, buf.cipher.size());
    if (c.type != 3) {
      EXPECT_LT(len, kCipherBufSize) << c.type;  // fits the classic 64000
    }
    // Decodes over the original text in buf.plain; `in` keeps the copy to compare with.
    auto back = e.SecDecode(c.type, buf.cipher.data(), len, buf.plain.data());
    ASSERT_TRUE(back);
    EXPECT_EQ(Bytes(buf.plain.begin(), buf.plain.begin() + static_cast<std::ptrdiff_t>(*back)), in);
  }
  EXPECT_EQ(encodedBound(3, 30000), 69262u);
  // One byte more than the longest result, which is type 3 at 30000 bytes.
  EXPECT_EQ(kWorkCipherBufSize, 69263u);
}

// The message names the highest type that still takes the length: for types 6 to 8, 15001 to 30000
// bytes point to Type5, and more than 30000 to Type2. Types 3 to 5 have only the second step.
TEST(InputLimitTest, LimitsAndMessages) {
  const std::string type2 =
      "この暗号化ﾀｲﾌﾟではﾃﾞｰﾀｻｲｽﾞが大きすぎて暗号化できません。Type2以下で行って下さい";
  const std::string type5 =
      "この暗号化ﾀｲﾌﾟではﾃﾞｰﾀｻｲｽﾞが大きすぎて暗号化できません。Type5以下で行って下さい";
  struct Case {
    int type;
    std::size_t len;
    const std::string* message;  // nullptr: accepted
  };
  std::vector<Case> cases;
  for (int t : {1, 2})
    for (std::size_t len : {0, 15001, 30001, 31999}) cases.push_back({t, len, nullptr});
  for (int t : {3, 4, 5}) {
    cases.push_back({t, 15001, nullptr});
    cases.push_back({t, 30000, nullptr});
    cases.push_back({t, 30001, &type2});
  }
  for (int t : {6, 7, 8}) {
    cases.push_back({t, 15000, nullptr});
    cases.push_back({t, 15001, &type5});
    cases.push_back({t, 30000, &type5});
    cases.push_back({t, 30001, &type2});
  }
  for (const Case& c : cases) {
    auto m = inputLimitMessage(c.type, c.len);
    if (c.message) {
      ASSERT_TRUE(m) << c.type << " " << c.len;
      EXPECT_EQ(*m, *c.message) << c.type << " " << c.len;
    } else {
      EXPECT_FALSE(m) << c.type << " " << c.len;
    }
  }
}

}  // namespace
}  // namespace rokuza::cipher

TEST(ProgramEngine, EachThreadHasItsOwn) {
  rokuza::cipher::Engine* mine = &rokuza::cipher::engine();
  const std::string text(500, 'q');
  mine->SecEncode(8, text);  // moves this thread's generator on
  rokuza::cipher::Engine* other = nullptr;
  std::string otherFirst;
  std::thread t([&] {
    other = &rokuza::cipher::engine();
    otherFirst = other->SecEncode(8, text);
  });
  // `other` and `otherFirst` are written by the thread, so they may be read only after the join.
  t.join();
  // Only the address is compared; the other thread has ended, so its engine must not be used
  // through this pointer.
  EXPECT_NE(mine, other);
  // A thread's engine starts from the program's fixed state, untouched by
  // the draws of another thread.
  EXPECT_EQ(otherFirst, rokuza::cipher::Engine().SecEncode(8, text));
}
