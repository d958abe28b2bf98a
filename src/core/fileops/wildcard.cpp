#include "core/fileops/wildcard.h"

#include <string>

namespace rokuza::fileops {

namespace {

unsigned char fold(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
}

// Length of the character starting at s[i]: a lead byte and its
// continuation bytes (any byte 0x80-0xBF that follows).
std::size_t charLen(std::string_view s, std::size_t i) {
  std::size_t j = i + 1;
  if (static_cast<unsigned char>(s[i]) >= 0xC0)
    while (j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) ++j;
  return j - i;
}

// Greedy matching with one back-tracking point for the last '*': linear in
// practice, never exponential.
bool match(std::string_view p, std::string_view s) {
  std::size_t pi = 0, si = 0;
  std::size_t starP = std::string_view::npos, starS = 0;
  while (si < s.size()) {
    if (pi < p.size() && p[pi] == '*') {
      starP = pi++;
      starS = si;
    } else if (pi < p.size() && p[pi] == '?') {
      ++pi;
      si += charLen(s, si);
    } else if (pi < p.size() &&
               fold(static_cast<unsigned char>(p[pi])) == fold(static_cast<unsigned char>(s[si]))) {
      ++pi;
      ++si;
    } else if (starP != std::string_view::npos) {
      pi = starP + 1;
      starS += charLen(s, starS);
      si = starS;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

}  // namespace

bool wildcardMatch(std::string_view pattern, std::string_view name) {
  if (match(pattern, name)) return true;
  if (name.find('.') == std::string_view::npos) return match(pattern, std::string(name) + ".");
  return false;
}

}  // namespace rokuza::fileops
