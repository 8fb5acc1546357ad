// The walls of the house that hide a person from the camera: one list for all animators, rebuilt
// lazily after a house or level change, and the test whether an opaque wall stands between the
// camera and a person.
#include <cmath>
#include <limits>
#include <utility>

#include "game/animation/SAnimator2.h"

std::vector<const void*> SAnimator2::s_wallPartArray;
bool SAnimator2::s_bwallArrayDirty = true;

namespace {

// The ray from `origin` along `dir` against the box: the distance at which it enters it (or, from
// inside, leaves it); false when it misses or the box lies behind.
bool RayEntersBox(const EVec3& origin, const EVec3& dir, const EVec3& min, const EVec3& max,
                  float& t) {
  float near = -std::numeric_limits<float>::max();
  float far = std::numeric_limits<float>::max();
  const float o[3] = {origin.x, origin.y, origin.z};
  const float d[3] = {dir.x, dir.y, dir.z};
  const float lo[3] = {min.x, min.y, min.z};
  const float hi[3] = {max.x, max.y, max.z};
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0.0f) {
      if (o[i] < lo[i] || o[i] > hi[i]) return false;
      continue;
    }
    float a = (lo[i] - o[i]) / d[i];
    float b = (hi[i] - o[i]) / d[i];
    if (a > b) std::swap(a, b);
    if (a > near) near = a;
    if (b < far) far = b;
    if (near > far) return false;
  }
  if (far < 0.0f) return false;
  t = near >= 0.0f ? near : far;
  return true;
}

float DistanceSquared(const EVec3& a, const EVec3& b) {
  const EVec3 d = a - b;
  return d * d;
}

}  // namespace

SAnimator2::WallServices& SAnimator2::GetWallServices() {
  static WallServices s_services;
  return s_services;
}

void SAnimator2::InitStaticAnimationElements() {
  s_bwallArrayDirty = true;
  s_wallPartArray.reserve(192);
}

void SAnimator2::DeallocateStaticAnimationElements() {
  std::vector<const void*>().swap(s_wallPartArray);
}

const void* SAnimator2::FindClosestWall(const EVec3& origin, const EVec3& dir, float& dist,
                                        float maxDistSq) {
  dist = std::numeric_limits<float>::max();
  const WallServices& walls = GetWallServices();
  if (s_bwallArrayDirty) {
    s_wallPartArray.clear();
    if (walls.collect != nullptr) walls.collect(s_wallPartArray);
    s_bwallArrayDirty = false;
  }
  if (walls.bounds == nullptr) return nullptr;
  const void* best = nullptr;
  for (const void* wall : s_wallPartArray) {
    EVec3 min, max;
    walls.bounds(wall, min, max);
    // Walls whose both corners lie farther than the tested point are not tested.
    if (DistanceSquared(origin, min) >= maxDistSq && DistanceSquared(origin, max) >= maxDistSq)
      continue;
    float t = 0.0f;
    if (!RayEntersBox(origin, dir, min, max, t) || !(t < dist) || t <= 0.0f) continue;
    if (walls.isHidden != nullptr && walls.isHidden(wall)) continue;
    if (walls.isOpaque != nullptr && !walls.isOpaque(wall)) continue;
    best = wall;
    dist = t;
  }
  return best;
}

bool SAnimator2::IsTukOccluded(const EVec3& eye, EVec3& point) {
  point.z = 2.0f;
  const EVec3 v = point - eye;
  const float d = std::sqrt(v * v);
  if (d == 0.0f) return false;
  const EVec3 dir = v * (1.0f / d);
  float wallDist = 0.0f;
  if (FindClosestWall(eye, dir, wallDist, v * v) == nullptr) return false;
  return wallDist + 1.0f <= d;
}

void SAnimator2::GetCurrentTukSphere(EBoundSphere& out) const {
  out.centre = GetEngineFormatPos();
  out.radius = 3.0f;
}

void SAnimator2::GetAnimTukSphere(EBoundSphere& out) const {
  // Bone 3 where the last positioning found it; a kind without that bone uses its position.
  out.centre = m_boneIndices[3] >= 0 ? m_bonePos3 : GetEngineFormatPos();
  out.radius = 3.0f;
}
