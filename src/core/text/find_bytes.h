#pragma once
// Forward search and replace-all on the byte form of an editor's text: CP932
// bytes, where a character CP932 cannot hold is written as one four-byte unit
// (0xFF and three bytes of its code point, see appendForeignChar), so that it
// too is one character that only itself matches.  Hits begin on character
// boundaries; without match case only single-byte letters are folded.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rokuza::text {

// The first byte of a four-byte unit; CP932 never uses it.
inline constexpr unsigned char kForeignCharMark = 0xFF;
inline constexpr std::size_t kForeignCharBytes = 4;

// Appends the unit of a code point that has no CP932 form.
void appendForeignChar(std::string& out, char32_t codePoint);

// Bytes of the character that begins at s[i]: 2 for a CP932 lead byte, 4 for
// a foreign unit, otherwise 1; never past the end of s.
std::size_t searchCharLength(std::string_view s, std::size_t i);

// The first hit of key beginning on a character boundary at or after from
// (an offset inside a character counts from the next boundary).  An empty
// key finds nothing.
std::optional<std::size_t> findForward(std::string_view text, std::string_view key,
                                       std::size_t from, bool matchCase);

// Every hit from `from` on, each search continuing behind the previous hit:
// the hits a replace-all loop that steps over its own insertions meets.
std::vector<std::size_t> findAllForward(std::string_view text, std::string_view key,
                                        std::size_t from, bool matchCase);

struct ReplaceAllResult {
  std::string text;
  std::size_t count = 0;
  // Behind the last inserted replacement; `from` when nothing was replaced.
  std::size_t caret = 0;
};

// Replaces the hits of findAllForward in one pass.
ReplaceAllResult replaceAllForward(std::string_view text, std::string_view key,
                                   std::string_view replacement, std::size_t from, bool matchCase);

// Equal when the letters a to z are taken as capitals (single-byte ones only).
bool equalFoldingCase(std::string_view a, std::string_view b);

}  // namespace rokuza::text
