#include "engine/ngc/ENgcEngine.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/memory/AllocPoolManager.h"
#include "base/memory/HeapLayout.h"
#include "base/memory/ProtectedAllocPool.h"
#include "base/memory/QvHeap.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/resource/EResourceLoader.h"
#include "platform/dvd/DVDHost.h"
#include "platform/dvd/dvd.h"
#include "platform/os/OSHost.h"
#include "platform/os/os.h"

namespace {

TEST(ENgcEngineMemory, LayoutOverTheArenasAtTheHostFactor) {
  // The console unit's static objects allocate, so the first allocation may already have laid the
  // heaps out and taken MEM1 from the console: its low bound is then the one the layout kept.
  void* const mem1Lo =
      HeapLayoutIsBuilt() ? GetHeapLayout().mem1Lo : static_cast<char*>(OSGetMEM1ArenaLo());
  void* const mem1Hi = OSGetMEM1ArenaHi();
  void* const mem2Lo = OSGetMEM2ArenaLo();
  void* const mem2Hi = OSGetMEM2ArenaHi();
  EXPECT_TRUE(ENgcEngine::InitMemoryManager());
  EXPECT_EQ(ENgcEngine::s_pArenaLo, mem1Lo);
  EXPECT_EQ(ENgcEngine::s_pArenaHi, mem1Hi);
  EXPECT_EQ(ENgcEngine::s_pArena2Lo, mem2Lo);
  EXPECT_EQ(ENgcEngine::s_pArena2Hi, mem2Hi);
  EXPECT_EQ(OSGetMEM1ArenaLo(), mem1Hi);  // MEM1 now belongs to MainHeap

  // The console's 64 MiB MEM2 at the host factor is above the capped usable size, so ResourceHeap
  // gets the console's 17,821,696 bytes times the factor, and the heaps end there.
  const uint32_t factor = OSHostGetConfig().memoryFactor ? OSHostGetConfig().memoryFactor : 1;
  const HeapLayout& layout = GetHeapLayout();
  const HeapLayoutEntry& resource = layout.heaps[kLayoutResourceHeap];
  EXPECT_EQ(resource.size, 17821696u * factor);
  EXPECT_TRUE(ResourceHeap()->BlockIsInHeap(resource.start));
  EXPECT_TRUE(ResourceHeap()->BlockIsInHeap(resource.start + resource.size - 1));
  EXPECT_TRUE(ModelHeap()->BlockIsInHeap(resource.start + resource.size));
  const HeapLayoutEntry& audio = layout.heaps[kLayoutAudioHeap];
  EXPECT_EQ(audio.start + audio.size, static_cast<char*>(mem2Lo) + uint64_t{56623104} * factor);
  EXPECT_TRUE(MainHeap()->BlockIsInHeap(mem1Lo));
  EXPECT_TRUE(MainHeap()->BlockIsInHeap(static_cast<char*>(mem1Hi) - 1));

  // A second call changes nothing.
  void* pool = ENgcEngine::GetDLProtectedPool();
  void* buffer = ENgcEngine::GetTextureWorkBuffer();
  EXPECT_TRUE(ENgcEngine::InitMemoryManager());
  EXPECT_EQ(ENgcEngine::GetDLProtectedPool(), pool);
  EXPECT_EQ(ENgcEngine::GetTextureWorkBuffer(), buffer);
  EXPECT_EQ(OSGetMEM1ArenaLo(), mem1Hi);
}

TEST(ENgcEngineMemory, TextureWorkBuffersAreZeroedAndAlignedInTextureHeap) {
  ASSERT_TRUE(ENgcEngine::InitMemoryManager());
  const unsigned char* buffers[] = {
      static_cast<unsigned char*>(ENgcEngine::GetSwizzledTextureWorkBuffer()),
      static_cast<unsigned char*>(ENgcEngine::GetTextureWorkBuffer())};
  EXPECT_LT(buffers[0], buffers[1]);  // the swizzled one first
  for (const unsigned char* buffer : buffers) {
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer) % 32, 0u);
    EXPECT_TRUE(TextureHeap()->BlockIsInHeap(buffer));
    EXPECT_TRUE(TextureHeap()->BlockIsInHeap(buffer + ENgcEngine::kTextureWorkBufferSize - 1));
    for (uint32_t i = 0; i < ENgcEngine::kTextureWorkBufferSize; ++i) ASSERT_EQ(buffer[i], 0) << i;
  }
}

TEST(ENgcEngineMemory, DisplayListPoolServes4000ObjectsFromResourceHeap) {
  ASSERT_TRUE(ENgcEngine::InitMemoryManager());
  ProtectedAllocPool* pool = ENgcEngine::GetDLProtectedPool();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->GetBlockCount(), ENgcEngine::kDLPoolEntries);
  EXPECT_EQ(pool->GetBlockSize(), ENgcEngine::kDLObjectSize);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(pool->GetPoolStart()) % 64, 0u);
  EXPECT_TRUE(ResourceHeap()->BlockIsInHeap(pool->GetPoolStart()));
  // The pool object itself was made on MainHeap: small enough for the shared pools.
  EXPECT_NE(QvHeap::s_protectedPoolManager->FindPoolForBlock(pool), nullptr);
  std::vector<void*> objects;
  while (void* p = pool->Alloc()) objects.push_back(p);
  EXPECT_EQ(objects.size(), 4000u);
  for (void* p : objects) pool->Free(p);
}

// A disc folder holding only the probe file, the disc's root while the object lives; removed with
// the object, which puts the earlier root back.
struct ProbeDisc {
  std::filesystem::path m_root =
      std::filesystem::temp_directory_path() / ("tuks-probe-" + std::to_string(getpid()));
  std::string m_savedRoot = DVDHostGetRoot();
  explicit ProbeDisc(bool withIndex) {
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root / "data");
    if (withIndex) {
      std::ofstream(m_root / "data" / "index.ind", std::ios::binary) << std::string(40, 'x');
    }
    DVDHostSetRoot(m_root.string().c_str());
  }
  ~ProbeDisc() {
    DVDHostSetRoot(m_savedRoot.c_str());
    std::filesystem::remove_all(m_root);
  }
};

// Runs the console's start-up in a run (it starts the console event thread) and ends the process
// with the run's status.
[[noreturn]] void ExitWithConsoleRun(int (*entry)(void*)) {
  OSHostConfig config;
  config.timeMode = OSTimeMode::Virtual;
  std::_Exit(OSHostRun(config, entry, nullptr));
}

TEST(ENgcEngineConsoleDeathTest, ConsoleOpensTheProbeFileOnceAndHaltsWithoutIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A disc without the resource index: the console would retry for ever; here it halts and says
  // why.
  EXPECT_DEATH(
      {
        ProbeDisc disc(false);
        ExitWithConsoleRun([](void*) { return ENgcEngine::InitConsole() ? 0 : 2; });
      },
      "data/index.ind");
  EXPECT_EXIT(
      {
        static ProbeDisc* disc = new ProbeDisc(true);
        ExitWithConsoleRun([](void*) {
          if (!ENgcEngine::InitConsole() || DVDGetLength(&s_forceRead) != 40) return 1;
          delete disc;
          // Once done, later calls change nothing, even with the disc gone.
          return ENgcEngine::InitConsole() ? 0 : 2;
        });
      },
      testing::ExitedWithCode(0), "");
}

TEST(ENgcEngineTest, MovieModeForcesFullSceneEffectsOffAndPausesLoads) {
  ASSERT_EQ(_pEngine, &_ngcEngine);
  _ngcEngine.EnterMovieMode();
  EXPECT_TRUE(_ngcRenderer.GetAA().IsAAForcedOff());
  EXPECT_TRUE(_ngcRenderer.GetFog().IsForceDisabled());
  if (_pResLoader != nullptr) {
    EXPECT_TRUE(_pResLoader->AreLoadsPaused());
  }
  _ngcEngine.ExitMovieMode();
  EXPECT_FALSE(_ngcRenderer.GetAA().IsAAForcedOff());
  EXPECT_FALSE(_ngcRenderer.GetFog().IsForceDisabled());
  if (_pResLoader != nullptr) {
    EXPECT_FALSE(_pResLoader->AreLoadsPaused());
  }
  EXPECT_EQ(_ngcEngine.GetClockCycles(), OSGetTick());
}

}  // namespace
