#pragma once
// File name rules shared by every part of the program.  The extension is the
// part of a name from its last dot after the last '/', dot included.
#include <string>
#include <string_view>

namespace rokuza::text {

// ".SEC" for "/a/b.SEC", "" for "/a.b/c".
std::string_view extension(std::string_view name);
// Letters a to z in capitals, every other byte as it is.
std::string upperAscii(std::string_view s);
// Extension compared in capitals: extensionIs("x.sec", ".SEC") is true.
bool extensionIs(std::string_view name, std::string_view upperExt);
// Extension compared exactly.
bool extensionIsExact(std::string_view name, std::string_view ext);
// Cuts the name at the extension's dot and appends ext (which starts with a
// dot); a name without one gets it appended; "" becomes ext.
std::string changeExtension(std::string_view name, std::string_view ext);
// The name without its directory.
std::string_view baseName(std::string_view path);

// The one rule of which files the file commands (conversion, copy, move,
// the search, in the desktop program and rokuza-cli alike) take for
// encrypted files: the extension ".SEC" exactly, so that x.sec is a plain
// file to all of them.  (The editor's open and save compare in capitals.)
bool isEncryptedFileName(std::string_view name);

inline constexpr std::string_view kSecExt = ".SEC";
inline constexpr std::string_view kZeroListExt = ".SCX";
inline constexpr std::string_view kTextExt = ".TXT";

}  // namespace rokuza::text
