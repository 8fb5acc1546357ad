// A 3-vector of floats; lengths and normalisation go through the matrix library's vector calls.
#pragma once

#include <cstdint>

#include "base/EVec2.h"
#include "platform/mtx/mtx.h"

class EVec3 {
 public:
  float x, y, z;

  EVec3() {}  // leaves the components as they were
  EVec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  explicit EVec3(float v) : x(v), y(v), z(v) {}
  EVec3(const EVec2& v) : x(v.x), y(v.y), z(0.0f) {}
  EVec3(const EVec3&) = default;
  EVec3& operator=(const EVec3&) = default;

  void Set(float x_, float y_, float z_) { x = x_, y = y_, z = z_; }
  void Set(float v) { x = y = z = v; }

  float& operator[](int i) { return (&x)[i]; }
  float operator[](int i) const { return (&x)[i]; }
  operator float*() { return &x; }
  operator const float*() const { return &x; }
  // The first two components seen as a 2-vector (no copy).
  operator EVec2&() { return *reinterpret_cast<EVec2*>(this); }
  operator const EVec2&() const { return *reinterpret_cast<const EVec2*>(this); }
  Vec* AsVec() { return reinterpret_cast<Vec*>(this); }
  const Vec* AsVec() const { return reinterpret_cast<const Vec*>(this); }

  EVec3 operator+(const EVec3& v) const { return EVec3(x + v.x, y + v.y, z + v.z); }
  EVec3 operator-(const EVec3& v) const { return EVec3(x - v.x, y - v.y, z - v.z); }
  EVec3 operator-() const { return EVec3(-x, -y, -z); }
  EVec3& operator+=(const EVec3& v) { return x += v.x, y += v.y, z += v.z, *this; }
  EVec3& operator-=(const EVec3& v) { return x -= v.x, y -= v.y, z -= v.z, *this; }
  EVec3 operator*(float s) const { return EVec3(x * s, y * s, z * s); }
  EVec3& operator*=(float s) { return x *= s, y *= s, z *= s, *this; }
  // Division multiplies by the reciprocal; there is no test for zero.
  EVec3 operator/(float s) const { return *this * (1.0f / s); }
  EVec3& operator/=(float s) { return *this *= (1.0f / s); }
  // Dot product.
  float operator*(const EVec3& v) const { return x * v.x + y * v.y + z * v.z; }
  // Cross product.
  EVec3 operator/(const EVec3& v) const {
    return EVec3(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
  }
  // Component-wise product, in place.
  EVec3& Mult(const EVec3& v) { return x *= v.x, y *= v.y, z *= v.z, *this; }

  bool operator==(const EVec3& v) const { return x == v.x && y == v.y && z == v.z; }
  bool operator!=(const EVec3& v) const { return !(*this == v); }

  float MagSq() const { return PSVECSquareMag(AsVec()); }
  float Mag() const { return PSVECMag(AsVec()); }
  // Normalises in place unless all three components are exactly 0.
  void Normalize() {
    if (x != 0.0f || y != 0.0f || z != 0.0f) PSVECNormalize(AsVec(), AsVec());
  }
  // Each component below lo becomes lo, else above hi becomes hi.
  void Clamp(float lo, float hi);
  // this = a + (b - a) x t.
  void Blend(float t, const EVec3& a, const EVec3& b) { *this = a + (b - a) * t; }

  // Each component x 255, clamped to 0..255, truncated: three unsigned bytes.
  void ToU8s(uint8_t* bytes) const;
  // Each component x 127, clamped to -127..127, truncated: three signed bytes.
  void ToS8s(int8_t* bytes) const;
  // Each signed byte x 1/127.
  void FromS8s(const int8_t* bytes);
};

inline EVec3 operator*(float s, const EVec3& v) { return v * s; }
