// The effects' shared maths: a seeded random source (a Park-Miller generator seeds an additive
// lagged generator, which fills a 128-word table once per frame; everything that draws random
// numbers in a frame reads that table), sine and cosine from a 19-entry table with linear
// interpolation, an Euler-angle rotation and small vector helpers. The particle code, the weather,
// the world lighting and the person randomiser use them.
//
// Every generator step is 32-bit unsigned arithmetic and the floats are built from raw bits, so a
// seed gives the same numbers on every host.
#pragma once

#include <cstdint>

#include "base/EMat4.h"
#include "base/EVec3.h"
#include "base/EVec4.h"

namespace Effects {

constexpr int kRandTableSize2 = 20;
constexpr int kPreComputedTableSize = 128;
constexpr int kSinCosEntries = 19;

// Generator state (process-wide).
extern int32_t gRand;
extern uint32_t gRandTable2[kRandTableSize2];
extern int32_t gRandIndexk2;
extern uint32_t gPrecomputedRand32Table[kPreComputedTableSize];
extern uint32_t gPrecomputedTableIndex;

// Entry i (5 degrees a step): sin, the step to the next sin, cos, the step to the next cos.
struct SinCosEntry {
  float sin, dsin, cos, dcos;
};
extern const SinCosEntry kSinCosTable[kSinCosEntries];
extern const SinCosEntry* s_pSinCosTable;

// The matrix the two matrix-times-vector helpers use.
extern const EMat4* gpCurrentMatrix1Ptr;

// Random numbers.
void SetSeed2(int seed);
int PMRand();
uint32_t Compute32BitRand();
void PreComputeRand32Table();
uint32_t Rand2();
float Rand2f();
// The float in [1, 2) with the low 23 bits of x as mantissa, minus 1.
float Uint32Rand2f(uint32_t x);

// Sine and cosine from the table (largest error about 0.001).
void SinCosf(float angle, float& s, float& c);
// Rows 0 to 2 of m from three angles; row 3 is kept.
void Mat4SetEulerAngles34(float a, float b, float c, EMat4& m);
void InitEffectsMath();

// Vectors (x, y, z unless said; the EVec4 forms leave w unless said).
void Vec3Copy(const EVec3& a, EVec3& out);
void Vec3Scale(float s, const EVec3& a, EVec3& out);
void Vec3AddScale(const EVec3& a, const EVec3& b, float s, EVec3& out);
void Vec3Substract(const EVec3& a, const EVec3& b, EVec4& out);
float Vec3DistanceSquared(const EVec3& a, const EVec3& b);
void Vec3CrossProduct(const EVec3& a, const EVec3& b, EVec3& out);
void Vec4Add3(const EVec4& a, const EVec4& b, EVec4& out);
void Vec4AddScale3(const EVec4& a, const EVec4& b, float s, EVec4& out);
void Vec4AddTwoScale3(float s1, const EVec4& a, float s2, const EVec4& b, EVec4& out);
void Vec4AddScale(const EVec4& a, const EVec4& b, float s, EVec4& out);  // all four
void Vec4Clamp4(float lo, float hi, EVec4& v);
float Vec4DotProduct3(const EVec4& a, const EVec4& b);
void MultiplyMatrix1Vector(const EVec4& v, EVec4& out);
void MultiplyMatrix1Vector3(const EVec3& v, EVec3& out);
float rsqrtf(float a, float b);
void SetTerrainColor(const EVec4& position, EVec4& colour);
int Float2Int(float f);

}  // namespace Effects
