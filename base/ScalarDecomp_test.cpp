#include "base/ScalarDecomp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/AnimChannelTestBits.h"

namespace {

using animbits::BitWriter;

struct ScalarKey {
  uint32_t t;
  int32_t bias;
  uint32_t v;
};

void WriteScalar(BitWriter& w, const std::vector<ScalarKey>& keys, int wt, int ws, int wv,
                 float range, float minimum) {
  const int wvBits = wv == 0 ? 32 : wv;
  w.Put(uint32_t(keys.size()), 20)
      .Put(wt, 5)
      .Put(ws, 5)
      .Put(wv, 5)
      .PutFloat(range)
      .PutFloat(minimum);
  for (const ScalarKey& k : keys) w.Put(k.t, wt).PutSigned(k.bias, ws).Put(k.v, wvBits);
}

TEST(ScalarDecompTest, ValuesScaleIntoTheRange) {
  const struct {
    int wv;
    float range, minimum;
    uint32_t raw;
    float expected;
  } cases[] = {
      {4, 1.5f, -0.5f, 15, 1.0f},
      {9, 1.0f, 0.0f, 73, 73.0f / 511.0f},
      {0, 4.0f, 1.0f, animbits::FloatBits(0.25f),
       2.0f},  // width 32: the float times the range plus the minimum
  };
  for (const auto& c : cases) {
    BitWriter w;
    WriteScalar(w, {{0, 0, c.raw}, {1, 0, c.raw}}, 2, 0, c.wv, c.range, c.minimum);
    EBitArray bits;
    w.Load(bits);
    ScalarDecomp d;
    d.Init(&bits, 0);
    ASSERT_TRUE(d.HasData());
    ScalarKeyframe k;
    d.GetKeyframe(1, k);
    EXPECT_EQ(2, k.frame);
    EXPECT_FLOAT_EQ(c.expected, k.value);
    EXPECT_FLOAT_EQ(c.expected, d.GetFrame(1.3f));
  }
}

class ScalarChannelTest : public ::testing::Test {
 protected:
  // Keys 0, 10, 2, 8 (of 15 over 0 .. 1.5) at frames 0, 6, 12, 18: a curve that bends at each key.
  void SetUp() override {
    BitWriter w;
    w.Put(0, 11);
    WriteScalar(w, {{0, 0, 0}, {5, 0, 10}, {5, 3, 2}, {5, -2, 8}}, 3, 3, 4, 1.5f, 0.0f);
    w.Load(m_bits);
    m_d.Init(&m_bits, 11);
  }
  float Key(int k) {
    ScalarKeyframe key;
    m_d.GetKeyframe(k, key);
    return key.value;
  }
  EBitArray m_bits;
  ScalarDecomp m_d;
};

TEST_F(ScalarChannelTest, FrameByFramePlaybackIsTheSameEveryWay) {
  ASSERT_EQ(19, m_d.GetTotalFrames());
  // Segments of 6 frames: steps of a quarter frame never skip the tangents (long jumps would).
  animbits::PlayAllWays(
      m_d, m_d.GetTotalFrames(),
      [](float ref, float got, float t, const char* way) {
        EXPECT_NEAR(ref, got, 1e-5f) << way << " t=" << t;
      },
      false);
  EXPECT_FALSE(m_d.TangentsSkipped());
}

TEST_F(ScalarChannelTest, LargeStepsInterpolateLinearly) {
  // From frame 1 straight to frame 8 (segment 6..12): 7 frames >= 2, the tangents are skipped.
  m_d.Reset();
  m_d.GetFrame(1.0f);
  const float v = m_d.GetFrame(8.0f);
  EXPECT_TRUE(m_d.TangentsSkipped());
  EXPECT_FLOAT_EQ(Key(1) + (Key(2) - Key(1)) * (2.0f / 6.0f), v);
  // Backwards by more than a third of segment 0..6: linear too.
  EXPECT_FLOAT_EQ(Key(0) + (Key(1) - Key(0)) * 0.5f, m_d.GetFrame(3.0f));
  EXPECT_TRUE(m_d.TangentsSkipped());
  // A small step into the next segment computes the tangents again: the curve is back.
  m_d.GetFrame(5.5f);
  const float curved = m_d.GetFrame(6.5f);
  EXPECT_FALSE(m_d.TangentsSkipped());
  EXPECT_GT(std::fabs(curved - (Key(1) + (Key(2) - Key(1)) * (0.5f / 6.0f))), 1e-3f);
}

TEST(ScalarDecompTest, TwoKeysAreAStraightLine) {
  BitWriter w;
  WriteScalar(w, {{0, 0, 0}, {7, 0, 255}}, 3, 0, 8, 2.0f, -1.0f);
  EBitArray bits;
  w.Load(bits);
  ScalarDecomp d;
  d.Init(&bits, 0);
  for (float t : {0.0f, 1.0f, 3.5f, 6.0f, 8.0f})
    EXPECT_NEAR(-1.0f + 2.0f * t / 8.0f, d.GetFrame(t), 1e-6f) << t;
  EXPECT_EQ(0.0f, d.GetFrame(8.01f));
  EXPECT_EQ(0.0f, d.GetFrame(-0.01f));
}

TEST(ScalarDecompTest, SingleKeyOversizedAndDamagedChannels) {
  BitWriter one;
  WriteScalar(one, {{0, 0, 3}}, 1, 0, 2, 3.0f, 0.0f);
  EBitArray oneBits;
  one.Load(oneBits);
  ScalarDecomp d;
  d.Init(&oneBits, 0);
  EXPECT_FLOAT_EQ(3.0f, d.GetFrame(0.0f));

  // 32,768 frames do not fit the 16-bit frame count; neither do records past the array.
  BitWriter longOne;
  WriteScalar(longOne, {{0, 0, 1}, {32767, 0, 2}}, 15, 0, 2, 1.0f, 0.0f);
  EBitArray longBits;
  longOne.Load(longBits);
  BitWriter cut;
  cut.Put(5, 20).Put(1, 5).Put(0, 5).Put(8, 5).PutFloat(1.0f).PutFloat(0.0f).Put(0, 20);
  EBitArray cutBits;
  cut.Load(cutBits);
  for (EBitArray* bits : {&longBits, &cutBits}) {
    ScalarDecomp e;
    e.Init(bits, 0);
    EXPECT_FALSE(e.HasData());
    EXPECT_EQ(0.0f, e.GetFrame(1.0f));
  }
}

}  // namespace
