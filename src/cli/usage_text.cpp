/*
 * Builds, translates and wraps help text made of entries: a usage line and the indented
 * explanation below it. The prefix test for usage lines drives both main paths: translation uses
 * it to find where an entry ends, and wrapping uses it to choose the continuation indent and to
 * keep usage lines from being joined. Wrapping first joins the lines of an overlong explanation,
 * then cuts each line into units and refills it by display columns, not bytes.
 */
#include "cli/usage_text.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "core/base/translation.h"

namespace rokuza::cli {

namespace {

// Matched whole, with both leading spaces and the trailing one; a line indented differently counts
// as explanation.
constexpr const char* kUsagePrefix = "  rokuza-cli ";

// The indentation of an explanation under its usage line.
constexpr std::size_t kExplanationIndent = 6;

bool isUsageLine(const std::string& line) {
  return line.rfind(kUsagePrefix, 0) == 0;
}

// One piece of a line that is never broken: a run of ASCII non-spaces, one
// other character, or a run of spaces (where a break may fall).
struct Unit {
  std::string text;
  std::size_t width = 0;
  bool space = false;
  bool wide = false;
};

// A stray continuation byte counts as one, so loops that step by this length move on even in
// malformed text. Callers cap it at the bytes left.
std::size_t charLength(unsigned char lead) {
  return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// Decodes by the size of ch, which must not be empty, and does not validate. E3 81 82 gives 3 <<
// 12 | 1 << 6 | 2 = U+3042, two columns wide.
char32_t codePoint(std::string_view ch) {
  const auto b = [&](std::size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(ch[i]));
  };
  switch (ch.size()) {
    case 2:
      return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3:
      return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    case 4:
      return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    default:
      return b(0);
  }
}

std::size_t charWidth(char32_t c) {
  const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                    (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                    (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                    (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x20000;
  return wide ? 2 : 1;
}

// Characters a line may not start with.
bool closing(const std::string& ch) {
  for (const char* c : {"、", "。", "）", ")", "」", "』", "，", "．", "・", "ー", ":", ","})
    if (ch == c) return true;
  return false;
}

// The units joined give back the line exactly. For "F を" they are "F" (1 column), a space (1) and
// "を" (2).
std::vector<Unit> unitsOf(std::string_view line) {
  std::vector<Unit> units;
  for (std::size_t i = 0; i < line.size();) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c == ' ') {
      std::size_t j = i;
      while (j < line.size() && line[j] == ' ') ++j;
      units.push_back({std::string(line.substr(i, j - i)), j - i, true, false});
      i = j;
    } else if (c < 0x80) {
      std::size_t j = i;
      while (j < line.size() && line[j] != ' ' && static_cast<unsigned char>(line[j]) < 0x80) ++j;
      units.push_back({std::string(line.substr(i, j - i)), j - i, false, false});
      i = j;
    } else {
      const std::size_t len = std::min(charLength(c), line.size() - i);
      std::string_view ch = line.substr(i, len);
      units.push_back({std::string(ch), charWidth(codePoint(ch)), false, true});
      i += len;
    }
  }
  return units;
}

// Fills greedily, piece by piece. A line that fits is returned untouched; a broken one loses the
// spaces at its line ends.
std::string wrappedLine(const std::string& line, std::size_t width) {
  std::size_t indent = line.find_first_not_of(' ');
  if (indent == std::string::npos || displayWidth(line) <= width) return line;
  const std::size_t nextIndent = isUsageLine(line) ? indent + 4 : indent;
  std::vector<Unit> units = unitsOf(std::string_view(line).substr(indent));
  std::string out(indent, ' '), current;
  std::size_t used = indent;
  // A closing character sticks to what precedes it: "す。" is one piece of four columns.
  auto breakAllowedBefore = [&](std::size_t k) {
    if (k == 0) return false;
    const Unit& u = units[k];
    const Unit& prev = units[k - 1];
    if (u.space || prev.space) return true;
    if (!u.wide && !prev.wide) return false;
    return !closing(u.text);
  };
  std::size_t k = 0;
  while (k < units.size()) {
    // The next piece: units up to the next place a break may fall.
    std::size_t end = k + 1;
    while (end < units.size() && !breakAllowedBefore(end)) ++end;
    std::size_t w = 0;
    std::string piece;
    for (std::size_t j = k; j < end; ++j) {
      w += units[j].width;
      piece += units[j].text;
    }
    const bool space = units[k].space;
    // A piece too long for a whole line is not broken: with used still at the indent, a break
    // would only add an empty line. Spaces may run past the width, since they are trimmed at the
    // next break.
    if (used + w > width && used > nextIndent && !space) {
      while (!out.empty() && out.back() == ' ') out.pop_back();
      out += "\n" + std::string(nextIndent, ' ');
      used = nextIndent;
    }
    if (!(space && used == nextIndent && !out.empty() && out.back() == ' ')) {
      out += piece;
      used += w;
    }
    k = end;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

std::size_t displayWidth(std::string_view utf8) {
  std::size_t w = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    const std::size_t len = std::min(charLength(c), utf8.size() - i);
    w += c < 0x80 ? 1 : charWidth(codePoint(utf8.substr(i, len)));
    i += len;
  }
  return w;
}

// At width 12, "  aaa bbb ccc" (13 columns) takes a following "  ddd" along and becomes "  aaa
// bbb" and "  ccc ddd", so "ccc" is not left alone.
std::string wrappedToWidth(const std::string& text, std::size_t width) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  bool joinNext = false;
  for (std::string line; std::getline(in, line);) {
    const std::size_t indent = line.find_first_not_of(' ');
    // A line that is broken anyway takes the rest of its sentence along,
    // so the explanation flows instead of leaving short fragments.
    if (joinNext && indent != std::string::npos && !isUsageLine(line) &&
        indent == lines.back().find_first_not_of(' ') && line[indent] != '(') {
      std::string& prev = lines.back();
      // The line break stood for a space only between two ASCII characters; Japanese text is
      // joined without one.
      const bool wide = static_cast<unsigned char>(prev.back()) >= 0x80 ||
                        static_cast<unsigned char>(line[indent]) >= 0x80;
      prev += (wide ? "" : " ") + line.substr(indent);
    } else {
      lines.push_back(line);
    }
    // Measured on the joined line, so joining goes on until a blank line, another indent, a "(" or
    // a usage line stops it.
    joinNext = !isUsageLine(lines.back()) && displayWidth(lines.back()) > width;
  }
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i)
    out += (i ? "\n" : "") + wrappedLine(lines[i], width);
  // getline swallows the final newline, so it is put back here.
  if (!text.empty() && text.back() == '\n') out += "\n";
  return out;
}

std::string usageEntry(const std::string& usageLine, const char* explanation) {
  std::string out = usageLine;
  std::string_view rest(explanation);
  while (true) {
    const std::size_t end = rest.find('\n');
    out += "\n" + std::string(kExplanationIndent, ' ') + std::string(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return out;
}

// Japanese is the language the explanations are written in, so it needs no lookup. Otherwise each
// pass of the loop handles one entry, up to the next usage line.
std::string localizedSynopsis(const std::string& synopsis) {
  if (base::currentLanguage() == base::Language::Japanese) return synopsis;
  std::vector<std::string> lines;
  std::istringstream in(synopsis);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const std::string indent(kExplanationIndent, ' ');
  std::string out;
  for (std::size_t i = 0; i < lines.size();) {
    std::size_t end = i + 1;
    while (end < lines.size() && !isUsageLine(lines[end])) ++end;
    // The explanation as the catalogue keys it: its lines without their indentation.
    std::string explanation;
    // One line with less than the full indent makes the whole entry go out untranslated, as does
    // text before the first usage line.
    bool indented = isUsageLine(lines[i]) && end > i + 1;
    for (std::size_t j = i + 1; j < end && indented; ++j) {
      indented = lines[j].rfind(indent, 0) == 0;
      // The min matters for lines shorter than the indent, where substr would throw.
      explanation +=
          (j > i + 1 ? "\n" : "") + lines[j].substr(std::min(lines[j].size(), indent.size()));
    }
    out += (out.empty() ? "" : "\n") + lines[i];
    if (indented) {
      // usageEntry with an empty usage line only restores the indentation; its leading newline is
      // cut off because one is already added here.
      out += "\n" + usageEntry("", base::translate(explanation.c_str())).substr(1);
    } else {
      for (std::size_t j = i + 1; j < end; ++j) out += "\n" + lines[j];
    }
    i = end;
  }
  return out;
}

}  // namespace rokuza::cli
