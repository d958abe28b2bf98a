// SecDecode under Type3 on arbitrary bytes.
#include "secdecode_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return rokuza::fuzz::runSecDecode(3, data, size);
}
