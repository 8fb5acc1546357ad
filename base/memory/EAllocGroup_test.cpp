/*
 * Checks where an allocation group places its requests, which heap its blocks return to, and what
 * passes to another group when contents are moved. Each case follows the block count, the used
 * count and exact addresses, so a change in the rounding or in the list order shows up here.
 */
#include "base/memory/EAllocGroup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "base/memory/HeapLayout.h"
#include "base/memory/QvHeap.h"

namespace {

class EAllocGroupTest : public ::testing::Test {
 protected:
  // Runs before each test, since the groups draw on the global heaps.
  void SetUp() override { InitHeapLayout(); }
};

TEST_F(EAllocGroupTest, CarvesFromTheNewestBlockAndOpensNewOnes) {
  EAllocGroup group;  // 4096-byte blocks on MainHeap
  EXPECT_EQ(group.GetAllocHeap(), MainHeap());
  // Twice the 4096-byte block size, the value that stands for having no block to carve.
  EXPECT_EQ(group.GetUsed(), 8192u);
  char* first = static_cast<char*>(group.Alloc(4000, 4));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 32, 0u);
  EXPECT_EQ(group.GetCount(), 1);
  // 4000 + 100 is not below 4096: a new block.
  char* second = static_cast<char*>(group.Alloc(100, 4));
  EXPECT_EQ(group.GetCount(), 2);
  EXPECT_EQ(group.GetData(group.Tail()), second);
  // Carved from the newest block, aligned inside it.
  char* third = static_cast<char*>(group.Alloc(10, 16));
  // The 100 bytes in use round up to 112 for alignment 16, and ten more bytes make 122 used.
  EXPECT_EQ(third, second + 112);
  EXPECT_EQ(group.GetUsed(), 122u);
  char* fourth = static_cast<char*>(group.Alloc(1, 1));
  EXPECT_EQ(fourth, second + 122);
  // A block's worth, or an alignment above 32, gets a block of its own at the head.
  char* big = static_cast<char*>(group.Alloc(4096, 8));
  EXPECT_EQ(group.GetData(group.Head()), big);
  char* aligned = static_cast<char*>(group.Alloc(16, 64));
  EXPECT_EQ(group.GetData(group.Head()), aligned);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 64, 0u);
  EXPECT_EQ(group.GetCount(), 4);
  // Carving goes on in the tail block.
  EXPECT_EQ(group.Alloc(8, 8), second + 128);
  std::memset(first, 1, 4000);
  std::memset(big, 2, 4096);
  group.DeallocateAll();
  EXPECT_TRUE(group.IsEmpty());
  EXPECT_EQ(group.GetUsed(), 8192u);
}

TEST_F(EAllocGroupTest, BlocksGoBackToTheGroupsHeap) {
  const int64_t before = AudioHeap()->GetRuntimeFreeMem();
  {
    // The destructor at the end of this scope is what returns the blocks.
    EAllocGroup group(1024);
    group.SetAllocHeap(AudioHeap());
    // Each request starts at a multiple of 8, so a 1024-byte block takes three, at 0, 304 and 608;
    // the fourth would end at 1212. Twenty requests therefore open seven blocks.
    for (int i = 0; i < 20; ++i) ASSERT_NE(group.Alloc(300, 8), nullptr);
    EXPECT_LT(AudioHeap()->GetRuntimeFreeMem(), before);
  }
  AudioHeap()->Compact();
  EXPECT_EQ(AudioHeap()->GetRuntimeFreeMem(), before);
}

TEST_F(EAllocGroupTest, ExternalBlocksAndMovingContents) {
  EAllocGroup a(2048);
  EAllocGroup b(512);
  b.SetAllocHeap(ModelHeap());
  void* external = ModelHeap()->MallocWrapper(1000, 0);
  ASSERT_TRUE(b.AllocExternal(external));
  void* carved = b.Alloc(100, 8);
  EXPECT_EQ(b.GetCount(), 2);
  EXPECT_EQ(b.GetData(b.Head()), external);

  // Gives the destination a block of its own, so that the move has something to free first.
  a.Alloc(10, 8);
  a.MoveContents(b);
  EXPECT_EQ(a.GetCount(), 2);
  EXPECT_EQ(a.GetAllocHeap(), ModelHeap());
  EXPECT_EQ(a.GetBlockSize(), 512u);
  EXPECT_EQ(a.GetUsed(), 100u);
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_EQ(b.GetBlockSize(), 512u);
  EXPECT_EQ(b.GetUsed(), 1024u);
  // The tail block came over with its 100 used bytes, so carving resumes there: 100 is already a
  // multiple of 4, and 150 is below 512.
  EXPECT_EQ(a.Alloc(50, 4), static_cast<char*>(carved) + 100);

  // Must come before DeallocateAll, which would otherwise free the block and turn the caller's own
  // Free into a second one.
  a.RemoveAllocExternal(external);
  EXPECT_EQ(a.GetCount(), 1);
  a.DeallocateAll();
  ModelHeap()->Free(external);  // still the caller's
}

}  // namespace
