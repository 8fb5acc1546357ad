// A 2-vector of floats.
#pragma once

#include "base/EMath.h"

class EVec2 {
 public:
  float x, y;

  EVec2() {}  // leaves the components as they were
  EVec2(float x_, float y_) : x(x_), y(y_) {}
  explicit EVec2(float v) : x(v), y(v) {}
  EVec2(int x_, int y_) : x(float(x_)), y(float(y_)) {}
  EVec2(const EVec2&) = default;
  EVec2& operator=(const EVec2&) = default;

  void Set(float x_, float y_) { x = x_, y = y_; }
  void Set(float v) { x = y = v; }

  float& operator[](int i) { return (&x)[i]; }
  float operator[](int i) const { return (&x)[i]; }

  EVec2 operator+(const EVec2& v) const { return EVec2(x + v.x, y + v.y); }
  EVec2 operator-(const EVec2& v) const { return EVec2(x - v.x, y - v.y); }
  EVec2 operator-() const { return EVec2(-x, -y); }
  EVec2& operator+=(const EVec2& v) { return x += v.x, y += v.y, *this; }
  EVec2& operator-=(const EVec2& v) { return x -= v.x, y -= v.y, *this; }
  EVec2 operator*(float s) const { return EVec2(x * s, y * s); }
  EVec2& operator*=(float s) { return x *= s, y *= s, *this; }
  // Division multiplies by the reciprocal; there is no test for zero.
  EVec2 operator/(float s) const { return *this * (1.0f / s); }
  EVec2& operator/=(float s) { return *this *= (1.0f / s); }
  // Dot product.
  float operator*(const EVec2& v) const { return x * v.x + y * v.y; }

  bool operator==(const EVec2& v) const { return x == v.x && y == v.y; }
  bool operator!=(const EVec2& v) const { return !(*this == v); }

  float MagSq() const { return x * x + y * y; }
  float Mag() const { return fastsqrtf(MagSq()); }
  // Divides by Mag() unless it is exactly 0; a zero vector stays zero.
  void Normalize() {
    const float m = Mag();
    if (m != 0.0f) *this /= m;
  }

  // Write or read the components at a float cursor and advance it.
  void SaveState(float*& p) const { *p++ = x, *p++ = y; }
  void LoadState(float*& p) { x = *p++, y = *p++; }
};

inline EVec2 operator*(float s, const EVec2& v) { return v * s; }
