#include "engine/resource/EResourceManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/file/ENgcFileSystem.h"
#include "engine/resource/ResourceTestSupport.h"
#include "engine/resource/ResourceTypeTable.h"

namespace {

using restest::AsTest;
using restest::Id;
using restest::RunWithLoader;
using restest::TestDisc;
using restest::TestResource;
using restest::TestResourceManager;

class ResourceManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestResource::s_live = 0;
    m_disc.AddType(
        "testres",
        {{"ALPHA", 1, {}}, {"BETA", 2, {}}, {"GAMMA", 3, {}}, {"HOLDER", 4, {"ALPHA", "BETA"}}});
    ASSERT_TRUE(m_disc.WriteIndex());
  }
  TestDisc m_disc;
};

TEST_F(ResourceManagerTest, SynchronousAndAsynchronousReferencesLoadOnTheLoaderThread) {
  int status = RunWithLoader([&] {
    TestResourceManager manager;
    manager.Init("testres");

    // Synchronous: loaded and returned with one reference.
    EResource* alpha = manager.AddRef("ALPHA", nullptr, 0);
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(AsTest(alpha)->m_value, 1u);
    EXPECT_EQ(alpha->GetNumRefs(), 1);
    EXPECT_EQ(alpha->GetResId(), Id("ALPHA"));
    EXPECT_EQ(alpha->GetOwner(), &manager);
    EXPECT_TRUE(alpha->GetAddFlag());
    EXPECT_GT(alpha->GetResSize(), 0u) << "the archive length when the resource sets none";

    // Asynchronous: null at once, loaded once the queue has been served.
    EXPECT_EQ(manager.AddRefAsync("BETA"), nullptr);
    EXPECT_TRUE(_pResLoader->IsInQueue(&manager, Id("BETA")));
    EXPECT_EQ(manager.GetRef("BETA"), nullptr);
    _pResLoader->FlushCommandQueue();
    EResource* beta = manager.GetRef("BETA");
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(beta->GetNumRefs(), 1);

    // A loaded resource is referenced at once, either way.
    EXPECT_EQ(manager.AddRefAsync("ALPHA"), alpha);
    EXPECT_EQ(manager.AddRef(Id("ALPHA"), nullptr, 0), alpha);
    EXPECT_EQ(alpha->GetNumRefs(), 3);

    // Not in the index, no name, "undefined": nothing.
    EXPECT_EQ(manager.AddRef("OMEGA", nullptr, 0), nullptr);
    int waiting, peak, sentBefore, capacity, sentAfter;
    _pResLoader->GetQueueStats(waiting, peak, sentBefore, capacity);
    EXPECT_EQ(manager.AddRef(static_cast<const char*>(nullptr), nullptr, 0), nullptr);
    EXPECT_EQ(manager.AddRef("UnDeFiNeD", nullptr, 0), nullptr);
    _pResLoader->GetQueueStats(waiting, peak, sentAfter, capacity);
    EXPECT_EQ(sentAfter, sentBefore) << "id 0 never reaches the loader";

    EXPECT_EQ(manager.m_built, (std::vector<uint32_t>{Id("ALPHA"), Id("BETA")}));
    for (bool onLoader : manager.m_builtOnLoaderThread) EXPECT_TRUE(onLoader);
    manager.Shutdown();
    // A manager shut down keeps no pointer into the loader's index: a later lookup reads nothing.
    EXPECT_EQ(manager.GetIndexHeader(), nullptr);
    EXPECT_EQ(manager.AddRef("ALPHA", nullptr, 0), nullptr);
  });
  EXPECT_EQ(status, 0);
}

TEST_F(ResourceManagerTest, LastReleaseDeletesAndLaterReleasesDoNothing) {
  int status = RunWithLoader([&] {
    TestResourceManager manager;
    manager.Init("testres");
    EResource* gamma = nullptr;
    for (int i = 0; i < 3; ++i) gamma = manager.AddRef("GAMMA", nullptr, 0);
    ASSERT_NE(gamma, nullptr);
    EXPECT_EQ(gamma->GetNumRefs(), 3);
    EXPECT_EQ(TestResource::s_live, 1);

    // Releases by name, by id and through the resource itself.
    manager.DelRef("GAMMA", EResourceManager::kDelRefNormal);
    EXPECT_EQ(gamma->GetNumRefs(), 2);
    manager.DelRef(Id("GAMMA"), EResourceManager::kDelRefNormal);
    EXPECT_EQ(gamma->GetNumRefs(), 1);
    gamma->DelRef();
    EXPECT_EQ(TestResource::s_live, 0);
    EXPECT_FALSE(manager.IsLoaded(Id("GAMMA")));
    manager.DelRef("GAMMA", EResourceManager::kDelRefNormal);  // a fourth release: nothing

    // A release queued behind the loader's commands, and one made at once.
    EResource* alpha = manager.AddRef("ALPHA", nullptr, 0);
    manager.AddRef(alpha);
    EXPECT_EQ(alpha->GetNumRefs(), 2);
    manager.DelRefAsync("ALPHA", EResourceManager::kDelRefNormal);
    EXPECT_EQ(alpha->GetNumRefs(), 1);
    _pResLoader->Unload(&manager, Id("ALPHA"));
    EXPECT_TRUE(manager.IsLoaded(Id("ALPHA")));
    _pResLoader->FlushCommandQueue();
    EXPECT_FALSE(manager.IsLoaded(Id("ALPHA")));
    EXPECT_EQ(TestResource::s_live, 0);
    _pResLoader->Unload(&manager, 0);  // nothing
    manager.Shutdown();
  });
  EXPECT_EQ(status, 0);
}

TEST_F(ResourceManagerTest, ReleaseOfAQueuedLoadCancelsIt) {
  int status = RunWithLoader([&] {
    TestResourceManager manager;
    manager.Init("testres");
    EXPECT_EQ(manager.AddRefAsync("BETA"), nullptr);
    EXPECT_TRUE(_pResLoader->CollapseDelRef(&manager, Id("BETA")));
    EXPECT_FALSE(_pResLoader->CollapseDelRef(&manager, Id("BETA"))) << "only once";
    EXPECT_FALSE(_pResLoader->IsInQueue(&manager, Id("BETA")));

    // Through the manager: the release is used up by the cancelled load.
    EXPECT_EQ(manager.AddRefAsync("GAMMA"), nullptr);
    manager.DelRefAsync("GAMMA", EResourceManager::kDelRefNormal);
    _pResLoader->FlushCommandQueue();
    EXPECT_TRUE(manager.m_built.empty());
    EXPECT_FALSE(manager.IsLoaded(Id("BETA")));
    EXPECT_FALSE(manager.IsLoaded(Id("GAMMA")));
    EXPECT_FALSE(_pResLoader->CollapseDelRef(nullptr, Id("BETA")));
    EXPECT_FALSE(_pResLoader->CollapseDelRef(&manager, 0));
    manager.Shutdown();
  });
  EXPECT_EQ(status, 0);
}

TEST_F(ResourceManagerTest, FailedLoadsNobodyWaitsForAreCountedUntilTaken) {
  int status = RunWithLoader([&] {
    TestResourceManager manager;
    manager.Init("testres");
    // Two unwaited loads of a name the index does not hold, one that works.
    EXPECT_EQ(manager.AddRefAsync("OMEGA"), nullptr);
    EXPECT_EQ(manager.AddRefAsync("OMEGA"), nullptr);
    EXPECT_EQ(manager.AddRefAsync("BETA"), nullptr);
    EXPECT_FALSE(manager.TakeFailedLoad(Id("OMEGA"))) << "not served yet";
    _pResLoader->FlushCommandQueue();
    EXPECT_TRUE(manager.TakeFailedLoad(Id("OMEGA")));
    EXPECT_TRUE(manager.TakeFailedLoad(Id("OMEGA")));
    EXPECT_FALSE(manager.TakeFailedLoad(Id("OMEGA"))) << "one per failed load";
    EXPECT_FALSE(manager.TakeFailedLoad(Id("BETA")));
    EXPECT_NE(manager.GetRef("BETA"), nullptr);
    // A caller that waits sees the failure itself.
    EXPECT_EQ(manager.AddRef("OMEGA", nullptr, 0), nullptr);
    EXPECT_FALSE(manager.TakeFailedLoad(Id("OMEGA")));
    // Shutting down forgets what nobody took.
    EXPECT_EQ(manager.AddRefAsync("OMEGA"), nullptr);
    _pResLoader->FlushCommandQueue();
    manager.Shutdown();
    EXPECT_FALSE(manager.TakeFailedLoad(Id("OMEGA")));
  });
  EXPECT_EQ(status, 0);

  // No loader runs: the load can never come.
  TestResourceManager idle;
  EXPECT_EQ(idle.AddRefAsync("BETA"), nullptr);
  EXPECT_TRUE(idle.TakeFailedLoad(Id("BETA")));
  EXPECT_FALSE(idle.TakeFailedLoad(Id("BETA")));
}

TEST_F(ResourceManagerTest, PreloadQueuesOnlyWhatIsNeitherLoadedNorQueued) {
  int status = RunWithLoader([&] {
    TestResourceManager manager;
    manager.Init("testres");
    EResource* alpha = manager.AddRef("ALPHA", nullptr, 0);
    EXPECT_TRUE(manager.PreloadResource("ALPHA"));
    EXPECT_EQ(alpha->GetNumRefs(), 1);
    EXPECT_FALSE(manager.PreloadResource("BETA"));
    EXPECT_TRUE(manager.PreloadResource("BETA")) << "queued";
    _pResLoader->FlushCommandQueue();
    ASSERT_NE(manager.GetRef("BETA"), nullptr);
    EXPECT_EQ(manager.GetRef("BETA")->GetNumRefs(), 1) << "one reference for two preloads";
    manager.Shutdown();
  });
  EXPECT_EQ(status, 0);
}

// Loads sent while 244 or more commands wait are made to wait like synchronous ones.
TEST_F(ResourceManagerTest, LongQueueMakesAnAsynchronousLoadWait) {
  for (int waiting : {243, 244}) {
    int status = RunWithLoader([&] {
      TestResourceManager manager;
      manager.Init("testres");
      // The loader is less urgent than this thread: the releases stay queued.
      for (int i = 0; i < waiting; ++i) _pResLoader->Unload(&manager, 1000 + i);
      EXPECT_EQ(_pResLoader->GetQueuedCommandCount(), waiting);
      EResource* alpha = manager.AddRefAsync("ALPHA");
      if (waiting >= 244) {
        ASSERT_NE(alpha, nullptr);
        EXPECT_EQ(AsTest(alpha)->m_value, 1u);
        EXPECT_EQ(_pResLoader->GetQueuedCommandCount(), 0);
      } else {
        EXPECT_EQ(alpha, nullptr);
        EXPECT_EQ(_pResLoader->GetQueuedCommandCount(), waiting + 1);
      }
      _pResLoader->FlushCommandQueue();
      ASSERT_NE(manager.GetRef("ALPHA"), nullptr);
      EXPECT_EQ(manager.GetRef("ALPHA")->GetNumRefs(), 1);
      manager.Shutdown();
    });
    EXPECT_EQ(status, 0) << waiting;
  }
}

TEST_F(ResourceManagerTest, ShaderManagerReferencesTheConsoleVariantOfFeetPortal) {
  TestDisc disc;
  disc.AddType("shaders", {{"FEETPORTAL1", 1, {}}, {"FEETPORTAL1_WII", 7, {}}});
  ASSERT_TRUE(disc.WriteIndex());
  int status = RunWithLoader([&] {
    TestResourceManager manager;
    manager.Init("shaders");
    EResource* portal = manager.AddRef("FEETPORTAL1", nullptr, 0);
    ASSERT_NE(portal, nullptr);
    EXPECT_EQ(AsTest(portal)->m_value, 7u);
    EXPECT_EQ(portal->GetResId(), Id("FEETPORTAL1_WII"));
    EXPECT_EQ(manager.GetRef("FEETPORTAL1_WII"), portal);
    EXPECT_FALSE(manager.IsLoaded(Id("FEETPORTAL1")));
    EXPECT_EQ(manager.AddRefAsync("FEETPORTAL1"), portal);
    EXPECT_EQ(portal->GetNumRefs(), 2);
    manager.DelRef("FEETPORTAL1", EResourceManager::kDelRefNormal);
    manager.DelRef(Id("FEETPORTAL1"), EResourceManager::kDelRefNormal);
    EXPECT_EQ(TestResource::s_live, 0);
    manager.Shutdown();

    // Other types substitute nothing.
    TestResourceManager other;
    other.Init("testres");
    EXPECT_EQ(other.SubstituteId(Id("FEETPORTAL1")), Id("FEETPORTAL1"));
    other.Shutdown();
  });
  EXPECT_EQ(status, 0);
}

// A resource that holds others loads them from inside its own load, on the loader thread, without
// waiting for the queue; releasing it releases them.
TEST_F(ResourceManagerTest, LoadFromTheLoaderThreadRunsInline) {
  int status = RunWithLoader([&] {
    TestResourceManager manager;
    int flushesOnLoader = 0;
    manager.m_beforeBuild = [&](uint32_t) {
      _pResLoader->FlushCommandQueue();  // returns at once on the loader thread
      ++flushesOnLoader;
    };
    manager.Init("testres");
    EResource* holder = manager.AddRef("HOLDER", nullptr, 0);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(manager.m_built, (std::vector<uint32_t>{Id("HOLDER"), Id("ALPHA"), Id("BETA")}));
    EXPECT_EQ(flushesOnLoader, 3);
    ASSERT_EQ(AsTest(holder)->m_subs.size(), 2u);
    EXPECT_EQ(AsTest(holder)->m_subs[0], manager.GetRef("ALPHA"));
    EXPECT_EQ(AsTest(AsTest(holder)->m_subs[1])->m_value, 2u);
    EXPECT_EQ(TestResource::s_live, 3);
    holder->DelRef();
    EXPECT_EQ(TestResource::s_live, 0);
    manager.Shutdown();
  });
  EXPECT_EQ(status, 0);
}

// The queue is served first in, first out: resources are built in the order their loads were sent,
// not by id or by archive position.
TEST_F(ResourceManagerTest, LoaderServesCommandsInTheOrderSent) {
  int status = RunWithLoader([&] {
    TestResourceManager manager;
    manager.Init("testres");
    const std::vector<const char*> order = {"GAMMA", "ALPHA", "BETA"};
    for (const char* name : order) manager.AddRefAsync(name);
    EResLoadCmdResult result;
    char byte = 0;
    _pResLoader->ReadData(&manager, &byte, 0, 1, false, &result);
    manager.AddRefAsync("HOLDER");
    EXPECT_FALSE(result.done);
    _pResLoader->FlushCommandQueue();
    EXPECT_TRUE(result.done);
    EXPECT_EQ(manager.m_built,
              (std::vector<uint32_t>{Id("GAMMA"), Id("ALPHA"), Id("BETA"), Id("HOLDER")}));
    // The asynchronous references are the test's own: release them (shutting down keeps
    // referenced resources alive).
    for (const char* name : {"HOLDER", "GAMMA", "ALPHA", "BETA"})
      manager.DelRef(name, EResourceManager::kDelRefNormal);
    manager.Shutdown();
  });
  EXPECT_EQ(status, 0);
}

TEST_F(ResourceManagerTest, AlreadyLoadedReferenceMovesTheGivenFileAlong) {
  int status = RunWithLoader([&] {
    TestResourceManager manager;
    manager.Init("testres");
    EResource* alpha = manager.AddRef("ALPHA", nullptr, 0);
    EFile* file = nullptr;
    ASSERT_TRUE(_zemFileSys.Create(file, "DATA/TESTRES.ARC", "rb", EFile::kDeviceAny,
                                   EFile::kAccessAny, 0, 0));
    file->Seek(10, EFile::kSeekStart);
    EXPECT_EQ(manager.AddRef(Id("ALPHA"), file, 24), alpha);
    EXPECT_EQ(file->Tell(), 34u);
    EXPECT_EQ(manager.AddRef(Id("ALPHA"), file, 0), alpha);
    EXPECT_EQ(file->Tell(), 34u);
    _zemFileSys.Destroy(file);
    manager.Shutdown();
  });
  EXPECT_EQ(status, 0);
}

// A read from an archive that is not on the disc transfers nothing and says so, waiting or not.
TEST_F(ResourceManagerTest, ReadWithoutAnArchiveReportsNothingRead) {
  TestDisc disc;
  disc.AddType("present", {{"ONE", 1, {}}});
  disc.AddTypeWithoutArchive("absent", {{Id("TWO"), 0, 40}});
  ASSERT_TRUE(disc.WriteIndex());
  int status = RunWithLoader([&] {
    TestResourceManager present, absent;
    present.Init("present");
    absent.Init("absent");
    EXPECT_EQ(absent.GetArchiveFile(), nullptr);
    EXPECT_EQ(absent.AddRef("TWO", nullptr, 0), nullptr);

    std::vector<uint8_t> buffer(64, 0xEE);
    EXPECT_EQ(absent.ReadData(buffer.data(), 0, 40), 0u);
    EResLoadCmdResult result;
    EXPECT_EQ(_pResLoader->ReadData(&absent, buffer.data(), 0, 40, false, &result), 0u);
    _pResLoader->FlushCommandQueue();
    EXPECT_TRUE(result.done);
    EXPECT_EQ(result.count, 0u);
    EXPECT_EQ(
        _pResLoader->ReadData(static_cast<EFile*>(nullptr), buffer.data(), 0, 40, true, nullptr),
        0u);
    EXPECT_EQ(buffer[0], 0xEE);

    // With an archive the bytes arrive: the header's version word of the first resource.
    EXPECT_EQ(present.ReadData(buffer.data(), 0, 8), 8u);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 8),
              (std::vector<uint8_t>{0, 0, 0, 1, 'T', 'R', 'E', 'S'}));
    present.Shutdown();
    absent.Shutdown();
  });
  EXPECT_EQ(status, 0);
}

TEST_F(ResourceManagerTest, InitTakesIdAndCapacityFromTheTypeTable) {
  const struct {
    const char* name;
    int id;
    int capacity;
    const char* archive;
  } cases[] = {
      {"shaders", kShadersTypeId, 800, "DATA/SHADERS.ARC"},
      {"notetracks", kNoteTracksTypeId, 2400, "DATA/NOTETRAC.ARC"},
      {"quelttreesets", kQueltTreeSetsTypeId, 600, "DATA/QUELTTRE.ARC"},
      {"Textures", kNoResourceTypeId, 16, "DATA/TEXTURES.ARC"},  // names compare exactly
      {"testres", kNoResourceTypeId, 16, "DATA/TESTRES.ARC"},
  };
  int status = RunWithLoader([&] {
    for (const auto& c : cases) {
      TestResourceManager manager;
      manager.Init(c.name);
      EXPECT_EQ(manager.GetTypeId(), c.id) << c.name;
      EXPECT_EQ(manager.GetResourceMap().GetCapacity(), c.capacity) << c.name;
      EXPECT_STREQ(manager.GetArchivePath().c_str(), c.archive);
      EXPECT_TRUE(manager.IsEnabled());
      EXPECT_EQ(_pResLoader->FindResourceManager(c.name), &manager);
      manager.Shutdown();
      EXPECT_FALSE(manager.IsEnabled());
      EXPECT_EQ(_pResLoader->FindResourceManager(c.name), nullptr);
    }
  });
  EXPECT_EQ(status, 0);
}

// A second object under a loaded id is not entered: it stays the caller's, unmanaged, and the
// loaded resource is untouched.
TEST_F(ResourceManagerTest, AddResourceKeepsTheFirstObjectOfAnId) {
  int status = RunWithLoader([&] {
    TestResourceManager manager;
    manager.Init("testres");
    auto* made = new TestResource;
    EXPECT_TRUE(manager.AddResource(made, 77));
    EXPECT_FALSE(made->GetAddFlag());
    EXPECT_EQ(manager.GetRef(77), made);
    auto* second = new TestResource;
    EXPECT_FALSE(manager.AddResource(second, 77, true));
    EXPECT_FALSE(second->IsManaged());
    EXPECT_EQ(second->GetNumRefs(), 1);
    EXPECT_EQ(manager.GetRef(77), made);
    EXPECT_EQ(made->GetNumRefs(), 1);
    second->DelRef();
    made->Detach();
    EXPECT_FALSE(made->IsManaged());
    EXPECT_FALSE(manager.IsLoaded(77));
    made->DelRef();
    EXPECT_EQ(TestResource::s_live, 0);
    manager.Shutdown();
  });
  EXPECT_EQ(status, 0);
}

TEST_F(ResourceManagerTest, AddRefAllLoadsTheIndexInArchiveOrder) {
  TestDisc disc;
  // Added in this order, so archive positions rise in it; ids are in a different order.
  disc.AddType("walk", {{"ZULU", 1, {}}, {"ALPHA", 2, {}}, {"MIKE", 3, {}}});
  ASSERT_TRUE(disc.WriteIndex());
  int status = RunWithLoader([&] {
    TestResourceManager manager;
    manager.Init("walk");
    manager.AddRefAll();
    EXPECT_EQ(manager.m_built, (std::vector<uint32_t>{Id("ZULU"), Id("ALPHA"), Id("MIKE")}));
    EXPECT_EQ(TestResource::s_live, 3);
    manager.AddDelRefAll();
    EXPECT_EQ(TestResource::s_live, 3) << "each stays with its first reference";
    for (const char* name : {"ZULU", "ALPHA", "MIKE"})
      manager.DelRef(name, EResourceManager::kDelRefNormal);
    EXPECT_EQ(TestResource::s_live, 0);
    manager.AddDelRefAll();
    EXPECT_EQ(TestResource::s_live, 0) << "loaded and released again";
    EXPECT_EQ(manager.m_built.size(), 6u);
    manager.Shutdown();
  });
  EXPECT_EQ(status, 0);
}

// Cached resources are freed three at a time until three times the wanted size has been freed.
TEST(ResourceManagerMemoryTest, FreeMemoryEmptiesTheCacheAsFarAsNeeded) {
  TestResourceManager manager;  // not initialised: only its cache is used
  EXPECT_FALSE(FreeMemory(100, &manager)) << "nothing cached";
  TestResource::s_live = 0;
  for (int i = 0; i < 10; ++i) {
    auto* r = new TestResource;
    r->SetResSize(9);  // each frees 9 + 1
    manager.GetFreeResources().AddItem(r);
  }
  EXPECT_TRUE(FreeMemory(20, &manager));
  EXPECT_EQ(manager.GetUnreferencedResourceCount(), 4) << "two rounds of three reach 60";
  EXPECT_TRUE(FreeMemory(1000, &manager));
  EXPECT_EQ(manager.GetUnreferencedResourceCount(), 0);
  EXPECT_EQ(TestResource::s_live, 0);
}

}  // namespace
