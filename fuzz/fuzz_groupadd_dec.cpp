// GroupAddDec and GroupAddDecChecked on arbitrary bytes.  The checked one
// accepts only what GroupAddEnc makes, so re-encoding gives the input back.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/cipher/bounds.h"
#include "core/cipher/cipher.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rokuza::cipher;
  const std::size_t room = bounds::groupAddDecoded(size);
  std::vector<std::uint8_t> out(room + 1);
  if (GroupAddDec(data, size, out.data()) != room || out[room] != 0) __builtin_trap();
  std::vector<std::uint8_t> checked(room + 1);
  const auto len = GroupAddDecChecked(data, size, checked.data());
  if (!len) return 0;
  if (*len != room || std::memcmp(checked.data(), out.data(), room) != 0) __builtin_trap();
  std::vector<std::uint8_t> again(bounds::groupAddEncoded(room) + 1);
  if (GroupAddEnc(checked.data(), room, again.data()) != size ||
      std::memcmp(again.data(), data, size) != 0)
    __builtin_trap();
  return 0;
}
