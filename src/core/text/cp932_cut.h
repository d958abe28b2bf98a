#pragma once
// Length limits counted in CP932 bytes without splitting a double-byte character.
#include <cstddef>
#include <string_view>

namespace rokuza::text {

// True for a CP932 lead byte (0x81-0x9F, 0xE0-0xFC).
bool isCp932LeadByte(unsigned char b);
// The longest prefix of s of at most maxBytes bytes that ends on a character
// boundary.
std::string_view cp932Prefix(std::string_view s, std::size_t maxBytes);

}  // namespace rokuza::text
