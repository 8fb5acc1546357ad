/*
 * Builds, grows and queries axis-aligned boxes. Point lists and transformed boxes are all folded
 * in through the += operators, which move a corner only when the new value lies beyond it. A box
 * therefore needs a meaningful start before it grows: a default box, with both corners at 0, keeps
 * the origin inside.
 */
#include "base/EBound3.h"

#include <cmath>

#include "base/EBoundSphere.h"
#include "base/EMat4.h"

void EBound3::Compute(const EVec3& c, float h) {
  const EVec3 e(h);
  min = c - e;
  max = c + e;
}

void EBound3::Compute(const EBoundSphere& s) { Compute(s.centre, s.radius); }

// After a rotation any corner may be the extreme one, so all eight are transformed. They are
// copied out before this box is first written, so b may be this box itself.
void EBound3::Compute(const EBound3& b, const EMat4& m) {
  EVec3 corners[8];
  b.GetCorners(corners);
  *this = corners[0] * m;
  for (int i = 1; i < 8; ++i) *this += corners[i] * m;
}

EBound3& EBound3::operator+=(const EVec3& p) {
  for (int i = 0; i < 3; ++i) {
    // The two tests are independent, not an else-if, because on an inverted axis one point can
    // move both corners.
    if (min[i] > p[i]) min[i] = p[i];
    if (max[i] < p[i]) max[i] = p[i];
  }
  return *this;
}

EBound3& EBound3::operator+=(const EBound3& b) {
  for (int i = 0; i < 3; ++i) {
    if (b.min[i] < min[i]) min[i] = b.min[i];
    if (b.max[i] > max[i]) max[i] = b.max[i];
  }
  return *this;
}

void EBound3::Add(const EVec3* points, int n) {
  for (int i = 0; i < n; ++i) *this += points[i];
}

void EBound3::Add(const float* xyz, int n) {
  for (int i = 0; i < n; ++i) *this += EVec3(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]);
}

void EBound3::Add(const EVec3* points, int n, const EMat4& m) {
  for (int i = 0; i < n; ++i) *this += points[i] * m;
}

void EBound3::GetCorners(EVec3 out[8]) const {
  for (int i = 0; i < 8; ++i)
    out[i].Set((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
}

void EBound3::CalcBoundSphere(EBoundSphere& s) const {
  // The radius is half the box's diagonal, the distance from the centre to a corner.
  s.centre = Center();
  s.radius = (s.centre - max).Mag();
}

bool EBound3::Overlap(const EVec3& p) const {
  return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y && min.z <= p.z &&
         p.z <= max.z;
}

bool EBound3::Overlap(const EBound3& b) const {
  return b.max.x >= min.x && b.min.x <= max.x && b.max.y >= min.y && b.min.y <= max.y &&
         b.max.z >= min.z && b.min.z <= max.z;
}

bool EBound3::Overlap2D(const EVec3& p) const {
  return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y;
}

bool EBound3::Overlap2D(const EBound3& b) const {
  return b.max.x >= min.x && b.min.x <= max.x && b.max.y >= min.y && b.min.y <= max.y;
}

// With the upper edges left out, two boxes sharing an edge do not both claim a point on it.
bool EBound3::Overlap2DExclusive(const EVec2& p) const {
  return min.x <= p.x && p.x < max.x && min.y <= p.y && p.y < max.y;
}

bool EBound3::IsWithin(const EBound3& b) const {
  return b.min.x <= min.x && b.min.y <= min.y && b.min.z <= min.z && b.max.x >= max.x &&
         b.max.y >= max.y && b.max.z >= max.z;
}

bool EBound3::IntersectRay(EVec3 origin, const EVec3& dir, float& t, EVec3& hit) const {
  // tNear collects the latest entry into a slab and tFar the earliest exit; the starting values
  // give way to the first slab that is not parallel.
  float tNear = -3.4028234663852886e+38f;
  float tFar = 3.4028234663852886e+38f;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(dir[i]) < 9.999999747378752e-05f) {
      // Parallel to this slab: the origin must lie between its planes.
      if (origin[i] < min[i] || origin[i] > max[i]) return false;
      continue;
    }
    float t1 = (min[i] - origin[i]) / dir[i];
    float t2 = (max[i] - origin[i]) / dir[i];
    // A negative direction component meets the max plane first, so the pair is put in order.
    if (t1 > t2) {
      const float s = t1;
      t1 = t2;
      t2 = s;
    }
    if (t1 > tNear) tNear = t1;
    if (t2 < tFar) tFar = t2;
    // Either the box lies behind the origin, or the ray leaves one slab before it enters another.
    if (tFar < 0.0f || tNear > tFar) return false;
  }
  // t counts in lengths of dir, which is not normalised here.
  t = tFar;
  hit = origin + dir * tFar;
  return true;
}

void EBound3::Clamp2D(EVec3& p) const {
  if (p.x < min.x)
    p.x = min.x;
  else if (p.x > max.x)
    p.x = max.x;
  if (p.y < min.y)
    p.y = min.y;
  else if (p.y > max.y)
    p.y = max.y;
}

void EBound3::Clamp2DExclusive(EVec3& p) const {
  constexpr float kBelowOne = 0.9999998807907104f;  // 1 - 2^-23
  const float hx = max.x * kBelowOne, hy = max.y * kBelowOne;
  if (p.x < min.x)
    p.x = min.x;
  else if (p.x > hx)
    p.x = hx;
  if (p.y < min.y)
    p.y = min.y;
  else if (p.y > hy)
    p.y = hy;
}
