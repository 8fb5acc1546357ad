/*
 * Exercises the array through an allocation policy that counts calls and can refuse them, and an
 * element type that counts its live objects. Both keep their counts in static members, so the
 * fixture resets them before each test and afterwards checks that every block handed out was
 * freed. Most cases compare the values, the capacity and the counters after each step. The last
 * test uses the default policy with MainHeap instead, and so runs outside the fixture.
 */
#include "base/TArray.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/memory/QvHeap.h"

namespace {

// An allocation policy over the host allocator that counts its calls and can be told to fail.
struct CountingAllocator {
  static inline int s_allocs = 0;
  static inline int s_alignedAllocs = 0;
  static inline int s_frees = 0;
  static inline uint32_t s_lastBytes = 0;
  static inline bool s_fail = false;

  static void Reset() {
    s_allocs = s_alignedAllocs = s_frees = 0;
    s_lastBytes = 0;
    s_fail = false;
  }
  static void* Alloc(uint32_t bytes) {
    // A refused request is not counted, so the allocation counts equal the blocks handed out and
    // the balance check in TearDown still holds after forced failures.
    if (s_fail) return nullptr;
    ++s_allocs;
    s_lastBytes = bytes;
    return std::malloc(bytes);
  }
  static void* AllocAligned(uint32_t bytes, uint32_t alignment) {
    if (s_fail) return nullptr;
    ++s_alignedAllocs;
    s_lastBytes = bytes;
    // aligned_alloc expects a size that is a multiple of the alignment, so 20 bytes at alignment
    // 16 become 32. s_lastBytes keeps the size as requested.
    return std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment);
  }
  static void Free(void* p) {
    // The array does not call Free for null storage, so each count here stands for a real block.
    ++s_frees;
    std::free(p);
  }
};

// An element that counts live objects, so that construction and destruction can be checked.
struct Tracked {
  static inline int s_live = 0;
  // -1 marks an element that was default-constructed and not assigned since.
  int value = -1;
  Tracked() { ++s_live; }
  Tracked(int v) : value(v) { ++s_live; }
  Tracked(const Tracked& other) : value(other.value) { ++s_live; }
  // Assignment creates no object, so s_live stays as it is. The declared copy operations also
  // suppress the implicit moves, so std::move on an element copies it.
  Tracked& operator=(const Tracked& other) = default;
  ~Tracked() { --s_live; }
};

class TArrayTest : public testing::Test {
 protected:
  void SetUp() override {
    CountingAllocator::Reset();
    Tracked::s_live = 0;
  }
  void TearDown() override {
    CountingAllocator::s_fail = false;  // a case that made allocations fail may have stopped early
    // The arrays are locals of the test body and are already destroyed here, so the balance covers
    // their destructors too.
    EXPECT_EQ(CountingAllocator::s_allocs + CountingAllocator::s_alignedAllocs,
              CountingAllocator::s_frees);
  }
};

template <typename A>
std::vector<int> Values(const A& a) {
  std::vector<int> out;
  for (int i = 0; i < a.GetSize(); ++i) out.push_back(a[i].value);
  return out;
}

TEST_F(TArrayTest, AppendsGrowThroughPowersOfTwo) {
  TArray<Tracked, CountingAllocator> a;
  EXPECT_EQ(a.GetData(), nullptr);
  std::vector<int> capacities;
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(a.Add(Tracked(i * 10)));
    capacities.push_back(a.GetCapacity());
  }
  // Sizes 1 to 5 need capacities 1, 2, 4, 4 and 8. The fourth append fits in the block of the
  // third, which leaves four allocations.
  EXPECT_EQ(capacities, (std::vector<int>{1, 2, 4, 4, 8}));
  EXPECT_EQ(Values(a), (std::vector<int>{0, 10, 20, 30, 40}));
  EXPECT_EQ(CountingAllocator::s_allocs, 4);
  // Only the live elements exist as objects.
  EXPECT_EQ(Tracked::s_live, 5);
  a.RemoveAll();
  EXPECT_EQ(Tracked::s_live, 0);
  EXPECT_EQ(a.GetData(), nullptr);
  EXPECT_EQ(a.GetCapacity(), 0);
}

TEST_F(TArrayTest, InsertMovesTheTailUp) {
  struct Step {
    int index;
    std::vector<int> items;
    std::vector<int> want;
  };
  // Each step works on the result of the one before.
  const Step steps[] = {
      {0, {1, 2, 3}, {1, 2, 3}},       {0, {9}, {9, 1, 2, 3}},
      {2, {7, 8}, {9, 1, 7, 8, 2, 3}}, {6, {5}, {9, 1, 7, 8, 2, 3, 5}},
      {3, {}, {9, 1, 7, 8, 2, 3, 5}},
  };
  TArray<Tracked, CountingAllocator> a;
  for (const Step& step : steps) {
    std::vector<Tracked> items(step.items.begin(), step.items.end());
    // The step with no items passes a count of 0, which succeeds before the item pointer is looked
    // at.
    EXPECT_TRUE(a.Insert(items.data(), step.index, static_cast<int>(items.size())));
    EXPECT_EQ(Values(a), step.want) << "insert at " << step.index;
  }
  Tracked one(0);
  // The size is 7 by now, so index 7 would still append and 8 is the first one refused.
  EXPECT_FALSE(a.Insert(&one, 8, 1));  // past the end
  EXPECT_FALSE(a.Insert(&one, -1, 1));
  EXPECT_FALSE(a.Insert(&one, 0, -1));
  EXPECT_EQ(a.GetSize(), 7);
}

TEST_F(TArrayTest, InsertingTheArraysOwnElementsIsSafe) {
  TArray<Tracked, CountingAllocator> a;
  a.Add(Tracked(1));
  a.Add(Tracked(2));
  // Full at capacity 2: the storage moves while the item is read.
  EXPECT_TRUE(a.Add(a[0]));
  EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 1}));
  // A range of its own elements inserted before themselves.
  EXPECT_TRUE(a.Insert(&a[0], 0, 3));
  EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 1, 1, 2, 1}));
  // Size 6 and capacity 8 leave room, so the block stays, but moving the tail up by two overwrites
  // the source. Read in place afterwards, a[4] and a[5] would give 1, 1; the copy set aside gives
  // 2, 1.
  EXPECT_TRUE(a.Insert(&a[4], 1, 2));
  EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 1, 2, 1, 1, 2, 1}));
}

TEST_F(TArrayTest, SetSizeAndExplicitCapacity) {
  TArray<Tracked, CountingAllocator> a;
  EXPECT_TRUE(a.SetSize(5, 8));
  EXPECT_EQ(a.GetSize(), 5);
  EXPECT_EQ(a.GetCapacity(), 8);
  EXPECT_EQ(Tracked::s_live, 5);
  for (int i = 0; i < 5; ++i) a[i].value = i;

  // Same capacity: only the size changes; shrinking destroys the elements past the new size.
  Tracked* storage = a.GetData();
  EXPECT_TRUE(a.SetSize(2, 8));
  // The same address shows that no new block was taken.
  EXPECT_EQ(a.GetData(), storage);
  EXPECT_EQ(Tracked::s_live, 2);
  EXPECT_TRUE(a.SetSize(4, 8));
  // Elements 2 and 3 are constructed anew, so their earlier values do not come back.
  EXPECT_EQ(Values(a), (std::vector<int>{0, 1, -1, -1}));

  // Capacity 0 means the new size: capacity 8 becomes 3, keeping the first three.
  EXPECT_TRUE(a.SetSize(3, 0));
  EXPECT_EQ(a.GetCapacity(), 3);
  EXPECT_EQ(Values(a), (std::vector<int>{0, 1, -1}));
  EXPECT_EQ(CountingAllocator::s_lastBytes, 3 * sizeof(Tracked));

  // A capacity below the size is raised to the size.
  EXPECT_TRUE(a.SetSize(6, 2));
  EXPECT_EQ(a.GetCapacity(), 6);

  int freesBefore = CountingAllocator::s_frees;
  EXPECT_TRUE(a.SetSize(0, 0));
  // Size and capacity 0 free the block without asking for another.
  EXPECT_EQ(CountingAllocator::s_frees, freesBefore + 1);
  EXPECT_EQ(a.GetData(), nullptr);
  EXPECT_EQ(a.GetCapacity(), 0);
  EXPECT_EQ(Tracked::s_live, 0);

  EXPECT_FALSE(a.SetSize(-1, 0));
  // This exceeds the array's limit of 0x40000000 elements and is refused before any allocation.
  EXPECT_FALSE(a.SetSize(0x7FFFFFFF, 0));
}

TEST_F(TArrayTest, FailedAllocationLeavesTheArrayAsItWas) {
  TArray<Tracked, CountingAllocator> a;
  // Four elements fill capacity 4 exactly, so the next append has to allocate.
  for (int i = 0; i < 4; ++i) a.Add(Tracked(i));
  Tracked* storage = a.GetData();
  CountingAllocator::s_fail = true;
  EXPECT_FALSE(a.Add(Tracked(99)));
  Tracked items[2] = {Tracked(7), Tracked(8)};
  EXPECT_FALSE(a.Insert(items, 0, 2));
  // The size would shrink, but a changed capacity still needs a new block, and the failure comes
  // before any element is destroyed.
  EXPECT_FALSE(a.SetSize(2, 16));
  CountingAllocator::s_fail = false;
  EXPECT_EQ(a.GetData(), storage);
  EXPECT_EQ(a.GetCapacity(), 4);
  EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 2, 3}));
  // Four elements in the array and the two in items; the temporary 99 is already gone.
  EXPECT_EQ(Tracked::s_live, 4 + 2);
  // Growth still works afterwards.
  EXPECT_TRUE(a.Add(Tracked(4)));
  EXPECT_EQ(a.GetCapacity(), 8);
}

TEST_F(TArrayTest, OverAlignedElementsUseAlignedAllocation) {
  struct alignas(16) KeyPoint {
    float v[4];
  };
  TArray<KeyPoint, CountingAllocator> keys;
  // An alignment of 16 is above the limit of 8 for plain Alloc; the int array below stays under
  // it.
  keys.SetSize(3, 0);
  EXPECT_EQ(CountingAllocator::s_alignedAllocs, 1);
  EXPECT_EQ(CountingAllocator::s_allocs, 0);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(keys.GetData()) % 16, 0u);

  TArray<int, CountingAllocator> ints;
  ints.Add(1);
  EXPECT_EQ(CountingAllocator::s_allocs, 1);
}

TEST_F(TArrayTest, MoveTakesTheStorage) {
  TArray<Tracked, CountingAllocator> a;
  a.Add(Tracked(5));
  TArray<Tracked, CountingAllocator> b(std::move(a));
  EXPECT_EQ(a.GetSize(), 0);
  EXPECT_EQ(a.GetData(), nullptr);
  EXPECT_EQ(Values(b), (std::vector<int>{5}));
  // The one block passes from a to b and back, and TearDown's balance shows it was freed just
  // once.
  a = std::move(b);
  EXPECT_EQ(Values(a), (std::vector<int>{5}));
}

TEST(TArrayDefaultAllocatorTest, StorageAndBlocksComeFromMainHeap) {
  TArray<unsigned char*> blocks;
  for (uint32_t size : {16u, 200u, 4096u}) {
    unsigned char* block = static_cast<unsigned char*>(MainHeap()->MallocWrapper(size, 0));
    ASSERT_NE(block, nullptr);
    block[size - 1] = 1;
    EXPECT_TRUE(blocks.Add(block));
  }
  EXPECT_NE(MainHeap()->FindHeapForAddress(blocks.GetData()), nullptr);
  // The three blocks are freed first, then the array's own storage that held their pointers.
  blocks.FreeAll();
  EXPECT_EQ(blocks.GetSize(), 0);
  EXPECT_EQ(blocks.GetData(), nullptr);
}

}  // namespace
