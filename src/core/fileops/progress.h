#pragma once
// Progress reports of the long file operations.  The callback gets bytes done
// and bytes in all; returning false asks the operation to stop, which it does
// at the next piece, leaving every file as it was before it started.
#include <cstdint>
#include <functional>

namespace rokuza::fileops {

using ProgressFn = std::function<bool(std::uint64_t done, std::uint64_t total)>;

inline constexpr const char* kCancelledMessage = "処理を中止しました";

// Throws UserError(kCancelledMessage) when the callback says stop.
void reportProgress(const ProgressFn& fn, std::uint64_t done, std::uint64_t total);

}  // namespace rokuza::fileops
