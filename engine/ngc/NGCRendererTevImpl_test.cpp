#include "engine/ngc/NGCRendererTevImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/graphics/EShader.h"
#include "engine/ngc/ENgcRenderStateCache.h"
#include "engine/ngc/ENgcTexture.h"
#include "platform/gx/GXHost.h"

namespace {

// A texture of one map and one split over two maps (the 32-bit palette formats).
class TevPlainTexture : public ETexture {
 public:
  void UpdateBegin(ETextureUpdateType) override {}
  void UpdateEnd() override {}
};

class TevSplitTexture : public ENgcTextureBase {
 public:
  TevSplitTexture() : ENgcTextureBase(GX_TF_RGBA8, 4, 4) {}
  int GetTEVStageCount() const override { return 2; }
  void SwizzleImage(const uint8_t*, int, int, uint8_t*) override {}
};

const char* TevColourArgName(GXTevColorArg a) {
  static const char* const kNames[] = {"CPREV", "APREV", "C0",    "A0",   "C1",   "A1",
                                       "C2",    "A2",    "TEXC",  "TEXA", "RASC", "RASA",
                                       "ONE",   "HALF",  "KONST", "0"};
  return a >= 0 && a < 16 ? kNames[a] : "?";
}

const char* TevAlphaArgName(GXTevAlphaArg a) {
  static const char* const kNames[] = {"APREV", "A0", "A1", "A2", "TEXA", "RASA", "KONST", "0"};
  return a >= 0 && a < 8 ? kNames[a] : "?";
}

const char* TevRegName(GXTevRegID r) {
  static const char* const kNames[] = {"PREV", "REG0", "REG1", "REG2"};
  return r >= 0 && r < 4 ? kNames[r] : "?";
}

// One stage as "coord/map/channel c(a,b,c,d) a(a,b,c,d) >reg", with "-" for none, "sub" after a
// subtracting input and "x2"/"x4" after a scaled one.
std::string TevStageText(const ENgcRSTevStage& s) {
  std::string t;
  t += s.coord == GX_TEXCOORD_NULL ? "-" : std::to_string(s.coord);
  t += "/";
  t += s.map == GX_TEXMAP_NULL ? "-" : std::to_string(s.map);
  t += "/";
  t += s.channel == GX_COLOR_NULL ? "-" : s.channel == GX_COLOR0A0 ? "ras" : "?";
  t += " c(";
  for (int i = 0; i < 4; ++i) t += std::string(i ? "," : "") + TevColourArgName(s.colorIn[i]);
  t += ")";
  if (s.colorOp == GX_TEV_SUB) t += "sub";
  if (s.colorScale == GX_CS_SCALE_2) t += "x2";
  if (s.colorScale == GX_CS_SCALE_4) t += "x4";
  t += " a(";
  for (int i = 0; i < 4; ++i) t += std::string(i ? "," : "") + TevAlphaArgName(s.alphaIn[i]);
  t += ")";
  if (s.alphaOp == GX_TEV_SUB) t += "sub";
  if (s.alphaScale == GX_CS_SCALE_4) t += "x4";
  t += " >";
  t += TevRegName(s.colorReg);
  if (s.alphaReg != s.colorReg) t += std::string("/") + TevRegName(s.alphaReg);
  if (s.texSwap != GX_TEV_SWAP0) t += " swap" + std::to_string(s.texSwap);
  return t;
}

const char* const kTevRasterised = "-/-/ras c(0,0,0,RASC) a(0,0,0,RASA) >PREV";

struct TevBlend {
  bool on;
  GXBlendMode type;
  GXBlendFactor src, dst;
  bool operator==(const TevBlend&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TevBlend& b) {
  return os << "{on " << b.on << ", type " << b.type << ", " << b.src << ", " << b.dst << "}";
}

class TevImplTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GXHostReset();
    PSMTXIdentity(m_model);
    m_cache.InitToDefaults(640, 480);
    m_cache.SetRasterModes(0);
    m_cache.SetGeometryModes(0);
    m_textures[0] = &m_plain[0];
    m_textures[1] = nullptr;
  }
  void TearDown() override {
    _UseHardwareLight = true;
    _UseNewShaderSystem = false;
    _EnableVertexBlend = false;
    GXHostRecordCalls(false);
    GXHostClearRecordedCalls();
  }

  std::vector<std::string> Stages() const {
    std::vector<std::string> out;
    for (int s = 0; s < m_cache.GetNumTevStages(); ++s)
      out.push_back(TevStageText(m_cache.GetTevStage(s)));
    return out;
  }
  TevBlend Blend() const {
    const ENgcRSBlendMode& b = m_cache.GetBlendMode();
    return {(m_cache.GetRasterModes() & 0x40) != 0, b.type, b.src, b.dst};
  }
  // Layer `i` with its equation, blending switched on in its raster word.
  void Layer(int i, uint8_t equation, bool blending = true) {
    m_passes[i].m_blendMode = equation;
    m_passes[i].m_renderStates = blending ? 0x48 : 0x08;
  }

  ENgcRenderStateCache m_cache;
  EShaderRenderPassDef m_passes[2];
  TevPlainTexture m_plain[2];
  ETexture* m_textures[2] = {};
  EMat4 m_matrices[2];
  Mtx m_model;
  bool m_secondSet = true;
  NGCRendererTevImpl m_tev{m_cache, m_passes, m_textures, m_matrices, m_model, m_secondSet};
};

// One layer: opaque and white, then half transparent (a tint stage with konst alpha 127 and an
// alpha blend).
TEST_F(TevImplTest, OneLayerOpaqueAndHalfTransparent) {
  Layer(0, 0x00, false);
  m_tev.UpdateTEVStages(1, 1.0f, NGCRendererTevImpl::kNoTint, false, false);
  EXPECT_EQ(Stages(), (std::vector<std::string>{
                          kTevRasterised, "0/0/- c(0,CPREV,TEXC,0) a(0,APREV,TEXA,0) >PREV"}));
  EXPECT_EQ(Blend(), (TevBlend{false, GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO}));
  EXPECT_FALSE(m_secondSet);
  EXPECT_EQ(m_cache.GetNumTexGens(), 1);
  EXPECT_EQ(m_cache.GetTexCoordGen(0).src, GX_TG_TEX0);

  GXHostRecordCalls(true);
  m_tev.UpdateTEVStages(1, 0.5f, NGCRendererTevImpl::kNoTint, false, false);
  EXPECT_EQ(Stages(), (std::vector<std::string>{
                          kTevRasterised, "0/0/- c(0,CPREV,TEXC,0) a(0,APREV,TEXA,0) >PREV",
                          "-/-/- c(0,KONST,CPREV,0) a(0,KONST,APREV,0) >PREV"}));
  EXPECT_EQ(Blend(), (TevBlend{true, GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA}));
  const auto calls = GXHostRecordedCalls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "GXSetTevKColor(3, {255, 255, 255, 127})"),
            calls.end());
}

// Two layers blended alike: layer 0 kept in REG1, layer 1 in PREV, the combine stage lerping by
// layer 1's alpha; premultiplied, so one more stage and (ONE, INVSRCALPHA).
TEST_F(TevImplTest, TwoAlphaLayersCombineAndPremultiply) {
  m_textures[1] = &m_plain[1];
  Layer(0, 0x44);
  Layer(1, 0x44);
  m_cache.SetRasterModes(0x40);
  m_tev.UpdateTEVStages(2, 1.0f, NGCRendererTevImpl::kNoTint, false, false);
  EXPECT_EQ(Stages(), (std::vector<std::string>{kTevRasterised,
                                                "0/0/- c(0,CPREV,TEXC,0) a(0,APREV,TEXA,0) >REG1",
                                                "1/1/- c(0,CPREV,TEXC,0) a(0,APREV,TEXA,0) >PREV",
                                                "-/-/- c(C1,CPREV,APREV,0) a(0,0,0,A1) >PREV",
                                                "-/-/- c(0,CPREV,APREV,0) a(0,0,0,APREV) >PREV"}));
  EXPECT_EQ(Blend(), (TevBlend{true, GX_BM_BLEND, GX_BL_ONE, GX_BL_INVSRCALPHA}));
  EXPECT_EQ(m_cache.GetNumTexGens(), 2);
}

// The combine stage for each equation of layer 1 (layer 0 plainly alpha blended), and the fixed
// factors in K0 where the equation names one.
TEST_F(TevImplTest, CombineStageFollowsTheSecondLayersEquation) {
  struct Case {
    uint8_t equation;
    bool blending;
    const char* combine;
  } const cases[] = {
      {0x44, false, "-/-/- c(0,ONE,CPREV,0) a(0,0,0,A1) >PREV"},
      {0x00, true, "-/-/- c(0,ONE,CPREV,0) a(0,0,0,A1) >PREV"},
      {0x54, true, "-/-/- c(C1,CPREV,A1,0) a(0,0,0,A1) >PREV"},
      {0x64, true, "-/-/- c(C1,CPREV,KONST,0) a(0,0,0,A1) >PREV"},
      {0x48, true, "-/-/- c(0,CPREV,APREV,C1) a(0,0,0,A1) >PREV"},
      {0x58, true, "-/-/- c(0,CPREV,A1,C1) a(0,0,0,A1) >PREV"},
      {0x68, true, "-/-/- c(0,CPREV,KONST,C1) a(0,0,0,A1) >PREV"},
      {0x62, true, "-/-/- c(0,CPREV,KONST,C1)sub a(0,0,0,A1) >PREV"},
      {0x21, true, "-/-/- c(CPREV,C1,KONST,0) a(0,0,0,A1) >PREV"},
  };
  m_textures[1] = &m_plain[1];
  m_passes[0].m_alpha = 200;
  m_passes[1].m_alpha = 90;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.equation);
    Layer(0, 0x44);
    Layer(1, c.equation, c.blending);
    m_cache.SetRasterModes(0x40);
    GXHostRecordCalls(true);
    GXHostClearRecordedCalls();
    m_tev.UpdateTEVStages(2, 0.5f, NGCRendererTevImpl::kNoTint, false, false);
    ASSERT_GE(Stages().size(), 4u);
    EXPECT_EQ(Stages()[3], c.combine);
    const auto calls = GXHostRecordedCalls();
    const bool fixed =
        std::find(calls.begin(), calls.end(), "GXSetTevKColor(0, {0, 0, 90, 200})") != calls.end();
    const bool namesFactor = c.blending && (c.equation == 0x64 || c.equation == 0x68 ||
                                            c.equation == 0x62 || c.equation == 0x21);
    EXPECT_EQ(fixed, namesFactor);
  }
}

// Layer 0 keeping the destination under an additive layer 1: layer 0's colour is zeroed and the
// frame buffer adds, (ONE, ONE).
TEST_F(TevImplTest, KeptDestinationUnderAnAdditiveLayerAddsToTheFrameBuffer) {
  m_textures[1] = &m_plain[1];
  Layer(0, 0x6A);
  Layer(1, 0x58);
  m_cache.SetRasterModes(0x40);
  m_tev.UpdateTEVStages(2, 1.0f, NGCRendererTevImpl::kNoTint, false, false);
  const auto stages = Stages();
  ASSERT_EQ(stages.size(), 4u);
  EXPECT_EQ(stages[1], "0/0/- c(0,0,0,0) a(0,APREV,TEXA,0) >REG1");
  EXPECT_EQ(Blend(), (TevBlend{true, GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE}));

  // Under layer 1's 0x54 the destination-keeping layer becomes an alpha blend.
  Layer(1, 0x54);
  m_tev.UpdateTEVStages(2, 1.0f, NGCRendererTevImpl::kNoTint, false, false);
  EXPECT_EQ(Stages()[1], "0/0/- c(0,0,0,0) a(0,APREV,TEXA,0) >REG1");
  EXPECT_EQ(Blend(), (TevBlend{true, GX_BM_BLEND, GX_BL_ONE, GX_BL_INVSRCALPHA}));

  // With the new shader system the layers are laid over each other and nothing is folded.
  _UseNewShaderSystem = true;
  Layer(1, 0x58);
  m_tev.UpdateTEVStages(2, 1.0f, NGCRendererTevImpl::kNoTint, false, false);
  EXPECT_EQ(Stages(), (std::vector<std::string>{
                          kTevRasterised, "0/0/- c(0,CPREV,TEXC,0) a(0,APREV,TEXA,0) >REG1",
                          "1/1/- c(0,CPREV,TEXC,0) a(0,APREV,TEXA,0) >PREV"}));
  EXPECT_EQ(Blend(), (TevBlend{true, GX_BM_BLEND, GX_BL_ZERO, GX_BL_ONE}));
}

// The frame-buffer blend of each equation of a single layer at full opacity.
TEST_F(TevImplTest, FinalBlendOfEachEquation) {
  struct Case {
    uint8_t equation;
    bool on;
    GXBlendFactor src, dst;
    const char* lastAlpha;  // the alpha inputs of the texture stage
  } const cases[] = {
      {0x00, false, GX_BL_ONE, GX_BL_ZERO, "a(0,APREV,TEXA,0)"},
      {0x1A, false, GX_BL_ONE, GX_BL_ZERO, "a(0,APREV,TEXA,0)"},
      {0x01, true, GX_BL_INVSRCALPHA, GX_BL_SRCALPHA, "a(0,APREV,TEXA,0)"},
      {0x44, true, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, "a(0,APREV,TEXA,0)"},
      {0x48, true, GX_BL_SRCALPHA, GX_BL_ONE, "a(0,APREV,TEXA,0)"},
      {0x54, true, GX_BL_DSTALPHA, GX_BL_INVDSTALPHA, "a(0,APREV,TEXA,0)"},
      {0x58, true, GX_BL_DSTALPHA, GX_BL_ONE, "a(0,APREV,TEXA,0)"},
      {0x64, true, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, "a(0,0,0,KONST)"},
      {0x68, true, GX_BL_SRCALPHA, GX_BL_ONE, "a(0,0,0,KONST)"},
      {0x62, true, GX_BL_SRCALPHA, GX_BL_ONE, "a(0,0,0,KONST)sub"},
      {0x29, true, GX_BL_ZERO, GX_BL_INVSRCALPHA, "a(0,APREV,TEXA,0)"},
      {0x46, true, GX_BL_ZERO, GX_BL_INVSRCALPHA, "a(0,APREV,TEXA,0)"},
      {0x5A, true, GX_BL_ZERO, GX_BL_ONE, "a(0,APREV,TEXA,0)"},
      // Outside the table: the destination stays as it is.
      {0x99, true, GX_BL_ZERO, GX_BL_ONE, "a(0,APREV,TEXA,0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.equation);
    Layer(0, c.equation);
    m_cache.SetRasterModes(0x40);
    m_tev.UpdateTEVStages(1, 1.0f, NGCRendererTevImpl::kNoTint, false, false);
    EXPECT_EQ(Blend(), (TevBlend{true, GX_BM_BLEND, c.src, c.dst}));
    ASSERT_EQ(Stages().size(), 2u);
    EXPECT_NE(Stages()[1].find(c.lastAlpha), std::string::npos) << Stages()[1];
  }
  // Blending off in the raster modes makes any equation opaque.
  Layer(0, 0x48);
  m_cache.SetRasterModes(0);
  m_tev.UpdateTEVStages(1, 1.0f, NGCRendererTevImpl::kNoTint, false, false);
  EXPECT_EQ(Blend(), (TevBlend{false, GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO}));
}

// The shadow draw: the texture passed on, a subtracting blend and one coordinate from the position
// through texture matrix 0; tinted, a tint stage follows.
TEST_F(TevImplTest, ShadowDrawSubtractsThroughOnePositionCoordinate) {
  m_textures[1] = &m_plain[1];
  Layer(0, 0x44);
  m_cache.SetRasterModes(0x40);
  m_tev.UpdateTEVStages(2, 1.0f, NGCRendererTevImpl::kNoTint, true, false);
  EXPECT_EQ(Stages(),
            (std::vector<std::string>{kTevRasterised, "0/0/- c(0,0,0,TEXC) a(0,0,0,TEXA) >PREV"}));
  EXPECT_EQ(m_cache.GetBlendMode().type, GX_BM_SUBTRACT);
  ASSERT_EQ(m_cache.GetNumTexGens(), 1);
  const GXTexCoordGen& gen = m_cache.GetTexCoordGen(0);
  EXPECT_EQ(gen.func, GX_TG_MTX3x4);
  EXPECT_EQ(gen.src, GX_TG_POS);
  EXPECT_EQ(gen.mtx, uint32_t(GX_TEXMTX0));
  EXPECT_EQ(gen.normalise, 1);

  m_tev.UpdateTEVStages(2, 1.0f, 0x00804020, true, false);
  ASSERT_EQ(Stages().size(), 3u);
  EXPECT_EQ(Stages()[2], "-/-/- c(0,KONST,CPREV,0) a(0,KONST,APREV,0) >PREV");
}

// Vertex blend asked for while it is not enabled changes nothing; enabled, four fixed stages mix
// the two textures by the vertex alpha.
TEST_F(TevImplTest, VertexBlendOnlyWhenEnabled) {
  m_textures[1] = &m_plain[1];
  Layer(0, 0x44);
  Layer(1, 0x44);
  m_cache.SetRasterModes(0x40);
  m_tev.UpdateTEVStages(2, 1.0f, NGCRendererTevImpl::kNoTint, false, false);
  const auto plain = Stages();
  const TevBlend plainBlend = Blend();
  m_cache.SetRasterModes(0x40);
  m_tev.UpdateTEVStages(2, 1.0f, NGCRendererTevImpl::kNoTint, false, true);
  EXPECT_EQ(Stages(), plain);
  EXPECT_EQ(Blend(), plainBlend);

  _EnableVertexBlend = true;
  m_tev.UpdateTEVStages(2, 1.0f, NGCRendererTevImpl::kNoTint, false, true);
  const auto stages = Stages();
  ASSERT_GE(stages.size(), 4u);
  EXPECT_EQ(stages[0], "-/-/ras c(0,0,0,RASA)x4 a(0,0,0,RASA)x4 >REG0");
  EXPECT_EQ(stages[1], "0/0/- c(0,TEXC,C0,0) a(0,TEXA,A0,0) >REG1");
  EXPECT_EQ(stages[2], "1/1/- c(TEXC,0,C0,0) a(TEXA,0,A0,0) >REG2");
  EXPECT_EQ(stages[3], "-/-/- c(C1,C2,HALF,0)x2 a(A1,0,0,A2) >PREV");
}

// The longest programme: the rasterised stage, two layers split over two maps each, the combine
// stage, three light-texture stages and the premultiply stage: 12 stages, all sent by the cache.
TEST_F(TevImplTest, LongestProgrammeHasTwelveStagesAndReachesTheGpu) {
  TevSplitTexture split0, split1;
  m_textures[0] = &split0;
  m_textures[1] = &split1;
  Layer(0, 0x44);
  Layer(1, 0x44);
  _UseHardwareLight = false;
  GXTexObj lightTexture{};
  m_tev.SetLightTexture(&lightTexture);
  m_cache.SetLightMapAdd(true);
  m_cache.SetGeometryModes(kGeomLighting);
  m_cache.SetRasterModes(0x40);
  m_tev.UpdateTEVStages(2, 1.0f, NGCRendererTevImpl::kNoTint, false, false);
  EXPECT_EQ(Stages(),
            (std::vector<std::string>{"-/-/- c(0,0,0,ONE) a(0,0,0,KONST) >PREV",
                                      "0/0/- c(0,TEXC,KONST,0) a(0,0,0,0) >REG2 swap1",
                                      "0/1/- c(0,TEXC,KONST,C2) a(TEXA,0,0,0) >REG2 swap2",
                                      "-/-/- c(0,CPREV,C2,0) a(0,APREV,A2,0) >REG1",
                                      "1/2/- c(0,TEXC,KONST,0) a(0,0,0,0) >REG2 swap1",
                                      "1/3/- c(0,TEXC,KONST,C2) a(TEXA,0,0,0) >REG2 swap2",
                                      "-/-/- c(0,CPREV,C2,0) a(0,APREV,A2,0) >PREV",
                                      "-/-/- c(C1,CPREV,APREV,0) a(0,0,0,A1) >PREV",
                                      "2/4/- c(0,CPREV,TEXC,TEXA) a(0,0,0,APREV) >REG1",
                                      "-/-/ras c(0,RASC,CPREV,0) a(0,0,0,APREV) >PREV",
                                      "-/-/- c(C1,0,0,CPREV) a(0,A1,APREV,0) >PREV",
                                      "-/-/- c(0,CPREV,APREV,0) a(0,0,0,APREV) >PREV"}));
  // The light texture's coordinates come from the normals through texture matrix 1.
  ASSERT_EQ(m_cache.GetNumTexGens(), 3);
  EXPECT_EQ(m_cache.GetTexCoordGen(2).src, GX_TG_NRM);
  EXPECT_EQ(m_cache.GetTexCoordGen(2).mtx, uint32_t(GX_TEXMTX1));

  GXHostRecordCalls(true);
  GXHostClearRecordedCalls();
  m_cache.Apply(false);
  const auto calls = GXHostRecordedCalls();
  auto has = [&calls](const std::string& prefix) {
    return std::any_of(calls.begin(), calls.end(),
                       [&prefix](const std::string& c) { return c.rfind(prefix, 0) == 0; });
  };
  EXPECT_TRUE(has("GXSetNumTevStages(12)"));
  EXPECT_TRUE(has("GXSetTevOrder(11, 255, 255, 255)"));
  EXPECT_TRUE(has("GXSetTevColorIn(11, 15, 0, 1, 15)"));
}

// Light-texture lighting without a light texture (no software lights, no light map rendered):
// the light-texture stages are left out, so the first stage keeps the colour channel's lit colour
// instead of a constant white that nothing lights afterwards. With a light texture the first stage
// is white and the light stage multiplies in the channel's colour.
TEST_F(TevImplTest, LightTextureLightingWithoutALightTextureKeepsTheChannelColour) {
  Layer(0, 0x00, false);
  _UseHardwareLight = false;
  m_cache.SetGeometryModes(kGeomLighting);
  m_tev.SetLightTexture(nullptr);
  m_tev.UpdateTEVStages(1, 1.0f, NGCRendererTevImpl::kNoTint, false, false);
  std::vector<std::string> stages = Stages();
  ASSERT_FALSE(stages.empty());
  EXPECT_EQ(stages[0], kTevRasterised);
  for (const std::string& stage : stages) EXPECT_EQ(stage.find("c(0,0,0,ONE)"), std::string::npos);

  GXTexObj lightTexture{};
  m_tev.SetLightTexture(&lightTexture);
  m_cache.SetGeometryModes(kGeomLighting);
  m_tev.UpdateTEVStages(1, 1.0f, NGCRendererTevImpl::kNoTint, false, false);
  stages = Stages();
  ASSERT_GE(stages.size(), 2u);
  EXPECT_EQ(stages[0], "-/-/- c(0,0,0,ONE) a(0,0,0,KONST) >PREV");
  EXPECT_NE(std::find(stages.begin(), stages.end(),
                      "-/-/ras c(0,RASC,CPREV,0) a(0,0,0,APREV) >PREV"),
            stages.end());
}

// Texture-coordinate modes: the source, the post-transform matrix with the layer's matrix, the
// geometry bit and the second-set flag.
TEST_F(TevImplTest, CoordinateModesChooseSourceAndPostMatrix) {
  struct Case {
    uint8_t mode;
    GXTexGenSrc src;
    bool post, geometryBit, secondSet, normalise;
  } const cases[] = {
      {0, GX_TG_TEX0, false, false, false, false}, {1, GX_TG_TEX1, false, false, true, false},
      {2, GX_TG_TEX1, false, false, false, false}, {3, GX_TG_TEX0, false, false, false, false},
      {4, GX_TG_POS, true, true, false, true},     {5, GX_TG_TEX0, true, true, false, false},
      {6, GX_TG_TEX1, true, true, true, false},    {7, GX_TG_TEX0, true, false, false, false},
      {8, GX_TG_TEX1, true, false, true, false},   {9, GX_TG_TEX1, false, false, false, false},
  };
  m_matrices[1].Id();
  m_matrices[1].Translate(0.25f, 0.5f, 0.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    m_cache.SetGeometryModes(0);
    m_secondSet = false;
    m_passes[0].m_modes[1] = 0;
    m_passes[1].m_modes[1] = c.mode;
    m_tev.SetupTextureCoordinateGeneration(2);
    ASSERT_EQ(m_cache.GetNumTexGens(), 2);
    const GXTexCoordGen& gen = m_cache.GetTexCoordGen(1);
    EXPECT_EQ(gen.dst, GX_TEXCOORD1);
    EXPECT_EQ(gen.src, c.src);
    EXPECT_EQ(gen.postMtx, c.post ? uint32_t(GX_PTTEXMTX0 + 3) : uint32_t(GX_PTIDENTITY));
    EXPECT_EQ(gen.normalise, c.normalise ? 1 : 0);
    EXPECT_EQ((m_cache.GetGeometryModes() & 0x100u) != 0, c.geometryBit);
    EXPECT_EQ(m_secondSet, c.secondSet);
  }
  // The post matrix of layer 1 reaches the GPU as post-transform matrix 1.
  GXHostRecordCalls(true);
  GXHostClearRecordedCalls();
  m_cache.Apply(false);
  const auto calls = GXHostRecordedCalls();
  EXPECT_NE(std::find_if(calls.begin(), calls.end(),
                         [](const std::string& c) {
                           return c.rfind("GXLoadTexMtxImm(ptr, 67, 0)", 0) == 0;
                         }),
            calls.end());
}

// One layer of a prebuilt list: its texture at the map after the layers below, the tint when
// transparent, and the texture laid over at the next map.
TEST_F(TevImplTest, SimpleProgrammeForOneLayerOfAList) {
  TevSplitTexture split;
  m_textures[0] = &split;
  m_textures[1] = &m_plain[1];
  Layer(1, 0x44);
  m_cache.SetRasterModes(0x40);
  m_tev.UpdateTEVStagesSimple(2, 1, 0.5f, false);
  EXPECT_EQ(Stages(), (std::vector<std::string>{
                          kTevRasterised, "1/2/- c(0,CPREV,TEXC,0) a(0,APREV,TEXA,0) >PREV",
                          "-/-/- c(0,KONST,CPREV,0) a(0,KONST,APREV,0) >PREV",
                          "1/3/- c(0,CPREV,TEXC,TEXA) a(0,0,0,APREV) >PREV"}));
  EXPECT_EQ(Blend(), (TevBlend{true, GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA}));
}

}  // namespace
