/*
 * Packs keys with the encoder and reads them back through the engine's decoders, which holds
 * writer and readers to one bit layout. The first two tests add several channels to one encoder,
 * copy its words into an EBitArray with Load, and open each decoder at the position its Add call
 * returned. Rotation decoders start one bit later, past the selector bit. The other tests need no
 * decoder: they check which keys are refused and how single values are quantised.
 */
#include "tools/animation/AnimChannelEncoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "base/EBitArray.h"
#include "base/ERotDecomp.h"
#include "base/ERotDecomp1Dof.h"
#include "base/EVec3Decomp.h"
#include "base/EVisInfoDecomp.h"
#include "base/ScalarDecomp.h"

namespace {

// Copies whole words, so the bits of a partly filled last word come along. The array is sized
// first because the copy goes straight into its buffer.
void Load(const AnimChannelEncoder& enc, EBitArray& bits) {
  bits.SetSize(enc.BitCount(), 0);
  std::memcpy(bits.GetBuffer(), enc.Words().data(), enc.Words().size() * 4);
}

// The axis may have any nonzero length. The result must be of unit length, since the decoder
// rebuilds w from x, y and z.
EQuat Axis(float x, float y, float z, float angle) {
  EVec3 axis(x, y, z);
  axis.Normalize();
  EQuat q(axis, angle);
  q.Normalize();
  return q;
}

// Several channels in one stream, each found again at the position the encoder reported, with its
// keys' frames exact and values within the quantisation step.
TEST(AnimChannelEncoderTest, ChannelsDecodeAtTheirReportedPositions) {
  AnimChannelEncoder enc;
  const std::vector<AnimRotationKey> rot = {{0, Axis(0, 1, 0, 0.3f), 0.5f, true},
                                            {7, Axis(1, 1, 0, -2.0f), -0.25f, false},
                                            {9, Axis(0, 0, 1, 3.0f), 0.0f, true}};
  const std::vector<AnimAngleKey> angles = {{0, -3.0f, 0.0f}, {2, 3.1f, 1.0f}, {12, 0.5f, -1.0f}};
  const std::vector<AnimVec3Key> vecs = {{0, EVec3(-1, 2, 300), 0.0f, false},
                                         {4, EVec3(5, 2, -300), 0.5f, true}};
  const std::vector<AnimScalarKey> scalars = {{0, 0.0f}, {1, 1.0f}, {30, 0.25f}};
  const std::vector<bool> visible = {true, false, false, true, true};

  enc.Put(0x5, 3);  // channels need not start on a word
  const int rotPos = enc.AddRotation(rot, {.valueBits = 15, .biasBits = 4});
  const int anglePos =
      enc.AddOneAxisRotation(EVec3(0, 0, 1), angles, {.valueBits = 12, .biasBits = 3});
  const int vecPos = enc.AddVec3(vecs, {.valueBits = 16, .biasBits = 5});
  const int scalarPos = enc.AddScalar(scalars, {.valueBits = 10});
  const int visPos = enc.AddVisibility(visible);
  ASSERT_EQ(3, rotPos);
  EBitArray bits;
  Load(enc, bits);

  // Rotation: selector bit 0, then the channel.
  EXPECT_FALSE(bits.Get(rotPos));
  ERotDecomp r;
  r.Init(&bits, rotPos + 1);
  ASSERT_EQ(3, r.GetKeyCount());
  EXPECT_EQ(10, r.GetTotalFrames());
  for (int k = 0; k < 3; ++k) {
    ERotKeyframe key;
    r.GetKeyframe(k, key);
    EXPECT_EQ(rot[k].frame, key.frame);
    EXPECT_EQ(rot[k].smooth, key.smooth != 0);
    // Four signed bits reach 7, so a step is 1/7: 0.5 becomes 3.5, is rounded to 4 and comes back
    // as about 0.571.
    EXPECT_NEAR(rot[k].bias, key.bias, 1.0f / 7.0f);
    // q and -q are the same rotation, hence the absolute value of the dot product.
    EXPECT_NEAR(1.0f, std::fabs(key.q.Dot(rot[k].q)), 1e-6f) << k;
  }

  EXPECT_TRUE(bits.Get(anglePos));
  ERotDecomp1Dof a;
  a.Init(&bits, anglePos + 1);
  ASSERT_EQ(3, a.GetKeyCount());
  for (int k = 0; k < 3; ++k) {
    ERotDecomp1DofKeyframe key;
    a.GetKeyframe(k, key);
    EXPECT_EQ(angles[k].frame, key.frame);
    // The angles span -3.0 to 3.1, and 12 bits divide those 6.1 radians into 4095 steps.
    EXPECT_NEAR(angles[k].angle, key.angle, 6.1f / 4095.0f);
    EXPECT_NEAR(angles[k].bias, key.bias, 1e-6f);
  }

  EVec3Decomp v;
  v.Init(&bits, vecPos);
  EVec3Keyframe vk;
  v.GetKeyframe(1, vk);
  EXPECT_EQ(4, vk.frame);
  EXPECT_NEAR(5.0f, vk.value.x, 1e-3f);
  // z spans 600, which 16 bits cut into steps of about 0.0092, hence a wider tolerance than for x,
  // which spans 6.
  EXPECT_NEAR(-300.0f, vk.value.z, 1e-2f);
  EXPECT_EQ(1, vk.smooth);

  ScalarDecomp s;
  s.Init(&bits, scalarPos);
  EXPECT_EQ(31, s.GetTotalFrames());
  ScalarKeyframe sk;
  s.GetKeyframe(2, sk);
  EXPECT_EQ(30, sk.frame);
  EXPECT_NEAR(0.25f, sk.value, 1.0f / 1023.0f);

  EVisInfoDecomp vis;
  vis.Init(&bits, visPos);
  for (int f = 0; f < 5; ++f) EXPECT_EQ(visible[f], vis.GetFrame(float(f)));
  EXPECT_EQ(visPos + 5, enc.BitCount());
}

TEST(AnimChannelEncoderTest, RawFloatsRoundTripExactly) {
  AnimChannelEncoder enc;
  const std::vector<AnimVec3Key> vecs = {{0, EVec3(0.1f, -7.25f, 1e6f)},
                                         {3, EVec3(3.3f, 0.0f, -2.5f)}};
  const std::vector<AnimScalarKey> scalars = {{0, 0.123f}, {1, -9.5f}};
  const std::vector<AnimAngleKey> angles = {{0, 1.2345f}, {5, -0.5f}};
  const std::vector<AnimRotationKey> rots = {{0, Axis(1, 2, 3, 0.7f)}, {1, Axis(0, 1, 0, 0.1f)}};
  const int vp = enc.AddVec3(vecs, {.valueBits = 32});
  const int sp = enc.AddScalar(scalars, {.valueBits = 32});
  const int ap = enc.AddOneAxisRotation(EVec3(1, 0, 0), angles, {.valueBits = 32});
  const int rp = enc.AddRotation(rots, {.valueBits = 32});
  EBitArray bits;
  Load(enc, bits);
  EVec3Decomp v;
  v.Init(&bits, vp);
  EXPECT_EQ(vecs[0].value, v.GetFrame(0.0f));
  EXPECT_EQ(vecs[1].value, v.GetFrame(3.0f));
  ScalarDecomp s;
  s.Init(&bits, sp);
  EXPECT_EQ(-9.5f, s.GetFrame(1.0f));
  ERotDecomp1Dof a;
  a.Init(&bits, ap + 1);
  EXPECT_EQ(1.2345f, a.GetAngle(0));
  ERotDecomp r;
  r.Init(&bits, rp + 1);
  ERotKeyframe key;
  r.GetKeyframe(0, key);
  // Stored components must come back unchanged; w is not compared because it is recomputed.
  EXPECT_EQ(rots[0].q.x, key.q.x);
  EXPECT_EQ(rots[0].q.z, key.q.z);
}

TEST(AnimChannelEncoderTest, KeysThatCannotBeEncodedAreRefused) {
  AnimChannelEncoder enc;
  // A gap is stored less one, since frames strictly increase: from 0 to 5 the field holds 4, and
  // two bits reach only 3.
  const struct {
    std::vector<AnimScalarKey> keys;
    AnimChannelWidths widths;
  } cases[] = {
      {{}, {}},                                         // no keys
      {{{1, 0.0f}}, {}},                                // the first key is not at frame 0
      {{{0, 0.0f}, {0, 1.0f}}, {}},                     // frames not increasing
      {{{0, 0.0f}, {5, 1.0f}}, {.frameBits = 2}},       // gap 4 does not fit 2 bits
      {{{0, 0.0f}}, {.valueBits = 33}},                 // value too wide
      {{{0, 0.0f}}, {.valueBits = 8, .biasBits = 32}},  // bias too wide
  };
  for (const auto& c : cases) EXPECT_EQ(-1, enc.AddScalar(c.keys, c.widths));
  EXPECT_EQ(-1, enc.AddRotation({{0, EQuat(0, 0, 0, 1)}}, {.valueBits = 1}));
  // A refused call leaves no bits behind, not even a rotation's selector bit.
  EXPECT_EQ(0, enc.BitCount());
}

TEST(AnimChannelEncoderTest, QuantisationRoundsAndClamps) {
  // The signed scale is 2^(bits-1) - 1, so -1 gives -127 and not -128. 0.5 * 127 = 63.5 goes to
  // 64, and 2.0 stops at the 4-bit limit 7.
  const struct {
    float v;
    int bits;
    int32_t expected;
  } signedCases[] = {
      {1.0f, 8, 127}, {-1.0f, 8, -127}, {0.5f, 8, 64}, {2.0f, 4, 7}, {-0.33f, 16, -10813}};
  for (const auto& c : signedCases)
    EXPECT_EQ(c.expected, AnimChannelEncoder::QuantiseSigned(c.v, c.bits)) << c.v;
  // At 31 bits the scale 0x7FFFFFFF has no exact single-precision value and would round up to
  // 0x80000000, one past the field.
  const struct {
    float u;
    int bits;
    uint32_t expected;
  } unsignedCases[] = {
      {0.0f, 8, 0}, {1.0f, 8, 255}, {0.5f, 1, 1}, {-1.0f, 8, 0}, {1.0f, 31, 0x7FFFFFFFu}};
  for (const auto& c : unsignedCases)
    EXPECT_EQ(c.expected, AnimChannelEncoder::QuantiseUnsigned(c.u, c.bits)) << c.u;
}

}  // namespace
