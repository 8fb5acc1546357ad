/*
 * Finds when a circle moving by V over one step first touches another circle, a point, a segment
 * or a rectangle. Times are fractions of the step, from 0 to 1. Two circles reduce to a quadratic
 * in time, and a point is a circle of radius 0; a segment is tested against its line, then its
 * length. The closed segment and the rectangle combine these tests, falling back to end points or
 * corners when no side is hit.
 */
#include "game/world/SweptCircle.h"

#include <cmath>
#include <utility>

namespace {

constexpr float kLowTime = -0.001f;
constexpr float kHighTime = 1.001f;

// Allows for rounding at both ends of the step and clamps what it accepts: -0.0005 becomes 0 and
// 1.0005 becomes 1, while 1.002 is refused.
bool Accept(float& t) {
  if (t < kLowTime || t > kHighTime) return false;
  if (t < 0.0f) t = 0.0f;
  if (t > 1.0f) t = 1.0f;
  return true;
}

EVec2 Normalized(EVec2 v) {
  const float m = std::sqrt(v.MagSq());
  // A zero vector stays zero instead of dividing by zero.
  if (m != 0.0f) v = v * (1.0f / m);
  return v;
}

}  // namespace

int SolveQuadratic(float a, float b, float c, float roots[2]) {
  const float d = b * b - 4.0f * a * c;
  if (d < 0.0f) return 0;
  float s = std::sqrt(d);
  // Giving the root the sign of b makes b + s a sum of like signs, so no digits cancel. For 1, -3,
  // 2: s = -1, q = 2, and the roots 2 / 1 and 2 / 2 are swapped into 1, 2. With a = 0 only c / q
  // remains, the linear solution.
  if (b < 0.0f) s = -s;
  const float q = -0.5f * (b + s);
  int count = 0;
  if (a != 0.0f) roots[count++] = q / a;
  if (q != 0.0f) {
    roots[count] = c / q;
    if (count == 1 && roots[0] > roots[1]) std::swap(roots[0], roots[1]);
    ++count;
  }
  return count;
}

bool GetCircleCircleIX(const EVec2& P, float r, const EVec2& V, const EVec2& Q, float R,
                       const EVec2& W, Intersection& result) {
  const EVec2 D = Q - P;
  const EVec2 U = W - V;
  // Solves for the time when the distance between centres equals the sum of the radii. With both
  // radii 1, a gap of 6 and a closing motion of 10, the terms are 100, -120 and 32, with roots 0.4
  // and 0.8; the smaller is the first touch.
  const float a = U * U;
  const float b = 2.0f * (D * U);
  const float sum = r + R;
  const float c = D * D - sum * sum;
  float t = 0.0f;
  if (a == 0.0f) {
    // Without relative motion the distance never changes: a hit only when already touching.
    if (c > 0.0f) return false;
  } else {
    float roots[2];
    if (SolveQuadratic(a, b, c, roots) == 0) return false;
    t = roots[0];
    if (!Accept(t)) return false;
  }
  result.time = t;
  result.normal = Normalized((P + V * t) - (Q + W * t));
  result.point = P + result.normal * r;
  return true;
}

bool GetCirclePointIX(const EVec2& P, float r, const EVec2& V, const EVec2& point,
                      Intersection& result) {
  return GetCircleCircleIX(P, r, V, point, 0.0f, EVec2(0.0f, 0.0f), result);
}

bool GetCircleSegmentIX(const EVec2& P, float r, const EVec2& V, const EVec2& A, const EVec2& B,
                        Intersection& result, bool twoSided) {
  const EVec2 E = B - A;
  const float lengthSq = E.MagSq();
  if (lengthSq == 0.0f) return false;
  // The normal points to the right of the way from A to B. A one-sided test accepts only motion
  // against it; a two-sided one first turns it to face the motion.
  EVec2 N = Normalized(EVec2(E.y, -E.x));
  const float kSq = 1.0f / lengthSq;
  float vn = V * N;
  if (twoSided && vn > 0.0f) {
    N = -N;
    vn = -vn;
  }
  if (vn >= 0.0f) return false;
  // The point of the circle that reaches the line first. For A (0,0), B (4,0), P (2,-3), radius 1
  // and V (0,4) it is (2,-2), giving time 0.5 and contact (2,0), halfway along.
  const EVec2 C = P - N * r;
  float t = ((C - A) * N) / -vn;
  if (!Accept(t)) return false;
  const EVec2 contact = C + V * t;
  const float s = ((contact - A) * E) * kSq;
  if (s < kLowTime || s > kHighTime) return false;
  result.time = t;
  result.normal = N;
  result.point = contact;
  return true;
}

bool GetCircleSegmentClosedIX(const EVec2& P, float r, const EVec2& V, const EVec2& A,
                              const EVec2& B, Intersection& result, bool twoSided) {
  if (GetCircleSegmentIX(P, r, V, A, B, result, twoSided)) return true;
  bool hit = false;
  // The side was missed, so the circle can only touch an end; the closer of the two is kept.
  for (const EVec2* end : {&A, &B}) {
    Intersection candidate;
    if (GetCirclePointIX(P, r, V, *end, candidate)) {
      hit = true;
      result.AssignIfCloser(candidate);
    }
  }
  return hit;
}

bool GetCircleRectangleIX(const EVec2& P, float r, const EVec2& V, const EVec2& C0,
                          const EVec2& C1, Intersection& result) {
  // With C0 the low corner and C1 the high one, this order makes the edge normals point outward,
  // so only motion into the rectangle counts. Swapping the corners on one axis alone would turn
  // them inward.
  const EVec2 corners[4] = {C0, EVec2(C1.x, C0.y), C1, EVec2(C0.x, C1.y)};
  bool taken = false;
  for (int i = 0; i < 4; ++i) {
    Intersection candidate;
    if (GetCircleSegmentIX(P, r, V, corners[i], corners[(i + 1) % 4], candidate, false))
      taken |= result.AssignIfCloser(candidate);
  }
  if (taken) return true;
  for (const EVec2& corner : corners) {
    Intersection candidate;
    if (GetCirclePointIX(P, r, V, corner, candidate)) taken |= result.AssignIfCloser(candidate);
  }
  return taken;
}

void ExpandBoundingBox(EBound3& box) {
  // Both corners are worked out before the box changes, so each side grows by exactly 0.5: x from
  // 0 to 1 becomes -0.5 to 1.5. Height is unchanged.
  const EVec3 low(box.min.x - 0.5f, box.min.y - 0.5f, box.min.z);
  const EVec3 high(box.max.x + 0.5f, box.max.y + 0.5f, box.max.z);
  box += low;
  box += high;
}
