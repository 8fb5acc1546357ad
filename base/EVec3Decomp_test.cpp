/*
 * Writes small vector channels bit by bit and checks the key values, frame numbers and blends that
 * the decoder returns for them. WriteVec lays out the header and the keys; each test loads the
 * bits into an EBitArray, gives it to EVec3Decomp::Init together with the channel's first bit, and
 * then asks for keys or frames. Starts at bit 30 or 45 make fields cross 32-bit word boundaries.
 */
#include "base/EVec3Decomp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/AnimChannelTestBits.h"

namespace {

using animbits::BitWriter;

// One key as it goes into the channel. t holds the distance from the previous key minus one, so a
// key with t = 3 after a key on frame 0 lands on frame 4.
struct VecKey {
  uint32_t t;
  int32_t bias;
  bool smooth;
  uint32_t x, y, z;  // raw fields (float bits for width 32)
};

void WriteVec(BitWriter& w, const std::vector<VecKey>& keys, int wt, int ws, int wc,
              const EVec3& range, const EVec3& minimum) {
  // The five-bit width field cannot hold 32, so 0 stands for it and each component then takes 32
  // bits.
  const int wcBits = wc == 0 ? 32 : wc;
  w.Put(uint32_t(keys.size()), 20).Put(wt, 5).Put(ws, 5).Put(wc, 5);
  // Range and minimum alternate per component: range x, minimum x, range y and so on.
  for (int c = 0; c < 3; ++c) w.PutFloat(range[c]).PutFloat(minimum[c]);
  for (const VecKey& k : keys) {
    w.Put(k.t, wt)
        .PutSigned(k.bias, ws)
        .Put(k.smooth, 1)
        .Put(k.x, wcBits)
        .Put(k.y, wcBits)
        .Put(k.z, wcBits);
  }
}

void ExpectVecNear(const EVec3& a, const EVec3& b, float tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST(EVec3DecompTest, ComponentsScaleIntoTheirRanges) {
  // A negative range runs downwards from the minimum: raw 21 of 63 in z gives 3 - 4 / 3, about
  // 1.667.
  const EVec3 range(2.0f, 10.0f, -4.0f), minimum(-1.0f, 0.0f, 3.0f);
  const struct {
    int wc;
    VecKey key;
    EVec3 expected;
  } cases[] = {
      {6, {0, 0, false, 0, 63, 21}, {-1.0f, 10.0f, 3.0f - 4.0f * 21.0f / 63.0f}},
      {16, {0, 0, true, 65535, 0, 32768}, {1.0f, 0.0f, 3.0f - 4.0f * 32768.0f / 65535.0f}},
      // Width 32: the stored float is still multiplied by the range and offset by the minimum.
      {0,
       {0, 0, false, animbits::FloatBits(0.5f), animbits::FloatBits(-1.0f),
        animbits::FloatBits(2.0f)},
       {0.0f, -10.0f, -5.0f}},
  };
  for (const auto& c : cases) {
    BitWriter w;
    w.Put(0, 30);
    WriteVec(w, {c.key, {3, 0, false, 0, 0, 0}}, 2, 0, c.wc, range, minimum);
    EBitArray bits;
    w.Load(bits);
    EVec3Decomp d;
    d.Init(&bits, 30);
    ASSERT_TRUE(d.HasData());
    EVec3Keyframe k;
    d.GetKeyframe(0, k);
    ExpectVecNear(c.expected, k.value, 1e-5f, "key");
    EXPECT_EQ(c.key.smooth, k.smooth != 0);
    ExpectVecNear(c.expected, d.GetFrame(0.0f), 1e-5f, "frame 0");
    d.GetKeyframe(1, k);
    EXPECT_EQ(4, k.frame);
  }
}

TEST(EVec3DecompTest, TwoKeysFollowTheChordSmoothOrNot) {
  // With two keys both tangents are the chord, so the Hermite curve is the straight line.
  for (bool smooth : {false, true}) {
    BitWriter w;
    WriteVec(w, {{0, 0, smooth, 0, 100, 1000}, {9, 0, smooth, 1000, 500, 0}}, 4, 0, 10,
             EVec3(1000.0f), EVec3(0.0f));
    EBitArray bits;
    w.Load(bits);
    EVec3Decomp d;
    d.Init(&bits, 0);
    // The largest ten-bit value, 1023, maps to the full range of 1000, so one raw step is worth
    // 1000 / 1023.
    const float s = 1000.0f / 1023.0f;
    // The second key's t of 9 puts it on frame 10, hence the division by 10 for the blend factor.
    for (float t : {0.0f, 2.5f, 5.0f, 7.75f, 10.0f}) {
      const float u = t / 10.0f;
      const EVec3 expected(1000.0f * s * u, 100.0f * s + 400.0f * s * u, 1000.0f * s * (1.0f - u));
      ExpectVecNear(expected, d.GetFrame(t), 2e-3f, smooth ? "smooth" : "plain");
    }
  }
}

class VecChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // WriteVec gets 3 bits for t and 12 for a component here, so t must not pass 7 nor a component
    // 4095. The keys fall on frames 0, 5, 6, 13, 16 and 20.
    m_keys = {{0, 0, true, 10, 200, 3000},   {4, 2, true, 900, 100, 50},
              {0, -3, false, 400, 4000, 70}, {6, 0, true, 4095, 0, 2000},
              {2, 7, false, 0, 4095, 4095},  {3, -7, true, 1234, 2345, 3456}};
    BitWriter w;
    w.Put(0, 45);
    WriteVec(w, m_keys, 3, 4, 12, EVec3(2.0f, -6.0f, 100.0f), EVec3(-1.0f, 3.0f, 0.5f));
    w.Load(m_bits);
    m_d.Init(&m_bits, 45);
  }
  std::vector<VecKey> m_keys;
  EBitArray m_bits;
  EVec3Decomp m_d;
};

TEST_F(VecChannelTest, SameValueForwardsBackwardsAndAfterReset) {
  // Each key after the first adds t + 1 frames and frame 0 counts as one, which makes 21.
  ASSERT_EQ(1 + 5 + 1 + 7 + 3 + 4, m_d.GetTotalFrames());
  animbits::PlayAllWays(m_d, m_d.GetTotalFrames(),
                        [](const EVec3& ref, const EVec3& got, float t, const char* way) {
                          ExpectVecNear(ref, got, 1e-4f, way);
                        });
}

TEST_F(VecChannelTest, SmoothSegmentsBendPlainOnesAreLinear) {
  EVec3Keyframe a, b;
  // Keys 4 and 5 are both plain: their segment is the linear blend.
  m_d.GetKeyframe(2, a);
  m_d.GetKeyframe(3, b);
  // Key 2 is plain but key 3 is smooth: that segment uses the curve and leaves the chord.
  const float mid = 0.5f * float(a.frame + b.frame);
  EVec3 chord;
  chord.Blend(0.5f, a.value, b.value);
  const EVec3 bent = m_d.GetFrame(mid);
  EXPECT_GT(std::fabs(bent.x - chord.x) + std::fabs(bent.y - chord.y) + std::fabs(bent.z - chord.z),
            1e-2f);

  m_d.GetKeyframe(4, a);
  m_d.GetKeyframe(5, b);
  ASSERT_EQ(0, a.smooth);
  // Key 5 is smooth: make a copy where both are plain to see the exact blend.
  std::vector<VecKey> plain = m_keys;
  // Only the flag changes, so a and b, read from the first channel, still give the right end
  // values. At u = 0.25 the frame is 16 + 0.25 x 4 = 17.
  plain[5].smooth = false;
  BitWriter w;
  w.Put(0, 45);
  WriteVec(w, plain, 3, 4, 12, EVec3(2.0f, -6.0f, 100.0f), EVec3(-1.0f, 3.0f, 0.5f));
  EBitArray bits;
  w.Load(bits);
  EVec3Decomp d;
  d.Init(&bits, 45);
  for (float u : {0.25f, 0.5f}) {
    EVec3 expected;
    expected.Blend(u, a.value, b.value);
    ExpectVecNear(expected, d.GetFrame(float(a.frame) + u * float(b.frame - a.frame)), 1e-5f,
                  "plain");
  }
}

TEST_F(VecChannelTest, NeutralOutsideAndDamagedChannelsStayEmpty) {
  const float last = float(m_d.GetTotalFrames() - 1);
  // Times from 0 to 20 inclusive have a value; just outside them the answer is the zero vector,
  // not the nearest key.
  for (float t : {-0.001f, last + 0.001f}) EXPECT_EQ(EVec3(0.0f, 0.0f, 0.0f), m_d.GetFrame(t));
  EVec3Keyframe k;
  m_d.GetKeyframe(5, k);
  ExpectVecNear(k.value, m_d.GetFrame(last), 1e-5f, "last");

  EBitArray cut;
  // Five bits less cut into the last key's 12-bit z. Init must then refuse the whole channel
  // rather than keep the five keys that are complete.
  cut.SetSize(m_bits.GetSize() - 5, 0);
  // The element count of the shorter array limits the copy, so it stays within cut's own buffer.
  std::memcpy(cut.GetBuffer(), m_bits.GetBuffer(), size_t(cut.GetElementCount()) * 4);
  EVec3Decomp e;
  e.Init(&cut, 45);
  EXPECT_FALSE(e.HasData());
  EXPECT_EQ(EVec3(0.0f, 0.0f, 0.0f), e.GetFrame(1.0f));
}

}  // namespace
