// The person data manager: which commands are queued, the order they run in on the loader's
// callback, the counts they raise and lower, and the selectors' preload flags.
#include "game/app/ETuksDataManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/ruq/IBaseRuqTukRenderer.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/animation/IBaseETuk.h"

namespace {

class RecordingTuk : public IBaseETuk {
 public:
  void tProcessCommand(unsigned int command) override { ran.push_back(command); }
  std::vector<unsigned int> ran;
};

class RecordingRenderer : public IBaseRuqTukRenderer {
 public:
  void ProcessDataManagerCommand(unsigned int command) override { ran.push_back(command); }
  std::vector<unsigned int> ran;
};

// Runs the oldest request as the loader thread would (the request's order, for the reader).
void RunRequest(ETuksDataManager& manager, uint32_t order, unsigned int command) {
  manager.GetDummyFile()->Seek(order, EFile::kSeekStart);
  EXPECT_EQ(manager.AllocateAndLoadResource(manager.GetDummyFile(), command, 1), nullptr);
}

TEST(ETuksDataManagerTest, CommandsRunInQueueOrderAndTheCountsReturnToZero) {
  ETuksDataManager manager;
  RecordingTuk tuk;
  manager.QueueCommand(&tuk, ETuksDataManager::kChangeClothing);
  manager.QueueCommand(&tuk, ETuksDataManager::kBuildModel);
  EXPECT_EQ(tuk.m_pendingCommands, 2);
  EXPECT_EQ(manager.GetWorkQueued(), 2);
  EXPECT_EQ(manager.GetState(), ETuksDataManager::kWorkQueued);
  RunRequest(manager, 1, ETuksDataManager::kChangeClothing);
  RunRequest(manager, 2, ETuksDataManager::kBuildModel);
  EXPECT_EQ(tuk.ran, (std::vector<unsigned int>{1, 0}));
  EXPECT_EQ(tuk.m_pendingCommands, 0);
  EXPECT_EQ(manager.GetWorkQueued(), 0);
  EXPECT_EQ(manager.GetState(), ETuksDataManager::kIdle);
  // A request that arrives while idle does nothing.
  RunRequest(manager, 3, ETuksDataManager::kBuildModel);
  EXPECT_EQ(tuk.ran.size(), 2u);
}

TEST(ETuksDataManagerTest, CommandsOfTheWrongKindAreNotQueuedAndCountNothing) {
  ETuksDataManager manager;
  RecordingTuk tuk;
  RecordingRenderer renderer;
  manager.QueueCommand(&tuk, ETuksDataManager::kRuqClothing);
  manager.QueueRUQCommand(&renderer, ETuksDataManager::kBuildModel);
  EXPECT_EQ(tuk.m_pendingCommands, 0);
  EXPECT_EQ(renderer.m_pendingCommands, 0);
  EXPECT_EQ(manager.GetWorkQueued(), 0);
  EXPECT_EQ(manager.GetState(), ETuksDataManager::kIdle);
  manager.QueueRUQCommand(&renderer, ETuksDataManager::kRuqClothing);
  EXPECT_EQ(renderer.m_pendingCommands, 1);
  RunRequest(manager, 1, ETuksDataManager::kRuqClothing);
  EXPECT_EQ(renderer.ran, (std::vector<unsigned int>{3}));
  EXPECT_EQ(renderer.m_pendingCommands, 0);
  EXPECT_EQ(manager.GetState(), ETuksDataManager::kIdle);
  EXPECT_EQ(manager.GetLoadProgress(), -1.0f);
}

TEST(ETuksDataManagerTest, DestroyCommandDeletesTheInstance) {
  ETuksDataManager manager;
  auto* tuk = new RecordingTuk();
  manager.QueueCommand(tuk, ETuksDataManager::kDestroy);
  RunRequest(manager, 1, ETuksDataManager::kDestroy);  // deleted here (the leak check sees it)
  EXPECT_EQ(manager.GetWorkQueued(), 0);
}

TEST(ETuksDataManagerTest, SelectorPreloadFollowsTheLoadWantedFlag) {
  ETuksDataManager manager;
  ObjSelector selector;
  selector.SetPreloaded(true);
  // Idle and preloaded: nothing is queued.
  manager.LoadSelectorData(&selector, false);
  EXPECT_TRUE(selector.GetDataRequested());
  EXPECT_EQ(manager.GetWorkQueued(), 0);

  // With work queued the request goes out and marks the selector again.
  RecordingTuk tuk;
  manager.QueueCommand(&tuk, ETuksDataManager::kBuildModel);
  manager.LoadSelectorData(&selector, true);
  EXPECT_EQ(manager.GetWorkQueued(), 2);
  selector.SetPreloaded(false);
  // Unwanted before its request runs: not marked.
  ObjSelector other;
  manager.LoadSelectorData(&other, false);
  manager.UnloadSelectorData(&other, true);
  EXPECT_FALSE(other.GetDataRequested());
  RunRequest(manager, 1, ETuksDataManager::kBuildModel);
  EXPECT_EQ(tuk.ran, (std::vector<unsigned int>{0}));
  RunRequest(manager, 2, 0);
  EXPECT_TRUE(selector.GetPreloadedFlag());
  RunRequest(manager, 3, 0);
  EXPECT_FALSE(other.GetPreloadedFlag());
  EXPECT_EQ(manager.GetState(), ETuksDataManager::kIdle);

  manager.UnloadSelectorData(&selector, true);
  EXPECT_FALSE(selector.GetPreloadedFlag());
  EXPECT_FALSE(selector.GetDataRequested());
}

}  // namespace
