// The zero-byte list parser on arbitrary bytes: it either refuses them or
// gives offsets that encode back to the same bytes, however the bytes are cut.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/fileops/zero_map.h"

using namespace rokuza;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::uint64_t> whole;
  bool ok = true;
  try {
    whole = fileops::decodeZeroMap(bytes);
  } catch (const UserError&) {
    ok = false;
  }
  // Fed in two slices cut at a place the bytes choose, the same outcome.
  std::size_t cut = size ? data[0] % (size + 1) : 0;
  std::vector<std::uint64_t> sliced;
  bool slicedOk = true;
  try {
    fileops::ZeroMapDecoder dec;
    dec.feed(bytes.substr(0, cut), sliced);
    dec.feed(bytes.substr(cut), sliced);
    dec.finish();
  } catch (const UserError&) {
    slicedOk = false;
  }
  if (ok != slicedOk) __builtin_trap();
  if (!ok) return 0;
  if (sliced != whole) __builtin_trap();
  for (std::size_t i = 1; i < whole.size(); ++i)
    if (whole[i] <= whole[i - 1]) __builtin_trap();
  if (fileops::encodeZeroMap(whole) != bytes) __builtin_trap();
  return 0;
}
