#include "core/base/atomic_write.h"

#include "core/base/atomic_output.h"

namespace rokuza::base {

void writeFileAtomic(const std::filesystem::path& target, std::string_view bytes, mode_t mode,
                     bool forceMode) {
  OutputOptions o;
  o.createMessage = "ファイルに書き込めません: " + target.string();
  o.mode = mode;
  o.applyUmask = false;
  o.keepExistingMode = !forceMode;
  // Short writes (settings, store, a text): the next one simply waits.
  o.waitForOtherWriter = true;
  AtomicOutput out(target.string(), o);
  out.write(bytes.data(), bytes.size());
  out.commit();
}

}  // namespace rokuza::base
