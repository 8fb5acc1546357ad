// The console's graphics device: its objects made and freed, the shared immediate context, the
// shadow map the frame buffer is copied into, and the text of the GPU performance counters.
#include "engine/ngc/ENgcGraphics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ngc/ENgcMovie.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/ENgcTexture.h"
#include "platform/gx/GXHost.h"

namespace {

bool GraphicsHasCall(const std::vector<std::string>& calls, const std::string& call) {
  for (const std::string& c : calls)
    if (c == call) return true;
  return false;
}

TEST(NgcGraphicsTest, ObjectsAreMadeAndFreedAndNullIsFreedQuietly) {
  ENgcGraphics& device = _ngcGfx;
  ETexture* texture = device.AllocTexture();
  ASSERT_NE(texture, nullptr);
  device.FreeTexture(texture);
  EShader* shader = device.AllocShader();
  ASSERT_NE(shader, nullptr);
  device.FreeShader(shader);
  ERenderSurface* surface = device.AllocRenderSurface();
  ASSERT_NE(surface, nullptr);
  device.FreeRenderSurface(surface);
  EMovie* movie = device.AllocMovie();
  EXPECT_NE(dynamic_cast<ENgcMovie*>(movie), nullptr);  // the console's player
  device.FreeMovie(movie);
  device.FreeTexture(nullptr);
  device.FreeShader(nullptr);
  device.FreeRenderSurface(nullptr);
  device.FreeMovie(nullptr);
  device.FreeDL(nullptr, kRCDisplayList);
  // Every mode but recording shares the one immediate context, which is never freed.
  ERC* immediate = device.AllocRC(kRCImmediate);
  EXPECT_EQ(device.AllocRC(kRCImmediate), immediate);
  device.FreeRC(immediate, kRCImmediate);
  EXPECT_EQ(device.AllocRC(kRCImmediate), immediate);
  ERC* recording = device.AllocRC(kRCDisplayList);
  EXPECT_NE(recording, immediate);
  device.FreeRC(recording, kRCDisplayList);
}

// The shadow map is made once in GPU layout; the shadow pass's picture is copied into its image.
TEST(NgcGraphicsTest, ShadowMapTakesTheFrameBufferCopy) {
  GXHostReset();
  _ngcRenderer.InitGXVertexFormats();
  _ngcRenderer.ResetExecutionState();
  ENgcGraphics& device = _ngcGfx;
  device.InitShadowSurface();
  ETexture* shadow = device.GetShadowMapTexture();
  ASSERT_NE(shadow, nullptr);
  device.InitShadowSurface();
  EXPECT_EQ(device.GetShadowMapTexture(), shadow) << "made once";
  EXPECT_EQ(shadow->GetXSize(), 639);
  EXPECT_EQ(shadow->GetYSize(), 448);
  EXPECT_EQ(shadow->GetBitsPerImagePixel(), 16);
  EXPECT_EQ(shadow->GetImageFormat(), 0x8B);
  EXPECT_NE(shadow->GetFlags() & ETextureDef::kSwizzled, 0u);
  auto* image = static_cast<ENgcTexture*>(shadow)->GetFormat()->GetImageMemory();
  ASSERT_NE(image, nullptr);

  ENgcRC rc;
  rc.Init(kRCImmediate);
  device.PrepareFrameBufferToRenderShadow(&rc);
  GXHostClearRecordedCalls();
  GXHostRecordCalls(true);
  device.CopyFrameBufferToShadowTexture(&rc);
  GXHostRecordCalls(false);
  const std::vector<std::string> calls = GXHostRecordedCalls();
  EXPECT_TRUE(GraphicsHasCall(calls, "GXSetTexCopySrc(0, 0, 639, 448)"));
  EXPECT_TRUE(GraphicsHasCall(calls, "GXCopyTex(ptr, 1)"));
  rc.Terminate();
  delete rc.DetachList();
}

TEST(NgcGraphicsTest, PerfCounterValuesShowTheirShareOfTheSamples) {
  struct Case {
    uint32_t value, samples;
    const char* text;
  };
  const Case cases[] = {{25, 200, "25 (12.5)"}, {7, 0, "7 (0.0)"}, {300, 100, "300 (300.0)"}};
  for (const Case& c : cases) {
    char text[48];
    FormatPerfStat(ENgcPerfStat{c.value, c.samples, 0, "P0_VERTICES:"}, text, sizeof text);
    EXPECT_STREQ(text, c.text);
  }
  // The table's labels and metric numbers, in their order.
  EXPECT_STREQ(_ngcPerf0Stats[1].label, "P0_TRIANGLES:");
  EXPECT_EQ(_ngcPerf0Stats[1].metric, 11);
  EXPECT_STREQ(_ngcPerf0Stats[11].label, "P0_CLIP_RATIO:");
  EXPECT_EQ(_ngcPerf0Stats[11].metric, 10);
}

}  // namespace
