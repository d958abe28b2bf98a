#pragma once
// A third path for loops that work on eight 64-bit words at once with
// per-word masks: AVX-512 (F, BW, CD, VL, DQ, VBMI) on top of the AVX2 path.  It
// makes the same bytes as the other two.
#include "core/cipher/cpu_path.h"

#if ROKUZA_CIPHER_AVX2
#define ROKUZA_CIPHER_AVX512 1
#define ROKUZA_TARGET_AVX512 \
  __attribute__((target("avx2,bmi,bmi2,avx512f,avx512bw,avx512cd,avx512vl,avx512dq,avx512vbmi")))
#else
#define ROKUZA_CIPHER_AVX512 0
#define ROKUZA_TARGET_AVX512
#endif

namespace rokuza::cipher::cpu {

// The processor has AVX-512 as above, useAvx2() holds and the AVX2 path is
// not forced.
bool useAvx512();
// For tests: stop at the AVX2 path on a processor that has AVX-512 (true),
// or go back to what the processor has (false).
void limitToAvx2(bool on);

}  // namespace rokuza::cipher::cpu
