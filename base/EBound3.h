// An axis-aligned box given by its lowest and highest corners. No operation normalises a box: a box
// whose min exceeds its max on some axis stays so, and adding points or boxes only widens corners.
// The 2D tests look at x and y only (the ground plane; z is height).
#pragma once

#include "base/EVec3.h"

class EBoundSphere;
class EMat4;

class EBound3 {
 public:
  EVec3 min;
  EVec3 max;

  EBound3() : min(0.0f), max(0.0f) {}
  EBound3(const EVec3& p) : min(p), max(p) {}
  EBound3(const EVec3& mn, const EVec3& mx) : min(mn), max(mx) {}
  // A cube of half-size h about c.
  EBound3(const EVec3& c, float h) { Compute(c, h); }
  EBound3(const EBoundSphere& s) { Compute(s); }
  EBound3(const EBound3&) = default;
  EBound3& operator=(const EBound3&) = default;
  EBound3& operator=(const EVec3& p) {
    min = max = p;
    return *this;
  }

  // The six floats, min then max (the box-component indices of the culling planes).
  float operator[](int i) const { return i < 3 ? min[i] : max[i - 3]; }

  void Compute(const EVec3& c, float h);
  void Compute(const EBoundSphere& s);
  // The box of b's eight corners transformed by m.
  void Compute(const EBound3& b, const EMat4& m);

  EBound3& operator+=(const EVec3& p);
  EBound3& operator+=(const EBound3& b);
  void Add(const EVec3* points, int n);
  void Add(const float* xyz, int n);
  void Add(const EVec3* points, int n, const EMat4& m);
  void Inflate(const EVec3& v) { min -= v, max += v; }
  void Deflate(const EVec3& v) { min += v, max -= v; }
  EBound3& operator*=(float s) {
    min *= s, max *= s;
    return *this;
  }

  EVec3 Center() const { return (min + max) * 0.5f; }
  float Width() const { return max.x - min.x; }
  float Height() const { return max.y - min.y; }
  float Depth() const { return max.z - min.z; }
  // Corner i takes x from max when bit 0 of i is set, y by bit 1, z by bit 2.
  void GetCorners(EVec3 out[8]) const;
  void CalcBoundSphere(EBoundSphere& s) const;
  bool operator!=(const EBound3& b) const { return min != b.min || max != b.max; }

  // Inclusive tests (touching counts).
  bool Overlap(const EVec3& p) const;
  bool Overlap(const EBound3& b) const;
  bool Overlap2D(const EVec3& p) const;
  bool Overlap2D(const EBound3& b) const;
  // min <= p < max on x and y.
  bool Overlap2DExclusive(const EVec3& p) const {
    return Overlap2DExclusive(static_cast<const EVec2&>(p));
  }
  bool Overlap2DExclusive(const EVec2& p) const;
  // This box lies inside b.
  bool IsWithin(const EBound3& b) const;
  // The slab test; on a hit t and hit are where the ray leaves the box.
  bool IntersectRay(EVec3 origin, const EVec3& dir, float& t, EVec3& hit) const;

  // Clamp x and y into the box; z is left unchanged.
  void Clamp2D(EVec3& p) const;
  // As Clamp2D with the upper limits max x (1 - 2^-23), so that the point passes
  // Overlap2DExclusive for boxes with positive maxima.
  void Clamp2DExclusive(EVec3& p) const;
};
