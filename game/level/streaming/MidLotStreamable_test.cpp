#include "game/level/streaming/MidLotStreamable.h"

#include <gtest/gtest.h>

#include "game/level/MidLotObject.h"
#include "game/level/streaming/StreamableBudget.h"
#include "game/level/streaming/StreamingTestSupport.h"
#include "game/level/streaming/ViewableRegionMgr.h"

namespace {

constexpr uint32_t kLowModel = 0x100;
constexpr uint32_t kHighModel = 0x200;

// Every heap figure 0 (far too full for any budget); the low model's residence as the test says.
bool s_lowModelLoaded = false;
void InstallFullHeaps() {
  StreamableBudget::Stats() = StreamableBudget::HeapStats{
      [](QvHeap*) -> int64_t { return 0; }, [](QvHeap*) { return 0u; },
      [] { return static_cast<QvHeap*>(nullptr); }, [] { return static_cast<QvHeap*>(nullptr); },
      [] { return static_cast<QvHeap*>(nullptr); }};
  StreamableBudget::ResetLargestFreeBlock();
}

TEST(MidLotStreamableTest, ASingleLevelPieceWhoseModelIsInMemoryIsReadyWhateverTheHeaps) {
  InstallFullHeaps();
  // A lambda converts to a plain function pointer only without captures, so the answer is steered
  // through a variable at namespace scope.
  enginetest::ScopedPatch<bool (*)(unsigned int)> loaded(
      MidLotStreamable::s_isModelLoaded, [](unsigned int id) { return s_lowModelLoaded && id == kLowModel; });
  MidLotObject tree;
  tree.SetLowResModelId(kLowModel, 0);
  MidLotStreamable load(&tree, streamtest::kLoad);
  EXPECT_EQ(load.GetPriority(), 3);
  s_lowModelLoaded = false;
  EXPECT_FALSE(load.IsLoadingReady()) << "not in memory: the small budget fails";
  s_lowModelLoaded = true;
  EXPECT_TRUE(load.IsLoadingReady());

  // The low model still counts as loaded here, so a true answer below would mean the in-memory
  // shortcut had been applied to a piece with several levels.
  MidLotObject building;
  building.SetLowResModelId(kLowModel, 0);
  building.SetHiResModelId(kHighModel, 0);
  MidLotStreamable big(&building, streamtest::kLoad);
  EXPECT_EQ(big.GetPriority(), 1);
  EXPECT_FALSE(big.IsLoadingReady()) << "several levels: always the building budget";
  // The heap figures are static and outlive the test. The checks above are EXPECTs, which do not
  // leave the function on failure, so these lines are still reached.
  StreamableBudget::UseHeaps();
  StreamableBudget::ResetLargestFreeBlock();
}

TEST(MidLotStreamableTest, ForcedUpdatesAndCompletionKeepThePiecesFlags) {
  streamtest::InRun([] {
    ViewableRegionMgr region;
    MidLotObject tree;
    tree.SetStreamFlagLoaded(true);
    region.ForceUpdateMidLotObject(&tree);
    // The list is indexed below, so an empty one must end the lambda here.
    ASSERT_EQ(region.GetLoadList().size(), 1u) << "queued even though loaded";
    EXPECT_TRUE(tree.TestStreamFlagLoading());
    region.ForceUpdateMidLotObject(&tree);
    EXPECT_EQ(region.GetLoadList().size(), 1u) << "loading already";

    region.OnLoadCompleted(region.GetLoadList()[0].get());
    EXPECT_TRUE(tree.TestStreamFlagLoaded());
    EXPECT_FALSE(tree.TestStreamFlagLoading());

    auto unload = std::make_shared<MidLotStreamable>(&tree, streamtest::kUnload);
    // The loaded flag is still set from the completed load, so the 0 expected below shows that
    // both flags are cleared.
    tree.SetStreamFlagUnloading(true);
    region.OnUnLoadCompleted(unload.get());
    EXPECT_EQ(tree.GetStreamFlags(), 0);
    EXPECT_TRUE(region.GetLoadedObjectList().empty()) << "scenery is not in the object list";
  });
}

}  // namespace
