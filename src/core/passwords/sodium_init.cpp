/*
 * Runs sodium_init under a once_flag; when it throws, the flag stays unset and the next call tries
 * again.
 */
#include "core/passwords/sodium_init.h"

#include <sodium.h>

#include <mutex>

#include "core/base/error.h"
#include "core/base/translation.h"

namespace rokuza::passwords {

void initSodium() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (sodium_init() < 0) throw UserError(base::translate("暗号ライブラリを初期化できません"));
  });
}

}  // namespace rokuza::passwords
