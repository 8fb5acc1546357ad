// A rotation quaternion (x, y, z, w) with the scalar part w last; the identity is (0, 0, 0, 1).
#pragma once

#include "base/EVec3.h"

class EMat4;

class EQuat {
 public:
  float x, y, z, w;

  EQuat() {}  // leaves the components as they were
  EQuat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  EQuat(const EVec3& axis, float a) { Set(axis, a); }
  EQuat(const EQuat&) = default;
  EQuat& operator=(const EQuat&) = default;

  float& operator[](int i) { return (&x)[i]; }
  float operator[](int i) const { return (&x)[i]; }

  void Id() { x = y = z = 0.0f, w = 1.0f; }
  bool IsId() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 1.0f; }
  // (axis x sin(a/2), cos(a/2)); the axis is not normalised.
  void Set(const EVec3& axis, float a);
  // Rotation about X by a, then Y by b, then Z by c, as the product of three axis rotations.
  void Set(float a, float b, float c);
  // The same rotation in closed form.
  void SetEuler(float a, float b, float c);

  // The product p * q (p = this) is the Hamilton product q (x) p, so that
  // ToMat4(p * q) = ToMat4(p) x ToMat4(q): p applies first.
  EQuat operator*(const EQuat& q) const;
  EQuat operator+(const EQuat& q) const { return EQuat(x + q.x, y + q.y, z + q.z, w + q.w); }
  EQuat operator-(const EQuat& q) const { return EQuat(x - q.x, y - q.y, z - q.z, w - q.w); }
  EQuat operator*(float s) const { return EQuat(x * s, y * s, z * s, w * s); }
  EQuat& operator/=(float s) {
    const float r = 1.0f / s;
    return x *= r, y *= r, z *= r, w *= r, *this;
  }
  void Negate() { x = -x, y = -y, z = -z, w = -w; }
  float Dot(const EQuat& q) const { return x * q.x + y * q.y + z * q.z + w * q.w; }
  float MagSq() const { return x * x + y * y + z * z + w * w; }
  float Mag() const;
  // Divides by Mag(); a zero quaternion becomes the identity.
  void Normalize();

  void ToMat4(EMat4& m) const;
  void FromMat4(const EMat4& m);
  void ToAxisAngle(EVec3& axis, float& a) const;
  // ToAxisAngle, then (axis . v) x angle.
  float ExtractAxisRotation(const EVec3& v) const;

  // Spherical interpolation along the shorter arc (b is negated when a . b < 0).
  void Slerp(float t, const EQuat& a, EQuat b);
  void SlerpNoInvert(float t, const EQuat& a, const EQuat& b);
  void Blend(float t, const EQuat& a, const EQuat& b) { Slerp(t, a, b); }
  void LinearBlend(float t, const EQuat& a, const EQuat& b);
  void LinearBlendNoNormalize(float t, const EQuat& a, const EQuat& b) { *this = a + (b - a) * t; }
  // Identity at t = 0, q at t = 1, else Slerp(t, identity, q).
  void Scale(float t, const EQuat& q);
};

inline EQuat operator*(float s, const EQuat& q) { return q * s; }
