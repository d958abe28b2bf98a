#pragma once
// A private-profile style INI file: [section] lines and key=value lines.
// Section and key names match without regard to ASCII case, as the profile
// functions did.  Writing keeps every other line (sections, keys, comments,
// blank lines) in its place and order, and the file's line ends.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rokuza::settings {

class IniFile {
 public:
  IniFile() = default;
  // A missing file gives an empty profile; so does an unreadable one unless
  // forUpdate, which throws UserError then (writing would lose its content).
  static IniFile load(const std::filesystem::path& path, bool forUpdate = false);
  static IniFile parse(std::string_view text);

  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  // The profile integer: leading blanks, an optional sign and digits; the
  // rest is ignored; no digits reads 0.  A missing key gives def.
  int intValue(std::string_view section, std::string_view key, int def) const;

  // Replaces the key's value in place, or adds the key at the end of its
  // section, or the section at the end of the file.
  void set(std::string_view section, std::string_view key, std::string_view value);

  std::string text() const;
  // Atomic; throws UserError on failure, leaving the old file as it was.
  void save(const std::filesystem::path& path) const;

 private:
  struct Line {
    std::string raw;      // without the line end
    std::string section;  // the section this line belongs to (its own name for a header)
    std::string key;      // empty when not a key line
    std::string value;    // key lines: the value, blanks and quotes taken off
    bool header = false;  // a [section] line
  };
  std::optional<std::size_t> find(std::string_view section, std::string_view key) const;

  std::vector<Line> lines_;
  std::string eol_ = "\n";
  bool finalEol_ = true;
};

// "123abc" -> 123, "x" -> 0, " -5" -> -5; clamps to the int range.
int profileInt(std::string_view value);

}  // namespace rokuza::settings
