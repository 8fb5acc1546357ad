// The person data manager: which commands are queued, the order they run in on the loader's
// callback, the counts they raise and lower, and the selectors' preload flags.
#include "game/app/ETuksDataManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resource/EResourceLoader.h"
#include "engine/resource/ResourceTypeTable.h"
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

// Runs a request as the loader thread would: the file positioned at the request's sending number.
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

TEST(ETuksDataManagerTest, TheLoaderKnowsTheManagerByTypeNumberAndTheFilePositionPicksTheRequest) {
  ETuksDataManager manager;
  EXPECT_EQ(manager.GetTypeId(), kTuksDataTypeId);
  EXPECT_EQ(std::string(manager.GetTypeName()), "tukdatas");
  EXPECT_TRUE(manager.IsEnabled());
  RecordingTuk first;
  RecordingTuk second;
  manager.QueueCommand(&first, ETuksDataManager::kBuildModel);
  manager.QueueCommand(&second, ETuksDataManager::kChangeClothing);
  // A number that names no waiting request runs nothing and counts nothing down.
  RunRequest(manager, 7, ETuksDataManager::kBuildModel);
  EXPECT_TRUE(first.ran.empty());
  EXPECT_TRUE(second.ran.empty());
  EXPECT_EQ(manager.GetWorkQueued(), 2);
  // The newer request served first (as on the loader thread itself) runs its own command.
  RunRequest(manager, 2, ETuksDataManager::kChangeClothing);
  EXPECT_TRUE(first.ran.empty());
  EXPECT_EQ(second.ran, (std::vector<unsigned int>{1}));
  EXPECT_EQ(second.m_pendingCommands, 0);
  EXPECT_EQ(first.m_pendingCommands, 1);
  RunRequest(manager, 1, ETuksDataManager::kBuildModel);
  EXPECT_EQ(first.ran, (std::vector<unsigned int>{0}));
  EXPECT_EQ(manager.GetState(), ETuksDataManager::kIdle);
  // Served again, a number runs nothing.
  manager.QueueCommand(&first, ETuksDataManager::kBuildModel);
  RunRequest(manager, 2, ETuksDataManager::kBuildModel);
  EXPECT_EQ(first.ran.size(), 1u);
}

// A loader that keeps the load requests it is handed and serves them in order, as the loader
// thread does (the file positioned at the offset for the data manager), when a request is waited
// for or when the test says so.
class ServingLoader : public EResourceLoader {
 public:
  struct Request {
    EResourceManager* manager;
    EFile* file;
    unsigned int position;
    unsigned int length;
    unsigned int id;
    bool wait;
  };
  std::vector<Request> sent;
  size_t served = 0;

  void Serve() {
    for (; served < sent.size(); ++served) {
      const Request& r = sent[served];
      r.file->Seek(r.position, EFile::kSeekStart);
      r.manager->AllocateAndLoadResource(r.file, r.length, r.id);
    }
  }
  EResource* Load(EResourceManager* manager, unsigned int id, EFile* file, unsigned int position,
                  unsigned int length, bool wait) override {
    sent.push_back({manager, file, position, length, id, wait});
    if (wait) Serve();
    return nullptr;
  }
  bool Init() override { return true; }
  void Shutdown() override {}
  void TerminateThread() override {}
  bool IsCallingThread() override { return false; }
  void Update() override {}
  void FlushCommandQueue() override { Serve(); }
  const uint8_t* AddManager(EResourceManager*) override { return nullptr; }
  void RemoveManager(EResourceManager*) override {}
  bool CollapseDelRef(EResourceManager*, unsigned int) override { return false; }
  void Unload(EResourceManager*, unsigned int) override {}
  bool IsInQueue(EResourceManager*, unsigned int) override { return false; }
  uint32_t ReadData(EFile*, void*, unsigned int, unsigned int, bool, EResLoadCmdResult*) override {
    return 0;
  }
  uint32_t ReadData(EResourceManager*, void*, unsigned int, unsigned int, bool,
                    EResLoadCmdResult*) override {
    return 0;
  }
  uint32_t WriteData(EFile*, void*, unsigned int, unsigned int, bool, EResLoadCmdResult*) override {
    return 0;
  }
  void GetQueueStats(int& waiting, int& peak, int& totalSent, int& capacity) override {
    waiting = peak = totalSent = capacity = 0;
  }
  int GetQueuedCommandCount() override { return int(sent.size() - served); }
  bool IsBusy() override { return served < sent.size(); }
  EResourceManager* FindResourceManager(const char*) override { return nullptr; }
  void OpenFiles() override {}
  void CloseArchiveFile(EResourceManager*) override {}
  void AddRefDelRefAllResources() override {}
  bool FreeUnreferencedResources() override { return false; }
  bool FreeOverFlowUnreferencedResources() override { return false; }
  bool FreeUnreferencedResources(const char*) override { return false; }
  int GetUnreferencedResourceCount() override { return 0; }
  int GetUnreferencedResourceCount(const char*) override { return 0; }
  void EnableReloads(bool) override {}
  void PauseLoads() override {}
  void UnPauseLoads() override {}
  bool AreLoadsPaused() override { return false; }
};

TEST(ETuksDataManagerTest, AnUrgentSelectorRequestIsWaitedForAndTheOthersAreNot) {
  ServingLoader loader;
  EResourceLoader* const saved = _pResLoader;
  _pResLoader = &loader;
  {
    ETuksDataManager manager;
    RecordingTuk tuk;
    ObjSelector later;
    ObjSelector urgent;
    manager.QueueCommand(&tuk, ETuksDataManager::kBuildModel);
    manager.LoadSelectorData(&later, false);
    ASSERT_EQ(loader.sent.size(), 2u);
    EXPECT_FALSE(loader.sent[0].wait);
    EXPECT_FALSE(loader.sent[1].wait);
    EXPECT_TRUE(tuk.ran.empty());
    EXPECT_FALSE(later.GetPreloadedFlag());
    // Each request carries its sending number in the offset and its command in the length.
    EXPECT_EQ(loader.sent[0].position, 1u);
    EXPECT_EQ(loader.sent[0].length, unsigned(ETuksDataManager::kBuildModel));
    EXPECT_EQ(loader.sent[1].position, 2u);

    // The urgent one returns served, with everything sent before it.
    manager.LoadSelectorData(&urgent, true);
    ASSERT_EQ(loader.sent.size(), 3u);
    EXPECT_TRUE(loader.sent[2].wait);
    EXPECT_TRUE(urgent.GetPreloadedFlag());
    EXPECT_TRUE(later.GetPreloadedFlag());
    EXPECT_EQ(tuk.ran, (std::vector<unsigned int>{0}));
    EXPECT_EQ(manager.GetWorkQueued(), 0);
    EXPECT_EQ(manager.GetState(), ETuksDataManager::kIdle);
  }
  _pResLoader = saved;
}

}  // namespace
