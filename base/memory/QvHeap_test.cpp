/*
 * Checks the ten named heaps and the shared small-block pools on the real heap layout, then the
 * overflow rules on small heaps built over the tests' own buffers. The fixture builds the layout
 * before each test, because the pool lookup goes through the pool manager, which is null until
 * then. The named heaps and the pools live as long as the test program, so a test that uses them
 * gives its blocks back; a block left behind would change what a later test finds. An exhausted
 * chain halts the program, so those cases run as death tests in a child process.
 */
#include "base/memory/QvHeap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/memory/AllocPoolManager.h"
#include "base/memory/AsanPoison.h"
#include "base/memory/FPHeap.h"
#include "base/memory/HeapLayout.h"
#include "base/memory/ProtectedAllocPool.h"

namespace {

// Owns the raw memory a test heap lies over. It must outlive that heap, so it is declared before
// it wherever the two appear together.
struct HeapCoreBuffer {
  // std::aligned_alloc expects a size that is a multiple of the alignment; the 64 KiB used below
  // is 16 times 4096.
  explicit HeapCoreBuffer(size_t size) : data(static_cast<char*>(std::aligned_alloc(4096, size))) {}
  ~HeapCoreBuffer() { std::free(data); }
  char* data;
};

// Null for a block that no pool holds. It may be called only once the pool manager exists.
ProtectedAllocPool* PoolOf(const void* p) {
  return QvHeap::s_protectedPoolManager->FindPoolForBlock(p);
}

class QvHeapTest : public ::testing::Test {
 protected:
  void SetUp() override { InitHeapLayout(); }
};

// Filled during static initialization, before the layout is built. That works because an accessor
// constructs its heap without memory on the first call, and the heap keeps its address when it
// gets its range later.
QvHeap* const kAllHeaps[] = {MainHeap(),   Mem2MainHeap(),  ResourceHeap(), AudioHeap(),
                             ShaderHeap(), AnimationHeap(), FlashesHeap(),  TextureHeap(),
                             ModelHeap(),  KelHeap()};

// Compares each heap's links with a table written out by hand, so a changed link in the layout
// shows up here. ResourceHeap has neither parent nor sibling, which makes it the end of the
// chains.
TEST_F(QvHeapTest, HeapsAreLinkedAsTheOverflowChainSays) {
  struct Case {
    QvHeap* heap;
    const char* name;
    QvHeap* parent;
    QvHeap* sibling;
  };
  const Case cases[] = {
      {ResourceHeap(), "ResourceHeap", nullptr, nullptr},
      {Mem2MainHeap(), "Mem2MainHeap", ResourceHeap(), AudioHeap()},
      {MainHeap(), "MainHeap", Mem2MainHeap(), nullptr},
      {AudioHeap(), "AudioHeap", ResourceHeap(), ShaderHeap()},
      {ShaderHeap(), "ShaderHeap", ResourceHeap(), AnimationHeap()},
      {AnimationHeap(), "AnimationHeap", ResourceHeap(), FlashesHeap()},
      {FlashesHeap(), "FlashesHeap", ResourceHeap(), TextureHeap()},
      {TextureHeap(), "TextureHeap", ModelHeap(), nullptr},
      {ModelHeap(), "ModelHeap", ResourceHeap(), nullptr},
      {KelHeap(), "KelHeap", FlashesHeap(), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(c.heap->GetName(), c.name);
    EXPECT_STREQ(c.heap->GetAllocatorName(), c.name);
    EXPECT_EQ(c.heap->GetParent(), c.parent);
    EXPECT_EQ(c.heap->GetSibling(), c.sibling);
    EXPECT_TRUE(c.heap->IsInitialized());
    EXPECT_GT(c.heap->GetRuntimeFreeMem(), 0);
  }
  // Fast bins are off on ResourceHeap and ModelHeap only.
  for (QvHeap* heap : kAllHeaps) {
    SCOPED_TRACE(heap->GetName());
    const bool off = heap == ResourceHeap() || heap == ModelHeap();
    EXPECT_EQ(heap->GetOption(QvHeap::kOptionFastBins), off ? 0 : 1);
    EXPECT_EQ(heap->GetOption(QvHeap::kOptionCoreExtension), 0);
  }
}

TEST_F(QvHeapTest, SmallRequestsComeFromThePoolsWhicheverHeapIsNamed) {
  struct Case {
    uint32_t size;
    int flags;
    bool fromPool;
    // Block size of the pool expected to serve the request, 0 where the heap itself must serve it.
    // Sizes round up to a multiple of 8: 1 gives 8 and 17 gives 24.
    uint32_t blockSize;
  };
  const Case cases[] = {
      {24, 0, true, 24},  {1, 0, true, 8},    {17, 0, true, 24}, {128, 0, true, 128},
      {129, 0, false, 0}, {24, 16, false, 0}, {24, 4, true, 24}, {128, 16 | 4, false, 0},
  };
  for (QvHeap* heap : kAllHeaps) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << heap->GetName() << " " << c.size << " flags " << c.flags);
      void* p = heap->MallocWrapper(c.size, c.flags);
      ASSERT_NE(p, nullptr);
      ProtectedAllocPool* pool = PoolOf(p);
      EXPECT_EQ(pool != nullptr, c.fromPool);
      if (c.fromPool && pool) {
        EXPECT_EQ(pool->GetBlockSize(), c.blockSize);
      } else {
        // The named heap itself must hold the block: with this little memory in use, nothing
        // should overflow to a parent.
        EXPECT_TRUE(heap->BlockIsInHeap(p));
      }
      // Writes the full requested size, so a block shorter than the request would damage its
      // neighbour or be caught by ASan.
      std::memset(p, 0x33, c.size);
      heap->Free(p);
    }
    // Size 0 gives null rather than a block. In MallocWrapper `size - 1` wraps to 0xFFFFFFFF,
    // which fails the pool test, and the zero check after it returns null.
    EXPECT_EQ(heap->MallocWrapper(0, 0), nullptr);
    EXPECT_EQ(heap->MallocAlignedWrapper(0, 64, 0, 0), nullptr);
    EXPECT_EQ(heap->CallocWrapper(0, 10, 0), nullptr);
    EXPECT_EQ(heap->CallocWrapper(10, 0, 16), nullptr);
  }
  // The vector-UI player's heap tries the pools whatever the flags.
  void* p = KelHeap()->MallocWrapper(24, QvHeap::kFlagSkipPools);
  // The call above goes through the FPHeap pointer that KelHeap() returns. In the loop the same
  // heap was reached through a QvHeap pointer, and there flag 16 did keep the request out of the
  // pools, so the pointer's type decides which behaviour a caller gets.
  ASSERT_NE(PoolOf(p), nullptr);
  EXPECT_EQ(PoolOf(p)->GetBlockSize(), 24u);
  KelHeap()->Free(p);
  EXPECT_EQ(KelHeap()->MallocWrapper(0, 0), nullptr);
  KelHeap()->Free(nullptr);
}

TEST_F(QvHeapTest, AlignedWrapperRoundsTheSizeAndAsksThePools) {
  void* p = MainHeap()->MallocAlignedWrapper(100, 32, 0, 0);
  ASSERT_NE(PoolOf(p), nullptr);
  // 100 rounds up to 128, the next multiple of the alignment 32, and 128 is still within the
  // pools' limit. Rounding to 8 alone would have given the 104-byte pool.
  EXPECT_EQ(PoolOf(p)->GetBlockSize(), 128u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 32, 0u);
  MainHeap()->Free(p);

  struct Case {
    uint32_t size;
    uint32_t alignment;
    uint32_t offset;
    int flags;
  };
  const Case cases[] = {
      {100, 64, 0, 16}, {1000, 256, 0, 0}, {5000, 4096, 0, 0}, {40, 16, 0, 0}, {300, 8, 0, 0}};
  // The first case would round to 128 and go to a pool, but flag 16 sends it to the heap. 40 at 16
  // becomes 48 and may come from a pool, while the 300, 1000 and 5000 byte requests are too large
  // for one.
  for (QvHeap* heap : {MainHeap(), TextureHeap(), ResourceHeap()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << heap->GetName() << " " << c.size << " @" << c.alignment);
      char* block =
          static_cast<char*>(heap->MallocAlignedWrapper(c.size, c.alignment, c.offset, c.flags));
      ASSERT_NE(block, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % c.alignment, 0u);
      std::memset(block, 0x44, c.size);
      heap->Free(block);
    }
  }
}

TEST_F(QvHeapTest, CallocWrapperZeroFillsPoolAndHeapBlocks) {
  // With flags 0 the sizes 24 and 120 come from pools and 4000 from the heap; with flag 16 all
  // three come from the heap. Each is a multiple of 4, so `total / 4` elements of 4 bytes make up
  // exactly the total.
  for (uint32_t total : {24u, 120u, 4000u}) {
    for (int flags : {0, 16}) {
      SCOPED_TRACE(testing::Message() << total << " flags " << flags);
      char* dirty = static_cast<char*>(AudioHeap()->MallocWrapper(total, flags));
      // Dirties a block of the same size and frees it first, so that the zero-filled request is
      // likely to get used memory. Fresh memory could be zero by chance and hide a missing fill.
      std::memset(dirty, 0xEE, total);
      AudioHeap()->Free(dirty);
      char* clean = static_cast<char*>(AudioHeap()->CallocWrapper(total / 4, 4, flags));
      ASSERT_NE(clean, nullptr);
      for (uint32_t i = 0; i < total; ++i) ASSERT_EQ(clean[i], 0) << i;
      AudioHeap()->Free(clean);
    }
  }
}

// Freeing through MainHeap finds the owner of a block of every heap reachable from it; KelHeap is
// reachable from nothing, so its blocks are left alone there.
TEST_F(QvHeapTest, FreeThroughMainHeapFindsTheOwner) {
  for (QvHeap* heap : kAllHeaps) {
    SCOPED_TRACE(heap->GetName());
    const int64_t before = heap->GetRuntimeFreeMem();
    // Malloc leaves the pools out, so the block must lie in the heap's own core, and the heap's
    // free memory shows whether it was given back.
    void* p = heap->Malloc(5000, 0);
    ASSERT_TRUE(heap->BlockIsInHeap(p));
    const bool reachable = heap != KelHeap();
    // The search follows links outward from MainHeap. KelHeap has FlashesHeap as its parent, but
    // no heap names KelHeap as parent or sibling, so the search never arrives there.
    EXPECT_EQ(MainHeap()->FindHeapForAddress(p), reachable ? heap : nullptr);
    EXPECT_EQ(heap->FindHeapForAddress(p), heap);
    MainHeap()->Free(p);
    if (reachable) {
      EXPECT_EQ(heap->GetRuntimeFreeMem(), before);
    } else {
      // The free through MainHeap left the block allocated; only KelHeap's own Free below restores
      // the count.
      EXPECT_LT(heap->GetRuntimeFreeMem(), before);
      heap->Free(p);
      EXPECT_EQ(heap->GetRuntimeFreeMem(), before);
    }
  }
  // Addresses outside every heap are ignored.
  int local = 0;
  // A stack address belongs to no heap and no pool, so the search ends in null and Free does
  // nothing with it.
  EXPECT_EQ(MainHeap()->FindHeapForAddress(&local), nullptr);
  MainHeap()->Free(&local);
}

TEST_F(QvHeapTest, PoolBlocksGoBackToTheirPool) {
  void* a = TextureHeap()->MallocWrapper(40, 0);
  ProtectedAllocPool* pool = PoolOf(a);
  ASSERT_NE(pool, nullptr);
  ModelHeap()->Free(a);  // any heap gives a pool block back to its pool
  // 33 rounds up to 40, so this request asks the same pool, and that pool hands out the block
  // returned last.
  EXPECT_EQ(MainHeap()->MallocWrapper(33, 0), a);
  MainHeap()->Free(a);
}

// A request whose pool is empty goes to the next larger pool, and once every candidate pool is
// empty, to the heap; a block given back is the next one its pool hands out.
TEST_F(QvHeapTest, AnEmptiedPoolPassesRequestsToTheNextPool) {
  // Pool 14 (120-byte blocks) is the smallest; pool 15 (128) comes after it.
  const uint32_t size = 113;
  // 113 rounds up to 120, which leaves two candidate pools, those of 120 and 128 bytes, and keeps
  // the number of blocks needed to drain them small.
  std::vector<void*> blocks;
  auto poolSize = [](void* p) { return PoolOf(p) ? PoolOf(p)->GetBlockSize() : 0u; };
  while (true) {
    void* p = MainHeap()->MallocWrapper(size, 0);
    ASSERT_NE(p, nullptr);
    blocks.push_back(p);
    if (poolSize(p) != 120) break;
    // Reached only while the blocks still come from the 120-byte pool, so the count can't pass
    // that pool's capacity. The bound ends the loop if the pool never reports itself empty.
    ASSERT_LE(blocks.size(), QvHeap::s_poolBlocks[14]);
  }
  EXPECT_EQ(poolSize(blocks.back()), 128u);
  while (poolSize(blocks.back()) == 128) {
    blocks.push_back(MainHeap()->MallocWrapper(size, 0));
    // The 1 is for the first block from the heap, which ends the loop.
    ASSERT_LE(blocks.size(), QvHeap::s_poolBlocks[14] + QvHeap::s_poolBlocks[15] + 1);
  }
  void* const fromHeap = blocks.back();
  EXPECT_EQ(PoolOf(fromHeap), nullptr);
  EXPECT_TRUE(MainHeap()->BlockIsInHeap(fromHeap));

  // Give back one block of each pool: the 120-byte pool serves again, then the 128-byte one.
  void* const block120 = blocks[0];
  // The last block came from the heap, so the one before it is the last that the 128-byte pool
  // gave out.
  void* const block128 = blocks[blocks.size() - 2];
  ASSERT_EQ(poolSize(block120), 120u);
  ASSERT_EQ(poolSize(block128), 128u);
  MainHeap()->Free(block120);
  MainHeap()->Free(block128);
  // The smaller pool is asked first, so its block returns before the 128-byte one. With both taken
  // again the pools are empty, and the third request falls to the heap.
  EXPECT_EQ(MainHeap()->MallocWrapper(size, 0), block120);
  EXPECT_EQ(MainHeap()->MallocWrapper(size, 0), block128);
  void* const next = MainHeap()->MallocWrapper(size, 0);
  EXPECT_EQ(PoolOf(next), nullptr);
  MainHeap()->Free(next);
  // block120 and block128 were handed out again at the same addresses, so their entries in the
  // list are live and each block is freed once.
  for (void* p : blocks) MainHeap()->Free(p);
}

// Flag 16 sends the 48-byte requests to AudioHeap itself, where fast bins are on. Freed chunks of
// this size wait there unmerged until Compact merges them.
TEST_F(QvHeapTest, CompactConsolidatesFastBins) {
  std::vector<void*> blocks;
  for (int i = 0; i < 10; ++i)
    blocks.push_back(AudioHeap()->MallocWrapper(48, QvHeap::kFlagSkipPools));
  for (void* p : blocks) AudioHeap()->Free(p);
  EXPECT_TRUE(AudioHeap()->GetFastBinChunksExist());
  AudioHeap()->Compact();
  EXPECT_FALSE(AudioHeap()->GetFastBinChunksExist());
}

// Texture -> Model -> Resource on the real heaps, with blocks of 1 MiB.
TEST_F(QvHeapTest, TextureHeapOverflowsToModelHeapThenResourceHeap) {
  std::vector<void*> blocks;
  std::vector<QvHeap*> owners;
  // Stops at the first block that ResourceHeap serves, which shows that both heaps before it are
  // full for this size. The limit of 200 blocks ends the loop if that never happens.
  while (owners.empty() || owners.back() != ResourceHeap()) {
    void* p = TextureHeap()->MallocWrapper(1 << 20, 0);
    ASSERT_NE(p, nullptr);
    blocks.push_back(p);
    owners.push_back(MainHeap()->FindHeapForAddress(p));
    ASSERT_LT(blocks.size(), 200u);
  }
  size_t i = 0;
  while (i < owners.size() && owners[i] == TextureHeap()) ++i;
  EXPECT_GT(i, 0u);
  const size_t firstModel = i;
  while (i < owners.size() && owners[i] == ModelHeap()) ++i;
  EXPECT_GT(i, firstModel);
  // Only the last block may be left over. Together with the two scans this proves the order: a run
  // of TextureHeap blocks, a run of ModelHeap blocks, then the single ResourceHeap block.
  EXPECT_EQ(i, owners.size() - 1);
  for (void* p : blocks) MainHeap()->Free(p);
}

// ---- Heaps of our own over our own buffers ------------------------------------------------------

class OwnHeapsTest : public QvHeapTest {
 protected:
  // Six blocks of 10000 bytes take 60000 of the 65536, and the 5536 left, less the allocator's own
  // overhead, can't hold a seventh. The block counts in the tests below rest on this.
  static constexpr uint32_t kSize = 64 * 1024;
  OwnHeapsTest()
      : m_resourceMemory(kSize),
        m_modelMemory(kSize),
        m_textureMemory(kSize),
        m_resource("ResourceHeap", m_resourceMemory.data, kSize, nullptr, nullptr),
        m_model("ModelHeap", m_modelMemory.data, kSize, &m_resource, nullptr),
        m_texture("TextureHeap", m_textureMemory.data, kSize, &m_model, nullptr) {}

  // Members are constructed in this order and destroyed in reverse, so the buffers exist before
  // the heaps and outlast them. The heaps also run from parent to child, since each takes the
  // address of the one before.
  HeapCoreBuffer m_resourceMemory, m_modelMemory, m_textureMemory;
  QvHeap m_resource, m_model, m_texture;
};

TEST_F(OwnHeapsTest, RequestsOverflowAlongTheParentChain) {
  struct Step {
    QvHeap* owner;
    int count;
  };
  const Step steps[] = {{&m_texture, 6}, {&m_model, 6}, {&m_resource, 6}};
  std::vector<void*> blocks;
  for (const Step& step : steps) {
    // At this point twelve blocks fill the first two heaps. Both requests are for 6000 bytes, more
    // than the 5536 at most left in either, so they must reach m_resource. They are freed again to
    // leave room there for its six blocks.
    if (step.owner == &m_resource) {
      // With TextureHeap and ModelHeap full, aligned and zero-filled requests follow the same
      // chain.
      void* aligned = m_texture.MallocAligned(6000, 64, 0, 0);
      EXPECT_TRUE(m_resource.BlockIsInHeap(aligned));
      EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 64, 0u);
      void* zeroed = m_texture.Calloc(60, 100, 0);
      EXPECT_TRUE(m_resource.BlockIsInHeap(zeroed));
      m_texture.Free(aligned);
      m_texture.Free(zeroed);
    }
    for (int i = 0; i < step.count; ++i) {
      SCOPED_TRACE(testing::Message() << step.owner->GetName() << " " << i);
      void* p = m_texture.MallocWrapper(10000, 0);
      EXPECT_TRUE(step.owner->BlockIsInHeap(p));
      EXPECT_EQ(m_texture.FindHeapForAddress(p), step.owner);
      blocks.push_back(p);
    }
  }
  for (void* p : blocks) m_texture.Free(p);
  for (QvHeap* heap : {&m_texture, &m_model, &m_resource}) {
    // The largest free block equals the total free memory only when the freed chunks have merged
    // back into one piece.
    EXPECT_EQ(heap->GetLargestFreeBlock(true), heap->GetRuntimeFreeMem()) << heap->GetName();
  }
}

TEST_F(OwnHeapsTest, ExhaustedChainReportsAndHalts) {
  // Eighteen blocks fill the chain, six in each heap. The death tests' requests run in a child
  // process, so the heaps here stay as this line leaves them.
  for (int i = 0; i < 18; ++i) m_texture.MallocWrapper(10000, 0);
  // The report is printed on the standard output; the statement sends it to the error output.
  EXPECT_DEATH(
      {
        dup2(2, 1);
        m_texture.MallocWrapper(10000, 0);
      },
      "Trying to allocate : 9.765625 KB in ResourceHeap.*Space Left in Main Heap : .*Space Left in "
      "Model Heap"
      ".*Largest Block Left in Main Heap : .*Largest Block Left in Model Heap : .*QV_DEBUG_BREAK");
  // Aligned requests end in the same report once no heap of the chain can serve them.
  EXPECT_DEATH(
      {
        dup2(2, 1);
        m_texture.MallocAligned(20000, 64, 0, 0);
      },
      "in ResourceHeap");
  // Starts one heap further along, at m_model, and still ends at ResourceHeap. The reported size
  // is the product: 2000 times 10 is 20000 bytes, or 19.53125 KB.
  EXPECT_DEATH(
      {
        dup2(2, 1);
        m_model.Calloc(2000, 10, 0);
      },
      "Trying to allocate : 19.531250 KB in ResourceHeap");
}

TEST_F(OwnHeapsTest, ASiblingServesAHeapWithoutParent) {
  HeapCoreBuffer memory(kSize);
  QvHeap orphan("Orphan", memory.data, kSize, nullptr, &m_resource);
  std::vector<void*> blocks;
  // The orphan holds six blocks, so the seventh is the first to go to the sibling.
  for (int i = 0; i < 7; ++i) blocks.push_back(orphan.MallocWrapper(10000, 0));
  EXPECT_TRUE(m_resource.BlockIsInHeap(blocks.back()));
  EXPECT_EQ(orphan.FindHeapForAddress(blocks.back()), &m_resource);
  for (void* p : blocks) orphan.Free(p);
}

// The sibling serves only a heap without a parent: a heap with both passes every kind of request to
// its parent's chain and leaves the sibling alone.
TEST_F(OwnHeapsTest, AHeapWithAParentNeverAsksItsSibling) {
  HeapCoreBuffer childMemory(kSize), siblingMemory(kSize);
  QvHeap sibling("Sibling", siblingMemory.data, kSize, nullptr, nullptr);
  QvHeap child("Child", childMemory.data, kSize, &m_model, &sibling);
  const int64_t siblingFree = sibling.GetRuntimeFreeMem();
  const struct {
    const char* kind;
    // Captureless lambdas convert to this plain function pointer, so one loop can drive the three
    // kinds of request.
    void* (*take)(QvHeap& heap);
  } kinds[] = {
      {"plain", [](QvHeap& heap) { return heap.MallocWrapper(10000, 0); }},
      {"aligned", [](QvHeap& heap) { return heap.MallocAligned(10000, 64, 0, 0); }},
      {"zero-filled", [](QvHeap& heap) { return heap.Calloc(100, 100, 0); }},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    std::vector<void*> blocks;
    for (int i = 0; i < 8; ++i) blocks.push_back(k.take(child));  // the child holds six
    EXPECT_EQ(child.FindHeapForAddress(blocks.front()), &child);
    EXPECT_EQ(child.FindHeapForAddress(blocks.back()), &m_model);
    EXPECT_EQ(sibling.GetRuntimeFreeMem(), siblingFree);
    // Empties both heaps, so the next kind again finds room for six blocks in the child.
    for (void* p : blocks) child.Free(p);
  }
}

// A heap without a parent passes a request to its sibling, and from there along the sibling's own
// chain.
TEST_F(OwnHeapsTest, ASiblingsOwnChainFollowsIt) {
  HeapCoreBuffer memory(kSize);
  QvHeap orphan("Orphan", memory.data, kSize, nullptr, &m_texture);
  std::vector<void*> blocks;
  for (int i = 0; i < 20; ++i) blocks.push_back(orphan.MallocWrapper(10000, 0));
  const QvHeap* const owners[] = {&orphan, &m_texture, &m_model, &m_resource};
  for (size_t i = 0; i < blocks.size(); ++i) {
    // Six blocks to a heap: blocks 0 to 5 belong to the orphan, 6 to 11 to m_texture, 12 to 17 to
    // m_model, and 18 and 19 to m_resource.
    EXPECT_EQ(orphan.FindHeapForAddress(blocks[i]), owners[std::min<size_t>(i / 6, 3)]) << i;
  }
  for (void* p : blocks) orphan.Free(p);
}

// googletest runs suites whose names end in DeathTest before the others, so this test can't count
// on the fixture and builds the layout itself. The endless loops run in the child process and end
// when the report halts it.
TEST(QvHeapDeathTest, GlobalChainEndsInTheReportNamingResourceHeap) {
  InitHeapLayout();
  EXPECT_DEATH(
      {
        dup2(2, 1);
        for (;;) TextureHeap()->MallocWrapper(1 << 20, 0);
      },
      "Wii Heap Full.*Trying to allocate : 1024.000000 KB in ResourceHeap.*QV_DEBUG_BREAK");
  EXPECT_DEATH(
      {
        dup2(2, 1);
        for (;;) MainHeap()->MallocWrapper(1 << 20, 0);
      },
      "in ResourceHeap");
}

// Rounding 0xFFFFFFF0 up to a multiple of 64 in 32 bits would give 0, and 0x10000 times 0x10001
// would give 0x10000. Either wrapped value could be served, leaving the caller with far less
// memory than it asked for, so the request must halt instead.
TEST(QvHeapDeathTest, SizeThatWouldWrapIsReportedNotShrunk) {
  InitHeapLayout();
  EXPECT_DEATH(MainHeap()->MallocAlignedWrapper(0xFFFFFFF0u, 64, 0, 0), "QV_DEBUG_BREAK");
  EXPECT_DEATH(MainHeap()->CallocWrapper(0x10000, 0x10001, 0), "QV_DEBUG_BREAK");
}

#if QV_ASAN
TEST(QvHeapAsanDeathTest, NamedHeapBlocksAreCheckedLikeMalloc) {
  InitHeapLayout();
  char* heapBlock = static_cast<char*>(MainHeap()->MallocWrapper(200, 0));
  MainHeap()->Free(heapBlock);
  EXPECT_DEATH(heapBlock[0] = 1, "use-after-poison");

  char* poolBlock = static_cast<char*>(TextureHeap()->MallocWrapper(17, 0));
  // The last byte of the 17 requested, still writable; the next one is not, although the pool's
  // block goes on to 24.
  poolBlock[16] = 1;
  EXPECT_DEATH(poolBlock[17] = 1,
               "use-after-poison");  // inside the 24-byte block, past the request
  TextureHeap()->Free(poolBlock);
  EXPECT_DEATH(poolBlock[0] = 1, "use-after-poison");
  EXPECT_DEATH(TextureHeap()->Free(poolBlock), "use-after-poison");

  char* resourceBlock = static_cast<char*>(ResourceHeap()->MallocWrapper(1000, 0));
  // Offset 1000 is the first byte past the request.
  EXPECT_DEATH(resourceBlock[1000] = 1, "use-after-poison");
  ResourceHeap()->Free(resourceBlock);
}
#endif

}  // namespace
