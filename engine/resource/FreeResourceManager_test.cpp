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
    cache_.SetManagerLock(&lock_);
  }
  EThreadMutex lock_;
  FreeResourceManager cache_;
};

TEST_F(FreeResourceManagerTest, MakeSpaceFreesTheOldestAndReportsTheirSizes) {
  cache_.AddItem(new SizedResource(100));
  cache_.AddItem(new SizedResource(20));
  EXPECT_EQ(cache_.GetUnreferencedResourceCount(), 2);
  EXPECT_EQ(cache_.MakeSpace(3), 122u);  // sizes plus one each
  EXPECT_EQ(SizedResource::s_deleted, 2);
  EXPECT_EQ(cache_.MakeSpace(3), 0u);

  // Only n are freed, oldest first; the rest keep their order.
  std::vector<SizedResource*> items;
  for (uint32_t size : {1u, 2u, 3u, 4u}) {
    items.push_back(new SizedResource(size));
    cache_.AddItem(items.back());
  }
  EXPECT_EQ(cache_.MakeSpace(2), 5u);
  ASSERT_EQ(cache_.GetUnreferencedResourceCount(), 2);
  EXPECT_EQ(cache_.GetItem(0), items[2]);
  EXPECT_EQ(cache_.GetItem(1), items[3]);
  EXPECT_TRUE(cache_.RemoveItem(items[2]));
  EXPECT_FALSE(cache_.RemoveItem(items[2]));
  EXPECT_EQ(cache_.GetItem(0), items[3]);
  cache_.MakeSpace(10);
  delete items[2];
}

// Resources in the spared heap and resources not safe to delete are passed over and counted.
TEST_F(FreeResourceManagerTest, MakeSpaceExceptInThisHeapSparesThatHeap) {
  auto* unsafe = new SizedResource(5, false);
  auto* plain = new SizedResource(7);
  cache_.AddItem(unsafe);
  cache_.AddItem(plain);
  const int passedBefore = gUnsafeToFreeResourceEncountered;
  // Resources live on MainHeap: sparing it frees nothing.
  EXPECT_EQ(cache_.MakeSpaceExceptInThisHeap(MainHeap(), 10), 0u);
  EXPECT_EQ(gUnsafeToFreeResourceEncountered - passedBefore, 2);
  EXPECT_EQ(cache_.GetUnreferencedResourceCount(), 2);
  EXPECT_EQ(cache_.MakeSpaceExceptInThisHeap(ResourceHeap(), 10), 8u);
  EXPECT_EQ(gUnsafeToFreeResourceEncountered - passedBefore, 3);
  ASSERT_EQ(cache_.GetUnreferencedResourceCount(), 1);
  EXPECT_EQ(cache_.GetItem(0), unsafe);
  EXPECT_TRUE(cache_.RemoveItem(unsafe));
  delete unsafe;
}

// A full cache that cannot free anything deletes the next resource instead of keeping it.
TEST_F(FreeResourceManagerTest, FullCacheDeletesTheNextResource) {
  std::vector<SizedResource*> kept;
  for (int i = 0; i < FreeResourceManager::kCapacity; ++i) {
    kept.push_back(new SizedResource(1, false));
    cache_.AddItem(kept.back());
  }
  EXPECT_EQ(SizedResource::s_deleted, 0);
  cache_.AddItem(new SizedResource(1));
  EXPECT_EQ(SizedResource::s_deleted, 1);
  EXPECT_EQ(cache_.GetUnreferencedResourceCount(), FreeResourceManager::kCapacity);
  for (SizedResource* r : kept) {
    cache_.RemoveItem(r);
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
