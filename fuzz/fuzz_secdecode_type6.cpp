// SecDecode under Type6 on arbitrary bytes.
#include "secdecode_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return rokuza::fuzz::runSecDecode(6, data, size);
}
