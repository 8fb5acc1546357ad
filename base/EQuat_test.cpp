#include "base/EQuat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "base/EMat4.h"

namespace {

// A small generator of our own, so that these tests do not touch the engine's random state.
struct TestRandom {
  uint32_t s = 12345;
  float Next() {  // in [-1, 1)
    s = s * 1664525u + 1013904223u;
    return float(s >> 8) / float(1u << 23) - 1.0f;
  }
  EQuat Unit() {
    EQuat q(Next(), Next(), Next(), Next());
    q.Normalize();
    return q;
  }
};

void ExpectQuatNear(const EQuat& a, const EQuat& b, float tol = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
  EXPECT_NEAR(a.w, b.w, tol);
}

// q and -q are the same rotation.
void ExpectSameRotation(const EQuat& a, const EQuat& b, float tol = 1e-5f) {
  if (a.Dot(b) < 0.0f) {
    EQuat n = b;
    n.Negate();
    ExpectQuatNear(a, n, tol);
  } else {
    ExpectQuatNear(a, b, tol);
  }
}

EQuat AboutZ(float a) { return EQuat(EVec3(0, 0, 1), a); }

TEST(EQuat, ProductMatchesTheMatrixProduct) {
  TestRandom rnd;
  for (int i = 0; i < 200; ++i) {
    const EQuat p = rnd.Unit(), q = rnd.Unit();
    EMat4 mp, mq, mpq;
    p.ToMat4(mp);
    q.ToMat4(mq);
    (p * q).ToMat4(mpq);
    const EMat4 prod = mp * mq;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) ASSERT_NEAR(prod[r][c], mpq[r][c], 2e-6f) << i << " " << r << c;
  }
}

TEST(EQuat, EulerFormsAgreeAndFollowXThenYThenZ) {
  const float angles[][3] = {{0, 0, 0},    {0.3f, 0, 0},        {0, -0.8f, 0},
                             {0, 0, 2.0f}, {0.3f, -0.8f, 2.0f}, {3.0f, 1.4f, -2.5f}};
  for (const auto& a : angles) {
    EQuat product, closed;
    product.Set(a[0], a[1], a[2]);
    closed.SetEuler(a[0], a[1], a[2]);
    ExpectQuatNear(product, closed, 2e-6f);
    // As matrices: X first, then Y, then Z.
    EMat4 rx, ry, rz, m;
    rx.RotateX(a[0]), ry.RotateY(a[1]), rz.RotateZ(a[2]);
    closed.ToMat4(m);
    const EMat4 expected = rx * ry * rz;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(expected[r][c], m[r][c], 2e-6f);
  }
}

TEST(EQuat, MatrixRoundTripCoversEveryBranch) {
  // Rotations by large angles about each axis make the trace negative with each diagonal element
  // the largest in turn; the small rotation takes the positive-trace branch.
  const EQuat cases[] = {EQuat(EVec3(0.6f, 0.0f, 0.8f), 0.4f), EQuat(EVec3(1, 0, 0), 3.0f),
                         EQuat(EVec3(0, 1, 0), 3.0f), EQuat(EVec3(0, 0, 1), 3.0f),
                         EQuat(EVec3(0.48f, 0.6f, 0.64f), 2.9f)};
  for (const EQuat& q : cases) {
    EMat4 m;
    q.ToMat4(m);
    EQuat back;
    back.FromMat4(m);
    ExpectSameRotation(q, back, 2e-6f);
  }
}

TEST(EQuat, NormalizeAndAxisAngle) {
  EQuat z(0, 0, 0, 0);
  z.Normalize();
  EXPECT_TRUE(z.IsId());
  EQuat q(0, 3, 0, 4);
  q.Normalize();
  ExpectQuatNear(EQuat(0, 0.6f, 0, 0.8f), q, 1e-7f);

  EVec3 axis;
  float a;
  EQuat(EVec3(0, 0.6f, 0.8f), 1.2f).ToAxisAngle(axis, a);
  EXPECT_NEAR(1.2f, a, 1e-6f);
  EXPECT_NEAR(0.6f, axis.y, 1e-6f);
  EXPECT_NEAR(0.8f, axis.z, 1e-6f);
  EQuat tiny(1e-4f, 0, 0, 1);
  tiny.ToAxisAngle(axis, a);
  EXPECT_EQ(0.0f, a);
  EXPECT_EQ(EVec3(1, 0, 0), axis);
  EXPECT_NEAR(-1.2f, EQuat(EVec3(0, 0.6f, 0.8f), 1.2f).ExtractAxisRotation(EVec3(0, -0.6f, -0.8f)),
              1e-6f);
}

TEST(EQuat, SlerpEndsShortestPathAndLinearFallback) {
  const EQuat a = AboutZ(0.2f), b = AboutZ(1.4f);
  EQuat r;
  r.Slerp(0.0f, a, b);
  ExpectQuatNear(a, r, 0);
  r.Slerp(1.0f, a, b);
  ExpectQuatNear(b, r, 0);
  r.Slerp(0.25f, a, b);
  ExpectQuatNear(AboutZ(0.5f), r, 1e-6f);
  r.Blend(0.5f, a, b);
  ExpectQuatNear(AboutZ(0.8f), r, 1e-6f);

  // The negated end is the same rotation: Slerp takes the short way, SlerpNoInvert does not.
  EQuat nb = b;
  nb.Negate();
  r.Slerp(0.25f, a, nb);
  ExpectQuatNear(AboutZ(0.5f), r, 1e-6f);
  r.Slerp(1.0f, a, nb);
  ExpectQuatNear(b, r, 0);  // t = 1 gives b after the negation
  r.SlerpNoInvert(1.0f, a, nb);
  ExpectQuatNear(nb, r, 0);
  r.SlerpNoInvert(0.5f, a, b);
  ExpectQuatNear(AboutZ(0.8f), r, 1e-6f);

  // Opposite inputs become equal after the negation.
  EQuat na = a;
  na.Negate();
  r.Slerp(0.5f, a, na);
  ExpectSameRotation(a, r, 1e-6f);

  // Nearly equal inputs (dot >= 0.999) take the normalised linear path.
  const EQuat c = AboutZ(0.2f), d = AboutZ(0.25f);
  EQuat lin;
  lin.LinearBlend(0.3f, c, d);
  r.Slerp(0.3f, c, d);
  ExpectQuatNear(lin, r, 0);
  EXPECT_NEAR(1.0f, lin.Mag(), 1e-6f);
  EQuat raw;
  raw.LinearBlendNoNormalize(0.5f, EQuat(0, 0, 0, 1), EQuat(0, 0, 1, 0));
  ExpectQuatNear(EQuat(0, 0, 0.5f, 0.5f), raw, 0);
}

TEST(EQuat, ScaleOfARotation) {
  const EQuat q = AboutZ(1.0f);
  EQuat r;
  r.Scale(0.0f, q);
  EXPECT_TRUE(r.IsId());
  r.Scale(1.0f, q);
  ExpectQuatNear(q, r, 0);
  r.Scale(0.5f, q);
  ExpectQuatNear(AboutZ(0.5f), r, 1e-6f);
}

TEST(EQuat, ComponentArithmetic) {
  const EQuat a(1, 2, 3, 4), b(4, 3, 2, 1);
  ExpectQuatNear(EQuat(5, 5, 5, 5), a + b, 0);
  ExpectQuatNear(EQuat(-3, -1, 1, 3), a - b, 0);
  ExpectQuatNear(EQuat(2, 4, 6, 8), 2.0f * a, 0);
  EXPECT_EQ(20.0f, a.Dot(b));
  EXPECT_EQ(30.0f, a.MagSq());
  EQuat c = a;
  c /= 4.0f;
  ExpectQuatNear(EQuat(0.25f, 0.5f, 0.75f, 1.0f), c, 0);
  EQuat id;
  id.Id();
  ExpectQuatNear(a, id * a, 0);
  ExpectQuatNear(a, a * id, 0);
}

}  // namespace
