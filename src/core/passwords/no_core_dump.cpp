#include "core/passwords/no_core_dump.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace rokuza::passwords {

void forbidCoreDumps() noexcept {
  struct rlimit none {};
  ::setrlimit(RLIMIT_CORE, &none);
  // Also keeps a systemd-coredump style handler, which ignores RLIMIT_CORE,
  // from writing one, and ptrace by other processes of the user out.
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

}  // namespace rokuza::passwords
