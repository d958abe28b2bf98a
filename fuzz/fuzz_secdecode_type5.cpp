// SecDecode under Type5 on arbitrary bytes.
#include "secdecode_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return rokuza::fuzz::runSecDecode(5, data, size);
}
