#include "core/fileops/progress.h"

#include "core/base/error.h"

namespace rokuza::fileops {

void reportProgress(const ProgressFn& fn, std::uint64_t done, std::uint64_t total) {
  if (fn && !fn(done, total)) throw UserError(kCancelledMessage);
}

}  // namespace rokuza::fileops
