#include "base/ERotDecomp1Dof.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/AnimChannelTestBits.h"

namespace {

using animbits::BitWriter;

struct AngleKey {
  uint32_t t;
  int32_t bias;
  uint32_t v;  // raw value field (float bits for width 32)
};

void WriteOneAxis(BitWriter& w, const EVec3& axis, const std::vector<AngleKey>& keys, int wt,
                  int ws, int wv, float range, float minimum) {
  const int wvBits = wv == 0 ? 32 : wv;
  w.PutFloat(axis.x).PutFloat(axis.y).PutFloat(axis.z);
  w.Put(uint32_t(keys.size()), 20)
      .Put(wt, 5)
      .Put(ws, 5)
      .Put(wv, 5)
      .PutFloat(range)
      .PutFloat(minimum);
  for (const AngleKey& k : keys) w.Put(k.t, wt).PutSigned(k.bias, ws).Put(k.v, wvBits);
}

// The angle of a rotation about +Z, in (-pi, pi].
float AngleAboutZ(const EQuat& q) { return 2.0f * std::atan2(q.z, q.w); }

TEST(ERotDecomp1DofTest, AnglesScaleIntoTheRangeOrAreRawFloats) {
  const struct {
    int wv;
    float range, minimum;
    uint32_t raw;
    float angle;
  } cases[] = {
      {8, 2.0f, -1.0f, 0, -1.0f},
      {8, 2.0f, -1.0f, 255, 1.0f},
      {10, 3.0f, 0.5f, 341, 0.5f + 341.0f * 3.0f / 1023.0f},
      // Width 32: the stored float is the angle; range and minimum are ignored.
      {0, 100.0f, 100.0f, animbits::FloatBits(-2.25f), -2.25f},
  };
  for (const auto& c : cases) {
    BitWriter w;
    w.Put(0, 7);  // the channel need not start on a word
    WriteOneAxis(w, EVec3(0.0f, 0.0f, 1.0f), {{0, 0, c.raw}, {0, 0, c.raw}}, 1, 0, c.wv, c.range,
                 c.minimum);
    EBitArray bits;
    w.Load(bits);
    ERotDecomp1Dof d;
    d.Init(&bits, 7);
    ASSERT_TRUE(d.HasData());
    EXPECT_FLOAT_EQ(c.angle, d.GetAngle(0)) << c.wv;
    ERotDecomp1DofKeyframe k;
    d.GetKeyframe(1, k);
    EXPECT_EQ(1, k.frame);
    EXPECT_FLOAT_EQ(c.angle, k.angle);
    // The rotation is about the stored axis by the angle.
    const EQuat q = d.GetFrame(0.0f);
    EXPECT_NEAR(std::sin(c.angle / 2), q.z, 1e-6f);
    EXPECT_NEAR(std::cos(c.angle / 2), q.w, 1e-6f);
  }
}

TEST(ERotDecomp1DofTest, KeysAcrossPlusMinusPiTurnTheShortWay) {
  BitWriter w;
  WriteOneAxis(w, EVec3(0.0f, 0.0f, 1.0f),
               {{0, 0, animbits::FloatBits(3.1f)}, {9, 0, animbits::FloatBits(-3.1f)}}, 4, 0, 0,
               0.0f, 0.0f);
  EBitArray bits;
  w.Load(bits);
  ERotDecomp1Dof d;
  d.Init(&bits, 0);
  ASSERT_EQ(11, d.GetTotalFrames());
  // From 3.1 through pi to 3.1832 (= -3.1 + 2 pi): about 0.083 radians, never near 0.
  for (int f = 0; f <= 10; ++f) {
    const float expected = 3.1f + (6.2831854f - 6.2f) * float(f) / 10.0f;
    float got = AngleAboutZ(d.GetFrame(float(f)));
    if (got < 0.0f) got += 6.2831854f;
    EXPECT_NEAR(expected, got, 1e-4f) << f;
  }
}

TEST(ERotDecomp1DofTest, BringWithin180Degrees) {
  const float pi = 3.1415927f;
  const struct {
    float a, ref, expected;
  } cases[] = {
      {4.0f, 0.0f, 4.0f - 2 * pi}, {-4.0f, 0.0f, -4.0f + 2 * pi},
      {3.0f, 0.0f, 3.0f},          {20.0f, 0.0f, 20.0f - 6 * pi},
      {0.0f, 3.1f, 0.0f},          {-3.1f, 3.1f, -3.1f + 2 * pi},
  };
  for (const auto& c : cases) {
    float a = c.a;
    ERotDecomp1Dof::BringWithin180Degress(a, c.ref);
    EXPECT_NEAR(c.expected, a, 1e-5f) << c.a << " " << c.ref;
  }
  // Damaged angles end the reduction instead of looping for ever.
  for (float a : {1e30f, -1e30f, INFINITY, -INFINITY, std::nanf("")}) {
    float x = a;
    ERotDecomp1Dof::BringWithin180Degress(x, 0.0f);
    if (std::isfinite(a)) {
      EXPECT_LE(std::fabs(x), 3.1415927f) << a;
    }
  }
  // Near 1e9 a step of 2 pi rounds back to the same float: the reduction still ends.
  float nearHuge = 1e9f + 64.0f;
  ERotDecomp1Dof::BringWithin180Degress(nearHuge, 1e9f);
  EXPECT_EQ(1e9f + 64.0f, nearHuge);
}

class OneAxisChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Angles 0.2, 1.4, 2.9, -2.8 (across pi), -1.0, 0.3 in 12 bits over [-pi, pi]; gaps 1 to 6
    // frames.
    const float range = 6.2831854f, minimum = -3.1415927f;
    auto raw = [&](float a) { return uint32_t(std::lround((a - minimum) / range * 4095.0f)); };
    m_keys = {{0, 0, raw(0.2f)},  {2, 3, raw(1.4f)},  {0, -5, raw(2.9f)},
              {5, 0, raw(-2.8f)}, {3, 7, raw(-1.0f)}, {1, -7, raw(0.3f)}};
    BitWriter w;
    w.Put(0, 3);
    WriteOneAxis(w, EVec3(0.6f, 0.0f, 0.8f), m_keys, 3, 4, 12, range, minimum);
    w.Load(m_bits);
    m_d.Init(&m_bits, 3);
  }
  std::vector<AngleKey> m_keys;
  EBitArray m_bits;
  ERotDecomp1Dof m_d;
};

TEST_F(OneAxisChannelTest, SameRotationForwardsBackwardsAndAfterReset) {
  ASSERT_EQ(1 + 3 + 1 + 6 + 4 + 2, m_d.GetTotalFrames());
  // At a key shared by two segments, playing backwards takes the later segment, whose angles may be
  // a whole turn apart from the earlier one's: the rotation is the same, the quaternion may be
  // negated.
  animbits::PlayAllWays(m_d, m_d.GetTotalFrames(),
                        [](const EQuat& ref, const EQuat& got, float t, const char* way) {
                          EXPECT_NEAR(1.0f, std::fabs(ref.Dot(got)), 1e-5f) << way << " t=" << t;
                        });
}

TEST_F(OneAxisChannelTest, KeysAreHitAndTheOutsideIsTheIdentity) {
  ERotDecomp1DofKeyframe k;
  for (int i = 0; i < 6; ++i) {
    m_d.GetKeyframe(i, k);
    const EQuat q = m_d.GetFrame(float(k.frame));
    const EQuat expected(EVec3(0.6f, 0.0f, 0.8f), k.angle);
    EXPECT_NEAR(1.0f, std::fabs(q.Dot(expected)), 1e-5f) << i;
  }
  EXPECT_EQ(m_d.GetTotalFrames() - 1, k.frame);
  EXPECT_TRUE(m_d.GetFrame(-0.001f).IsId());
  EXPECT_TRUE(m_d.GetFrame(float(m_d.GetTotalFrames() - 1) + 0.001f).IsId());
  ERotDecomp1Dof empty;
  EXPECT_TRUE(empty.GetFrame(0.0f).IsId());
}

TEST(ERotDecomp1DofTest, SingleKeyAndDamagedChannels) {
  BitWriter w;
  WriteOneAxis(w, EVec3(1.0f, 0.0f, 0.0f), {{0, 0, animbits::FloatBits(0.5f)}}, 2, 2, 0, 0.0f,
               0.0f);
  EBitArray bits;
  w.Load(bits);
  ERotDecomp1Dof d;
  d.Init(&bits, 0);
  ASSERT_TRUE(d.HasData());
  EXPECT_NEAR(std::sin(0.25f), d.GetFrame(0.0f).x, 1e-6f);

  BitWriter big;
  WriteOneAxis(big, EVec3(1.0f, 0.0f, 0.0f), {{0, 0, 1}, {0, 0, 2}}, 2, 2, 8, 1.0f, 0.0f);
  EBitArray bigBits;
  big.Load(bigBits);
  bigBits.SetSize(bigBits.GetSize() - 1, 0);  // the last record is cut short
  ERotDecomp1Dof e;
  e.Init(&bigBits, 0);
  EXPECT_FALSE(e.HasData());
  EXPECT_TRUE(e.GetFrame(0.0f).IsId());
}

}  // namespace
