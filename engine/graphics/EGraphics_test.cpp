// The graphics device's platform-neutral part: the frame protocol on the scheduler, flushes only
// from the application thread, the widescreen layout and the normal-map matrix, contexts, the
// create and destroy protocols, viewports, censor rectangles, render surfaces and movies.
#include "engine/graphics/EGraphics.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/EApp.h"
#include "engine/core/EEngine.h"
#include "engine/core/EEvent.h"
#include "engine/core/EngineTestSupport.h"
#include "engine/graphics/EMovie.h"
#include "engine/graphics/EDL.h"
#include "engine/graphics/EFontManager.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERFont.h"
#include "engine/graphics/ERenderSurface.h"
#include "engine/graphics/ERenderer.h"
#include "engine/graphics/EScheduler.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/ETexture.h"
#include "engine/graphics/EViewport.h"
#include "engine/graphics/GraphicsTestSupport.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/resource/DataResourceTestFile.h"
#include "engine/resource/ResourceTestSupport.h"
#include "platform/os/OSHost.h"
#include "tools/gfxres/FontGenerator.h"

namespace {

using gfxtest::TestGraphics;

using RecordingScheduler = gfxtest::ReadBackScheduler;

// Puts back the device pointer and the field parity that a test changes, also when an assertion
// ends the test early.
class EGraphicsTest : public ::testing::Test {
 protected:
  // Tests point _pGfx at a device on their own stack, so the old pointer has to come back once the
  // test body has returned.
  void SetUp() override {
    m_savedGfx = _pGfx;
    m_savedEvenOdd = _evenodd;
  }
  void TearDown() override {
    _pGfx = m_savedGfx;
    _evenodd = m_savedEvenOdd;
  }

 private:
  EGraphics* m_savedGfx = nullptr;
  uint32_t m_savedEvenOdd = 0;
};

// Init passes on the scheduler's result, but the device counts as initialised, with background and
// clear request set, even when the scheduler reports failure.
TEST_F(EGraphicsTest, InitStartsTheSchedulerWithABlackBackground) {
  for (bool schedulerStarts : {true, false}) {
    RecordingScheduler scheduler;
    scheduler.m_initResult = schedulerStarts;
    TestGraphics gfx;
    EXPECT_EQ(gfx.Init(), schedulerStarts);
    EXPECT_TRUE(gfx.IsInitialised());
    EXPECT_EQ(scheduler.m_calls, std::vector<std::string>{"Init"});
    // White and alpha 0 differ from the expected black and 255, so the checks below show that
    // GetBackgroundColor wrote both.
    EVec3 colour(1.0f, 1.0f, 1.0f);
    int alpha = 0;
    gfx.GetBackgroundColor(colour, alpha);
    EXPECT_EQ(colour.x + colour.y + colour.z, 0.0f);
    EXPECT_EQ(alpha, 255);
    EXPECT_TRUE(gfx.FrameBufferClearRequestFlag());
  }
}

// The whole log is compared, so the order counts as well: set-up, the list that deselects the
// textures, the completion event, then the swap. The parity set before BeginFrame must appear in
// both the set-up and the swap.
TEST_F(EGraphicsTest, FrameProtocolQueuesSetUpThenCompletionAndSwap) {
  ASSERT_NE(_pEngine, nullptr);
  RecordingScheduler scheduler;
  TestGraphics gfx;
  _pGfx = &gfx;
  for (uint32_t parity : {0u, 1u}) {
    scheduler.m_calls.clear();
    _evenodd = parity;
    gfx.BeginFrame();
    EXPECT_TRUE(gfx.IsInFrame());
    gfx.EndFrame();
    EXPECT_FALSE(gfx.IsInFrame());
    const std::string p = std::to_string(parity);
    // The textures are deselected by a list of two Texture commands and End.
    EXPECT_EQ(scheduler.m_calls,
              (std::vector<std::string>{"Setup " + p, "List 3", "Completion frame-event",
                                        "Swap " + p + " 1"}));
  }
}

// Runs the body inside the host with virtual time and returns the host's status, 0 when the body
// has run to its end. The callback captures nothing, so the body reaches it by address through the
// void* argument.
int RunVirtual(std::function<void()> body) {
  OSHostConfig config;
  config.timeMode = OSTimeMode::Virtual;
  return OSHostRun(
      config,
      [](void* arg) {
        (*static_cast<std::function<void()>*>(arg))();
        return 0;
      },
      &body);
}

// An application whose thread flushes the device once.
class FlushingApp : public EApp {
 public:
  explicit FlushingApp(EGraphics& gfx) : m_gfx(gfx) {}
  int Main() override {
    m_gfx.Flush();
    // Signalled after the flush, so whoever waits on the event finds the call already in the
    // scheduler's log.
    m_done.Signal();
    return 0;
  }
  EEvent m_done{1};

 private:
  EGraphics& m_gfx;
};

TEST_F(EGraphicsTest, FlushReachesTheSchedulerOnlyFromTheApplicationThread) {
  RecordingScheduler scheduler;
  TestGraphics gfx;
  std::vector<std::string> offThread, onThread;
  EXPECT_EQ(RunVirtual([&] {
              // The app exists before the first Flush, so the test compares two threads, not a run
              // with an app against one without.
              FlushingApp app(gfx);
              gfx.Flush();  // on the initial thread
              // A copy of the log, taken before the thread starts, so the later flush cannot show
              // up in it.
              offThread = scheduler.m_calls;
              app.CreateAndStartAppThread();
              // Without this wait the log could be read before the application thread has flushed.
              app.m_done.Wait(true);
              onThread = scheduler.m_calls;
            }),
            0);
  EXPECT_TRUE(offThread.empty());
  EXPECT_EQ(onThread, std::vector<std::string>{"Flush"});
}

TEST_F(EGraphicsTest, WideScreenLayout) {
  TestGraphics gfx;
  EXPECT_FALSE(gfx.GetWiiWideScreen());
  EXPECT_FLOAT_EQ(gfx.GetScreenAspect(), 4.0f / 3.0f);
  struct Case {
    bool wide;
    float scale, offset, fraction, aspect;
    int offsetPixels;
  };
  // The offset is given both in pixels and as a fraction of a 640-pixel width: 100 / 640 =
  // 0.15625. The wide row comes first, so the second row also shows that switching back restores
  // the 4:3 values.
  const Case cases[] = {
      {true, 8.0f / 9.0f, 100.0f, 0.15625f, 16.0f / 9.0f, 100},
      {false, 1.0f, 0.0f, 0.0f, 4.0f / 3.0f, 0},
  };
  // GetWidescreenOffset takes no device, so the one under test has to be the global one.
  _pGfx = &gfx;
  for (const Case& c : cases) {
    gfx.SetWiiWideScreen(c.wide);
    EXPECT_EQ(gfx.GetWiiWideScreen(), c.wide);
    EXPECT_FLOAT_EQ(gfx.GetWiiWideScreenXScale(), c.scale);
    EXPECT_FLOAT_EQ(gfx.GetWiiWideScreenXOffset(), c.offset);
    EXPECT_FLOAT_EQ(gfx.GetWiiWideScreenXOffsetScaled(), c.fraction);
    EXPECT_FLOAT_EQ(gfx.GetScreenAspect(), c.aspect);
    EXPECT_EQ(GetWidescreenOffset(), c.offsetPixels);
  }
  // The last case left the device at 4:3, so that is the aspect handed back.
  EXPECT_FLOAT_EQ(gfx.SetScreenAspect(2.0f), 4.0f / 3.0f);  // returns the previous aspect
  EXPECT_FLOAT_EQ(gfx.GetScreenAspect(), 2.0f);
}

// With row vectors the matrix maps x and y from -1..1 to 0..1 and sets z to 1: (-1, 1, 0.3)
// becomes (0, 1, 1). Translating before scaling would halve the offsets to 0.25 and lose the 1 in
// the third column.
TEST_F(EGraphicsTest, NormalMapMatrixScalesThenTranslates) {
  TestGraphics gfx;
  gfx.SetUpNormalMapMatrix();
  const EMat4& m = *gfx.GetNormalMapMatrix();
  const float expected[4][4] = {
      {0.5f, 0, 0, 0}, {0, 0.5f, 0, 0}, {0, 0, 0, 0}, {0.5f, 0.5f, 1.0f, 1.0f}};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(m[r][c], expected[r][c]) << r << "," << c;
  }
}

// The display can be on while no font is held, so drawing and deleting must both cope with a null
// font.
TEST_F(EGraphicsTest, TimingDisplayWithoutASystemFontHoldsNoFont) {
  TestGraphics gfx;
  gfx.DisplayTiming(true, EVec2(0.1f, 0.2f));
  EXPECT_TRUE(gfx.IsTimingDisplayed());
  EXPECT_EQ(gfx.GetSystemFont(), nullptr);  // the font archive lists no "systemfont"
  gfx.DrawTiming();
  gfx.DeleteSystemFont();
  EXPECT_EQ(gfx.GetSystemFont(), nullptr);

  EMovie* movie = gfx.CreateMovie();
  ASSERT_NE(movie, nullptr);
  EXPECT_TRUE(movie->IsFinished());  // the base movie opens nothing
  gfx.Destroy(movie);
  // The cast picks the overload of Destroy; a bare nullptr would fit the texture, surface and
  // movie forms alike.
  gfx.Destroy(static_cast<EMovie*>(nullptr));
}

// The glyph rectangles (x0, y0, x1, y1) of the lists the scheduler was handed, in order.
std::vector<std::array<float, 4>> s_timingRects;

// Gathers rectangles from a list while the scheduler is being handed it. The results go to a
// file-level vector that grows with each list, so a test clears it before it draws.
void CollectTimingRects(EDL* list) {
  for (const gfxtest::Command& c : gfxtest::DecodeList(list)) {
    // Other commands in the list carry no glyphs and are skipped.
    if (c.op != EDLOp::RectList) continue;
    const float* r = EDLEntry::GetPtr<const float>(c.entry, 1);
    // Each rectangle takes eight floats, of which the first four are its corners, hence the step
    // of 8.
    for (int i = 0; i < c.entry->GetCount(); ++i, r += 8)
      s_timingRects.push_back({r[0], r[1], r[2], r[3]});
  }
}

// With a "systemfont" in the font archive the display holds it and draws two lines at the stored
// position: "FPS:" and the frame rate, then one line step lower "CPU:" and the frame's CPU time
// over the retrace time; both values start at the same distance from their labels. Switched off,
// nothing is drawn.
TEST_F(EGraphicsTest, TimingDisplayDrawsTheFrameRateAndTheCpuLoadInTheSystemFont) {
  DataResourceTestFiles files;
  // The set holds each character of "FPS:30" and "CPU:0.50"; the count of 14 rectangles below
  // depends on that.
  GeneratedFont generated = GenerateFont("FPSCU:0123456789.X ", 0);
  generated.font.name = "systemfont";
  files.AddType("fonts", {{"systemfont", WriteFontFile(generated.font)}});
  ASSERT_TRUE(files.WriteIndex());
  // Saved outside the lambda because a failing ASSERT leaves only the lambda; the lines after
  // RunWithLoader still put the values back.
  const int32_t savedFps = _fps;
  const float savedCpu = _cputime, savedRetrace = _retracetime;
  const int status = restest::RunWithLoader([] {
    // Declared before the device, so it is destroyed after it and the font manager outlives the
    // device that holds its font.
    restest::ManagerScope fontScope(_fontman, "fonts");
    RecordingScheduler scheduler;
    scheduler.m_inspect = CollectTimingRects;
    TestGraphics gfx;
    _pGfx = &gfx;
    _fps = 30;
    // With these times the load is (1/120) / (1/60) = 0.5, which is drawn as "0.50".
    _retracetime = 1.0f / 60.0f;
    _cputime = 1.0f / 120.0f;
    const EVec2 position(0.25f, 0.5f);

    gfx.DisplayTiming(false, position);
    // Leaves only the rectangles of the draws that follow.
    s_timingRects.clear();
    gfx.DrawTiming();
    EXPECT_TRUE(scheduler.m_lists.empty()) << "the display is off";

    gfx.DisplayTiming(true, position);
    ASSERT_NE(gfx.GetSystemFont(), nullptr) << "held as soon as the display is switched on";
    gfx.DrawTiming();
    // Both lines of text go out in a single list.
    ASSERT_EQ(scheduler.m_lists.size(), 1u);
    // "FPS:" "30", then "CPU:" "0.50": one rectangle a character.
    ASSERT_EQ(s_timingRects.size(), 14u);
    // Cuts the 14 rectangles into words: 0 to 3 "FPS:", 4 and 5 "30", 6 to 9 "CPU:", 10 to 13
    // "0.50".
    const auto line = [](size_t first, size_t count) {
      return std::vector<std::array<float, 4>>(s_timingRects.begin() + long(first),
                                               s_timingRects.begin() + long(first + count));
    };
    const auto fpsLabel = line(0, 4), fpsValue = line(4, 2);
    const auto cpuLabel = line(6, 4), cpuValue = line(10, 4);
    // Positions are fractions of the screen; a glyph stands within its 24-pixel line below the
    // position.
    EXPECT_NEAR(fpsLabel[0][0], position.x, 2.0f / 640.0f);
    EXPECT_GE(fpsLabel[0][1], position.y);
    EXPECT_LT(fpsLabel[0][1], position.y + 24.0f / 480.0f);
    EXPECT_NEAR(cpuLabel[0][0], fpsLabel[0][0], 1e-6f);
    // The step between the lines may be off by up to one pixel of a 480-line screen.
    EXPECT_NEAR(cpuLabel[0][1] - fpsLabel[0][1], EGraphics::kTimingLineStep, 1.0f / 480.0f);
    EXPECT_NEAR(cpuValue[0][1], cpuLabel[0][1], 1e-6f);
    EXPECT_NEAR(fpsValue[0][1], fpsLabel[0][1], 1e-6f);
    // The values stand after the labels, at one distance; the frame rate's two digits and the
    // load's four characters advance to the right.
    EXPECT_GT(fpsValue[0][0], fpsLabel[3][2]);
    EXPECT_NEAR(fpsValue[0][0] - fpsLabel[0][0], cpuValue[0][0] - cpuLabel[0][0], 1e-6f);
    EXPECT_GT(fpsValue[1][0], fpsValue[0][0]);
    for (size_t i = 1; i < cpuValue.size(); ++i) EXPECT_GT(cpuValue[i][0], cpuValue[i - 1][0]);
    // "0.50" and "30" share the digit 0: the same glyph width.
    EXPECT_NEAR(cpuValue[0][2] - cpuValue[0][0], fpsValue[1][2] - fpsValue[1][0], 1e-6f);

    // The font is given back while the font manager is still up.
    gfx.DeleteSystemFont();
    EXPECT_EQ(gfx.GetSystemFont(), nullptr);
    // The device ends with this scope, so the global must not go on pointing at it.
    _pGfx = nullptr;
  });
  _fps = savedFps;
  _cputime = savedCpu;
  _retracetime = savedRetrace;
  EXPECT_EQ(status, 0);
}

// A coordinate in -1..1 is multiplied by the scale and added to the offset. For the 640 by 480
// rectangle x = -1 gives 0 and x = 1 gives 640; the negative y scale puts y = 1 at the top, 0.
// Depth -1 becomes 1 and depth 1 becomes 0.
TEST_F(EGraphicsTest, ComputeViewportMapsDepthFromNearOneToFarZero) {
  TestGraphics gfx;
  EViewport viewport;
  gfx.ComputeViewport(viewport, TRect<float>(0.0f, 0.0f, 640.0f, 480.0f));
  EXPECT_EQ(viewport.m_scale, EVec4(320.0f, -240.0f, -0.5f, 1.0f));
  EXPECT_EQ(viewport.m_offset, EVec4(320.0f, 240.0f, 0.5f, 0.0f));
  // An off-origin rectangle separates size from position: half its 200 by 100 size is the scale,
  // and its centre (200, 100) is the offset.
  gfx.ComputeViewport(viewport, TRect<float>(100.0f, 50.0f, 300.0f, 150.0f));
  EXPECT_EQ(viewport.m_scale, EVec4(100.0f, -50.0f, -0.5f, 1.0f));
  EXPECT_EQ(viewport.m_offset, EVec4(200.0f, 100.0f, 0.5f, 0.0f));
}

// Textures, shaders and surfaces of a device whose Create results are chosen by the test; logs
// what is freed.
struct GfxTestTexture : ETexture {
  bool m_createResult = true;
  bool Create(const ETextureDef& def, bool option) override {
    // The base runs even when failure is to be reported, so the texture takes its size from the
    // definition either way.
    ETexture::Create(def, option);
    return m_createResult;
  }
  void UpdateBegin(ETextureUpdateType) override {}
  void UpdateEnd() override {}
};
using GfxTestSurface = gfxtest::TestSurface;

// Two switches, read at each AllocTexture call, choose the failure: m_allocate off gives no object
// at all, m_createResult off gives one whose Create returns false. A test can flip them between
// two creations.
class CreatingGraphics : public TestGraphics {
 public:
  ETexture* AllocTexture() override {
    if (!m_allocate) return nullptr;
    auto* texture = new GfxTestTexture();
    texture->m_createResult = m_createResult;
    return texture;
  }
  void FreeTexture(ETexture* texture) override {
    m_log.push_back("FreeTexture");
    delete texture;
  }
  ERenderSurface* AllocRenderSurface() override { return new GfxTestSurface(); }
  void FreeRenderSurface(ERenderSurface* surface) override {
    m_log.push_back("FreeSurface");
    delete surface;
  }
  bool m_allocate = true;
  bool m_createResult = true;
  std::vector<std::string> m_log;
};

// An object is counted only once its Create has succeeded. One that fails is freed through the
// device and null is returned, so the count stays at 1 through both failures below.
TEST_F(EGraphicsTest, CreateCountsLiveObjectsAndDestroysWhatFailsToCreate) {
  CreatingGraphics gfx;
  _pGfx = &gfx;
  ETextureDef def;
  def.m_width = 128;
  ETexture* texture = gfx.CreateTexture(def, false);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetXSize(), 128);
  EXPECT_EQ(gfx.GetLiveTextureCount(), 1);

  gfx.m_createResult = false;
  EXPECT_EQ(gfx.CreateTexture(def, false), nullptr);
  EXPECT_EQ(gfx.GetLiveTextureCount(), 1);
  // The one entry is the texture that failed; the first texture is still alive.
  EXPECT_EQ(gfx.m_log, std::vector<std::string>{"FreeTexture"});
  gfx.m_allocate = false;
  EXPECT_EQ(gfx.CreateTexture(def, false), nullptr);  // nothing allocated, nothing counted
  EXPECT_EQ(gfx.GetLiveTextureCount(), 1);
  gfx.Destroy(texture);
  // Destroying null must leave the count alone, or it would end at -1.
  gfx.Destroy(static_cast<ETexture*>(nullptr));
  EXPECT_EQ(gfx.GetLiveTextureCount(), 0);

  ERenderSurfaceDef surfaceDef;
  surfaceDef.m_width = 32;
  ERenderSurface* surface = gfx.CreateRenderSurface(surfaceDef);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->GetXSize(), 32);
  EXPECT_EQ(gfx.GetLiveRenderSurfaceCount(), 1);
  gfx.Destroy(surface);
  EXPECT_EQ(gfx.GetLiveRenderSurfaceCount(), 0);
  // Only the last entry is checked, since the log already holds two texture frees.
  EXPECT_EQ(gfx.m_log.back(), "FreeSurface");
}

// A renderer that reports one texture as selected on one stage; stands in _pRend.
class StageRenderer : public ERenderer {
 public:
  StageRenderer(ETexture* texture, int stage) : m_texture(texture), m_stage(stage) {
    // Kept for the destructor, so each round of a loop can install its own renderer and leave
    // _pRend as it was.
    m_saved = _pRend;
    _pRend = this;
  }
  ~StageRenderer() override { _pRend = m_saved; }
  int Main() override { return 0; }
  // Only the chosen stage answers with the texture, so the device finds it only by asking about
  // that stage.
  ETexture* GetCurrentTexture(int stage) override { return stage == m_stage ? m_texture : nullptr; }

 private:
  ETexture* m_texture;
  int m_stage;
  ERenderer* m_saved;
};

TEST_F(EGraphicsTest, DestroyingASelectedTextureDeselectsBothStagesFirst) {
  RecordingScheduler scheduler;
  CreatingGraphics gfx;
  _pGfx = &gfx;
  ETextureDef def;
  {
    // Takes the global renderer away for this block only; destroying a texture must then work
    // without queueing a list.
    enginetest::ScopedPatch<ERenderer*> noRenderer(_pRend, nullptr);
    ASSERT_EQ(GetCurrentRenderer(), nullptr);  // no renderer: nothing to ask
    gfx.Destroy(gfx.CreateTexture(def, false));
    EXPECT_TRUE(scheduler.m_calls.empty());
  }

  struct Case {
    int stage;
    bool deselects;
  };
  // Stages 0 and 1 are the ones that count: a texture reported on stage 2 is destroyed without a
  // list.
  for (const Case& c : {Case{1, true}, Case{0, true}, Case{2, false}}) {
    SCOPED_TRACE(c.stage);
    scheduler.m_calls.clear();
    ETexture* texture = gfx.CreateTexture(def, false);
    StageRenderer renderer(texture, c.stage);
    // The address serves as a non-null marker, which shows whether the device has forgotten its
    // last shader; it does not point to a real shader.
    EShader::m_gLastShaderSet = reinterpret_cast<EShader*>(&renderer);
    gfx.Destroy(texture);
    if (c.deselects) {
      // The same three-entry list as in the frame protocol: two Texture commands and End.
      EXPECT_EQ(scheduler.m_calls, std::vector<std::string>{"List 3"});
      EXPECT_EQ(EShader::m_gLastShaderSet, nullptr);
    } else {
      EXPECT_TRUE(scheduler.m_calls.empty());
    }
    // The marker points at this round's renderer, so it is cleared before that goes out of scope.
    EShader::m_gLastShaderSet = nullptr;
  }
}

// The seventeenth rectangle is dropped and does not replace an earlier one: slot 15 still has x =
// 15, not 16. Its flag is false because only even numbers set it.
TEST_F(EGraphicsTest, SixteenCensorRectanglesAFrame) {
  TestGraphics gfx;
  for (int i = 0; i < 17; ++i) {
    gfx.SetCensorRect(EVec3(float(i), 0.0f, 0.0f), EVec3(float(i) + 1.0f, 2.0f, 0.5f), i % 2 == 0);
  }
  EXPECT_EQ(gfx.GetCensorRectCount(), 16);
  EXPECT_TRUE(gfx.IsCensorRectActive(15));
  EXPECT_EQ(gfx.GetCensorRectCorner0(15).x, 15.0f);
  EXPECT_EQ(gfx.GetCensorRectCorner1(3).z, 0.5f);
  EXPECT_FALSE(gfx.GetCensorRectFlag(15));
}

// Closing an immediate context hands its list to the scheduler and returns null. Closing a
// recording context executes nothing and returns the finished list, which the caller must then
// deallocate.
TEST_F(EGraphicsTest, ClosingAContextExecutesOrReturnsItsList) {
  RecordingScheduler scheduler;
  TestGraphics gfx;
  _pGfx = &gfx;
  ERC* immediate = gfx.Open(kRCImmediate);
  ASSERT_NE(immediate, nullptr);
  EXPECT_EQ(gfx.GetCurrentImmediateRC(), immediate);
  immediate->Noop();
  EXPECT_EQ(gfx.Close(immediate), nullptr);
  EXPECT_EQ(gfx.GetCurrentImmediateRC(), nullptr);
  // Two entries: the Noop and the End added on closing.
  EXPECT_EQ(scheduler.m_calls, std::vector<std::string>{"List 2"});

  ERC* recording = gfx.Open(kRCDisplayList);
  // A recording context does not become the current immediate one.
  EXPECT_EQ(gfx.GetCurrentImmediateRC(), nullptr);
  recording->Noop();
  EDL* list = gfx.Close(recording);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->IsTerminated());
  EXPECT_EQ(scheduler.m_calls.size(), 1u);  // nothing executed
  DeallocateDisplayList(list, false);
  // Null is accepted here and by Close, so callers need no check of their own.
  DeallocateDisplayList(nullptr, true);
  EXPECT_EQ(gfx.Close(nullptr), nullptr);
}

TEST(ERenderSurface, SizeAndFormatRules) {
  GfxTestSurface surface;
  EXPECT_EQ(surface.GetXSize(), -1);  // not created yet
  EXPECT_EQ(surface.GetYSize(), -1);
  // Filled with 9s to show that GetOutputRect writes all four values even before the surface is
  // created, when both sizes are -1.
  TRect<float> rect(9.0f, 9.0f, 9.0f, 9.0f);
  surface.GetOutputRect(rect);
  EXPECT_EQ(rect, TRect<float>(0.0f, 0.0f, -1.0f, -1.0f));

  const ERenderSurfaceDef def;
  EXPECT_EQ(def.m_width, 64);
  EXPECT_EQ(def.m_height, 64);
  EXPECT_EQ(def.m_flags, 3u);
  EXPECT_EQ(def.m_backgroundColour, EVec3(0.0f, 0.0f, 0.0f));
  EXPECT_TRUE(surface.Create(def));
  surface.GetOutputRect(rect);
  EXPECT_EQ(rect, TRect<float>(0.0f, 0.0f, 64.0f, 64.0f));
  // The flags are replaced, not combined: the default 3 becomes 2.
  surface.SetFlags(ERenderSurfaceDef::kClearOnSelect);
  EXPECT_EQ(surface.GetFlags(), 2u);
}

// A movie that plays until told it has finished.
class PlayingMovie : public EMovie {
 public:
  bool IsFinished() override { return m_finished; }
  bool m_finished = false;
};

// Each Update of a playing movie opens a context, records one frame and closes it, so the list is
// executed before Update returns. Start only has to keep its two values.
TEST_F(EGraphicsTest, APlayingMovieDrawsEachFrameAsAListOfItsOwn) {
  RecordingScheduler scheduler;
  TestGraphics gfx;
  _pGfx = &gfx;
  PlayingMovie movie;
  movie.Start(3, 4);
  EXPECT_EQ(movie.GetStartA(), 3);
  EXPECT_EQ(movie.GetStartB(), 4);
  movie.Update();
  EXPECT_EQ(scheduler.m_calls, std::vector<std::string>{"List 2"});  // MovieFrame and End
  // The log keeps its single entry after this, which shows that the second Update queued nothing.
  movie.m_finished = true;
  movie.Update();  // a finished movie opens no context
  EXPECT_EQ(scheduler.m_calls.size(), 1u);
}

}  // namespace
