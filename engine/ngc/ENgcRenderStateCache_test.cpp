// The render state cache: what Apply sends (read from the GPU's call recorder), invalidation, the
// state stacks and the projection and matrix rules.
#include "engine/ngc/ENgcRenderStateCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/graphics/EGraphics.h"
#include "platform/gx/GXHost.h"

namespace {

class ENgcRenderStateCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GXHostReset();
    m_cache.InitToDefaults(640, 480);
    m_cache.Apply(false);  // the first Apply after the defaults sends everything
    GXHostRecordCalls(true);
    GXHostClearRecordedCalls();
  }
  void TearDown() override {
    GXHostRecordCalls(false);
    GXHostClearRecordedCalls();
    while (ENgcRenderStateCache::GetStateStackDepth() > 0) m_cache.RestoreState();
  }
  // The calls Apply sent, and the recorder cleared for the next step.
  std::vector<std::string> Sent(bool multiMatrix = false) {
    GXHostClearRecordedCalls();
    m_cache.Apply(multiMatrix);
    std::vector<std::string> calls = GXHostRecordedCalls();
    GXHostClearRecordedCalls();
    return calls;
  }
  static int CountStarting(const std::vector<std::string>& calls, const std::string& name) {
    return int(std::count_if(calls.begin(), calls.end(),
                             [&](const std::string& c) { return c.rfind(name + "(", 0) == 0; }));
  }

  ENgcRenderStateCache m_cache;
};

TEST_F(ENgcRenderStateCacheTest, EqualValuesSendNothingAndInvalidationSendsEverything) {
  // Setting what was applied marks the groups but sends nothing.
  m_cache.SetZMode(1, GX_LEQUAL, 1);
  m_cache.SetBlendMode(GX_BM_NONE, GX_BL_ZERO, GX_BL_ZERO, GX_LO_CLEAR);
  m_cache.SetTevColorIn(0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
  m_cache.SetChanAmbColor({0, 0, 0, 0});
  m_cache.SetChanCtrl(2, 0, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_CLAMP, GX_AF_NONE);
  m_cache.SetScissor({0, 0, 640, 480});
  m_cache.SetVtxDesc(GX_VA_POS, GX_DIRECT);
  EXPECT_TRUE(m_cache.IsModified());
  EXPECT_TRUE(Sent().empty());
  EXPECT_FALSE(m_cache.IsModified());

  // A changed value sends its group only.
  m_cache.SetZMode(1, GX_LESS, 0);
  m_cache.SetTevColorIn(3, GX_CC_TEXC, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO);
  m_cache.SetChanCtrl(1, 1, GX_SRC_REG, GX_SRC_VTX, 3, GX_DF_CLAMP, GX_AF_SPOT);
  m_cache.SetChanCtrl(2, 0, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_CLAMP, GX_AF_NONE);
  const std::vector<std::string> changed = Sent();
  EXPECT_EQ(CountStarting(changed, "GXSetZMode"), 1);
  EXPECT_EQ(CountStarting(changed, "GXSetTevColorIn"), 1);
  EXPECT_EQ(CountStarting(changed, "GXSetTevOrder"), 1);
  EXPECT_EQ(CountStarting(changed, "GXSetBlendMode"), 0);
  EXPECT_EQ(CountStarting(changed, "GXSetChanCtrl"), 1);
  EXPECT_EQ(changed.size(), 7u);  // Z mode, the five calls of stage 3 and channel 1

  // Invalidated: every group, all sixteen stages, eight lights, four channels.
  m_cache.Invalidate();
  EXPECT_TRUE(m_cache.IsInvalid());
  const std::vector<std::string> all = Sent();
  EXPECT_EQ(CountStarting(all, "GXSetTevOrder"), 16);
  EXPECT_EQ(CountStarting(all, "GXSetTevSwapMode"), 16);
  EXPECT_EQ(CountStarting(all, "GXLoadLightObjImm"), 8);
  EXPECT_EQ(CountStarting(all, "GXSetChanCtrl"), 4);
  for (const char* name :
       {"GXClearVtxDesc", "GXSetViewport", "GXSetScissor", "GXSetCullMode", "GXSetBlendMode",
        "GXSetDither", "GXSetZMode", "GXSetZCompLoc", "GXSetAlphaCompare", "GXLoadPosMtxImm",
        "GXSetProjection", "GXSetNumTevStages", "GXSetCurrentMtx", "GXSetNumTexGens",
        "GXSetTexCoordGen2", "GXLoadTexMtxImm"})
    EXPECT_GE(CountStarting(all, name), 1) << name;
  EXPECT_TRUE(Sent().empty());  // and a second Apply with no setter sends nothing
}

TEST_F(ENgcRenderStateCacheTest, ScissorPastTheLastColumnIsCutToIt) {
  m_cache.SetScissor({100, 20, 600, 200});
  EXPECT_EQ(Sent(), std::vector<std::string>{"GXSetScissor(100, 20, 539, 200)"});
  m_cache.SetScissor({10, 0, 300, 100});
  EXPECT_EQ(Sent(), std::vector<std::string>{"GXSetScissor(10, 0, 300, 100)"});
  // A whole-frame scissor sent around the cache is 640 wide: the same scissor asked for through
  // the cache still goes out cut to the last column, and once it is there nothing more is sent.
  m_cache.ScissorSent(0, 0, 640, 480);
  m_cache.SetScissor({0, 0, 640, 480});
  EXPECT_EQ(Sent(), std::vector<std::string>{"GXSetScissor(0, 0, 639, 480)"});
  m_cache.ScissorSent(0, 0, 639, 480);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(ENgcRenderStateCacheTest, BlendFollowsTheRasterBlendBit) {
  m_cache.SetBlendMode(GX_BL_SRCALPHA, GX_BL_INVSRCALPHA);
  // Blending off in the raster modes: sent as no blending.
  EXPECT_EQ(Sent(), std::vector<std::string>{"GXSetBlendMode(0, 0, 0, 0)"});
  m_cache.SetRasterModes(ENgcRenderStateCache::kRasterBlend);
  EXPECT_EQ(Sent(), std::vector<std::string>{"GXSetBlendMode(1, 4, 5, 0)"});
  m_cache.SetRasterModes(ENgcRenderStateCache::kRasterBlend | ENgcRenderStateCache::kRasterDither);
  EXPECT_EQ(Sent(), std::vector<std::string>{"GXSetDither(1)"});
}

TEST_F(ENgcRenderStateCacheTest, RestoreStateBringsModesBackWithoutMarkingTevOrLighting) {
  m_cache.SetGeometryModes(0x8);
  m_cache.SetRasterModes(0x40);
  m_cache.SaveState();
  m_cache.SetZMode(0, GX_ALWAYS, 0);
  m_cache.SetGeometryModes(0x4000);
  m_cache.SetRasterModes(0);
  Sent();
  m_cache.RestoreState();
  EXPECT_EQ(m_cache.GetGeometryModes(), 0x8u);
  EXPECT_EQ(m_cache.GetRasterModes(), 0x40u);
  EXPECT_EQ(
      m_cache.GetModified() & (ENgcRenderStateCache::kModTev | ENgcRenderStateCache::kModLighting),
      0u);
  EXPECT_NE(m_cache.GetModified() & ENgcRenderStateCache::kModRaster, 0u);
  const std::vector<std::string> sent = Sent();
  EXPECT_EQ(CountStarting(sent, "GXSetZMode"), 1);
  // Viewports nest on their own stack; restoring marks viewport and scissor.
  m_cache.SaveViewportState();
  m_cache.SetViewport({0, 0, 32, 32, 0, 1});
  m_cache.SetScissor({0, 0, 32, 32});
  Sent();
  m_cache.RestoreViewportState();
  const std::vector<std::string> back = Sent();
  EXPECT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1], "GXSetScissor(0, 0, 639, 480)");
  // A restore of an empty stack changes nothing.
  m_cache.RestoreState();
  EXPECT_TRUE(Sent().empty());
}

TEST_F(ENgcRenderStateCacheTest, MatricesProjectionAndCurrentMatrix) {
  // With several matrices the current-matrix index is not sent, even when it changed.
  m_cache.SetCurrentMtx(GX_PNMTX1);
  const std::vector<std::string> multi = Sent(true);
  EXPECT_EQ(CountStarting(multi, "GXLoadPosMtxImm"), 4);
  EXPECT_EQ(CountStarting(multi, "GXSetCurrentMtx"), 0);
  // Back to one matrix (at the next Apply that has something to send): model 0 goes to slot 4
  // and the slot asked for becomes current, once.
  m_cache.SetModified();
  const std::vector<std::string> single = Sent(false);
  EXPECT_EQ(CountStarting(single, "GXLoadPosMtxImm"), 1);
  EXPECT_EQ(single.front(), "GXLoadPosMtxImm(ptr, 12)");
  EXPECT_EQ(CountStarting(single, "GXSetCurrentMtx"), 1);
  EXPECT_NE(std::find(single.begin(), single.end(), "GXSetCurrentMtx(3)"), single.end());
  // A draw that asks for the untransformed slot while the matrices change keeps that slot.
  m_cache.SetCurrentMtx(GX_PNMTX5);
  m_cache.SetModified(ENgcRenderStateCache::kModMatrices);
  const std::vector<std::string> slot15 = Sent(false);
  EXPECT_EQ(CountStarting(slot15, "GXSetCurrentMtx"), 1);
  EXPECT_NE(std::find(slot15.begin(), slot15.end(), "GXSetCurrentMtx(15)"), slot15.end());

  struct Case {
    float m32;
    const char* type;
  };
  for (const Case& c : {Case{0.0f, "1"}, Case{-1.0f, "0"}, Case{-0.5f, "0"}}) {
    ENgcRenderStateCache::projMtx[3][2] = c.m32;
    m_cache.SetModified(ENgcRenderStateCache::kModProjection);
    EXPECT_EQ(Sent(), std::vector<std::string>{std::string("GXSetProjection(ptr, ") + c.type + ")"})
        << c.m32;
  }
  ENgcRenderStateCache::projMtx[3][2] = 0.0f;
  // A post-transform matrix is loaded only when it differs.
  Mtx shifted = {{1, 0, 0, 0.5f}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  m_cache.SetPostTexMtx(1, shifted);
  EXPECT_EQ(Sent(), std::vector<std::string>{"GXLoadTexMtxImm(ptr, 67, 0)"});
  m_cache.SetPostTexMtx(1, shifted);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(ENgcRenderStateCacheTest, SixteenTevStagesAreHeld) {
  m_cache.SetNumTevStages(12);
  for (int s = 9; s < 12; ++s) m_cache.SetTevOutReg(s, GX_TEVREG1);
  const std::vector<std::string> sent = Sent();
  EXPECT_EQ(sent.front(), "GXSetNumTevStages(12)");
  EXPECT_EQ(CountStarting(sent, "GXSetTevColorOp"), 3);
  EXPECT_EQ(m_cache.GetTevStage(11).colorReg, GX_TEVREG1);
  m_cache.SetNumTevStages(40);
  EXPECT_EQ(m_cache.GetNumTevStages(), 16);
}

TEST(ENgcRenderStateCacheOrtho, NarrowOrthographicMatricesWithoutSideExtensions) {
  struct WideScreenGuard {
    EGraphics* gfx = _pGfx;
    bool wide = _pGfx->GetWiiWideScreen();
    ~WideScreenGuard() { gfx->SetWiiWideScreen(wide); }
  } guard;
  ASSERT_NE(_pGfx, nullptr);
  _pGfx->SetWiiWideScreen(true);
  SetOrthoProjectionMode(true);
  const float wideLeft = ENgcRenderStateCache::screenOrthoMtx[0][0];
  SetOrthoProjectionMode(false);
  Mtx44 narrow;
  C_MTXOrtho(narrow, 0.0f, 480.0f, 0.0f, 640.0f, 0.0f, -1.001f);
  EXPECT_EQ(ENgcRenderStateCache::screenOrthoMtx[0][0], narrow[0][0]);
  EXPECT_NE(wideLeft, narrow[0][0]);
  Mtx44 rect;
  C_MTXOrtho(rect, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, -1.001f);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(ENgcRenderStateCache::rectOrthoMtx[i][j], rect[i][j]);
  // On a 4:3 display nothing changes.
  _pGfx->SetWiiWideScreen(false);
  ENgcRenderStateCache::screenOrthoMtx[0][0] = 7.0f;
  SetOrthoProjectionMode(true);
  EXPECT_EQ(ENgcRenderStateCache::screenOrthoMtx[0][0], 7.0f);
}

}  // namespace
