/*
 * Tells callers whether the AVX-512 loops may run, from a processor test made once and a switch
 * read on each call.
 */
#include "core/cipher/cpu_avx512.h"

#include <atomic>

namespace rokuza::cipher::cpu {

namespace {

bool detect() {
#if ROKUZA_CIPHER_AVX512
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512vl") &&
         __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vbmi");
#else
  return false;
#endif
}

std::atomic<bool> limited{false};

}  // namespace

bool useAvx512() {
  static const bool has = detect();
  // Forcing the portable path turns this off too, because useAvx2() is then false.
  return has && useAvx2() && !limited.load(std::memory_order_relaxed);
}

void limitToAvx2(bool on) {
  limited.store(on, std::memory_order_relaxed);
}

}  // namespace rokuza::cipher::cpu
