/*
 * Tells callers whether the AVX2 loops may run, joining a processor test cached on first use with
 * an override that can change at any time.
 */
#include "core/cipher/cpu_path.h"

#include <atomic>

namespace rokuza::cipher::cpu {

namespace {

bool detect() {
#if ROKUZA_CIPHER_AVX2
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("bmi2");
#else
  return false;
#endif
}

std::atomic<bool> forced{false};

}  // namespace

bool useAvx2() {
  static const bool has = detect();
  return has && !forced.load(std::memory_order_relaxed);
}

void forcePortable(bool on) {
  forced.store(on, std::memory_order_relaxed);
}

}  // namespace rokuza::cipher::cpu
