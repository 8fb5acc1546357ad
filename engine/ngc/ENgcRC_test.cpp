// The console render context and the execution of its lists: each entry kind reaches the GPU
// stand-in with the expected calls (seen through the call recorder), index widths, nested lists and
// their depth limit, the entries execution skips, the view state, and the processor-side skinning
// and morphing checked against hand computations.
#include "engine/ngc/ENgcRC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ELights.h"
#include "engine/graphics/ETexture.h"
#include "engine/graphics/EViewport.h"
#include "engine/graphics/GraphicsTestSupport.h"
#include "engine/ngc/ENgcGraphics.h"
#include "engine/ngc/ENgcRenderStateCache.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/ENgcScheduler.h"
#include "engine/ngc/NgcTestSupport.h"
#include "platform/gx/GXGoldenCheck.h"
#include "platform/gx/GXHost.h"
#include "platform/gx/GXPngWriter.h"
#include "platform/mtx/mtx.h"

namespace {

using gfxtest::ScopedDevice;
using gfxtest::TestGraphics;

// The calls recorded whose text starts with `prefix`.
std::vector<std::string> RcCallsStarting(const std::vector<std::string>& calls,
                                         const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& c : calls)
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  return out;
}

bool RcHasCall(const std::vector<std::string>& calls, const std::string& call) {
  for (const std::string& c : calls)
    if (c == call) return true;
  return false;
}

// A recording context on a test device; the renderer's execution state starts afresh and the
// GX-list switch is put back afterwards.
class NgcRCTest : public testing::Test {
 protected:
  void SetUp() override {
    GXHostReset();
    // The GPU starts afresh, and so does the renderer's copy of what it last sent to it.
    _ngcRenderer.GetStateCache() = ENgcRenderStateCache();
    _ngcRenderer.InitGXVertexFormats();
    _ngcRenderer.ResetExecutionState();
    _ngcRenderer.SetVertexMorphing(true);
    m_savedUseList = _ngcUseGXDisplayList;
  }
  void TearDown() override {
    GXHostRecordCalls(false);
    GXHostClearRecordedCalls();
    _ngcUseGXDisplayList = m_savedUseList;
    for (EDL* list : m_lists) delete list;
  }

  std::unique_ptr<ENgcRC> Recorder() {
    auto rc = std::make_unique<ENgcRC>();
    rc->Init(kRCDisplayList);
    return rc;
  }
  // Ends the recording; the list is freed by the fixture.
  EDL* Finish(ENgcRC& rc) {
    rc.Terminate();
    EDL* list = rc.DetachList();
    m_lists.push_back(list);
    return list;
  }
  // Executes the list with the recorder on and returns the calls.
  std::vector<std::string> Run(EDL* list) {
    GXHostClearRecordedCalls();
    GXHostRecordCalls(true);
    _ngcRenderer.Execute(list->GetStart());
    GXHostRecordCalls(false);
    return GXHostRecordedCalls();
  }

  TestGraphics m_gfx;
  ScopedDevice m_device{m_gfx};
  std::vector<EDL*> m_lists;
  bool m_savedUseList = true;
};

// Three vertices of each array form.
const float kRcPositions[12] = {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1};
const float kRcTexcoords[6] = {0, 0, 1, 0, 0, 1};
const unsigned char kRcColours[12] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
const signed char kRcNormals[12] = {0, 0, 127, 0, 0, 0, 127, 0, 0, 0, 127, 0};
const short kRcShortPositions[12] = {0, 0, 0, 0, 10, 0, 0, 0, 0, 10, 0, 0};
const short kRcShortTexcoords[6] = {0, 0, 4096, 0, 0, 4096};

TEST_F(NgcRCTest, EachGeometryEntryKindMakesItsGXCalls) {
  struct Case {
    const char* name;
    void (*record)(ENgcRC&);
    bool useGXList;
    std::vector<std::string> expected;  // in this order among the calls
  };
  // Strips of three vertices in formats 7 and 6, two 16-bit indices a vertex. The arrays are
  // set as the handler goes; the vertex descriptors reach the GPU with the rest of the state just
  // before the draw, and only when they differ from the draw before.
  static const unsigned char kGxList[32] = {0x98 | 7, 0, 3, 0, 0, 0, 0, 0, 1, 0, 1, 0, 2, 0, 2};
  static const unsigned char kGxListShort[32] = {0x98 | 6, 0, 3, 0, 0, 0, 0, 0,
                                                 1,        0, 1, 0, 2, 0, 2};
  const Case cases[] = {
      {"EGEVert strip",
       [](ENgcRC& rc) {
         EGEVert v[3];
         rc.TriStrip(v, 3);
       },
       true,
       {"GXSetVtxDesc(9, 1)", "GXBegin(152, 2, 3)", "GXPosition3f32(0, 0, 0)",
        "GXNormal3s8(0, 0, 0)", "GXColor4u8(0, 0, 0, 0)", "GXTexCoord2f32(0, 0)", "GXEnd()"}},
      {"float strip with GX list",
       [](ENgcRC& rc) {
         rc.TriStrip(3, kRcPositions, kRcTexcoords, kRcColours, kRcNormals, nullptr, nullptr,
                     false);
       },
       true,
       {"GXSetArray(9, ptr, 16)", "GXSetArray(10, ptr, 4)", "GXSetArray(11, ptr, 4)",
        "GXSetArray(13, ptr, 8)", "GXSetVtxDesc(9, 2)", "GXSetVtxDesc(10, 2)",
        "GXSetVtxDesc(11, 2)", "GXSetVtxDesc(13, 2)", "GXCallDisplayList(ptr, 32)"}},
      {"float strip drawn vertex by vertex",
       [](ENgcRC& rc) {
         rc.TriStrip(3, kRcPositions, kRcTexcoords, kRcColours, kRcNormals, nullptr, nullptr,
                     false);
       },
       false,
       {"GXSetVtxDesc(9, 1)", "GXBegin(152, 7, 3)", "GXPosition3f32(0, 0, 0)",
        "GXNormal3s8(0, 0, 127)", "GXColor4u8(255, 0, 0, 255)", "GXTexCoord2f32(0, 0)",
        "GXPosition3f32(1, 0, 0)", "GXEnd()"}},
      {"float quads",
       [](ENgcRC& rc) {
         rc.QuadList(3, kRcPositions, nullptr, kRcColours, nullptr, nullptr, false);
       },
       false,
       {"GXBegin(128, 7, 3)", "GXPosition3f32(0, 0, 0)", "GXColor4u8(255, 0, 0, 255)"}},
      {"16-bit strip with GX list",
       [](ENgcRC& rc) {
         rc.TriStrip(3, kRcShortPositions, kRcShortTexcoords, kRcColours, kRcNormals, nullptr,
                     nullptr, false);
       },
       true,
       {"GXSetArray(9, ptr, 8)", "GXSetArray(10, ptr, 4)", "GXSetArray(13, ptr, 4)",
        "GXSetVtxDesc(9, 2)", "GXCallDisplayList(ptr, 32)"}},
      {"16-bit strip direct",
       [](ENgcRC& rc) {
         rc.TriStrip(3, kRcShortPositions, kRcShortTexcoords, kRcColours, nullptr, nullptr, nullptr,
                     false);
       },
       false,
       {"GXBegin(152, 6, 3)", "GXPosition3s16(0, 0, 0)", "GXColor1u32(4278190335)",
        "GXTexCoord2s16(0, 0)", "GXPosition3s16(10, 0, 0)"}},
      {"16-bit triangle list",
       [](ENgcRC& rc) {
         rc.TriList(3, kRcShortPositions, kRcShortTexcoords, nullptr, nullptr, nullptr, false);
       },
       false,
       {"GXBegin(144, 6, 3)", "GXPosition3s16(0, 10, 0)", "GXTexCoord2s16(0, 4096)"}},
      {"float GX display-list strip",
       [](ENgcRC& rc) {
         rc.TriStripDL(kGxList, 32, 3, kRcPositions, kRcTexcoords, nullptr, nullptr);
       },
       true,
       {"GXSetArray(9, ptr, 16)", "GXSetArray(13, ptr, 8)", "GXSetVtxDesc(9, 3)",
        "GXSetVtxDesc(13, 3)", "GXCallDisplayList(ptr, 32)"}},
      {"16-bit GX display-list strip",
       [](ENgcRC& rc) {
         rc.TriStripDL(kGxListShort, 32, 3, kRcShortPositions, nullptr, kRcColours, nullptr);
       },
       true,
       {"GXSetArray(9, ptr, 8)", "GXSetVtxDesc(9, 3)", "GXSetVtxDesc(11, 3)",
        "GXCallDisplayList(ptr, 32)"}},
      {"line list",
       [](ENgcRC& rc) {
         EGEVert v[2];
         v[1].m_position.x = 5.0f;
         rc.LineList(v, 2);
       },
       true,
       {"GXBegin(168, 2, 2)", "GXPosition3f32(0, 0, 0)", "GXPosition3f32(5, 0, 0)"}},
      {"texture-cache invalidate",
       [](ENgcRC& rc) { rc.TextureCacheInvalidate(); },
       true,
       {"GXInvalidateTexAll()"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    _ngcUseGXDisplayList = c.useGXList;
    auto rc = Recorder();
    c.record(*rc);
    const std::vector<std::string> calls = Run(Finish(*rc));
    size_t at = 0;
    for (const std::string& want : c.expected) {
      while (at < calls.size() && calls[at] != want) ++at;
      ASSERT_LT(at, calls.size()) << "missing in order: " << want;
      ++at;
    }
  }
}

TEST_F(NgcRCTest, GXListIndicesAreEightBitUpTo254VerticesAnd16BitFrom255) {
  for (int count : {254, 255}) {
    SCOPED_TRACE(count);
    std::vector<float> positions(size_t(count) * 4, 0.0f);
    auto rc = Recorder();
    rc->TriStrip(count, positions.data(), nullptr, nullptr, nullptr, nullptr, nullptr, false);
    EDL* list = Finish(*rc);
    const EDLEntry* e = list->GetStart();
    while (e->GetOp() != EDLOp::TriStripPacked) ++e;
    const auto* gx = EDLEntry::GetPtr<const uint8_t>(e, 7);
    ASSERT_NE(gx, nullptr);
    const uint32_t size = uint32_t(EDLEntry::GetWord(e, 6));
    const bool wide = count >= 255;
    EXPECT_EQ(size, (3u + uint32_t(count) * (wide ? 2u : 1u) + 31u) & ~31u);
    EXPECT_EQ(gx[0], 0x98 | 7);
    EXPECT_EQ(gx[1] << 8 | gx[2], count);
    // The last vertex's index, big-endian when 16-bit.
    if (wide) {
      EXPECT_EQ(gx[3 + 2 * (count - 1)] << 8 | gx[4 + 2 * (count - 1)], count - 1);
    } else {
      EXPECT_EQ(gx[3 + count - 1], count - 1);
    }
    const auto calls = Run(list);
    EXPECT_TRUE(RcHasCall(calls, wide ? "GXSetVtxDesc(9, 3)" : "GXSetVtxDesc(9, 2)"));
  }
}

// An indexed strip without a GX list still draws the triangles its index list names.
TEST_F(NgcRCTest, IndexedStripWithoutGXListDrawsItsIndexedVertices) {
  const float positions[12] = {0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0};
  const unsigned short indices[4] = {2, 0, 1, 2};
  const unsigned char weights[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0};
  for (bool withWeights : {false, true}) {
    SCOPED_TRACE(withWeights);
    _ngcUseGXDisplayList = withWeights;  // with weights no GX list is built either way
    auto rc = Recorder();
    rc->TriStrip(4, 3, indices, positions, nullptr, nullptr, nullptr,
                 withWeights ? weights : nullptr);
    const auto drawn = RcCallsStarting(Run(Finish(*rc)), "GXPosition3f32");
    const std::vector<std::string> expected = {"GXPosition3f32(2, 0, 0)", "GXPosition3f32(0, 0, 0)",
                                               "GXPosition3f32(1, 0, 0)",
                                               "GXPosition3f32(2, 0, 0)"};
    EXPECT_EQ(drawn, expected);
  }
}

TEST_F(NgcRCTest, NestedListsReturnAndTheDepthLimitStopsTheList) {
  auto strip = [](ENgcRC& rc, float x) {
    EGEVert v[3];
    v[0].m_position.x = x;
    rc.TriStrip(v, 3);
  };
  // Inner list between two strips of the outer one: it returns to the entry after the call.
  auto inner = Recorder();
  strip(*inner, 2.0f);
  EDL* innerList = Finish(*inner);
  auto outer = Recorder();
  strip(*outer, 1.0f);
  outer->DisplayList(innerList);
  strip(*outer, 3.0f);
  const auto first = RcCallsStarting(Run(Finish(*outer)), "GXPosition3f32(");
  ASSERT_EQ(first.size(), 9u);
  EXPECT_EQ(first[0], "GXPosition3f32(1, 0, 0)");
  EXPECT_EQ(first[3], "GXPosition3f32(2, 0, 0)");
  EXPECT_EQ(first[6], "GXPosition3f32(3, 0, 0)");
  EXPECT_EQ(_ngcRenderer.GetReturnDepth(), 0);
  EXPECT_EQ(_ngcRenderer.GetExecuteFault(), nullptr);

  // A chain of calls: 10 nested calls draw the innermost strip, 11 stop the list.
  for (int depth : {10, 11}) {
    SCOPED_TRACE(depth);
    auto last = Recorder();
    strip(*last, 7.0f);
    EDL* list = Finish(*last);
    for (int i = 0; i < depth; ++i) {
      auto caller = Recorder();
      caller->DisplayList(list);
      strip(*caller, 8.0f);
      list = Finish(*caller);
    }
    const auto calls = Run(list);
    const bool stopped = depth > ENgcRenderer::kReturnStackSize;
    EXPECT_EQ(RcHasCall(calls, "GXPosition3f32(7, 0, 0)"), !stopped);
    EXPECT_EQ(RcHasCall(calls, "GXPosition3f32(8, 0, 0)"), !stopped);
    EXPECT_EQ(_ngcRenderer.GetExecuteFault() != nullptr, stopped);
    EXPECT_EQ(_ngcRenderer.GetReturnDepth(), 0);
  }
}

TEST_F(NgcRCTest, CodeTenAndCodesFrom77StopTheList) {
  for (int code : {10, 77, 200}) {
    SCOPED_TRACE(code);
    auto rc = Recorder();
    rc->Noop();
    EGEVert v[3];
    rc->TriStrip(v, 3);
    EDL* list = Finish(*rc);
    list->GetStart()->m_op = uint8_t(code);
    const auto calls = Run(list);
    EXPECT_TRUE(RcCallsStarting(calls, "GXBegin").empty());
    EXPECT_EQ(_ngcRenderer.GetExecuteFault() != nullptr, code == 10);
  }
}

// Skipped entries leave the cursor after their packet; the strip that follows draws.
TEST_F(NgcRCTest, SkippedEntriesStepOverTheirPackets) {
  auto rc = Recorder();
  EVec4 colour(1, 1, 1, 1);
  EGELineStreak streaks[2] = {};
  const float positions[8] = {};
  rc->Vertex(2, 0, positions, nullptr, nullptr, nullptr, nullptr);
  rc->ERC::PointList(2, positions, nullptr, nullptr, nullptr, nullptr);
  rc->LineStreakList(2, colour, colour, streaks);
  rc->ClipRect(TRect<float>(0, 0, 10, 10));
  rc->Debug(1, 2);
  // Rectangle packets as the generic recorder writes them (8, 6 and 4 entries): each draws its
  // quads (the DirectRect nothing, stage 0 has no texture) and the strip after them still runs.
  float rects[16] = {};
  rc->ERC::Rect(EVec2(0, 0), EVec2(1, 1), EVec2(0, 0), EVec2(1, 1), colour, 0.0f);
  rc->ERC::DirectRect(EVec2(0, 0), EVec2(1, 1), colour, 0.0f);
  rc->ERC::RectList(1, rects, colour, 0.0f);
  rc->ERC::RectListRot(1, rects, colour, 0.0f);
  EGEVert v[3];
  v[0].m_position.y = 9.0f;
  rc->TriStrip(v, 3);
  const auto calls = Run(Finish(*rc));
  EXPECT_EQ(RcCallsStarting(calls, "GXBegin"),
            (std::vector<std::string>{"GXBegin(128, 2, 4)", "GXBegin(128, 2, 4)",
                                      "GXBegin(128, 2, 4)", "GXBegin(152, 2, 3)"}));
  EXPECT_TRUE(RcHasCall(calls, "GXPosition3f32(0, 9, 0)"));
}

// The texture matrix is requested state; while the shadow texture is in use it follows model
// matrix 0, so that the shadow is projected from the model.
TEST_F(NgcRCTest, TextureMatrixFollowsTheModelWhileTheShadowTextureIsInUse) {
  ENgcRC rc;
  rc.Init(kRCImmediate);
  EMat4 model[1];
  model[0].Id();
  model[0][3] = EVec4(3.0f, 4.0f, 5.0f, 1.0f);
  rc.ModelMatrices(model, 1);
  EMat4 scale;
  scale.Id();
  scale[0].x = 2.0f;
  for (bool shadow : {false, true}) {
    SCOPED_TRACE(shadow);
    _ngcRenderer.SetShadowTextureInUse(shadow);
    rc.TextureMatrix(&scale, ETCTransformSource(1), true, false, 0);
    const Mtx& t = _ngcRenderer.GetRenderStateCache().GetTexMtx(0);
    EXPECT_EQ(t[0][0], 2.0f);
    EXPECT_EQ(t[0][3], shadow ? 6.0f : 0.0f);
    EXPECT_EQ(t[1][3], shadow ? 4.0f : 0.0f);
    EXPECT_EQ(t[2][3], shadow ? 5.0f : 0.0f);
  }
  _ngcRenderer.SetShadowTextureInUse(false);
  rc.Terminate();
  delete rc.DetachList();
}

TEST_F(NgcRCTest, ViewStateAndMatrices) {
  ENgcRC rc;
  rc.Init(kRCImmediate);
  GXHostRecordCalls(true);
  // The screen viewport: scale (320, -240), offset (320, 240).
  EViewport viewport;
  viewport.m_scale = EVec4(320.0f, -240.0f, 1.0f, 1.0f);
  viewport.m_offset = EVec4(320.0f, 240.0f, 0.0f, 0.0f);
  rc.Viewport(&viewport);
  const float* vp = _ngcRenderer.GetViewportRequest();
  EXPECT_EQ(vp[0], 0.0f);
  EXPECT_EQ(vp[1], 0.0f);
  EXPECT_EQ(vp[2], 640.0f);
  EXPECT_EQ(vp[3], 480.0f);
  // Requested, not sent: the viewport goes out when the state is next applied.
  EXPECT_TRUE(RcCallsStarting(GXHostRecordedCalls(), "GXSetViewport").empty());
  _ngcRenderer.ApplyRenderStates();
  EXPECT_TRUE(RcHasCall(GXHostRecordedCalls(), "GXSetViewport(0, 0, 640, 480, 0, 1)"));

  // Scissor widths: -3 gives 0, 10 gives 12.
  TRect<float> narrow(4.0f, 5.0f, 1.0f, 15.0f);
  rc.Scissor(&narrow);
  EXPECT_EQ(_ngcRenderer.GetScissorRequest()[2], 0u);
  TRect<float> wide(4.0f, 5.0f, 14.0f, 15.0f);
  rc.Scissor(&wide);
  EXPECT_EQ(_ngcRenderer.GetScissorRequest()[0], 4u);
  EXPECT_EQ(_ngcRenderer.GetScissorRequest()[2], 12u);

  // Palette entry 0 and the identity of index 255.
  EMat4 palette[2];
  palette[0].Id();
  palette[1].Id();
  palette[0][3] = EVec4(5.0f, 6.0f, 7.0f, 1.0f);  // translation row
  rc.ModelMatrices(palette, 2);
  EXPECT_EQ(_ngcRenderer.GetModelMatrix(0)[0][3], 5.0f);
  EXPECT_EQ(_ngcRenderer.GetModelMatrix(0)[2][3], 7.0f);
  EXPECT_EQ(rc.GetHighestMatrixIndex(), 1);
  rc.ModelMatrixIndex(0, 255);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(_ngcRenderer.GetModelMatrix(0)[r][c], r == c ? 1 : 0);
  rc.ModelMatrixIndex(1, 248);
  EXPECT_EQ(rc.GetHighestMatrixIndex(), 1);
  rc.ModelMatrixIndex(1, 247);
  EXPECT_EQ(rc.GetHighestMatrixIndex(), 247);

  // The cull table: the same resulting bits give different modes through enable, disable, set.
  rc.SetGeometryModes(0x6);
  EXPECT_EQ(_ngcRenderer.GetCullMode(), GX_CULL_ALL);
  rc.DisableGeometryModes(0x1);
  EXPECT_EQ(_ngcRenderer.GetCullMode(), GX_CULL_NONE);
  rc.EnableGeometryModes(0x0);
  EXPECT_EQ(_ngcRenderer.GetCullMode(), GX_CULL_ALL);
  rc.SetGeometryModes(0x4);
  EXPECT_EQ(_ngcRenderer.GetCullMode(), GX_CULL_BACK);
  rc.EnableGeometryModes(0x0);
  EXPECT_EQ(_ngcRenderer.GetCullMode(), GX_CULL_FRONT);

  // Alpha references are scaled by 255 and clamped.
  GXHostClearRecordedCalls();
  rc.AlphaTest(true, 5, 1.5f, 0);
  _ngcRenderer.ApplyRenderStates();
  rc.AlphaTest(true, 2, -0.2f, 0);
  _ngcRenderer.ApplyRenderStates();
  const std::vector<std::string> alpha = {"GXSetAlphaCompare(6, 255, 0, 7, 0)",
                                          "GXSetAlphaCompare(1, 0, 0, 7, 0)"};
  EXPECT_EQ(RcCallsStarting(GXHostRecordedCalls(), "GXSetAlphaCompare"), alpha);
  rc.Terminate();
  delete rc.DetachList();
}

// State entries only request: what a list asks for reaches the GPU with its next draw, once and
// only where it differs from what the GPU holds, so a change undone before the draw sends nothing.
TEST_F(NgcRCTest, StateEntriesGoOutWithTheNextDrawOnlyWhereTheyChangeSomething) {
  _ngcRenderer.ApplyRenderStates();  // the GPU holds the defaults: depth less-or-equal, writes on
  EViewport half;
  half.m_scale = EVec4(160.0f, -120.0f, 1.0f, 1.0f);
  half.m_offset = EVec4(160.0f, 120.0f, 0.0f, 0.0f);
  auto rc = Recorder();
  rc->ERC::ZTest(false, 1, 1, 0);
  rc->ERC::Viewport(&half);
  rc->ERC::AlphaTest(true, 5, 0.5f, 0);
  rc->ERC::ZTest(true, 2, 0, 0);  // back to what the GPU holds
  rc->ERC::AlphaTest(false, 0, 0.0f, 0);
  EGEVert v[3];
  rc->TriStrip(v, 3);
  rc->ERC::ZTest(false, 1, 1, 0);  // after the last draw: waits for the next
  EDL* list = Finish(*rc);
  const auto calls = Run(list);
  const auto draw = std::find(calls.begin(), calls.end(), "GXBegin(152, 2, 3)");
  ASSERT_NE(draw, calls.end());
  const std::vector<std::string> before(calls.begin(), draw), after(draw, calls.end());
  EXPECT_EQ(RcCallsStarting(before, "GXSetViewport"),
            std::vector<std::string>{"GXSetViewport(0, 0, 320, 240, 0, 1)"});
  EXPECT_TRUE(RcCallsStarting(calls, "GXSetZMode").empty());
  // Only the alpha test in force at the draw goes out (always passing), the one before it never.
  EXPECT_EQ(RcCallsStarting(before, "GXSetAlphaCompare"),
            std::vector<std::string>{"GXSetAlphaCompare(7, 0, 0, 7, 0)"});
  EXPECT_TRUE(RcCallsStarting(after, "GXSetAlphaCompare").empty());
  // The last request goes out when the state is next applied.
  GXHostClearRecordedCalls();
  GXHostRecordCalls(true);
  _ngcRenderer.ApplyRenderStates();
  GXHostRecordCalls(false);
  EXPECT_EQ(GXHostRecordedCalls(), std::vector<std::string>{"GXSetZMode(0, 7, 0)"});
}

// Reads the three floats of "GXPosition3f32(x, y, z)".
bool RcParsePosition(const std::string& call, float out[3]) {
  return std::sscanf(call.c_str(), "GXPosition3f32(%f, %f, %f)", &out[0], &out[1], &out[2]) == 3;
}

TEST_F(NgcRCTest, SkinnedVerticesEqualAHandComputation) {
  // Slot 0 translates by (10, 20, 30); slot 1 scales by 2.
  EMat4 palette[2];
  palette[0].Id();
  palette[1].Id();
  palette[0][3] = EVec4(10.0f, 20.0f, 30.0f, 1.0f);
  palette[1][0] = EVec4(2.0f, 0.0f, 0.0f, 0.0f);
  palette[1][1] = EVec4(0.0f, 2.0f, 0.0f, 0.0f);
  palette[1][2] = EVec4(0.0f, 0.0f, 2.0f, 0.0f);
  _ngcRenderer.ModelMatrices(palette, 2);
  _ngcRenderer.ModelMatrixIndex(0, 0);
  _ngcRenderer.ModelMatrixIndex(1, 1);

  // Vertex 0: weights 255 on both (full strength each); vertex 1: 51 and 204; vertex 2: none.
  const float positions[12] = {1, 2, 3, 0, 1, 0, 0, 0, 4, 5, 6, 0};
  const unsigned char weights[12] = {255, 255, 0, 0, 51, 204, 0, 0, 0, 0, 0, 0};
  const signed char normals[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  auto rc = Recorder();
  rc->TriStripRef(3, positions, nullptr, nullptr, normals, weights, nullptr, false);
  const auto calls = Run(Finish(*rc));
  const auto drawn = RcCallsStarting(calls, "GXPosition3f32");
  ASSERT_EQ(drawn.size(), 3u);
  const float expected[3][3] = {
      {(1 + 10) + 2 * 1, (2 + 20) + 2 * 2, (3 + 30) + 2 * 3},
      {0.2f * 11 + 0.8f * 2, 0.2f * 20, 0.2f * 30},
      {0, 0, 0},
  };
  for (int v = 0; v < 3; ++v) {
    float got[3];
    ASSERT_TRUE(RcParsePosition(drawn[v], got)) << drawn[v];
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], expected[v][k], 1e-4f) << v << " " << k;
  }
  // A zero normal sum is sent as (0, 0, 0); the GPU applies the view only.
  EXPECT_TRUE(RcHasCall(calls, "GXNormal3s8(0, 0, 0)"));
  EXPECT_TRUE(RcHasCall(calls, "GXBegin(152, 7, 3)"));

  // 16-bit data: the same palette, normals skinned by the rotation part and normalised to 127.
  const short shortPositions[4] = {1, 2, 3, 0};
  const signed char normal[4] = {0, 64, 0, 0};
  const unsigned char oneWeight[4] = {0, 255, 0, 0};
  _ngcUseGXDisplayList = false;
  auto rc16 = Recorder();
  rc16->TriStripRefNumWeights(4, 1, shortPositions, nullptr, nullptr, normal, 1, oneWeight, nullptr,
                              false, false);
  const auto calls16 = Run(Finish(*rc16));
  EXPECT_TRUE(RcHasCall(calls16, "GXBegin(152, 3, 1)"));
  EXPECT_TRUE(RcHasCall(calls16, "GXPosition3f32(2, 4, 6)"));
  EXPECT_TRUE(RcHasCall(calls16, "GXNormal3s8(0, 127, 0)"));
}

// With a GX list, a weighted 16-bit strip gives each vertex the palette matrix named by the low
// two bits of its fourth position value, and the four slots are loaded as position matrices.
TEST_F(NgcRCTest, WeightedStripListNamesAPaletteMatrixPerVertex) {
  const short positions[12] = {0, 0, 0, 1, 10, 0, 0, 6, 0, 10, 0, 3};
  const unsigned char weights[12] = {};
  auto rc = Recorder();
  rc->TriStripRefNumWeights(4, 3, positions, nullptr, nullptr, nullptr, 1, weights, nullptr, false,
                            false);
  EDL* list = Finish(*rc);
  const EDLEntry* e = list->GetStart();
  while (e->GetOp() != EDLOp::TriStripPackedInt) ++e;
  EXPECT_EQ(e->m_arg & 2, 2);
  const auto* gx = EDLEntry::GetPtr<const uint8_t>(e, 9);
  ASSERT_NE(gx, nullptr);
  // Per vertex: the matrix index, then the 8-bit position index.
  const std::vector<uint8_t> body(gx + 3, gx + 9);
  EXPECT_EQ(body, (std::vector<uint8_t>{3, 0, 6, 1, 9, 2}));
  const auto calls = Run(list);
  EXPECT_TRUE(RcHasCall(calls, "GXSetVtxDesc(0, 1)"));
  EXPECT_TRUE(RcHasCall(calls, "GXLoadPosMtxImm(ptr, 9)"));
  EXPECT_TRUE(RcHasCall(calls, "GXCallDisplayList(ptr, 32)"));

  // While persons are being created the same strip is skinned on the processor instead.
  struct HackGuard {
    HackGuard() { ImproveRuqVisualsHack = true; }
    ~HackGuard() { ImproveRuqVisualsHack = false; }
  } hack;
  const auto skinned = Run(list);
  EXPECT_TRUE(RcCallsStarting(skinned, "GXCallDisplayList").empty());
  EXPECT_EQ(RcCallsStarting(skinned, "GXBegin"), std::vector<std::string>{"GXBegin(152, 3, 3)"});
}

TEST_F(NgcRCTest, MorphedPositionsEqualAHandComputation) {
  float morphWeights[ENgcRenderer::kMorphWeightCount] = {};
  morphWeights[2] = 0.5f;
  morphWeights[5] = 0.25f;
  _ngcRenderer.VertexMorphWeightsList(morphWeights);
  short positions[4] = {10, 20, 30, 77};
  short d0[4] = {4, 0, 0, 2};
  short d1[4] = {0, 0, 0, 99};  // zero delta: its weight index is not read
  short d2[4] = {0, -8, 2, 5};
  short base[4] = {};
  short* targets[4] = {d0, d1, d2, base};
  auto rc = Recorder();
  rc->VertexMorphAndSyncCache(1, positions, targets);
  rc->VertexMorphAndSyncCacheEnd();
  EDL* list = Finish(*rc);
  EXPECT_EQ(base[0], 10);

  _ngcRenderer.SetVertexMorphing(false);
  positions[0] = 1;
  Run(list);
  EXPECT_EQ(positions[0], 1) << "morphing off leaves the array";

  _ngcRenderer.SetVertexMorphing(true);
  Run(list);
  EXPECT_EQ(positions[0], 12);  // 10 + 0.5 x 4
  EXPECT_EQ(positions[1], 18);  // 20 + 0.25 x -8
  EXPECT_EQ(positions[2], 30);  // 30 + 0.25 x 2 = 30.5, truncated
  EXPECT_EQ(positions[3], 77);  // the fourth value keeps its content
  // Replays morph from the same base.
  Run(list);
  EXPECT_EQ(positions[0], 12);
}

// An 8 x 8 intensity checkerboard of 2 x 2 squares (an 8-wide I8 image is one column of tiles, so
// its bytes are row by row).
class RcCheckerTexture : public ngctest::I8TestTexture {
 public:
  RcCheckerTexture()
      : I8TestTexture(
            [](int x, int y) -> uint8_t { return ((x / 2 + y / 2) & 1) != 0 ? 235 : 70; }) {}
};

// A textured strip with shaded vertex colours and a skinned ribbon bent between two matrices,
// both recorded through the render context and executed, against the reviewed picture.
// Compares the EFB's top-left width x height pixels with the reviewed golden picture `name`
// (TUKS_UPDATE_GOLDEN=1 rewrites it; look at it before accepting it).
void RcExpectGolden(const std::string& name, int width, int height) {
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(GXHostReadEfb(0, 0, width, height, rgb));
  EXPECT_TRUE(gxgolden::MatchesGolden(ngctest::GoldenDir(), name, rgb, width, height));
}

TEST_F(NgcRCTest, TexturedStripAndSkinnedMeshMatchTheGoldenPicture) {
  constexpr int kWidth = 320;
  constexpr int kHeight = 240;
  ENgcRC rc;
  rc.Init(kRCImmediate);
  ngctest::OrthoView(rc, kWidth, kHeight, 0.0f, float(kHeight), 0.0f, float(kWidth));
  TRect<float> scissor(0.0f, 0.0f, kWidth - 2.0f, kHeight - 2.0f);
  rc.Scissor(&scissor);
  EMat4 identity;
  identity.Id();
  rc.ViewMatrix(&identity, 0, 0.0f);
  rc.SetGeometryModes(0);  // no culling
  rc.ModelMatrices(&identity, 1);

  // The textured strip: a quad of two triangles, colours from warm to cool, texture repeated 4x.
  const float stripPositions[16] = {20, 20, -1, 0, 20, 200, -1, 0, 140, 20, -1, 0, 140, 200, -1, 0};
  const float stripTexcoords[8] = {0, 0, 0, 4, 4, 0, 4, 4};
  const unsigned char stripColours[16] = {255, 200, 120, 255, 255, 120, 80,  255,
                                          120, 200, 255, 255, 80,  255, 160, 255};
  auto strip = Recorder();
  strip->TriStrip(4, stripPositions, stripTexcoords, stripColours, nullptr, nullptr, nullptr,
                  false);
  EDL* stripList = Finish(*strip);

  // The skinned ribbon: 2 x 8 vertices along x, weights moving from matrix 0 (in place) to matrix
  // 1 (rotated by 30 degrees about the ribbon's start and lifted).
  constexpr int kRibbon = 16;
  float ribbonPositions[kRibbon * 4];
  unsigned char ribbonColours[kRibbon * 4];
  unsigned char ribbonWeights[kRibbon * 4];
  for (int i = 0; i < kRibbon; ++i) {
    const int column = i / 2;
    const float t = column / 7.0f;
    float* p = ribbonPositions + 4 * i;
    p[0] = 170.0f + 130.0f * t;
    p[1] = (i & 1) != 0 ? 190.0f : 160.0f;
    p[2] = -1.0f;
    p[3] = 0.0f;
    unsigned char* c = ribbonColours + 4 * i;
    c[0] = uint8_t(60 + 180 * t);
    c[1] = 90;
    c[2] = uint8_t(240 - 180 * t);
    c[3] = 255;
    unsigned char* w = ribbonWeights + 4 * i;
    w[1] = uint8_t(std::lround(255.0f * t));
    w[0] = uint8_t(255 - w[1]);
    w[2] = w[3] = 0;
  }
  EMat4 bones[2];
  bones[0].Id();
  bones[1].Id();
  const float angle = -0.5236f;
  bones[1][0] = EVec4(std::cos(angle), std::sin(angle), 0.0f, 0.0f);
  bones[1][1] = EVec4(-std::sin(angle), std::cos(angle), 0.0f, 0.0f);
  // Rotation about (170, 175), then up by 20 pixels.
  const float cx = 170.0f, cy = 175.0f;
  bones[1][3] = EVec4(cx - cx * std::cos(angle) + cy * std::sin(angle),
                      cy - cx * std::sin(angle) - cy * std::cos(angle) - 20.0f, 0.0f, 1.0f);
  auto ribbon = Recorder();
  ribbon->TriStrip(kRibbon, ribbonPositions, nullptr, ribbonColours, nullptr, ribbonWeights,
                   nullptr, false);
  EDL* ribbonList = Finish(*ribbon);

  RcCheckerTexture checker;
  rc.Texture(&checker, 0);
  _ngcRenderer.Execute(stripList->GetStart());
  rc.Texture(nullptr, 0);
  rc.ModelMatrices(bones, 2);
  _ngcRenderer.Execute(ribbonList->GetStart());
  GXDrawDone();

  RcExpectGolden("ngc_rc_strip_and_skin", kWidth, kHeight);
  rc.Terminate();
  delete rc.DetachList();
}

// The scheduler's display-list command executes the list and then deallocates it when asked.
TEST_F(NgcRCTest, SchedulerExecutesQueuedListsAndFreesThem) {
  auto rc = Recorder();
  EGEVert v[3];
  v[2].m_position.z = 4.0f;
  rc->TriStrip(v, 3);
  rc->Terminate();
  EDL* list = rc->DetachList();
  GXHostClearRecordedCalls();
  GXHostRecordCalls(true);
  _ngcSched.QueueDisplayList(list, true);  // freed by the device (ASan sees a double free)
  GXHostRecordCalls(false);
  EXPECT_TRUE(RcHasCall(GXHostRecordedCalls(), "GXPosition3f32(0, 0, 4)"));
}

TEST_F(NgcRCTest, ClearRectFillsOnlyItsRectangleWhateverTheDepthTest) {
  GXSetZMode(GX_TRUE, GX_NEVER, GX_FALSE);
  _ngcRenderer.ClearRect(EVec4(10.0f, 10.0f, 50.0f, 30.0f), EVec4(1.0f, 0.0f, 0.0f, 1.0f));
  GXDrawDone();
  std::vector<uint8_t> inside, outside;
  ASSERT_TRUE(GXHostReadEfb(20, 20, 1, 1, inside));
  ASSERT_TRUE(GXHostReadEfb(60, 20, 1, 1, outside));
  EXPECT_EQ(inside, (std::vector<uint8_t>{255, 0, 0}));
  EXPECT_EQ(outside, (std::vector<uint8_t>{0, 0, 0}));
}

// Writes a console packet of `entries` entries by hand: code, flag byte, words from 1 on.
void RcHandPacket(ENgcRC& rc, int code, int entries, uint8_t flags,
                  const std::vector<uintptr_t>& words) {
  rc.BeginCommand(ERC::kKindGeometry, 0);
  EDLEntry* e = rc.NewEntry(entries);
  ASSERT_NE(e, nullptr);
  e->m_op = uint8_t(code);
  e->m_arg = flags;
  e->SetCount(0);
  for (size_t i = 0; i < words.size(); ++i) EDLEntry::SetWord(e, int(i) + 1, words[i]);
  rc.EndCommand();
}

template <typename T>
uintptr_t RcAddress(const T* p) {
  return reinterpret_cast<uintptr_t>(p);
}

// A float triangle list with two texture sets declares texture 1 and sends both pairs of every
// vertex, as the 16-bit form does, whatever the second-set flag says; with one set only the first
// pair goes out and the pairs are read two floats apart.
TEST_F(NgcRCTest, FloatTriangleListSendsBothTexturePairsOfATwoSetPacket) {
  const float twoSets[12] = {0, 0, 0.5f, 0.5f, 1, 0, 0.75f, 0.5f, 0, 1, 0.5f, 0.75f};
  struct Case {
    bool packetTwoSets, flag;
  };
  for (const Case c : {Case{true, false}, Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(testing::Message() << "two sets " << c.packetTwoSets << ", flag " << c.flag);
    _ngcRenderer.SetSecondTexCoordSet(c.flag);
    _ngcRenderer.GetStateCache().Invalidate();  // every descriptor is sent again
    auto rc = Recorder();
    RcHandPacket(*rc, int(ENgcDLOp::NgcTriList), 4, c.packetTwoSets ? 1 : 0,
                 {3, RcAddress(kRcPositions), RcAddress(c.packetTwoSets ? twoSets : kRcTexcoords),
                  0, 0, 0, 0});
    const auto calls = Run(Finish(*rc));
    EXPECT_TRUE(RcHasCall(calls, "GXBegin(144, 7, 3)"));
    EXPECT_EQ(RcHasCall(calls, "GXSetVtxDesc(14, 1)"), c.packetTwoSets);
    const std::vector<std::string> expected =
        c.packetTwoSets
            ? std::vector<std::string>{"GXTexCoord2f32(0, 0)", "GXTexCoord2f32(0.5, 0.5)",
                                       "GXTexCoord2f32(1, 0)", "GXTexCoord2f32(0.75, 0.5)",
                                       "GXTexCoord2f32(0, 1)", "GXTexCoord2f32(0.5, 0.75)"}
            : std::vector<std::string>{"GXTexCoord2f32(0, 0)", "GXTexCoord2f32(1, 0)",
                                       "GXTexCoord2f32(0, 1)"};
    EXPECT_EQ(RcCallsStarting(calls, "GXTexCoord2f32"), expected);
  }
  _ngcRenderer.SetSecondTexCoordSet(false);
}

// The screen-triangle and scramble packets have no recorder of their own here; written by hand
// they draw (or, without a texture on stage 0, do not) and step over their 3 entries.
TEST_F(NgcRCTest, ScreenTrianglesDrawOnlyWithATextureAndScrambleStepsOver) {
  const float positions[9] = {0.25f, 0.25f, 0.0f, 0.75f, 0.25f, 0.0f, 0.25f, 0.75f, 0.0f};
  const float texcoords[6] = {0, 0, 1, 0, 0, 1};
  RcCheckerTexture checker;
  for (bool textured : {false, true}) {
    SCOPED_TRACE(textured);
    _ngcRenderer.SetTexture(textured ? &checker : nullptr, 0);
    auto rc = Recorder();
    EViewport quarter;
    quarter.m_scale = EVec4(160.0f, -120.0f, 1.0f, 1.0f);
    quarter.m_offset = EVec4(160.0f, 120.0f, 0.0f, 0.0f);
    rc->Viewport(&quarter);
    RcHandPacket(*rc, 71, 3, 0, {3, RcAddress(positions), RcAddress(texcoords), 0});
    RcHandPacket(*rc, 74, 3, 0, {std::bit_cast<uint32_t>(0.5f), 0, 0, 0, 0});
    EGEVert v[3];
    v[0].m_position.y = 9.0f;
    rc->TriStrip(v, 3);
    const auto calls = Run(Finish(*rc));
    std::vector<std::string> begins = {"GXBegin(152, 2, 3)"};
    if (textured) begins.insert(begins.begin(), "GXBegin(144, 2, 3)");
    EXPECT_EQ(RcCallsStarting(calls, "GXBegin"), begins);
    EXPECT_TRUE(RcHasCall(calls, "GXPosition3f32(0, 9, 0)"));
    EXPECT_EQ(RcHasCall(calls, "GXPosition3f32(0.75, 0.25, 0)"), textured);
    if (textured) {
      // The whole video area while the triangles draw, the requested viewport afterwards.
      const auto viewports = RcCallsStarting(calls, "GXSetViewport");
      ASSERT_EQ(viewports.size(), 2u);
      EXPECT_EQ(viewports[0], "GXSetViewport(0, 0, 640, 480, 0, 1)");
      EXPECT_EQ(viewports[1], "GXSetViewport(0, 0, 320, 240, 0, 1)");
    }
  }
  _ngcRenderer.SetTexture(nullptr, 0);
}

// Sprites: drawn at once by the console context in both modes, and from the generic packet; the
// corners go through the view matrix, the quad faces the screen.
TEST_F(NgcRCTest, SpritesAreQuadsOfTheirViewSpaceCorners) {
  const float corners[8] = {1, 2, 3, 0, 5, 7, 3, 0};
  const float texRects[4] = {0.0f, 0.25f, 0.5f, 1.0f};
  const unsigned char colours[8] = {10, 20, 30, 40, 50, 60, 70, 80};
  EMat4 view;
  view.Id();
  view[3] = EVec4(100.0f, 0.0f, 0.0f, 1.0f);
  const std::vector<std::string> expected = {
      "GXBegin(128, 7, 4)",         "GXPosition3f32(101, 2, 3)",
      "GXColor4u8(10, 20, 30, 40)", "GXTexCoord2f32(0, 0.25)",
      "GXPosition3f32(101, 7, 3)",  "GXColor4u8(10, 20, 30, 40)",
      "GXTexCoord2f32(0, 1)",       "GXPosition3f32(105, 7, 3)",
      "GXColor4u8(50, 60, 70, 80)", "GXTexCoord2f32(0.5, 1)",
      "GXPosition3f32(105, 2, 3)",  "GXColor4u8(50, 60, 70, 80)",
      "GXTexCoord2f32(0.5, 0.25)",  "GXEnd()"};
  auto drawn = [&expected](const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    for (const std::string& c : calls)
      if (c.rfind("GXBegin", 0) == 0 || c.rfind("GXPosition", 0) == 0 ||
          c.rfind("GXColor", 0) == 0 || c.rfind("GXTexCoord", 0) == 0 || c == "GXEnd()")
        out.push_back(c);
    return out;
  };
  for (bool packet : {false, true}) {
    SCOPED_TRACE(packet);
    auto rc = Recorder();
    rc->ViewMatrix(&view, 0, 0.0f);
    GXHostClearRecordedCalls();
    GXHostRecordCalls(true);
    if (packet) {
      rc->ERC::SpriteList(2, corners, texRects, colours, nullptr, nullptr);
    } else {
      rc->SpriteList(2, corners, texRects, colours, nullptr, nullptr);
    }
    GXHostRecordCalls(false);
    const auto atOnce = GXHostRecordedCalls();
    EDL* list = Finish(*rc);
    EXPECT_EQ(list->GetStart()->GetOp(), packet ? EDLOp::SpriteListPacked : EDLOp::End);
    const auto calls = packet ? Run(list) : atOnce;
    EXPECT_EQ(drawn(calls), expected);
    // Drawn through the untransformed slot; the model slot is asked for again afterwards and
    // goes out with the next state sent.
    const auto slots = RcCallsStarting(calls, "GXSetCurrentMtx");
    ASSERT_FALSE(slots.empty());
    EXPECT_EQ(slots.front(), "GXSetCurrentMtx(15)");
    EXPECT_EQ(_ngcRenderer.GetRenderStateCache().GetCurrentMtx(), uint32_t(GX_PNMTX4));
    GXHostClearRecordedCalls();
    GXHostRecordCalls(true);
    _ngcRenderer.ApplyRenderStates();
    GXHostRecordCalls(false);
    EXPECT_EQ(RcCallsStarting(GXHostRecordedCalls(), "GXSetCurrentMtx"),
              std::vector<std::string>{"GXSetCurrentMtx(12)"});
  }
}

// The state operations of the console context take effect at once and record nothing, in both
// modes; each reaches the renderer with the fields it encodes.
TEST_F(NgcRCTest, StateOperationsActAtOnceAndRecordNothing) {
  ELights lights{};
  EMaterial material;
  float rects[16] = {};
  const EVec4 white(1, 1, 1, 1);
  struct Case {
    const char* name;
    std::function<void(ENgcRC&)> call;
    std::vector<std::string> calls;  // expected among the GX calls, in order
  };
  const Case cases[] = {
      {"Stencil: colour on, alpha off, destination alpha 64, blend by destination alpha",
       [](ENgcRC& rc) { rc.Stencil(1, 2, 1); },
       {"GXSetColorUpdate(1)", "GXSetAlphaUpdate(0)", "GXSetDstAlpha(1, 64)"}},
      {"Stencil: back to normal writes",
       [](ENgcRC& rc) { rc.Stencil(0, 0, 0); },
       {"GXSetColorUpdate(1)", "GXSetAlphaUpdate(1)", "GXSetDstAlpha(1, 0)"}},
      {"Stencil: unknown modes change nothing", [](ENgcRC& rc) { rc.Stencil(3, 3, 0); }, {}},
      {"SetBlendMode", [](ENgcRC& rc) { rc.SetBlendMode(2, 2, 2, 1, 0.5f, 9); }, {}},
      {"SetCombineMode", [](ENgcRC& rc) { rc.SetCombineMode(3, 1); }, {}},
      {"Rect",
       [&](ENgcRC& rc) {
         rc.Rect(EVec2(0, 0), EVec2(1, 1), EVec2(0, 0), EVec2(1, 1), white, 0.5f);
       },
       {}},
      {"DirectRect", [&](ENgcRC& rc) { rc.DirectRect(EVec2(0, 0), EVec2(1, 1), white, 0.5f); }, {}},
      {"RectList", [&](ENgcRC& rc) { rc.RectList(2, rects, white, 0.5f); }, {}},
      {"RectListRot", [&](ENgcRC& rc) { rc.RectListRot(1, rects, white, 0.5f); }, {}},
      {"Lights", [&](ENgcRC& rc) { rc.Lights(&lights); }, {}},
      {"Material", [&](ENgcRC& rc) { rc.Material(&material); }, {}},
      {"RecalcMatrices", [](ENgcRC& rc) { rc.RecalcMatrices(1, 2); }, {}},
      {"RenderSurface", [](ENgcRC& rc) { rc.RenderSurface(nullptr, 1); }, {}},
      {"SetAlpha", [](ENgcRC& rc) { rc.SetAlpha(0.25f); }, {}},
  };
  for (RCMode mode : {kRCDisplayList, kRCImmediate}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (mode == kRCImmediate ? " (immediate)" : ""));
      _ngcRenderer.ResetExecutionState();
      ENgcRC rc;
      rc.Init(mode);
      GXHostClearRecordedCalls();
      GXHostRecordCalls(true);
      c.call(rc);
      GXHostRecordCalls(false);
      const auto calls = GXHostRecordedCalls();
      size_t at = 0;
      for (const std::string& want : c.calls) {
        while (at < calls.size() && calls[at] != want) ++at;
        ASSERT_LT(at, calls.size()) << "missing in order: " << want;
        ++at;
      }
      if (c.calls.empty()) {
        EXPECT_TRUE(RcCallsStarting(calls, "GXSetDstAlpha").empty());
      }
      rc.Terminate();
      std::unique_ptr<EDL> list(rc.DetachList());
      if (list != nullptr) {
        EXPECT_EQ(list->GetStart()->GetOp(), EDLOp::End);
      }
    }
  }
  // The stencil's blend factors are requested blend state: they reach the GPU with blending on.
  {
    _ngcRenderer.ResetExecutionState();
    ENgcRC rc;
    rc.Init(kRCImmediate);
    rc.EnableRasterModes(0x40, 0);
    GXHostClearRecordedCalls();
    GXHostRecordCalls(true);
    rc.Stencil(1, 2, 1);
    _ngcRenderer.ApplyRenderStates();
    rc.Stencil(0, 0, 0);
    _ngcRenderer.ApplyRenderStates();
    GXHostRecordCalls(false);
    EXPECT_EQ(
        RcCallsStarting(GXHostRecordedCalls(), "GXSetBlendMode"),
        (std::vector<std::string>{"GXSetBlendMode(1, 6, 7, 0)", "GXSetBlendMode(1, 1, 0, 0)"}));
    rc.Terminate();
    delete rc.DetachList();
  }
  // The pass state the last two cases left (the renderer state is not reset between them here).
  _ngcRenderer.ResetExecutionState();
  ENgcRC rc;
  rc.Init(kRCDisplayList);
  rc.SetBlendMode(2, 2, 2, 1, 0.5f, 9);
  rc.SetCombineMode(3, 1);
  rc.SetAlpha(0.25f);
  EXPECT_EQ(_ngcRenderer.GetRenderPass(0).blendEquation, 0x6A);
  EXPECT_EQ(_ngcRenderer.GetRenderPass(0).blendAlpha, 127);
  EXPECT_EQ(_ngcRenderer.GetRenderPass(1).combineMode, 3);
  EXPECT_EQ(_ngcRenderer.GetAlpha(), 0.25f);
  EXPECT_TRUE(_ngcRenderer.IsStagesModified());
  rc.Terminate();
  delete rc.DetachList();
}

// ZClear writes depth only: the depth-clear blend (the destination stays), always-passing depth
// with writes, no textures; afterwards the usual depth and alpha tests.
TEST_F(NgcRCTest, ZClearDrawsThroughTheDestinationKeepingBlendAndRestoresTheTests) {
  RcCheckerTexture checker;
  ENgcRC rc;
  rc.Init(kRCImmediate);
  rc.Texture(&checker, 1);
  GXHostClearRecordedCalls();
  GXHostRecordCalls(true);
  rc.ZClear(0.0f, 0.0f, 1.0f, 1.0f, 0.5f);
  _ngcRenderer.ApplyRenderStates();
  GXHostRecordCalls(false);
  const auto calls = GXHostRecordedCalls();
  // The quad is drawn with always-passing depth and writes and the always-passing alpha test at
  // 127; afterwards the usual less-or-equal depth and greater-or-equal alpha test, sent when the
  // state is next applied.
  EXPECT_EQ(RcCallsStarting(calls, "GXBegin"), std::vector<std::string>{"GXBegin(128, 2, 4)"});
  const auto quad = std::find(calls.begin(), calls.end(), "GXBegin(128, 2, 4)");
  const std::vector<std::string> before(calls.begin(), quad), after(quad, calls.end());
  ASSERT_FALSE(RcCallsStarting(before, "GXSetZMode").empty());
  EXPECT_EQ(RcCallsStarting(before, "GXSetZMode").back(), "GXSetZMode(1, 7, 1)");
  ASSERT_FALSE(RcCallsStarting(before, "GXSetAlphaCompare").empty());
  EXPECT_EQ(RcCallsStarting(before, "GXSetAlphaCompare").back(),
            "GXSetAlphaCompare(7, 127, 0, 7, 0)");
  ASSERT_FALSE(RcCallsStarting(after, "GXSetZMode").empty());
  EXPECT_EQ(RcCallsStarting(after, "GXSetZMode").back(), "GXSetZMode(1, 3, 1)");
  EXPECT_EQ(RcCallsStarting(after, "GXSetAlphaCompare"),
            std::vector<std::string>{"GXSetAlphaCompare(6, 127, 0, 7, 0)"});
  EXPECT_EQ(_ngcRenderer.GetRenderPass(0).blendEquation, 0x6A);
  EXPECT_EQ(_ngcRenderer.GetRasterModes(), 0x40u);
  EXPECT_EQ(_ngcRenderer.GetCurrentTexture(0), nullptr);
  EXPECT_EQ(_ngcRenderer.GetCurrentTexture(1), nullptr);
  rc.Terminate();
  delete rc.DetachList();
}

// Prebuilt GX lists are called once per render pass when the shader's passes draw one after
// another, and once when anything rules that out.
TEST_F(NgcRCTest, GXListPacketsCallTheirListOncePerPassWhenPassesApply) {
  static const unsigned char kGxList[32] = {0x98 | 7, 0, 3, 0, 0, 0, 0, 0, 1, 0, 1, 0, 2, 0, 2};
  static const unsigned char kGxListShort[32] = {0x98 | 6, 0, 3, 0, 0, 0, 0, 0,
                                                 1,        0, 1, 0, 2, 0, 2};
  ENgcRenderer::RenderPass passes[2];
  passes[0].flags = 0x18;  // depth compare and write
  passes[1].flags = 0x0C;  // depth compare, no write; alpha test
  passes[1].alphaReference = 0.5f;
  struct Case {
    const char* name;
    int passCount;
    uint8_t secondEquation;
    uint32_t geometryModes;
    bool blend, shortData;
    int calls;
  };
  const Case cases[] = {
      {"two passes", 2, 0, 0, false, false, 2},
      {"one pass", 1, 0, 0, false, false, 1},
      {"second pass's C field odd", 2, 0x10, 0, false, false, 1},
      {"geometry mode 0x4000", 2, 0, 0x4000, false, false, 1},
      {"vertex blend", 2, 0, 0, true, false, 1},
      {"16-bit, two passes", 2, 0, 0, false, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    _ngcRenderer.ResetExecutionState();
    passes[1].blendEquation = c.secondEquation;
    _ngcRenderer.SetRenderPasses(passes, c.passCount);
    auto rc = Recorder();
    rc->SetGeometryModes(c.geometryModes);
    if (c.shortData) {
      rc->TriStripDLRef(kGxListShort, 32, 4, 3, kRcShortPositions, 3, nullptr, 3, kRcColours, 0,
                        nullptr, false, c.blend);
    } else {
      rc->TriStripDLRef(kGxList, 32, 4, 3, kRcPositions, 3, nullptr, 3, kRcColours, 0, nullptr,
                        false, c.blend);
    }
    const auto calls = Run(Finish(*rc));
    EXPECT_EQ(RcCallsStarting(calls, "GXCallDisplayList").size(), size_t(c.calls));
    if (c.calls == 2) {
      // The second pass's depth and alpha tests reach the GPU between the two calls.
      const auto first = std::find(calls.begin(), calls.end(), "GXCallDisplayList(ptr, 32)");
      const auto second = std::find(first + 1, calls.end(), "GXCallDisplayList(ptr, 32)");
      const std::vector<std::string> between(first + 1, second);
      EXPECT_EQ(RcCallsStarting(between, "GXSetZMode"),
                std::vector<std::string>{"GXSetZMode(1, 3, 0)"});
      EXPECT_TRUE(RcHasCall(between, "GXSetAlphaCompare(6, 127, 0, 7, 0)"));
    }
    EXPECT_FALSE(_ngcRenderer.IsVertexBlendOn());
  }
}

TEST_F(NgcRCTest, ShaderPassDepthFunctionAndAlphaReference) {
  struct Case {
    const char* name;
    bool coPlanar, mask;
    float reference;
    std::string zMode, alpha;
  };
  const Case cases[] = {
      {"plain", false, false, 0.5f, "GXSetZMode(1, 3, 1)", "GXSetAlphaCompare(6, 127, 0, 7, 0)"},
      {"co-planar", true, false, 0.5f, "GXSetZMode(1, 2, 1)", "GXSetAlphaCompare(6, 127, 0, 7, 0)"},
      {"co-planar mask", true, true, 0.5f, "GXSetZMode(1, 3, 1)",
       "GXSetAlphaCompare(6, 127, 0, 7, 0)"},
      {"tiny reference rounds up to 1", false, false, 0.002f, "GXSetZMode(1, 3, 1)",
       "GXSetAlphaCompare(6, 1, 0, 7, 0)"},
      {"zero reference", false, false, 0.0f, "GXSetZMode(1, 3, 1)",
       "GXSetAlphaCompare(6, 0, 0, 7, 0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    _ngcRenderer.ResetExecutionState();
    _ngcRenderer.SetCoPlanarMode(c.coPlanar);
    if (c.mask) _ngcRenderer.BeginDrawCoPlanarMask();
    ENgcRenderer::RenderPass pass;
    pass.rasterModes = 0x40;
    pass.flags = 0x1C;
    pass.alphaReference = c.reference;
    GXHostClearRecordedCalls();
    GXHostRecordCalls(true);
    _ngcRenderer.SetRenderPasses(&pass, 1);
    _ngcRenderer.ApplyRenderStates();
    GXHostRecordCalls(false);
    const auto calls = GXHostRecordedCalls();
    EXPECT_EQ(RcCallsStarting(calls, "GXSetZMode"), std::vector<std::string>{c.zMode});
    EXPECT_EQ(RcCallsStarting(calls, "GXSetAlphaCompare"), std::vector<std::string>{c.alpha});
    EXPECT_EQ(_ngcRenderer.GetRasterModes(), 0x40u);
  }
  _ngcRenderer.SetCoPlanarMode(false);
}

// The second texture-coordinate set is sent while the renderer's flag is on; a packet with one
// set turns the flag off.
TEST_F(NgcRCTest, SecondTextureSetFollowsTheRenderersFlag) {
  const float twoSets[12] = {0, 0, 0.5f, 0.5f, 1, 0, 0.75f, 0.5f, 0, 1, 0.5f, 0.75f};
  struct Case {
    bool flag, packetTwoSets;
    bool sent, flagAfter;
  };
  const Case cases[] = {
      {false, true, false, false}, {true, true, true, true}, {true, false, false, false}};
  _ngcUseGXDisplayList = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flag " << c.flag << ", two sets " << c.packetTwoSets);
    _ngcRenderer.SetSecondTexCoordSet(c.flag);
    auto rc = Recorder();
    rc->TriStrip(3, kRcPositions, c.packetTwoSets ? twoSets : kRcTexcoords, nullptr, nullptr,
                 nullptr, nullptr, c.packetTwoSets);
    const auto calls = Run(Finish(*rc));
    EXPECT_EQ(RcHasCall(calls, "GXSetVtxDesc(14, 1)"), c.sent);
    EXPECT_EQ(RcHasCall(calls, "GXTexCoord2f32(0.75, 0.5)"), c.sent);
    EXPECT_EQ(RcCallsStarting(calls, "GXTexCoord2f32").size(), c.sent ? 6u : 3u);
    EXPECT_EQ(_ngcRenderer.IsSecondTexCoordSetOn(), c.flagAfter);
  }
  _ngcRenderer.SetSecondTexCoordSet(false);
}

// The referencing GX-list strips point at the caller's arrays and carry the flags and the stride.
TEST_F(NgcRCTest, ReferencedGXListStripsCarryTheCallersArrays) {
  static const unsigned char kGxList[32] = {0x98 | 6, 0, 3, 0, 0, 0, 0, 0, 1, 0, 1, 0, 2, 0, 2};
  const short positions[18] = {0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0};
  auto rc = Recorder();
  rc->TriStripDLRef(kGxList, 32, 6, 3, positions, 0, nullptr, 3, kRcColours, 0, nullptr, false,
                    true);
  rc->TriStripDLRef(kGxList, -1, 6, 3, positions, 0, nullptr, 3, kRcColours, 0, nullptr, false,
                    true);
  EDL* list = Finish(*rc);
  const EDLEntry* e = list->GetStart();
  ASSERT_EQ(e->m_op, 67);
  EXPECT_EQ(e->m_arg, 4);  // vertex blend
  EXPECT_EQ(EDLEntry::GetInt(e, 1), 3);
  EXPECT_EQ(EDLEntry::GetInt(e, 2), 6);
  EXPECT_EQ(EDLEntry::GetPtr<const short>(e, 3), positions);
  EXPECT_EQ(EDLEntry::GetPtr<const unsigned char>(e, 7), kGxList);
  EXPECT_EQ(EDLEntry::GetWord(e, 8), 32u);
  EXPECT_EQ(list->GetVertexCount(), 3) << "the negative size records nothing";
  EXPECT_EQ((e + 5)->GetOp(), EDLOp::End);
  const auto calls = Run(list);
  EXPECT_TRUE(RcHasCall(calls, "GXSetArray(9, ptr, 12)"));  // stride unit 6 x 2 bytes
  EXPECT_EQ(RcCallsStarting(calls, "GXCallDisplayList").size(), 1u);
}

// The device's censor rectangles are drawn through the context and then forgotten.
TEST_F(NgcRCTest, DeviceHandsOutListsAndForgetsItsCensorRectangles) {
  ENgcGraphics& device = _ngcGfx;
  device.SetCensorRect(EVec3(0.1f, 0.1f, 0.0f), EVec3(0.2f, 0.3f, 0.5f), true);
  ENgcRC rc;
  rc.Init(kRCImmediate);
  device.DrawCensorRects(&rc);
  EXPECT_EQ(device.GetCensorRectCount(), 0);
  rc.Terminate();
  delete rc.DetachList();
  EDL* list = device.AllocDL(kRCDisplayList);
  ASSERT_NE(list, nullptr);
  device.FreeDL(list, kRCDisplayList);
  device.FreeDL(nullptr, kRCDisplayList);
  EXPECT_EQ(device.GetShadowMapTexture(), nullptr);
}

// The shadow pass: the frame buffer is cleared and set up for destination alpha without depth
// test inside a border, then put back.
TEST_F(NgcRCTest, ShadowPassSetsUpTheFrameBufferAndPutsItBack) {
  ENgcRC rc;
  rc.Init(kRCImmediate);
  GXHostClearRecordedCalls();
  GXHostRecordCalls(true);
  _ngcGfx.PrepareFrameBufferToRenderShadow(&rc);
  // The depth mode, viewport and scissor asked for go out with the state of the next draw.
  _ngcRenderer.ApplyRenderStates();
  GXHostRecordCalls(false);
  auto calls = GXHostRecordedCalls();
  const std::vector<std::string> prepare = {"GXSetDither(0)",
                                            "GXSetPixelFmt(1, 0)",
                                            "GXSetScissorBoxOffset(0, 0)",
                                            "GXBegin(128, 4, 4)",
                                            "GXSetColorUpdate(1)",
                                            "GXSetAlphaUpdate(0)",
                                            "GXSetDstAlpha(1, 64)",
                                            "GXSetViewport(0, 0, 639, 448, 0, 1)",
                                            "GXSetScissor(5, 5, 626, 435)",
                                            "GXSetZMode(0, 3, 1)"};
  size_t at = 0;
  for (const std::string& want : prepare) {
    while (at < calls.size() && calls[at] != want) ++at;
    ASSERT_LT(at, calls.size()) << "missing in order: " << want;
    ++at;
  }
  // Blending replaces the frame buffer's colour (sent once blending is on).
  EXPECT_EQ(_ngcRenderer.GetRenderStateCache().GetBlendMode(),
            (ENgcRSBlendMode{GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR}));
  GXHostClearRecordedCalls();
  GXHostRecordCalls(true);
  _ngcGfx.CopyFrameBufferToShadowTexture(&rc);
  _ngcRenderer.ApplyRenderStates();
  GXHostRecordCalls(false);
  calls = GXHostRecordedCalls();
  EXPECT_TRUE(RcHasCall(calls, "GXSetAlphaUpdate(1)"));
  EXPECT_TRUE(RcHasCall(calls, "GXSetDstAlpha(1, 0)"));
  EXPECT_TRUE(RcHasCall(calls, "GXSetZMode(1, 3, 1)"));
  // The frame's scissor, its right edge kept within the frame buffer's last column.
  EXPECT_EQ(RcCallsStarting(calls, "GXSetScissor("),
            std::vector<std::string>{"GXSetScissor(0, 0, 639, 482)"});
  rc.Terminate();
  delete rc.DetachList();
}

// The scene pass's frame-buffer set-up and the shadow pass send dither and the scissor straight
// to the GPU; the render state cache knows it, so a list asking again for the state it had sent
// before gets it sent again instead of drawing unclipped or with the wrong dither.
TEST_F(NgcRCTest, DitherAndScissorSentAroundTheCacheAreSentAgainWhenAskedFor) {
  ENgcRC rc;
  rc.Init(kRCImmediate);
  TRect<float> border(5.0f, 5.0f, 629.0f, 438.0f);
  rc.EnableRasterModes(0x800, 0);
  rc.Scissor(&border);
  _ngcRenderer.ApplyRenderStates();
  auto record = [](auto&& steps) {
    GXHostClearRecordedCalls();
    GXHostRecordCalls(true);
    steps();
    _ngcRenderer.ApplyRenderStates();
    GXHostRecordCalls(false);
    return GXHostRecordedCalls();
  };
  // The scene pass opens the whole frame; the border asked for again is sent again.
  auto calls = record([&] {
    _ngcRenderer.BeginFullScenePass(0);
    rc.Scissor(&border);
  });
  const auto scissors = RcCallsStarting(calls, "GXSetScissor(");
  EXPECT_EQ(scissors.size(), 2u);
  EXPECT_EQ(scissors.empty() ? "" : scissors.back(), "GXSetScissor(5, 5, 626, 435)");
  // The pass turned dither on as the list asks: nothing more goes out for it.
  EXPECT_EQ(RcCallsStarting(calls, "GXSetDither"), std::vector<std::string>{"GXSetDither(1)"});
  // The shadow pass turns dither off; the list still asks for it, so it comes back on.
  calls = record([&] { _ngcGfx.PrepareFrameBufferToRenderShadow(&rc); });
  EXPECT_EQ(RcCallsStarting(calls, "GXSetDither"),
            (std::vector<std::string>{"GXSetDither(0)", "GXSetDither(1)"}));
  // Without dither asked for, the scene pass's dither goes off again at the next draw.
  rc.DisableRasterModes(0x800, 0);
  _ngcRenderer.ApplyRenderStates();
  calls = record([&] { _ngcRenderer.BeginFullScenePass(0); });
  EXPECT_EQ(RcCallsStarting(calls, "GXSetDither"),
            (std::vector<std::string>{"GXSetDither(1)", "GXSetDither(0)"}));
  rc.Terminate();
  delete rc.DetachList();
}

// A GeometrySetup entry sets the stages up at once and leaves nothing marked for the next draw;
// the stages reach the GPU with the next state applied.
TEST_F(NgcRCTest, GeometrySetupEntrySetsTheStagesUpAtOnce) {
  RcCheckerTexture checker;
  _ngcRenderer.SetTexture(&checker, 0);
  EXPECT_TRUE(_ngcRenderer.IsStagesModified());
  auto rc = Recorder();
  rc->ERC::GeometrySetup();
  EDL* list = Finish(*rc);
  ASSERT_EQ(list->GetStart()->GetOp(), EDLOp::GeometrySetup);
  Run(list);
  // The rasterised colour, then the texture over it.
  EXPECT_EQ(_ngcRenderer.GetRenderStateCache().GetNumTevStages(), 2);
  GXHostClearRecordedCalls();
  GXHostRecordCalls(true);
  _ngcRenderer.ApplyRenderStates();
  GXHostRecordCalls(false);
  const auto calls = GXHostRecordedCalls();
  EXPECT_TRUE(RcHasCall(calls, "GXSetNumTevStages(2)"));
  EXPECT_TRUE(RcHasCall(calls, "GXSetNumTexGens(1)"));
  EXPECT_FALSE(_ngcRenderer.IsStagesModified());
  EXPECT_FALSE(_ngcRenderer.IsLightingModified());
  _ngcRenderer.SetTexture(nullptr, 0);
}

// Sprites seen through a shifted view and screen triangles over the video area, both textured:
// the sprites are upright quads whose colour runs from the first corner's to the second's.
TEST_F(NgcRCTest, SpritesAndScreenTrianglesMatchTheGoldenPicture) {
  constexpr int kWidth = 640;
  constexpr int kHeight = 480;
  ENgcRC rc;
  rc.Init(kRCImmediate);
  _ngcRenderer.SetViewport(0.0f, 0.0f, float(kWidth), float(kHeight));
  TRect<float> scissor(0.0f, 0.0f, kWidth - 2.0f, kHeight - 2.0f);
  rc.Scissor(&scissor);
  Mtx44 ortho;
  C_MTXOrtho(ortho, 0.0f, float(kHeight), 0.0f, float(kWidth), 0.0f, 10.0f);
  const EMat4 projection = ngctest::EngineMatrix(ortho);
  rc.ProjectionMatrix(&projection);
  EMat4 view;
  view.Id();
  view[3] = EVec4(40.0f, 20.0f, 0.0f, 1.0f);  // everything 40 right and 20 down
  rc.ViewMatrix(&view, 0, 0.0f);
  rc.SetGeometryModes(0);
  RcCheckerTexture checker;
  rc.Texture(&checker, 0);

  // Three sprites of growing size along the top; the texture repeats once per 16 pixels.
  const float corners[24] = {20,  20,  -1, 0, 84,  84, -1, 0, 110, 20,  -1, 0,
                             206, 116, -1, 0, 230, 20, -1, 0, 358, 148, -1, 0};
  const float texRects[12] = {0, 0, 4, 4, 0, 0, 6, 6, 0, 0, 8, 8};
  const unsigned char colours[24] = {255, 60,  60,  255, 255, 220, 60,  255, 60,  255, 60,  255,
                                     60,  220, 255, 255, 200, 60,  255, 255, 255, 255, 255, 255};
  rc.SpriteList(6, corners, texRects, colours, nullptr, nullptr);

  // Two screen triangles forming a square in the lower right, whatever the view.
  const float screen[18] = {0.55f, 0.55f, 0.0f, 0.95f, 0.55f, 0.0f, 0.55f, 0.95f, 0.0f,
                            0.95f, 0.55f, 0.0f, 0.95f, 0.95f, 0.0f, 0.55f, 0.95f, 0.0f};
  const float screenTex[12] = {0, 0, 4, 0, 0, 4, 4, 0, 4, 4, 0, 4};
  const unsigned char screenColours[24] = {255, 160, 80,  255, 255, 160, 80,  255,
                                           255, 160, 80,  255, 80,  160, 255, 255,
                                           80,  160, 255, 255, 80,  160, 255, 255};
  _ngcRenderer.ScreenTriList(6, screen, screenTex, screenColours);
  GXDrawDone();
  RcExpectGolden("ngc_rc_sprites_and_screen_triangles", kWidth, kHeight);
  rc.Texture(nullptr, 0);
  rc.Terminate();
  delete rc.DetachList();
}

}  // namespace
