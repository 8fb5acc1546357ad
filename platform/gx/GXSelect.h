// Branch-free choices between two values. Loops written with it have no control flow, so the
// compiler can turn them into vector code; each lane still does exactly the scalar operations, in
// the same order, so the results are bit for bit those of the plain loop.
#pragma once

#include <cstdint>
#include <cstring>

inline uint32_t GXFloatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

inline float GXBitsFloat(uint32_t u) {
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

// cond ? a : b, where both values are already computed.
inline float GXSelect(bool cond, float a, float b) {
  const uint32_t m = 0u - uint32_t(cond);
  return GXBitsFloat((GXFloatBits(a) & m) | (GXFloatBits(b) & ~m));
}

// cond ? a : b for ints.
inline int GXSelectInt(bool cond, int a, int b) {
  const int m = -int(cond);
  return (a & m) | (b & ~m);
}

// Loops that the compiler turns into vector code are compiled twice, for the baseline processor and
// for AVX2 (twice as wide), and the processor in use picks one when the program starts. Both do
// the same IEEE operations in the same order (AVX2 brings no fused multiply-add), so the results
// are the same bit for bit. Not under ThreadSanitizer: the loader runs a clone's resolver before
// the sanitizer's runtime is set up, and the instrumented resolver then crashes the program at
// start; that build keeps the baseline loop.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(TUKS_TSAN)
#define GX_VECTOR_CLONES [[gnu::target_clones("avx2", "default")]]
#else
#define GX_VECTOR_CLONES
#endif
