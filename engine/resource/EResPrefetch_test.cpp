#include "engine/resource/EResPrefetch.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/EApp.h"
#include "engine/resource/HDDThread.h"
#include "engine/resource/ResourceTestSupport.h"

namespace {

using restest::RunWithLoader;
using restest::TestDisc;
using restest::TestResourceManager;

// An application that asks for read-ahead in blocks of 128 bytes and a scratch buffer of 4096.
class PrefetchingApp : public EApp {
 public:
  uint32_t GetPrefetchBlockSize() override { return 128; }
  uint32_t GetScratchBuffSize() override { return 4096; }
};

// Stops a prefetcher and gives the scratch buffer back at the end of a scope, also when an
// assertion ends it early, so that no test leaves the engine's prefetcher running or the buffer
// lent out.
class PrefetcherScope {
 public:
  explicit PrefetcherScope(EResPrefetch& prefetch) : m_prefetch(prefetch) {}
  ~PrefetcherScope() {
    if (m_prefetch.IsInitialized()) m_prefetch.Shutdown();
    m_prefetch.ResetState();
  }
  PrefetcherScope(const PrefetcherScope&) = delete;
  PrefetcherScope& operator=(const PrefetcherScope&) = delete;

 private:
  EResPrefetch& m_prefetch;
};

TEST(EResPrefetchTest, WithoutABlockSizeTheThreadRunsAndReadsNothing) {
  int status = RunWithLoader([] {
    PrefetcherScope scope(_resPrefetch);
    ASSERT_TRUE(_resPrefetch.Init());
    EXPECT_EQ(_resPrefetch.GetBlockSize(), 0u);
    EXPECT_EQ(_resPrefetch.GetBlocksPerBuffer(), 0u);
    EXPECT_FALSE(_resPrefetch.IsActive());
    _resPrefetch.Flush();  // returns at once: nothing is under way
    EXPECT_TRUE(_resPrefetch.CanReleaseBuffer());
    // A begin message still queued at shutdown is served before the thread ends, so nothing is left
    // under way.
    auto* begin = new EPrefetchMsg;
    begin->code = EPrefetchMsg::kBegin;
    begin->id = 1;
    EXPECT_TRUE(_resPrefetch.Send(begin));
    _resPrefetch.Shutdown();
    EXPECT_FALSE(_resPrefetch.IsActive());
    EXPECT_FALSE(_resPrefetch.IsInitialized());
    _resPrefetch.ResetState();  // gives back the scratch buffer, if it took it
  });
  EXPECT_EQ(status, 0);
}

// A resource of 10 whole blocks and 100 bytes more (1,380 bytes): the eleventh step reads the rest
// and ends it.
TEST(EResPrefetchTest, ReadsWholeBlocksThenTheRemainder) {
  TestDisc disc;
  std::vector<uint8_t> bytes = DVDTestDisc::Pattern(3000);
  disc.disc().Write("DATA/AHEAD.ARC", bytes);
  disc.AddTypeWithoutArchive("ahead", {{77, 250, 1380}, {78, 0, 5000}});
  ASSERT_TRUE(disc.WriteIndex());
  PrefetchingApp app;
  _scratchBuffMan.Init();
  ASSERT_EQ(_scratchBuffMan.GetBuffSize(), 4096u);
  int status = RunWithLoader([&] {
    TestResourceManager manager;
    manager.Init("ahead");
    EResPrefetch prefetch;  // stepped by hand: no thread of its own
    PrefetcherScope scope(prefetch);
    prefetch.InitSizes();
    EXPECT_EQ(prefetch.GetBlocksPerBuffer(), 32u);
    prefetch.BeginPrefetch(&manager, 77);
    EXPECT_EQ(_scratchBuffMan.GetCurrentUser(), &prefetch);
    std::vector<float> progress;
    std::vector<bool> active;
    for (int step = 0; step < 12; ++step) {
      prefetch.LoadAnotherBlock();
      progress.push_back(prefetch.GetProgress());
      active.push_back(prefetch.IsActive());
    }
    EXPECT_FLOAT_EQ(progress[0], 0.1f);
    EXPECT_FLOAT_EQ(progress[9], 1.0f);
    EXPECT_TRUE(active[9]) << "the remainder is still to come";
    EXPECT_FALSE(active[10]);
    EXPECT_FLOAT_EQ(progress[11], 1.0f);
    const auto* buffer = static_cast<const uint8_t*>(_scratchBuffMan.GetBuffer());
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 1380),
              std::vector<uint8_t>(bytes.begin() + 250, bytes.begin() + 1630));

    // The prefetched bytes serve reads, and the archive serves what lies beyond them.
    EResPrefetchFile& file = prefetch.GetPrefetchFile();
    file.SetBuffer(&manager, buffer, 1380, 250);
    std::vector<uint8_t> got(1200);
    EXPECT_EQ(file.Seek(7, EFile::kSeekStart), 7u);
    EXPECT_EQ(file.Read(got.data(), 1000), 1000ul);
    EXPECT_EQ(file.Tell(), 1250u);
    EXPECT_EQ(file.Seek(300, EFile::kSeekCurrent), 1550u);
    EXPECT_EQ(file.Read(got.data(), 120), 120ul);
    EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + 120),
              std::vector<uint8_t>(bytes.begin() + 1550, bytes.begin() + 1670));
    EXPECT_EQ(file.Tell(), 1670u);

    // A resource larger than the buffer: only the first buffer-full is read.
    prefetch.ResetState();
    EXPECT_EQ(_scratchBuffMan.GetCurrentUser(), nullptr) << "the buffer goes back";
    prefetch.BeginPrefetch(&manager, 78);
    int steps = 0;
    while (prefetch.IsActive() && steps < 100) {
      prefetch.LoadAnotherBlock();
      ++steps;
    }
    EXPECT_EQ(steps, 32);
    EXPECT_EQ(prefetch.GetBlocksRead(), 32u);
    prefetch.ResetState();
    manager.Shutdown();
  });
  EXPECT_EQ(status, 0);
}

// The thread reads a begun prefetch while it has nothing else to do, and Flush waits for the end.
TEST(EResPrefetchTest, ThreadFinishesABegunPrefetchBeforeAFlushReturns) {
  TestDisc disc;
  std::vector<uint8_t> bytes = DVDTestDisc::Pattern(600);
  disc.disc().Write("DATA/AHEAD.ARC", bytes);
  disc.AddTypeWithoutArchive("ahead", {{77, 10, 530}});
  ASSERT_TRUE(disc.WriteIndex());
  PrefetchingApp app;
  _scratchBuffMan.Init();
  int status = RunWithLoader([&] {
    TestResourceManager manager;
    manager.Init("ahead");
    PrefetcherScope scope(_resPrefetch);
    ASSERT_TRUE(_resPrefetch.Init());
    // With loads paused the prefetcher begins and then waits for its first block.
    _pResLoader->PauseLoads();
    auto* begin = new EPrefetchMsg;
    begin->code = EPrefetchMsg::kBegin;
    begin->manager = &manager;
    begin->id = 77;
    _resPrefetch.Send(begin);
    OSSleepMilliseconds(1);
    EXPECT_TRUE(_resPrefetch.IsActive());
    EXPECT_FALSE(_resPrefetch.CanReleaseBuffer());
    EXPECT_TRUE(_pResLoader->AreLoadsPaused());
    EXPECT_FLOAT_EQ(_resPrefetch.GetProgress(), 0.0f);
    _pResLoader->UnPauseLoads();
    _resPrefetch.Flush();
    EXPECT_FALSE(_resPrefetch.IsActive());
    _resPrefetch.Shutdown();
    EXPECT_FALSE(_resPrefetch.IsActive());
    EXPECT_FLOAT_EQ(_resPrefetch.GetProgress(), 1.0f);
    const auto* buffer = static_cast<const uint8_t*>(_scratchBuffMan.GetBuffer());
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 530),
              std::vector<uint8_t>(bytes.begin() + 10, bytes.begin() + 540));
    _resPrefetch.ResetState();
    manager.Shutdown();
  });
  EXPECT_EQ(status, 0);
}

TEST(HDDThreadTest, NoArchiveIsCurrentUnlessItsEntryIsWhole) {
  HDDThread hdd;
  EXPECT_FALSE(hdd.ArcIsCurrent("DATA/TEXTURES.ARC"));
  for (int index : {-1, 0, 31, 32}) EXPECT_FALSE(hdd.ArcIsCurrent(index)) << index;
  hdd.GetArc(3) = {"DATA/MODELS.ARC", 0, nullptr, 0, true};
  EXPECT_EQ(hdd.GetArcIndex("data/models.arc"), 3);
  EXPECT_FALSE(hdd.ArcIsCurrent("DATA/MODELS.ARC")) << "its second word is 0";
  hdd.GetArc(3).valid = 1;
  EXPECT_TRUE(hdd.ArcIsCurrent("DATA/MODELS.ARC"));
  hdd.GetArc(3).upToDate = false;
  EXPECT_FALSE(hdd.ArcIsCurrent(3));
  EXPECT_EQ(g_hddThread.GetArcIndex("DATA/MODELS.ARC"), -1);
}

}  // namespace
