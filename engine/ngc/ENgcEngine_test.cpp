#include "engine/ngc/ENgcEngine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/memory/AllocPoolManager.h"
#include "base/memory/HeapLayout.h"
#include "base/memory/ProtectedAllocPool.h"
#include "base/memory/QvHeap.h"
#include "platform/os/OSHost.h"
#include "platform/os/os.h"

namespace {

TEST(ENgcEngineMemory, LayoutOverTheArenasAtTheHostFactor) {
  void* const mem1Lo = OSGetMEM1ArenaLo();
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
  const unsigned char* buffers[] = {static_cast<unsigned char*>(ENgcEngine::GetSwizzledTextureWorkBuffer()),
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

}  // namespace
