// Frame pacing on the real video and GPU stand-ins under virtual time: the frame protocol that the
// scheduler runs (begin, end with the engine's frame event, swap), the retrace callback that shows
// finished frames, the copy lock, and the GPU watchdog.
#include "engine/ngc/ENgcRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/thread/ESleep.h"
#include "engine/core/EEngine.h"
#include "engine/core/EEvent.h"
#include "engine/core/EngineTestSupport.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/EScheduler.h"
#include "engine/graphics/GraphicsTestSupport.h"
#include "engine/ngc/ENgcGraphics.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/NgcTestSupport.h"
#include "platform/gx/GXHost.h"
#include "platform/mtx/mtx.h"
#include "platform/os/OSHost.h"
#include "platform/sc/SCHost.h"
#include "platform/sc/sc.h"
#include "platform/vi/VIHost.h"
#include "platform/vi/vi.h"

namespace {

using enginetest::RunVirtual;

// The retraces at which a new frame buffer was shown, and the buffers.
struct ShownFrames {
  std::vector<uint32_t> retraces;
  std::vector<const void*> buffers;
  std::vector<OSTime> times;
};

void RecordShown(const VIHostRetrace& retrace, void* context) {
  if (!retrace.newFrame) return;
  auto* shown = static_cast<ShownFrames*>(context);
  shown->retraces.push_back(retrace.retraceCount);
  shown->buffers.push_back(retrace.frameBuffer);
  shown->times.push_back(retrace.time);
}

// A game loop as the engine drives the renderer through the scheduler: wait on the frame event (two
// units to start with), begin the frame, do the frame's work, end it with the event, swap.
struct GameLoop {
  EEvent m_frameEvent{EEngine::kFrameEventMax};
  int m_begun = 0;
  std::vector<int> m_aheadAtBegin;  // frames m_begun minus game frames m_shownFrames, at each begin
  std::vector<OSTime> m_endReturnedAt;  // when each end-frame command returned
  const ShownFrames* m_shownFrames = nullptr;

  void Run(int frames, const std::function<void(int)>& work) {
    m_frameEvent.Signal();
    m_frameEvent.Signal();
    for (int i = 0; i < frames; ++i) {
      m_frameEvent.Wait(true);
      ++m_begun;
      // The first frame buffer m_shownFrames is the cleared one of the video start-up.
      m_aheadAtBegin.push_back(m_begun - (int(m_shownFrames->retraces.size()) - 1));
      _ngcRenderer.QueueBeginFrame(i & 1);
      if (work) work(i);
      _ngcRenderer.QueueEndFrame(&m_frameEvent);
      m_endReturnedAt.push_back(OSGetTime());
      _ngcRenderer.QueueSwap(i & 1, 1);
    }
  }
};

// Waits until `count` more retraces have happened.
void WaitRetraces(int count) {
  for (int i = 0; i < count; ++i) VIWaitForRetrace();
}

class ENgcRendererPacing : public testing::Test {
 protected:
  void SetUp() override {
    VIHostReset();
    SCHostReset();
    VIHostAddRetraceListener(&RecordShown, &m_shown);
  }
  void TearDown() override {
    VIHostReset();
    SCHostReset();
  }
  void InitVideo() {
    int width = 0, height = 0;
    ASSERT_TRUE(_ngcRenderer.Init(width, height));
    m_width = width;
    m_height = height;
  }

  ShownFrames m_shown;
  int m_width = 0;
  int m_height = 0;
};

TEST_F(ENgcRendererPacing, FastGameShowsAFrameEverySecondRetraceAndStaysTwoAhead) {
  GameLoop loop;
  loop.m_shownFrames = &m_shown;
  OSTime period = 0;
  uint32_t vblanksAtEnd = 0;
  uint32_t schedFramesAtStart = 0;
  EXPECT_EQ(RunVirtual([&] {
              InitVideo();
              period = VIHostGetRetracePeriod();
              schedFramesAtStart = _pSched->GetFrameCount();
              loop.Run(20, nullptr);
              WaitRetraces(4);  // the last frames reach the screen
              vblanksAtEnd = VIGetRetraceCount();
            }),
            0);

  // The video start-up shows its cleared buffer at the first retrace; game frame k follows at 2k.
  ASSERT_EQ(m_shown.retraces.size(), 21u);
  EXPECT_EQ(m_shown.retraces[0], 1u);
  for (size_t k = 1; k < m_shown.retraces.size(); ++k) EXPECT_EQ(m_shown.retraces[k], 2 * k) << k;
  // The two external frame buffers alternate.
  for (size_t k = 2; k < m_shown.buffers.size(); ++k) {
    EXPECT_EQ(m_shown.buffers[k], m_shown.buffers[k - 2]);
    EXPECT_NE(m_shown.buffers[k], m_shown.buffers[k - 1]);
  }
  // Never more than two frames ahead of the display; with a fast game exactly two once running.
  for (size_t i = 0; i < loop.m_aheadAtBegin.size(); ++i) {
    EXPECT_LE(loop.m_aheadAtBegin[i], 2) << "frame " << i + 1;
    if (i >= 1) {
      EXPECT_EQ(loop.m_aheadAtBegin[i], 2) << "frame " << i + 1;
    }
  }
  // From the second frame on, ending a frame waits on the copy lock until the previous frame is
  // shown: frame k's end returns at the retrace that shows frame k - 1.
  for (size_t k = 2; k <= loop.m_endReturnedAt.size(); ++k) {
    EXPECT_EQ(loop.m_endReturnedAt[k - 1], m_shown.times[k - 1]) << "frame " << k;
  }
  EXPECT_EQ(_fps, 30);
  EXPECT_EQ(_d_retraces, 2);
  EXPECT_EQ(_tvHZ, 60);
  EXPECT_EQ(period, OS_TIMER_CLOCK / 60);
  EXPECT_EQ(_pSched->GetFrameCount() - schedFramesAtStart, 20u);
  EXPECT_GE(_pSched->GetVBlankCount(), vblanksAtEnd - 1);  // every retrace after the start-up one
}

TEST_F(ENgcRendererPacing, SlowFramesAreShownAtTheFirstRetraceAfterTheyFinish) {
  GameLoop loop;
  loop.m_shownFrames = &m_shown;
  std::vector<int32_t> retracesSeen;
  EXPECT_EQ(RunVirtual([&] {
              InitVideo();
              ESleep sleep;
              // Alternately 70 ms and 5 ms of work: more than the display's 33 ms a frame on
              // average.
              loop.Run(12, [&](int i) {
                sleep.Sleep(i % 2 == 0 ? 70 : 5);
                retracesSeen.push_back(_d_retraces);
              });
              WaitRetraces(6);
            }),
            0);
  ASSERT_EQ(m_shown.retraces.size(), 13u);
  int longer = 0;
  for (size_t k = 2; k < m_shown.retraces.size(); ++k) {
    const uint32_t gap = m_shown.retraces[k] - m_shown.retraces[k - 1];
    EXPECT_GE(gap, 2u) << k;
    if (gap > 2) ++longer;
  }
  EXPECT_GT(longer, 0);
  for (size_t i = 0; i < loop.m_aheadAtBegin.size(); ++i) EXPECT_LE(loop.m_aheadAtBegin[i], 2) << i;
  // The retrace callback records the gap of the frame it shows.
  EXPECT_EQ(uint32_t(_d_retraces),
            m_shown.retraces.back() - m_shown.retraces[m_shown.retraces.size() - 2]);
  EXPECT_EQ(_fps, 60 / _d_retraces);
}

TEST_F(ENgcRendererPacing, FiftyHertzShowsTwentyFiveFramesASecond) {
  SCHostSetEuRgb60Mode(false);
  GameLoop loop;
  loop.m_shownFrames = &m_shown;
  OSTime period = 0;
  GXRenderModeObj mode{};
  EXPECT_EQ(RunVirtual([&] {
              InitVideo();
              period = VIHostGetRetracePeriod();
              mode = *_ngcRenderer.GetRenderMode();
              loop.Run(10, nullptr);
              WaitRetraces(4);
            }),
            0);
  EXPECT_EQ(period, OS_TIMER_CLOCK / 50);
  EXPECT_EQ(_tvHZ, 50);
  EXPECT_EQ(_fps, 25);
  EXPECT_EQ(mode.viTVmode, uint32_t(GX_VI_TVMODE_PAL_INT));
  EXPECT_EQ(mode.xfbHeight, 528 - 2 * 8);
  ASSERT_EQ(m_shown.retraces.size(), 11u);
  for (size_t k = 1; k < m_shown.retraces.size(); ++k) EXPECT_EQ(m_shown.retraces[k], 2 * k);
}

// The video start-up leaves the renderer ready to draw: both base lights prepared (without them a
// directional light's attenuation is 0 and it adds nothing), the state cache's two orthographic
// projections spanning the rectangle space and the frame buffer, the whole screen as the requested
// viewport, and the texture-environment setting still unset.
TEST_F(ENgcRendererPacing, StartUpPreparesLightsProjectionsAndTheWholeScreen) {
  struct BaseLightsGuard {
    GXLightObj dir = gBaseDirLightObj, point = gBasePointLightObj;
    ~BaseLightsGuard() {
      gBaseDirLightObj = dir;
      gBasePointLightObj = point;
    }
  } guard;
  gBaseDirLightObj = GXLightObj{};
  gBasePointLightObj = GXLightObj{};
  GXRenderModeObj mode{};
  float viewport[4] = {};
  ENgcRSViewport cached;
  EXPECT_EQ(RunVirtual([&] {
              InitVideo();
              mode = *_ngcRenderer.GetRenderMode();
              std::copy_n(_ngcRenderer.GetViewportRequest(), 4, viewport);
              cached = _ngcRenderer.GetStateCache().GetViewport();
            }),
            0);
  // No spot and no distance attenuation: both attenuations are the constant 1.
  for (const GXLightObj* light : {&gBaseDirLightObj, &gBasePointLightObj}) {
    EXPECT_EQ(light->a[0], 1.0f);
    EXPECT_EQ(light->a[1], 0.0f);
    EXPECT_EQ(light->a[2], 0.0f);
  }
  EXPECT_EQ(gBaseDirLightObj.k[0], 1.0f);
  EXPECT_EQ(gBaseDirLightObj.k[1], 0.0f);
  EXPECT_EQ(gBaseDirLightObj.k[2], 0.0f);
  // The corners of the two spaces land on the corners of the clip square.
  auto expectClip = [](const Mtx44 m, float x, float y, float clipX, float clipY) {
    EXPECT_NEAR(m[0][0] * x + m[0][3], clipX, 1e-5f) << x;
    EXPECT_NEAR(m[1][1] * y + m[1][3], clipY, 1e-5f) << y;
  };
  expectClip(ENgcRenderStateCache::rectOrthoMtx, 0.0f, 0.0f, -1.0f, 1.0f);
  expectClip(ENgcRenderStateCache::rectOrthoMtx, 1.0f, 1.0f, 1.0f, -1.0f);
  expectClip(ENgcRenderStateCache::screenOrthoMtx, 0.0f, 0.0f, -1.0f, 1.0f);
  expectClip(ENgcRenderStateCache::screenOrthoMtx, float(mode.fbWidth), float(mode.efbHeight), 1.0f,
             -1.0f);
  const float whole[4] = {0.0f, 0.0f, float(mode.fbWidth), float(mode.efbHeight)};
  EXPECT_TRUE(std::equal(viewport, viewport + 4, whole));
  EXPECT_EQ(cached, (ENgcRSViewport{0.0f, 0.0f, whole[2], whole[3], 0.0f, 1.0f}));
  EXPECT_EQ(_ngcRenderer.GetTevSetting(), -1);
  EXPECT_TRUE(GXColorEqual(_gxWaitColor, GXColor{255, 255, 255, 255}));
}

TEST_F(ENgcRendererPacing, VideoModeFollowsTheConsoleSettings) {
  struct Case {
    bool sixtyHertzMode;
    bool progressive;
    uint32_t tvMode;
    uint16_t xfbHeight;
    int tvHz;
  };
  const Case cases[] = {
      {true, false, GX_VI_TVMODE_EURGB60_INT, 480 - 16, 60},
      {true, true, GX_VI_TVMODE_EURGB60_PROG, 480 - 16, 60},
      {false, false, GX_VI_TVMODE_PAL_INT, 528 - 16, 50},
      {false, true, GX_VI_TVMODE_PAL_INT, 528 - 16, 50},
  };
  for (const Case& c : cases) {
    VIHostReset();
    SCHostSetEuRgb60Mode(c.sixtyHertzMode);
    VIHostSetProgressive(c.progressive);
    SCHostSetAspectRatio(c.progressive ? SC_ASPECT_RATIO_16x9 : SC_ASPECT_RATIO_4x3);
    GXRenderModeObj mode{};
    EXPECT_EQ(RunVirtual([&] {
                InitVideo();
                mode = *_ngcRenderer.GetRenderMode();
              }),
              0);
    EXPECT_EQ(mode.viTVmode, c.tvMode);
    EXPECT_EQ(mode.xfbHeight, c.xfbHeight);
    EXPECT_EQ(mode.viXOrigin, 20);  // the picture's placement, with no horizontal overscan
    EXPECT_EQ(mode.viWidth, 680);
    EXPECT_EQ(mode.aa, 0);  // multisampling stays off
    EXPECT_EQ(m_width, 640);
    EXPECT_EQ(m_height, mode.efbHeight);
    EXPECT_EQ(_tvHZ, c.tvHz);
    EXPECT_EQ(_ngcRenderer.GetFrameBufferSize(), 640u * 2u * mode.xfbHeight);
    EXPECT_EQ(_pGfx->GetWiiWideScreen(), c.progressive);
  }
}

TEST_F(ENgcRendererPacing, MissedRetracesCountOnlyAfterTheFirstFinishedFrame) {
  GameLoop loop;
  loop.m_shownFrames = &m_shown;
  int beforeAnyFrame = 0, afterIdle = 0, whileFramesRun = 0;
  EXPECT_EQ(RunVirtual([&] {
              InitVideo();
              WaitRetraces(5);
              beforeAnyFrame = _ngcRenderer.GetMissedVBlankCount();
              loop.Run(3, [&](int) {
                whileFramesRun = std::max(whileFramesRun, _ngcRenderer.GetMissedVBlankCount());
              });
              WaitRetraces(4);  // frame 3 is shown at the second of these
              afterIdle = _ngcRenderer.GetMissedVBlankCount();
            }),
            0);
  EXPECT_EQ(beforeAnyFrame, -1);
  EXPECT_LE(whileFramesRun, 1);
  EXPECT_EQ(afterIdle, 2);
}

TEST_F(ENgcRendererPacing, WatchdogResetsTheCountAfterSixtyOneRetracesWithoutAFinishedFrame) {
  GameLoop loop;
  loop.m_shownFrames = &m_shown;
  std::vector<int> countAfterCheck;
  bool stillAvailable = true;
  EXPECT_EQ(RunVirtual([&] {
              InitVideo();
              loop.Run(2, nullptr);
              WaitRetraces(4);  // both frames shown
              // The GPU never reports the next frame's breakpoint.
              GXSetBreakPtCallback(nullptr);
              _ngcRenderer.QueueBeginFrame(0);
              _ngcRenderer.QueueEndFrame(&loop.m_frameEvent);
              for (int i = 0; i < 62; ++i) {
                VIWaitForRetrace();
                _ngcRenderer.CheckRenderFIFOError();
                countAfterCheck.push_back(_ngcRenderer.GetMissedVBlankCount());
              }
              stillAvailable = ENgcRenderer::s_frameAvailable;
              // Let the frame through so that the copy lock is free for the next test.
              ENgcRenderer::BreakPtCallback();
              WaitRetraces(2);
            }),
            0);
  ASSERT_EQ(countAfterCheck.size(), 62u);
  // The count grows by one a retrace; the check after the 61st missed retrace resets it.
  const int base = countAfterCheck[0];
  for (int i = 0; i + 1 < 62 && countAfterCheck[i] != 0; ++i)
    EXPECT_EQ(countAfterCheck[i], base + i);
  bool reset = false;
  for (int c : countAfterCheck) reset = reset || (c == 0);
  EXPECT_TRUE(reset);
  for (int c : countAfterCheck) EXPECT_LE(c, ENgcRenderer::kWaitCount + 1);
  // The software GPU has read every command, so there is no stalled frame to push through.
  EXPECT_FALSE(stillAvailable);
  EXPECT_EQ(m_shown.retraces.size(), 4u);  // start-up, two game frames, and the released one
}

TEST_F(ENgcRendererPacing, WatchdogForcesAStalledGpusFrameOnAfterSixtyOneMissedRetraces) {
  GameLoop loop;
  loop.m_shownFrames = &m_shown;
  int missedAtEnd = -1;
  std::vector<int> countAfterCheck;
  std::vector<bool> availableAfterCheck;
  size_t shownBeforeStall = 0, shownAfterForce = 0;
  bool eventAfterForce = false, eventBeforeForce = true;
  size_t shownAfterRecovery = 0;
  bool eventAfterRecovery = true;
  EXPECT_EQ(RunVirtual([&] {
              InitVideo();
              loop.Run(2, nullptr);
              WaitRetraces(4);  // both frames shown
              shownBeforeStall = m_shown.retraces.size();
              while (loop.m_frameEvent.Wait(false)) {
              }
              // The GPU stops reading: the frame's breakpoint is never reached.
              GXHostSetStalled(true);
              _ngcRenderer.QueueBeginFrame(0);
              _ngcRenderer.QueueEndFrame(&loop.m_frameEvent);
              missedAtEnd = _ngcRenderer.GetMissedVBlankCount();
              const int toForce = ENgcRenderer::kWaitCount + 1 - missedAtEnd;
              // The last retrace of the loop shows the forced frame.
              for (int i = 0; i < toForce + 1; ++i) {
                VIWaitForRetrace();
                if (i == toForce - 1) eventBeforeForce = loop.m_frameEvent.Wait(false);
                _ngcRenderer.CheckRenderFIFOError();
                countAfterCheck.push_back(_ngcRenderer.GetMissedVBlankCount());
                availableAfterCheck.push_back(ENgcRenderer::s_frameAvailable);
              }
              WaitRetraces(1);
              shownAfterForce = m_shown.retraces.size();
              eventAfterForce = loop.m_frameEvent.Wait(false);
              // The GPU reads on and reaches where the breakpoint was: the frame is not shown a
              // second time and the frame event is not signalled again.
              GXHostSetStalled(false);
              WaitRetraces(3);
              shownAfterRecovery = m_shown.retraces.size();
              eventAfterRecovery = loop.m_frameEvent.Wait(false);
            }),
            0);
  ASSERT_GE(missedAtEnd, 0);
  ASSERT_LT(missedAtEnd, ENgcRenderer::kWaitCount);
  const int toForce = ENgcRenderer::kWaitCount + 1 - missedAtEnd;
  ASSERT_EQ(countAfterCheck.size(), size_t(toForce + 1));
  // Up to 60 missed retraces the watchdog waits; at the 61st it resets the count and marks the
  // frame finished, and the retrace after shows it.
  for (int i = 0; i + 1 < toForce; ++i) {
    EXPECT_EQ(countAfterCheck[i], missedAtEnd + i + 1) << i;
    EXPECT_FALSE(availableAfterCheck[i]) << i;
  }
  EXPECT_EQ(countAfterCheck[toForce - 1], 0);
  EXPECT_TRUE(availableAfterCheck[toForce - 1]);
  EXPECT_FALSE(eventBeforeForce);
  // Counting starts again once the frame is shown.
  EXPECT_EQ(countAfterCheck[toForce], 0);
  EXPECT_FALSE(availableAfterCheck[toForce]);
  EXPECT_EQ(shownAfterForce, shownBeforeStall + 1);
  EXPECT_TRUE(eventAfterForce);
  EXPECT_EQ(shownAfterRecovery, shownAfterForce);
  EXPECT_FALSE(eventAfterRecovery);
}

TEST_F(ENgcRendererPacing, EndFrameCopiesIntoTheCurrentBufferAndArmsTheBreakpoint) {
  std::vector<std::string> calls;
  void* copiedInto = nullptr;
  void* shownBefore = nullptr;
  int indexAfter = -1;
  ENgcRSZMode depthAfter{0, GX_NEVER, 0};
  EXPECT_EQ(RunVirtual([&] {
              InitVideo();
              EEvent event(2);
              copiedInto = _ngcRenderer.GetCurrentFrameBuffer();
              shownBefore = _ngcRenderer.GetExternalFrameBuffer();
              GXHostClearRecordedCalls();
              GXHostRecordCalls(true);
              _ngcRenderer.QueueBeginFrame(0);
              _ngcRenderer.QueueEndFrame(&event);
              _ngcRenderer.QueueSwap(0, 1);
              GXHostRecordCalls(false);
              calls = GXHostRecordedCalls();
              indexAfter = _ngcRenderer.GetFrameBufferIndex();
              depthAfter = _ngcRenderer.GetStateCache().GetZMode();
              EXPECT_EQ(ENgcRenderer::s_frameXfb, copiedInto);
              WaitRetraces(2);
              EXPECT_TRUE(event.Wait(false));  // signalled when shown
            }),
            0);
  EXPECT_NE(copiedInto, shownBefore);
  EXPECT_EQ(indexAfter, 0);  // start-up moved to buffer 1; the end moved back to 0
  auto find = [&](const std::string& prefix) {
    for (size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].rfind(prefix, 0) == 0) return int(i);
    }
    return -1;
  };
  const int copy = find("GXCopyDisp(");
  const int brk = find("GXEnableBreakPt(");
  ASSERT_GE(copy, 0);
  ASSERT_GE(brk, 0);
  EXPECT_LT(copy, brk);               // the breakpoint follows the frame's copy
  EXPECT_EQ(find("GXCopyTex("), -1);  // no previous-frame copy unless enabled
  // The copy is made with depth writes on (always passing) and colour and alpha updates on; the
  // frame's own depth mode is requested again afterwards.
  for (const char* call : {"GXSetZMode(1, 7, 1)", "GXSetColorUpdate(1)", "GXSetAlphaUpdate(1)"}) {
    const int at = find(call);
    EXPECT_GE(at, 0) << call;
    EXPECT_LT(at, copy) << call;
  }
  EXPECT_EQ(depthAfter, (ENgcRSZMode{1, GX_LEQUAL, 1}));
}

// With the performance counters sampled, each frame's begin waits for the GPU, moves on to the next
// counter of the table (back to the first after the twelfth) and selects and clears it; without
// sampling the begin touches no counter.
TEST_F(ENgcRendererPacing, BeginFrameStepsThroughTheCountersWhileTheyAreSampled) {
  std::vector<std::string> off;
  std::vector<std::vector<std::string>> frames;
  std::vector<int> current;
  EXPECT_EQ(RunVirtual([&] {
              InitVideo();
              off = ngctest::Recorded([] { _ngcRenderer.QueueBeginFrame(0); });
              _ngcPerfStatsEnabled = true;
              for (int i = 0; i < _ngcPerf0StatCount + 1; ++i) {
                frames.push_back(ngctest::Recorded([&] { _ngcRenderer.QueueBeginFrame(i & 1); }));
                current.push_back(ENgcPerf::CurrentMetric());
              }
              _ngcPerfStatsEnabled = false;
            }),
            0);
  for (const std::string& call : off) EXPECT_EQ(call.find("GPMetric"), std::string::npos) << call;
  ASSERT_EQ(frames.size(), size_t(_ngcPerf0StatCount + 1));
  for (size_t i = 0; i < frames.size(); ++i) {
    const int index = int(i) % _ngcPerf0StatCount;
    EXPECT_EQ(current[i], index);
    const std::vector<std::string>& calls = frames[i];
    const std::string select =
        "GXSetGPMetric(" + std::to_string(_ngcPerf0Stats[index].metric) + ", 21)";
    const auto drawDone = std::find(calls.begin(), calls.end(), "GXDrawDone()");
    const auto selected = std::find(calls.begin(), calls.end(), select);
    const auto cleared = std::find(calls.begin(), calls.end(), "GXClearGPMetric()");
    ASSERT_NE(selected, calls.end()) << select;
    EXPECT_LT(drawDone, selected);
    EXPECT_LT(selected, cleared);
    EXPECT_NE(cleared, calls.end());
  }
  // The second frame samples the triangles (metric 11), the thirteenth the vertices again.
  EXPECT_EQ(_ngcPerf0Stats[current[1]].metric, 11);
  EXPECT_EQ(current.back(), 0);
}

TEST(NGCRendererAAImplTest, PreviousFrameCopyOnlyWhenEnabled) {
  GXRenderModeObj mode = GXNtsc480IntDf;
  void* xfb = nullptr;
  std::vector<uint8_t> xfbMemory(640 * 480 * 2);
  xfb = xfbMemory.data();
  NGCRendererAAImpl aa(mode, xfb);
  aa.Init();
  int width = 0, height = 0;
  ASSERT_NE(aa.GetPreviousFrameBuffer(width, height), nullptr);
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 240);
  EXPECT_EQ(mode.aa, 0);
  EXPECT_EQ(mode.vfilter[0], 7);
  EXPECT_EQ(mode.sample_pattern[1][0], 10);

  for (bool enabled : {false, true}) {
    aa.EnablePrevFrameCopy(enabled);
    GXHostClearRecordedCalls();
    GXHostRecordCalls(true);
    aa.EndFrame();
    GXHostRecordCalls(false);
    std::vector<std::string> names;
    for (const std::string& call : GXHostRecordedCalls()) {
      if (call.rfind("GXCopy", 0) == 0) names.push_back(call.substr(0, call.find('(')));
    }
    if (enabled) {
      EXPECT_EQ(names, (std::vector<std::string>{"GXCopyTex", "GXCopyDisp"}));
    } else {
      EXPECT_EQ(names, (std::vector<std::string>{"GXCopyDisp"}));
    }
  }
}

int CountCalls(const std::string& prefix) {
  int n = 0;
  for (const std::string& call : GXHostRecordedCalls()) n += call.rfind(prefix, 0) == 0;
  return n;
}

TEST(NGCRendererFogImplTest, SendsOnlyChangesAndHoldsThemWhileForcedOff) {
  NGCRendererFogImpl fog;
  GXHostClearRecordedCalls();
  GXHostRecordCalls(true);
  fog.SetFogType(2, 10.0f, 500.0f);
  fog.SetFogType(2, 10.0f, 500.0f);  // unchanged: nothing sent
  const int afterType = CountCalls("GXSetFog(");
  fog.SetFogValues(0.5f, GXColor{1, 2, 3, 4});
  fog.SetFogValues(0.5f, GXColor{1, 2, 3, 4});
  fog.SetProjNearFarValues(1.0f, 1000.0f);  // the initial planes: nothing sent
  const int afterValues = CountCalls("GXSetFog(");
  fog.ForceDisable(true);
  fog.SetFogType(3, 20.0f, 300.0f);  // stored; the GPU keeps fog off
  fog.ForceDisable(false);
  GXHostRecordCalls(false);
  EXPECT_EQ(afterType, 1);
  EXPECT_EQ(afterValues, 2);
  EXPECT_EQ(CountCalls("GXSetFogRangeAdj("), CountCalls("GXSetFog("));
  EXPECT_EQ(fog.GetType(), GX_FOG_PERSP_EXP2);

  const GXFogType expected[] = {GX_FOG_NONE,       GX_FOG_PERSP_LIN,    GX_FOG_PERSP_EXP,
                                GX_FOG_PERSP_EXP2, GX_FOG_PERSP_REVEXP, GX_FOG_PERSP_REVEXP2,
                                GX_FOG_NONE};
  for (int type = 0; type <= 6; ++type)
    EXPECT_EQ(NGCRendererFogImpl::GetGXFogType(type), expected[type]) << type;
}

// The smallest and largest column and row of the lit pixels of a width x height picture
// (x0, y0, x1, y1), rows counted from the bottom; all -1 when none is lit.
std::vector<int> SkinLitBounds(const std::vector<uint8_t>& rgb, int width, int height) {
  std::vector<int> box = {-1, -1, -1, -1};
  for (int row = 0; row < height; ++row) {
    for (int x = 0; x < width; ++x) {
      if (rgb[3 * size_t(row * width + x)] < 128) continue;
      const int y = height - 1 - row;
      if (box[0] < 0 || x < box[0]) box[0] = x;
      if (box[1] < 0 || y < box[1]) box[1] = y;
      box[2] = std::max(box[2], x);
      box[3] = std::max(box[3], y);
    }
  }
  return box;
}

// Restores the GX-list and processor-skinning switches.
struct SkinSwitchesGuard {
  SkinSwitchesGuard() : useList(_ngcUseGXDisplayList), hack(ImproveRuqVisualsHack) {}
  ~SkinSwitchesGuard() {
    _ngcUseGXDisplayList = useList;
    ImproveRuqVisualsHack = hack;
  }
  bool useList;
  bool hack;
};

// A 16-bit two-bone strip skinned by the graphics processor: its GX list gives each vertex the
// palette matrix that the vertex's fourth position value names. The band from (10, 6) to (30, 14)
// has its left vertices on bone 0 and its right ones on bone 1; bone 1 turned a quarter about
// (10, 10) moves the right vertices to (14, 30) and (6, 30), and the lit pixels reach as far.
TEST(ENgcRendererSkinning, AGXListStripTakesTheBoneEachVertexNames) {
  constexpr int kSize = 64;
  SkinSwitchesGuard guard;
  _ngcUseGXDisplayList = true;
  ImproveRuqVisualsHack = false;
  gfxtest::TestGraphics gfx;
  gfxtest::ScopedDevice device(gfx);
  const short positions[16] = {10, 6, 0, 0, 10, 14, 0, 0, 30, 6, 0, 1, 30, 14, 0, 1};
  const unsigned char colours[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                     255, 255, 255, 255, 255, 255, 255, 255};
  const unsigned char weights[16] = {255, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0};
  auto draw = [&](const EMat4& bone1) {
    GXHostReset();
    _ngcRenderer.InitGXVertexFormats();
    _ngcRenderer.ResetExecutionState();
    ENgcRC rc;
    rc.Init(kRCImmediate);
    ngctest::OrthoView(rc, kSize, kSize, float(kSize), 0.0f, 0.0f, float(kSize));
    EMat4 bones[2];
    bones[0].Id();
    bones[1] = bone1;
    rc.ViewMatrix(&bones[0], 0, 0.0f);
    rc.SetGeometryModes(0);  // no culling
    rc.ModelMatrices(bones, 2);
    rc.ModelMatrixIndex(0, 0);
    rc.ModelMatrixIndex(1, 1);
    rc.TriStripRefNumWeights(4, 4, positions, nullptr, colours, nullptr, 1, weights, nullptr, false,
                             false);
    GXDrawDone();
    rc.Terminate();
    delete rc.DetachList();
    std::vector<uint8_t> rgb;
    EXPECT_TRUE(GXHostReadEfb(0, 0, kSize, kSize, rgb));
    rgb.resize(size_t(kSize) * kSize * 3);
    return SkinLitBounds(rgb, kSize, kSize);
  };
  EMat4 rest;
  rest.Id();
  EXPECT_EQ(draw(rest), (std::vector<int>{10, 6, 29, 13}));
  EMat4 turned;
  turned.Id();
  turned[0] = EVec4(0.0f, 1.0f, 0.0f, 0.0f);
  turned[1] = EVec4(-1.0f, 0.0f, 0.0f, 0.0f);
  turned[3] = EVec4(20.0f, 0.0f, 0.0f, 1.0f);  // (x, y) -> (20 - y, x)
  // The turned vertices bound the band on the left, the right and the top (its bottom is the thin
  // tip at (10, 6), which covers pixel centres only higher up).
  const std::vector<int> box = draw(turned);
  EXPECT_EQ((std::vector<int>{box[0], box[2], box[3]}), (std::vector<int>{6, 13, 29}));
}

}  // namespace
