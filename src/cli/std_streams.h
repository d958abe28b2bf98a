#pragma once
// "-" in place of a file name: standard input or output, as gpg and age take it.
namespace rokuza::cli {

inline constexpr const char* kStdStream = "-";
inline constexpr const char* kStdinLabel = "標準入力";
inline constexpr const char* kStdoutLabel = "標準出力";
// The header's source name of a file encrypted from standard input.
inline constexpr const char* kStdinSourceName = "(標準入力)";

}  // namespace rokuza::cli
