// The video interface inside runs of the OS stand-in: the retrace period in console time, callbacks
// at interrupt level, waiting for a retrace, and frame buffers that take effect only at the retrace
// after a flush.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "platform/gx/gx.h"
#include "platform/os/OSHost.h"
#include "platform/os/OSTestSupport.h"
#include "platform/sc/SCHost.h"
#include "platform/vi/VIHost.h"
#include "platform/vi/vi.h"

namespace {

constexpr OSTime kSixtyHertz = 60750000 / 60;  // 1,012,500 ticks
constexpr OSTime kFiftyHertz = 60750000 / 50;  // 1,215,000 ticks

int RunOS(std::function<void()> body, OSTimeMode mode = OSTimeMode::Virtual) {
  return ostest::RunBody(std::move(body), 1000, mode);
}

GXRenderModeObj Mode(uint32_t tvMode, uint16_t fbWidth, uint16_t xfbHeight) {
  GXRenderModeObj mode{};
  mode.viTVmode = tvMode;
  mode.fbWidth = fbWidth;
  mode.efbHeight = xfbHeight;
  mode.xfbHeight = xfbHeight;
  return mode;
}

// What the callbacks and a listener saw, in order.
struct Seen {
  const char* who;
  uint32_t count;
  OSTime time;
  bool atInterruptLevel;
  VIHostRetrace retrace;
};
std::vector<Seen> s_seen;

bool AtInterruptLevel() {
  // Inside interrupt-level code the interrupt lock is already held: disabling reports FALSE.
  BOOL level = OSDisableInterrupts();
  OSRestoreInterrupts(level);
  return level == FALSE;
}

void RecordPre(uint32_t count) {
  s_seen.push_back({"pre", count, OSGetTime(), AtInterruptLevel(), {}});
}
void RecordPost(uint32_t count) {
  s_seen.push_back({"post", count, OSGetTime(), AtInterruptLevel(), {}});
}
void RecordListener(const VIHostRetrace& r, void*) {
  s_seen.push_back({"listener", r.retraceCount, OSGetTime(), AtInterruptLevel(), r});
}

std::vector<Seen> Only(const char* who) {
  std::vector<Seen> out;
  for (const Seen& s : s_seen) {
    if (std::string(s.who) == who) out.push_back(s);
  }
  return out;
}

class VIRetraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VIHostReset();
    SCHostReset();
    s_seen.clear();
  }
  void TearDown() override {
    VIHostReset();
    SCHostReset();
  }
};

TEST_F(VIRetraceTest, RetracesComeExactlyOncePerFieldOfTheChosenStandard) {
  struct Case {
    const char* name;
    bool euRgb60;
    bool configure;
    uint32_t tvMode;
    OSTime before;  // period until the mode takes effect
    OSTime after;   // period once it has
  };
  const Case cases[] = {
      {"console in its 60 Hz mode, no mode yet", true, false, 0, kSixtyHertz, kSixtyHertz},
      {"console in 50 Hz, no mode yet", false, false, 0, kFiftyHertz, kFiftyHertz},
      {"50 Hz mode configured", true, true, GX_VI_TVMODE_PAL_INT, kSixtyHertz, kFiftyHertz},
      {"EuRGB60 mode configured", false, true, GX_VI_TVMODE_EURGB60_INT, kFiftyHertz, kSixtyHertz},
      {"NTSC progressive configured", false, true, GX_VI_TVMODE_NTSC_PROG, kFiftyHertz,
       kSixtyHertz},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VIHostReset();
    s_seen.clear();
    SCHostSetEuRgb60Mode(c.euRgb60);
    OSTime start = 0;
    int status = RunOS([&] {
      start = OSGetTime();
      VIInit();
      VISetPreRetraceCallback(&RecordPre);
      if (c.configure) {
        GXRenderModeObj mode = Mode(c.tvMode, 640, 480);
        VIConfigure(&mode);
        VIFlush();
      }
      for (int i = 0; i < 6; ++i) VIWaitForRetrace();
    });
    ASSERT_EQ(status, 0);
    std::vector<Seen> pre = Only("pre");
    ASSERT_EQ(pre.size(), 6u);
    // The first retrace comes one period of the rate in effect at VIInit; the mode flushed before
    // it takes effect there, so every later interval is of its rate.
    EXPECT_EQ(pre[0].time - start, c.before);
    for (size_t i = 1; i < pre.size(); ++i) {
      EXPECT_EQ(pre[i].time - pre[i - 1].time, c.after) << "interval " << i;
      EXPECT_EQ(pre[i].count, i + 1);
    }
  }
}

TEST_F(VIRetraceTest, CallbacksRunAtInterruptLevelPreThenListenersThenPost) {
  ASSERT_TRUE(VIHostAddRetraceListener(&RecordListener, nullptr));
  int status = RunOS([] {
    VIInit();
    EXPECT_EQ(VISetPreRetraceCallback(&RecordPre), nullptr);
    EXPECT_EQ(VISetPostRetraceCallback(&RecordPost), nullptr);
    VIWaitForRetrace();
    VIWaitForRetrace();
    EXPECT_EQ(VIGetRetraceCount(), 2u);
    // Replacing gives back the previous callback; null removes it.
    EXPECT_EQ(VISetPreRetraceCallback(nullptr), &RecordPre);
    EXPECT_EQ(VISetPostRetraceCallback(nullptr), &RecordPost);
    VIWaitForRetrace();
  });
  ASSERT_EQ(status, 0);
  std::vector<std::string> order;
  for (const Seen& s : s_seen) {
    order.push_back(std::string(s.who) + " " + std::to_string(s.count));
    EXPECT_TRUE(s.atInterruptLevel) << s.who;
  }
  EXPECT_EQ(order, (std::vector<std::string>{"pre 1", "listener 1", "post 1", "pre 2", "listener 2",
                                             "post 2", "listener 3"}));
}

TEST_F(VIRetraceTest, NoRetraceRunsInsideAnInterruptsOffSectionInRealTime) {
  int status = RunOS(
      [] {
        VIInit();
        VISetPreRetraceCallback(&RecordPre);
        VIWaitForRetrace();
        BOOL level = OSDisableInterrupts();
        const uint32_t before = VIGetRetraceCount();
        const size_t seenBefore = s_seen.size();
        // Four fields' worth of host time with interrupts off: the retraces wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(70));
        EXPECT_EQ(VIGetRetraceCount(), before);
        EXPECT_EQ(s_seen.size(), seenBefore);
        OSRestoreInterrupts(level);
        VIWaitForRetrace();
        // The late retraces are delivered once interrupts are on again, each with its own count.
        EXPECT_GT(VIGetRetraceCount(), before);
      },
      OSTimeMode::Real);
  ASSERT_EQ(status, 0);
  std::vector<Seen> pre = Only("pre");
  for (size_t i = 0; i < pre.size(); ++i) {
    EXPECT_EQ(pre[i].count, i + 1);
    EXPECT_TRUE(pre[i].atInterruptLevel);
  }
}

TEST_F(VIRetraceTest, WaitForRetraceWakesEveryWaiterAtTheRetraceItself) {
  struct Waiter {
    OSThread thread{};
    OSTime woke = 0;
  };
  static Waiter waiters[2];
  static uint8_t stacks[2][4096];
  OSTime start = 0;
  OSTime mainWoke[2] = {};
  int status = RunOS([&] {
    start = OSGetTime();
    VIInit();
    for (int i = 0; i < 2; ++i) {
      waiters[i] = Waiter{};
      ASSERT_TRUE(OSCreateThread(
          &waiters[i].thread,
          [](void* arg) -> void* {
            VIWaitForRetrace();
            static_cast<Waiter*>(arg)->woke = OSGetTime();
            return nullptr;
          },
          &waiters[i], stacks[i] + sizeof(stacks[i]), sizeof(stacks[i]), 10 + i, 0));
      OSResumeThread(&waiters[i].thread);
    }
    VIWaitForRetrace();
    mainWoke[0] = OSGetTime();
    // Half a field later, the wait still ends at the next retrace, not a full period after the
    // call.
    OSSleepTicks(kSixtyHertz / 2);
    VIWaitForRetrace();
    mainWoke[1] = OSGetTime();
    for (Waiter& w : waiters) OSJoinThread(&w.thread, nullptr);
  });
  ASSERT_EQ(status, 0);
  EXPECT_EQ(waiters[0].woke, start + kSixtyHertz);
  EXPECT_EQ(waiters[1].woke, start + kSixtyHertz);
  EXPECT_EQ(mainWoke[0], start + kSixtyHertz);
  EXPECT_EQ(mainWoke[1], start + 2 * kSixtyHertz);
}

// The renderer's way of showing a frame: set and flush from the pre-retrace callback.
uint8_t s_bufferA[64], s_bufferB[64], s_bufferC[64];
void ShowBFromPre(uint32_t) {
  VISetNextFrameBuffer(s_bufferB);
  VIFlush();
  VISetPreRetraceCallback(nullptr);
}
void ShowAFromPost(uint32_t) {
  VISetNextFrameBuffer(s_bufferA);
  VIFlush();
  VISetPostRetraceCallback(nullptr);
}

TEST_F(VIRetraceTest, StagedChangesTakeEffectOnlyAtTheRetraceAfterAFlush) {
  ASSERT_TRUE(VIHostAddRetraceListener(&RecordListener, nullptr));
  int status = RunOS([] {
    VIInit();
    GXRenderModeObj mode = Mode(GX_VI_TVMODE_EURGB60_INT, 600, 456);
    VIConfigure(&mode);
    VISetNextFrameBuffer(s_bufferA);
    VISetBlack(FALSE);
    VIWaitForRetrace();  // 1: nothing flushed yet
    VIFlush();
    VIWaitForRetrace();  // 2: A shown, not black, the mode in effect
    VIWaitForRetrace();  // 3: nothing new
    VISetBlack(TRUE);
    VISetNextFrameBuffer(s_bufferC);
    VIWaitForRetrace();  // 4: staged only
    VIFlush();
    // The pre-retrace callback stages B over C and flushes before the latch: B is shown at once.
    VISetPreRetraceCallback(&ShowBFromPre);
    // The post-retrace callback comes after the latch: its A waits for the next retrace.
    VISetPostRetraceCallback(&ShowAFromPost);
    VIWaitForRetrace();  // 5
    VIWaitForRetrace();  // 6
  });
  ASSERT_EQ(status, 0);
  std::vector<Seen> seen = Only("listener");
  ASSERT_EQ(seen.size(), 6u);
  struct Expect {
    const void* buffer;
    bool newFrame;
    bool black;
    uint32_t shownFrames;
    int width, height;
  };
  const Expect expect[] = {
      {nullptr, false, true, 0, 0, 0},        {s_bufferA, true, false, 1, 608, 456},
      {s_bufferA, false, false, 1, 608, 456}, {s_bufferA, false, false, 1, 608, 456},
      {s_bufferB, true, true, 2, 608, 456},   {s_bufferA, true, true, 3, 608, 456},
  };
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE("retrace " + std::to_string(i + 1));
    const VIHostRetrace& r = seen[i].retrace;
    EXPECT_EQ(r.frameBuffer, expect[i].buffer);
    EXPECT_EQ(r.newFrame, expect[i].newFrame);
    EXPECT_EQ(r.black, expect[i].black);
    EXPECT_EQ(r.shownFrames, expect[i].shownFrames);
    EXPECT_EQ(r.width, expect[i].width);
    EXPECT_EQ(r.height, expect[i].height);
    EXPECT_EQ(r.time, seen[i].time);
  }
  EXPECT_EQ(VIHostGetShownFrames(), 3u);
}

TEST_F(VIRetraceTest, SecondInitKeepsTheRunningRetracesAndANewRunStartsAfresh) {
  OSTime start = 0;
  int status = RunOS([&] {
    start = OSGetTime();
    VIInit();
    VISetPreRetraceCallback(&RecordPre);
    VIWaitForRetrace();
    VIInit();  // changes nothing
    VIWaitForRetrace();
    EXPECT_EQ(VIGetRetraceCount(), 2u);
  });
  ASSERT_EQ(status, 0);
  std::vector<Seen> pre = Only("pre");
  ASSERT_EQ(pre.size(), 2u);
  EXPECT_EQ(pre[1].time, start + 2 * kSixtyHertz);

  s_seen.clear();
  status = RunOS([&] {
    VIInit();  // the chain of the last run is gone: start again, callbacks cleared
    VIWaitForRetrace();
    EXPECT_EQ(VIGetRetraceCount(), 1u);
  });
  ASSERT_EQ(status, 0);
  EXPECT_TRUE(s_seen.empty());
}

TEST_F(VIRetraceTest, ScanModeFollowsTheSettingThenTheConfiguredMode) {
  EXPECT_EQ(VIGetScanMode(), uint32_t(VI_INTERLACE));
  VIHostSetProgressive(true);
  EXPECT_EQ(VIGetScanMode(), uint32_t(VI_PROGRESSIVE));
  struct Case {
    uint32_t tvMode;
    uint32_t scan;
  };
  const Case cases[] = {{GX_VI_TVMODE_PAL_INT, VI_INTERLACE},
                        {GX_VI_TVMODE_EURGB60_PROG, VI_PROGRESSIVE},
                        {(GX_VI_TVMODE_NTSC_INT | 1), VI_NON_INTERLACE}};
  for (const Case& c : cases) {
    GXRenderModeObj mode = Mode(c.tvMode, 640, 480);
    VIConfigure(&mode);
    EXPECT_EQ(VIGetScanMode(), c.scan) << c.tvMode;
  }
}

TEST_F(VIRetraceTest, DimmingSettingReturnsThePreviousOne) {
  EXPECT_EQ(VIHostGetTimeToDimming(), uint32_t(VI_DM_DEFAULT));
  EXPECT_EQ(VISetTimeToDimming(VI_DM_OFF), uint32_t(VI_DM_DEFAULT));
  EXPECT_EQ(VIHostGetTimeToDimming(), uint32_t(VI_DM_OFF));
  EXPECT_EQ(VISetTimeToDimming(VI_DM_DEFAULT), uint32_t(VI_DM_OFF));
}

int s_removeCalls = 0;
void RemoveMyself(const VIHostRetrace&, void* context) {
  ++s_removeCalls;
  VIHostRemoveRetraceListener(&RemoveMyself, context);
}
void CountCalls(const VIHostRetrace&, void* context) { ++*static_cast<int*>(context); }

TEST_F(VIRetraceTest, ListenersAreUniqueBoundedAndMayRemoveThemselves) {
  int counts[8] = {};
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(VIHostAddRetraceListener(&CountCalls, &counts[i]));
  EXPECT_TRUE(VIHostAddRetraceListener(&CountCalls, &counts[0]));  // already there
  ASSERT_TRUE(VIHostAddRetraceListener(&RemoveMyself, nullptr));
  EXPECT_FALSE(VIHostAddRetraceListener(&CountCalls, &counts[7]));  // ninth
  s_removeCalls = 0;
  int status = RunOS([] {
    VIInit();
    VIWaitForRetrace();
    VIWaitForRetrace();
  });
  ASSERT_EQ(status, 0);
  EXPECT_EQ(s_removeCalls, 1);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(counts[i], 2) << i;
  EXPECT_EQ(counts[7], 0);
}

}  // namespace
