/*
 * Builds, multiplies and interpolates rotation quaternions and converts them to and from matrices
 * and axis-angle form. The conversions and the spherical path take unit length for granted and do
 * not check it; Normalize restores it. Slerp and SlerpNoInvert copy an end exactly at t = 0 and t
 * = 1, and otherwise let the dot product of the ends choose between LinearBlend and SphericalPath.
 */
#include "base/EQuat.h"

#include "base/EMat4.h"
#include "base/EMath.h"

void EQuat::Set(const EVec3& axis, float a) {
  float s, c;
  SinCos(a * 0.5f, s, c);
  x = axis.x * s;
  y = axis.y * s;
  z = axis.z * s;
  w = c;
}

void EQuat::Set(float a, float b, float c) {
  const EQuat qx(EVec3(1.0f, 0.0f, 0.0f), a);
  const EQuat qy(EVec3(0.0f, 1.0f, 0.0f), b);
  const EQuat qz(EVec3(0.0f, 0.0f, 1.0f), c);
  *this = qx * qy * qz;
}

void EQuat::SetEuler(float a, float b, float c) {
  float sa, ca, sb, cb, sc, cc;
  SinCos(a * 0.5f, sa, ca);
  SinCos(b * 0.5f, sb, cb);
  SinCos(c * 0.5f, sc, cc);
  x = sa * cb * cc - ca * sb * sc;
  y = ca * sb * cc + sa * cb * sc;
  z = ca * cb * sc - sa * sb * cc;
  w = ca * cb * cc + sa * sb * sc;
}

EQuat EQuat::operator*(const EQuat& q) const {
  const EQuat& p = *this;
  // The cross terms form q x p, the reverse of the textbook order, which makes the left factor
  // apply first: (1, 0, 0, 0) * (0, 1, 0, 0) gives z = -1.
  return EQuat(
      p.w * q.x + p.x * q.w + p.z * q.y - p.y * q.z, p.w * q.y + p.y * q.w + p.x * q.z - p.z * q.x,
      p.w * q.z + p.z * q.w + p.y * q.x - p.x * q.y, p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z);
}

float EQuat::Mag() const { return fastsqrtf(MagSq()); }

void EQuat::Normalize() {
  const float m = Mag();
  if (m == 0.0f) {
    Id();
    return;
  }
  *this /= m;
}

void EQuat::ToMat4(EMat4& m) const {
  m[0].Set(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w), 2.0f * (x * z - y * w), 0.0f);
  m[1].Set(2.0f * (x * y - z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + x * w), 0.0f);
  m[2].Set(2.0f * (x * z + y * w), 2.0f * (y * z - x * w), 1.0f - 2.0f * (x * x + y * y), 0.0f);
  m[3].Set(0.0f, 0.0f, 0.0f, 1.0f);
}

void EQuat::FromMat4(const EMat4& m) {
  const float trace = m.m(0, 0) + m.m(1, 1) + m.m(2, 2);
  if (trace > 0.0f) {
    // For a unit quaternion the trace is 4w^2 - 1, so s = 2|w|, and m(1, 2) - m(2, 1) = 4xw yields
    // x. A positive trace means |w| > 0.5, which keeps the divisor well away from zero.
    const float s = fastsqrtf(trace + 1.0f);
    w = 0.5f * s;
    const float f = 0.5f / s;
    x = f * (m.m(1, 2) - m.m(2, 1));
    y = f * (m.m(2, 0) - m.m(0, 2));
    z = f * (m.m(0, 1) - m.m(1, 0));
    return;
  }
  static const int kNext[3] = {1, 2, 0};
  int i = 0;
  if (m.m(1, 1) > m.m(0, 0)) i = 1;
  if (m.m(2, 2) > m.m(i, i)) i = 2;
  const int j = kNext[i];
  const int k = kNext[j];
  // With w possibly near zero, the largest diagonal element selects the largest of x, y and z. Its
  // square is at least 1/4 here, so s is about 1 or more.
  const float s = fastsqrtf(m.m(i, i) - m.m(j, j) - m.m(k, k) + 1.0f);
  (*this)[i] = 0.5f * s;
  const float f = 0.5f / s;
  w = f * (m.m(j, k) - m.m(k, j));
  (*this)[j] = f * (m.m(i, j) + m.m(j, i));
  (*this)[k] = f * (m.m(i, k) + m.m(k, i));
}

void EQuat::ToAxisAngle(EVec3& axis, float& a) const {
  const float s = x * x + y * y + z * z;
  // The sum is sin^2(a/2); this close to zero the axis has no reliable direction, so a fixed one
  // is returned.
  if (s < 5e-7f) {
    a = 0.0f;
    axis.Set(1.0f, 0.0f, 0.0f);
    return;
  }
  a = 2.0f * FloatMath::Acos(w);
  axis = EVec3(x, y, z) / fastsqrtf(s);
}

float EQuat::ExtractAxisRotation(const EVec3& v) const {
  EVec3 axis;
  float a;
  ToAxisAngle(axis, a);
  return (axis * v) * a;
}

namespace {

// The spherical path between a and b, d = a . b below 0.999.
EQuat SphericalPath(float t, const EQuat& a, const EQuat& b, float d) {
  const float theta = FloatMath::Acos(d);
  const float k = 1.0f / FloatMath::Sin(theta);
  return b * (k * FloatMath::Sin(t * theta)) + a * (k * FloatMath::Sin((1.0f - t) * theta));
}

}  // namespace

void EQuat::Slerp(float t, const EQuat& a, EQuat b) {
  float d = a.Dot(b);
  if (d < 0.0f) {
    // b is a by-value copy, so the caller's quaternion keeps its sign.
    b.Negate();
    d = -d;
  }
  if (t == 0.0f) {
    *this = a;
  } else if (t == 1.0f) {
    *this = b;
  } else if (d >= 0.999f) {
    LinearBlend(t, a, b);
  } else {
    *this = SphericalPath(t, a, b, d);
  }
}

void EQuat::SlerpNoInvert(float t, const EQuat& a, const EQuat& b) {
  if (t == 0.0f) {
    *this = a;
    return;
  }
  if (t == 1.0f) {
    *this = b;
    return;
  }
  const float d = a.Dot(b);
  if (d >= 0.999f)
    LinearBlend(t, a, b);
  else
    *this = SphericalPath(t, a, b, d);
}

void EQuat::LinearBlend(float t, const EQuat& a, const EQuat& b) {
  *this = a + (b - a) * t;
  Normalize();
}

void EQuat::Scale(float t, const EQuat& q) {
  if (t == 0.0f) {
    Id();
  } else if (t == 1.0f) {
    *this = q;
  } else {
    EQuat id;
    id.Id();
    // Slerp takes the shorter arc, so a q of 4 radians at t = 0.5 turns about 1.14 radians the
    // other way, not 2.
    Slerp(t, id, q);
  }
}
