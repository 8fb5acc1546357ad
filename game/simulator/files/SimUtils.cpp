/*
 * Helpers for simulation code: converting altitudes and tile fractions to world units, building
 * rotation matrices, mapping between eight object directions and vectors, drawing random numbers
 * and reversing byte order. The conversions and rotations keep no changing state, while the seeded
 * random functions share one seed, so their results depend on the order of calls.
 */
#include "game/simulator/files/SimUtils.h"

#include <cmath>
#include <utility>

#include "base/EMat4.h"
#include "base/EVec3.h"
#include "platform/libc/libc.h"

namespace {

unsigned int s_srandSeed = 0;

constexpr float kSixteenthInWorld = 0.1875f;
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegreesPerRadian = 180.0f / kPi;

}  // namespace

// About 0.2041, so AltToWorld turns an altitude of 1 into about 0.6124.
float IsoAltitudeFactor() {
  static const float factor = 1.0f / (2.0f * std::sqrt(6.0f));
  return factor;
}

float AltToIso(const float& alt) { return alt * IsoAltitudeFactor(); }

float AltToWorld(const float& alt) { return 3.0f * AltToIso(alt); }

// The axes change places: y becomes world x, altitude world y and x world z. An x of 16 gives a
// world z of 3.
EVec3 IsoFracsToWorld(const float& x, const float& y, const float& alt) {
  return EVec3(kSixteenthInWorld * y, AltToWorld(alt), kSixteenthInWorld * x);
}

EMat4 RotationTf(RotationAxis axis, const float& radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  EMat4 m;
  m.Id();
  switch (axis) {
    case kRotationAxisX:
      m[1] = EVec4(0, c, s, 0);
      m[2] = EVec4(0, -s, c, 0);
      break;
    case kRotationAxisY:
      m[0] = EVec4(c, 0, -s, 0);
      m[2] = EVec4(s, 0, c, 0);
      break;
    case kRotationAxisZ:
      m[0] = EVec4(c, s, 0, 0);
      m[1] = EVec4(-s, c, 0, 0);
      break;
  }
  return m;
}

// A step is an eighth of a turn, so direction 2 gives pi/2.
EMat4 ObjectRotationTf(int direction) {
  return RotationTf(kRotationAxisY, float(direction) * 0.125f * 2.0f * kPi);
}

// Expects a unit vector and ignores z. The angle from acos cannot tell up from down, so y decides:
// (0.7071, -0.7071) gives 45 and -45 degrees, hence 5.
int GetObjectDirectionFromWorldDirectionVector(const EVec3& v) {
  const float a = std::acos(v.x) * kDegreesPerRadian;
  const float b = std::asin(v.y) * kDegreesPerRadian;
  if (a < 22.5f) return 6;
  if (a < 67.5f) return b < -22.5f ? 5 : 7;
  if (a < 112.5f) return b < 0.0f ? 4 : 0;
  if (a < 157.5f) return b < -22.5f ? 3 : 1;
  return 2;
}

EVec3 GetWorldDirectionVectorFromObjectDirection(short direction) {
  static const float kVectors[8][2] = {{0, 1},  {-0.7071f, 0.7071f}, {-1, 0}, {-0.7071f, -0.7071f},
                                       {0, -1}, {0.7071f, -0.7071f}, {1, 0},  {0.7071f, 0.7071f}};
  if (direction < 0 || direction > 7) return EVec3(0, 0, 0);
  return EVec3(kVectors[direction][0], kVectors[direction][1], 0);
}

unsigned int GetSRandSeed() { return s_srandSeed; }

void SetSRandSeed(unsigned int seed) { s_srandSeed = seed; }

unsigned int GetNextRandomNumber() {
  // Needs 64 bits: the result takes bits 16 to 47, while the seed keeps the low 32. Seed 1 returns
  // 16838.
  const uint64_t next = uint64_t(s_srandSeed) * 1103515245u + 12345u;
  s_srandSeed = uint32_t(next);
  return uint32_t(next >> 16);
}

// For n of 0 the seed does not advance.
unsigned int SRand(unsigned int n) { return n == 0 ? 0 : GetNextRandomNumber() % n; }

// Draws from the C library generator and leaves the seed above alone.
unsigned int RangedRandInt(unsigned int n) {
  if (n == 0) return 0;
  return unsigned(clib::rand()) % n;
}

void Swizzle2(void* value) {
  unsigned char* b = static_cast<unsigned char*>(value);
  std::swap(b[0], b[1]);
}

void Swizzle4(void* value) {
  unsigned char* b = static_cast<unsigned char*>(value);
  std::swap(b[0], b[3]);
  std::swap(b[1], b[2]);
}

int GetIndividualMemory(int, int) { return 0; }
