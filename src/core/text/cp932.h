#pragma once
// CP932 (Windows-31J) at the boundary between UTF-8 text and the byte
// strings the engine, headers and store work on.  Nothing is ever replaced:
// a character that has no CP932 form is reported.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rokuza::text {

struct ConvertResult {
  std::string bytes;  // converted text, complete only when ok
  bool ok = true;
  std::size_t badOffset = 0;  // offset in the input of the first unconvertible byte
};

// UTF-8 -> CP932.  Fails on a character CP932 cannot hold or on invalid UTF-8.
ConvertResult utf8ToCp932(std::string_view utf8);
// CP932 -> UTF-8.  Fails on a byte sequence that is not CP932.
ConvertResult cp932ToUtf8(std::string_view cp932);

// Shorthands: nullopt on failure.
std::optional<std::string> toCp932(std::string_view utf8);
std::optional<std::string> fromCp932(std::string_view cp932);

// True when the bytes are well-formed UTF-8.
bool isValidUtf8(std::string_view bytes);
// True when the bytes hold at least one byte of 0x80 or above.
bool hasNonAscii(std::string_view bytes);

}  // namespace rokuza::text
