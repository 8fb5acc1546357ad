#include "base/ERotDecomp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/AnimChannelTestBits.h"
#include "base/memory/ProtectedAllocPool.h"

namespace {

using animbits::BitWriter;

struct RotKey {
  uint32_t t;
  int32_t bias;
  bool smooth;
  uint32_t x, y, z;  // raw fields (two's complement for Wc < 32, float bits for 32)
  bool negW;
};

// Writes a rotation channel (without its selector bit) at the writer's position.
void WriteRot(BitWriter& w, const std::vector<RotKey>& keys, int wt, int ws, int wc) {
  const int wcBits = wc == 0 ? 32 : wc;
  w.Put(uint32_t(keys.size()), 20).Put(wt, 5).Put(ws, 5).Put(wc, 5);
  for (const RotKey& k : keys) {
    w.Put(k.t, wt).PutSigned(k.bias, ws).Put(k.smooth, 1);
    w.Put(k.x, wcBits).Put(k.y, wcBits).Put(k.z, wcBits).Put(k.negW, 1);
  }
}

// A unit rotation quantised to 15-bit components (w rebuilt by the decoder, its sign stored).
RotKey Quantised(uint32_t t, int32_t bias, bool smooth, const EVec3& axis, float angle) {
  EQuat q(axis, angle);
  q.Normalize();
  const float scale = 16383.0f;
  return {t,
          bias,
          smooth,
          uint32_t(int32_t(std::lround(q.x * scale))),
          uint32_t(int32_t(std::lround(q.y * scale))),
          uint32_t(int32_t(std::lround(q.z * scale))),
          q.w < 0.0f};
}

void ExpectQuatNear(const EQuat& a, const EQuat& b, float tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
  EXPECT_NEAR(a.w, b.w, tol) << what;
}

TEST(ERotDecompTest, KeysDecodeAtAnyStartBitIncludingFieldsAcrossWords) {
  // Components of 11 bits (scale 1/1023), biases of 4 bits (scale 1/7). Starting positions put the
  // width fields and records across word boundaries (a start at 0 splits the 5-bit width at bit
  // 30).
  const std::vector<RotKey> keys = {
      {0, 7, true, uint32_t(-1023 & 0x7FF), 0, 0, false},  // x = -1, w = 0
      {4, -7, false, 300, uint32_t(-200 & 0x7FF), 100, true},
      {1, 0, true, 0, 0, 0, true},  // w = -1
  };
  for (int start : {0, 1, 29, 31, 33, 64}) {
    BitWriter w;
    w.Put(0, start);
    WriteRot(w, keys, 3, 4, 11);
    EBitArray bits;
    w.Load(bits);
    ERotDecomp d;
    d.Init(&bits, start);
    ASSERT_TRUE(d.HasData()) << start;
    EXPECT_EQ(3, d.GetKeyCount());
    EXPECT_EQ(1 + 5 + 2, d.GetTotalFrames());

    ERotKeyframe k;
    d.GetKeyframe(0, k);
    EXPECT_EQ(0, k.frame);
    EXPECT_FLOAT_EQ(1.0f, k.bias);
    EXPECT_EQ(1, k.smooth);
    ExpectQuatNear(EQuat(-1.0f, 0.0f, 0.0f, 0.0f), k.q, 1e-6f, "key 0");

    d.GetKeyframe(1, k);
    EXPECT_EQ(5, k.frame);
    EXPECT_FLOAT_EQ(-1.0f, k.bias);
    EXPECT_EQ(0, k.smooth);
    const float x = 300.0f / 1023.0f, y = -200.0f / 1023.0f, z = 100.0f / 1023.0f;
    ExpectQuatNear(EQuat(x, y, z, -std::sqrt(1.0f - (x * x + y * y + z * z))), k.q, 1e-6f, "key 1");

    d.GetKeyframe(2, k);
    EXPECT_EQ(7, k.frame);
    ExpectQuatNear(EQuat(0.0f, 0.0f, 0.0f, -1.0f), k.q, 0.0f, "key 2");
  }
}

// The first keyframe of the channel written from bit 0.
ERotKeyframe FirstKeyframe(const BitWriter& w) {
  EBitArray bits;
  w.Load(bits);
  ERotDecomp d;
  d.Init(&bits, 0);
  ERotKeyframe k;
  d.GetKeyframe(0, k);
  return k;
}

TEST(ERotDecompTest, WidthFieldSplitAcrossTheFirstWordBoundary) {
  // The component width 13 = 0b01101 at bit 30: bits 30 and 31 of word 0 hold 0b01, bits 0 to 2 of
  // word 1 hold 0b011.
  BitWriter w;
  WriteRot(w, {{0, 0, false, 1, 2, 3, false}, {0, 0, false, 0, 0, 0, false}}, 1, 0, 13);
  EXPECT_EQ(1u, (w.Words()[0] >> 30) & 3u);
  EXPECT_EQ(3u, w.Words()[1] & 7u);
  const ERotKeyframe k = FirstKeyframe(w);
  EXPECT_FLOAT_EQ(1.0f / 4095.0f, k.q.x);
  EXPECT_FLOAT_EQ(3.0f / 4095.0f, k.q.z);
}

TEST(ERotDecompTest, WIsRebuiltFromTheUnitLength) {
  const struct {
    RotKey key;
    int wc;
    EQuat expected;
  } cases[] = {
      // x^2 + y^2 + z^2 >= 1: w is 0 whatever the sign bit holds.
      {{0, 0, false, 127, 0, 0, false}, 8, {1.0f, 0.0f, 0.0f, 0.0f}},
      {{0, 0, false, 127, 0, 0, true}, 8, {1.0f, 0.0f, 0.0f, 0.0f}},
      {{0, 0, false, 127, 127, 0, true}, 8, {1.0f, 1.0f, 0.0f, 0.0f}},
      // Width 32: the components are the stored floats as they are.
      {{0, 0, false, animbits::FloatBits(0.6f), animbits::FloatBits(0.0f),
        animbits::FloatBits(0.0f), false},
       0,
       {0.6f, 0.0f, 0.0f, 0.8f}},
      {{0, 0, false, animbits::FloatBits(0.0f), animbits::FloatBits(-0.8f),
        animbits::FloatBits(0.0f), true},
       0,
       {0.0f, -0.8f, 0.0f, -0.6f}},
  };
  for (const auto& c : cases) {
    BitWriter w;
    WriteRot(w, {c.key, {0, 0, false, 0, 0, 0, false}}, 1, 0, c.wc);
    const ERotKeyframe k = FirstKeyframe(w);
    ExpectQuatNear(c.expected, k.q, 1e-6f, "record");
  }
}

class RotChannelTest : public ::testing::Test {
 protected:
  // Six keys about changing axes, gaps of 1 to 7 frames, mixed smooth flags and biases.
  void SetUp() override {
    const EVec3 ax(0.0f, 1.0f, 0.0f), az(0.0f, 0.0f, 1.0f), diag(0.57735f, 0.57735f, 0.57735f);
    m_keys = {Quantised(0, 0, true, ax, 0.0f),   Quantised(3, 5, true, ax, 0.9f),
              Quantised(0, -3, false, az, 0.4f), Quantised(6, 0, true, diag, 1.7f),
              Quantised(2, 7, true, diag, 2.5f), Quantised(4, -7, false, ax, -0.3f)};
    BitWriter w;
    WriteRot(w, m_keys, 3, 4, 15);
    w.Load(m_bits);
    m_d.Init(&m_bits, 0);
  }
  std::vector<RotKey> m_keys;
  EBitArray m_bits;
  ERotDecomp m_d;
};

TEST_F(RotChannelTest, FramesAndNeutralValuesOutsideTheChannel) {
  ASSERT_TRUE(m_d.HasData());
  EXPECT_EQ(1 + 4 + 1 + 7 + 3 + 5, m_d.GetTotalFrames());
  const float last = float(m_d.GetTotalFrames() - 1);
  for (float t : {-0.001f, last + 0.001f, -50.0f, 1e9f, std::nanf("")}) {
    const EQuat q = m_d.GetFrame(t);
    EXPECT_TRUE(q.IsId()) << t;
  }
  // The last frame is the last key; each key frame gives that key.
  ERotKeyframe k;
  for (int i = 0; i < 6; ++i) {
    m_d.GetKeyframe(i, k);
    EQuat expected = k.q;
    expected.Normalize();
    ExpectQuatNear(expected, m_d.GetFrame(float(k.frame)), 2e-6f, "key frame");
  }
  EXPECT_EQ(last, float(k.frame));

  ERotDecomp uninitialised;
  EXPECT_TRUE(uninitialised.GetFrame(0.0f).IsId());
}

TEST_F(RotChannelTest, SameValueForwardsBackwardsAndAfterReset) {
  animbits::PlayAllWays(m_d, m_d.GetTotalFrames(),
                        [](const EQuat& ref, const EQuat& got, float t, const char* way) {
                          ExpectQuatNear(ref, got, 2e-6f, way);
                        });
}

TEST_F(RotChannelTest, PlainSegmentsAreNormalisedLerpsAndSmoothOnesBend) {
  // The same keys with every smooth flag cleared: each segment is exactly the normalised lerp of
  // its two keys. With the flags (keys 3 and 4 are smooth) the segment between them leaves that
  // chord.
  std::vector<RotKey> plain = m_keys;
  for (RotKey& k : plain) k.smooth = false;
  BitWriter w;
  WriteRot(w, plain, 3, 4, 15);
  EBitArray bits;
  w.Load(bits);
  ERotDecomp d;
  d.Init(&bits, 0);
  ERotKeyframe a, b;
  d.GetKeyframe(3, a);
  d.GetKeyframe(4, b);
  for (float u : {0.25f, 0.5f, 0.75f}) {
    const float t = float(a.frame) + u * float(b.frame - a.frame);
    EQuat expected;
    expected.LinearBlend(u, a.q, b.q);
    ExpectQuatNear(expected, d.GetFrame(t), 1e-6f, "plain");
    // The smooth channel departs from the chord inside the segment.
    const EQuat bent = m_d.GetFrame(t);
    const float away =
        std::fmax(std::fmax(std::fabs(bent.x - expected.x), std::fabs(bent.y - expected.y)),
                  std::fmax(std::fabs(bent.z - expected.z), std::fabs(bent.w - expected.w)));
    EXPECT_GT(away, 1e-3f) << u;
  }
}

TEST(ERotDecompTest, SingleKeyAndDamagedChannels) {
  // One key at the very end of the array: frame 0 is the key, and nothing past its record is read.
  BitWriter w;
  WriteRot(w, {{0, 0, true, 0, 0, 8191, false}}, 2, 0, 14);
  EBitArray bits;
  w.Load(bits);
  ERotDecomp d;
  d.Init(&bits, 0);
  ASSERT_TRUE(d.HasData());
  const EQuat q = d.GetFrame(0.0f);
  EXPECT_FLOAT_EQ(1.0f, q.z);
  EXPECT_TRUE(d.GetFrame(0.5f).IsId());

  // A key count beyond the array, no keys, and a start beyond the array leave the decoder empty.
  BitWriter big;
  big.Put(1000, 20).Put(3, 5).Put(0, 5).Put(8, 5).Put(0, 100);
  EBitArray bigBits;
  big.Load(bigBits);
  BitWriter none;
  WriteRot(none, {}, 1, 1, 8);
  EBitArray noneBits;
  none.Load(noneBits);
  const struct {
    EBitArray* bits;
    int position;
  } damaged[] = {{&bigBits, 0}, {&noneBits, 0}, {&bits, 40}, {&bits, -3}, {nullptr, 0}};
  for (const auto& c : damaged) {
    ERotDecomp e;
    e.Init(c.bits, c.position);
    EXPECT_FALSE(e.HasData());
    EXPECT_TRUE(e.GetFrame(0.0f).IsId());
  }
}

TEST(ERotDecompTest, CacheHoldsTheLastFourKeysAndResetEmptiesIt) {
  BitWriter w;
  std::vector<RotKey> keys;
  for (uint32_t i = 0; i < 6; ++i) keys.push_back({0, 0, false, i * 100, 0, 0, false});
  WriteRot(w, keys, 1, 0, 12);
  EBitArray bits;
  w.Load(bits);
  ERotDecomp d;
  d.Init(&bits, 0);
  ERotKeyframe k;
  for (int i = 0; i < 6; ++i) d.GetKeyframe(i, k);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(i >= 2, d.GetCachedKeyFrame(i) != nullptr) << i;
  EXPECT_EQ(3, d.GetCachedKeyFrame(3)->frame);
  d.Reset();
  // Reset empties the cache, then reading the first segment caches keys 0 and 1 again.
  EXPECT_EQ(nullptr, d.GetCachedKeyFrame(4));
  EXPECT_NE(nullptr, d.GetCachedKeyFrame(0));
  EXPECT_NE(nullptr, d.GetCachedKeyFrame(1));
}

TEST(ERotDecompTest, DecodersComeFromTheirPoolThenFromTheMainHeap) {
  ProtectedAllocPool& pool = ERotDecomp::Pool();
  EXPECT_EQ(uint32_t(ERotDecomp::kPoolBlocks), pool.GetBlockCount());
  EXPECT_EQ(uint32_t(sizeof(ERotDecomp)), pool.GetBlockSize());
  std::vector<ERotDecomp*> made;
  for (int i = 0; i < ERotDecomp::kPoolBlocks; ++i) {
    made.push_back(new ERotDecomp);
    ASSERT_TRUE(pool.BlockIsInPool(made.back())) << i;
  }
  ERotDecomp* extra = new ERotDecomp;
  EXPECT_FALSE(pool.BlockIsInPool(extra));
  EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(extra) % 16);
  EXPECT_TRUE(extra->GetFrame(0.0f).IsId());
  delete extra;
  delete made.back();
  made.pop_back();
  ERotDecomp* again = new ERotDecomp;
  EXPECT_TRUE(pool.BlockIsInPool(again));
  delete again;
  for (ERotDecomp* d : made) delete d;
}

}  // namespace
