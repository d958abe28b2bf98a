#pragma once
// "-" in place of a file name: standard input or output, as gpg and age take it.
#include "core/base/translation.h"

namespace rokuza::cli {

inline constexpr const char* kStdStream = "-";
// The names of the streams in messages, translated where shown.
inline constexpr const char* kStdinLabel = base::translatable("標準入力");
inline constexpr const char* kStdoutLabel = base::translatable("標準出力");
// The header's source name of a file encrypted from standard input: stored,
// so the same in every language.
inline constexpr const char* kStdinSourceName = "(標準入力)";

}  // namespace rokuza::cli
