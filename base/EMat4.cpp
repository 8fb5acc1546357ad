/*
 * Builds, combines and takes apart matrices that act on row vectors, so the left factor of a
 * product acts first. Most setters start from Id and fill in what differs. The Pre operations work
 * on rows and the Post operations on columns in place, giving for affine matrices what a full
 * product with the matching setter would give. Mult4x4 and InvertComplex pass the work to
 * PSMTX44Concat and MatrixInvert, and the quaternion methods to EQuat. Angles are in radians,
 * apart from the field of view in Projection.
 */
#include "base/EMat4.h"

#include <cmath>

#include "base/EMath.h"
#include "base/EQuat.h"
#include "base/memory/QvHeap.h"

void* EMat4::operator new(size_t size) {
  return MainHeap()->MallocAlignedWrapper(uint32_t(size), 16, 0, 0);
}

void EMat4::operator delete(void* p) { MainHeap()->Free(p); }

void EMat4::Id() {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) row[i][j] = (i == j) ? 1.0f : 0.0f;
}

void EMat4::Id3x4() {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) row[i][j] = (i == j) ? 1.0f : 0.0f;
}

void EMat4::Translate(float x, float y, float z) {
  Id();
  row[3].Set(x, y, z, 1.0f);
}

void EMat4::Scale(float x, float y, float z) {
  Id();
  row[0][0] = x;
  row[1][1] = y;
  row[2][2] = z;
}

// Rotations about one axis turn the plane of the other two, p towards q: about x (1, 2), about y
// (2, 0), about z (0, 1).
namespace {

// Writes only the four elements of the plane, so the caller must have run Id first. For a quarter
// turn s is 1 and c is 0, and row p becomes axis q: RotateZ then sends (1, 0, 0) to (0, 1, 0).
void SetPlaneRotation(EMat4& m, int p, int q, float a) {
  float s, c;
  SinCos(a, s, c);
  m[p][p] = c;
  m[q][q] = c;
  m[p][q] = s;
  m[q][p] = -s;
}

// Rows p and q turned: the rotation applied before the matrix.
void PreRotatePlane(EMat4& m, int p, int q, float a) {
  float s, c;
  SinCos(a, s, c);
  for (int j = 0; j < 3; ++j) {
    // Both old values are read before either is written, because each new row mixes the two.
    const float rp = m[p][j], rq = m[q][j];
    m[p][j] = c * rp + s * rq;
    m[q][j] = c * rq - s * rp;
  }
}

// Columns p and q turned: the rotation applied after the matrix.
void PostRotatePlane(EMat4& m, int p, int q, float a) {
  float s, c;
  SinCos(a, s, c);
  for (int i = 0; i < 4; ++i) {
    const float mp = m[i][p], mq = m[i][q];
    m[i][p] = mp * c - mq * s;
    m[i][q] = mp * s + mq * c;
  }
}

}  // namespace

void EMat4::RotateX(float a) {
  Id();
  SetPlaneRotation(*this, 1, 2, a);
}

void EMat4::RotateY(float a) {
  Id();
  SetPlaneRotation(*this, 2, 0, a);
}

void EMat4::RotateZ(float a) {
  Id();
  SetPlaneRotation(*this, 0, 1, a);
}

// Sums three parts: c on the diagonal, k times the products of the axis components, and s times
// the cross-product terms. For the axis (0, 0, 1) the last diagonal element is c + k = 1 and the
// upper left block is that of RotateZ. A longer or shorter axis would bring in scaling.
void EMat4::Rotate(const EVec3& axis, float a) {
  float s, c;
  SinCos(a, s, c);
  const float k = 1.0f - c;
  const float x = axis.x, y = axis.y, z = axis.z;
  Id();
  row[0][0] = c + k * x * x;
  row[0][1] = k * x * y + s * z;
  row[0][2] = k * x * z - s * y;
  row[1][0] = k * x * y - s * z;
  row[1][1] = c + k * y * y;
  row[1][2] = k * y * z + s * x;
  row[2][0] = k * x * z + s * y;
  row[2][1] = k * y * z - s * x;
  row[2][2] = c + k * z * z;
}

void EMat4::PreRotateX(float a) { PreRotatePlane(*this, 1, 2, a); }

void EMat4::PreRotateZ(float a) { PreRotatePlane(*this, 0, 1, a); }

void EMat4::PostRotateX(float a) { PostRotatePlane(*this, 1, 2, a); }

void EMat4::PostRotateY(float a) { PostRotatePlane(*this, 2, 0, a); }

void EMat4::PostRotateZ(float a) { PostRotatePlane(*this, 0, 1, a); }

void EMat4::PreScale(float x, float y, float z) {
  const float f[3] = {x, y, z};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) row[i][j] *= f[i];
}

void EMat4::PostScale(float x, float y, float z) {
  for (int i = 0; i < 4; ++i) {
    row[i][0] *= x;
    row[i][1] *= y;
    row[i][2] *= z;
  }
}

void EMat4::PreTranslate(float x, float y, float z) {
  // The offset passes through the 3 x 3 part first. If that part scales by 2, PreTranslate(1, 0,
  // 0) adds 2 to the x translation where PostTranslate adds 1.
  for (int j = 0; j < 3; ++j) row[3][j] += x * row[0][j] + y * row[1][j] + z * row[2][j];
}

void EMat4::PostTranslate(float x, float y, float z) {
  row[3][0] += x;
  row[3][1] += y;
  row[3][2] += z;
}

// Column lengths carry a scale applied after a rotation, and that is what this removes. A scale
// applied before the rotation sits in the row lengths, so normalising the columns does not undo it
// in general.
void EMat4::Normalize() {
  for (int j = 0; j < 3; ++j) {
    EVec3 c;
    GetColumn(j, c);
    c.Normalize();
    SetColumn(j, c);
  }
}

float EMat4::GetScaleX() const {
  EVec3 c;
  GetColumn(0, c);
  return c.Mag();
}

float EMat4::GetScaleY() const {
  EVec3 c;
  GetColumn(1, c);
  return c.Mag();
}

// The sum bounds how far an output component can grow for inputs within -1 to 1, so it can exceed
// the true stretch: a pure 45 degree turn about z gives about 1.414.
float EMat4::GetMaxScale() const {
  float best = 0.0f;
  for (int j = 0; j < 3; ++j) {
    const float s = std::fabs(row[0][j]) + std::fabs(row[1][j]) + std::fabs(row[2][j]);
    if (s > best) best = s;
  }
  return best;
}

// The source has to be a copy, since writing an element in place would destroy its mirror before
// that was read.
void EMat4::Transpose() { Transpose(EMat4(*this)); }

void EMat4::Transpose(const EMat4& m) {
  // The no-argument form passes a temporary with another address, so this branch does not recurse
  // again.
  if (&m == this) {
    Transpose();
    return;
  }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) row[i][j] = m.row[j][i];
}

void EMat4::SwapXY() {
  for (int i = 0; i < 4; ++i) {
    const float t = row[i][0];
    row[i][0] = row[i][1];
    row[i][1] = t;
  }
}

// operator*= passes this matrix as both a and the destination, so the concatenation must allow its
// output to overlap its first input.
void EMat4::Mult4x4(const EMat4& a, const EMat4& b) {
  PSMTX44Concat(reinterpret_cast<const float(*)[4]>(&a.row[0].x),
                reinterpret_cast<const float(*)[4]>(&b.row[0].x),
                reinterpret_cast<float(*)[4]>(&row[0].x));
}

EVec3 EMat4::operator*(const EVec3& v) const {
  EVec3 out;
  for (int j = 0; j < 3; ++j)
    out[j] = v.x * row[0][j] + v.y * row[1][j] + v.z * row[2][j] + row[3][j];
  return out;
}

EVec3 EMat4::VectorRotate(const EVec3& v) const {
  EVec3 out;
  for (int j = 0; j < 3; ++j) out[j] = v.x * row[0][j] + v.y * row[1][j] + v.z * row[2][j];
  return out;
}

EVec4 operator*(const EVec4& v, const EMat4& m) {
  EVec4 out;
  for (int j = 0; j < 4; ++j)
    out[j] = v.x * m[0][j] + v.y * m[1][j] + v.z * m[2][j] + v.w * m[3][j];
  return out;
}

// Divides the transposed cofactors by the determinant, which is expanded along row 0 from c00, c01
// and c02. Column 3 of src is not read but taken as (0, 0, 0, 1). The result is gathered in r, so
// src may be this matrix.
bool EMat4::Invert(const EMat4& src) {
  const EMat4& s = src;
  const float c00 = s.m(1, 1) * s.m(2, 2) - s.m(1, 2) * s.m(2, 1);
  const float c01 = s.m(1, 2) * s.m(2, 0) - s.m(1, 0) * s.m(2, 2);
  const float c02 = s.m(1, 0) * s.m(2, 1) - s.m(1, 1) * s.m(2, 0);
  const float det = s.m(0, 0) * c00 + s.m(0, 1) * c01 + s.m(0, 2) * c02;
  if (det == 0.0f) return false;
  const float inv = 1.0f / det;
  EMat4 r;
  r.row[0].Set(c00 * inv, (s.m(0, 2) * s.m(2, 1) - s.m(0, 1) * s.m(2, 2)) * inv,
               (s.m(0, 1) * s.m(1, 2) - s.m(0, 2) * s.m(1, 1)) * inv, 0.0f);
  r.row[1].Set(c01 * inv, (s.m(0, 0) * s.m(2, 2) - s.m(0, 2) * s.m(2, 0)) * inv,
               (s.m(0, 2) * s.m(1, 0) - s.m(0, 0) * s.m(1, 2)) * inv, 0.0f);
  r.row[2].Set(c02 * inv, (s.m(0, 1) * s.m(2, 0) - s.m(0, 0) * s.m(2, 1)) * inv,
               (s.m(0, 0) * s.m(1, 1) - s.m(0, 1) * s.m(1, 0)) * inv, 0.0f);
  const EVec3 t(s.m(3, 0), s.m(3, 1), s.m(3, 2));
  // Undoing v x M + t means subtracting t before the inverse 3 x 3 part, so the new translation is
  // -t through that part. A scale of 2 with translation 4 inverts to a scale of 0.5 with
  // translation -2.
  const EVec3 rt = r.VectorRotate(t);
  r.row[3].Set(-rt.x, -rt.y, -rt.z, 1.0f);
  *this = r;
  return true;
}

// Needed for matrices such as those of Projection, whose column 3 carries values that Invert would
// ignore.
int EMat4::InvertComplex() {
  float* rows[4] = {&row[0].x, &row[1].x, &row[2].x, &row[3].x};
  return MatrixInvert(rows, 4);
}

void EMat4::LookAtPos(const EVec3& eye, const EVec3& target, const EVec3& up) {
  EVec3 z = eye - target;
  z.Normalize();
  // Between vectors, / is the cross product. The up vector need not be perpendicular to the line
  // of sight, but it must not be parallel to it, or x has no direction.
  EVec3 x = up / z;
  x.Normalize();
  EVec3 y = z / x;
  y.Normalize();
  row[0].Set(x.x, x.y, x.z, 0.0f);
  row[1].Set(y.x, y.y, y.z, 0.0f);
  row[2].Set(z.x, z.y, z.z, 0.0f);
  row[3].Set(eye.x, eye.y, eye.z, 1.0f);
}

void EMat4::LookAt(const EVec3& eye, const EVec3& target, const EVec3& up) {
  LookAtPos(eye, target, up);
  Invert();
}

void EMat4::GetLookAtPos(EVec3& eye, EVec3& target, EVec3& up) const {
  eye = row[3].AsVec3();
  // The distance to the original target is not stored in the matrix, so the target returned lies
  // one row 2 length from the eye.
  target = eye - row[2].AsVec3();
  up = row[2].AsVec3() / row[0].AsVec3();
}

void EMat4::LookAtDirect(const EVec3& from, const EVec3& to, float f) {
  // The dot product of two unit vectors can come out a rounding step beyond 1 in magnitude;
  // clamping keeps acos finite, so equal directions give the identity rather than NaN.
  float d = from * to;
  if (d > 1.0f)
    d = 1.0f;
  else if (d < -1.0f)
    d = -1.0f;
  const float angle = FloatMath::Acos(d);
  EVec3 axis = from / to;
  // Equal and opposite directions both have a zero cross product. For equal ones the angle is 0
  // and the axis makes no difference; for opposite ones the turn is made about y.
  if (axis.Mag() == 0.0f)
    axis.Set(0.0f, 1.0f, 0.0f);
  else
    axis.Normalize();
  Rotate(axis, f * angle);
}

// The scale c is the cotangent of half the vertical angle, so 90 degrees gives 1. The -1 in column
// 3 makes w equal to -z. With near 1 and far 100, z = -1 gives (1 - 100) / 99 = -1 over w = 1, and
// z = -100 gives 0.
void EMat4::Projection(float fov, float aspect, float nearZ, float farZ) {
  const float half = fov * ANGLE_DTOR * 0.5f;
  const float c = FloatMath::Cos(half) / FloatMath::Sin(half);
  Id();
  row[0][0] = c / aspect;
  row[1][1] = c;
  row[2][2] = nearZ / (nearZ - farZ);
  row[3][2] = nearZ * farZ / (nearZ - farZ);
  row[2][3] = -1.0f;
  row[3][3] = 0.0f;
}

// Here w stays 1 and depth is linear: with near 1 and far 101, z = -1 gives 0.01 - 1.01 = -1 and z
// = -101 gives 0.
void EMat4::Ortho(float left, float right, float bottom, float top, float nearZ, float farZ) {
  Id();
  row[0][0] = 2.0f / (right - left);
  row[1][1] = 2.0f / (top - bottom);
  row[2][2] = -1.0f / (farZ - nearZ);
  row[3][0] = -(right + left) / (right - left);
  row[3][1] = -(top + bottom) / (top - bottom);
  row[3][2] = -farZ / (farZ - nearZ);
  row[3][3] = 1.0f;
}

// Fits a rotation made of roll about z, then pitch about x, then heading about y. Row 2 is then
// free of roll and yields heading and pitch. The square root is not negative, so pitch stays
// within a quarter turn either way.
void EMat4::GetHPR(float& h, float& p, float& r) const {
  h = FloatMath::Atan2(row[2][0], row[2][2]);
  p = -FloatMath::Atan2(row[2][1], fastsqrtf(row[2][2] * row[2][2] + row[2][0] * row[2][0]));
  r = FloatMath::Atan2(row[0][1], row[1][1]);
}

float EMat4::ExtractAxisRotation(const EVec3& axis) const {
  EQuat q;
  q.FromMat4(*this);
  return q.ExtractAxisRotation(axis);
}

void EMat4::BlendEuler(float t, const EMat4& a, const EMat4& b) {
  EVec3 trans, y, z;
  trans.Blend(t, a.row[3].AsVec3(), b.row[3].AsVec3());
  y.Blend(t, a.row[1].AsVec3(), b.row[1].AsVec3());
  z.Blend(t, a.row[2].AsVec3(), b.row[2].AsVec3());
  EVec3 x = y / z;
  // z is rebuilt from x and y because the blended rows need not be perpendicular; y keeps its
  // blended direction. Any scale in a or b is lost in the normalising below.
  z = x / y;
  x.Normalize();
  y.Normalize();
  z.Normalize();
  row[0].Set(x.x, x.y, x.z, 0.0f);
  row[1].Set(y.x, y.y, y.z, 0.0f);
  row[2].Set(z.x, z.y, z.z, 0.0f);
  row[3].Set(trans.x, trans.y, trans.z, 1.0f);
}

void EMat4::BlendQuat(float t, const EMat4& a, const EMat4& b) {
  EQuat qa, qb, q;
  qa.FromMat4(a);
  qb.FromMat4(b);
  q.Blend(t, qa, qb);
  EVec3 trans;
  // Both quaternions and the translation are taken before ToMat4 writes here, so a or b may be
  // this matrix.
  trans.Blend(t, a.row[3].AsVec3(), b.row[3].AsVec3());
  q.ToMat4(*this);
  row[3].x = trans.x;
  row[3].y = trans.y;
  row[3].z = trans.z;
}
