/*
 * Checks that a block goes back where it came from, whether it was made by new on a heap, by the
 * container forms, by plain new or by a direct heap call. The fixture builds the heap layout
 * before each test. Free-memory readings and address checks then show who owns a block, while
 * Tracked counts live objects to show that constructors and destructors pair up.
 */
#include "base/memory/HeapOperators.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/memory/AllocPoolManager.h"
#include "base/memory/AsanPoison.h"
#include "base/memory/HeapLayout.h"
#include "base/memory/ProtectedAllocPool.h"
#include "base/memory/QvHeap.h"

namespace {

// With a 4-byte int the payload makes 204 bytes, a size the tests expect from the heap itself and
// not from a pool.
struct Tracked {
  static int s_live;
  explicit Tracked(int v) : value(v) { ++s_live; }
  ~Tracked() { --s_live; }
  int value;
  char payload[200];
};
int Tracked::s_live = 0;

struct alignas(64) Wide {
  char bytes[64];
};

class HeapOperatorsTest : public ::testing::Test {
 protected:
  void SetUp() override { InitHeapLayout(); }
};

TEST_F(HeapOperatorsTest, ObjectsOnAHeapAreDeletedBackToIt) {
  for (QvHeap* heap : {MainHeap(), AudioHeap(), TextureHeap(), ResourceHeap()}) {
    SCOPED_TRACE(heap->GetName());
    // The fast bins are cleared before both readings, so that chunks held there cannot make them
    // differ.
    heap->Compact();
    const int64_t before = heap->GetRuntimeFreeMem();
    Tracked* object = new (heap) Tracked(7);
    EXPECT_TRUE(heap->BlockIsInHeap(object));
    EXPECT_EQ(Tracked::s_live, 1);
    delete object;
    EXPECT_EQ(Tracked::s_live, 0);
    heap->Compact();
    EXPECT_EQ(heap->GetRuntimeFreeMem(), before);

    // The elements are built in place, so the counter rises by five and falls by five; a copy
    // would skip the counting constructor.
    Tracked* array =
        new (heap) Tracked[5]{Tracked(1), Tracked(2), Tracked(3), Tracked(4), Tracked(5)};
    EXPECT_EQ(array[4].value, 5);
    EXPECT_TRUE(heap->BlockIsInHeap(array));
    delete[] array;
    EXPECT_EQ(Tracked::s_live, 0);

    Wide* wide = new (heap) Wide;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % 64, 0u);
    delete wide;
  }
  // Small objects come from the pools, and go back there.
  int* small = new (TextureHeap()) int(3);
  // The heaps share the pools, so the pool manager is asked and not TextureHeap.
  EXPECT_NE(QvHeap::s_protectedPoolManager->FindPoolForBlock(small), nullptr);
  delete small;
  // The container form takes MainHeap with the flags given.
  char* skipped = new ("name", QvHeap::kFlagSkipPools, 0, __FILE__, __LINE__) char[16];
  EXPECT_TRUE(MainHeap()->BlockIsInHeap(skipped));
  delete[] skipped;
  char* aligned = new (16, 0, "name", 0, 0, __FILE__, __LINE__) char[1000];
  EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 16, 0u);
  delete[] aligned;
}

TEST_F(HeapOperatorsTest, PlainNewKeepsTheHostAllocatorOutsideTheGame) {
  EXPECT_FALSE(QvPlainNewOnHeaps());
  auto value = std::make_unique<int>(5);
  EXPECT_FALSE(HeapLayoutHoldsAddress(value.get()));
  std::vector<std::string> strings(100, std::string(100, 'x'));
  EXPECT_FALSE(HeapLayoutHoldsAddress(strings.data()));
  Wide* wide = new Wide;
  EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % 64, 0u);
  EXPECT_FALSE(HeapLayoutHoldsAddress(wide));
  delete wide;
  // A zero-byte request still gets a distinct block.
  void* a = ::operator new(0);
  void* b = ::operator new(0, MainHeap());
  EXPECT_NE(a, nullptr);
  EXPECT_NE(b, nullptr);
  ::operator delete(a);
  ::operator delete(b);
}

TEST_F(HeapOperatorsTest, FreeAnywhereTellsHeapBlocksFromHostBlocks) {
  void* heapBlock = ModelHeap()->MallocWrapper(3000, 0);
  // Read while the block is still out, so giving it back must raise the figure.
  const int64_t taken = ModelHeap()->GetRuntimeFreeMem();
  QvFreeAnywhere(heapBlock);
  EXPECT_GT(ModelHeap()->GetRuntimeFreeMem(), taken);
  QvFreeAnywhere(std::malloc(10));
  QvFreeAnywhere(nullptr);
}

#if QV_ASAN
TEST_F(HeapOperatorsTest, DeletedHeapObjectsArePoisoned) {
  Tracked* object = new (AudioHeap()) Tracked(1);
  delete object;
  // The write happens in a child process, so this one carries on.
  EXPECT_DEATH(object->value = 2, "use-after-poison");
}
#endif

}  // namespace
