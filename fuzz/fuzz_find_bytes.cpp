// The one-pass find and replace-all against the stepwise loop they stand for:
// find from the caret, replace, search again behind the insertion, on any
// bytes.  First byte: match case and where the caret starts; second: the
// key's length; then the key, two replacement bytes and the text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/text/cp932_cut.h"
#include "core/text/find_bytes.h"

namespace {

using namespace rokuza::text;

char fold(std::string_view s, std::size_t i, std::size_t charLen, bool matchCase) {
  char c = s[i];
  return !matchCase && charLen == 1 && c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// Character by character from the start: the boundaries as a reader sees them.
std::optional<std::size_t> naiveFind(std::string_view text, std::string_view key, std::size_t from,
                                     bool matchCase) {
  if (key.empty()) return std::nullopt;
  for (std::size_t p = 0; p < text.size(); p += searchCharLength(text, p)) {
    if (p < from || p + key.size() > text.size()) continue;
    bool same = true;
    // Folding follows each side's own characters.
    std::size_t kStart = 0, kLen = 0, tStart = 0, tLen = 0;
    for (std::size_t i = 0; i < key.size() && same; ++i) {
      if (i == kStart + kLen) kStart = i, kLen = searchCharLength(key, i);
      if (i == tStart + tLen) tStart = i, tLen = searchCharLength(text, p + i);
      same = fold(key, i, kLen, matchCase) == fold(text, p + i, tLen, matchCase);
    }
    if (same) return p;
  }
  return std::nullopt;
}

// True when s ends with a complete character (searchCharLength clamps).
bool wholeChars(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    i += b == kForeignCharMark ? kForeignCharBytes : isCp932LeadByte(b) ? 2 : 1;
  }
  return i == s.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const bool matchCase = data[0] & 1;
  const std::size_t keyLen = 1 + data[1] % 8;
  if (size < 2 + keyLen + 2) return 0;
  const std::string key(reinterpret_cast<const char*>(data + 2), keyLen);
  const std::string repl(reinterpret_cast<const char*>(data + 2 + keyLen), 2);
  const std::string text(reinterpret_cast<const char*>(data + 4 + keyLen), size - 4 - keyLen);
  const std::size_t from = text.empty() ? 0 : (data[0] >> 1) % (text.size() + 1);

  if (findForward(text, key, from, matchCase) != naiveFind(text, key, from, matchCase))
    __builtin_trap();

  // The loop: find from the caret, replace, go on behind the insertion.  It
  // keeps the text's characters whole when the key and the replacement are
  // whole characters, as an editor's always are.
  if (!wholeChars(key) || !wholeChars(repl)) return 0;
  std::string loop = text;
  std::size_t caret = from, count = 0;
  while (auto p = naiveFind(loop, key, caret, matchCase)) {
    loop.replace(*p, key.size(), repl);
    caret = *p + repl.size();
    ++count;
  }
  const ReplaceAllResult r = replaceAllForward(text, key, repl, from, matchCase);
  if (r.text != loop || r.count != count) __builtin_trap();
  return 0;
}
