/*
 * Searches raw bytes quickly and then discards hits that start inside a character. scan marks the
 * character starts and folds case in the same pass, and walkHits runs the searcher over that text
 * and reports hits to a callback. The single search, the list of hits and replace-all all rest on
 * walkHits, so they agree on what a hit is. Folding never changes a length, so offsets in the
 * folded text hold for the original.
 */
#include "core/text/find_bytes.h"

#include <algorithm>
#include <functional>

#include "core/text/cp932_cut.h"

namespace rokuza::text {

namespace {

// The text with its single-byte letters in capitals, and where its
// characters begin.  One pass over the text.
struct Scanned {
  // Stays empty when case matters; walkHits then searches the caller's text itself.
  std::string folded;
  std::vector<bool> boundary;  // boundary[i]: a character begins at i
};

Scanned scan(std::string_view s, bool fold) {
  Scanned out;
  // One entry more than there are bytes, so that the end of the text counts as a boundary too.
  out.boundary.assign(s.size() + 1, false);
  if (fold) out.folded.assign(s.data(), s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    out.boundary[i] = true;
    std::size_t n = searchCharLength(s, i);
    // The trail byte of a double-byte character can lie between 'a' and 'z'; changing it would
    // make another character. Hence the test for n == 1.
    if (fold && n == 1 && s[i] >= 'a' && s[i] <= 'z') out.folded[i] = static_cast<char>(s[i] - 32);
    i += n;
  }
  out.boundary[s.size()] = true;
  return out;
}

std::string foldKey(std::string_view key) {
  std::string k(key);
  std::size_t i = 0;
  while (i < k.size()) {
    std::size_t n = searchCharLength(k, i);
    if (n == 1 && k[i] >= 'a' && k[i] <= 'z') k[i] = static_cast<char>(k[i] - 32);
    i += n;
  }
  return k;
}

// Walks the hits: each search starts at `from`, a hit off a boundary is
// passed over, and after a hit the search goes on behind it when `all`.
template <typename OnHit>
void walkHits(std::string_view text, std::string_view key, std::size_t from, bool matchCase,
              bool all, OnHit onHit) {
  if (key.empty() || key.size() > text.size() || from >= text.size()) return;
  Scanned sc = scan(text, !matchCase);
  // The searcher keeps iterators into k, so k must live as long as the searcher.
  std::string k = matchCase ? std::string(key) : foldKey(key);
  std::string_view hay = matchCase ? text : std::string_view(sc.folded);
  const std::boyer_moore_horspool_searcher searcher(k.begin(), k.end());
  std::size_t pos = from;
  while (pos + k.size() <= hay.size()) {
    auto it = std::search(hay.begin() + static_cast<std::ptrdiff_t>(pos), hay.end(), searcher);
    if (it == hay.end()) return;
    std::size_t p = static_cast<std::size_t>(it - hay.begin());
    // In the bytes 83 41 41 the key "A" first matches at 1, a trail byte. The search resumes at 2
    // and finds the real letter.
    if (!sc.boundary[p]) {
      pos = p + 1;
      continue;
    }
    onHit(p);
    if (!all) return;
    // Hits do not overlap: "aa" in "aaa" is found once, at 0.
    pos = p + k.size();
  }
}

}  // namespace

void appendForeignChar(std::string& out, char32_t cp) {
  out += static_cast<char>(kForeignCharMark);
  // Three groups of seven bits hold any code point up to 0x10FFFF. 0x1F600 becomes FF 87 EC 80.
  out += static_cast<char>(0x80 | ((cp >> 14) & 0x7F));
  out += static_cast<char>(0x80 | ((cp >> 7) & 0x7F));
  out += static_cast<char>(0x80 | (cp & 0x7F));
}

std::size_t searchCharLength(std::string_view s, std::size_t i) {
  unsigned char b = static_cast<unsigned char>(s[i]);
  std::size_t n = b == kForeignCharMark ? kForeignCharBytes : isCp932LeadByte(b) ? 2 : 1;
  // A character cut off by the end of s counts as the bytes that are left, so loops stepping by
  // this length stop exactly at the end.
  return std::min(n, s.size() - i);
}

std::optional<std::size_t> findForward(std::string_view text, std::string_view key,
                                       std::size_t from, bool matchCase) {
  std::optional<std::size_t> hit;
  walkHits(text, key, from, matchCase, false, [&](std::size_t p) { hit = p; });
  return hit;
}

std::vector<std::size_t> findAllForward(std::string_view text, std::string_view key,
                                        std::size_t from, bool matchCase) {
  std::vector<std::size_t> hits;
  walkHits(text, key, from, matchCase, true, [&](std::size_t p) { hits.push_back(p); });
  return hits;
}

ReplaceAllResult replaceAllForward(std::string_view text, std::string_view key,
                                   std::string_view replacement, std::size_t from, bool matchCase) {
  ReplaceAllResult r;
  std::vector<std::size_t> hits = findAllForward(text, key, from, matchCase);
  r.count = hits.size();
  r.text.reserve(text.size() + hits.size() * replacement.size());
  std::size_t done = 0;
  r.caret = from;
  // For "abcabc", key "b", replacement "XX" and from 2, the one hit is 4: "abca" is copied, "XX"
  // follows, caret becomes 6 and done becomes 5. Text before from is copied unchanged.
  for (std::size_t p : hits) {
    r.text.append(text.substr(done, p - done));
    r.text.append(replacement);
    r.caret = r.text.size();
    done = p + key.size();
  }
  r.text.append(text.substr(done));
  return r;
}

bool equalFoldingCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && foldKey(a) == foldKey(b);
}

}  // namespace rokuza::text
