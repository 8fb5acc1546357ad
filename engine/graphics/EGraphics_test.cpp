// The graphics device's platform-neutral part: the frame protocol on the scheduler, flushes only
// from the application thread, the widescreen layout and the normal-map matrix.
#include "engine/graphics/EGraphics.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/EApp.h"
#include "engine/core/EEngine.h"
#include "engine/core/EEvent.h"
#include "engine/graphics/EMovie.h"
#include "engine/graphics/EScheduler.h"
#include "platform/os/OSHost.h"

namespace {

// A device with a 640 x 480 screen whose movies are the base movie.
class TestGraphics : public EGraphics {
 public:
  TestGraphics() {
    m_screenWidth = 640;
    m_screenHeight = 480;
  }
  EMovie* AllocMovie() override { return new EMovie(); }
  void FreeMovie(EMovie* movie) override { delete movie; }
};

// Records the commands it is handed; stands in _pSched while a test runs.
class RecordingScheduler : public EScheduler {
 public:
  RecordingScheduler() : m_saved(_pSched) { _pSched = this; }
  ~RecordingScheduler() override { _pSched = m_saved; }
  bool Init() override {
    m_calls.push_back("Init");
    return m_initResult;
  }
  void QueueSetupFrameBuffer(int parity) override {
    m_calls.push_back("Setup " + std::to_string(parity));
  }
  void QueueSwapBuffer(int parity, int minRetraces) override {
    m_calls.push_back("Swap " + std::to_string(parity) + " " + std::to_string(minRetraces));
  }
  void QueueCompletionEvent(EEvent& event) override {
    m_calls.push_back(&event == &_pEngine->GetFrameEvent() ? "Completion frame-event"
                                                           : "Completion other");
  }
  void Flush() override { m_calls.push_back("Flush"); }
  int GetLastRetraceCount() override { return 1; }

  std::vector<std::string> m_calls;
  bool m_initResult = true;

 private:
  EScheduler* m_saved;
};

// Puts back the device pointer and the field parity that a test changes, also when an assertion
// ends the test early.
class EGraphicsTest : public ::testing::Test {
 protected:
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

TEST_F(EGraphicsTest, InitStartsTheSchedulerWithABlackBackground) {
  for (bool schedulerStarts : {true, false}) {
    RecordingScheduler scheduler;
    scheduler.m_initResult = schedulerStarts;
    TestGraphics gfx;
    EXPECT_EQ(gfx.Init(), schedulerStarts);
    EXPECT_TRUE(gfx.IsInitialised());
    EXPECT_EQ(scheduler.m_calls, std::vector<std::string>{"Init"});
    EVec3 colour(1.0f, 1.0f, 1.0f);
    int alpha = 0;
    gfx.GetBackgroundColor(colour, alpha);
    EXPECT_EQ(colour.x + colour.y + colour.z, 0.0f);
    EXPECT_EQ(alpha, 255);
    EXPECT_TRUE(gfx.FrameBufferClearRequestFlag());
  }
}

TEST_F(EGraphicsTest, FrameProtocolQueuesSetUpThenCompletionAndSwap) {
  ASSERT_NE(_pEngine, nullptr);
  RecordingScheduler scheduler;
  TestGraphics gfx;
  for (uint32_t parity : {0u, 1u}) {
    scheduler.m_calls.clear();
    _evenodd = parity;
    gfx.BeginFrame();
    EXPECT_TRUE(gfx.IsInFrame());
    gfx.EndFrame();
    EXPECT_FALSE(gfx.IsInFrame());
    const std::string p = std::to_string(parity);
    EXPECT_EQ(scheduler.m_calls, (std::vector<std::string>{"Setup " + p, "Completion frame-event",
                                                           "Swap " + p + " 1"}));
  }
}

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
              FlushingApp app(gfx);
              gfx.Flush();  // on the initial thread
              offThread = scheduler.m_calls;
              app.CreateAndStartAppThread();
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
  const Case cases[] = {
      {true, 8.0f / 9.0f, 100.0f, 0.15625f, 16.0f / 9.0f, 100},
      {false, 1.0f, 0.0f, 0.0f, 4.0f / 3.0f, 0},
  };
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
  EXPECT_FLOAT_EQ(gfx.SetScreenAspect(2.0f), 4.0f / 3.0f);  // returns the previous aspect
  EXPECT_FLOAT_EQ(gfx.GetScreenAspect(), 2.0f);
}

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
  gfx.Destroy(static_cast<EMovie*>(nullptr));
}

}  // namespace
