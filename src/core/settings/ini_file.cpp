/*
 * Holds an INI file as a list of lines, each with its raw text and, for headers and key lines, the
 * names and value parsed from it. Loading passes the file's bytes to the parser; lookups search
 * the parsed names, while the output is joined from the raw text alone. A change to a key must
 * therefore update both sides of its line. Changes stay in memory until the profile is saved.
 */
#include "core/settings/ini_file.h"

#include <climits>
#include <cstring>

#include "core/base/atomic_write.h"
#include "core/base/error.h"
#include "core/base/input_file.h"
#include "core/base/translation.h"
#include "core/text/filename.h"

namespace rokuza::settings {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool sameName(std::string_view a, std::string_view b) {
  return text::upperAscii(a) == text::upperAscii(b);
}

// Values are one line; a line end inside would start a new key.
std::string oneLine(std::string_view v) {
  std::string out(v);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

}  // namespace

int profileInt(std::string_view v) {
  std::size_t i = 0;
  while (i < v.size() && (v[i] == ' ' || v[i] == '\t')) ++i;
  bool neg = false;
  if (i < v.size() && (v[i] == '-' || v[i] == '+')) neg = v[i++] == '-';
  long long n = 0;
  for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) {
    n = n * 10 + (v[i] - '0');
    // Stopping at INT_MAX + 1 on each digit keeps n from overflowing however long the number is,
    // and still lets a negative one reach INT_MIN: "-99999999999" gives -2147483648, "99999999999"
    // gives 2147483647 after the last check.
    if (n > static_cast<long long>(INT_MAX) + 1) n = static_cast<long long>(INT_MAX) + 1;
  }
  if (neg) n = -n;
  if (n > INT_MAX) n = INT_MAX;
  return static_cast<int>(n);
}

IniFile IniFile::parse(std::string_view textIn) {
  IniFile ini;
  if (textIn.empty()) return ini;
  std::size_t firstNl = textIn.find('\n');
  // The first line end decides for the whole file: text() writes every line with this one ending,
  // so a file with mixed ends comes out uniform.
  if (firstNl != std::string_view::npos && firstNl > 0 && textIn[firstNl - 1] == '\r')
    ini.eol_ = "\r\n";
  ini.finalEol_ = textIn.back() == '\n';
  std::string section;
  std::size_t pos = 0;
  while (pos < textIn.size()) {
    std::size_t nl = textIn.find('\n', pos);
    std::string_view raw = textIn.substr(pos, nl == std::string_view::npos ? nl : nl - pos);
    // After a final '\n' pos equals the size and the loop ends, so no extra empty line is stored;
    // finalEol_ alone remembers that line end.
    pos = nl == std::string_view::npos ? textIn.size() : nl + 1;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    Line line;
    line.raw = raw;
    std::string_view t = trim(raw);
    if (t.starts_with('[')) {
      std::size_t close = t.find(']');
      // Without a closing bracket the rest of the line is the name: "[abc" opens section abc.
      section = trim(t.substr(1, close == std::string_view::npos ? close : close - 1));
      line.header = true;
      line.section = section;
    } else if (!t.empty() && t.front() != ';' && t.front() != '#') {
      std::size_t eq = t.find('=');
      // A line without '=' or with nothing before it keeps an empty key, so find() passes over it
      // and only its raw text survives.
      if (eq != std::string_view::npos && !trim(t.substr(0, eq)).empty()) {
        line.section = section;
        line.key = trim(t.substr(0, eq));
        std::string_view v = trim(t.substr(eq + 1));
        // The size check leaves a lone quote as it is. Blanks inside a pair of quotes stay, since
        // trimming came first.
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
          v = v.substr(1, v.size() - 2);
        line.value = v;
      }
    }
    ini.lines_.push_back(std::move(line));
  }
  return ini;
}

IniFile IniFile::load(const std::filesystem::path& path, bool forUpdate) {
  base::InputFile in(path.string());
  std::string bytes;
  if (!in.ok() || !in.readAll(bytes)) {
    // A missing file is an empty profile; so is an unreadable one, unless
    // it is about to be rewritten (its other sections would be lost).
    if (forUpdate && !in.missing())
      throw UserError(base::translate("設定ファイルを読み込めません: ") + path.string() + " (" +
                      in.reason() + ")");
    return {};
  }
  return parse(bytes);
}

// The first match wins when a key occurs twice; value() and set() both come through here, so they
// agree on the line.
std::optional<std::size_t> IniFile::find(std::string_view section, std::string_view key) const {
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (!lines_[i].key.empty() && sameName(lines_[i].section, section) &&
        sameName(lines_[i].key, key))
      return i;
  return std::nullopt;
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
  if (auto i = find(section, key)) return lines_[*i].value;
  return std::nullopt;
}

int IniFile::intValue(std::string_view section, std::string_view key, int def) const {
  auto v = value(section, key);
  return v ? profileInt(*v) : def;
}

void IniFile::set(std::string_view section, std::string_view key, std::string_view valueIn) {
  std::string v = oneLine(valueIn);
  if (auto i = find(section, key)) {
    Line& l = lines_[*i];
    // The key keeps the spelling it has in the file, while blanks and quotes around the old value
    // are dropped.
    l.raw = l.key + "=" + v;
    l.value = v;
    return;
  }
  Line nl;
  nl.section = section;
  nl.key = key;
  nl.value = v;
  nl.raw = std::string(key) + "=" + v;
  // After the last non-blank line of the section's first occurrence.
  std::optional<std::size_t> insertAt;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].header && sameName(lines_[i].section, section)) {
      insertAt = i + 1;
      // With the header at 0, keys at 1 and 2, a blank line at 3 and the next header at 4,
      // insertAt ends at 3: the new key goes before the blank line that separates the sections.
      for (std::size_t j = i + 1; j < lines_.size() && !lines_[j].header; ++j)
        if (!trim(lines_[j].raw).empty()) insertAt = j + 1;
      break;
    }
  }
  if (insertAt) {
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(*insertAt), std::move(nl));
    return;
  }
  if (!lines_.empty() && !trim(lines_.back().raw).empty()) lines_.push_back(Line{});
  Line header;
  header.raw = "[" + std::string(section) + "]";
  header.section = section;
  header.header = true;
  lines_.push_back(std::move(header));
  lines_.push_back(std::move(nl));
  // The new section's last line gets a line end even if the file had none before.
  finalEol_ = true;
}

std::string IniFile::text() const {
  std::string out;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    out += lines_[i].raw;
    if (i + 1 < lines_.size() || finalEol_) out += eol_;
  }
  return out;
}

void IniFile::save(const std::filesystem::path& path) const {
  base::writeFileAtomic(path, text(), 0644);
}

}  // namespace rokuza::settings
