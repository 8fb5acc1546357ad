/*
 * Merges two spheres into one enclosing both, spanning the line through their centres from far
 * side to far side.
 */
#include "base/EBoundSphere.h"

void EBoundSphere::Combine(const EBoundSphere& a, const EBoundSphere& b) {
  const EVec3 d = b.centre - a.centre;
  const float len = d.Mag();
  // Equal centres give no direction to divide by, so the larger radius decides.
  if (len == 0.0f) {
    const float r = a.radius > b.radius ? a.radius : b.radius;
    centre = a.centre;
    radius = r;
    return;
  }
  const EVec3 n = d / len;
  const EVec3 p = a.centre - n * a.radius;  // a's point farthest from b
  const EVec3 q = b.centre + n * b.radius;
  const EVec3 c = (p + q) * 0.5f;
  const float r = (p - c).Mag();
  if (r < a.radius) {
    *this = EBoundSphere(a);  // a contains b
  } else if (r < b.radius) {
    *this = EBoundSphere(b);  // b contains a
  } else {
    centre = c;
    radius = r;
  }
}
