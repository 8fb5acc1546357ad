// The console's scheduler: its waiting thread and the commands it runs at once through the
// renderer.
#include "engine/ngc/ENgcScheduler.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/EngineTestSupport.h"
#include "engine/ngc/ENgcGraphics.h"
#include "platform/os/OSHost.h"

namespace {

using enginetest::RunVirtual;

TEST(ENgcSchedulerTest, StartsItsWaitingThreadOnceAndRunsCommandsAtOnce) {
  ASSERT_EQ(_pSched, &_ngcSched);
  EXPECT_EQ(RunVirtual([] {
              ASSERT_TRUE(_ngcSched.Init());
              OSThread* thread = _ngcSched.GetOSThread();
              ASSERT_NE(thread, nullptr);
              EXPECT_STREQ(thread->name, "Scheduler");
              EXPECT_EQ(thread->priority, 3);  // engine priority 9
              EXPECT_TRUE(_ngcSched.Init());   // still running: nothing new
              EXPECT_EQ(_ngcSched.GetOSThread(), thread);
              OSSleepMilliseconds(5);  // the thread only waits; nothing sends to it
              EXPECT_FALSE(OSIsThreadTerminated(thread));

              // The frame-buffer set-up runs the renderer's begin frame at once: the device's
              // setting for the next frame becomes the current one.
              _ngcGfx.SetNextFrameSetting(5);
              _ngcSched.QueueSetupFrameBuffer(0);
              EXPECT_EQ(_ngcGfx.GetCurrentFrameSetting(), 5);
              EXPECT_EQ(_ngcSched.GetLastRetraceCount(), 1);
              _ngcSched.Destroy();  // the thread must not outlive the run
            }),
            0);
}

}  // namespace
