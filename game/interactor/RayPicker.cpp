#include "game/interactor/RayPicker.h"

#include <cmath>

#include "base/EBound3.h"

namespace InteractorModule {

namespace {

constexpr float kRayParallelLimit = 0.0001f;
constexpr float kRayFarthest = 3.40282e+38f;

}  // namespace

bool RayPicker::IntersectRayAABB(EVec3 origin, const EVec3& direction, const EBound3& box, float& t,
                                 EVec3& point) {
  float tNear = -kRayFarthest;
  float tFar = kRayFarthest;
  for (int axis = 0; axis < 3; ++axis) {
    if (std::fabs(direction[axis]) < kRayParallelLimit) {
      if (origin[axis] < box.min[axis] || origin[axis] > box.max[axis]) return false;
      continue;
    }
    float t1 = (box.min[axis] - origin[axis]) / direction[axis];
    float t2 = (box.max[axis] - origin[axis]) / direction[axis];
    if (t1 > t2) {
      const float swap = t1;
      t1 = t2;
      t2 = swap;
    }
    if (t1 > tNear) tNear = t1;
    if (t2 < tFar) tFar = t2;
    if (tFar < 0.0f || tNear > tFar) return false;
  }
  t = tFar;
  point = origin + direction * tFar;
  return true;
}

uint16_t RayPicker::GetIdentifierColorEntry(int k) { return uint16_t(((k + 1) * 8) & 0xFFF8); }

float RayPicker::GetIdentifierGreen(int candidate) {
  const int k = candidate < kIdentifierColorCount - 1 ? candidate : kIdentifierColorCount - 1;
  return float(GetIdentifierColorEntry(k)) / 255.0f;
}

int RayPicker::ResolveIdentifierGreen(uint8_t green, int candidateCount) {
  if (green == 0) return -1;
  for (int k = 0; k <= candidateCount; ++k) {
    const int entry =
        GetIdentifierColorEntry(k < kIdentifierColorCount - 1 ? k : kIdentifierColorCount - 1);
    if (entry - kIdentifierTolerance <= green && green < entry + kIdentifierTolerance) {
      return k < candidateCount ? k : -1;
    }
  }
  return -1;
}

void RayPicker::GetSampleTexel(int x, int y, int& texelX, int& texelY) const {
  const int px = int(float(m_imageWidth) * (float(x) / m_screenWidth));
  const int py = int(float(m_imageHeight) * (float(y) / m_screenHeight));
  texelX = px > m_sampleRadius ? px : m_sampleRadius;
  texelY = py > m_sampleRadius ? py : m_sampleRadius;
}

}  // namespace InteractorModule
