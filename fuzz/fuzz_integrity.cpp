// The integrity record's reader on arbitrary decoded bodies: the whole-text
// check and the streaming one, fed in slices the bytes choose, agree; a body
// they accept is its content followed by exactly the record of that content.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/secfile/integrity.h"

using namespace rokuza;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t step = 1 + data[0] % 97;
  std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  // A half of the inputs gets a true record, so the accepting paths run too.
  std::string withRecord;
  if (data[0] & 0x80) {
    withRecord = std::string(body) + secfile::integrityRecord(body);
    body = withRecord;
  }
  auto whole = secfile::checkIntegrity(body);
  secfile::IntegrityVerifier v;
  for (std::size_t at = 0; at < body.size(); at += step)
    v.update(reinterpret_cast<const unsigned char*>(body.data()) + at,
             std::min(step, body.size() - at));
  auto streamed = v.finish();
  if (whole.has_value() != streamed.matches) std::abort();
  if (whole) {
    if (whole->size() != streamed.contentLength) std::abort();
    if (std::string(*whole) + secfile::integrityRecord(*whole) != body) std::abort();
  }
  if ((data[0] & 0x80) && !whole) std::abort();
  return 0;
}
