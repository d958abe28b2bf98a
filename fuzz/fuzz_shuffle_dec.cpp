// ShuffleDec on arbitrary bytes.
#include "block_decoder_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rokuza::cipher;
  // The encoder and its size bound go along with the decoder to the shared body.
  return rokuza::fuzz::runBlockDecoder(data, size, ShuffleDec, ShuffleEnc, bounds::shuffleEncoded);
}
