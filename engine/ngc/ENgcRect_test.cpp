// The renderer's rectangles: the vertices each rectangle packet sends, the texture drawn at its
// pixel size and mirrored, lists with and without a per-rectangle turn (checked in pixels), the
// mosaic's block sizes, samples and bounds, and one picture of them all against a reviewed golden
// image.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/core/EClockMan.h"
#include "engine/graphics/ETexture.h"
#include "engine/graphics/EViewport.h"
#include "engine/graphics/GraphicsTestSupport.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/NgcTestSupport.h"
#include "platform/gx/GXGoldenCheck.h"
#include "platform/gx/GXHost.h"
#include "platform/gx/GXPngWriter.h"

namespace {

using gfxtest::ScopedDevice;
using gfxtest::TestGraphics;

constexpr int kRectViewWidth = 320;
constexpr int kRectViewHeight = 240;

std::vector<std::string> RectCallsStarting(const std::vector<std::string>& calls,
                                           const std::vector<std::string>& prefixes) {
  std::vector<std::string> out;
  for (const std::string& c : calls)
    for (const std::string& p : prefixes)
      if (c.rfind(p, 0) == 0) out.push_back(c);
  return out;
}

// An 8 x 8 intensity texture: left half dark, right half light, top row white (so that a mirror
// and a flip both show).
class RectHalfTexture : public ngctest::I8TestTexture {
 public:
  RectHalfTexture()
      : I8TestTexture([](int x, int y) -> uint8_t { return y == 0 ? 255 : (x < 4 ? 40 : 200); }) {
    m_def.m_width = 8;
    m_def.m_height = 8;
  }
};

// A fresh stand-in and renderer state, an immediate context over a 320 x 240 viewport, the clock
// manager out of the way (the mosaic's seed then starts at 0); all put back afterwards.
class NgcRectTest : public testing::Test {
 protected:
  void SetUp() override {
    GXHostReset();
    _ngcRenderer.InitGXVertexFormats();
    _ngcRenderer.ResetExecutionState();
    m_savedClockMan = _pClockMan;
    _pClockMan = nullptr;
    m_rc.Init(kRCImmediate);
    EViewport viewport;
    viewport.m_scale = EVec4(kRectViewWidth / 2.0f, -kRectViewHeight / 2.0f, 1.0f, 1.0f);
    viewport.m_offset = EVec4(kRectViewWidth / 2.0f, kRectViewHeight / 2.0f, 0.0f, 0.0f);
    m_rc.Viewport(&viewport);
    TRect<float> scissor(0.0f, 0.0f, kRectViewWidth - 2.0f, kRectViewHeight - 2.0f);
    m_rc.Scissor(&scissor);
    // The state set up so far goes out now: the draws of a test send only what they change.
    _ngcRenderer.ApplyRenderStates();
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXSetCullMode(GX_CULL_NONE);
  }
  void TearDown() override {
    GXHostRecordCalls(false);
    GXHostClearRecordedCalls();
    _ngcRenderer.SetTexture(nullptr, 0);
    _pClockMan = m_savedClockMan;
    m_rc.Terminate();
    delete m_rc.DetachList();
  }
  // The EFB pixel as r, g, b.
  static std::vector<uint8_t> Pixel(int x, int y) {
    std::vector<uint8_t> rgb;
    GXDrawDone();
    EXPECT_TRUE(GXHostReadEfb(x, y, 1, 1, rgb));
    return rgb;
  }

  TestGraphics m_gfx;
  ScopedDevice m_device{m_gfx};
  ENgcRC m_rc;
  EClockMan* m_savedClockMan = nullptr;
};

// A packet of `entries` entries written by hand into an immediate context's state path.
void RectHandPacket(int code, int entries, uint16_t count, const std::vector<uintptr_t>& words) {
  std::vector<EDLEntry> e(size_t(entries) + 1);
  e[0].m_op = uint8_t(code);
  e[0].m_arg = 0;
  e[0].SetCount(count);
  for (size_t i = 0; i < words.size(); ++i) EDLEntry::SetWord(e.data(), int(i) + 1, words[i]);
  e[size_t(entries)].m_op = uint8_t(EDLOp::End);
  _ngcRenderer.Execute(e.data());
}

uintptr_t RectFloatWord(float f) { return std::bit_cast<uint32_t>(f); }

TEST_F(NgcRectTest, RectSendsItsFourCornersWithColourNormalAndDepthInTheRectangleSlot) {
  const auto calls = ngctest::Recorded([&] {
    m_rc.Rect(EVec2(0.25f, 0.5f), EVec2(0.75f, 1.0f), EVec2(0.0f, 0.0f), EVec2(1.0f, 2.0f),
              EVec4(1.0f, 0.5f, 0.0f, 2.0f), -0.5f);
    _ngcRenderer.ApplyRenderStates();
  });
  const std::vector<std::string> expected = {
      "GXSetCurrentMtx(15)",
      "GXBegin(128, 2, 4)",
      "GXPosition3f32(0.25, 0.5, -0.5)",
      "GXNormal3s8(0, 0, -64)",
      "GXColor4u8(255, 127, 0, 255)",
      "GXTexCoord2f32(0, 0)",
      "GXPosition3f32(0.25, 1, -0.5)",
      "GXNormal3s8(0, 0, -64)",
      "GXColor4u8(255, 127, 0, 255)",
      "GXTexCoord2f32(0, 2)",
      "GXPosition3f32(0.75, 1, -0.5)",
      "GXNormal3s8(0, 0, -64)",
      "GXColor4u8(255, 127, 0, 255)",
      "GXTexCoord2f32(1, 2)",
      "GXPosition3f32(0.75, 0.5, -0.5)",
      "GXNormal3s8(0, 0, -64)",
      "GXColor4u8(255, 127, 0, 255)",
      "GXTexCoord2f32(1, 0)",
      "GXSetCurrentMtx(12)",
  };
  EXPECT_EQ(RectCallsStarting(calls, {"GXSetCurrentMtx", "GXBegin", "GXPosition", "GXNormal",
                                      "GXColor4u8", "GXTexCoord"}),
            expected);
  // The rectangle projection is drawn in the list's viewport, which stays as it was; the list's
  // projection and model slot come back with the next state applied.
  EXPECT_TRUE(RectCallsStarting(calls, {"GXSetViewport"}).empty());
  const auto projections = RectCallsStarting(calls, {"GXSetProjection"});
  ASSERT_EQ(projections.size(), 2u);
}

// A rectangle between a list's SaveState and RestoreState leaves the saved modes alone.
TEST_F(NgcRectTest, RectKeepsTheModesTheListSaved) {
  m_rc.SetRasterModes(0x10, 0);
  m_rc.SaveState();
  m_rc.SetRasterModes(0x20, 0);
  m_rc.Rect(EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f), EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f),
            EVec4(1.0f, 1.0f, 1.0f, 1.0f), 0.0f);
  EXPECT_EQ(_ngcRenderer.GetRasterModes(), 0x20u);
  m_rc.RestoreState();
  EXPECT_EQ(_ngcRenderer.GetRasterModes(), 0x10u);
}

// DirectRect: the texture at its size in video pixels (640 x 480 without a render mode), a
// negative scale mirroring it; no texture, nothing drawn; depth 0 whatever the packet says.
TEST_F(NgcRectTest, DirectRectDrawsTheTextureAtItsPixelSizeAndMirrorsOnNegativeScale) {
  RectHalfTexture texture;
  struct Case {
    const char* name;
    bool textured;
    float sx, sy;
    std::vector<std::string> expected;
  };
  const float w = 2.0f * 8.0f / 640.0f, h = 8.0f / 480.0f;
  auto pos = [](float x, float y) {
    char text[96];
    std::snprintf(text, sizeof text, "GXPosition3f32(%g, %g, 0)", x, y);
    return std::string(text);
  };
  const Case cases[] = {
      {"plain",
       true,
       2.0f,
       1.0f,
       {pos(0.5f, 0.25f), "GXTexCoord2f32(0, 1)", pos(0.5f, 0.25f + h), "GXTexCoord2f32(0, 0)",
        pos(0.5f + w, 0.25f + h), "GXTexCoord2f32(1, 0)", pos(0.5f + w, 0.25f),
        "GXTexCoord2f32(1, 1)"}},
      {"mirrored",
       true,
       -2.0f,
       1.0f,
       {pos(0.5f + w, 0.25f), "GXTexCoord2f32(0, 1)", pos(0.5f + w, 0.25f + h),
        "GXTexCoord2f32(0, 0)", pos(0.5f, 0.25f + h), "GXTexCoord2f32(1, 0)", pos(0.5f, 0.25f),
        "GXTexCoord2f32(1, 1)"}},
      {"flipped",
       true,
       2.0f,
       -1.0f,
       {pos(0.5f, 0.25f + h), "GXTexCoord2f32(0, 1)", pos(0.5f, 0.25f), "GXTexCoord2f32(0, 0)",
        pos(0.5f + w, 0.25f), "GXTexCoord2f32(1, 0)", pos(0.5f + w, 0.25f + h),
        "GXTexCoord2f32(1, 1)"}},
      {"untextured", false, 2.0f, 1.0f, {"GXPosition3f32(0, 9, 0)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    _ngcRenderer.SetTexture(c.textured ? &texture : nullptr, 0);
    const auto calls = ngctest::Recorded([&] {
      std::vector<EDLEntry> e(8);
      e[0].m_op = uint8_t(EDLOp::DirectRect);
      const float words[9] = {0.5f, 0.25f, c.sx, c.sy, 1.0f, 1.0f, 1.0f, 1.0f, 0.75f};
      for (int i = 0; i < 9; ++i) EDLEntry::SetFloat(e.data(), 2 + i, words[i]);
      // A strip after the packet shows that its entries are stepped over.
      e[6].m_op = uint8_t(EDLOp::End);
      _ngcRenderer.Execute(e.data());
      if (!c.textured) {
        EGEVert v[3];
        v[0].m_position.y = 9.0f;
        _ngcRenderer.TriStrip(v, 3);
      }
    });
    auto got = RectCallsStarting(calls, {"GXPosition", "GXTexCoord"});
    if (!c.textured) got.resize(1);
    EXPECT_EQ(got, c.expected);
  }
}

TEST_F(NgcRectTest, RectListsBeginOneQuadListForAllTheirRectangles) {
  const float rects[16] = {0.1f, 0.1f, 0.2f, 0.2f, 0, 0, 1, 1, 0.3f, 0.3f, 0.4f, 0.5f, 0, 0, 1, 1};
  for (uint16_t count : {uint16_t(0), uint16_t(2)}) {
    SCOPED_TRACE(count);
    const auto calls = ngctest::Recorded([&] {
      RectHandPacket(58, 4, count,
                     {reinterpret_cast<uintptr_t>(rects), RectFloatWord(0.0f), RectFloatWord(1.0f),
                      RectFloatWord(0.0f), RectFloatWord(1.0f), RectFloatWord(-0.25f)});
    });
    EXPECT_EQ(RectCallsStarting(calls, {"GXBegin", "GXEnd"}),
              (std::vector<std::string>{"GXBegin(128, 2, " + std::to_string(4 * count) + ")",
                                        "GXEnd()"}));
    const auto positions = RectCallsStarting(calls, {"GXPosition"});
    ASSERT_EQ(positions.size(), size_t(4 * count));
    if (count == 2) {
      EXPECT_EQ(positions[5], "GXPosition3f32(0.3, 0.5, -0.25)");
      EXPECT_EQ(RectCallsStarting(calls, {"GXColor4u8"})[0], "GXColor4u8(0, 255, 0, 255)");
    }
    EXPECT_TRUE(RectCallsStarting(calls, {"GXNormal"}).empty());
  }
}

// More rectangles than a 16-bit vertex count holds go in several quad lists.
TEST_F(NgcRectTest, LongRectListSplitsIntoQuadListsOfSixteenBitCounts) {
  const std::vector<float> rects(size_t(20000) * 8, 0.0f);
  const auto calls = ngctest::Recorded([&] {
    RectHandPacket(58, 4, 20000,
                   {reinterpret_cast<uintptr_t>(rects.data()), RectFloatWord(1.0f),
                    RectFloatWord(1.0f), RectFloatWord(1.0f), RectFloatWord(1.0f), 0});
  });
  EXPECT_EQ(RectCallsStarting(calls, {"GXBegin"}),
            (std::vector<std::string>{"GXBegin(128, 2, 65532)", "GXBegin(128, 2, 14468)"}));
}

// A long bar turned a quarter about its centre and moved right stands upright; the next
// rectangle of the list, with the identity, stays where it is.
TEST_F(NgcRectTest, RectListRotTurnsEachRectangleAboutItsOwnCentre) {
  // clang-format off
  const float rects[32] = {
      0.25f, 0.25f, 0.75f, 0.35f, 0, 0, 1, 1,  0.0f, 1.0f, 0.1f, 0,  -1.0f, 0.0f, 0.0f, 0,
      0.05f, 0.80f, 0.15f, 0.90f, 0, 0, 1, 1,  1.0f, 0.0f, 0.0f, 0,   0.0f, 1.0f, 0.0f, 0,
  };
  // clang-format on
  m_rc.RectListRot(2, const_cast<float*>(rects), EVec4(1.0f, 1.0f, 0.0f, 1.0f), 0.0f);
  const std::vector<uint8_t> yellow = {255, 255, 0}, black = {0, 0, 0};
  // Upright: x 0.55 to 0.65 (176 to 208), y 0.05 to 0.55 (12 to 132).
  EXPECT_EQ(Pixel(192, 20), yellow);
  EXPECT_EQ(Pixel(192, 125), yellow);
  EXPECT_EQ(Pixel(100, 72), black);  // where the bar lay before it turned
  EXPECT_EQ(Pixel(170, 72), black);  // turned in place, not moved
  EXPECT_EQ(Pixel(24, 204), yellow);
}

// Fills the viewport with a pattern no two neighbouring pixels share.
void RectFillPattern() {
  for (int y = 0; y < kRectViewHeight; ++y)
    for (int x = 0; x < kRectViewWidth; ++x)
      GXPokeARGB(uint16_t(x), uint16_t(y),
                 0xFF000000u | uint32_t(x * 4 % 256) << 16 | uint32_t(y * 4 % 256) << 8 |
                     uint32_t((x + y) * 8 % 256));
}

std::vector<uint8_t> RectReadView() {
  std::vector<uint8_t> rgb;
  GXDrawDone();
  EXPECT_TRUE(GXHostReadEfb(0, 0, kRectViewWidth, kRectViewHeight, rgb));
  return rgb;
}

// The mosaic: block size by the region's larger side; every block one colour, taken from its own
// diagonal in the picture before; bounds from the frame buffer's size, widened by a block, clamped
// to the scissor; the same region at the same clock time gives the same picture.
TEST_F(NgcRectTest, ScrambleRectFillsBlocksSizedByTheRegionWithOneOfTheirPixels) {
  struct Case {
    float width;
    uint32_t block;
  };
  const Case cases[] = {{0.1f, 16}, {0.05f, 9}, {0.02f, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    RectFillPattern();
    const std::vector<uint8_t> before = RectReadView();
    const EVec2 p0(0.1f, 0.1f), p1(0.1f + c.width, 0.1f + c.width / 2.0f);
    _ngcRenderer.ScrambleRect(p0, p1, 0.0f);
    EXPECT_EQ(_ngcScrambleRectPixels, c.block);
    const std::vector<uint8_t> after = RectReadView();
    const int b = int(c.block);
    const int x0 = int(0.1f * (640.0f - c.width)) - b;
    const int y0 = int(0.1f * (480.0f - c.width)) - b;
    auto at = [](const std::vector<uint8_t>& rgb, int x, int y) {
      const size_t i = (size_t(y) * kRectViewWidth + size_t(x)) * 3;
      return std::vector<uint8_t>(rgb.begin() + long(i), rgb.begin() + long(i) + 3);
    };
    // The first block: one colour, one of its diagonal pixels before.
    const auto colour = at(after, x0, y0);
    for (int y = y0; y < y0 + b; ++y)
      for (int x = x0; x < x0 + b; ++x) ASSERT_EQ(at(after, x, y), colour) << x << "," << y;
    bool fromDiagonal = false;
    for (int o = 0; o < b; ++o) fromDiagonal |= at(before, x0 + o, y0 + o) == colour;
    EXPECT_TRUE(fromDiagonal);
    // Outside the widened bounds nothing changed.
    EXPECT_EQ(at(after, x0 - 1, y0), at(before, x0 - 1, y0));
    EXPECT_EQ(at(after, x0, y0 - 1), at(before, x0, y0 - 1));
    // Again from the same picture at the same time: the same samples.
    RectFillPattern();
    _ngcRenderer.ScrambleRect(p0, p1, 0.0f);
    EXPECT_EQ(RectReadView(), after);
  }
}

// Bounds past the scissor stop at it (the block grid may run on by less than a block); bounds
// at the frame buffer's corner never poke outside it.
TEST_F(NgcRectTest, ScrambleRectStaysInTheScissorAndTheFrameBuffer) {
  RectFillPattern();
  const std::vector<uint8_t> before = RectReadView();
  // 0.25 to 0.6 across 640 pixels reaches x = 399; the scissor ends at 320.
  _ngcRenderer.ScrambleRect(EVec2(0.25f, 0.1f), EVec2(0.6f, 0.2f), 0.0f);
  const std::vector<uint8_t> after = RectReadView();
  EXPECT_NE(after, before);
  std::vector<uint8_t> beyond, beyondBefore;
  GXHostReadEfb(320 + 16, 0, 16, kRectViewHeight, beyond);
  EXPECT_EQ(std::count(beyond.begin(), beyond.end(), 0), long(beyond.size()));

  TRect<float> whole(0.0f, 0.0f, 638.0f, 478.0f);
  m_rc.Scissor(&whole);
  const auto calls = ngctest::Recorded(
      [] { _ngcRenderer.ScrambleRect(EVec2(0.9f, 0.9f), EVec2(1.0f, 1.0f), 0.0f); });
  const auto pokes = RectCallsStarting(calls, {"GXPokeARGB"});
  EXPECT_FALSE(pokes.empty());
  for (const std::string& poke : pokes) {
    int x = 0, y = 0;
    ASSERT_EQ(std::sscanf(poke.c_str(), "GXPokeARGB(%d, %d", &x, &y), 2);
    ASSERT_LT(x, 640);
    ASSERT_LT(y, 480);
  }
}

// The mosaic works on the frame buffer's pixels alone (its blend and alpha modes are those of the
// processor's pixel access): no pipeline state goes out, now or with the next state applied, so
// the GPU keeps what the render state cache holds.
TEST_F(NgcRectTest, ScrambleRectSendsNoPipelineState) {
  RectFillPattern();
  const auto calls = ngctest::Recorded([] {
    RectHandPacket(74, 3, 0,
                   {RectFloatWord(0.0f), RectFloatWord(0.1f), RectFloatWord(0.1f),
                    RectFloatWord(0.3f), RectFloatWord(0.3f)});
    _ngcRenderer.ApplyRenderStates();
  });
  EXPECT_FALSE(RectCallsStarting(calls, {"GXPokeARGB"}).empty());
  for (const std::string& c : calls)
    EXPECT_TRUE(c.rfind("GXPoke", 0) == 0 || c.rfind("GXPeek", 0) == 0 || c == "GXDrawDone()") << c;
}

// Compares the viewport's pixels with the reviewed golden picture `name` (TUKS_UPDATE_GOLDEN=1
// rewrites it; look at it before accepting it).
void RectExpectGolden(const std::string& name) {
  const std::vector<uint8_t> rgb = RectReadView();
  EXPECT_TRUE(
      gxgolden::MatchesGolden(ngctest::GoldenDir(), name, rgb, kRectViewWidth, kRectViewHeight));
}

// A textured backdrop tinted by its colour, a list of coloured tiles, a list of turned bars, the
// texture drawn at its size and mirrored, and a mosaic over part of the backdrop.
TEST_F(NgcRectTest, RectanglesAndMosaicMatchTheGoldenPicture) {
  RectHalfTexture texture;
  m_rc.Texture(&texture, 0);
  m_rc.Rect(EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f), EVec2(0.0f, 0.0f), EVec2(4.0f, 3.0f),
            EVec4(0.6f, 0.8f, 1.0f, 1.0f), 0.0f);
  m_rc.DirectRect(EVec2(0.05f, 0.05f), EVec2(8.0f, 8.0f), EVec4(1.0f, 1.0f, 1.0f, 1.0f), 0.0f);
  m_rc.DirectRect(EVec2(0.25f, 0.05f), EVec2(-8.0f, 8.0f), EVec4(1.0f, 1.0f, 1.0f, 1.0f), 0.0f);
  m_rc.Texture(nullptr, 0);
  float tiles[4 * 8];
  for (int i = 0; i < 4; ++i) {
    const float x = 0.55f + 0.1f * float(i);
    const float tile[8] = {x, 0.1f, x + 0.08f, 0.3f, 0, 0, 1, 1};
    std::copy(tile, tile + 8, tiles + 8 * i);
  }
  m_rc.RectList(4, tiles, EVec4(1.0f, 0.4f, 0.1f, 1.0f), 0.0f);
  float bars[3 * 16];
  for (int i = 0; i < 3; ++i) {
    const float angle = 0.4f * float(i + 1);
    const float x = 0.15f + 0.25f * float(i);
    const float bar[16] = {x,
                           0.6f,
                           x + 0.2f,
                           0.66f,
                           0,
                           0,
                           1,
                           1,
                           std::cos(angle),
                           std::sin(angle),
                           0.0f,
                           0,
                           -std::sin(angle),
                           std::cos(angle),
                           0.05f,
                           0};
    std::copy(bar, bar + 16, bars + 16 * i);
  }
  m_rc.RectListRot(3, bars, EVec4(0.2f, 0.9f, 0.3f, 1.0f), 0.0f);
  GXDrawDone();
  m_rc.ScrambleRect(EVec2(0.1f, 0.2f), EVec2(0.2f, 0.3f), 0.0f);
  RectExpectGolden("ngc_rectangles_and_mosaic");
}

}  // namespace
