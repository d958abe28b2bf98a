#include "core/base/atomic_write.h"

#include "core/base/atomic_output.h"
#include "core/base/translation.h"

namespace rokuza::base {

void writeFileAtomic(const std::filesystem::path& target, std::string_view bytes, mode_t mode,
                     bool forceMode) {
  OutputOptions o;
  o.createMessage = translate("ファイルに書き込めません: ") + target.string();
  o.mode = mode;
  o.applyUmask = false;
  o.keepExistingMode = !forceMode;
  // Another writer of the same file (a long conversion, perhaps) is not
  // waited for: the desktop program would hang.  The store's writers are
  // already one at a time under the store's lock.
  AtomicOutput out(target.string(), o);
  out.write(bytes.data(), bytes.size());
  out.commit();
}

}  // namespace rokuza::base
