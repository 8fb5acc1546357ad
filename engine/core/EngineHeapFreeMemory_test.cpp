#include "engine/core/EngineHeapFreeMemory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "base/memory/HeapFreeMemory.h"
#include "base/memory/HeapLayout.h"
#include "base/memory/QvHeap.h"
#include "engine/graphics/ERTexture.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/resource/EResourceManager.h"
#include "engine/resource/ESoundEventManager.h"

namespace {

constexpr uint32_t kPixelBytes = 256 * 1024;
constexpr unsigned int kTextureId = 0x7E57u;

// A texture whose pixels lie in the texture heap and go back there with it.
class HeapPixelsTexture : public ERTexture {
 public:
  explicit HeapPixelsTexture(void* pixels) : m_pixels(pixels) { ++s_live; }
  ~HeapPixelsTexture() override {
    TextureHeap()->Free(m_pixels);
    --s_live;
  }
  static int s_live;

 private:
  void* m_pixels;
};
int HeapPixelsTexture::s_live = 0;

// A cached resource that only reports its size.
class SizedSoundEvent : public EResource {
 public:
  explicit SizedSoundEvent(uint32_t size) { SetResSize(size); }
};

// Installs the engine's handlers for one test and puts back whatever was registered before.
class EngineHeapFreeMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitHeapLayout();
    for (int i = 0; i < kSlots; ++i)
      m_saved[i] = GetHeapFreeMemoryHandler(static_cast<HeapFreeMemorySlot>(i));
    InstallEngineHeapFreeMemory();
  }
  void TearDown() override {
    for (int i = 0; i < kSlots; ++i)
      SetHeapFreeMemoryHandler(static_cast<HeapFreeMemorySlot>(i), m_saved[i]);
  }

  // Takes blocks of the texture heap's own allocator (no overflow) until it has no room for
  // another `size` bytes.
  static std::vector<void*> FillTextureHeap(uint32_t size) {
    std::vector<void*> blocks;
    auto* allocator = static_cast<Qv::Allocator::GeneralAllocator*>(TextureHeap());
    while (void* p = allocator->Malloc(size, 16)) blocks.push_back(p);
    return blocks;
  }

  static constexpr int kSlots = static_cast<int>(HeapFreeMemorySlot::kCount);
  HeapFreeMemoryHandler m_saved[kSlots] = {};
};

TEST_F(EngineHeapFreeMemoryTest, FullTextureHeapFreesACachedTextureAndServesTheRequest) {
  void* pixels = TextureHeap()->MallocWrapper(kPixelBytes, 16);
  ASSERT_TRUE(TextureHeap()->BlockIsInHeap(pixels));
  std::vector<void*> filler = FillTextureHeap(kPixelBytes);
  ASSERT_FALSE(filler.empty());

  // An unreferenced texture as a caching release leaves it: still in the id map at count 0, and
  // in the manager's cache.
  _textureman.GetResourceMap().SetCapacity(16);
  auto* texture = new HeapPixelsTexture(pixels);
  ASSERT_TRUE(_textureman.AddResource(texture, kTextureId));
  texture->SetResSize(kPixelBytes);
  texture->DecRefs();
  _textureman.GetFreeResources().AddItem(texture);
  ASSERT_EQ(HeapPixelsTexture::s_live, 1);

  void* block = TextureHeap()->MallocWrapper(kPixelBytes, 16);
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(TextureHeap()->BlockIsInHeap(block)) << "served by the texture heap itself";
  EXPECT_EQ(HeapPixelsTexture::s_live, 0) << "the cached texture was deleted";
  EXPECT_EQ(_textureman.GetUnreferencedResourceCount(), 0);
  EXPECT_FALSE(_textureman.IsLoaded(kTextureId)) << "and taken out of the id map";

  TextureHeap()->Free(block);
  for (void* p : filler) TextureHeap()->Free(p);
}

TEST_F(EngineHeapFreeMemoryTest, FullTextureHeapWithNothingCachedOverflowsAsBefore) {
  std::vector<void*> filler = FillTextureHeap(kPixelBytes);
  void* block = TextureHeap()->MallocWrapper(kPixelBytes, 16);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(MainHeap()->FindHeapForAddress(block), ModelHeap());
  TextureHeap()->Free(block);
  for (void* p : filler) TextureHeap()->Free(p);
}

TEST_F(EngineHeapFreeMemoryTest, ExhaustedChainWithNothingCachedStillReports) {
  EXPECT_DEATH(
      {
        dup2(2, 1);
        for (;;) TextureHeap()->MallocWrapper(1 << 20, 0);
      },
      "Wii Heap Full.*in ResourceHeap.*QV_DEBUG_BREAK");
}

// The audio heap frees sound events until the request's size is reached, not three times it.
TEST_F(EngineHeapFreeMemoryTest, AudioHeapFreesSoundEventsUntilTheSizeIsReached) {
  EXPECT_FALSE(AudioHeapFreeUnreferenced(100)) << "nothing cached";
  FreeResourceManager& cache = g_soundeventman.GetFreeResources();
  for (int i = 0; i < 10; ++i) cache.AddItem(new SizedSoundEvent(9));  // each frees 9 + 1
  EXPECT_TRUE(AudioHeapFreeUnreferenced(25));
  EXPECT_EQ(cache.GetUnreferencedResourceCount(), 7) << "one round of three reaches 30";
  EXPECT_TRUE(AudioHeapFreeUnreferenced(1000));
  EXPECT_EQ(cache.GetUnreferencedResourceCount(), 0);
  EXPECT_FALSE(AudioHeapFreeUnreferenced(1));
}

}  // namespace
