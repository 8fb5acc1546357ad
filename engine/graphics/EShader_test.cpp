// The platform-neutral shader: alpha-blended passes, the flip-book's frame sequence, scrolling
// offsets brought back into [-1, 1], the update list and cloning through the device.
#include "engine/graphics/EShader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/graphics/GraphicsResourceTestSupport.h"

namespace {

using gfxrestest::ResourceGraphics;

// A pass counts as alpha-blended when state bit 0x0040 is set and one of the two-bit blend fields
// at bits 0-1, 2-3 or 6-7 equals 1. 0x10 puts its 1 in bits 4-5, which do not count, and 0xAA
// holds 2 in each field, so it fails although 0x0048 contains the state bit.
TEST(ShaderTest, APassIsAlphaBlendedWithItsStateBitAndABlendFieldOfOne) {
  const struct {
    uint16_t states;
    uint8_t blend;
    bool alpha;
  } cases[] = {
      {0x0040, 0x44, true},                         // bits 2-3 are 1
      {0x0008, 0x44, false},                        // no blend state
      {0x0040, 0x01, true},  {0x0040, 0x40, true},  // bits 0-1, bits 6-7
      {0x0040, 0x10, false},                        // only bits 4-5 hold a 1
      {0x0048, 0xAA, false},
  };
  for (const auto& c : cases) {
    EShaderDef def;
    def.m_passes[0].m_renderStates = c.states;
    def.m_passes[0].m_blendMode = c.blend;
    EXPECT_EQ(def.m_passes[0].IsAlphaPass(), c.alpha) << c.states << " " << int(c.blend);
    EXPECT_EQ(def.IsAlphaShader(), c.alpha);
  }
  // The defaults matter to other tests here: ClearZTest starts from 0x18 and leaves 0x10.
  EShaderRenderPassDef pass;
  EXPECT_EQ(pass.m_zAlphaBits, 0x18);
  EXPECT_EQ(pass.m_blendMode, 0x44);
  EXPECT_EQ(pass.m_alpha, 255);
  EXPECT_EQ(pass.m_alphaThreshold, 0.5f);
}

class ShaderAnimationTest : public ::testing::Test {
 protected:
  ResourceGraphics m_gfx;
};

// Steps are counted in updates, not in seconds, so 0.1f moves the book as any positive time would.
// With a duration of 2 each entry stays for two updates, except the first 4: the update that
// starts the count already uses up one of its two. After 6 the sequence wraps to 4.
TEST_F(ShaderAnimationTest, FlipBookStepsThroughItsSequenceInWholeUpdates) {
  uint8_t sequence[3] = {4, 5, 6};
  ETexture* frames[7] = {};
  EShaderDef def;
  def.m_surfaceFlags = ShaderSurface::kFlipBook;
  def.m_passes[0].m_frameDuration = 2;
  def.m_passes[0].m_frameCount = 3;
  def.m_passes[0].m_frameSequence = sequence;
  def.m_passes[0].m_frameTextures = frames;
  // Seven textures cover the highest index in the sequence, 6.
  def.m_passes[0].m_frameTextureCount = 7;
  EShader* shader = m_gfx.CreateShader(def);
  ASSERT_NE(shader, nullptr);
  ASSERT_NE(shader->GetShaderUpdate(), nullptr) << "a flip-book is animated";
  std::vector<int> shown;
  for (int i = 0; i < 8; ++i) {
    EShader::UpdateAll(0.1f);
    shown.push_back(shader->GetCurrentFrameTexture());
  }
  EXPECT_EQ(shown, (std::vector<int>{4, 5, 5, 6, 6, 4, 4, 5}));
  // No time, no step; paused, no step either.
  const int position = shader->GetSequencePosition();
  const int counter = shader->GetStepCounter();
  shader->Update(0.0f);
  shader->Update(0.0f);
  EXPECT_EQ(shader->GetSequencePosition(), position);
  EXPECT_EQ(shader->GetStepCounter(), counter);
  shader->SetSurfaceProperty(ShaderSurface::kFlipBookPaused);
  for (int i = 0; i < 4; ++i) shader->Update(1.0f);
  // The pointer is only compared here, so any address that is not null will do.
  EXPECT_EQ(shader->GetSequencePosition(), position);
  // The texture shown is the current frame's; a frame index beyond the frame textures gives none.
  ETexture* marker = reinterpret_cast<ETexture*>(&frames[0]);
  frames[shader->GetCurrentFrameTexture()] = marker;
  EXPECT_EQ(shader->GetTexture(0), marker);
  // The current frame is 5 after the eight updates, so a count of 3 puts it out of reach.
  shader->GetShaderDef().m_passes[0].m_frameTextureCount = 3;
  EXPECT_EQ(shader->GetTexture(0), nullptr);
  shader->GetShaderDef().m_passes[0].m_frameTextures = nullptr;
  EXPECT_EQ(shader->GetTexture(0), nullptr);
  m_gfx.Destroy(shader);
  EXPECT_TRUE(EShader::m_updateList.IsEmpty());
}

TEST_F(ShaderAnimationTest, ScrollOffsetsComeBackIntoTheUnitRange) {
  EShaderDef def;
  def.m_surfaceFlags = ShaderSurface::kScrolling;
  def.m_passCount = 2;
  def.m_passes.Add(EShaderRenderPassDef());
  def.m_passes[0].m_zAlphaBits |= EShaderRenderPassDef::kScrolling;
  def.m_passes[0].m_scrollSpeed = EVec2(0.5f, -0.75f);
  def.m_passes[1].m_scrollSpeed = EVec2(3.0f, 3.0f);  // its scrolling bit is clear
  EShader* shader = m_gfx.CreateShader(def);
  ASSERT_NE(shader->GetShaderUpdate(), nullptr);
  // This reference points into the update record, so it must not be read after
  // RemoveFromUpdateList, which leaves the shader without one.
  const EVec2& offset = shader->GetShaderUpdate()->m_offsets[0];
  const float expectX[] = {0.5f, 1.0f, 0.5f, 1.0f};
  const float expectY[] = {-0.75f, -0.5f, -0.25f, -1.0f};
  for (int i = 0; i < 4; ++i) {
    shader->Update(1.0f);
    EXPECT_FLOAT_EQ(offset.x, expectX[i]) << i;
    EXPECT_FLOAT_EQ(offset.y, expectY[i]) << i;
  }
  EXPECT_EQ(shader->GetShaderUpdate()->m_offsets[1], EVec2(0.0f, 0.0f));
  // A speed so large that adding 1 no longer changes the offset still ends in the range (and
  // ends at all); one that is not finite starts the offset again.
  shader->GetShaderDef().m_passes[0].m_scrollSpeed = EVec2(1.0e30f, -37.25f);
  shader->Update(1.0f);
  EXPECT_GE(offset.x, -1.0f);
  EXPECT_LE(offset.x, 1.0f);
  EXPECT_FLOAT_EQ(offset.y, -0.25f);  // -1 - 37.25 = -38.25, brought back by 37
  shader->GetShaderDef().m_passes[0].m_scrollSpeed = EVec2(INFINITY, 0.0f);
  shader->Update(1.0f);
  EXPECT_EQ(offset.x, 0.0f);
  shader->RemoveFromUpdateList();
  EXPECT_EQ(shader->GetShaderUpdate(), nullptr);
  EXPECT_TRUE(EShader::m_updateList.IsEmpty());
  m_gfx.Destroy(shader);
}

// With a duration of 1 the first update already moves to position 1, whose sequence entry is 0;
// the clone must start from that same position and frame.
TEST_F(ShaderAnimationTest, ClonesCarryTheAnimationStateAndLeaveTheListWhenDestroyed) {
  uint8_t sequence[2] = {1, 0};
  EShaderDef def;
  def.m_surfaceFlags = ShaderSurface::kFlipBook;
  def.m_passes[0].m_frameDuration = 1;
  def.m_passes[0].m_frameCount = 2;
  def.m_passes[0].m_frameSequence = sequence;
  EShader* shader = m_gfx.CreateShader(def);
  shader->Update(1.0f);
  EShader* clone = shader->Clone();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetCurrentFrameTexture(), 0);
  EXPECT_EQ(clone->GetSequencePosition(), 1);
  EXPECT_EQ(clone->GetShaderDef().m_passes[0].m_frameSequence, sequence) << "shared, not copied";
  EXPECT_NE(clone->GetShaderUpdate(), shader->GetShaderUpdate());
  EXPECT_EQ(EShader::m_updateList.GetSize(), 2);
  // Destroying a shader must also clear the static last-set pointer, or it would keep pointing at
  // the destroyed clone.
  EShader::m_gLastShaderSet = clone;
  m_gfx.Destroy(clone);
  EXPECT_EQ(EShader::m_gLastShaderSet, nullptr);
  EXPECT_EQ(EShader::m_updateList.GetSize(), 1);

  EXPECT_TRUE(shader->IsValid());
  m_gfx.Destroy(shader);
}

TEST_F(ShaderAnimationTest, MaterialChangesAndShadowAlphaAreKeptInRange) {
  EShaderDef def;
  def.m_passes.Add(EShaderRenderPassDef());
  def.m_passCount = 2;
  EShader* shader = m_gfx.CreateShader(def);
  EMaterial material;
  material.m_colour0 = EVec4(0.25f, 0.5f, 0.75f, 1.0f);
  shader->ChangeMaterial(material);
  EXPECT_EQ(shader->GetShaderDef().m_material, material);
  // Clearing the test takes bit 0x08 out of 0x18 in both passes and leaves 0x10.
  shader->ClearZTest();
  EXPECT_EQ(shader->GetShaderDef().m_passes[0].m_zAlphaBits, 0x10);
  EXPECT_EQ(shader->GetShaderDef().m_passes[1].m_zAlphaBits, 0x10);
  EXPECT_EQ(shader->GetShaderUpdate(), nullptr) << "not animated";
  // The alpha scales to 127 and drops the fraction: 0.5 gives 63.5, stored as 63. Values outside 0
  // to 1 are clamped first.
  for (const auto& c : {std::pair{0.5f, 63}, {2.0f, 127}, {-1.0f, 0}}) {
    EShader::SetShadowAlpha(c.first);
    EXPECT_EQ(EShader::s_shadowAlpha, c.second) << c.first;
  }
  m_gfx.Destroy(shader);
}

}  // namespace
