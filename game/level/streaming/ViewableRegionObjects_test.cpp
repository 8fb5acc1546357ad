// The viewable region manager's requests for world objects: the stream flags, the merging of a
// load with a pending unload, the person cap, completion and deleted objects.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/thread/ThreadTestRun.h"
#include "game/level/streaming/ObjectStreamable.h"
#include "game/level/streaming/StreamingServices.h"
#include "game/level/streaming/StreamingTestSupport.h"
#include "game/level/streaming/ViewableRegionMgr.h"
#include "game/simulator/objects/cXObject.h"

namespace {

// An object that differs from a plain one only in answering that it is a person, which is enough
// to get the person operation bit and to count against the cap.
class TestTuk : public cXObject {
 public:
  bool IsPerson() const override { return true; }
};

// The cast is unchecked, so the list must hold object requests only, as it does when
// UpdateObjectForLoading and UpdateObjectForUnloading filled it.
ObjectStreamable* Request(const StreamableList& list, size_t i) {
  return static_cast<ObjectStreamable*>(list.at(i).get());
}

TEST(ViewableRegionObjectsTest, ALoadThenAnUnloadThenALoadLeaveOneRequestAndTheFlagsAgree) {
  streamtest::InRun([] {
    ViewableRegionMgr region;
    cXObject chair;
    const EVec3 centre(0, 0, 0);
    // The loading flag is set when the request is queued, not when the load finishes. That is how
    // the repeated call below knows there is nothing to do.
    region.UpdateObjectForLoading(&chair, centre);
    ASSERT_EQ(region.GetLoadList().size(), 1u);
    EXPECT_TRUE(chair.TestStreamFlagLoading());
    region.UpdateObjectForLoading(&chair, centre);
    EXPECT_EQ(region.GetLoadList().size(), 1u) << "loading already: nothing more";

    // Cancelling the listed load does not replace the unload: the load is erased, the unload is
    // still queued, and the flags change from loading to unloading.
    region.UpdateObjectForUnloading(&chair);
    EXPECT_TRUE(region.GetLoadList().empty()) << "the load still listed is erased";
    ASSERT_EQ(region.GetUnloadList().size(), 1u);
    EXPECT_FALSE(chair.TestStreamFlagLoading());
    EXPECT_TRUE(chair.TestStreamFlagUnloading());
    region.UpdateObjectForUnloading(&chair);
    EXPECT_EQ(region.GetUnloadList().size(), 1u);

    region.UpdateObjectForLoading(&chair, centre);
    EXPECT_TRUE(region.GetUnloadList().empty());
    ASSERT_EQ(region.GetLoadList().size(), 1u) << "the load is queued (it adopts the instance)";
    EXPECT_EQ(Request(region.GetLoadList(), 0)->GetObject(), &chair);
    // The exact comparison also shows that an ordinary object's load carries the fade bit but not
    // the person bit.
    EXPECT_EQ(Request(region.GetLoadList(), 0)->GetStreamableOperation(),
              uint32_t(Streamable::kStreamOpLoad | Streamable::kStreamOpFade));
    EXPECT_TRUE(chair.TestStreamFlagLoading());
    EXPECT_FALSE(chair.TestStreamFlagUnloading());

    // A never-loaded object is not unloaded.
    cXObject lamp;
    // With neither the loading nor the loaded flag set there is nothing to undo, so no request is
    // made and the flags stay 0.
    region.UpdateObjectForUnloading(&lamp);
    EXPECT_EQ(region.GetUnloadList().size(), 0u);
    EXPECT_EQ(lamp.GetStreamFlags(), 0);
  });
}

TEST(ViewableRegionObjectsTest, CompletionRegistersOnlyAnObjectStillLoadingAndIgnoresTheWorker) {
  streamtest::InRun([] {
    ViewableRegionMgr region;
    cXObject chair;
    region.UpdateObjectForLoading(&chair, EVec3(0, 0, 0));
    // The shared pointer lets the test report the completion itself, with no streamer involved.
    std::shared_ptr<Streamable> load = region.GetLoadList().at(0);

    bool ranOnWorker = false;
    threadtest::LambdaThread worker([&] {
      region.OnLoadCompleted(load.get());
      ranOnWorker = true;
    });
    ASSERT_TRUE(worker.Create(threadtest::kMoreUrgent, 0x8000, nullptr));
    // The worker is more urgent than this thread, so its function has finished by the time Start
    // returns. The checks that follow rely on that, and ranOnWorker confirms it.
    worker.Start();
    ASSERT_TRUE(ranOnWorker);
    EXPECT_TRUE(region.GetLoadedObjectList().empty()) << "a call off the application thread";

    // The ignored call left the loading flag set, so the same request can still complete on this
    // thread and register the object.
    region.OnLoadCompleted(load.get());
    EXPECT_EQ(region.GetLoadedObjectList().count(&chair), 1u);
    EXPECT_TRUE(chair.TestStreamFlagLoaded());
    EXPECT_FALSE(chair.TestStreamFlagLoading());

    // A load countermanded meanwhile (its flag cleared by an unload) registers nothing.
    cXObject lamp;
    region.UpdateObjectForLoading(&lamp, EVec3(0, 0, 0));
    // This copy keeps the request alive: the unload on the next line erases it from the load list,
    // yet its completion is still reported afterwards.
    std::shared_ptr<Streamable> lampLoad = region.GetLoadList().back();
    region.UpdateObjectForUnloading(&lamp);
    region.OnLoadCompleted(lampLoad.get());
    EXPECT_EQ(region.GetLoadedObjectList().count(&lamp), 0u);

    region.UpdateObjectForUnloading(&chair);
    EXPECT_TRUE(chair.TestStreamFlagLoaded()) << "loaded until the unload completes";
    // The lamp's unload is still listed ahead of this one, so the chair's is the last entry.
    region.OnUnLoadCompleted(region.GetUnloadList().back().get());
    EXPECT_TRUE(region.GetLoadedObjectList().empty());
    EXPECT_EQ(chair.GetStreamFlags(), 0);
  });
}

// At most 12 person instances are queued or loaded; an unload that completes makes room.
TEST(ViewableRegionObjectsTest, PersonsStopAtTwelveAndAnUnloadedOneMakesRoom) {
  streamtest::InRun([] {
    ViewableRegionMgr region;
    // Requests refer to the objects by address, and the unique pointers keep those addresses fixed
    // while the vector grows.
    std::vector<std::unique_ptr<TestTuk>> tuks;
    for (int i = 0; i < 14; ++i) {
      tuks.push_back(std::make_unique<TestTuk>());
      region.UpdateObjectForLoading(tuks.back().get(), EVec3(0, 0, 0));
    }
    // Of fourteen asked for, the first twelve are queued. The other two are turned away without a
    // loading flag, so a later call can ask for them again.
    EXPECT_EQ(region.GetLoadList().size(), 12u);
    EXPECT_EQ(region.GetPersonInstanceCount(), 12u);
    EXPECT_FALSE(tuks[12]->TestStreamFlagLoading());
    EXPECT_EQ(region.GetLoadList()[0]->GetStreamableOperation() & Streamable::kStreamOpPerson,
              uint32_t(Streamable::kStreamOpPerson));

    // A load cancelled by an unload before it went anywhere is counted out only when the unload
    // completes.
    region.UpdateObjectForUnloading(tuks[0].get());
    EXPECT_EQ(region.GetPersonInstanceCount(), 12u);
    // Completion brings the count from 12 to 11. The thirteenth person takes the free place, and
    // the fourteenth is turned away again.
    region.OnUnLoadCompleted(region.GetUnloadList().back().get());
    EXPECT_EQ(region.GetPersonInstanceCount(), 11u);
    region.UpdateObjectForLoading(tuks[12].get(), EVec3(0, 0, 0));
    EXPECT_TRUE(tuks[12]->TestStreamFlagLoading());
    region.UpdateObjectForLoading(tuks[13].get(), EVec3(0, 0, 0));
    EXPECT_FALSE(tuks[13]->TestStreamFlagLoading());
    EXPECT_EQ(region.GetPersonInstanceCount(), 12u);

    region.ShutDown();
    EXPECT_EQ(region.GetPersonInstanceCount(), 0u);
    // The count is unsigned, so a decrement at 0 without the guard would wrap to a huge number and
    // block every later person load.
    region.DecrementPersonInstanceCount();
    EXPECT_EQ(region.GetPersonInstanceCount(), 0u) << "never below 0";
  });
}

// A deleted object is unregistered at once, its person counted out, and an unload-and-delete
// request (no fade, no handle) replaces a pending unload; a deletion on the worker waits for the
// next frame.
TEST(ViewableRegionObjectsTest, ADeletedObjectIsUnregisteredAtOnceOrOnTheNextFrameFromTheWorker) {
  streamtest::InRun([] {
    ViewableRegionMgr region;
    TestTuk tuk;
    region.UpdateObjectForLoading(&tuk, EVec3(0, 0, 0));
    region.OnLoadCompleted(region.GetLoadList().back().get());
    // Reporting a completion does not take the request off the list, so the test removes it to
    // leave only the unload pending.
    region.GetLoadList().clear();
    region.UpdateObjectForUnloading(&tuk);
    ASSERT_EQ(region.GetUnloadList().size(), 1u);

    region.RemoveDeletedObject(&tuk);
    EXPECT_TRUE(region.GetLoadedObjectList().empty());
    EXPECT_EQ(tuk.GetStreamFlags(), 0);
    EXPECT_EQ(region.GetPersonInstanceCount(), 0u);
    ASSERT_EQ(region.GetUnloadList().size(), 1u);
    // A single entry without the fade bit shows that the pending unload was replaced, not kept
    // beside the new request. The person bit is still set although the person has already been
    // counted out.
    EXPECT_EQ(region.GetUnloadList()[0]->GetStreamableOperation(),
              uint32_t(Streamable::kStreamOpUnload | Streamable::kStreamOpDelete |
                       Streamable::kStreamOpPerson));
    region.GetUnloadList().clear();

    cXObject chair;
    region.UpdateObjectForLoading(&chair, EVec3(0, 0, 0));
    region.OnLoadCompleted(region.GetLoadList().back().get());
    threadtest::LambdaThread worker([&] { region.RemoveDeletedObject(&chair); });
    ASSERT_TRUE(worker.Create(threadtest::kMoreUrgent, 0x8000, nullptr));
    worker.Start();
    // The worker changes neither the loaded set nor the unload list, so both still show the state
    // from before the deletion.
    EXPECT_EQ(region.GetLoadedObjectList().count(&chair), 1u) << "only noted on the worker";
    EXPECT_TRUE(region.GetUnloadList().empty());
    // Called directly here; in the game the per-frame Update processes the noted deletions.
    region.CleanObjectDeletedList();
    EXPECT_TRUE(region.GetLoadedObjectList().empty());
    EXPECT_EQ(region.GetUnloadList().size(), 1u);
    region.GetUnloadList().clear();
  });
}

TEST(ViewableRegionObjectsTest, TheSelectedPersonIsServedFirstOtherPersonsLast) {
  TestTuk chosen, other;
  cXObject chair;
  // Static, because the patched function is a plain pointer and its lambda cannot capture a local.
  static cXObject* s_selected = nullptr;
  s_selected = &chosen;
  enginetest::ScopedPatch<cXObject* (*)()> selected(GetStreamingServices().selectedPerson,
                                                     []() -> cXObject* { return s_selected; });
  const uint32_t person = Streamable::kStreamOpLoad | Streamable::kStreamOpPerson;
  // A lower number is served earlier: the selected person at 0, ordinary objects at 2, other
  // persons at 4. The operation bits are the same for both persons, so only the selection
  // separates them.
  EXPECT_EQ(ObjectStreamable(&chosen, person).GetPriority(), 0);
  EXPECT_EQ(ObjectStreamable(&other, person).GetPriority(), 4);
  EXPECT_EQ(ObjectStreamable(&chair, Streamable::kStreamOpLoad).GetPriority(), 2);
  // The object in the hand of player 0's place tool.
  static cXObject* s_held = nullptr;
  s_held = &chair;
  enginetest::ScopedPatch<bool (*)(EVec3*, int*, cXObject**)> tool(
      GetStreamingServices().playerInteractor, [](EVec3* at, int* type, cXObject** held) {
        *at = EVec3(0, 0, 0);
        *type = ObjectStreamable::kPlaceToolInteractor;
        *held = s_held;
        return true;
      });
  // The same chair with the same operation had priority 2 above; being held by the place tool
  // alone raises it to the selected person's level.
  EXPECT_EQ(ObjectStreamable(&chair, Streamable::kStreamOpLoad).GetPriority(), 0);
}

}  // namespace
