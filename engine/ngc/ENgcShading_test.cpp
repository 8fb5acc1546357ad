// Whole pictures through the renderer's shading: a lit textured strip, and one scene with a tinted
// textured strip, a strip of two texture layers, a lit dome under two directional and three point
// lights, rectangles, glowing particles and a mosaic, each against a reviewed golden picture.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/core/EClockMan.h"
#include "engine/graphics/GraphicsTestSupport.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/NgcTestSupport.h"
#include "platform/gx/GXGoldenCheck.h"
#include "platform/gx/GXHost.h"
#include "platform/mtx/mtx.h"

namespace {

using gfxtest::ScopedDevice;
using gfxtest::TestGraphics;

constexpr int kShadeWidth = 320;
constexpr int kShadeHeight = 240;

// An 8 x 8 intensity texture: a checker of 2 x 2 squares, or horizontal stripes.
class ShadeTexture : public ngctest::I8TestTexture {
 public:
  explicit ShadeTexture(bool stripes)
      : I8TestTexture([stripes](int x, int y) -> uint8_t {
          const bool on = stripes ? (y / 2) % 2 == 0 : ((x / 2 + y / 2) & 1) != 0;
          return on ? 240 : 60;
        }) {}
};

// Vertices of a strip packet: positions (4 floats), texture coordinates, colours, normals.
struct ShadeStrip {
  std::vector<float> positions, texcoords;
  std::vector<uint8_t> colours;
  std::vector<int8_t> normals;
  void Add(float x, float y, float s, float t, const uint8_t rgba[4], float nx, float ny,
           float nz) {
    positions.insert(positions.end(), {x, y, -1.0f, 0.0f});
    texcoords.insert(texcoords.end(), {s, t});
    colours.insert(colours.end(), rgba, rgba + 4);
    normals.insert(normals.end(), {int8_t(std::lround(nx * 63.0f)), int8_t(std::lround(ny * 63.0f)),
                                   int8_t(std::lround(nz * 63.0f)), 0});
  }
  void Draw() const {
    _ngcRenderer.TriStripPacked(int(positions.size() / 4), positions.data(), texcoords.data(),
                                colours.data(), normals.data(), 0, nullptr, false);
  }
};

// A band from (x, y) w x h, curved about the vertical axis: the normals turn from -1.2 to 1.2
// radians across it.
ShadeStrip ShadeCylinder(float x, float y, float w, float h, const uint8_t rgba[4]) {
  ShadeStrip strip;
  constexpr int kColumns = 12;
  for (int i = 0; i <= kColumns; ++i) {
    const float u = float(i) / kColumns;
    const float angle = -1.2f + 2.4f * u;
    for (int row = 0; row < 2; ++row)
      strip.Add(x + w * u, y + h * float(row), 4.0f * u, 2.0f * float(row), rgba, std::sin(angle),
                0.0f, std::cos(angle));
  }
  return strip;
}

class NgcShadingTest : public testing::Test {
 protected:
  void SetUp() override {
    GXHostReset();
    _ngcRenderer.InitGXVertexFormats();
    _ngcRenderer.ResetExecutionState();
    InitBaseLightObjs();
    _ngcRenderer.SetLights(0, 0, nullptr);
    _ngcRenderer.SetColour(NGCRendererTevImpl::kNoTint);
    m_savedClockMan = _pClockMan;
    _pClockMan = nullptr;
    m_rc.Init(kRCImmediate);
    ngctest::OrthoView(m_rc, kShadeWidth, kShadeHeight, 0.0f, float(kShadeHeight), 0.0f,
                       float(kShadeWidth));
    TRect<float> scissor(0.0f, 0.0f, kShadeWidth - 2.0f, kShadeHeight - 2.0f);
    m_rc.Scissor(&scissor);
    EMat4 identity;
    identity.Id();
    m_rc.ViewMatrix(&identity, 0, 0.0f);
    m_rc.ModelMatrices(&identity, 1);
    m_rc.SetGeometryModes(0);
    // One pass without depth test or blending.
    ENgcRenderer::RenderPass plain;
    plain.flags = 0;
    _ngcRenderer.SetRenderPasses(&plain, 1);
  }
  void TearDown() override {
    _ngcRenderer.SetLights(0, 0, nullptr);
    _ngcRenderer.SetColour(NGCRendererTevImpl::kNoTint);
    EMaterial white;
    _ngcRenderer.SetMaterial(&white);
    _pClockMan = m_savedClockMan;
    m_rc.Terminate();
    delete m_rc.DetachList();
  }
  static void ExpectGolden(const char* name) {
    std::vector<uint8_t> rgb;
    GXDrawDone();
    ASSERT_TRUE(GXHostReadEfb(0, 0, kShadeWidth, kShadeHeight, rgb));
    EXPECT_TRUE(
        gxgolden::MatchesGolden(ngctest::GoldenDir(), name, rgb, kShadeWidth, kShadeHeight));
  }

  TestGraphics m_gfx;
  ScopedDevice m_device{m_gfx};
  ENgcRC m_rc;
  EClockMan* m_savedClockMan = nullptr;
};

// A checkered band curved about the vertical axis, lit by a warm light from the upper left, a blue
// point light in front of its right part and a dim ambient light.
TEST_F(NgcShadingTest, LitStripMatchesTheGoldenPicture) {
  ShadeTexture checker(false);
  m_rc.Texture(&checker, 0);
  ELights lights;
  lights.ambient.colour = EVec3(0.15f, 0.15f, 0.2f);
  lights.dir[0].colour = EVec3(0.7f, 0.55f, 0.35f);
  lights.dir[0].direction = EVec3(0.6f, 0.3f, -0.75f);
  lights.point[0].colour = EVec3(0.2f, 0.4f, 1.0f);
  lights.point[0].position = EVec3(330.0f, 120.0f, 60.0f);
  lights.point[0].range = 300.0f;
  lights.numDirLights = 1;
  lights.numPointLights = 1;
  m_rc.Lights(&lights);
  m_rc.SetGeometryModes(0x8);
  const uint8_t white[4] = {255, 255, 255, 255};
  ShadeCylinder(30.0f, 50.0f, 260.0f, 140.0f, white).Draw();
  m_rc.Texture(nullptr, 0);
  ExpectGolden("ngc_lit_strip");
}

// The scene of every shading path.
TEST_F(NgcShadingTest, SceneMatchesTheGoldenPicture) {
  ShadeTexture checker(false), stripes(true);
  const uint8_t white[4] = {255, 255, 255, 255};

  // A textured strip tinted orange by the overall colour (upper left).
  m_rc.Texture(&checker, 0);
  _ngcRenderer.SetColour(0x00FFB060);
  ShadeCylinder(10.0f, 10.0f, 90.0f, 60.0f, white).Draw();
  _ngcRenderer.SetColour(NGCRendererTevImpl::kNoTint);

  // Two layers: the checker, then stripes mixed in by the second layer's fixed factor (upper
  // middle), the vertices shading blue to yellow.
  ENgcRenderer::RenderPass layers[2];
  layers[0].flags = 0;
  layers[0].rasterModes = 0;
  layers[0].blendEquation = 0x44;
  layers[1].flags = 0;
  layers[1].rasterModes = 0x40;
  layers[1].blendEquation = 0x64;
  layers[1].blendAlpha = 170;
  _ngcRenderer.SetRenderPasses(layers, 2);
  m_rc.Texture(&stripes, 1);
  {
    ShadeStrip strip;
    const uint8_t blue[4] = {90, 140, 255, 255}, yellow[4] = {255, 230, 90, 255};
    for (int i = 0; i <= 1; ++i)
      for (int row = 0; row < 2; ++row)
        strip.Add(115.0f + 90.0f * float(i), 10.0f + 60.0f * float(row), 3.0f * float(i),
                  2.0f * float(row), i == 0 ? blue : yellow, 0.0f, 0.0f, 1.0f);
    strip.Draw();
  }
  m_rc.Texture(nullptr, 1);
  m_rc.Texture(nullptr, 0);
  ENgcRenderer::RenderPass plain;
  plain.flags = 0;
  _ngcRenderer.SetRenderPasses(&plain, 1);

  // A lit dome (right): two directional lights, warm and cool, and red, green and blue point lights
  // in front of it.
  ELights lights;
  lights.ambient.colour = EVec3(0.08f, 0.08f, 0.08f);
  lights.dir[0].colour = EVec3(0.6f, 0.45f, 0.3f);
  lights.dir[0].direction = EVec3(0.5f, 0.5f, -0.7f);
  lights.dir[1].colour = EVec3(0.15f, 0.25f, 0.5f);
  lights.dir[1].direction = EVec3(-0.8f, 0.0f, -0.3f);
  const EVec3 pointColours[3] = {EVec3(1.0f, 0.2f, 0.2f), EVec3(0.2f, 1.0f, 0.2f),
                                 EVec3(0.2f, 0.3f, 1.0f)};
  const EVec3 pointPositions[3] = {EVec3(230.0f, 100.0f, 30.0f), EVec3(290.0f, 110.0f, 30.0f),
                                   EVec3(260.0f, 170.0f, 30.0f)};
  for (int i = 0; i < 3; ++i) {
    lights.point[i].colour = pointColours[i];
    lights.point[i].position = pointPositions[i];
    lights.point[i].range = 120.0f;
  }
  lights.numDirLights = 2;
  lights.numPointLights = 3;
  m_rc.Lights(&lights);
  m_rc.SetGeometryModes(0x8);
  constexpr int kDomeSteps = 14;
  constexpr float kDomeX = 260.0f, kDomeY = 130.0f, kDomeRadius = 52.0f;
  for (int row = 0; row < kDomeSteps; ++row) {
    ShadeStrip strip;
    for (int i = 0; i <= kDomeSteps; ++i)
      for (int k = 0; k < 2; ++k) {
        const float u = -1.0f + 2.0f * float(i) / kDomeSteps;
        const float v = -1.0f + 2.0f * float(row + k) / kDomeSteps;
        const float z = std::sqrt(std::fmax(0.05f, 1.0f - u * u - v * v));
        const float length = std::sqrt(u * u + v * v + z * z);
        strip.Add(kDomeX + kDomeRadius * u, kDomeY + kDomeRadius * v, 0.0f, 0.0f, white, u / length,
                  v / length, z / length);
      }
    strip.Draw();
  }
  m_rc.SetGeometryModes(0);

  // Rectangles (lower left): a row of tiles and two turned bars, in the 0 to 1 units of the view.
  float tiles[3 * 8];
  for (int i = 0; i < 3; ++i) {
    const float x = 0.04f + 0.12f * float(i);
    const float tile[8] = {x, 0.72f, x + 0.09f, 0.95f, 0, 0, 1, 1};
    std::copy(tile, tile + 8, tiles + 8 * i);
  }
  m_rc.RectList(3, tiles, EVec4(0.9f, 0.3f, 0.5f, 1.0f), 0.0f);
  m_rc.Rect(EVec2(0.04f, 0.34f), EVec2(0.33f, 0.42f), EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f),
            EVec4(0.3f, 0.8f, 0.6f, 1.0f), 0.0f);

  // Particles glowing over the lower middle: added by their doubled alpha.
  ENgcRenderer::RenderPass glow;
  glow.flags = 0;
  glow.rasterModes = 0x40;
  glow.blendEquation = 0x48;
  _ngcRenderer.SetRenderPasses(&glow, 1);
  constexpr int kSparks = 6;
  auto* sparks = static_cast<ENgcRenderer::Particle*>(_ngcRenderer.ParticleListBegin(kSparks, 0));
  ASSERT_NE(sparks, nullptr);
  for (int i = 0; i < kSparks; ++i) {
    ENgcRenderer::Particle& p = sparks[i];
    p = ENgcRenderer::Particle{};
    p.x = 150.0f + 14.0f * float(i);
    p.y = 150.0f + 10.0f * float(i % 3);
    p.z = -1.0f;
    p.halfWidth = 12.0f;
    p.halfHeight = 12.0f;
    p.red = 255;
    p.green = 120 + 20 * i;
    p.blue = 40;
    p.alpha = 64;
  }
  _ngcRenderer.ParticleListEnd(kSparks);
  _ngcRenderer.SetRenderPasses(&plain, 1);

  // The mosaic over the dome's lower left (frame-buffer units: the frame buffer is 640 wide).
  GXDrawDone();
  m_rc.ScrambleRect(EVec2(0.36f, 0.32f), EVec2(0.42f, 0.4f), 0.0f);
  ExpectGolden("ngc_shading_scene");
}

}  // namespace
