// A 4-vector of floats: homogeneous points, colours (red, green, blue, alpha in 0..1) and planes
// (unit normal in x, y, z; w = minus the normal's dot product with a point of the plane).
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/EVec3.h"

class EVec4 {
 public:
  float x, y, z, w;

  EVec4() {}  // leaves the components as they were
  EVec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  explicit EVec4(float v) : x(v), y(v), z(v), w(v) {}
  EVec4(const EVec3& v) : x(v.x), y(v.y), z(v.z), w(1.0f) {}
  EVec4(const EVec4&) = default;
  EVec4& operator=(const EVec4&) = default;
  // Takes x, y, z and keeps w.
  EVec4& operator=(const EVec3& v) { return x = v.x, y = v.y, z = v.z, *this; }
  // Takes x, y and keeps z and w.
  EVec4& operator=(const EVec2& v) { return x = v.x, y = v.y, *this; }
  EVec4& operator=(float v) { return x = y = z = w = v, *this; }

  // On the main heap, aligned to 16 bytes.
  static void* operator new(size_t size);
  static void* operator new(size_t, void* p) { return p; }
  static void operator delete(void* p);

  void Set(float x_, float y_, float z_, float w_) { x = x_, y = y_, z = z_, w = w_; }
  void Set(float v) { x = y = z = w = v; }

  float& operator[](int i) { return (&x)[i]; }
  float operator[](int i) const { return (&x)[i]; }
  operator float*() { return &x; }
  operator const float*() const { return &x; }
  operator EVec3&() { return *reinterpret_cast<EVec3*>(this); }
  operator const EVec3&() const { return *reinterpret_cast<const EVec3*>(this); }
  operator EVec2&() { return *reinterpret_cast<EVec2*>(this); }
  operator const EVec2&() const { return *reinterpret_cast<const EVec2*>(this); }
  EVec3& AsVec3() { return *this; }
  const EVec3& AsVec3() const { return *this; }

  EVec4 operator+(const EVec4& v) const { return EVec4(x + v.x, y + v.y, z + v.z, w + v.w); }
  EVec4 operator-(const EVec4& v) const { return EVec4(x - v.x, y - v.y, z - v.z, w - v.w); }
  // With a 3-vector only x, y, z take part; w stays.
  EVec4 operator+(const EVec3& v) const { return EVec4(x + v.x, y + v.y, z + v.z, w); }
  EVec4 operator-(const EVec3& v) const { return EVec4(x - v.x, y - v.y, z - v.z, w); }
  EVec4 operator-() const { return EVec4(-x, -y, -z, -w); }
  EVec4& operator+=(const EVec4& v) { return x += v.x, y += v.y, z += v.z, w += v.w, *this; }
  EVec4& operator-=(const EVec4& v) { return x -= v.x, y -= v.y, z -= v.z, w -= v.w, *this; }
  EVec4& operator+=(const EVec3& v) { return x += v.x, y += v.y, z += v.z, *this; }
  EVec4& operator-=(const EVec3& v) { return x -= v.x, y -= v.y, z -= v.z, *this; }
  EVec4 operator*(float s) const { return EVec4(x * s, y * s, z * s, w * s); }
  EVec4& operator*=(float s) { return x *= s, y *= s, z *= s, w *= s, *this; }
  // Division multiplies by the reciprocal; there is no test for zero.
  EVec4 operator/(float s) const { return *this * (1.0f / s); }
  EVec4& operator/=(float s) { return *this *= (1.0f / s); }
  // Cross product of the x, y, z parts, with w = 1.
  EVec4 operator/(const EVec4& v) const {
    return EVec4(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x, 1.0f);
  }

  // Component-wise products: in place; of a and b into this; of two 3-vectors into x, y, z.
  EVec4& Mult(const EVec4& v) { return x *= v.x, y *= v.y, z *= v.z, w *= v.w, *this; }
  void Mult(const EVec4& a, const EVec4& b) { Set(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w); }
  void Mult3(const EVec3& a, const EVec3& b) { x = a.x * b.x, y = a.y * b.y, z = a.z * b.z; }

  bool operator==(const EVec4& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
  bool operator!=(const EVec4& v) const { return !(*this == v); }
  // x, y, z against the vector and w against 1.
  bool operator==(const EVec3& v) const { return x == v.x && y == v.y && z == v.z && w == 1.0f; }
  bool operator!=(const EVec3& v) const { return !(*this == v); }

  float MagSq() const { return x * x + y * y + z * z + w * w; }
  float Mag() const { return fastsqrtf(MagSq()); }
  // Divides by Mag() unless it is exactly 0.
  void Normalize() {
    const float m = Mag();
    if (m != 0.0f) *this /= m;
  }
  // Normalises x, y, z as a 3-vector, then w = 1.
  void Normalize3() {
    AsVec3().Normalize();
    w = 1.0f;
  }
  void Clamp(float lo, float hi);
  // this = a + (b - a) x t.
  void Blend(float t, const EVec4& a, const EVec4& b) { *this = a + (b - a) * t; }

  // Each component x 255, clamped to 0..255, truncated: four unsigned bytes.
  void ToU8s(uint8_t* bytes) const;
  // For z, y, x in that order: 255 x component x v's component, clamped to 0..255 and converted
  // with OSf32tou8 into bytes 2, 1, 0. w is not used.
  void MultAndTranslateToU8(uint8_t* bytes, const EVec4& v) const;

  // The plane equation at p: x p.x + y p.y + z p.z + w.
  float PlaneEq(const EVec3& p) const { return x * p.x + y * p.y + z * p.z + w; }
  // The plane through p with normal n (normalised as by Normalize3).
  void SetToPlane(const EVec3& p, const EVec3& n) {
    *this = n;
    Normalize3();
    w = -(p * AsVec3());
  }

  void SaveState(float*& p) const { *p++ = x, *p++ = y, *p++ = z, *p++ = w; }
  void LoadState(float*& p) { x = *p++, y = *p++, z = *p++, w = *p++; }
};

inline EVec4 operator*(float s, const EVec4& v) { return v * s; }
