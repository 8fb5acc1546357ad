/*
 * Supplies repeatable random numbers, table-based sine and cosine, and small vector and matrix
 * helpers. SetSeed2 fills a 20-word table from PMRand, PreComputeRand32Table draws 128 words from
 * it through Compute32BitRand, and Rand2 and Rand2f hand those out. A new seed therefore reaches
 * the readers only after the next PreComputeRand32Table. The state is global and shared, so the
 * number a caller gets depends on how many were drawn before it.
 */
#include "engine/effects/EffectsMath.h"

#include <bit>

#include "base/EMath.h"

namespace Effects {

int32_t gRand = 1;
// While all words are 0 their sums are 0 too, so SetSeed2 has to run before the first draw.
uint32_t gRandTable2[kRandTableSize2] = {};
// Starts one past the last word because Compute32BitRand steps down before it reads: the first
// draw uses word 19.
int32_t gRandIndexk2 = kRandTableSize2;
uint32_t gPrecomputedRand32Table[kPreComputedTableSize] = {};
uint32_t gPrecomputedTableIndex = 0;
const EMat4* gpCurrentMatrix1Ptr = nullptr;

// sin(5 i), sin(5 (i + 1)) - sin(5 i), cos(5 i), cos(5 (i + 1)) - cos(5 i) in degrees, as floats.
const SinCosEntry kSinCosTable[kSinCosEntries] = {
    {0x0p+0f, 0x1.64fd6cp-4f, 0x1p+0f, -0x1.f2c4bep-9f},                // 0 degrees
    {0x1.64fd6cp-4f, 0x1.6245e4p-4f, 0x1.fe0d3cp-1f, -0x1.75209ep-7f},  // 5 degrees
    {0x1.63a1a8p-3f, 0x1.5cdc2p-4f, 0x1.f838b8p-1f, -0x1.355c8ap-6f},   // 10 degrees
    {0x1.0907dcp-2f, 0x1.54caacp-4f, 0x1.ee8dd4p-1f, -0x1.adce0ap-6f},  // 15 degrees
    {0x1.5e3a88p-2f, 0x1.4a214p-4f, 0x1.e11f64p-1f, -0x1.117d12p-5f},   // 20 degrees
    {0x1.b0c2d8p-2f, 0x1.3cf4a2p-4f, 0x1.d00794p-1f, -0x1.49fe48p-5f},  // 25 degrees
    {0x1p-1f, 0x1.2d5e7cp-4f, 0x1.bb67aep-1f, -0x1.7ffc9p-5f},          // 30 degrees
    {0x1.25abdp-1f, 0x1.1b7d2cp-4f, 0x1.a367e6p-1f, -0x1.b30eb6p-5f},   // 35 degrees
    {0x1.491b76p-1f, 0x1.07738ap-4f, 0x1.8836fap-1f, -0x1.e2d13cp-5f},  // 40 degrees
    {0x1.6a09e6p-1f, 0x1.e2d13cp-5f, 0x1.6a09e6p-1f, -0x1.07738ap-4f},  // 45 degrees
    {0x1.8836fap-1f, 0x1.b30eb6p-5f, 0x1.491b76p-1f, -0x1.1b7d2cp-4f},  // 50 degrees
    {0x1.a367e6p-1f, 0x1.7ffc9p-5f, 0x1.25abdp-1f, -0x1.2d5e7cp-4f},    // 55 degrees
    {0x1.bb67aep-1f, 0x1.49fe48p-5f, 0x1p-1f, -0x1.3cf4a2p-4f},         // 60 degrees
    {0x1.d00794p-1f, 0x1.117d12p-5f, 0x1.b0c2d8p-2f, -0x1.4a214p-4f},   // 65 degrees
    {0x1.e11f64p-1f, 0x1.adce0ap-6f, 0x1.5e3a88p-2f, -0x1.54caacp-4f},  // 70 degrees
    {0x1.ee8dd4p-1f, 0x1.355c8ap-6f, 0x1.0907dcp-2f, -0x1.5cdc2p-4f},   // 75 degrees
    {0x1.f838b8p-1f, 0x1.75209ep-7f, 0x1.63a1a8p-3f, -0x1.6245e4p-4f},  // 80 degrees
    {0x1.fe0d3cp-1f, 0x1.f2c4bep-9f, 0x1.64fd6cp-4f, -0x1.64fd6cp-4f},  // 85 degrees
    {0x1p+0f, 0x0p+0f, 0x0p+0f, 0x0p+0f},                               // 90 degrees
};
const SinCosEntry* s_pSinCosTable = kSinCosTable;

// Restarts both generators but leaves the precomputed table alone. Seed 7 gives 7 * 16807 = 117649
// as the first word and 1977326743 as the second.
void SetSeed2(int seed) {
  // The generator stays at 0 from a seed of 0 or 2^31 - 1 (0 modulo its modulus), which would make
  // every random number 0: such a seed starts from 1 instead.
  gRand = seed == 0 || seed == 0x7FFFFFFF ? 1 : seed;
  gRandIndexk2 = kRandTableSize2;
  for (uint32_t& word : gRandTable2) word = uint32_t(PMRand());
}

int PMRand() {
  // The minimal standard generator (16807 modulo 2^31 - 1) with the 16-bit split of the product.
  const uint32_t hi = uint32_t(gRand >> 16) * 16807u;
  const uint32_t lo = (uint32_t(gRand) & 0xFFFFu) * 16807u;
  // The product is hi * 2^16 + lo. Since 2^31 is 1 modulo 2^31 - 1, the bits of hi that would land
  // at 2^31 and above are added back at the bottom. For a state of 131072, hi is 33614 and lo is
  // 0, giving 846 * 65536 + 1 = 55443457.
  uint32_t state = lo + ((hi & 0x7FFFu) << 16) + (hi >> 15);
  // For a state below 2^31 the sum stays under 2^32, so it has not wrapped, and taking off 2^31 -
  // 1 once is enough.
  if (int32_t(state) < 0) state = state - 0x80000000u + 1u;
  gRand = int32_t(state);
  return gRand;
}

uint32_t Compute32BitRand() {
  int k = gRandIndexk2 - 1;
  if (k < 0) k = kRandTableSize2 - 1;
  // The partner lies three words ahead, wrapping round: word 19 adds word 2, and word 16 adds word
  // 19. The sum wraps at 32 bits.
  const int j = (k + 3) % kRandTableSize2;
  gRandTable2[k] += gRandTable2[j];
  gRandIndexk2 = k;
  return gRandTable2[k];
}

void PreComputeRand32Table() {
  for (uint32_t& word : gPrecomputedRand32Table) word = Compute32BitRand();
  gPrecomputedTableIndex = 0;
}

uint32_t Rand2() {
  // The index grows freely and the mask folds it, which needs a power-of-two table size. Read 129
  // returns the first word again, and the index overflowing at 2^32 does not break the cycle.
  return gPrecomputedRand32Table[gPrecomputedTableIndex++ & (kPreComputedTableSize - 1)];
}

float Rand2f() { return Uint32Rand2f(Rand2()); }

float Uint32Rand2f(uint32_t x) {
  // The fixed sign and exponent bits rule out infinity and NaN whatever x holds.
  return std::bit_cast<float>(0x3F800000u | (x & 0x007FFFFFu)) - 1.0f;
}

void SinCosf(float angle, float& s, float& c) {
  if (angle == 0.0f) {
    s = 0.0f;
    c = 1.0f;
    return;
  }
  const float turns = angle * 0.63661975f;  // 2 / pi
  // Truncates toward zero, so a negative angle leaves f at or below 0. The angle must be small
  // enough for turns to fit an int.
  const int q = int(turns);
  float f = turns - float(q);
  int quarter = q & 3;
  // Moves a negative remainder into the quarter before. For -0.01, turns is about -0.0064, so f
  // becomes 0.9936 and quarter 0 becomes 3.
  if (f < 0.0f) {
    f += 1.0f;
    quarter = (quarter - 1) & 3;
  }
  const float scaled = 18.0f * f;
  // f lies in [0, 1]; at 1 the last entry (no step) is read.
  const int i = int(scaled);
  const float r = scaled - float(i);
  const SinCosEntry& e = s_pSinCosTable[i];
  // For an angle of 0.5, scaled is about 5.73, so entry 5 (25 degrees) gives 0.4226 + 0.73 *
  // 0.0774, about 0.479.
  const float s1 = e.sin + r * e.dsin;
  const float c1 = e.cos + r * e.dcos;
  // Every quarter turn replaces sine by cosine and cosine by minus sine.
  switch (quarter) {
    case 0:
      s = s1, c = c1;
      break;
    case 1:
      s = c1, c = -s1;
      break;
    case 2:
      s = -s1, c = -c1;
      break;
    default:
      s = -c1, c = s1;
      break;
  }
}

// With vectors as rows, this turns about z by c, then about x by b, then about y by a. The w of
// rows 0 to 2 becomes 0.
void Mat4SetEulerAngles34(float a, float b, float c, EMat4& m) {
  float sa, ca, sb, cb, sc, cc;
  SinCosf(a, sa, ca);
  SinCosf(b, sb, cb);
  SinCosf(c, sc, cc);
  m[0] = EVec4(cc * ca + sc * sb * sa, sc * cb, sc * sb * ca - cc * sa, 0.0f);
  m[1] = EVec4(cc * sb * sa - sc * ca, cc * cb, sc * sa + cc * sb * ca, 0.0f);
  m[2] = EVec4(cb * sa, -sb, cb * ca, 0.0f);
}

void InitEffectsMath() {}

void Vec3Copy(const EVec3& a, EVec3& out) { out = a; }
void Vec3Scale(float s, const EVec3& a, EVec3& out) { out.Set(s * a.x, s * a.y, s * a.z); }
void Vec3AddScale(const EVec3& a, const EVec3& b, float s, EVec3& out) {
  out.Set(a.x + s * b.x, a.y + s * b.y, a.z + s * b.z);
}
void Vec3Substract(const EVec3& a, const EVec3& b, EVec4& out) {
  out.x = a.x - b.x, out.y = a.y - b.y, out.z = a.z - b.z;
}
float Vec3DistanceSquared(const EVec3& a, const EVec3& b) {
  const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
  return x * x + y * y + z * z;
}
// All three components are computed before Set stores them, so out may be a or b.
void Vec3CrossProduct(const EVec3& a, const EVec3& b, EVec3& out) {
  out.Set(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
void Vec4Add3(const EVec4& a, const EVec4& b, EVec4& out) {
  out.x = a.x + b.x, out.y = a.y + b.y, out.z = a.z + b.z;
}
void Vec4AddScale3(const EVec4& a, const EVec4& b, float s, EVec4& out) {
  out.x = a.x + s * b.x, out.y = a.y + s * b.y, out.z = a.z + s * b.z;
}
void Vec4AddTwoScale3(float s1, const EVec4& a, float s2, const EVec4& b, EVec4& out) {
  out.x = s1 * a.x + s2 * b.x, out.y = s1 * a.y + s2 * b.y, out.z = s1 * a.z + s2 * b.z;
}
void Vec4AddScale(const EVec4& a, const EVec4& b, float s, EVec4& out) {
  out.Set(a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, a.w + s * b.w);
}
// The upper bound is applied last, so hi wins if lo is greater than hi.
void Vec4Clamp4(float lo, float hi, EVec4& v) {
  for (int i = 0; i < 4; ++i) {
    if (v[i] < lo) v[i] = lo;
    if (v[i] > hi) v[i] = hi;
  }
}
float Vec4DotProduct3(const EVec4& a, const EVec4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Uses only the upper three rows, so no translation is applied. gpCurrentMatrix1Ptr must be set
// first. The inputs are copied before writing, so v and out may be the same vector.
void MultiplyMatrix1Vector(const EVec4& v, EVec4& out) {
  const EMat4& m = *gpCurrentMatrix1Ptr;
  const float x = v.x, y = v.y, z = v.z;
  out.x = x * m[0].x + y * m[1].x + z * m[2].x;
  out.y = x * m[0].y + y * m[1].y + z * m[2].y;
  out.z = x * m[0].z + y * m[1].z + z * m[2].z;
}
void MultiplyMatrix1Vector3(const EVec3& v, EVec3& out) {
  const EMat4& m = *gpCurrentMatrix1Ptr;
  const float x = v.x, y = v.y, z = v.z;
  out.Set(x * m[0].x + y * m[1].x + z * m[2].x, x * m[0].y + y * m[1].y + z * m[2].y,
          x * m[0].z + y * m[1].z + z * m[2].z);
}
// Returns a divided by the root of b, not just a reciprocal root: 6 and 4 give 3.
float rsqrtf(float a, float b) { return a / fastsqrtf(b); }
// The position is ignored; every place gets opaque white.
void SetTerrainColor(const EVec4&, EVec4& colour) { colour.Set(1.0f, 1.0f, 1.0f, 1.0f); }
// Drops the fraction toward zero, so -2.7 gives -2. The value must fit an int.
int Float2Int(float f) { return int(f); }

}  // namespace Effects
