#pragma once
// Which path the engine's hot loops take: one built for AVX2 (with BMI1 and
// BMI2) where the processor has it, a portable one elsewhere.  Both make
// the same bytes from the same draws.

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define ROKUZA_CIPHER_AVX2 1
#define ROKUZA_TARGET_AVX2 __attribute__((target("avx2,bmi,bmi2")))
#else
#define ROKUZA_CIPHER_AVX2 0
#define ROKUZA_TARGET_AVX2
#endif

namespace rokuza::cipher::cpu {

// The processor has AVX2, BMI1 and BMI2, and the portable path is not forced.
bool useAvx2();
// For tests: run the portable path on any processor (true) or go back to
// what the processor has (false).
void forcePortable(bool on);

}  // namespace rokuza::cipher::cpu
