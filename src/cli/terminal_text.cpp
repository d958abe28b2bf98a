#include "cli/terminal_text.h"

#include <cstdio>

namespace rokuza::cli {

namespace {

// Length of the valid UTF-8 sequence at s[i] and its code point; 0 when the
// byte does not begin one (overlong forms and surrogates included).
std::size_t utf8At(std::string_view s, std::size_t i, char32_t& cp) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = b(0);
  std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > s.size()) return 0;
  cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (std::size_t k = 1; k < len; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(k) & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// Characters that act on the terminal or on the reading order rather than
// show: C0, DEL, C1, the bidirectional embeddings, overrides, isolates and
// marks.
bool hidden(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x200E || cp == 0x200F ||
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

void append(std::string& out, const char* fmt, unsigned v) {
  char buf[12];
  std::snprintf(buf, sizeof buf, fmt, v);
  out += buf;
}

// keepNewlines: a message, whose backslashes and line breaks are the
// program's own (names in it may already be escaped).
std::string escape(std::string_view s, TextStyle style, bool keepNewlines) {
  const bool json = style == TextStyle::Json;
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    const std::size_t len = utf8At(s, i, cp);
    if (len == 0) {
      append(out, json ? "\\\\x%02X" : "\\x%02X", static_cast<unsigned char>(s[i]));
      ++i;
      continue;
    }
    if (cp == '\\' && !keepNewlines) {
      out += "\\\\";
    } else if (json && cp == '"') {
      out += "\\\"";
    } else if (cp == '\n' && keepNewlines) {
      out += '\n';
    } else if (cp == '\n' || cp == '\t' || cp == '\r') {
      out += cp == '\n' ? "\\n" : cp == '\t' ? "\\t" : "\\r";
    } else if (hidden(cp)) {
      append(out, json || cp > 0x7F ? "\\u%04X" : "\\x%02X", static_cast<unsigned>(cp));
    } else {
      out.append(s.substr(i, len));
    }
    i += len;
  }
  return out;
}

}  // namespace

std::string escapedText(std::string_view bytes, TextStyle style) {
  return escape(bytes, style, false);
}

std::string escapedMessage(std::string_view message) {
  return escape(message, TextStyle::Terminal, true);
}

}  // namespace rokuza::cli
