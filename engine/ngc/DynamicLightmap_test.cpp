// The software light map: the sphere normal map, the default lights, and the lights drawn into the
// light texture (which lights take part, how they add up).
#include "engine/ngc/DynamicLightmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ngc/ENgcTextureUtil.h"
#include "platform/gx/GXHost.h"
#include "platform/gx/GXTextureDecoder.h"

namespace {

// Restores the light records and the debug override after each case.
class DynamicLightmapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::copy(std::begin(s_lights), std::end(s_lights), m_saved);
    GXHostReset();
    DynamicLightmapInit();
  }
  void TearDown() override {
    std::copy(std::begin(m_saved), std::end(m_saved), s_lights);
    g_bDynamicLightmapOverrideSettings = 0;
    g_uDynamicLightmapLightsActive = 0;
    GXHostRecordCalls(false);
    GXHostClearRecordedCalls();
  }

  // Renders the light map with a white ramp (so every lookup gives the light's colour) and returns
  // the 32 x 32 result as linear RGBA.
  std::vector<uint8_t> RenderWithWhiteRamp() {
    std::vector<uint8_t> ramp(32 * 32 * 4, 0xFF), bump(32 * 32 * 4), result(32 * 32 * 4);
    GenerateSphereBumpMap(bump.data(), 32, 32);
    GXTexObj rampObj, bumpObj;
    GXInitTexObj(&rampObj, ramp.data(), 32, 32, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObj(&bumpObj, bump.data(), 32, 32, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXLoadTexObj(&rampObj, GX_TEXMAP0);
    RenderLightMap_BumpMap(result.data(), 32, 32, bumpObj);
    std::vector<uint8_t> linear(result.size());
    ENgcTextureUtil::SwizzleFromRGBA8(result.data(), 32, 32, linear.data());
    return linear;
  }

  LightmapLight m_saved[kLightmapLightCount];
};

TEST_F(DynamicLightmapTest, SphereMapTexels) {
  std::vector<uint8_t> tiled(32 * 32 * 4), linear(tiled.size());
  GenerateSphereBumpMap(tiled.data(), 32, 32);
  ENgcTextureUtil::SwizzleFromRGBA8(tiled.data(), 32, 32, linear.data());
  // Linear bytes red, green, blue, alpha; alpha and red carry x, green z, blue y.
  const auto texel = [&](int u, int v) { return &linear[(v * 32 + u) * 4]; };
  EXPECT_EQ(std::vector<uint8_t>(texel(16, 16), texel(16, 16) + 4),
            (std::vector<uint8_t>{128, 255, 128, 128}));
  EXPECT_EQ(std::vector<uint8_t>(texel(0, 0), texel(0, 0) + 4),
            (std::vector<uint8_t>{37, 128, 37, 37}));
  // A width that is not a power of two leaves the buffer alone.
  std::vector<uint8_t> untouched(24 * 8 * 4, 0xAB);
  GenerateSphereBumpMap(untouched.data(), 24, 8);
  EXPECT_TRUE(std::all_of(untouched.begin(), untouched.end(), [](uint8_t b) { return b == 0xAB; }));
}

TEST_F(DynamicLightmapTest, DefaultLightsAndWhichLightsAreDrawn) {
  EXPECT_EQ(s_lights[0].colour.r, 0x99);
  EXPECT_EQ(s_lights[0].flags >> LightmapLight::kKindShift, 1u);
  EXPECT_NE(s_lights[0].flags & LightmapLight::kEnabled, 0u);
  EXPECT_EQ(s_lights[0].extra[1], -55.0f);
  for (int i = 1; i < kLightmapLightCount; ++i) {
    EXPECT_EQ(s_lights[i].colour.g, 0x40);
    EXPECT_EQ(s_lights[i].flags & LightmapLight::kEnabled, 0u);
  }
  struct Case {
    uint16_t override, mask;
    uint32_t enabledExtra;  // lights enabled besides light 0
    int quads;
  };
  const Case cases[] = {{0, 0, 0, 1}, {0, 0, (1u << 3) | (1u << 9), 3}, {1, 0x0006, 1u << 3, 2}};
  for (const Case& c : cases) {
    DynamicLightmapInit();
    for (int i = 1; i < kLightmapLightCount; ++i)
      if ((c.enabledExtra >> i) & 1) s_lights[i].flags |= LightmapLight::kEnabled;
    g_bDynamicLightmapOverrideSettings = c.override;
    g_uDynamicLightmapLightsActive = c.mask;
    GXHostRecordCalls(true);
    GXHostClearRecordedCalls();
    std::vector<uint8_t> result(32 * 32 * 4);
    GXTexObj bump{};
    RenderLightMap_BumpMap(result.data(), 32, 32, bump);
    const std::vector<std::string> calls = GXHostRecordedCalls();
    GXHostRecordCalls(false);
    const auto count = [&](const std::string& call) {
      return int(std::count(calls.begin(), calls.end(), call));
    };
    EXPECT_EQ(count("GXBegin(152, 0, 4)"), c.quads) << c.override << " " << c.mask;
    // Additive blending from the second light on, and none again at the end.
    EXPECT_EQ(count("GXSetBlendMode(1, 1, 1, 0)"), c.quads > 1 ? 1 : 0);
    EXPECT_EQ(calls.back(), "GXSetNumChans(1)");
    EXPECT_EQ(count("GXSetIndTexMtx(1, ptr, 0)"), c.quads);  // scale 64: exponent 0
  }
}

TEST_F(DynamicLightmapTest, LightsAddUpInTheLightTexture) {
  // One light: its colour times the material colour (white, alpha 0x7F), within the embedded
  // frame buffer's 6 bits a channel.
  std::vector<uint8_t> one = RenderWithWhiteRamp();
  EXPECT_NEAR(one[(16 * 32 + 16) * 4], 0x99, 4);
  EXPECT_NEAR(one[(16 * 32 + 16) * 4 + 3], 0x7F, 4);
  // A second light of the same colour adds to it, up to white.
  s_lights[5].colour = kColorLight0Default;
  s_lights[5].flags |= LightmapLight::kEnabled;
  std::vector<uint8_t> two = RenderWithWhiteRamp();
  EXPECT_EQ(two[(16 * 32 + 16) * 4], 0xFF);
}

}  // namespace
