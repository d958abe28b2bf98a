/*
 * Turns a progress callback's false into Cancelled; an empty callback never cancels.
 */
#include "core/fileops/progress.h"

namespace rokuza::fileops {

void reportProgress(const ProgressFn& fn, std::uint64_t done, std::uint64_t total) {
  if (fn && !fn(done, total)) throw Cancelled();
}

}  // namespace rokuza::fileops
