// The drive inside runs of the OS stand-in: asynchronous completion at interrupt level, reads held
// while the scripted status says the drive cannot read, priorities, fatal errors and the timeline.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dvd/DVDHost.h"
#include "platform/dvd/DVDTestDisc.h"
#include "platform/dvd/dvd.h"
#include "platform/os/OSHost.h"
#include "platform/os/OSTestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Runs body as the initial thread of a virtual-time run starting at time 0; returns the run's
// status.
int RunOS(std::function<void()> body) { return ostest::RunBody(std::move(body), 0); }

OSTime Ms(int64_t ms) { return OSMillisecondsToTicks(ms); }

// What a completion callback saw. One per file record; the record's address finds it.
struct Completion {
  DVDFileInfo file;
  bool done = false;
  long result = 0;
  OSTime at = 0;
  bool interruptsWereOff = false;
  // Position among the completions since Watch, counted from 0; -1 until the callback has run.
  int order = -1;
};

// Holds pointers into the vector given to Watch, which therefore must not be resized while reads
// are outstanding.
std::vector<Completion*> s_watched;
int s_completed = 0;
OSSemaphore s_done;

// Called inside the run and before the first read, so the completion count and the semaphore start
// from zero for each scenario.
void Watch(std::vector<Completion>& all) {
  s_watched.clear();
  for (Completion& c : all) s_watched.push_back(&c);
  s_completed = 0;
  OSInitSemaphore(&s_done, 0);
}

void OnRead(long result, DVDFileInfo* file) {
  for (Completion* c : s_watched) {
    if (&c->file != file) continue;
    BOOL level = OSDisableInterrupts();
    // OSDisableInterrupts returns the previous level, so FALSE means interrupts were already off
    // when the callback was entered.
    c->interruptsWereOff = level == FALSE;
    OSRestoreInterrupts(level);
    c->done = true;
    c->result = result;
    c->at = OSGetTime();
    c->order = s_completed++;
  }
  // One signal per callback, so a test waits on the semaphore as many times as it has reads
  // outstanding.
  OSSignalSemaphore(&s_done);
}

TEST(DVDDrive, AsynchronousReadsCompleteThroughTheirCallbackAtInterruptLevel) {
  DVDTestDisc disc;
  const Bytes file = DVDTestDisc::Pattern(300);
  disc.Write("data/index.ind", file);
  int status = RunOS([&] {
    DVDInit();
    std::vector<Completion> c(1);
    Watch(c);
    ASSERT_TRUE(DVDOpen("DATA/INDEX.IND", &c[0].file));
    // The file has 300 bytes, but a read length must be a multiple of 32, so 320 is requested. The
    // result counts the 300 file bytes and the last 20 bytes of the buffer are zeroed.
    DVDTestBuffer buffer(320);

    // Interrupts stay off so that the completion event cannot run yet; this makes the busy state
    // of the block and the drive observable.
    BOOL level = OSDisableInterrupts();
    EXPECT_TRUE(DVDReadAsyncPrio(&c[0].file, buffer.data(), 320, 0, OnRead, 2));
    EXPECT_EQ(DVDGetCommandBlockStatus(&c[0].file.cb), DVD_STATE_BUSY);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_BUSY);
    EXPECT_FALSE(c[0].done);
    OSRestoreInterrupts(level);

    OSWaitSemaphore(&s_done);
    EXPECT_TRUE(c[0].done);
    EXPECT_TRUE(c[0].interruptsWereOff);
    EXPECT_EQ(c[0].result, 300);
    Bytes expected = file;
    expected.resize(320, 0);
    EXPECT_EQ(buffer.bytes(320), expected);
    EXPECT_EQ(DVDGetCommandBlockStatus(&c[0].file.cb), DVD_STATE_END);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);

    // A read past the end fails through the same path.
    EXPECT_TRUE(DVDReadAsyncPrio(&c[0].file, buffer.data(), 32, 320, OnRead, 2));
    OSWaitSemaphore(&s_done);
    EXPECT_EQ(c[0].result, DVD_RESULT_FATAL_ERROR);
    EXPECT_EQ(DVDGetCommandBlockStatus(&c[0].file.cb), DVD_STATE_FATAL_ERROR);
    DVDClose(&c[0].file);
  });
  EXPECT_EQ(status, 0);
}

// The callback may issue the next read on the same record at once, as the disc-error probe does.
struct Chain {
  // The completion callback has no context argument, so ChainRead reaches this state through
  // s_chain. It lives on the stack of the run's body, which waits for done before leaving.
  DVDFileInfo file;
  DVDTestBuffer buffer{96};
  int reads = 0;
  OSSemaphore done;
};
Chain* s_chain = nullptr;

void ChainRead(long result, DVDFileInfo* file) {
  EXPECT_EQ(result, 32);
  // The block must already be idle inside its own callback, otherwise the next read would be
  // refused as busy.
  EXPECT_EQ(DVDGetCommandBlockStatus(&file->cb), DVD_STATE_END);
  // The count is raised first and then used as the index of the next 32-byte piece: after the
  // first read it is 1 and the offset is 32, after the second it is 2 and the offset is 64. The
  // third completion signals the waiting thread.
  if (++s_chain->reads < 3) {
    EXPECT_TRUE(DVDReadAsyncPrio(file, s_chain->buffer.data() + 32 * s_chain->reads, 32,
                                 32 * s_chain->reads, ChainRead, 2));
  } else {
    OSSignalSemaphore(&s_chain->done);
  }
}

TEST(DVDDrive, ACallbackMayStartTheNextReadOnItsRecord) {
  DVDTestDisc disc;
  disc.Write("f.bin", DVDTestDisc::Pattern(96));
  int status = RunOS([&] {
    Chain chain;
    s_chain = &chain;
    OSInitSemaphore(&chain.done, 0);
    ASSERT_TRUE(DVDOpen("f.bin", &chain.file));
    EXPECT_TRUE(DVDReadAsyncPrio(&chain.file, chain.buffer.data(), 32, 0, ChainRead, 2));
    OSWaitSemaphore(&chain.done);
    EXPECT_EQ(chain.reads, 3);
    EXPECT_EQ(chain.buffer.bytes(96), DVDTestDisc::Pattern(96));
    DVDClose(&chain.file);
  });
  EXPECT_EQ(status, 0);
}

TEST(DVDDrive, ReadsWaitWhileTheDriveCannotReadAndCompleteOnceItCan) {
  DVDTestDisc disc;
  disc.Write("data/index.ind", DVDTestDisc::Pattern(64));
  struct Case {
    int32_t status;
    bool holds;
  };
  // The fatal status is left out because it neither holds a read nor lets it succeed; it has a
  // test of its own.
  const Case cases[] = {
      {DVD_STATE_COVER_CLOSED, true}, {DVD_STATE_NO_DISK, true},       {DVD_STATE_COVER_OPEN, true},
      {DVD_STATE_WRONG_DISK, true},   {DVD_STATE_MOTOR_STOPPED, true}, {DVD_STATE_PAUSING, true},
      {DVD_STATE_RETRY, true},        {DVD_STATE_END, false},          {DVD_STATE_BUSY, false},
      {DVD_STATE_WAITING, false},     {DVD_STATE_IGNORED, false},      {DVD_STATE_CANCELED, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.status);
    // The drive state outlives a run. A case that does not hold reads ends before its change at 50
    // ms is applied, and the reset removes that change along with the last status.
    DVDHostReset();
    int status = RunOS([&] {
      std::vector<Completion> c(1);
      Watch(c);
      ASSERT_TRUE(DVDOpen("data/index.ind", &c[0].file));
      DVDTestBuffer buffer(32);
      DVDHostSetDriveStatus(k.status);
      EXPECT_TRUE(DVDReadAsyncPrio(&c[0].file, buffer.data(), 32, 0, OnRead, 2));
      OSSleepTicks(Ms(10));
      EXPECT_EQ(c[0].done, !k.holds);
      // The read is issued at 0 ms and still held at 10 ms, when the release is scheduled for 30
      // ms. The check at 20 ms finds it waiting; the one at 35 ms finds it done, with a completion
      // time of exactly 30 ms.
      if (k.holds) {
        EXPECT_EQ(DVDGetCommandBlockStatus(&c[0].file.cb), DVD_STATE_BUSY);
        EXPECT_EQ(DVDGetDriveStatus(), k.status);
        // The drive reads again (busy while it reads the disc) 20 ms from now.
        DVDHostScheduleDriveStatus(OSGetTime() + Ms(20), DVD_STATE_BUSY);
        OSSleepTicks(Ms(10));
        EXPECT_FALSE(c[0].done);
        OSSleepTicks(Ms(15));
        EXPECT_TRUE(c[0].done);
        EXPECT_EQ(c[0].at, Ms(30));
        EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_BUSY);
      }
      EXPECT_EQ(c[0].result, 32);
      EXPECT_EQ(buffer.bytes(32), DVDTestDisc::Pattern(32));

      // A synchronous read started during the error returns once the error clears.
      DVDHostSetDriveStatus(k.status);
      OSTime start = OSGetTime();
      DVDHostScheduleDriveStatus(start + Ms(50), DVD_STATE_END);
      EXPECT_EQ(DVDReadPrio(&c[0].file, buffer.data(), 32, 32, 2), 32);
      // Reading takes no virtual time, so the elapsed time is purely the wait for the status: 50
      // ms when it holds reads, 0 otherwise.
      EXPECT_EQ(OSGetTime() - start, k.holds ? Ms(50) : 0);
      DVDClose(&c[0].file);
    });
    EXPECT_EQ(status, 0);
  }
}

TEST(DVDDrive, QueuedReadsCompleteMostUrgentFirstAndInOrderWithinAPriority) {
  DVDTestDisc disc;
  disc.Write("f.bin", DVDTestDisc::Pattern(64));
  int status = RunOS([&] {
    const int32_t prio[] = {3, 1, 2, 0, 1, 3};
    // Read 3 has priority 0 and finishes first. Reads 1 and 4 share priority 1 and keep their
    // issue order, then comes read 2, and last reads 0 and 5 with priority 3.
    const int expectedOrder[] = {4, 1, 3, 0, 2, 5};  // completion position of each read
    std::vector<Completion> c(6);
    Watch(c);
    DVDTestBuffer buffer(6 * 32);
    // The open cover holds the queue until all six reads are in it. Without it, early reads could
    // complete before more urgent ones had been issued.
    DVDHostSetDriveStatus(DVD_STATE_COVER_OPEN);
    for (int i = 0; i < 6; ++i) {
      ASSERT_TRUE(DVDOpen("f.bin", &c[i].file));
      EXPECT_TRUE(DVDReadAsyncPrio(&c[i].file, buffer.data() + 32 * i, 32, 4 * i, OnRead, prio[i]));
    }
    DVDHostSetDriveStatus(DVD_STATE_END);
    for (int i = 0; i < 6; ++i) OSWaitSemaphore(&s_done);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(c[i].order, expectedOrder[i]) << i;
      EXPECT_EQ(c[i].result, 32);
      // Each read starts 4 bytes further into the file, so data delivered to the wrong buffer
      // would not match. The last one covers bytes 20 to 51, still inside the 64-byte file.
      Bytes pattern = DVDTestDisc::Pattern(64);
      EXPECT_EQ(Bytes(buffer.data() + 32 * i, buffer.data() + 32 * i + 32),
                Bytes(pattern.begin() + 4 * i, pattern.begin() + 4 * i + 32));
      DVDClose(&c[i].file);
    }
  });
  EXPECT_EQ(status, 0);
}

TEST(DVDDrive, AFatalDriveFailsReadsOrEndsTheProgram) {
  DVDTestDisc disc;
  disc.Write("f.bin", DVDTestDisc::Pattern(64));
  int status = RunOS([&] {
    std::vector<Completion> c(1);
    Watch(c);
    ASSERT_TRUE(DVDOpen("f.bin", &c[0].file));
    DVDTestBuffer buffer(32);
    // The read is held first and then meets the fatal status after 5 ms, which shows that a
    // waiting command is released with an error and does not stay queued.
    DVDHostSetDriveStatus(DVD_STATE_RETRY);
    EXPECT_TRUE(DVDReadAsyncPrio(&c[0].file, buffer.data(), 32, 0, OnRead, 2));
    DVDHostScheduleDriveStatus(OSGetTime() + Ms(5), DVD_STATE_FATAL_ERROR);
    OSWaitSemaphore(&s_done);
    EXPECT_EQ(c[0].result, DVD_RESULT_FATAL_ERROR);
    EXPECT_EQ(DVDGetCommandBlockStatus(&c[0].file.cb), DVD_STATE_FATAL_ERROR);
    EXPECT_EQ(DVDReadPrio(&c[0].file, buffer.data(), 32, 0, 2), DVD_RESULT_FATAL_ERROR);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_FATAL_ERROR);
    DVDClose(&c[0].file);
  });
  EXPECT_EQ(status, 0);

  // Clears the fatal status left by the first run before the second one starts.
  DVDHostReset();
  bool after = false;
  status = RunOS([&] {
    // With automatic messaging on, the change at 5 ms panics during the 10 ms sleep, so the line
    // that sets after is never reached and the run ends with the panic status.
    DVDSetAutoFatalMessaging(TRUE);
    DVDHostScheduleDriveStatus(OSGetTime() + Ms(5), DVD_STATE_FATAL_ERROR);
    OSSleepTicks(Ms(10));
    after = true;
  });
  EXPECT_EQ(status, kOSExitPanic);
  EXPECT_FALSE(after);
}

TEST(DVDDrive, AReadHeldForeverIsADeadlockOfTheRun) {
  DVDTestDisc disc;
  disc.Write("f.bin", DVDTestDisc::Pattern(32));
  int status = RunOS([&] {
    DVDFileInfo f;
    ASSERT_TRUE(DVDOpen("f.bin", &f));
    DVDTestBuffer buffer(32);
    // No change is scheduled that could clear this status, so the synchronous read has nothing to
    // wake it and the run itself reports the deadlock.
    DVDHostSetDriveStatus(DVD_STATE_NO_DISK);
    DVDReadPrio(&f, buffer.data(), 32, 0, 2);
  });
  EXPECT_EQ(status, kOSExitDeadlock);
}

TEST(DVDDrive, ScriptsScheduledBeforeTheRunStartWithDVDInit) {
  DVDTestDisc disc;
  std::string error;
  ASSERT_TRUE(
      DVDHostLoadDriveScript("10:cover-open, 30:busy\n40:0 50:no-disc 50:11 60:idle", 0, &error))
      << error;
  std::vector<int32_t> seen;
  int status = RunOS([&] {
    DVDInit();
    DVDInit();  // the game starts the driver twice; nothing is applied twice
    for (int ms = 5; ms <= 65; ms += 10) {
      // Sleeps up to an absolute time, so the samples fall at 5, 15 and so on to 65 ms, midway
      // between the changes.
      OSSleepTicks(Ms(ms) - OSGetTime());
      seen.push_back(DVDGetDriveStatus());
    }
  });
  EXPECT_EQ(status, 0);
  // Cover-open (5) applies from 10 ms and shows at 15 and 25, busy (1) at 35 and idle (0) at 45.
  // Two changes fall on 50 ms and the later item wins, so 55 shows 11 and not the no-disc status.
  // At 65 the drive is idle again.
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 5, 5, 1, 0, 11, 0}));
}

TEST(DVDDrive, ScriptsThatDoNotParseScheduleNothing) {
  DVDTestDisc disc;
  // In order: no colon, a time that is not a number, an unknown name, a number above the range, a
  // negative time, a number below the range, and a valid item followed by one with an empty
  // status.
  const char* bad[] = {"10", "x:idle", "10:purple", "10:12", "-5:idle", "10:-2", "10:idle 20:"};
  for (const char* script : bad) {
    std::string error;
    EXPECT_FALSE(DVDHostLoadDriveScript(script, 0, &error)) << script;
    EXPECT_NE(error.find("bad drive script item"), std::string::npos) << script;
  }
  // An empty script is valid and schedules nothing. The error pointer may be null, since it is
  // tested before being written.
  EXPECT_TRUE(DVDHostLoadDriveScript("", 0, nullptr));
  int status = RunOS([&] {
    DVDInit();
    OSSleepTicks(Ms(100));
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
