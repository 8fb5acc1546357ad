/*
 * Checks the matrix operations against independent answers: points whose images are known, full
 * products for the in-place shortcuts, and the platform matrix library for the projections. Affine
 * supplies a matrix with rotation, unequal scales and translation, so that a mistaken order or a
 * missed row changes the result. ExpectMatNear and ExpectVecNear compare element by element, and a
 * tolerance of 0 is used where both sides should come from the same arithmetic or plain copies.
 * MatrixInvert is also called directly for sizes other than 4.
 */
#include "base/EMat4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "base/EMath.h"
#include "base/EQuat.h"
#include "platform/mtx/mtx.h"

namespace {

constexpr float kPi = 3.14159265f;

// Fills row by row: value 5, counting from 0, lands in row 1, column 1. The list needs 16 values,
// because the default constructor sets nothing and a shorter list would leave elements undefined.
EMat4 Make(std::initializer_list<float> v) {
  EMat4 m;
  int i = 0;
  for (float f : v) m[i / 4][i % 4] = f, ++i;
  return m;
}

// A general affine matrix: rotation, non-uniform scale and translation.
EMat4 Affine() {
  EMat4 r, s;
  // The axis has length 1, as Rotate requires: 0.2304 + 0.36 + 0.4096 = 1.
  r.Rotate(EVec3(0.48f, 0.6f, 0.64f), 0.9f);
  s.Scale(2.0f, 0.5f, 3.0f);
  // The scale acts before the rotation, so the rows are stretched and the columns are no longer
  // perpendicular.
  EMat4 m = s * r;
  m.PostTranslate(4.0f, -5.0f, 6.0f);
  return m;
}

void ExpectMatNear(const EMat4& a, const EMat4& b, float tol = 1e-5f) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(a[i][j], b[i][j], tol) << "element " << i << j;
}

void ExpectVecNear(const EVec3& a, const EVec3& b, float tol = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

EMat4 Identity() {
  EMat4 m;
  m.Id();
  return m;
}

TEST(EMat4, AxisRotationsTurnTheAxesTheRightWay) {
  struct Case {
    void (EMat4::*rotate)(float);
    EVec3 in, out;
  };
  const Case cases[] = {
      {&EMat4::RotateZ, EVec3(1, 0, 0), EVec3(0, 1, 0)},
      {&EMat4::RotateZ, EVec3(0, 1, 0), EVec3(-1, 0, 0)},
      {&EMat4::RotateX, EVec3(0, 1, 0), EVec3(0, 0, 1)},
      {&EMat4::RotateX, EVec3(0, 0, 1), EVec3(0, -1, 0)},
      {&EMat4::RotateY, EVec3(0, 0, 1), EVec3(1, 0, 0)},
      {&EMat4::RotateY, EVec3(1, 0, 0), EVec3(0, 0, -1)},
  };
  // Two inputs for each rotation cover both axes that move, so a swapped sign or a turn the wrong
  // way fails at least one case.
  for (const Case& c : cases) {
    EMat4 m;
    (m.*c.rotate)(kPi / 2);
    ExpectVecNear(c.in * m, c.out);
  }
  // The general rotation agrees with the axis rotations.
  const float a = 0.7f;
  EMat4 x, y, z, g;
  x.RotateX(a), y.RotateY(a), z.RotateZ(a);
  g.Rotate(EVec3(1, 0, 0), a);
  ExpectMatNear(x, g);
  g.Rotate(EVec3(0, 1, 0), a);
  ExpectMatNear(y, g);
  g.Rotate(EVec3(0, 0, 1), a);
  ExpectMatNear(z, g);
}

TEST(EMat4, ProductAppliesTheLeftOperandFirst) {
  EMat4 a = Affine(), b;
  b.RotateZ(0.3f);
  b.PostTranslate(1, 2, 3);
  const EVec3 v(1.5f, -2.0f, 0.25f);
  ExpectVecNear(v * (a * b), (v * a) * b, 1e-4f);
  EMat4 c = a;
  // Here the left operand is also the destination, the overlapping use of Mult4x4.
  c *= b;
  ExpectMatNear(a * b, c, 0);
  ExpectMatNear(EMat4(a, b), c, 0);
  // The full 4-component product agrees with the point transform when w = 1.
  const EVec4 h = EVec4(v) * a;
  ExpectVecNear(EVec3(h.x, h.y, h.z), v * a);
  EXPECT_FLOAT_EQ(1.0f, h.w);
  // The point transform less row 3 must leave the rotated vector.
  ExpectVecNear(a.VectorRotate(v), v * a - EVec3(a[3].x, a[3].y, a[3].z));
}

TEST(EMat4, PreAndPostOperationsEqualTheirProducts) {
  const EMat4 m = Affine();
  const float ang = 0.4f;
  struct Case {
    const char* name;
    void (*apply)(EMat4&);
    EMat4 expected;
  };
  // These setters give the expected results by way of full products: the factor stands left of m
  // for Pre operations and right of it for Post operations.
  EMat4 rx, ry, rz, s, t;
  rx.RotateX(ang), ry.RotateY(ang), rz.RotateZ(ang);
  s.Scale(2, 3, 4);
  t.Translate(1, -2, 3);
  // The lambdas capture nothing, which lets them convert to plain function pointers, so the angle
  // is written out and has to stay equal to ang.
  const Case cases[] = {
      {"PreRotateX", [](EMat4& x) { x.PreRotateX(0.4f); }, rx * m},
      {"PreRotateZ", [](EMat4& x) { x.PreRotateZ(0.4f); }, rz * m},
      {"PostRotateX", [](EMat4& x) { x.PostRotateX(0.4f); }, m * rx},
      {"PostRotateY", [](EMat4& x) { x.PostRotateY(0.4f); }, m * ry},
      {"PostRotateZ", [](EMat4& x) { x.PostRotateZ(0.4f); }, m * rz},
      {"PreScale", [](EMat4& x) { x.PreScale(2, 3, 4); }, s * m},
      {"PostScale", [](EMat4& x) { x.PostScale(EVec3(2, 3, 4)); }, m * s},
      {"PreTranslate", [](EMat4& x) { x.PreTranslate(1, -2, 3); }, t * m},
      {"PostTranslate", [](EMat4& x) { x.PostTranslate(EVec3(1, -2, 3)); }, m * t},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from a fresh copy, so one operation cannot hide an error in another.
    EMat4 x = m;
    c.apply(x);
    ExpectMatNear(c.expected, x, 1e-5f);
  }
  // The uniform pre-scale leaves the translation; the uniform post-scale scales it too.
  EMat4 a = m, b = m;
  a.PreScale(2.0f);
  b.PostScale(2.0f);
  // Exact comparison holds because one side is untouched and the other is only doubled, which is
  // exact in binary floating point.
  EXPECT_EQ(m[3].x, a[3].x);
  EXPECT_EQ(2.0f * m[3].x, b[3].x);
}

TEST(EMat4, SettersOverwriteWhatTheyShould) {
  // Sixteen different values make any misplaced or wrongly kept element visible.
  EMat4 m = Make({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  m.Id3x4();
  ExpectMatNear(Make({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 13, 14, 15, 16}), m, 0);
  // Row 3 still holds 13 to 16 here, so the expected final 1 shows that Translate resets the whole
  // matrix.
  m.Translate(EVec3(1, 2, 3));
  ExpectMatNear(Make({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}), m, 0);
  m.Scale(2.0f);
  ExpectMatNear(Make({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}), m, 0);
  m = Make({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  m.SwapXY();
  ExpectMatNear(Make({2, 1, 3, 4, 6, 5, 7, 8, 10, 9, 11, 12, 14, 13, 15, 16}), m, 0);
  EMat4 t;
  t.Transpose(m);
  EXPECT_EQ(m[1][3], t[3][1]);
  t.Transpose();
  ExpectMatNear(m, t, 0);
  EVec3 col;
  m.GetColumn(2, col);
  EXPECT_EQ(EVec3(3, 7, 11), col);
  m.SetColumn(0, EVec3(-1, -2, -3));
  EXPECT_EQ(-3.0f, m[2][0]);
  // The value is 14 and not 13 because SwapXY exchanged the first two columns earlier.
  EXPECT_EQ(14.0f, m[3][0]);  // row 3 untouched
}

TEST(EMat4, ScaleQueries) {
  EMat4 s;
  // The negative factor shows that the queries return lengths: -3 is reported as 3.
  s.Scale(2, -3, 4);
  EXPECT_FLOAT_EQ(2.0f, s.GetScaleX());
  EXPECT_FLOAT_EQ(3.0f, s.GetScaleY());
  EXPECT_FLOAT_EQ(4.0f, s.GetMaxScale());
  EMat4 r;
  r.RotateZ(0.6f);
  s = r * s;  // a rotation applied first keeps the column lengths
  EXPECT_FLOAT_EQ(2.0f, s.GetScaleX());
  EXPECT_FLOAT_EQ(3.0f, s.GetScaleY());
  const EMat4 n = Make({1, -2, 0, 0, -1, 2, 0, 0, 1, -2, 0.5f, 0, 100, 100, 100, 1});
  EXPECT_FLOAT_EQ(6.0f, n.GetMaxScale());  // column 1: 2 + 2 + 2; row 3 not counted
  EMat4 zero = Make({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
  EXPECT_EQ(0.0f, zero.GetMaxScale());
  // Column 0 is (3, 4, 0) with length 5, which gives 0.6 and 0.8 after normalising.
  EMat4 c = Make({3, 0, 1, 0, 4, 2, 0, 0, 0, 0, 0, 0, 7, 7, 7, 1});
  c.Normalize();
  EXPECT_FLOAT_EQ(0.6f, c[0][0]);
  EXPECT_FLOAT_EQ(0.8f, c[1][0]);
  EXPECT_FLOAT_EQ(1.0f, c[1][1]);
  EXPECT_EQ(0.0f, c[2][2]);  // the zero column stays zero
}

TEST(EMat4, AffineInverse) {
  const EMat4 m = Affine();
  EMat4 inv;
  ASSERT_TRUE(inv.Invert(m));
  ExpectMatNear(Identity(), m * inv, 1e-5f);
  ExpectMatNear(Identity(), inv * m, 1e-5f);
  EXPECT_EQ(0.0f, inv[0][3]);
  EXPECT_EQ(1.0f, inv[3][3]);
  EMat4 self = m;
  ASSERT_TRUE(self.Invert());
  // The no-argument form runs the same arithmetic on a copy, so the results must match exactly.
  ExpectMatNear(inv, self, 0);

  // A 3 x 3 part with determinant exactly 0: false, nothing changed.
  const EMat4 singular = Make({1, 2, 3, 0, 2, 4, 6, 0, 0, 1, 1, 0, 5, 5, 5, 1});
  // Row 1 of singular is twice row 0, and with small whole numbers the determinant -2 - 4 + 6 is
  // exactly 0. Starting from m shows that a failed inverse writes nothing.
  EMat4 out = m;
  EXPECT_FALSE(out.Invert(singular));
  ExpectMatNear(m, out, 0);
  EMat4 s2 = singular;
  EXPECT_FALSE(s2.Invert());
  ExpectMatNear(singular, s2, 0);
}

TEST(EMat4, GeneralInverse) {
  EMat4 p;
  p.Projection(60, 1.5f, 1, 100);
  // The projection has -1 and 0 in column 3, so the affine inverse would not do.
  EMat4 inv = p;
  ASSERT_EQ(1, inv.InvertComplex());
  ExpectMatNear(Identity(), p * inv, 1e-4f);

  // Pivots off the diagonal need row swaps and the final column swaps.
  EMat4 perm = Make({0, 0, 2, 0, 0, 3, 0, 0, 0, 0, 0, 4, 5, 0, 0, 0});
  EMat4 pinv = perm;
  ASSERT_EQ(1, pinv.InvertComplex());
  ExpectMatNear(Identity(), perm * pinv, 1e-6f);

  // A row of zeros leaves no pivot, and the result is 0 instead of 1.
  EMat4 zeroRow = Make({1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 1, 0, 1, 0});
  EXPECT_EQ(0, zeroRow.InvertComplex());

  float one[1] = {4.0f};
  float* rows1[1] = {one};
  EXPECT_EQ(1, MatrixInvert(rows1, 1));
  EXPECT_EQ(0.25f, one[0]);
  float r0[3] = {2, 0, 0}, r1[3] = {0, 0, 0}, r2[3] = {0, 0, 1};
  float* rows3[3] = {r0, r1, r2};
  EXPECT_EQ(0, MatrixInvert(rows3, 3));
  EXPECT_EQ(0, MatrixInvert(rows3, 0));
  // rows3 holds only three pointers, so a count of 257 has to be refused before the rows are read.
  EXPECT_EQ(0, MatrixInvert(rows3, 257));
}

TEST(EMat4, LookAtRoundTripsAndViewsDownMinusZ) {
  const EVec3 eye(3, -4, 2), target(0, 1, 1), up(0, 0, 1);
  EMat4 cam;
  cam.LookAtPos(eye, target, up);
  EVec3 e, t, u;
  cam.GetLookAtPos(e, t, u);
  // The eye is stored in row 3 and read back without arithmetic, hence the tolerance of 0.
  ExpectVecNear(eye, e, 0);
  // target comes back one unit from the eye along the line of sight
  EVec3 dir = target - eye;
  dir.Normalize();
  ExpectVecNear(eye + dir, t);
  // The up vector returned is the one made perpendicular to the line of sight, not the (0, 0, 1)
  // passed in, so only its side and its right angle are checked.
  EXPECT_GT(u.z, 0.0f);
  EXPECT_NEAR(0.0f, u * dir, 1e-6f);

  EMat4 view;
  view.LookAt(eye, target, up);
  ExpectVecNear(EVec3(0, 0, 0), eye * view, 1e-5f);
  const float dist = (target - eye).Mag();
  // The target lies (-3, 5, -1) from the eye, so it must appear about 5.92 units down the negative
  // z axis.
  ExpectVecNear(EVec3(0, 0, -dist), target * view, 1e-4f);
}

TEST(EMat4, LookAtDirectTurnsByTheFraction) {
  const EVec3 from(1, 0, 0), to(0, 1, 0);
  EMat4 m;
  m.LookAtDirect(from, to, 1.0f);
  ExpectVecNear(to, m.VectorRotate(from));
  m.LookAtDirect(from, to, 0.5f);
  // Half of the 90 degrees between the directions is 45, whose sine and cosine are both 0.7071.
  ExpectVecNear(EVec3(0.70710678f, 0.70710678f, 0), m.VectorRotate(from));
  // Equal directions give the identity, with no NaN from the rounding of the dot product.
  EVec3 d(0.3f, 0.4f, 0.5f);
  d.Normalize();
  m.LookAtDirect(d, d, 1.0f);
  ExpectMatNear(Identity(), m, 1e-6f);
  // Opposite directions have no cross product: the rotation is about y.
  m.LookAtDirect(from, -from, 1.0f);
  ExpectVecNear(-from, m.VectorRotate(from), 1e-5f);
  EXPECT_NEAR(1.0f, m[1][1], 1e-6f);
}

// Does the division by w that the EVec3 transform leaves out.
EVec3 ProjectRow(const EMat4& m, const EVec3& p) {
  const EVec4 h = EVec4(p) * m;
  return EVec3(h.x / h.w, h.y / h.w, h.z / h.w);
}

TEST(EMat4, ProjectionsAgreeWithTheMatrixLibraryTransposed) {
  EMat4 p;
  p.Projection(90, 2, 1, 100);
  ExpectVecNear(EVec3(0, 0, -1), ProjectRow(p, EVec3(0, 0, -1)));
  ExpectVecNear(EVec3(0, 0, 0), ProjectRow(p, EVec3(0, 0, -100)), 1e-5f);
  // At 90 degrees and a depth of 10 the view is 10 high and 20 wide on each side of the centre, so
  // (20, 10) is its corner. Depth depends on z alone and is taken from the point on the axis.
  ExpectVecNear(EVec3(1, 1, ProjectRow(p, EVec3(0, 0, -10)).z), ProjectRow(p, EVec3(20, 10, -10)));
  Mtx44 c;
  C_MTXPerspective(c, 90, 2, 1, 100);
  // The indices are exchanged because the library's matrices transform column vectors.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(c[j][i], p[i][j], 1e-5f) << i << j;

  EMat4 o;
  o.Ortho(-20, 40, -10, 10, 1, 101);
  ExpectVecNear(EVec3(-1, -1, -1), ProjectRow(o, EVec3(-20, -10, -1)));
  ExpectVecNear(EVec3(1, 1, 0), ProjectRow(o, EVec3(40, 10, -101)));
  // C_MTXOrtho takes top and bottom before left and right, unlike Ortho.
  C_MTXOrtho(c, 10, -10, -20, 40, 1, 101);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(c[j][i], o[i][j], 1e-6f) << i << j;
}

TEST(EMat4, HeadingPitchRollOfSingleRotations) {
  struct Case {
    void (EMat4::*rotate)(float);
    int which;  // 0 heading, 1 pitch, 2 roll
  };
  const Case cases[] = {{&EMat4::RotateY, 0}, {&EMat4::RotateX, 1}, {&EMat4::RotateZ, 2}};
  for (const Case& c : cases) {
    // The angles stay within a quarter turn, the range in which GetHPR can return a pitch
    // unchanged.
    for (float a : {-1.2f, 0.3f, 1.0f}) {
      EMat4 m;
      (m.*c.rotate)(a);
      float hpr[3];
      m.GetHPR(hpr[0], hpr[1], hpr[2]);
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(k == c.which ? a : 0.0f, hpr[k], 1e-5f) << c.which << " " << a;
    }
  }
}

TEST(EMat4, BlendsAndAxisRotation) {
  EMat4 a, b;
  a.RotateZ(0.2f);
  b.RotateZ(1.0f);
  // Halfway between the two the angle is 0.6 and the translation is half of this one, (2, 4, -1).
  b.PostTranslate(4, 8, -2);
  EMat4 mid, expected;
  expected.RotateZ(0.6f);
  expected.PostTranslate(2, 4, -1);
  mid.BlendQuat(0.5f, a, b);
  ExpectMatNear(expected, mid, 1e-5f);
  mid.BlendEuler(0.0f, a, b);
  ExpectMatNear(a, mid, 1e-6f);
  mid.BlendEuler(0.5f, a, b);
  // At the midpoint, blending rows of equal length lands on the bisector, so this agrees with the
  // quaternion blend; at other fractions the two can differ.
  ExpectMatNear(expected, mid, 1e-5f);

  EMat4 r;
  r.RotateZ(0.7f);
  EXPECT_NEAR(0.7f, r.ExtractAxisRotation(EVec3(0, 0, 1)), 1e-5f);
  // The same turn seen along the reversed axis has the opposite sign.
  EXPECT_NEAR(-0.7f, r.ExtractAxisRotation(EVec3(0, 0, -1)), 1e-5f);
  EXPECT_NEAR(0.0f, r.ExtractAxisRotation(EVec3(1, 0, 0)), 1e-6f);
}

}  // namespace

namespace {

TEST(EMat4, MatricesOfTheirOwnAreAlignedOnTheMainHeap) {
  EMat4* m[3];
  // All three matrices are alive at once, so an alignment met by one lucky address is less likely
  // to pass.
  for (EMat4*& p : m) {
    p = new EMat4;
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % 16);
    p->Id();
  }
  EXPECT_EQ(1.0f, (*m[2])[3][3]);
  for (EMat4* p : m) delete p;
}

}  // namespace
