#pragma once
// The keyless cipher engine: four byte transforms and the eight cipher types
// built from them.  Every text is a byte string without zero bytes; results
// never contain a zero byte either.  Lengths are passed explicitly; every
// output is also zero-terminated in its buffer (callers size buffers with
// encodedBound()/decodedBound() + 1).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rokuza::cipher {

// Sizes of the program's work buffers, terminating zero included.
inline constexpr std::size_t kPlainBufSize = 32000;
inline constexpr std::size_t kCipherBufSize = 64000;
inline constexpr std::size_t kStageBufSize = 64000;

inline constexpr int kMinType = 1;
inline constexpr int kMaxType = 8;
inline bool validType(int type) {
  return type >= kMinType && type <= kMaxType;
}
// The ninth type is no chain of transforms: its body is encrypted under a key
// made from the password (core/secfile/keyed_stream.h).  validType() stays
// false for it, so the engine never takes it.
inline constexpr int kKeyedType = 9;
// "NoType", "Type1" ... "Type9".
const char* typeName(int type);

// 4 rows x 7 columns; part of the file format: never change a value.
extern const std::array<std::uint8_t, 28> GroupAddTable;

// rand(n): evenly distributed in [0, n), from a fixed starting state.
// xoshiro256** (state filled by splitmix64); each 64-bit output is cut into
// four 16-bit chunks, lowest first.  A draw with n <= 65536 takes one chunk,
// a larger one two (low chunk first), each by Lemire's rejection method, so
// no value is favoured.
class Random {
 public:
  Random();  // the program's fixed starting state
  explicit Random(std::uint64_t seed);
  // A source whose every chunk is `chunk`, to drive the encoders to their
  // extreme draws in tests: 0x0001 makes every rand(n) (n < 65536) give 0,
  // 0xFFFF gives n - 1 (n <= 32768), 0x8001 gives n / 2.  Chunk 0 falls in
  // the rejection zone and draws for ever.
  static Random repeating(std::uint16_t chunk);
  std::uint32_t rand(std::uint32_t n);  // n >= 1
  // out[i] = rand(n) for i < count, the same draws as count calls, faster.
  // n in 1..256.
  void fill(std::uint32_t n, std::size_t count, std::uint8_t* out);
  std::uint32_t next32();
  std::uint64_t next64();

 private:
  std::uint32_t chunk16();
  std::uint64_t s_[4];
  std::uint64_t pool_ = 0;  // chunks not used yet, lowest first
  unsigned left_ = 0;       // how many
  std::uint32_t mask_ = 0;  // xored into every chunk; zero but for repeating()
};

inline std::uint64_t Random::next64() {
  const std::uint64_t result = ((s_[1] * 5) << 7 | (s_[1] * 5) >> 57) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = s_[3] << 45 | s_[3] >> 19;
  return result;
}

inline std::uint32_t Random::chunk16() {
  if (left_ == 0) {
    pool_ = next64();
    left_ = 4;
  }
  const std::uint32_t c = static_cast<std::uint32_t>(pool_ & 0xFFFF);
  pool_ >>= 16;
  --left_;
  return c ^ mask_;
}

inline std::uint32_t Random::next32() {
  const std::uint32_t low = chunk16();
  return low | chunk16() << 16;
}

inline std::uint32_t Random::rand(std::uint32_t n) {
  if (n <= 0x10000) {
    // chunk * n < 2^32: the high 16 bits are the draw, the low 16 decide
    // whether the chunk fell in the uneven remainder.
    std::uint32_t m = chunk16() * n;
    if ((m & 0xFFFF) < n) {
      const std::uint32_t threshold = (0x10000 - n) % n;  // 2^16 mod n
      while ((m & 0xFFFF) < threshold) m = chunk16() * n;
    }
    return m >> 16;
  }
  std::uint64_t m = static_cast<std::uint64_t>(next32()) * n;
  if (static_cast<std::uint32_t>(m) < n) {
    const std::uint32_t threshold = (0u - n) % n;  // 2^32 mod n
    while (static_cast<std::uint32_t>(m) < threshold) m = static_cast<std::uint64_t>(next32()) * n;
  }
  return static_cast<std::uint32_t>(m >> 32);
}

// Raw transforms: src holds n bytes (no zero byte), dst has room for the
// result plus a terminating zero.  They return the result length.
std::size_t SecInvert(const std::uint8_t* src, std::size_t n, std::uint8_t* dst);
std::size_t GroupAddEnc(const std::uint8_t* src, std::size_t n, std::uint8_t* dst);
std::size_t GroupAddDec(const std::uint8_t* src, std::size_t n, std::uint8_t* dst);
// GroupAddDec that also checks the input is something GroupAddEnc can make
// (flag bit 0 set, no flag bit for a missing column, every byte consistent
// with its flag bit, no decoded zero, no lone flag byte); nullopt otherwise.
std::optional<std::size_t> GroupAddDecChecked(const std::uint8_t* src, std::size_t n,
                                              std::uint8_t* dst);
std::size_t RandOffsetEnc(Random& rng, const std::uint8_t* src, std::size_t n, std::uint8_t* dst);
std::size_t ShuffleEnc(Random& rng, const std::uint8_t* src, std::size_t n, std::uint8_t* dst);
// Block decoders return nullopt for input no encoder made: an empty input, a
// truncated block, a length byte below 4, a position byte outside its block
// or a repeated one (ShuffleDec), a key byte that no draw gives for its data
// byte (RandOffsetDec), a zero result byte.  They never read outside
// src[0, n) nor write outside dst[0, n / 2].
std::optional<std::size_t> RandOffsetDec(const std::uint8_t* src, std::size_t n, std::uint8_t* dst);
std::optional<std::size_t> ShuffleDec(const std::uint8_t* src, std::size_t n, std::uint8_t* dst);

// Worst-case result lengths (terminating zero not included).
std::size_t encodedBound(int type, std::size_t plainLen);
std::size_t decodedBound(int type, std::size_t encodedLen);

// One engine: its stage buffer and its random source.  Never shared between
// threads: engine() gives each thread its own.
class Engine {
 public:
  Engine();
  explicit Engine(std::uint64_t seed);
  // type 1..8.  dst must hold encodedBound(type, n) + 1 bytes.  Throws
  // UserError for another type or a source holding a zero byte.
  std::size_t SecEncode(int type, const std::uint8_t* src, std::size_t n, std::uint8_t* dst);
  // dst must hold decodedBound(type, n) + 1 bytes; it receives only the final
  // text (the middle stages stay in the stage buffer).  nullopt: damaged
  // input (anything no encoder makes, a zero byte included) or another type.
  std::optional<std::size_t> SecDecode(int type, const std::uint8_t* src, std::size_t n,
                                       std::uint8_t* dst);
  // Conveniences on strings.
  std::string SecEncode(int type, std::string_view plain);
  std::optional<std::string> SecDecode(int type, std::string_view encoded);
  Random& random() { return rng_; }

 private:
  Random rng_;
  std::vector<std::uint8_t> stage_;
};

// The calling thread's engine; each thread starts from the program's fixed
// state.
Engine& engine();

// The input limit of a type for an editor text of len bytes: nullopt when it
// may be encoded, otherwise the message to show (UTF-8).  Types 1 and 2 have
// no limit of their own (the plain buffer bounds them).
std::optional<std::string> inputLimitMessage(int type, std::size_t len);

}  // namespace rokuza::cipher
