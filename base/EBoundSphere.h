// A bounding sphere: centre and radius.
#pragma once

#include "base/EVec3.h"

class EBoundSphere {
 public:
  EVec3 centre;
  float radius;

  EBoundSphere() {}  // leaves the members as they were
  EBoundSphere(float r) : centre(0.0f, 0.0f, 0.0f), radius(r) {}
  EBoundSphere(const EVec3& c, float r) : centre(c), radius(r) {}
  EBoundSphere(const EBoundSphere&) = default;
  EBoundSphere& operator=(const EBoundSphere&) = default;
  EBoundSphere& operator=(float r) {
    centre.Set(0.0f);
    radius = r;
    return *this;
  }
  EBoundSphere& operator=(const EVec3& c) {
    centre = c;
    radius = 0.0f;
    return *this;
  }

  // This becomes the sphere enclosing a and b.
  void Combine(const EBoundSphere& a, const EBoundSphere& b);
};
