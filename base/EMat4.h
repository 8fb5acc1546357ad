// The engine's 4 x 4 matrix: 16 floats row by row, transforming row vectors (v x M). Rows 0, 1 and
// 2 are the images of the x, y and z axes, row 3 the translation; column 3 is (0, 0, 0, 1) for an
// affine matrix.
#pragma once

#include <cstddef>

#include "base/EVec4.h"

class EQuat;

class EMat4 {
 public:
  EMat4() {}  // leaves the elements as they were
  EMat4(const EMat4&) = default;
  EMat4& operator=(const EMat4&) = default;
  // The product a x b.
  EMat4(const EMat4& a, const EMat4& b) { Mult4x4(a, b); }

  // On the main heap, aligned to 16 bytes.
  static void* operator new(size_t size);
  static void* operator new(size_t, void* p) { return p; }
  static void operator delete(void* p);

  EVec4& operator[](int i) { return row[i]; }
  const EVec4& operator[](int i) const { return row[i]; }
  operator float*() { return &row[0].x; }
  operator const float*() const { return &row[0].x; }

  void Id();
  // Identity in rows 0 to 2; row 3 untouched.
  void Id3x4();
  void Translate(const EVec3& v) { Translate(v.x, v.y, v.z); }
  void Translate(float x, float y, float z);
  void Scale(const EVec3& v) { Scale(v.x, v.y, v.z); }
  void Scale(float x, float y, float z);
  void Scale(float s) { Scale(s, s, s); }
  void RotateX(float a);
  void RotateY(float a);
  void RotateZ(float a);
  // Rotation about a unit axis.
  void Rotate(const EVec3& axis, float a);

  // this = R x this: only rows 1 and 2 (X) or rows 0 and 1 (Z) change, columns 0 to 2.
  void PreRotateX(float a);
  void PreRotateZ(float a);
  // this = this x R: in all four rows, columns 1 and 2 (X), 0 and 2 (Y), 0 and 1 (Z).
  void PostRotateX(float a);
  void PostRotateY(float a);
  void PostRotateZ(float a);
  // Rows 0, 1, 2 of the 3 x 3 part times the factors; the translation is untouched.
  void PreScale(float s) { PreScale(s, s, s); }
  void PreScale(const EVec3& v) { PreScale(v.x, v.y, v.z); }
  void PreScale(float x, float y, float z);
  // Columns 0, 1, 2 of all four rows (translation included) times the factors.
  void PostScale(const EVec3& v) { PostScale(v.x, v.y, v.z); }
  void PostScale(float x, float y, float z);
  void PostScale(float s) { PostScale(s, s, s); }
  // row 3 += v x (3 x 3 part).
  void PreTranslate(const EVec3& v) { PreTranslate(v.x, v.y, v.z); }
  void PreTranslate(float x, float y, float z);
  // row 3 += v.
  void PostTranslate(const EVec3& v) { PostTranslate(v.x, v.y, v.z); }
  void PostTranslate(float x, float y, float z);

  // Elements (0, i), (1, i), (2, i).
  void GetColumn(int i, EVec3& v) const { v.Set(row[0][i], row[1][i], row[2][i]); }
  void SetColumn(int i, const EVec3& v) { row[0][i] = v.x, row[1][i] = v.y, row[2][i] = v.z; }
  // Normalises each column of the 3 x 3 part.
  void Normalize();
  float GetScaleX() const;
  float GetScaleY() const;
  // The largest column sum of absolute values of the 3 x 3 part (0 at least).
  float GetMaxScale() const;
  void Transpose();
  void Transpose(const EMat4& m);
  // Swaps columns 0 and 1 in all four rows.
  void SwapXY();

  // this = a x b; with row vectors, v x (a x b) applies a first.
  void Mult4x4(const EMat4& a, const EMat4& b);
  EMat4 operator*(const EMat4& m) const { return EMat4(*this, m); }
  EMat4& operator*=(const EMat4& m) {
    Mult4x4(*this, m);
    return *this;
  }
  // Point transform v x M with an implied w = 1 and no division by w.
  EVec3 operator*(const EVec3& v) const;
  // The same without the translation.
  EVec3 VectorRotate(const EVec3& v) const;
  void Mult3x3(const EVec3& v, EVec3& out) const { out = VectorRotate(v); }

  // Affine inverse of src; false (this unchanged) when the 3 x 3 part's determinant is exactly 0.
  bool Invert(const EMat4& src);
  bool Invert() { return Invert(EMat4(*this)); }
  // General 4 x 4 inverse in place (MatrixInvert); its result.
  int InvertComplex();

  // Camera-to-world matrix: z axis from target to eye, x = up x z, y = z x x, row 3 = eye.
  void LookAtPos(const EVec3& eye, const EVec3& target, const EVec3& up);
  // LookAtPos, then Invert: the view matrix.
  void LookAt(const EVec3& eye, const EVec3& target, const EVec3& up);
  void GetLookAtPos(EVec3& eye, EVec3& target, EVec3& up) const;
  // Rotation that turns unit direction from toward unit direction to by the fraction f of the
  // angle between them.
  void LookAtDirect(const EVec3& from, const EVec3& to, float f);
  // fov in degrees; depth -1 at the near plane, 0 at the far plane.
  void Projection(float fov, float aspect, float nearZ, float farZ);
  void Ortho(float left, float right, float bottom, float top, float nearZ, float farZ);
  void GetHPR(float& h, float& p, float& r) const;
  float ExtractAxisRotation(const EVec3& axis) const;
  void BlendEuler(float t, const EMat4& a, const EMat4& b);
  void BlendQuat(float t, const EMat4& a, const EMat4& b);

  // Element (i, j).
  float& m(int i, int j) { return row[i][j]; }
  float m(int i, int j) const { return row[i][j]; }

 private:
  EVec4 row[4];
};

inline EVec3 operator*(const EVec3& v, const EMat4& m) { return m * v; }
// The full four-component product v x M.
EVec4 operator*(const EVec4& v, const EMat4& m);
