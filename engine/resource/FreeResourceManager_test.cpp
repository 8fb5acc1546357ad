#include "engine/resource/FreeResourceManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/memory/QvHeap.h"
#include "base/thread/EThreadMutex.h"
#include "engine/resource/EResource.h"

namespace {

// A resource of a given size that counts its deletions and may refuse to be freed.
class SizedResource : public EResource {
 public:
  static inline int s_deleted = 0;
  SizedResource(uint32_t size, bool safe = true) : m_safe(safe) { SetResSize(size); }
  ~SizedResource() override { ++s_deleted; }
  bool IsSafeToDelete() override { return m_safe; }

 private:
  bool m_safe;
};

class FreeResourceManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SizedResource::s_deleted = 0;
    m_cache.SetManagerLock(&m_lock);
  }
  EThreadMutex m_lock;
  FreeResourceManager m_cache;
};

TEST_F(FreeResourceManagerTest, MakeSpaceFreesTheOldestAndReportsTheirSizes) {
  m_cache.AddItem(new SizedResource(100));
  m_cache.AddItem(new SizedResource(20));
  EXPECT_EQ(m_cache.GetUnreferencedResourceCount(), 2);
  EXPECT_EQ(m_cache.MakeSpace(3), 122u);  // sizes plus one each
  EXPECT_EQ(SizedResource::s_deleted, 2);
  EXPECT_EQ(m_cache.MakeSpace(3), 0u);

  // Only n are freed, oldest first; the rest keep their order.
  std::vector<SizedResource*> items;
  for (uint32_t size : {1u, 2u, 3u, 4u}) {
    items.push_back(new SizedResource(size));
    m_cache.AddItem(items.back());
  }
  EXPECT_EQ(m_cache.MakeSpace(2), 5u);
  ASSERT_EQ(m_cache.GetUnreferencedResourceCount(), 2);
  EXPECT_EQ(m_cache.GetItem(0), items[2]);
  EXPECT_EQ(m_cache.GetItem(1), items[3]);
  EXPECT_TRUE(m_cache.RemoveItem(items[2]));
  EXPECT_FALSE(m_cache.RemoveItem(items[2]));
  EXPECT_EQ(m_cache.GetItem(0), items[3]);
  m_cache.MakeSpace(10);
  delete items[2];
}

// Resources in the spared heap and resources not safe to delete are passed over and counted.
TEST_F(FreeResourceManagerTest, MakeSpaceExceptInThisHeapSparesThatHeap) {
  auto* unsafe = new SizedResource(5, false);
  auto* plain = new SizedResource(7);
  m_cache.AddItem(unsafe);
  m_cache.AddItem(plain);
  const int passedBefore = gUnsafeToFreeResourceEncountered;
  // Resources live on MainHeap: sparing it frees nothing.
  EXPECT_EQ(m_cache.MakeSpaceExceptInThisHeap(MainHeap(), 10), 0u);
  EXPECT_EQ(gUnsafeToFreeResourceEncountered - passedBefore, 2);
  EXPECT_EQ(m_cache.GetUnreferencedResourceCount(), 2);
  EXPECT_EQ(m_cache.MakeSpaceExceptInThisHeap(ResourceHeap(), 10), 8u);
  EXPECT_EQ(gUnsafeToFreeResourceEncountered - passedBefore, 3);
  ASSERT_EQ(m_cache.GetUnreferencedResourceCount(), 1);
  EXPECT_EQ(m_cache.GetItem(0), unsafe);
  EXPECT_TRUE(m_cache.RemoveItem(unsafe));
  delete unsafe;
}

// A full cache that cannot free anything deletes the next resource instead of keeping it.
TEST_F(FreeResourceManagerTest, FullCacheDeletesTheNextResource) {
  std::vector<SizedResource*> kept;
  for (int i = 0; i < FreeResourceManager::kCapacity; ++i) {
    kept.push_back(new SizedResource(1, false));
    m_cache.AddItem(kept.back());
  }
  EXPECT_EQ(SizedResource::s_deleted, 0);
  m_cache.AddItem(new SizedResource(1));
  EXPECT_EQ(SizedResource::s_deleted, 1);
  EXPECT_EQ(m_cache.GetUnreferencedResourceCount(), FreeResourceManager::kCapacity);
  for (SizedResource* r : kept) {
    m_cache.RemoveItem(r);
    delete r;
  }
}

TEST(FreeResourceManagerUnboundTest, WithoutAManagerLockNothingHappens) {
  FreeResourceManager cache;
  SizedResource::s_deleted = 0;
  SizedResource r(3);
  cache.AddItem(&r);
  EXPECT_EQ(cache.GetUnreferencedResourceCount(), 0);
  EXPECT_EQ(cache.MakeSpace(5), 0u);
}

}  // namespace
