/*
 * Checks the region manager's arithmetic and its request lists with no world objects: radius
 * scaling, the range test, the scan limit, the growth of the scale, the merging of loads with
 * unloads, and the hand-over to a streamer. Cases that use requests run inside streamtest::InRun;
 * those that need a streamer connect it to the manager first, since the lists are handed over
 * through that link. The author mode answer and the heap statistics are shared with the rest of
 * the program, so they are replaced only for the test that needs them.
 */
#include "game/level/streaming/ViewableRegionMgr.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/EngineTestSupport.h"
#include "game/level/streaming/StreamableBudget.h"
#include "game/level/streaming/StreamingTestSupport.h"
#include "game/world/EHouse.h"

using streamtest::Make;

namespace {

using streamtest::kLoad;
using streamtest::kUnload;

TEST(ViewableRegionMgrTest, TheRadiusIsScaledWithAFloorOfEightAndZeroMeansTheDefault) {
  ViewableRegionMgr region;
  struct Case {
    float scale, radius;
    bool ignoreScale;
    float expected;
  } cases[] = {
      {0.1f, 0.0f, false, 8.0f},      // 6.4 raised to the floor
      {0.25f, 0.0f, false, 16.0f},    // the default 64 scaled
      {0.1f, 80.0f, false, 8.0f},     // exactly the floor
      {0.1f, 81.0f, false, 8.1f},     // just above it
      {0.1f, 150.0f, true, 150.0f},   // the full radius, unscaled
      {0.1f, 0.0f, true, 64.0f},
      {0.1f, 10.0f, true, 10.0f},     // unscaled radii have no floor
  };
  for (const Case& c : cases) {
    // Only two scales can be set directly, so each case starts from the default and shrinks when
    // it names the other one. The assertion stops a case added with a third scale.
    region.SetDefaultMemoryStep();
    if (c.scale != ViewableRegionMgr::kDefaultRadiusScale) region.ShrinkStreamingRadius();
    ASSERT_EQ(region.GetRadiusScale(), c.scale);
    EXPECT_NEAR(region.GetStreamingRadius(c.radius, c.ignoreScale), c.expected, 1e-5f)
        << c.scale << " " << c.radius << " " << c.ignoreScale;
  }
  enginetest::ScopedPatch<bool (*)()> author(GetHouseServices().isAuthorMode, [] { return true; });
  // The largest float stands for everything in range. The position below is 1e18 away, whose
  // square, 1e36, still fits a float and stays below the square of that radius.
  EXPECT_EQ(region.GetStreamingRadius(10.0f, false), std::numeric_limits<float>::max());
  EXPECT_TRUE(ViewableRegionMgr::IsInViewingRange(EVec3(1e18f, 0, 0), EVec3(0, 0, 0),
                                                  region.GetStreamingRadius(0.0f, false)));
}

TEST(ViewableRegionMgrTest, TheRangeIsAStrictGroundPlaneDistance) {
  const EVec3 centre(10.0f, 20.0f, 0.0f);
  // Offsets of 3 and 4 give a squared distance of 25. A radius of 5.01 squares to about 25.1 and
  // includes the point; 5 squares to exactly 25 and does not.
  EXPECT_TRUE(ViewableRegionMgr::IsInViewingRange(EVec3(13.0f, 24.0f, 0.0f), centre, 5.01f));
  EXPECT_FALSE(ViewableRegionMgr::IsInViewingRange(EVec3(13.0f, 24.0f, 0.0f), centre, 5.0f));
  EXPECT_TRUE(ViewableRegionMgr::IsInViewingRange(EVec3(10.0f, 20.0f, 500.0f), centre, 1.0f))
      << "heights are ignored";
}

// A tenth of the live objects, but never 0: the sample lot has 9 objects, and a limit of 0 would
// never stream anything there.
TEST(ViewableRegionMgrTest, TheScanLimitIsATenthOfTheLiveObjectsAndAtLeastOne) {
  const struct {
    uint32_t objects, limit;
  } cases[] = {{0, 1}, {9, 1}, {10, 1}, {19, 1}, {20, 2}, {200, 20}};
  for (const auto& c : cases) EXPECT_EQ(ViewableRegionMgr::ScanLimit(c.objects), c.limit) << c.objects;
}

TEST(ViewableRegionMgrTest, TheScaleGrowsEveryTwoSecondsWhileMemoryAllowsAndTheRadiusIsUnlocked) {
  static int64_t s_free[3];
  // The heap pointers 1, 2 and 3 are mere tags, which the first function turns into indexes 0, 1
  // and 2 of s_free. The array is static because a lambda converted to a function pointer can
  // capture nothing.
  StreamableBudget::Stats() = StreamableBudget::HeapStats{
      [](QvHeap* h) { return s_free[reinterpret_cast<intptr_t>(h) - 1]; },
      [](QvHeap*) { return 0u; },
      [] { return reinterpret_cast<QvHeap*>(1); }, [] { return reinterpret_cast<QvHeap*>(2); },
      [] { return reinterpret_cast<QvHeap*>(3); }};
  ViewableRegionMgr region;
  const auto grow = [&](int64_t texture, int64_t model, int64_t resource, float now) {
    s_free[0] = texture;
    s_free[1] = model;
    s_free[2] = resource;
    region.GrowRadiusScale(now);
    return region.GetRadiusScale();
  };
  // The last growth starts out at 0, and both memory conditions hold here (3 MiB together, 2 MiB
  // in the resource heap), so the clock alone prevents growth.
  EXPECT_FLOAT_EQ(grow(1 << 21, 1 << 20, 1 << 21, 2.0f), 0.1f) << "2 s is not more than 2 s";
  EXPECT_FLOAT_EQ(grow(1 << 20, 1 << 20, 1 << 21, 2.5f), 0.1f) << "2 MiB together is not more";
  EXPECT_FLOAT_EQ(grow(1 << 20, (1 << 20) + 1, 1835008, 2.5f), 0.1f) << "resource heap at 1792 KiB";
  // One byte above both limits is enough. The growth is noted at 2.5, from which the next wait is
  // measured.
  EXPECT_NEAR(grow(1 << 20, (1 << 20) + 1, 1835009, 2.5f), 0.15f, 1e-6f);
  EXPECT_NEAR(grow(1 << 22, 1 << 22, 1 << 22, 4.0f), 0.15f, 1e-6f) << "2 s since the last growth";
  region.LockStreamingRadius(true);
  EXPECT_NEAR(grow(1 << 22, 1 << 22, 1 << 22, 5.0f), 0.15f, 1e-6f) << "locked: the step is 0";
  region.LockStreamingRadius(false);
  float now = 5.0f;
  // Each call comes 2.5 s after the one before, longer than the period. From 0.15, seventeen steps
  // of 0.05 reach 1, and the remaining calls show that the scale stays there.
  for (int i = 0; i < 40; ++i) grow(1 << 22, 1 << 22, 1 << 22, now += 2.5f);
  EXPECT_NEAR(region.GetRadiusScale(), 1.0f, 1e-5f) << "growth stops once the scale reaches 1";
  StreamableBudget::UseHeaps();
}

// A load cancels a pending unload of the same object and the reverse, and is queued itself; a
// second request of the same kind is dropped; a cancelled entry that the streamer had refused
// drops the new request too.
TEST(ViewableRegionMgrTest, RequestsMergeWithThePendingLists) {
  streamtest::InRun([] {
    ViewableRegionMgr region;
    region.QueueUnload(Make(1, 2, kUnload));
    auto load = Make(1, 2, kLoad);
    region.QueueLoad(load);
    EXPECT_TRUE(region.GetUnloadList().empty());
    ASSERT_EQ(region.GetLoadList().size(), 1u);
    EXPECT_EQ(region.GetLoadList()[0], load);
    region.GetLoadList().clear();

    auto first = Make(2, 2, kLoad);
    region.QueueLoad(first);
    region.QueueLoad(Make(2, 2, kLoad));
    ASSERT_EQ(region.GetLoadList().size(), 1u);
    // Comparing the pointer shows that the earlier request stays and the later one is dropped, not
    // swapped in.
    EXPECT_EQ(region.GetLoadList()[0], first);
    region.QueueUnload(Make(2, 2, kUnload));
    EXPECT_TRUE(region.GetLoadList().empty());
    EXPECT_EQ(region.GetUnloadList().size(), 1u);
    region.QueueUnload(Make(2, 2, kUnload));
    EXPECT_EQ(region.GetUnloadList().size(), 1u);
    region.GetUnloadList().clear();

    auto refused = Make(3, 2, kUnload);
    // A raised try count marks an entry the streamer has already refused. The entry is pushed
    // straight into the list, without passing through the merge.
    refused->IncrementDeleteTryCount();
    region.GetUnloadList().push_back(refused);
    region.QueueLoad(Make(3, 2, kLoad));
    EXPECT_TRUE(region.GetUnloadList().empty()) << "the refused unload is erased";
    EXPECT_TRUE(region.GetLoadList().empty()) << "and the new load dropped with it";
  });
}

// The load that cancels an unload still listed in the streamer takes over that unload's instance:
// the object keeps the one instance.
TEST(ViewableRegionMgrTest, ALoadThatCancelsAnUnloadInTheStreamerMakesNoSecondInstance) {
  streamtest::InRun([] {
    StreamerMgr streamer;
    ViewableRegionMgr region;
    streamer.SetViewableRegionMgr(&region);
    streamtest::FakeInstance current;
    auto unload = Make(1, 2, kUnload);
    unload->instance = &current;  // prepared by the unload's pre step
    region.QueueUnload(unload);
    region.UpdateUnLoad();
    // An empty list means the streamer accepted the unload, so the load below finds nothing to
    // cancel in the region's own lists. The two meet only when UpdateLoad hands the load over.
    ASSERT_TRUE(region.GetUnloadList().empty());

    auto load = Make(1, 2, kLoad);
    streamtest::FakeInstance second;
    load->made = &second;  // what a load that found no instance would make
    region.QueueLoad(load);
    region.UpdateLoad();
    EXPECT_TRUE(region.GetLoadList().empty());
    EXPECT_TRUE(streamer.IsUnloadingDone());
    EXPECT_EQ(load->instance, &current);
  });
}

TEST(ViewableRegionMgrTest, ShutDownHandsOverBothListsAndResetsTheCountAndTheScale) {
  streamtest::InRun([] {
    StreamerMgr streamer;
    ViewableRegionMgr region;
    streamer.SetViewableRegionMgr(&region);
    region.ShrinkStreamingRadius();
    // Pushed directly, because QueueLoad would drop the second one and leave the streamer nothing
    // to refuse.
    region.GetLoadList().push_back(Make(1, 2, kLoad));
    region.GetLoadList().push_back(Make(1, 2, kLoad));  // a duplicate the streamer refuses
    region.GetUnloadList().push_back(Make(2, 2, kUnload));
    EXPECT_FALSE(region.ShutDown());
    EXPECT_EQ(region.GetLoadList().size(), 1u);
    EXPECT_TRUE(region.GetUnloadList().empty());
    EXPECT_EQ(region.GetRadiusScale(), ViewableRegionMgr::kDefaultRadiusScale);
    EXPECT_EQ(region.GetPersonInstanceCount(), 0u);
    region.GetLoadList().clear();
    EXPECT_TRUE(region.ShutDown());
  });
}

}  // namespace
