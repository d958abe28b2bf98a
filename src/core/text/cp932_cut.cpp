/*
 * Steps through CP932 text from its start, because a trail byte can look like a lead byte and a
 * cut position cannot be judged alone.
 */
#include "core/text/cp932_cut.h"

namespace rokuza::text {

bool isCp932LeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

std::string_view cp932Prefix(std::string_view s, std::size_t maxBytes) {
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t len = isCp932LeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
    // With three two-byte characters and maxBytes 5, i stops at 4.
    if (i + len > maxBytes) break;
    i += len;
  }
  return s.substr(0, i);
}

}  // namespace rokuza::text
