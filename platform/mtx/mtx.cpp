/*
 * Does the matrix, projection and vector arithmetic in plain single-precision code. Products,
 * transposes and inverses are built in a local array and copied out at the end, so the output may
 * be an input. PSMTXInverse and PSMTXInvXpose share Inverse3 and write their output only after it
 * succeeds. Both projections start from PSMTX44Identity and then overwrite the entries that
 * differ.
 */
#include "platform/mtx/mtx.h"

#include <cmath>
#include <cstring>

namespace {

// Determinant of the 3 x 3 part, expanded along row 0.
float Det3(const Mtx m) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
         m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// r = the inverse of the 3 x 3 part (adjugate over determinant); false when it is singular.
bool Inverse3(const Mtx m, float r[3][3]) {
  const float det = Det3(m);
  // Only a determinant of exactly zero counts as singular. r is then left unset, so callers must
  // test the result before reading it.
  if (det == 0.0f) return false;
  const float inv = 1.0f / det;
  // Entry r[i][j] is the cofactor of m[j][i] times inv. A negative sign is folded into the order
  // of the subtraction, as in r[0][1].
  r[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * inv;
  r[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
  r[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
  r[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * inv;
  r[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
  r[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
  r[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * inv;
  r[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
  r[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
  return true;
}

}  // namespace

void PSMTXIdentity(Mtx m) {
  // j = 3 matches no row, so the translation column comes out as zero.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) m[i][j] = (i == j) ? 1.0f : 0.0f;
}

void PSMTXCopy(const Mtx src, Mtx dst) {
  if (src != dst) std::memmove(dst, src, sizeof(Mtx));
}

void PSMTXConcat(const Mtx a, const Mtx b, Mtx ab) {
  Mtx t;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) {
      float s = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
      // The implied fourth row of b is (0, 0, 0, 1), so a's translation enters column 3 only.
      if (j == 3) s += a[i][3];
      t[i][j] = s;
    }
  }
  std::memcpy(ab, t, sizeof(Mtx));
}

void PSMTXTranspose(const Mtx src, Mtx xPose) {
  // If xPose is src, writing directly would overwrite src[0][1] before t[1][0] needs it.
  Mtx t;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) t[i][j] = src[j][i];
    t[i][3] = 0.0f;
  }
  std::memcpy(xPose, t, sizeof(Mtx));
}

uint32_t PSMTXInverse(const Mtx src, Mtx inv) {
  float r[3][3];
  if (!Inverse3(src, r)) return 0;
  Mtx t;
  // From q = R p + t follows p = R^-1 q - R^-1 t. A scale of 2 with translation 6 inverts to a
  // scale of 0.5 with translation -3.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) t[i][j] = r[i][j];
    // The inverse translation is -(R^-1 x t).
    t[i][3] = -(r[i][0] * src[0][3] + r[i][1] * src[1][3] + r[i][2] * src[2][3]);
  }
  std::memcpy(inv, t, sizeof(Mtx));
  return 1;
}

uint32_t PSMTXInvXpose(const Mtx src, Mtx invX) {
  float r[3][3];
  if (!Inverse3(src, r)) return 0;
  Mtx t;
  for (int i = 0; i < 3; ++i) {
    // Swapped indices transpose the inverse. This form keeps normals perpendicular to their
    // surface under a non-uniform scale.
    for (int j = 0; j < 3; ++j) t[i][j] = r[j][i];
    t[i][3] = 0.0f;
  }
  std::memcpy(invX, t, sizeof(Mtx));
  return 1;
}

void PSMTXMultVec(const Mtx m, const Vec* src, Vec* dst) {
  // Read first, because with dst equal to src the write to dst->x would change the x that the next
  // two rows use.
  const float x = src->x, y = src->y, z = src->z;
  dst->x = m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3];
  dst->y = m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3];
  dst->z = m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3];
}

void PSMTXMultVecSR(const Mtx m, const Vec* src, Vec* dst) {
  const float x = src->x, y = src->y, z = src->z;
  dst->x = m[0][0] * x + m[0][1] * y + m[0][2] * z;
  dst->y = m[1][0] * x + m[1][1] * y + m[1][2] * z;
  dst->z = m[2][0] * x + m[2][1] * y + m[2][2] * z;
}

void PSMTXScaleApply(const Mtx src, Mtx dst, float xS, float yS, float zS) {
  // Each factor multiplies its whole row, column 3 included: a translation of 5 in x with xS = 2
  // becomes 10.
  const float s[3] = {xS, yS, zS};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) dst[i][j] = src[i][j] * s[i];
}

void PSMTXTransApply(const Mtx src, Mtx dst, float xT, float yT, float zT) {
  // When dst is src the copy does nothing, and each sum below reads its entry before replacing it.
  PSMTXCopy(src, dst);
  dst[0][3] = src[0][3] + xT;
  dst[1][3] = src[1][3] + yT;
  dst[2][3] = src[2][3] + zT;
}

void PSMTX44Identity(Mtx44 m) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m[i][j] = (i == j) ? 1.0f : 0.0f;
}

void PSMTX44Copy(const Mtx44 src, Mtx44 dst) {
  if (src != dst) std::memmove(dst, src, sizeof(Mtx44));
}

void PSMTX44Concat(const Mtx44 a, const Mtx44 b, Mtx44 ab) {
  Mtx44 t;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      t[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + a[i][3] * b[3][j];
  std::memcpy(ab, t, sizeof(Mtx44));
}

void C_MTXOrtho(Mtx44 m, float t, float b, float l, float r, float n, float f) {
  // Opposite planes must differ, or these reciprocals are not finite. With l = -20 and r = 40, x =
  // 40 maps to 80/60 - 20/60 = 1.
  const float rl = 1.0f / (r - l);
  const float tb = 1.0f / (t - b);
  const float fn = 1.0f / (f - n);
  PSMTX44Identity(m);
  m[0][0] = 2.0f * rl;
  m[0][3] = -(r + l) * rl;
  m[1][1] = 2.0f * tb;
  m[1][3] = -(t + b) * tb;
  // Visible points have negative z: z = -n gives (n - f) / (f - n) = -1, and z = -f gives 0.
  m[2][2] = -1.0f * fn;
  m[2][3] = -f * fn;
}

void C_MTXPerspective(Mtx44 m, float fovY, float aspect, float n, float f) {
  const float half = 0.5f * fovY * 0.01745329238474369f;  // degrees to radians
  // A fovY of 90 has a half angle of 45 degrees and a cotangent of 1, so y reaches the edge where
  // it equals the distance.
  const float cot = std::cos(half) / std::sin(half);
  const float fn = 1.0f / (f - n);
  PSMTX44Identity(m);
  m[0][0] = cot / aspect;
  m[1][1] = cot;
  m[2][2] = -n * fn;
  m[2][3] = -(f * n) * fn;
  // Makes w equal to -z, the distance in front of the eye, for the later divide. The 1 left by the
  // identity in m[3][3] must therefore be cleared.
  m[3][2] = -1.0f;
  m[3][3] = 0.0f;
}

void PSVECAdd(const Vec* a, const Vec* b, Vec* ab) {
  ab->x = a->x + b->x;
  ab->y = a->y + b->y;
  ab->z = a->z + b->z;
}

void PSVECSubtract(const Vec* a, const Vec* b, Vec* aMinusB) {
  aMinusB->x = a->x - b->x;
  aMinusB->y = a->y - b->y;
  aMinusB->z = a->z - b->z;
}

void PSVECScale(const Vec* src, Vec* dst, float scale) {
  dst->x = src->x * scale;
  dst->y = src->y * scale;
  dst->z = src->z * scale;
}

float PSVECSquareMag(const Vec* v) { return v->x * v->x + v->y * v->y + v->z * v->z; }

// sqrtf is correctly rounded under IEEE 754, so lengths are the same on every machine.
float PSVECMag(const Vec* v) { return std::sqrt(PSVECSquareMag(v)); }

void PSVECNormalize(const Vec* src, Vec* unit) {
  const float inv = 1.0f / std::sqrt(PSVECSquareMag(src));
  PSVECScale(src, unit, inv);
}

float PSVECDotProduct(const Vec* a, const Vec* b) {
  return a->x * b->x + a->y * b->y + a->z * b->z;
}

void PSVECCrossProduct(const Vec* a, const Vec* b, Vec* axb) {
  // The whole result is formed before the store, so axb may be a or b.
  const Vec r = {a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
  *axb = r;
}
