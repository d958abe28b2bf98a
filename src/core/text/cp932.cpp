/*
 * Converts between UTF-8 and CP932 through one shared iconv loop, which opens and closes its own
 * descriptor, so nothing carries over between calls. The UTF-8 side is checked here before iconv
 * sees it. The two optional-returning forms sit on top and drop the partial bytes and the offset
 * when a conversion fails.
 */
#include "core/text/cp932.h"

#include <iconv.h>

#include <cerrno>

namespace rokuza::text {
namespace {

ConvertResult convert(const char* to, const char* from, std::string_view in) {
  ConvertResult r;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    r.ok = false;
    return r;
  }
  // Only a first guess: 100 input bytes reserve 166. Text that grows more, such as one-byte
  // katakana becoming three UTF-8 bytes, still fits because append enlarges the string.
  r.bytes.reserve(in.size() * 3 / 2 + 16);
  char* inp = const_cast<char*>(in.data());
  std::size_t inLeft = in.size();
  char chunk[4096];
  while (inLeft > 0) {
    char* outp = chunk;
    std::size_t outLeft = sizeof chunk;
    std::size_t rc = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    // iconv may have written output before it stopped, so the filled part of chunk is kept before
    // rc is looked at.
    r.bytes.append(chunk, sizeof chunk - outLeft);
    if (rc == static_cast<std::size_t>(-1)) {
      // A full chunk is no failure. iconv has already moved inp and inLeft on, so the next round
      // continues with an empty chunk.
      if (errno == E2BIG) continue;
      r.ok = false;  // EILSEQ or EINVAL (truncated sequence)
      r.badOffset = in.size() - inLeft;
      break;
    }
    if (rc > 0) {  // irreversible conversions: glibc's way of saying "replaced"
      r.ok = false;
      r.badOffset = in.size() - inLeft;
      break;
    }
  }
  iconv_close(cd);
  return r;
}

}  // namespace

ConvertResult utf8ToCp932(std::string_view utf8) {
  // Invalid input returns before iconv is opened, with bytes empty and badOffset still 0.
  if (!isValidUtf8(utf8)) {
    ConvertResult r;
    r.ok = false;
    return r;
  }
  return convert("CP932", "UTF-8", utf8);
}

ConvertResult cp932ToUtf8(std::string_view cp932) {
  return convert("UTF-8", "CP932", cp932);
}

std::optional<std::string> toCp932(std::string_view utf8) {
  auto r = utf8ToCp932(utf8);
  if (!r.ok) return std::nullopt;
  // A member is not moved by a plain return, so the move is written out. Empty input gives an
  // empty string, not nullopt.
  return std::move(r.bytes);
}

std::optional<std::string> fromCp932(std::string_view cp932) {
  auto r = cp932ToUtf8(cp932);
  if (!r.ok) return std::nullopt;
  return std::move(r.bytes);
}

bool hasNonAscii(std::string_view bytes) {
  for (unsigned char c : bytes)
    if (c >= 0x80) return true;
  return false;
}

bool isValidUtf8(std::string_view s) {
  std::size_t i = 0, n = s.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    int len;
    unsigned cp;
    if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else
      return false;
    // A sequence cut off by the end of the text is refused here, before the loop below would read
    // past it.
    if (i + len > n) return false;
    for (int k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E3 81 82 goes 0x3, 0xC1, 0x3042.
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Refuses well-shaped sequences with forbidden values: C0 80 is an overlong 0, ED A0 80 is the
    // surrogate 0xD800, and F4 90 80 80 is 0x110000, beyond the last code point.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
        cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

}  // namespace rokuza::text
