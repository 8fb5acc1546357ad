/*
 * Checks the rendering context by itself: how matrices and colours compose, which calls reach the
 * host, and what happens when the stacks run full. Two callbacks copy each value sent into static
 * lists, which SetUp empties. Tests compare the context's own state with those lists, because the
 * two can differ, as after a colour pop.
 */
#include "ui/player/KelRenderingContext.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "ui/player/KelCIH.h"
#include "ui/player/KelPlayerTestBits.h"

namespace {

struct ContextTestHost {
  // Copies are stored, since the context passes the address of its live value and later calls
  // change it.
  static inline std::vector<KelMatrix> s_matrices;
  static inline std::vector<KelCXForm> s_colours;
};
void ContextTestSetMatrix(KelMatrix* m) { ContextTestHost::s_matrices.push_back(*m); }
void ContextTestSetColour(KelCXForm* cx) { ContextTestHost::s_colours.push_back(*cx); }

class KelRenderingContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ContextTestHost::s_matrices.clear();
    ContextTestHost::s_colours.clear();
    gKelFuncs.setVertexMatrix = ContextTestSetMatrix;
    gKelFuncs.setColourTransform = ContextTestSetColour;
    gIdentityCXForm.m_scale.SetValue(0xFFFFFFFFu);
    gIdentityCXForm.m_translate.SetValue(0);
  }
  // Both words hold one byte a channel with alpha on top, so an add of 0x00C80000 is 200 on
  // channel 1.
  static KelCXForm Colour(uint32_t scale, uint32_t add) {
    KelCXForm cx;
    cx.m_scale.SetValue(scale);
    cx.m_translate.SetValue(add);
    return cx;
  }
  KelTestHost m_host{KelTestHost::kTableOnly};
  KelRenderingContext m_ctx;
};

TEST_F(KelRenderingContextTest, StartsAtTheIdentities) {
  EXPECT_EQ(m_ctx.GetVertexMatrix().a, 1.0f);
  EXPECT_EQ(m_ctx.GetVertexMatrix().d, 1.0f);
  EXPECT_EQ(m_ctx.GetColourTransform().m_scale.GetWord(), 0xFFFFFFFFu);
  EXPECT_EQ(m_ctx.GetColourTransform().m_translate.GetWord(), 0u);
}

TEST_F(KelRenderingContextTest, ColourAppendsMultiplyAndClampTheOffsets) {
  const KelCXForm half = Colour(0x80FFFFFFu, 0x00C80000u);  // alpha x128, red +200
  m_ctx.appendColourTransform(&half);
  EXPECT_EQ(m_ctx.GetColourTransform().m_scale.GetValue(0), 128u);
  EXPECT_EQ(m_ctx.GetColourTransform().m_translate.GetValue(1), 200u);
  m_ctx.appendColourTransform(&half);
  EXPECT_EQ(m_ctx.GetColourTransform().m_scale.GetValue(0), 64u);   // 128 x 128 / 255, truncated
  EXPECT_EQ(m_ctx.GetColourTransform().m_scale.GetValue(1), 255u);
  EXPECT_EQ(m_ctx.GetColourTransform().m_translate.GetValue(1), 255u);  // 400 clamped
  ASSERT_EQ(ContextTestHost::s_colours.size(), 2u);
  // The host gets the composed 64, not the 128 that was appended.
  EXPECT_EQ(ContextTestHost::s_colours[1].m_scale.GetValue(0), 64u);
}

TEST_F(KelRenderingContextTest, ColourPopRestoresWithoutTellingTheHost) {
  const KelCXForm half = Colour(0x80FFFFFFu, 0);
  m_ctx.pushColourTransform();
  m_ctx.appendColourTransform(&half);
  m_ctx.popColourTransform();
  EXPECT_EQ(m_ctx.GetColourTransform().m_scale.GetWord(), 0xFFFFFFFFu);
  ASSERT_EQ(ContextTestHost::s_colours.size(), 1u);  // the host still holds the inner value
  EXPECT_EQ(ContextTestHost::s_colours[0].m_scale.GetValue(0), 128u);
  m_ctx.appendColourTransform(&gIdentityCXForm);  // the shared identity still sends
  ASSERT_EQ(ContextTestHost::s_colours.size(), 2u);
  EXPECT_EQ(ContextTestHost::s_colours[1].m_scale.GetValue(0), 255u);
}

TEST_F(KelRenderingContextTest, MatrixAppendComposesInnermostFirstAndPopSends) {
  const KelMatrix scale2 = {2, 0, 0, 2, 10, 0};
  const KelMatrix move = {1, 0, 0, 1, 5, 7};
  m_ctx.pushVertexMatrix();
  m_ctx.appendVertexMatrix(&scale2);
  m_ctx.appendVertexMatrix(&move);  // applied first: (x + 5) * 2 + 10
  // 5 x 2 + 10 is 20 and 7 x 2 is 14; composed the other way round they would be 15 and 7.
  EXPECT_FLOAT_EQ(m_ctx.GetVertexMatrix().tx, 20.0f);
  EXPECT_FLOAT_EQ(m_ctx.GetVertexMatrix().ty, 14.0f);
  EXPECT_FLOAT_EQ(m_ctx.GetVertexMatrix().a, 2.0f);
  m_ctx.popVertexMatrix();
  EXPECT_FLOAT_EQ(m_ctx.GetVertexMatrix().tx, 0.0f);
  // Two appends and one pop; the push sends nothing.
  ASSERT_EQ(ContextTestHost::s_matrices.size(), 3u);
  EXPECT_FLOAT_EQ(ContextTestHost::s_matrices[2].tx, 0.0f);

  // The shared identity is not multiplied but still sent; an equal copy multiplies to the same.
  const KelMatrix copy = gIdentityMatrix;
  m_ctx.appendVertexMatrix(&gIdentityMatrix);
  m_ctx.appendVertexMatrix(&copy);
  ASSERT_EQ(ContextTestHost::s_matrices.size(), 5u);
  EXPECT_FLOAT_EQ(ContextTestHost::s_matrices[4].a, 1.0f);
  EXPECT_FLOAT_EQ(ContextTestHost::s_matrices[4].tx, 0.0f);
}

TEST_F(KelRenderingContextTest, BoundingRectUnderRotationAndAcrossTwoRects) {
  const KelRect r = {0, 0, 10, 20};
  const KelMatrix rot90 = {0, 1, -1, 0, 0, 0};  // (x, y) -> (-y, x)
  // Starts inside out, so the first corner replaces all four sides.
  KelRect out = {FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
  KelRenderingContext::expandBoundingRect(&r, &rot90, &out);
  // The corners (0,0), (10,0), (0,20) and (10,20) go to (0,0), (0,10), (-20,0) and (-20,10).
  EXPECT_FLOAT_EQ(out.left, -20.0f);
  EXPECT_FLOAT_EQ(out.top, 0.0f);
  EXPECT_FLOAT_EQ(out.right, 0.0f);
  EXPECT_FLOAT_EQ(out.bottom, 10.0f);
  const KelRect second = {5, -3, 6, 1};
  KelRenderingContext::expandBoundingRect(&second, nullptr, &out);
  // The second rect moves the top from 0 to -3 and the right from 0 to 6; its left of 5 and bottom
  // of 1 lie inside what is already covered.
  EXPECT_FLOAT_EQ(out.top, -3.0f);
  EXPECT_FLOAT_EQ(out.right, 6.0f);
  EXPECT_FLOAT_EQ(out.left, -20.0f);
}

TEST_F(KelRenderingContextTest, MultMatrixWithTheSharedIdentityCopies) {
  const KelMatrix m = {1, 2, 3, 4, 5, 6};
  KelMatrix out{};
  KelRenderingContext::multMatrix(&gIdentityMatrix, &m, &out);
  EXPECT_EQ(out.c, 3.0f);
  KelRenderingContext::multMatrix(&m, &gIdentityMatrix, &out);
  EXPECT_EQ(out.ty, 6.0f);
}

// Sixteen levels fit; a seventeenth is counted, its appends ignored, and the pops unwind it so the
// sixteen levels below come back intact.
TEST_F(KelRenderingContextTest, PushesBeyondSixteenAreBoundedAndUnwound) {
  const KelMatrix move = {1, 0, 0, 1, 1, 0};
  const KelCXForm half = Colour(0x80FFFFFFu, 0);
  // Fills both stacks exactly. Each move adds 1 to tx, giving 16, while the colour is pushed but
  // not changed, so its multipliers stay at 255.
  for (int i = 0; i < KelRenderingContext::kStackDepth; ++i) {
    m_ctx.pushVertexMatrix();
    m_ctx.appendVertexMatrix(&move);
    m_ctx.pushColourTransform();
  }
  EXPECT_FALSE(m_ctx.Overflowed());
  EXPECT_FLOAT_EQ(m_ctx.GetVertexMatrix().tx, 16.0f);
  for (int i = 0; i < 3; ++i) {
    m_ctx.pushVertexMatrix();
    m_ctx.pushColourTransform();
    m_ctx.appendVertexMatrix(&move);
    m_ctx.appendColourTransform(&half);
  }
  // The depth is 16 stored plus 3 counted. Had the appends been taken, tx would be 19 and the
  // alpha multiplier 32.
  EXPECT_TRUE(m_ctx.Overflowed());
  EXPECT_EQ(m_ctx.VertexDepth(), 19);
  EXPECT_FLOAT_EQ(m_ctx.GetVertexMatrix().tx, 16.0f);
  EXPECT_EQ(m_ctx.GetColourTransform().m_scale.GetValue(0), 255u);
  // These pops count the excess down and restore nothing, so the values at the limit are
  // unchanged.
  for (int i = 0; i < 3; ++i) {
    m_ctx.popVertexMatrix();
    m_ctx.popColourTransform();
  }
  EXPECT_FALSE(m_ctx.Overflowed());
  EXPECT_FLOAT_EQ(m_ctx.GetVertexMatrix().tx, 16.0f);
  for (int i = 0; i < KelRenderingContext::kStackDepth; ++i) {
    m_ctx.popVertexMatrix();
    m_ctx.popColourTransform();
  }
  // The first push saved the starting identity, so the last pop brings tx back to 0.
  EXPECT_FLOAT_EQ(m_ctx.GetVertexMatrix().tx, 0.0f);
  EXPECT_EQ(m_ctx.VertexDepth(), 0);
  m_ctx.popVertexMatrix();  // an unmatched pop changes nothing
  EXPECT_EQ(m_ctx.VertexDepth(), 0);
}

}  // namespace
