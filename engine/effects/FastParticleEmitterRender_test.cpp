// Drawing the particles: the batches handed to the render context (64 quads a submission), what
// makes a particle skip its quad, the alpha scale, the quad's corners, texture frames, pivot and
// mirror, the stencil bracket, and emitters from written resources drawn through the console
// renderer against reviewed pictures: a fountain over 30 frames, and a ring of textured sparks
// blended over each other and over a two-coloured background.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/effects/EffectsTestSupport.h"
#include "engine/effects/FastParticleEmitter.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/graphics/EViewport.h"
#include "engine/graphics/GraphicsTestSupport.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "platform/gx/GXGoldenCheck.h"
#include "platform/gx/GXHost.h"
#include "platform/gx/GXPngWriter.h"
#include "platform/mtx/mtx.h"
#include "tools/gfxres/TextureWriter.h"

namespace {

using Effects::FastParticleEmitter;
using fxtest::EmitterResource;

// One submission of quads, copied when it is handed over.
struct RenderSubmission {
  int count;
  std::vector<float> positions;  // 4 a vertex
  std::vector<float> texcoords;  // 2 a vertex
  std::vector<uint8_t> colours;  // 4 a vertex
};

// A display-list context that keeps every quad list and stencil state it is given.
class RenderCapturingRC : public ERC {
 public:
  using ERC::QuadList;
  void QuadList(int count, const float* positions, const float* texcoords,
                const unsigned char* colours, const signed char* normals, const short** out,
                bool twoSets) override {
    submissions.push_back({count, std::vector<float>(positions, positions + 4 * count),
                           std::vector<float>(texcoords, texcoords + 2 * count),
                           std::vector<uint8_t>(colours, colours + 4 * count)});
    EXPECT_EQ(normals, nullptr);
    EXPECT_FALSE(twoSets);
  }
  void Stencil(int x, int y, int z) override {
    stencils.push_back({x, y, z});
    ERC::Stencil(x, y, z);
  }
  std::vector<RenderSubmission> submissions;
  std::vector<std::vector<int>> stencils;
};

class FastParticleRenderTest : public testing::Test {
 protected:
  void SetUp() override {
    m_rc.Init(kRCDisplayList);
    fxtest::SeedFrame(11);
  }
  void TearDown() override {
    m_rc.Terminate();
    delete m_rc.DetachList();
  }
  // An emitter of one burst of `count` particles at the origin, drawn with world axes, advanced
  // to age `age`.
  std::unique_ptr<FastParticleEmitter> Burst(EmitterResource& resource, float age) {
    auto emitter = std::make_unique<FastParticleEmitter>();
    EXPECT_TRUE(emitter->Init(resource.Get()));
    EVec3 ambient(1.0f, 1.0f, 1.0f);
    emitter->Update(1.0f / 30.0f, ambient);  // born at age 0
    if (age > 0.0f) emitter->Update(age, ambient);
    return emitter;
  }
  static EmitterRecordValues OneBurst(int count) {
    EmitterRecordValues e;
    e.lifetime = 10.0f;
    e.burstInterval = -1.0f;
    e.burstCount = int16_t(count);
    e.maxLive = int16_t(count < 16 ? 16 : count);
    e.size = 2.0f;
    e.rotation = 3.1415927f;  // drawn unrotated
    e.flagsB = FastParticleEmitter::kWorldAxes;
    return e;
  }

  gfxtest::TestGraphics m_gfx;
  gfxtest::ScopedDevice m_device{m_gfx};
  RenderCapturingRC m_rc;
};

TEST_F(FastParticleRenderTest, SixtyFiveParticlesGoInTwoSubmissions) {
  EmitterResource resource(ParticleRecordValues(), OneBurst(65));
  auto emitter = Burst(resource, 0.0f);
  ASSERT_EQ(emitter->GetLiveCount(), 65);
  emitter->Render(&m_rc);
  ASSERT_EQ(m_rc.submissions.size(), 2u);
  EXPECT_EQ(m_rc.submissions[0].count, 256);
  EXPECT_EQ(m_rc.submissions[1].count, 4);
  // Drawing changes nothing: a second draw gives the same quads.
  const std::vector<float> first = m_rc.submissions[1].positions;
  emitter->Render(&m_rc);
  ASSERT_EQ(m_rc.submissions.size(), 4u);
  EXPECT_EQ(m_rc.submissions[3].positions, first);
}

TEST_F(FastParticleRenderTest, AlphaScaleAndSkippedParticles) {
  struct Case {
    const char* name;
    float alphaScale;
    float colourStartAlpha;
    float size;
    int submissions;
    uint8_t alphaByte;  // of the first vertex
  };
  const Case cases[] = {
      {"below 1/256 draws nothing", 0.003f, 127.5f, 2.0f, 0, 0},
      {"half: half alpha", 0.5f, 127.5f, 2.0f, 1, 127},
      {"0.995 leaves alpha as it is", 0.995f, 127.5f, 2.0f, 1, 255},
      {"alpha below 0.5 skips", 1.0f, 0.49f, 2.0f, 0, 0},
      {"alpha 0.5 draws", 1.0f, 0.5f, 2.0f, 1, 1},
      {"size 0.005 skips", 1.0f, 127.5f, 0.005f, 0, 0},
  };
  for (const Case& c : cases) {
    ParticleRecordValues p;
    p.colourStart[3] = c.colourStartAlpha;
    EmitterRecordValues e = OneBurst(3);
    e.size = c.size;
    EmitterResource resource(p, e);
    auto emitter = Burst(resource, 0.0f);
    emitter->SetAlphaScale(c.alphaScale);
    m_rc.submissions.clear();
    emitter->Render(&m_rc);
    ASSERT_EQ(int(m_rc.submissions.size()), c.submissions) << c.name;
    if (c.submissions == 0) continue;
    EXPECT_EQ(m_rc.submissions[0].count, 12) << c.name;
    EXPECT_EQ(m_rc.submissions[0].colours[3], c.alphaByte) << c.name;
  }
  // A skipped particle takes no slot: of 65 particles whose sizes run from 0 across the burst,
  // the first is skipped and the other 64 fill exactly one batch.
  ParticleRecordValues p;
  p.maxSize = 2.0f;
  EmitterRecordValues e = OneBurst(65);
  e.size = 0.0f;
  e.flagsA = FastParticleEmitter::kBurstGradient;
  EmitterResource resource(p, e);
  auto emitter = Burst(resource, 0.0f);
  m_rc.submissions.clear();
  emitter->Render(&m_rc);
  ASSERT_EQ(m_rc.submissions.size(), 1u);
  EXPECT_EQ(m_rc.submissions[0].count, 256);
}

TEST_F(FastParticleRenderTest, QuadCornersColoursAndTextureRectangle) {
  ParticleRecordValues p;
  p.colourStart[0] = 200.0f, p.colourStart[1] = 100.0f, p.colourStart[2] = 50.0f;
  p.colourStart[3] = 60.0f;
  EmitterResource resource(p, OneBurst(1));
  auto emitter = Burst(resource, 0.0f);
  EMat4 parent;
  parent.Id();
  parent[3] = EVec4(10.0f, 20.0f, 30.0f, 1.0f);
  emitter->SetParentTransform(parent);
  EVec3 ambient(1.0f, 1.0f, 1.0f);
  emitter->Update(0.0f, ambient);  // the world matrix follows the parent
  emitter->Render(&m_rc);
  ASSERT_EQ(m_rc.submissions.size(), 1u);
  const RenderSubmission& s = m_rc.submissions[0];
  ASSERT_EQ(s.count, 4);
  const float h = 0.5f * 2.0f * 0.99999994f;
  const float corners[4][2] = {{h, h}, {h, -h}, {-h, -h}, {-h, h}};
  const float uvs[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
  for (int v = 0; v < 4; ++v) {
    EXPECT_NEAR(s.positions[4 * v + 0], 10.0f + corners[v][0], 1e-4f) << v;
    EXPECT_NEAR(s.positions[4 * v + 1], 20.0f + corners[v][1], 1e-4f) << v;
    EXPECT_NEAR(s.positions[4 * v + 2], 30.0f, 1e-4f) << v;
    EXPECT_EQ(s.positions[4 * v + 3], 1.0f);
    EXPECT_EQ(s.texcoords[2 * v], uvs[v][0]) << v;
    EXPECT_EQ(s.texcoords[2 * v + 1], uvs[v][1]) << v;
    // Red, green, blue, then alpha doubled.
    EXPECT_EQ(std::vector<uint8_t>(s.colours.begin() + 4 * v, s.colours.begin() + 4 * v + 4),
              (std::vector<uint8_t>{200, 100, 50, 120}));
  }
}

TEST_F(FastParticleRenderTest, TextureFramesPivotAndMirror) {
  // Four frames across, one cycle a second, age 0.6: frame 2.
  ParticleRecordValues p;
  p.framesU = 4.0f;
  p.frameWidth = 0.25f;
  p.frameRateU = 1.0f;
  p.pivotX = 2.0f;  // half the size along the right axis
  EmitterResource resource(p, OneBurst(1));
  auto emitter = Burst(resource, 0.6f);
  emitter->Render(&m_rc);
  ASSERT_EQ(m_rc.submissions.size(), 1u);
  const RenderSubmission& s = m_rc.submissions[0];
  EXPECT_EQ(s.texcoords[0], 0.5f);   // uL
  EXPECT_EQ(s.texcoords[4], 0.75f);  // uR
  EXPECT_EQ(s.texcoords[1], 1.0f);   // vB (no frames down)
  const float h = 0.5f * 2.0f * 0.99999994f;
  const float centreX = (s.positions[0] + s.positions[8]) / 2.0f;
  EXPECT_NEAR(centreX, h, 1e-5f);

  // The mirror bit, with a colour mode on, negates u.
  EmitterRecordValues e = OneBurst(1);
  e.mirror = 1;
  e.flagsA = FastParticleEmitter::kBurstGradient;
  EmitterResource mirrored(p, e);
  emitter = Burst(mirrored, 0.6f);
  m_rc.submissions.clear();
  emitter->Render(&m_rc);
  ASSERT_EQ(m_rc.submissions.size(), 1u);
  EXPECT_EQ(m_rc.submissions[0].texcoords[0], -0.5f);
  EXPECT_EQ(m_rc.submissions[0].texcoords[4], -0.75f);
}

TEST_F(FastParticleRenderTest, StencilBracketsTheDrawing) {
  EmitterRecordValues e = OneBurst(1);
  e.flagsB |= FastParticleEmitter::kStencil;
  EmitterResource resource(ParticleRecordValues(), e);
  auto emitter = Burst(resource, 0.0f);
  emitter->Render(&m_rc);
  EXPECT_EQ(m_rc.stencils, (std::vector<std::vector<int>>{{1, 2, 1}, {0, 0, 0}}));
  // Nothing visible: nothing is submitted, the bracket stays.
  emitter->SetAlphaScale(0.5f);
  ParticleRecordValues faint;
  faint.colourStart[3] = 0.6f;
  EmitterResource faintResource(faint, e);
  auto hidden = Burst(faintResource, 0.0f);
  hidden->SetAlphaScale(0.5f);
  m_rc.submissions.clear();
  hidden->Render(&m_rc);
  EXPECT_TRUE(m_rc.submissions.empty());
}

// A width x height picture in pixels (y down) for the context: viewport, orthographic projection,
// identity view, no geometry modes.
void ParticleScreenView(ENgcRC& rc, int width, int height) {
  EViewport viewport;
  viewport.m_scale = EVec4(float(width) / 2.0f, -float(height) / 2.0f, 1.0f, 1.0f);
  viewport.m_offset = EVec4(float(width) / 2.0f, float(height) / 2.0f, 0.0f, 0.0f);
  rc.Viewport(&viewport);
  Mtx44 ortho;
  C_MTXOrtho(ortho, 0.0f, float(height), 0.0f, float(width), 0.0f, 10.0f);
  EMat4 projection;
  for (int c = 0; c < 4; ++c)
    projection[c] = EVec4(ortho[0][c], ortho[1][c], ortho[2][c], ortho[3][c]);
  rc.ProjectionMatrix(&projection);
  EMat4 identity;
  identity.Id();
  rc.ViewMatrix(&identity, 0, 0.0f);
  rc.SetGeometryModes(0);
}

// A fountain in screen space (pixels, y down): random colours, growth and a pull downwards.
TEST(FastParticleGoldenTest, FountainOverThirtyFramesMatchesTheReviewedPictures) {
  constexpr int kWidth = 320;
  constexpr int kHeight = 240;
  gfxtest::TestGraphics gfx;
  gfxtest::ScopedDevice device(gfx);
  GXHostReset();
  _ngcRenderer.InitGXVertexFormats();
  _ngcRenderer.ResetExecutionState();

  ParticleRecordValues p;
  p.drift[1] = 120.0f;
  p.drag = 1.5f;
  p.dragReach = 0.9f;
  p.growth = 6.0f;
  p.maxSize = 24.0f;
  p.colourStart[0] = 255.0f, p.colourStart[1] = 230.0f, p.colourStart[2] = 160.0f;
  p.colourRate[0] = -40.0f, p.colourRate[1] = -90.0f, p.colourRate[2] = -60.0f;
  EmitterRecordValues e;
  e.lifetime = 1.2f;
  e.burstInterval = 0.05f;
  e.burstCount = 4;
  e.burstCountRange = 3;
  e.maxLive = 200;
  e.speed = 150.0f;
  e.speedRange = 60.0f;
  e.size = 6.0f;
  e.sizeRange = 6.0f;
  e.radius = 4.0f;
  e.elevation = 0.0f;
  e.azimuthRange = 1.6f;
  e.yawStart = 0.0f;
  e.rotation = 0.3f;
  e.rotationRange = 0.8f;
  e.colourA[0] = e.colourA[1] = e.colourA[2] = 0.5f;
  e.colourB[0] = e.colourB[1] = e.colourB[2] = 0.75f;
  e.flagsA = FastParticleEmitter::kRandomSpeed | FastParticleEmitter::kRandomSize |
             FastParticleEmitter::kRandomColour | FastParticleEmitter::kRandomRotation |
             FastParticleEmitter::kRotationRange;
  e.flagsB = FastParticleEmitter::kWorldAxes;
  EmitterResource resource(p, e);
  fxtest::SeedFrame(2027);
  FastParticleEmitter emitter;
  ASSERT_TRUE(emitter.Init(resource.Get()));
  EMat4 parent;
  parent.Id();
  parent[3] = EVec4(60.0f, 210.0f, -1.0f, 1.0f);  // azimuths 0 to 1.6: right to up
  emitter.SetParentTransform(parent);

  ENgcRC rc;
  rc.Init(kRCImmediate);
  ParticleScreenView(rc, kWidth, kHeight);
  rc.Texture(nullptr, 0);

  EVec3 ambient(1.0f, 0.9f, 0.8f);
  for (int frame = 1; frame <= 30; ++frame) {
    Effects::PreComputeRand32Table();
    emitter.Update(1.0f / 30.0f, ambient);
    if (frame != 1 && frame != 15 && frame != 30) continue;
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    _ngcRenderer.ClearRect(EVec4(0.0f, 0.0f, float(kWidth), float(kHeight)),
                           EVec4(0.05f, 0.05f, 0.15f, 1.0f));
    emitter.Render(&rc);
    GXDrawDone();
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(GXHostReadEfb(0, 0, kWidth, kHeight, rgb));
    EXPECT_TRUE(gxgolden::MatchesGolden(
        fxtest::GoldenDir(), "fountain_frame" + std::to_string(frame), rgb, kWidth, kHeight));
  }
  rc.Terminate();
  delete rc.DetachList();
}

// A 16 x 16 spark: white, opaque at the centre and fading out towards the rim, crossed by a dark
// bar, so that both the texture's colour and its alpha show.
std::vector<uint8_t> SparkTexture() {
  TextureFile t;
  t.width = t.height = 16;
  std::vector<uint8_t> pixels;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const float dx = float(x) - 7.5f, dy = float(y) - 7.5f;
      const float r = std::sqrt(dx * dx + dy * dy) / 8.0f;
      const uint8_t alpha = r >= 1.0f ? 0 : uint8_t(255.0f * (1.0f - r));
      const uint8_t v = (y == 7 || y == 8) ? 40 : 255;
      pixels.insert(pixels.end(), {v, v, v, alpha});
    }
  }
  t.levels = {pixels};
  return WriteTextureFile(t);
}

TEST(FastParticleGoldenTest, TexturedSparksBlendOverEachOtherAndTheBackground) {
  constexpr int kWidth = 320;
  constexpr int kHeight = 240;
  ResourceArchiveTestDisc disc;
  disc.AddType("textures", {{"SPARK", SparkTexture()}});
  ASSERT_TRUE(disc.WriteIndex());
  ngctest::ConsoleResourceGraphics gfx;
  GXHostReset();
  _ngcRenderer.InitGXVertexFormats();
  _ngcRenderer.ResetExecutionState();
  EShader::DirtyShader();

  ParticleRecordValues p;
  p.colourStart[3] = 127.5f;  // opaque: the texture's alpha does the fading
  EmitterRecordValues e;
  e.lifetime = 10.0f;
  e.burstInterval = -1.0f;
  e.burstCount = 10;
  e.maxLive = 16;
  e.size = 36.0f;
  e.radius = 60.0f;
  e.rotation = 3.1415927f;  // drawn unrotated
  e.colourA[0] = e.colourA[1] = e.colourA[2] = 0.4f;
  e.colourB[0] = e.colourB[1] = e.colourB[2] = 0.6f;
  e.flagsA = FastParticleEmitter::kRandomColour;
  e.flagsB = FastParticleEmitter::kWorldAxes | FastParticleEmitter::kRing;
  e.texture = EResourceManager::CalcId("SPARK");
  std::vector<uint8_t> rgb;
  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope textures(_textureman, "textures");
    fxtest::SeedFrame(77);
    Effects::FastParticleEmitter::InitModule();
    auto* resource = new REffectsEmitter;  // made with this test's reference
    resource->Load(disc.Open(WriteParticleEmitterFile("sparks", p, e)));
    ASSERT_NE(resource->GetTexture(), nullptr);
    {
      FastParticleEmitter emitter;
      ASSERT_TRUE(emitter.Init(*resource));
      ASSERT_NE(emitter.GetShader(), nullptr);
      EMat4 parent;
      parent.Id();
      parent[3] = EVec4(160.0f, 120.0f, -1.0f, 1.0f);
      emitter.SetParentTransform(parent);
      EVec3 ambient(1.0f, 1.0f, 1.0f);
      emitter.Update(1.0f / 30.0f, ambient);

      ENgcRC rc;
      rc.Init(kRCImmediate);
      ParticleScreenView(rc, kWidth, kHeight);
      GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
      _ngcRenderer.ClearRect(EVec4(0.0f, 0.0f, 160.0f, float(kHeight)),
                             EVec4(0.35f, 0.05f, 0.1f, 1.0f));
      _ngcRenderer.ClearRect(EVec4(160.0f, 0.0f, float(kWidth), float(kHeight)),
                             EVec4(0.05f, 0.3f, 0.35f, 1.0f));
      emitter.Render(&rc);
      GXDrawDone();
      ASSERT_TRUE(GXHostReadEfb(0, 0, kWidth, kHeight, rgb));
      rc.Terminate();
      delete rc.DetachList();
    }
    resource->DelRef();
  });
  EXPECT_EQ(status, 0);
  ASSERT_FALSE(rgb.empty());
  EXPECT_TRUE(gxgolden::MatchesGolden(fxtest::GoldenDir(), "sparks_textured_blended", rgb, kWidth,
                                      kHeight));
}

}  // namespace
