/*
 * Checks the matrix and vector calls against results worked out by another route: applying
 * transforms one after the other, multiplying by an explicit matrix, or small hand-computed
 * values. Most of the affine tests take their matrix from MakeAffine, and the projection test
 * sends points through Project. Several tests repeat a call with the output placed on an input and
 * expect the same result.
 */
#include "platform/mtx/mtx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// A tolerance of 0 demands exact equality, which suits small whole-number results.
void ExpectVecNear(const Vec& v, float x, float y, float z, float tol = 1e-5f) {
  EXPECT_NEAR(v.x, x, tol);
  EXPECT_NEAR(v.y, y, tol);
  EXPECT_NEAR(v.z, z, tol);
}

// A rotation of 30 degrees about z, a non-uniform scale and a translation, all in one matrix.
void MakeAffine(Mtx m) {
  const float c = std::cos(0.5235988f), s = std::sin(0.5235988f);
  // The factors 2, 3 and 0.5 sit on the columns, so the scale applies before the rotation. Because
  // they differ, the inverse of the 3 x 3 part is not its transpose.
  const Mtx r = {{c * 2.0f, -s * 3.0f, 0, 5}, {s * 2.0f, c * 3.0f, 0, -7}, {0, 0, 0.5f, 11}};
  PSMTXCopy(r, m);
}

TEST(Mtx, ConcatAppliesRightOperandFirstAndAllowsAliasing) {
  Mtx a, b, ab;
  MakeAffine(a);
  const Mtx bv = {{0, 1, 0, 1}, {-1, 0, 0, 2}, {0, 0, 1, 3}};  // 90 degrees about z, then (1, 2, 3)
  PSMTXCopy(bv, b);
  PSMTXConcat(a, b, ab);
  const Vec p = {1.5f, -2.0f, 4.0f};
  Vec viaB, expected, got;
  // Transforming by b and then by a must agree with the single product ab.
  PSMTXMultVec(b, &p, &viaB);
  PSMTXMultVec(a, &viaB, &expected);
  PSMTXMultVec(ab, &p, &got);
  ExpectVecNear(got, expected.x, expected.y, expected.z, 1e-4f);

  // The output may be either input.
  Mtx a2, b2;
  PSMTXCopy(a, a2);
  PSMTXCopy(b, b2);
  PSMTXConcat(a2, b, a2);
  PSMTXConcat(a, b2, b2);
  // Compared bit by bit: the aliased calls do the same arithmetic as the separate one, so not even
  // rounding may differ.
  EXPECT_EQ(0, std::memcmp(a2, ab, sizeof(Mtx)));
  EXPECT_EQ(0, std::memcmp(b2, ab, sizeof(Mtx)));
}

TEST(Mtx, InverseUndoesTheTransformAndRefusesSingularMatrices) {
  Mtx m, inv, prod;
  MakeAffine(m);
  ASSERT_EQ(1u, PSMTXInverse(m, inv));
  PSMTXConcat(inv, m, prod);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(prod[i][j], i == j ? 1.0f : 0.0f, 1e-5f) << i << j;

  // The determinant is 1 * 4 - 2 * 2 + 3 * 0 = 0, exact in float, so Inverse3's comparison with
  // zero catches it.
  const Mtx singular = {{1, 2, 3, 4}, {2, 4, 6, 5}, {0, 0, 1, 6}};  // rows 0 and 1 dependent
  Mtx out, before;
  PSMTXIdentity(out);
  // A recognisable value in the output makes a write by either refused call show up in the
  // comparison.
  out[0][3] = 42.0f;
  PSMTXCopy(out, before);
  EXPECT_EQ(0u, PSMTXInverse(singular, out));
  EXPECT_EQ(0u, PSMTXInvXpose(singular, out));
  EXPECT_EQ(0, std::memcmp(out, before, sizeof(Mtx)));
}

TEST(Mtx, InverseTransposeIsTheTransposedInverseWithoutTranslation) {
  Mtx m, inv, xpose, invX;
  MakeAffine(m);
  ASSERT_EQ(1u, PSMTXInverse(m, inv));
  PSMTXTranspose(inv, xpose);
  ASSERT_EQ(1u, PSMTXInvXpose(m, invX));
  for (int i = 0; i < 3; ++i) {
    // The single call must match the two-step route through PSMTXInverse and PSMTXTranspose.
    for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(invX[i][j], xpose[i][j]);
    EXPECT_EQ(0.0f, invX[i][3]);
    EXPECT_EQ(0.0f, xpose[i][3]);
  }
}

TEST(Mtx, MultVecAndMultVecSRDifferOnlyByTheTranslation) {
  Mtx m;
  MakeAffine(m);
  const Vec p = {3, -1, 2};
  Vec full, sr;
  PSMTXMultVec(m, &p, &full);
  PSMTXMultVecSR(m, &p, &sr);
  // 5, -7 and 11 are the translation set by MakeAffine.
  ExpectVecNear(full, sr.x + 5, sr.y - 7, sr.z + 11);
  // In place.
  Vec q = p;
  PSMTXMultVec(m, &q, &q);
  ExpectVecNear(q, full.x, full.y, full.z, 0);
}

TEST(Mtx, ScaleAndTransApplyEqualConcatWithTheirMatrices) {
  Mtx m, viaApply, viaConcat;
  MakeAffine(m);
  const Mtx s = {{2, 0, 0, 0}, {0, -3, 0, 0}, {0, 0, 0.25f, 0}};
  PSMTXScaleApply(m, viaApply, 2, -3, 0.25f);
  // s stands on the left, so it acts after m and scales m's translation too, as PSMTXScaleApply
  // does.
  PSMTXConcat(s, m, viaConcat);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(viaApply[i][j], viaConcat[i][j]);

  const Mtx t = {{1, 0, 0, 4}, {0, 1, 0, -5}, {0, 0, 1, 6}};
  PSMTXTransApply(m, viaApply, 4, -5, 6);
  PSMTXConcat(t, m, viaConcat);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(viaApply[i][j], viaConcat[i][j]);
}

TEST(Mtx, Concat44IsTheRowMajorProduct) {
  Mtx44 a, b, ab;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      // Small whole numbers keep each product and sum exact in float, so the results can be
      // compared with EXPECT_EQ.
      a[i][j] = float(i * 4 + j + 1);
      b[i][j] = float((i == j) ? 2 : (i + j) % 3);
    }
  PSMTX44Concat(a, b, ab);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a[i][k] * b[k][j];
      EXPECT_EQ(s, ab[i][j]);
    }
  PSMTX44Concat(a, b, a);  // aliasing
  EXPECT_EQ(0, std::memcmp(a, ab, sizeof(Mtx44)));
}

// A point in eye space through a projection, with the perspective divide.
Vec Project(const Mtx44 m, float x, float y, float z) {
  const float in[4] = {x, y, z, 1};
  float out[4];
  for (int i = 0; i < 4; ++i)
    out[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2] + m[i][3];
  // For the orthographic matrix out[3] is 1 and the divide changes nothing; for the perspective
  // one it is -z.
  return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

TEST(Mtx, ProjectionsMapNearToMinusOneAndFarToZero) {
  Mtx44 o;
  C_MTXOrtho(o, 10, -10, -20, 40, 1, 101);  // top, bottom, left, right, near, far
  // The eye looks along negative z, so the near plane at distance 1 is z = -1 and the far plane is
  // z = -101.
  ExpectVecNear(Project(o, -20, -10, -1), -1, -1, -1);
  ExpectVecNear(Project(o, 40, 10, -101), 1, 1, 0);
  ExpectVecNear(Project(o, 10, 0, -51), 0, 0, -0.5f);

  Mtx44 p;
  C_MTXPerspective(p, 90, 2, 1, 100);
  // Half of 90 degrees has a cotangent of 1, and the aspect of 2 halves it for x.
  EXPECT_NEAR(p[1][1], 1.0f, 1e-6f);
  EXPECT_NEAR(p[0][0], 0.5f, 1e-6f);
  ExpectVecNear(Project(p, 0, 0, -1), 0, 0, -1);
  ExpectVecNear(Project(p, 0, 0, -100), 0, 0, 0, 1e-4f);
  // At distance 10 the view reaches 10 up and 20 sideways: 20 * 0.5 / 10 = 1. The depth is taken
  // from Project itself, so only x and y are tested here.
  ExpectVecNear(Project(p, 20, 10, -10), 1, 1, Project(p, 0, 0, -10).z);  // the frustum's corner
}

TEST(Mtx, VectorOperations) {
  const Vec a = {1, 2, 3}, b = {4, -5, 6};
  Vec r;
  PSVECAdd(&a, &b, &r);
  ExpectVecNear(r, 5, -3, 9, 0);
  PSVECSubtract(&a, &b, &r);
  ExpectVecNear(r, -3, 7, -3, 0);
  PSVECScale(&a, &r, -2);
  ExpectVecNear(r, -2, -4, -6, 0);
  EXPECT_EQ(12.0f, PSVECDotProduct(&a, &b));
  // By hand: 2 * 6 + 3 * 5 = 27, 3 * 4 - 1 * 6 = 6 and -5 - 2 * 4 = -13.
  PSVECCrossProduct(&a, &b, &r);
  ExpectVecNear(r, 27, 6, -13, 0);
  Vec c = a;
  PSVECCrossProduct(&c, &b, &c);  // aliasing
  ExpectVecNear(c, 27, 6, -13, 0);

  // A 3-4-5 triangle keeps the square and the root exact; normalizing multiplies by a rounded 1/5
  // and so needs a tolerance.
  const Vec v = {3, 0, -4};
  EXPECT_EQ(25.0f, PSVECSquareMag(&v));
  EXPECT_EQ(5.0f, PSVECMag(&v));
  PSVECNormalize(&v, &r);
  ExpectVecNear(r, 0.6f, 0, -0.8f, 1e-7f);
  const Vec zero = {0, 0, 0};
  EXPECT_EQ(0.0f, PSVECMag(&zero));
}

}  // namespace
