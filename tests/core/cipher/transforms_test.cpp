// The four byte transforms: exact layouts, thresholds, equality with the
// plain reference versions, no zero byte, and damaged input.
#include <gtest/gtest.h>

#include "core/cipher/bounds.h"
#include "reference.h"
#include "util.h"

namespace rokuza::cipher {
namespace {

using testutil::allValues;
using testutil::Bytes;
using testutil::hasZero;
using testutil::runGuarded;
using testutil::textLike;
using testutil::toBytes;

Bytes invert(const Bytes& in) {
  return *runGuarded(in, in.size(), SecInvert);
}
Bytes gaEnc(const Bytes& in) {
  return *runGuarded(in, bounds::groupAddEncoded(in.size()), GroupAddEnc);
}
Bytes gaDec(const Bytes& in) {
  return *runGuarded(in, bounds::groupAddDecoded(in.size()), GroupAddDec);
}
std::optional<Bytes> gaDecChecked(const Bytes& in) {
  return runGuarded(in, bounds::groupAddDecoded(in.size()), GroupAddDecChecked);
}
Bytes roEnc(Random& rng, const Bytes& in) {
  return *runGuarded(in, bounds::randOffsetEncoded(in.size()),
                     [&](auto s, auto n, auto d) { return RandOffsetEnc(rng, s, n, d); });
}
Bytes shEnc(Random& rng, const Bytes& in) {
  return *runGuarded(in, bounds::shuffleEncoded(in.size()),
                     [&](auto s, auto n, auto d) { return ShuffleEnc(rng, s, n, d); });
}
std::optional<Bytes> roDec(const Bytes& in) {
  return runGuarded(in, bounds::blockDecoded(in.size()), RandOffsetDec);
}
std::optional<Bytes> shDec(const Bytes& in) {
  return runGuarded(in, bounds::blockDecoded(in.size()), ShuffleDec);
}

// Draw sources: the program's own, other seeds, and the two extremes.
std::vector<Random> drawSources() {
  return {Random(),
          Random(7),
          Random(0xDEADBEEF),
          Random::repeating(0x0001),
          Random::repeating(0xFFFF),
          Random::repeating(0x8001)};
}

const std::vector<std::size_t> kLengths = {
    0,  1,   2,   6,   7,   8,   27,  28,  29,  31,  32,  33,  55,  56,   57,   97,   98,
    99, 100, 117, 118, 196, 197, 247, 248, 249, 250, 497, 498, 499, 1000, 3500, 4099, 65536 + 13};

TEST(GroupAddTableTest, ValuesArePinned) {
  // Part of every encoded file: these must never change.
  const std::array<std::uint8_t, 28> pinned = {83, 17, 121, 46, 99,  8,  64, 29,  112, 57,
                                               3,  90, 71,  38, 105, 51, 22, 127, 14,  76,
                                               93, 41, 68,  9,  117, 33, 86, 59};
  EXPECT_EQ(GroupAddTable, pinned);
  for (auto v : GroupAddTable) {
    EXPECT_GE(v, 1);
    EXPECT_LE(v, 127);
  }
}

TEST(SecInvertTest, MapsEveryByteAndIsItsOwnInverse) {
  Bytes all = allValues(255);
  Bytes inv = invert(all);
  for (int b = 1; b <= 255; ++b) EXPECT_EQ(inv[b - 1], b == 0xFF ? 0xFF : 255 - b) << b;
  EXPECT_FALSE(hasZero(inv));
  EXPECT_EQ(invert(inv), all);
  EXPECT_TRUE(invert({}).empty());
  Bytes text = textLike(1001, 3);
  EXPECT_EQ(invert(text), ref::invert(text));
}

TEST(GroupAddTest, LengthsOfGroups) {
  struct Case {
    std::size_t in, out;
  };
  for (Case c : {Case{0, 0}, {1, 2}, {6, 7}, {7, 8}, {8, 10}, {14, 16}, {28, 32}, {29, 34}}) {
    Bytes enc = gaEnc(allValues(c.in));
    EXPECT_EQ(enc.size(), c.out) << c.in;
    EXPECT_EQ(gaDec(enc), allValues(c.in)) << c.in;
  }
  // Seven bytes: one flag byte and no further one.
  Bytes seven = gaEnc(allValues(7));
  EXPECT_EQ(seven[0] & 1, 1);
}

TEST(GroupAddTest, RowsCycleEveryFourGroups) {
  // 35 equal bytes: groups 0..3 use rows 0..3, group 4 row 0 again.
  Bytes enc = gaEnc(Bytes(35, 'A'));
  ASSERT_EQ(enc.size(), 40u);
  auto group = [&](int g) { return Bytes(enc.begin() + 8 * g, enc.begin() + 8 * g + 8); };
  EXPECT_EQ(group(4), group(0));
  for (int g = 0; g < 4; ++g) {
    for (int c = 1; c <= 7; ++c) EXPECT_EQ(group(g)[c], 'A' + ref::table(g, c)) << g << c;
    EXPECT_EQ(group(g)[0], 0xFF);  // every byte fitted
  }
  // The flag byte records which bytes wrapped down instead.
  Bytes high = gaEnc(Bytes(7, 0xFE));
  EXPECT_EQ(high[0], 1);
  for (int c = 1; c <= 7; ++c) EXPECT_EQ(high[c], 0xFE - ref::table(0, c));
}

TEST(GroupAddTest, MatchesReferenceOnEveryLengthAndByte) {
  for (std::size_t n = 0; n <= 200; ++n) {
    for (const Bytes& in : {allValues(n), textLike(n, n), Bytes(n, 0xFF), Bytes(n, 1)}) {
      Bytes enc = gaEnc(in);
      ASSERT_EQ(enc, ref::groupAddEnc(in)) << n;
      EXPECT_FALSE(hasZero(enc)) << n;
      EXPECT_EQ(gaDec(enc), in) << n;
      auto checked = gaDecChecked(enc);
      ASSERT_TRUE(checked) << n;
      EXPECT_EQ(*checked, in);
    }
  }
  Bytes big = textLike(100003, 9);
  Bytes enc = gaEnc(big);
  EXPECT_EQ(enc, ref::groupAddEnc(big));
  EXPECT_EQ(gaDec(enc), big);
  // Lenient decoding of any bytes matches the reference too.
  Bytes junk = allValues(1000);
  EXPECT_EQ(gaDec(junk), ref::groupAddDec(junk));
}

TEST(GroupAddTest, CheckedDecoderRefusesWhatNoEncoderMakes) {
  Bytes good = gaEnc(textLike(70, 1));  // 80 bytes, ten groups
  ASSERT_TRUE(gaDecChecked(good));
  struct Case {
    const char* what;
    std::size_t at;
    int value;  // -1: cut the input to `at` bytes instead
  };
  const Case cases[] = {
      {"lone flag byte", 73, -1},
      {"lone flag byte in a full cycle", 33, -1},
      {"flag bit 0 clear", 0, 0xFE},
      {"flag bit 0 clear in the tail", 32, 0xFE},
      {"zero flag", 8, 0},
      {"zero data byte", 3, 0},
      {"zero data byte in the tail", 70, 0},
  };
  for (const Case& c : cases) {
    Bytes bad = good;
    if (c.value < 0)
      bad.resize(c.at);
    else
      bad[c.at] = static_cast<std::uint8_t>(c.value);
    EXPECT_FALSE(gaDecChecked(bad)) << c.what;
  }
  // A flag bit for a column that a short last group does not have.
  Bytes tail = gaEnc(Bytes(3, 'a'));
  tail[0] |= 0x80;
  EXPECT_FALSE(gaDecChecked(tail));
  // A byte that does not agree with its flag bit: 'a' + t fits, so the
  // encoder would have set the bit.
  for (std::size_t at : {std::size_t{1}, std::size_t{37}}) {
    Bytes flip = gaEnc(Bytes(40, 'a'));
    flip[at - 1 - (at - 1) % 8] &= static_cast<std::uint8_t>(~(1u << ((at - 1) % 8 + 1)));
    EXPECT_FALSE(gaDecChecked(flip)) << at;
  }
  // Every damaged byte of a valid encoding is either caught or decodes to
  // bytes without zero.
  for (std::size_t i = 0; i < good.size(); ++i) {
    for (int v = 1; v < 256; v += 17) {
      Bytes bad = good;
      bad[i] = static_cast<std::uint8_t>(v);
      auto out = gaDecChecked(bad);
      if (out) {
        EXPECT_FALSE(hasZero(*out));
        EXPECT_EQ(gaEnc(*out), bad) << "accepted a byte the encoder cannot make";
      }
    }
  }
}

TEST(BlockCodesTest, EmptyInputIsOneEmptyBlock) {
  for (Random rng : drawSources()) {
    EXPECT_EQ(roEnc(rng, {}), (Bytes{4, 1}));
    EXPECT_EQ(shEnc(rng, {}), (Bytes{4, 1}));
  }
  EXPECT_EQ(*roDec({4, 1}), Bytes{});
  EXPECT_EQ(*shDec({4, 1}), Bytes{});
}

TEST(BlockCodesTest, LastBlockThresholds) {
  Random rng;
  Bytes b98 = roEnc(rng, textLike(98, 1));
  ASSERT_EQ(b98.size(), 198u);
  EXPECT_EQ(b98[0], 102);
  EXPECT_EQ(b98[99], 1);
  Bytes b99 = roEnc(rng, textLike(99, 1));
  EXPECT_GT(b99.size(), 200u);  // at least two blocks
  EXPECT_NE(b99[0] - 3, 100);
  EXPECT_GE(b99[b99[0] - 3], 3);  // not the last block: marker 3..252
  EXPECT_LE(b99[b99[0] - 3], 252);

  Bytes s248 = shEnc(rng, textLike(248, 1));
  ASSERT_EQ(s248.size(), 498u);
  EXPECT_EQ(s248[0], 252);
  EXPECT_EQ(s248[249], 1);
  Bytes s249 = shEnc(rng, textLike(249, 1));
  EXPECT_GT(s249.size(), 500u);
  EXPECT_GE(s249[s249[0] - 3], 3);
}

TEST(BlockCodesTest, MatchReferenceForTheSameDraws) {
  std::size_t source = 0;
  for (Random rng : drawSources()) {
    for (std::size_t n : kLengths) {
      for (const Bytes& in : {textLike(n, n + source), allValues(n)}) {
        Random a = rng, b = rng;
        Bytes ro = roEnc(a, in);
        ASSERT_EQ(ro, ref::randOffsetEnc(b, in)) << "source " << source << " n " << n;
        Bytes sh = shEnc(a, in);
        ASSERT_EQ(sh, ref::shuffleEnc(b, in)) << "source " << source << " n " << n;
        EXPECT_FALSE(hasZero(ro));
        EXPECT_FALSE(hasZero(sh));
        EXPECT_EQ(*roDec(ro), in);
        EXPECT_EQ(*shDec(sh), in);
        EXPECT_EQ(ref::randOffsetDec(ro), in);
        EXPECT_EQ(ref::shuffleDec(sh), in);
        rng = a;
      }
    }
    ++source;
  }
}

TEST(BlockCodesTest, ExtremeDrawsGiveExtremeBlocks) {
  Bytes in = textLike(1000, 2);
  Random low = Random::repeating(0x0001), high = Random::repeating(0xFFFF);
  // Shortest blocks reach the size bound exactly; longest blocks the least size.
  EXPECT_EQ(roEnc(low, in).size(), bounds::randOffsetEncoded(in.size()));
  EXPECT_EQ(shEnc(low, in).size(), bounds::shuffleEncoded(in.size()));
  Bytes ro = roEnc(high, in);
  EXPECT_EQ(ro[0], 102);
  // rand(120) = 119: key 250 for low bytes, 10 for high bytes.
  for (std::size_t i = 1; i < 99; ++i) EXPECT_TRUE(ro[i] == 250 || ro[i] == 10);
  Bytes sh = shEnc(high, in);
  EXPECT_EQ(sh[0], 252);
  // Every probe starts at slot L: values 2.. fill L, then 2, 3, ...
  EXPECT_EQ(sh[248], 2);
  EXPECT_EQ(sh[1], 3);
}

TEST(BlockCodesTest, ConcatenatedPiecesDecodeInOneRun) {
  Random rng(11);
  Bytes plain, ro, sh, ga;
  std::size_t lengths[] = {0, 1, 98, 99, 248, 249, 3500, 17, 0, 500};
  for (std::size_t n : lengths) {
    Bytes piece = textLike(n, n);
    plain.insert(plain.end(), piece.begin(), piece.end());
    Bytes r = roEnc(rng, piece), s = shEnc(rng, piece);
    ro.insert(ro.end(), r.begin(), r.end());
    sh.insert(sh.end(), s.begin(), s.end());
  }
  EXPECT_EQ(*roDec(ro), plain);
  EXPECT_EQ(*shDec(sh), plain);

  // GroupAdd: every piece but the last a multiple of 28.
  plain.clear();
  for (std::size_t n : {28, 3500, 0, 56, 13}) {
    Bytes piece = textLike(n, n + 1);
    plain.insert(plain.end(), piece.begin(), piece.end());
    Bytes g = gaEnc(piece);
    ga.insert(ga.end(), g.begin(), g.end());
  }
  EXPECT_EQ(gaDec(ga), plain);
  EXPECT_TRUE(gaDecChecked(ga));
}

TEST(BlockCodesTest, DecodersRefuseMalformedBlocks) {
  struct Case {
    const char* what;
    Bytes in;
  };
  const Case both[] = {
      {"empty", {}},
      {"length byte 0 is below 4", {3, 1}},
      {"length byte 1", {1, 1}},
      {"length byte 2", {2, 2}},
      {"truncated block", {5, 200}},
      {"truncated second block", {4, 1, 6, 131, 1, 'a'}},
      {"block claims more than remain", {4, 1, 255, 1, 1, 1}},
      {"odd trailing byte", {4, 1, 4}},
  };
  for (const Case& c : both) {
    EXPECT_FALSE(roDec(c.in)) << c.what;
    EXPECT_FALSE(shDec(c.in)) << c.what;
  }
  // L = 3: two position bytes, marker, two data bytes.
  const Case shuffle[] = {
      {"position 0", {6, 0, 2, 1, 'a', 'b'}},
      {"position 1", {6, 1, 2, 1, 'a', 'b'}},
      {"position past the block", {6, 4, 2, 1, 'a', 'b'}},
      {"position far past the input", {6, 255, 2, 1, 'a', 'b'}},
      {"repeated position", {6, 2, 2, 1, 'a', 'b'}},
      {"zero data byte", {6, 3, 2, 1, 0, 'b'}},
  };
  EXPECT_EQ(*shDec({6, 3, 2, 1, 'a', 'b'}), toBytes("ba"));
  for (const Case& c : shuffle) EXPECT_FALSE(shDec(c.in)) << c.what;
  // RandOffset: key 130 + r with data d + r; a result byte of zero is damage.
  EXPECT_EQ(*roDec({5, 131, 1, 'b'}), toBytes("a"));
  EXPECT_FALSE(roDec({5, 131, 1, 1}));
  // Key and data byte pairs that the encoder cannot make.
  const Case randOffset[] = {
      {"key 130", {5, 130, 1, 'a'}},
      {"key above 250", {5, 251, 1, 'a'}},
      {"key below 10", {5, 9, 1, 0xF0}},
      {"low key with a low result", {5, 100, 1, 'a' - 30}},
      {"high key with a high result", {5, 140, 1, 0xF0}},
      {"high key with a wrapped result", {5, 250, 1, 50}},
  };
  for (const Case& c : randOffset) EXPECT_FALSE(roDec(c.in)) << c.what;
  // The same faults inside a long block, where 16 bytes go at a time.
  Random rng;
  Bytes longBlock = roEnc(rng, textLike(90, 3));
  ASSERT_TRUE(roDec(longBlock));
  for (std::size_t at : {1, 17, 40, 90}) {
    Bytes bad = longBlock;
    bad[at] = 130;
    EXPECT_FALSE(roDec(bad)) << at;
  }
}

TEST(BlockCodesTest, DamagedEncodingsNeverCrashOrGiveZero) {
  Random rng(5);
  Bytes in = textLike(700, 4);
  Bytes ro = roEnc(rng, in), sh = shEnc(rng, in);
  for (const Bytes* enc : {&ro, &sh}) {
    for (std::size_t cut = 0; cut < enc->size(); cut += 3) {
      Bytes bad(enc->begin(), enc->begin() + static_cast<std::ptrdiff_t>(cut));
      for (auto out : {roDec(bad), shDec(bad)}) {
        if (out) {
          EXPECT_FALSE(hasZero(*out));
        }
      }
    }
    for (std::size_t i = 0; i < enc->size(); i += 5) {
      Bytes bad = *enc;
      bad[i] = static_cast<std::uint8_t>(bad[i] * 7 + 1);
      for (auto out : {roDec(bad), shDec(bad)}) {
        if (out) {
          EXPECT_FALSE(hasZero(*out));
        }
      }
    }
  }
}

}  // namespace
}  // namespace rokuza::cipher
