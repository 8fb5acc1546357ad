#include "game/level/streaming/StreamerMgr.h"

#include <gtest/gtest.h>

#include "base/thread/ThreadTestRun.h"
#include "game/level/streaming/StreamingTestSupport.h"
#include "game/level/streaming/ViewableRegionMgr.h"

using streamtest::FakeStreamable;
using streamtest::Make;
using streamtest::InRun;

namespace {

using streamtest::kLoad;
using streamtest::kUnload;

TEST(StreamerMgrTest, SubmittingLoadsResetsTheStatusOnlyForANonEmptyListEvenWhenAllAreRefused) {
  InRun([] {
    StreamerMgr streamer;
    StreamableList empty;
    streamer.Load(empty);
    EXPECT_EQ(streamer.GetState(), 1u) << "an empty list leaves the status as it was";

    StreamableList first{Make(7, 2)};
    streamer.Load(first);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(streamer.GetState(), 0u);

    // The pass records that chunk 2 had nothing ready.
    streamer.MainThreadUpdate();
    auto blocked = Make(8, 2);
    blocked->ready = false;
    StreamableList more{blocked};
    streamer.Load(more);
    streamer.MainThreadUpdate();
    streamer.BackGroundThreadUpdate();
    EXPECT_TRUE(streamer.IsMissingMemory());

    StreamableList refused{Make(8, 2)};  // already queued: comes back
    streamer.Load(refused);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(streamer.GetState(), 0u);
    EXPECT_FALSE(streamer.IsMissingMemory());
  });
}

TEST(StreamerMgrTest, ALoadTakesOverAPendingUnloadOrComesBackWhileTheWorkerIsOnIt) {
  InRun([] {
    StreamerMgr streamer;
    streamtest::FakeInstance prepared;
    auto unload = Make(3, 2, kUnload);
    unload->instance = &prepared;
    StreamableList unloads{unload};
    streamer.UnLoad(unloads);
    ASSERT_TRUE(unloads.empty());

    auto load = Make(3, 2);
    StreamableList loads{load};
    streamer.Load(loads);
    EXPECT_TRUE(loads.empty());
    EXPECT_TRUE(streamer.IsUnloadingDone()) << "the pending unload was dropped";
    EXPECT_EQ(load->instance, &prepared) << "and its prepared instance handed over";
    EXPECT_EQ(unload->instance, nullptr);
    EXPECT_EQ(streamer.GetLoadChunk(2).GetIncomingCount(), 1u);

    // The worker takes an unload and stays on it (it is taken, not yet done): a load of the same
    // object is refused and counted.
    auto working = Make(4, 2, kUnload);
    StreamableList more{working};
    streamer.UnLoad(more);
    streamer.GetUnloadChunk().PreUnload();
    streamer.GetUnloadChunk().GetNextStreamable(true);
    ASSERT_EQ(streamer.GetUnloadChunk().GetCurrent(), working.get());
    auto late = Make(4, 2);
    StreamableList lateList{late};
    streamer.Load(lateList);
    ASSERT_EQ(lateList.size(), 1u);
    EXPECT_EQ(lateList[0], late);
    EXPECT_EQ(late->GetDeleteTryCount(), 1);
  });
}

TEST(StreamerMgrTest, DuplicateKeysInOneListAndAcrossTheChunksStagesComeBack) {
  InRun([] {
    StreamerMgr streamer;
    auto first = Make(5, 1);
    auto second = Make(5, 1);
    StreamableList list{first, second, Make(6, 1)};
    streamer.Load(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], second);

    // Once the first has moved on (pending, then completed but declining its post step), the key
    // is still held.
    first->declinePosts = 100;
    streamer.MainThreadUpdate();
    StreamableList again{Make(5, 1)};
    streamer.Load(again);
    EXPECT_EQ(again.size(), 1u) << "pending";
    streamer.BackGroundThreadUpdate();
    streamer.MainThreadUpdate();
    EXPECT_EQ(streamer.GetLoadChunk(1).GetCompletedCount(), 1u);
    EXPECT_EQ(first->GetPostAttempts(), 1u);
    streamer.Load(again);
    EXPECT_EQ(again.size(), 1u) << "completed, post step declined";

    // An unload of an object listed twice in the unload list: the second comes back.
    StreamableList unloads{Make(9, 0, kUnload), Make(9, 0, kUnload)};
    streamer.UnLoad(unloads);
    EXPECT_EQ(unloads.size(), 1u);
  });
}

TEST(StreamerMgrTest, ABlockedChunkHoldsItsLaterStreamablesWhileOtherChunksLoad) {
  InRun([] {
    StreamerMgr streamer;
    auto blocked = Make(1, 3);
    blocked->ready = false;
    auto behind = Make(2, 3);
    auto other = Make(3, 4);
    StreamableList list{blocked, behind, other};
    streamer.Load(list);
    streamer.MainThreadUpdate();
    streamer.BackGroundThreadUpdate();
    EXPECT_EQ(blocked->loads, 0);
    EXPECT_EQ(behind->loads, 0) << "ready, but behind a streamable waiting for memory";
    EXPECT_EQ(other->loads, 1);
    EXPECT_EQ(streamer.GetLoadChunk(3).GetCurrent(), blocked.get());
    EXPECT_EQ(streamer.GetState(), uint32_t(kStreamStatusIdle | kStreamStatusProgress |
                                            kStreamStatusMissingMemory));

    blocked->ready = true;
    streamer.BackGroundThreadUpdate();
    EXPECT_EQ(blocked->loads, 1);
    EXPECT_EQ(behind->loads, 1);
    EXPECT_FALSE(streamer.IsMissingMemory());
  });
}

// The first cycle gives the chunks cumulative shares of the 5 ms pass; a chunk whose share ran out
// before its turn is not called in that cycle.
TEST(StreamerMgrTest, TheFirstCycleSharesThePassTimeByPriority) {
  struct Case {
    const char* name;
    double chunk0Cost;
    int loaded[5];  // of two streamables per chunk
  } cases[] = {
      // Chunk 0 stops after its first load passes 0.25 ms; the others fit their shares, then later
      // cycles run each chunk while it makes progress.
      {"cheap loads", 0.0001, {2, 2, 2, 2, 2}},
      // Chunk 0's first load alone takes 2.8 ms, past chunk 3's end at 2.75 ms: chunks 1 to 3 are
      // skipped, chunk 4 still runs (3.0 ms), then the second cycle starts again at chunk 0,
      // whose second load ends the pass past 5 ms.
      {"chunk 0 over 2.75 ms", 0.0028, {2, 0, 0, 0, 2}},
      // Just below chunk 3's end: chunk 3 runs once, its load taking it past its share.
      {"chunk 0 under 2.75 ms", 0.0027, {2, 0, 0, 1, 2}},
  };
  for (const Case& c : cases) {
    InRun([&] {
      StreamerMgr streamer;
      std::vector<std::shared_ptr<FakeStreamable>> all;
      StreamableList list;
      for (int chunk = 0; chunk < 5; ++chunk)
        for (int i = 0; i < 2; ++i) {
          auto s = Make(chunk * 10 + i, chunk);
          s->cost = chunk == 0 ? c.chunk0Cost : 0.0001;
          all.push_back(s);
          list.push_back(s);
        }
      streamer.Load(list);
      streamer.MainThreadUpdate();
      streamer.BackGroundThreadUpdate();
      for (int chunk = 0; chunk < 5; ++chunk)
        EXPECT_EQ(all[chunk * 2]->loads + all[chunk * 2 + 1]->loads, c.loaded[chunk])
            << c.name << ", chunk " << chunk;
    });
  }
}

// Unloads run first and drain whatever they cost; the loads then get their own 5 ms.
TEST(StreamerMgrTest, APassRunsUnloadsFirstAndUntimedThenPostStepsFollowOnTheMainThread) {
  InRun([] {
    StreamerMgr streamer;
    auto load = Make(1, 2);
    load->cost = 0.01;  // the pass is over after it
    auto late = Make(2, 2);
    StreamableList loads{load, late};
    streamer.Load(loads);
    StreamableList unloads;
    std::vector<std::shared_ptr<FakeStreamable>> unloaded;
    for (int i = 0; i < 3; ++i) {
      unloaded.push_back(Make(100 + i, 0, kUnload));
      unloads.push_back(unloaded.back());
      unloaded.back()->cost = 0.01;
    }
    streamer.UnLoad(unloads);
    streamer.MainThreadUpdate();
    streamer.BackGroundThreadUpdate();
    for (const auto& u : unloaded) EXPECT_EQ(u->unloads, 1) << "30 ms of unloads, all done";
    EXPECT_EQ(load->loads, 1);
    EXPECT_GE(load->loadedAt, 0.03) << "after the unloads";
    EXPECT_EQ(late->loads, 0) << "the load took the pass's 5 ms";
    EXPECT_EQ(load->postLoads, 0) << "post steps wait for the application thread";
    streamer.MainThreadUpdate();
    EXPECT_EQ(load->postLoads, 1);
    for (const auto& u : unloaded) EXPECT_EQ(u->postUnloads, 1);
    EXPECT_TRUE(streamer.IsUnloadingDone());
    EXPECT_TRUE(streamer.IsWorking());
    streamer.BackGroundThreadUpdate();
    EXPECT_EQ(late->loads, 1);
  });
}

TEST(StreamerMgrTest, CancellingTurnsQueuedLoadsIntoPlainUnloadsAndLetsARunningCreationFinish) {
  InRun(
      [] {
        StreamerMgr streamer;
        ViewableRegionMgr region;
        streamer.SetViewableRegionMgr(&region);
        auto running = Make(1, 0);
        running->sleepMs = 10;  // the worker is inside this creation when the cancel comes
        auto queued = Make(2, 0);
        auto other = Make(3, 4);
        StreamableList list{running, queued, other};
        streamer.Load(list);
        // A request the region manager still holds goes to the streamer and is cancelled too.
        region.GetLoadList().push_back(Make(4, 2));
        streamer.MainThreadUpdate();  // the pass is queued on the worker
        ESleep().Sleep(1);            // the worker takes the first load and sleeps in it
        ASSERT_TRUE(running->GetIsReallyLoading());
        ASSERT_EQ(queued->loads, 0);

        streamer.CancelAllLoadingRequest();
        EXPECT_FALSE(streamer.IsWorking());
        EXPECT_TRUE(region.GetLoadList().empty());
        // The creation that had begun finished; by the next cancellation step it waited in the
        // completed list, was turned into an unload with the rest and released its instance.
        EXPECT_EQ(running->loads, 1);
        EXPECT_EQ(running->unloads, 1);
        EXPECT_EQ(running->postUnloads, 1);
        for (const auto& s : {queued, other}) {
          EXPECT_EQ(s->loads, 0);
          EXPECT_EQ(s->unloads, 1);
          EXPECT_EQ(s->preUnloads, 1);
          EXPECT_EQ(s->GetStreamableOperation(), uint32_t(Streamable::kStreamOpUnload))
              << "load and fade bits dropped";
        }
      },
      true);
}

TEST(StreamerMgrTest, CancellingOffTheApplicationThreadDoesNothing) {
  InRun([] {
    StreamerMgr streamer;
    StreamableList list{Make(1, 2)};
    streamer.Load(list);
    bool ran = false;
    threadtest::LambdaThread other([&] {
      streamer.CancelAllLoadingRequest();
      ran = true;
    });
    ASSERT_TRUE(other.Create(threadtest::kMoreUrgent, 0x8000, nullptr));
    other.Start();  // more urgent: it runs to its end at once
    ASSERT_TRUE(ran);
    EXPECT_EQ(streamer.GetLoadChunk(2).GetIncomingCount(), 1u);
    EXPECT_TRUE(streamer.IsUnloadingDone());
  });
}

// Many frames of loads and unloads of the same objects with the real worker: everything submitted
// drains, and the work is clean under the thread sanitizer (scripts/tsan).
TEST(StreamerMgrTest, FramesOfRequestsWithTheWorkerDrain) {
  InRun(
      [] {
        StreamerMgr streamer;
        ViewableRegionMgr region;
        streamer.SetViewableRegionMgr(&region);
        std::vector<std::shared_ptr<FakeStreamable>> made;
        for (int frame = 0; frame < 40; ++frame) {
          for (int k = 0; k < 6; ++k) {
            const bool load = ((frame / 3) + k) % 2 == 0;
            auto s = Make(k, k % 5, load ? kLoad : kUnload);
            s->sleepMs = k == 0 ? 1 : 0;
            made.push_back(s);
            if (load) {
              region.QueueLoad(s);
            } else {
              region.QueueUnload(s);
            }
          }
          region.UpdateLoad();
          region.UpdateUnLoad();
          streamer.MainThreadUpdate();
          ESleep().Sleep(16);
        }
        streamer.CancelAllLoadingRequest();
        EXPECT_FALSE(streamer.IsWorking());
        EXPECT_TRUE(region.GetLoadList().empty());
        EXPECT_TRUE(region.GetUnloadList().empty());
        int loads = 0;
        for (const auto& s : made) {
          EXPECT_LE(s->loads, 1);
          loads += s->loads;
        }
        EXPECT_GT(loads, 0);
      },
      true);
}

}  // namespace
