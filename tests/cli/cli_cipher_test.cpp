// rokuza-cli cipher encode|decode: streams of any length, pieces that decode
// in one run, refusals and exit statuses.
#include <gtest/gtest.h>

#include <algorithm>

#include "../core/cipher/reference.h"
#include "core/cipher/cipher.h"
#include "password_cli_harness.h"

using rokuza::clitest::CliHome;
using rokuza::clitest::CliRun;

namespace {

// The seed makes the text repeatable. About one byte in eight comes from the wide range and the
// rest are lower-case letters. The "1 +" keeps zero bytes out, because encode refuses them.
std::string textOf(std::size_t n, std::uint64_t seed) {
  rokuza::cipher::Random r(seed);
  std::string s(n, ' ');
  for (auto& c : s) c = static_cast<char>(r.rand(8) == 0 ? 1 + r.rand(255) : 'a' + r.rand(26));
  return s;
}

class CliCipher : public ::testing::Test {
 protected:
  CliRun cipher(const std::string& verb, int type, const std::string& input) {
    return home.run({"cipher", verb, "--type", std::to_string(type)}, input);
  }
  // Named after the running test, so tests of this fixture do not share a home directory.
  CliHome home{"cipher_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())};
};

TEST_F(CliCipher, RoundTripsEveryTypeAndDecodesInOneRun) {
  // Lengths around 28 and 3500 and their multiples; 10529 is 3 * 3500 + 29, so it ends just past a
  // multiple of both.
  const std::size_t lengths[] = {0, 1, 27, 28, 3499, 3500, 3501, 7000, 10529};
  for (int type = 1; type <= 8; ++type) {
    for (std::size_t n : lengths) {
      const std::string plain = textOf(n, n + type);
      CliRun enc = cipher("encode", type, plain);
      ASSERT_EQ(enc.status, 0) << enc.err;
      EXPECT_TRUE(enc.err.empty());
      // decode refuses zero bytes, so one in the encoding would make the program's own output
      // unreadable to it.
      EXPECT_EQ(enc.out.find('\0'), std::string::npos) << type << " " << n;
      // The concatenated pieces are one valid encoding.
      rokuza::cipher::Engine engine;
      // The result is tested before it is dereferenced, since a failed decode gives no text.
      auto whole = engine.SecDecode(type, enc.out);
      ASSERT_TRUE(whole) << type << " " << n;
      EXPECT_EQ(*whole, plain) << type << " " << n;
      CliRun dec = cipher("decode", type, enc.out);
      ASSERT_EQ(dec.status, 0) << dec.err;
      EXPECT_EQ(dec.out, plain) << type << " " << n;
    }
  }
}

TEST_F(CliCipher, ThePlainReferenceDecodesEveryLengthNearTheLimits) {
  // Block and group limits, piece ends, and both at once.
  std::vector<std::size_t> lengths;
  // Two below to two above each base: 28 gives 26, 27, 28, 29, 30. That makes 30 lengths for each
  // type, and the smallest base, 7, keeps the unsigned base - 2 above zero.
  for (std::size_t base : {7, 28, 98, 248, 3500, 7000})
    for (std::size_t n = base - 2; n <= base + 2; ++n) lengths.push_back(n);
  for (int type = 1; type <= 8; ++type) {
    for (std::size_t n : lengths) {
      // n * 8 + type differs for every pair: length 26 with type 8 gives 216, length 27 with type
      // 1 gives 217.
      const std::string plain = textOf(n, n * 8 + type);
      CliRun enc = cipher("encode", type, plain);
      ASSERT_EQ(enc.status, 0) << enc.err;
      rokuza::cipher::ref::Bytes bytes(enc.out.begin(), enc.out.end());
      EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), 0);
      // Decoding here goes through the reference, not through Engine, so a mistake that encoder
      // and decoder have in common would still show.
      const auto dec = rokuza::cipher::ref::decodeType(type, bytes);
      ASSERT_EQ(std::string(dec.begin(), dec.end()), plain) << type << " " << n;
    }
  }
}

TEST_F(CliCipher, EmptyAndOneByteSizes) {
  // Indexed by type; entry 0 only fills the place, as the loop starts at 1. Type 3, for example,
  // turns no input into 2 bytes and one byte into 6.
  const std::size_t empty[] = {0, 0, 0, 2, 2, 2, 6, 6, 6};
  const std::size_t one[] = {0, 2, 2, 6, 4, 4, 10, 10, 10};
  for (int type = 1; type <= 8; ++type) {
    EXPECT_EQ(cipher("encode", type, "").out.size(), empty[type]) << type;
    EXPECT_EQ(cipher("encode", type, "x").out.size(), one[type]) << type;
  }
  // Even empty input has an encoding under this type. Its first byte, 4, is the lowest length byte
  // that decode takes; the damage test below has 3 refused.
  EXPECT_EQ(cipher("encode", 4, "").out, "\x04\x01");
}

TEST_F(CliCipher, LongStreamsAndEncodingsMadeElsewhere) {
  const std::string plain = textOf(3 * 1024 * 1024 + 5, 9);
  for (int type : {1, 3, 8}) {
    CliRun enc = cipher("encode", type, plain);
    ASSERT_EQ(enc.status, 0) << enc.err;
    CliRun dec = cipher("decode", type, enc.out);
    ASSERT_EQ(dec.status, 0) << dec.err;
    // Compared inside EXPECT_TRUE, so that a failure does not print two texts of 3 MiB.
    EXPECT_TRUE(dec.out == plain) << type;
  }
  // One piece made whole by the engine (as the editor does) decodes too, and
  // so do several such pieces one after another.
  rokuza::cipher::Engine engine;
  for (int type = 3; type <= 8; ++type) {
    const std::string a = textOf(15000, 1), b = textOf(777, 2);
    // The two encodings are joined with nothing between them, and decode must return all 15000 +
    // 777 bytes in order.
    CliRun dec = cipher("decode", type, engine.SecEncode(type, a) + engine.SecEncode(type, b));
    ASSERT_EQ(dec.status, 0) << dec.err;
    EXPECT_TRUE(dec.out == a + b) << type;
  }
}

TEST_F(CliCipher, RefusesZeroBytes) {
  for (const char* verb : {"encode", "decode"}) {
    // The length 5 is given because a string built from the bare literal would end at the zero
    // byte.
    CliRun r = cipher(verb, 5, std::string("ab\0cd", 5));
    EXPECT_EQ(r.status, 1) << verb;
    EXPECT_NE(r.err.find("0 のバイト"), std::string::npos) << r.err;
  }
}

TEST_F(CliCipher, DamagedInputEndsWithAClearError) {
  rokuza::cipher::Engine engine;
  const std::string plain = textOf(9000, 4);
  for (int type = 1; type <= 8; ++type) {
    std::string enc = cipher("encode", type, plain).out;
    // The order matters: the loop below leaves out one case by its index, 2, the encoding cut
    // short.
    std::vector<std::string> bad = {
        "\x03\x01",                     // a length byte below 4
        textOf(5000, 7),                // garbage
        enc.substr(0, enc.size() - 3),  // cut inside the last group or block
        enc + "\x09",                   // a stray byte after the end
    };
    std::string flipped = enc;
    // Changes the second byte and leaves the first, the length byte, alone. Types 1 and 2 do not
    // get this case.
    flipped[1] = static_cast<char>(flipped[1] ^ 0x5A);
    if (type > 2) bad.push_back(flipped);
    for (std::size_t i = 0; i < bad.size(); ++i) {
      CliRun r = cipher("decode", type, bad[i]);
      // For types 1 and 2 a cut encoding may still decode, so the outcome is not judged.
      if (type <= 2 && i == 2) continue;  // a shorter group text is still a text
      EXPECT_EQ(r.status, 1) << type << " case " << i;
      EXPECT_NE(r.err.find("壊れている"), std::string::npos) << r.err;
    }
  }
}

TEST_F(CliCipher, UsageErrorsAndHelp) {
  // Each entry breaks the command line in one way: a missing or unknown verb, a type outside 1 to
  // 8, a number with a tail, a missing value, an unknown option, a second verb.
  const std::vector<std::vector<std::string>> usage = {
      {"cipher"},
      {"cipher", "encode"},
      {"cipher", "encrypt", "--type", "1"},
      {"cipher", "encode", "--type", "0"},
      {"cipher", "decode", "--type", "10"},
      {"cipher", "encode", "--type", "3x"},
      {"cipher", "encode", "--type"},
      {"cipher", "encode", "--type", "1", "--fast"},
      {"cipher", "encode", "decode", "--type", "1"},
  };
  for (const auto& args : usage) {
    CliRun r = home.run(args, "abc");
    // Status 2 marks a wrong command line, apart from status 1 for input that cannot be converted.
    // Standard output must stay empty, so that a script never takes the message for data.
    EXPECT_EQ(r.status, 2) << args.size();
    EXPECT_TRUE(r.out.empty());
    EXPECT_FALSE(r.err.empty());
  }
  CliRun help = home.run({"cipher", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("rokuza-cli cipher encode --type N"), std::string::npos);
  // The joined form --type=N is accepted as well, and empty input is a valid type 2 encoding, the
  // one that encode makes from nothing.
  EXPECT_EQ(home.run({"cipher", "decode", "--type=2"}, "").status, 0);
}

}  // namespace
