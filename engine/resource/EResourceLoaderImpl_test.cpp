#include "engine/resource/EResourceLoaderImpl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/EFloatTree.h"
#include "base/memory/FastAllocPool.h"
#include "engine/resource/EResLoadCmd.h"
#include "engine/resource/ResourceTestSupport.h"

namespace {

using restest::Id;
using restest::RunWithLoader;
using restest::TestDisc;
using restest::TestResource;
using restest::TestResourceManager;

TEST(EResLoaderMsgPriQueueTest, FirstInFirstOutWithCancellationOfTheNewestLoad) {
  int status = RunWithLoader([] {
    EResLoaderMsgPriQueue queue;
    ASSERT_TRUE(queue.Create(3));
    TestResourceManager manager;  // only as a key of the commands
    EResLoadCmd first, second, other;
    for (EResLoadCmd* c : {&first, &second, &other}) {
      c->code = EResLoadCmd::kLoad;
      c->manager = &manager;
      c->id = 5;
    }
    other.id = 6;
    EXPECT_TRUE(queue.Send(reinterpret_cast<uintptr_t>(&first), false));
    EXPECT_TRUE(queue.Send(reinterpret_cast<uintptr_t>(&second), false));
    EXPECT_TRUE(queue.Send(reinterpret_cast<uintptr_t>(&other), false));
    EXPECT_FALSE(queue.Send(1, false)) << "full";

    EXPECT_TRUE(queue.IsInQueue(&manager, 5));
    EXPECT_FALSE(queue.IsInQueue(&manager, 7));
    EXPECT_FALSE(queue.IsInQueue(nullptr, 5));
    // The newest load of the id is the one cancelled.
    EXPECT_TRUE(queue.CollapseDelRef(&manager, 5));
    EXPECT_EQ(second.code, static_cast<uint32_t>(EResLoadCmd::kNone));
    EXPECT_EQ(first.code, static_cast<uint32_t>(EResLoadCmd::kLoad));
    EXPECT_TRUE(queue.CollapseDelRef(&manager, 5));
    EXPECT_FALSE(queue.CollapseDelRef(&manager, 5));
    EXPECT_FALSE(queue.IsInQueue(&manager, 5));

    std::vector<uintptr_t> received;
    uintptr_t message = 0;
    while (queue.Receive(&message, false)) received.push_back(message);
    EXPECT_EQ(received, (std::vector<uintptr_t>{reinterpret_cast<uintptr_t>(&first),
                                                reinterpret_cast<uintptr_t>(&second),
                                                reinterpret_cast<uintptr_t>(&other)}));
    // Pointers travel whole in the message words.
    EXPECT_EQ(sizeof(uintptr_t), sizeof(void*));
    EXPECT_TRUE(queue.Send(4, false));
    EXPECT_TRUE(queue.Receive(&message, true));
    EXPECT_EQ(message, 4u);
    int waiting, peak, sent, capacity;
    queue.GetStats(waiting, peak, sent, capacity);
    EXPECT_EQ(waiting, 0);
    EXPECT_EQ(peak, 3);
    EXPECT_EQ(sent, 4);
    EXPECT_EQ(capacity, 3);
    queue.Destroy();
    EXPECT_FALSE(queue.Send(1, true));
    EXPECT_FALSE(queue.Receive(&message, true));
  });
  EXPECT_EQ(status, 0);
}

// Two managers may wait for the same id: a release by one cancels only its own load, even when the
// other's is the newer one, and the other's load is still found and served.
TEST(EResLoaderMsgPriQueueTest, ALoadIsFoundByItsManagerAndItsId) {
  int status = RunWithLoader([] {
    EResLoaderMsgPriQueue queue;
    ASSERT_TRUE(queue.Create(4));
    TestResourceManager first, second;
    EResLoadCmd ofFirst, ofSecond;
    ofFirst.code = ofSecond.code = EResLoadCmd::kLoad;
    ofFirst.id = ofSecond.id = 5;
    ofFirst.manager = &first;
    ofSecond.manager = &second;
    EXPECT_TRUE(queue.Send(reinterpret_cast<uintptr_t>(&ofFirst), false));
    EXPECT_TRUE(queue.Send(reinterpret_cast<uintptr_t>(&ofSecond), false));
    EXPECT_TRUE(queue.CollapseDelRef(&first, 5));
    EXPECT_EQ(ofFirst.code, static_cast<uint32_t>(EResLoadCmd::kNone));
    EXPECT_EQ(ofSecond.code, static_cast<uint32_t>(EResLoadCmd::kLoad)) << "the other manager's load";
    EXPECT_FALSE(queue.IsInQueue(&first, 5));
    EXPECT_TRUE(queue.IsInQueue(&second, 5));
    EXPECT_FALSE(queue.CollapseDelRef(&first, 5));
    EXPECT_TRUE(queue.CollapseDelRef(&second, 5));
    queue.Destroy();
  });
  EXPECT_EQ(status, 0);
}

class ResourceLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestResource::s_live = 0;
    m_disc.AddType("testres", {{"ALPHA", 1, {}}, {"BETA", 2, {}}});
    ASSERT_TRUE(m_disc.WriteIndex());
  }
  TestDisc m_disc;
};

// A full queue holds the sender until the loader makes room: nothing is dropped.
TEST_F(ResourceLoaderTest, FullQueueMakesTheSenderWait) {
  int status = RunWithLoader([] {
    TestResourceManager manager;
    manager.Init("testres");
    const int sends = EResourceLoaderImpl::kQueueCapacity + 10;
    for (int i = 0; i < sends; ++i) _pResLoader->Unload(&manager, 1 + i);
    _pResLoader->FlushCommandQueue();
    int waiting, peak, sent, capacity;
    _pResLoader->GetQueueStats(waiting, peak, sent, capacity);
    EXPECT_EQ(capacity, EResourceLoaderImpl::kQueueCapacity);
    EXPECT_EQ(peak, EResourceLoaderImpl::kQueueCapacity);
    EXPECT_EQ(sent, sends + 1) << "every release and the flush";
    EXPECT_EQ(waiting, 0);
    manager.Shutdown();
  });
  EXPECT_EQ(status, 0);
}

TEST_F(ResourceLoaderTest, PausedLoaderHoldsItsCommandUntilUnpaused) {
  int status = RunWithLoader([] {
    TestResourceManager manager;
    manager.Init("testres");
    _pResLoader->PauseLoads();
    EXPECT_TRUE(_pResLoader->AreLoadsPaused());
    EXPECT_EQ(manager.AddRefAsync("ALPHA"), nullptr);
    EXPECT_EQ(_pResLoader->GetQueuedCommandCount(), 1);
    EXPECT_FALSE(_pResLoader->IsBusy()) << "a paused loader with waiting commands is not busy";
    OSSleepMilliseconds(5);  // the loader takes the command and holds it
    EXPECT_EQ(_pResLoader->GetQueuedCommandCount(), 0);
    EXPECT_TRUE(manager.m_built.empty());
    _pResLoader->UnPauseLoads();
    EXPECT_FALSE(_pResLoader->AreLoadsPaused());
    _pResLoader->FlushCommandQueue();
    EXPECT_EQ(manager.m_built, (std::vector<uint32_t>{Id("ALPHA")}));
    manager.Shutdown();
  });
  EXPECT_EQ(status, 0);
}

// An in-memory file that records writes.
class MemoryFile : public EFile {
 public:
  std::vector<uint8_t> m_bytes = std::vector<uint8_t>(64, 0);
  uint32_t m_position = 0;
  void Destroy() override {}
  unsigned long Read(void* buffer, unsigned long n) override {
    n = std::min<unsigned long>(n, m_bytes.size() - m_position);
    std::memcpy(buffer, m_bytes.data() + m_position, n);
    m_position += static_cast<uint32_t>(n);
    return n;
  }
  unsigned long Write(const void* buffer, unsigned long n) override {
    n = std::min<unsigned long>(n, m_bytes.size() - m_position);
    std::memcpy(m_bytes.data() + m_position, buffer, n);
    m_position += static_cast<uint32_t>(n);
    return n;
  }
  unsigned int Seek(unsigned int offset, SeekType type) override { return m_position = offset; }
  unsigned int Tell() const override { return m_position; }
  bool Flush() override { return true; }
  int GetLastError() const override { return 0; }
  void* GetSystemHandle() const override { return nullptr; }
};

TEST_F(ResourceLoaderTest, ReadsAndWritesOfAFileGoThroughTheQueue) {
  int status = RunWithLoader([] {
    MemoryFile file;
    const char text[] = "hello";
    EXPECT_EQ(_pResLoader->WriteData(&file, const_cast<char*>(text), 60, 5, true, nullptr), 4u)
        << "cut at the end";
    EResLoadCmdResult result;
    EXPECT_EQ(_pResLoader->WriteData(&file, const_cast<char*>(text), 10, 5, false, &result), 0u);
    EXPECT_FALSE(result.done);
    char back[8] = {};
    EXPECT_EQ(_pResLoader->ReadData(&file, back, 10, 5, true, nullptr), 5u);
    EXPECT_TRUE(result.done);
    EXPECT_EQ(result.count, 5u);
    EXPECT_STREQ(back, "hello");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(file.m_bytes.data()) + 60, 4), "hell");
  });
  EXPECT_EQ(status, 0);
}

TEST_F(ResourceLoaderTest, ClosedArchiveOpensAgainWhenNeeded) {
  int status = RunWithLoader([] {
    TestResourceManager manager;
    manager.Init("testres");
    EFile* archive = manager.GetArchiveFile();
    ASSERT_NE(archive, nullptr);
    _pResLoader->CloseArchiveFile(&manager);
    EResource* beta = manager.AddRef("BETA", nullptr, 0);
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(static_cast<TestResource*>(beta)->m_value, 2u);
    _pResLoader->OpenFiles();
    EXPECT_NE(manager.GetArchiveFile(), nullptr);
    manager.Shutdown();
  });
  EXPECT_EQ(status, 0);
}

// The manager whose archive is asked for by the threads that send loads.
class ArchiveWatchingManager : public TestResourceManager {
 public:
  int m_asksFromSender = 0;
  EFile* GetArchiveFile() override {
    if (!_pResLoader->IsCallingThread()) ++m_asksFromSender;
    return TestResourceManager::GetArchiveFile();
  }
};

// A load is sent with the manager's archive open, whether or not it comes with a file of its own.
TEST_F(ResourceLoaderTest, ALoadOpensTheManagersArchiveEvenWhenGivenAFile) {
  int status = RunWithLoader([] {
    ArchiveWatchingManager manager;
    manager.Init("testres");
    MemoryFile file;
    _pResLoader->Load(&manager, Id("ALPHA"), &file, 0, 4, true);
    EXPECT_EQ(manager.m_asksFromSender, 1);
    _pResLoader->Load(&manager, Id("BETA"), nullptr, 0, 0, true);
    EXPECT_EQ(manager.m_asksFromSender, 2);
    EXPECT_EQ(manager.m_built, (std::vector<uint32_t>{Id("ALPHA"), Id("BETA")}));
    manager.Shutdown();
  });
  EXPECT_EQ(status, 0);
}

// Float-tree nodes made while a resource loads come from the loader's pool.
TEST_F(ResourceLoaderTest, FloatTreeNodesOfTheLoaderThreadComeFromItsPool) {
  EFloatTree tree;
  int status = RunWithLoader([&] {
    TestResourceManager manager;
    manager.m_beforeBuild = [&](uint32_t id) {
      tree.Insert(static_cast<float>(id & 0xFF), id, true);
    };
    manager.Init("testres");
    tree.Insert(-1.0f, 0, true);
    manager.AddRef("ALPHA", nullptr, 0);
    manager.Shutdown();
  });
  EXPECT_EQ(status, 0);
  ASSERT_EQ(tree.GetSize(), 2);
  EXPECT_FALSE(g_EFloatTreeObjectsResloader.BlockIsInPool(tree.Head()));
  EXPECT_TRUE(g_EFloatTreeObjectsResloader.BlockIsInPool(tree.Tail()));
  EXPECT_FALSE(g_EFloatTreeObjectsBackground.BlockIsInPool(tree.Tail()));
}

TEST_F(ResourceLoaderTest, ShutdownEndsTheThreadAndFreesTheIndex) {
  int status = RunWithLoader([] {
    TestResourceManager manager;
    manager.Init("testres");
    EXPECT_NE(manager.GetIndexHeader(), nullptr);
    EXPECT_EQ(_pResLoader->FindResourceManager("TESTRES"), &manager);
    OSThread* thread = _resLoader.GetOSThread();
    _resLoader.Shutdown();
    EXPECT_TRUE(OSIsThreadTerminated(thread));
    EXPECT_FALSE(_resLoader.IsInitialized());
    EXPECT_EQ(manager.GetIndexHeader(), nullptr);
    EXPECT_EQ(manager.AddRefAsync("ALPHA"), nullptr) << "nothing serves the queue";
    // Started again, the index comes back to the registered manager.
    ASSERT_TRUE(_resLoader.Init());
    EXPECT_NE(manager.GetIndexHeader(), nullptr);
    EXPECT_NE(manager.AddRef("ALPHA", nullptr, 0), nullptr);
    manager.Shutdown();
  });
  EXPECT_EQ(status, 0);
}

// While no thread runs, every command is refused at once: nothing waits for a later loader run.
TEST_F(ResourceLoaderTest, StoppedLoaderRefusesCommandsAndKeepsNoneForItsNextRun) {
  int status = RunWithLoader([] {
    TestResourceManager manager;
    manager.Init("testres");
    ASSERT_NE(manager.GetArchiveFile(), nullptr);
    _resLoader.Shutdown();

    MemoryFile file;
    char buffer[8] = {};
    EResLoadCmdResult result;
    EXPECT_EQ(manager.AddRefAsync("ALPHA"), nullptr);
    EXPECT_EQ(manager.AddRef("BETA", nullptr, 0), nullptr)
        << "a waiting load fails instead of hanging";
    EXPECT_EQ(_pResLoader->Load(&manager, Id("ALPHA"), &file, 0, 4, false), nullptr);
    EXPECT_EQ(_pResLoader->ReadData(&file, buffer, 0, 4, false, &result), 0u);
    EXPECT_EQ(_pResLoader->ReadData(&manager, buffer, 0, 4, true, &result), 0u);
    EXPECT_EQ(_pResLoader->WriteData(&file, buffer, 0, 4, true, &result), 0u);
    EXPECT_FALSE(result.done);
    _pResLoader->Unload(&manager, Id("ALPHA"));
    _pResLoader->FlushCommandQueue();
    EXPECT_EQ(_pResLoader->GetQueuedCommandCount(), 0);
    _pResLoader->CloseArchiveFile(&manager);  // closed for the caller: no thread to wait for

    ASSERT_TRUE(_resLoader.Init());
    _pResLoader->FlushCommandQueue();
    EXPECT_TRUE(manager.m_built.empty()) << "nothing sent while stopped is served by the new run";
    EXPECT_NE(manager.AddRef("BETA", nullptr, 0), nullptr);
    EXPECT_EQ(manager.m_built, (std::vector<uint32_t>{Id("BETA")}));
    manager.Shutdown();
  });
  EXPECT_EQ(status, 0);
}

// An OS run that ends with the loader started takes its thread along. Commands still waiting then,
// and requests made before the next start, are dropped: the next loader run never serves them with
// the files and buffers of the ended run (the sanitizer build reports any use of the freed file).
TEST_F(ResourceLoaderTest, LoaderLeftByAnEndedRunDropsItsCommandsAndStartsAfresh) {
  TestResourceManager manager;
  struct Left {
    TestResourceManager* manager;
    MemoryFile* file;
    char buffer[8];
    EResLoadCmdResult readResult;
  } left{&manager, new MemoryFile, {}, {}};
  OSHostConfig config;
  config.timeMode = OSTimeMode::Virtual;
  const int first = OSHostRun(
      config,
      [](void* arg) {
        auto& l = *static_cast<Left*>(arg);
        if (!_resLoader.Init()) return 100;
        l.manager->Init("testres");
        _pResLoader->PauseLoads();
        // The first command is taken and held by the paused thread, the others wait in the queue.
        EXPECT_EQ(l.manager->AddRefAsync("ALPHA"), nullptr);
        OSSleepMilliseconds(5);
        EXPECT_EQ(_pResLoader->Load(l.manager, Id("BETA"), l.file, 0, 4, false), nullptr);
        EXPECT_EQ(_pResLoader->ReadData(l.file, l.buffer, 0, 4, false, &l.readResult), 0u);
        EXPECT_EQ(_pResLoader->GetQueuedCommandCount(), 2);
        return 0;  // the run ends with the loader started and paused
      },
      &left);
  EXPECT_EQ(first, 0);
  delete left.file;
  left.file = nullptr;

  // Between runs: refused at once, nothing kept.
  EXPECT_EQ(manager.AddRefAsync("BETA"), nullptr);
  EXPECT_EQ(manager.AddRef("BETA", nullptr, 0), nullptr);
  EXPECT_EQ(_pResLoader->GetQueuedCommandCount(), 0);
  EXPECT_FALSE(_resLoader.IsInitialized());

  const int second = OSHostRun(
      config,
      [](void* arg) {
        auto& l = *static_cast<Left*>(arg);
        if (!_resLoader.Init()) return 100;
        EXPECT_FALSE(_pResLoader->AreLoadsPaused());
        _pResLoader->FlushCommandQueue();
        EXPECT_TRUE(l.manager->m_built.empty());
        EXPECT_FALSE(l.readResult.done);
        EXPECT_NE(l.manager->GetIndexHeader(), nullptr) << "the index is read again";
        EXPECT_NE(l.manager->AddRef("ALPHA", nullptr, 0), nullptr);
        EXPECT_EQ(l.manager->m_built, (std::vector<uint32_t>{Id("ALPHA")}));
        l.manager->Shutdown();
        _resLoader.Shutdown();
        return 0;
      },
      &left);
  EXPECT_EQ(second, 0);
}

// Nothing asks the loader between the runs: the next run's Init finds the thread of the earlier
// run gone and starts a new one instead of taking the loader for running.
TEST_F(ResourceLoaderTest, NextRunsInitFindsTheEarlierRunsThreadGone) {
  TestResourceManager manager;
  OSHostConfig config;
  config.timeMode = OSTimeMode::Virtual;
  const int first = OSHostRun(
      config,
      [](void* arg) {
        auto* m = static_cast<TestResourceManager*>(arg);
        if (!_resLoader.Init()) return 100;
        m->Init("testres");
        _pResLoader->PauseLoads();
        EXPECT_EQ(m->AddRefAsync("ALPHA"), nullptr);
        OSSleepMilliseconds(5);
        return 0;  // the run ends with the loader started and paused
      },
      &manager);
  EXPECT_EQ(first, 0);

  const int second = OSHostRun(
      config,
      [](void* arg) {
        auto* m = static_cast<TestResourceManager*>(arg);
        if (!_resLoader.Init()) return 100;
        EXPECT_TRUE(OSIsThreadAlive(_resLoader.GetOSThread()));
        EXPECT_FALSE(_pResLoader->AreLoadsPaused());
        EXPECT_NE(m->AddRef("BETA", nullptr, 0), nullptr);
        EXPECT_EQ(m->m_built, (std::vector<uint32_t>{Id("BETA")}));
        m->Shutdown();
        _resLoader.Shutdown();
        return 0;
      },
      &manager);
  EXPECT_EQ(second, 0);
}

}  // namespace
