// The console's matrix and vector library as the game calls it: our own plain implementations of
// the calls the game makes, with the console's conventions.
//
// - `Mtx` is a 3 x 4 matrix stored row by row (float[3][4]) applied to column vectors: a point p
//   becomes M x (p, 1), so column 3 is the translation and the implied fourth row is (0, 0, 0, 1).
// - `Mtx44` is a full 4 x 4 matrix stored row by row (float[4][4]), also for column vectors.
// - The engine's `EMat4` keeps 16 floats row by row for row vectors; its array is the transpose of
//   the `Mtx44` that does the same transform. A product of two arrays is the same arithmetic in
//   both conventions, so `PSMTX44Concat` of two `EMat4` arrays gives their `EMat4` product.
//
// Every call accepts an output that is also one of its inputs. Arithmetic is single precision in a
// fixed order of operations (no fused multiply-add), so results are the same on every machine.
#pragma once

#include <cstdint>

typedef float Mtx[3][4];
typedef float Mtx44[4][4];
typedef float (*MtxPtr)[4];
typedef float (*Mtx44Ptr)[4];

struct Vec {
  float x, y, z;
};
typedef Vec* VecPtr;

struct Quaternion {
  float x, y, z, w;
};

// ---- 3 x 4 matrices -----------------------------------------------------------------------------
void PSMTXIdentity(Mtx m);
void PSMTXCopy(const Mtx src, Mtx dst);
// ab = a x b (b applies first to a column vector).
void PSMTXConcat(const Mtx a, const Mtx b, Mtx ab);
// Transposes the 3 x 3 part; the translation of the result is 0.
void PSMTXTranspose(const Mtx src, Mtx xPose);
// Affine inverse. Returns 0 and leaves inv unchanged when the 3 x 3 part is singular, else 1.
uint32_t PSMTXInverse(const Mtx src, Mtx inv);
// Inverse transpose of the 3 x 3 part (for normals); the translation of the result is 0.
// Returns 0 and leaves invX unchanged when the 3 x 3 part is singular, else 1.
uint32_t PSMTXInvXpose(const Mtx src, Mtx invX);
// dst = m x (src, 1).
void PSMTXMultVec(const Mtx m, const Vec* src, Vec* dst);
// dst = the 3 x 3 part of m x src (scale and rotation only).
void PSMTXMultVecSR(const Mtx m, const Vec* src, Vec* dst);
// dst = S x src with S = scale(xS, yS, zS): rows 0, 1, 2 times xS, yS, zS.
void PSMTXScaleApply(const Mtx src, Mtx dst, float xS, float yS, float zS);
// dst = T x src with T = translation(xT, yT, zT): column 3 plus (xT, yT, zT).
void PSMTXTransApply(const Mtx src, Mtx dst, float xT, float yT, float zT);

// ---- 4 x 4 matrices -----------------------------------------------------------------------------
void PSMTX44Identity(Mtx44 m);
void PSMTX44Copy(const Mtx44 src, Mtx44 dst);
// ab = a x b, the standard product of two row-major 4 x 4 arrays.
void PSMTX44Concat(const Mtx44 a, const Mtx44 b, Mtx44 ab);

// Orthographic projection of the graphics processor: x from [l, r] and y from [b, t] to [-1, 1],
// depth from near n to far f onto [-1, 0] (m22 = -1/(f - n), m23 = -f/(f - n)).
void C_MTXOrtho(Mtx44 m, float t, float b, float l, float r, float n, float f);
// Perspective projection: fovY in degrees, the graphics processor's depth convention (m22 = -n/(f -
// n), m23 = -f n/(f - n), m32 = -1, m33 = 0).
void C_MTXPerspective(Mtx44 m, float fovY, float aspect, float n, float f);

// ---- 3-vectors ----------------------------------------------------------------------------------
void PSVECAdd(const Vec* a, const Vec* b, Vec* ab);
void PSVECSubtract(const Vec* a, const Vec* b, Vec* aMinusB);
void PSVECScale(const Vec* src, Vec* dst, float scale);
// unit = src / |src|. A zero vector gives non-finite components, as on the console; callers that
// may pass one test for it first.
void PSVECNormalize(const Vec* src, Vec* unit);
float PSVECSquareMag(const Vec* v);
float PSVECMag(const Vec* v);
float PSVECDotProduct(const Vec* a, const Vec* b);
void PSVECCrossProduct(const Vec* a, const Vec* b, Vec* axb);
