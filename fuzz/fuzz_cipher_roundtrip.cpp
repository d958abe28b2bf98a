// Every type encodes any text (zero bytes replaced, as direct conversion
// does) within its bound, without a zero byte, under ordinary and extreme
// draws, and decodes it back exactly.  First byte: the draws.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/cipher/cipher.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rokuza::cipher;
  if (size == 0) return 0;
  static const std::uint16_t kChunks[] = {0x0001, 0xFFFF, 0x8001};
  Engine engine(data[0]);
  if (data[0] % 4 != 3) engine.random() = Random::repeating(kChunks[data[0] % 4]);
  std::vector<std::uint8_t> plain(data + 1, data + size);
  for (auto& b : plain)
    if (b == 0) b = 1;
  for (int type = 1; type <= 8; ++type) {
    const std::size_t bound = encodedBound(type, plain.size());
    std::vector<std::uint8_t> enc(bound + 1);
    const std::size_t m = engine.SecEncode(type, plain.data(), plain.size(), enc.data());
    if (m > bound || enc[m] != 0 || std::memchr(enc.data(), 0, m) != nullptr) __builtin_trap();
    std::vector<std::uint8_t> dec(decodedBound(type, m) + 1);
    const auto n = engine.SecDecode(type, enc.data(), m, dec.data());
    if (!n || *n != plain.size() || (*n != 0 && std::memcmp(dec.data(), plain.data(), *n) != 0))
      __builtin_trap();
  }
  return 0;
}
