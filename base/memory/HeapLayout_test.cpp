#include "base/memory/HeapLayout.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "base/memory/FPHeap.h"
#include "base/memory/QvHeap.h"
#include "platform/os/OSHost.h"
#include "platform/os/os.h"

namespace {

constexpr uint64_t kMiB = 1024 * 1024;

// Layouts over invented arena bounds; nothing is touched.
HeapLayout LayoutFor(uint64_t mem1Size, uint64_t mem2Size, uint32_t factor) {
  char* mem1 = reinterpret_cast<char*>(uintptr_t{0x10000000});
  char* mem2 = reinterpret_cast<char*>(uintptr_t{0x90000000});
  return ComputeHeapLayout(mem1, mem1 + mem1Size, mem2, mem2 + mem2Size, factor);
}

TEST(HeapLayout, ResourceHeapTakesWhatTheFixedHeapsLeave) {
  struct Case {
    uint64_t mem2Size;
    uint32_t factor;
    uint32_t resourceSize;
  };
  const Case cases[] = {
      {54 * kMiB, 1, 17821696},             // exactly the cap
      {64 * kMiB, 1, 17821696},             // capped at 54 MiB: the rest is left untouched
      {50 * kMiB, 1, 17821696 - 4 * kMiB},  // a smaller arena shrinks only ResourceHeap
      {128 * kMiB, 2, 2 * 17821696},        // the host factor scales fixed sizes and cap alike
      {108 * kMiB, 2, 2 * 17821696},
      {192 * kMiB, 3, 3 * 17821696},
      {54 * kMiB, 0, 17821696},  // factor 0 counts as 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mem2Size / kMiB << " MiB at factor " << c.factor);
    const HeapLayout layout = LayoutFor(24 * kMiB, c.mem2Size, c.factor);
    ASSERT_TRUE(layout.valid);
    EXPECT_EQ(layout.heaps[kLayoutResourceHeap].size, c.resourceSize);
    const uint32_t factor = c.factor ? c.factor : 1;
    // Back to back from the low bound, ending at the top of the usable size.
    char* at = layout.mem2Lo;
    for (int i = 0; i < kLayoutMainHeap; ++i) {
      EXPECT_EQ(layout.heaps[i].start, at) << layout.heaps[i].name;
      EXPECT_EQ(layout.heaps[i].arena, 2);
      at += layout.heaps[i].size;
    }
    EXPECT_EQ(static_cast<uint64_t>(at - layout.mem2Lo),
              std::min<uint64_t>(c.mem2Size, 54 * kMiB * factor));
    EXPECT_EQ(layout.heaps[kLayoutMainHeap].start, layout.mem1Lo);
    EXPECT_EQ(layout.heaps[kLayoutMainHeap].size, 24 * kMiB);
  }
}

TEST(HeapLayout, FixedHeapSizesAndOrder) {
  struct Case {
    HeapLayoutIndex index;
    const char* name;
    uint32_t size;
  };
  const Case cases[] = {
      {kLayoutMem2MainHeap, "Mem2MainHeap", 0xBB8000},  {kLayoutModelHeap, "ModelHeap", 0x9C4000},
      {kLayoutTextureHeap, "TextureHeap", 0xA8C000},    {kLayoutShaderHeap, "ShaderHeap", 0x28000},
      {kLayoutAnimationHeap, "AnimationHeap", 0xFA000}, {kLayoutKelHeap, "KelHeap", 0x9E000},
      {kLayoutFlashesHeap, "FlashesHeap", 0xC8000},     {kLayoutAudioHeap, "AudioHeap", 0x271000},
  };
  for (uint32_t factor : {1u, 2u}) {
    const HeapLayout layout = LayoutFor(24 * kMiB * factor, 64 * kMiB * factor, factor);
    ASSERT_TRUE(layout.valid);
    uint64_t fixed = 0;
    for (const Case& c : cases) {
      EXPECT_STREQ(layout.heaps[c.index].name, c.name);
      EXPECT_EQ(layout.heaps[c.index].size, c.size * factor) << c.name;
      EXPECT_STREQ(HeapForLayoutIndex(c.index)->GetName(), c.name);
      fixed += layout.heaps[c.index].size;
    }
    EXPECT_EQ(fixed, 38801408u * factor);
  }
}

TEST(HeapLayout, ArenasThatCannotHoldTheLayoutAreRefused) {
  EXPECT_FALSE(LayoutFor(24 * kMiB, 38801408, 1).valid);   // nothing left for ResourceHeap
  EXPECT_FALSE(LayoutFor(24 * kMiB, 64 * kMiB, 2).valid);  // the fixed heaps need twice as much
  EXPECT_FALSE(LayoutFor(0, 64 * kMiB, 1).valid);
  EXPECT_FALSE(LayoutFor(4096 * kMiB, 64 * kMiB, 1).valid);  // larger than a heap can describe
  char* p = reinterpret_cast<char*>(uintptr_t{0x10000000});
  EXPECT_FALSE(ComputeHeapLayout(p, p - 1, p, p + 64 * kMiB, 1).valid);
}

// The layout over the OS arenas, at the host's memory factor.
TEST(HeapLayout, BuiltOverTheArenas) {
  InitHeapLayout();
  InitHeapLayout();  // later calls change nothing
  const HeapLayout& layout = GetHeapLayout();
  ASSERT_TRUE(layout.valid);
  const uint32_t factor = OSHostGetConfig().memoryFactor ? OSHostGetConfig().memoryFactor : 1;
  EXPECT_EQ(layout.heaps[kLayoutResourceHeap].size, 17821696u * factor);
  EXPECT_EQ(OSGetMEM1ArenaLo(), layout.mem1Hi);  // MEM1 belongs to MainHeap
  EXPECT_EQ(OSGetMEM1ArenaHi(), layout.mem1Hi);
  for (int i = 0; i < kHeapLayoutCount; ++i) {
    const HeapLayoutEntry& entry = layout.heaps[i];
    QvHeap* heap = HeapForLayoutIndex(i);
    SCOPED_TRACE(entry.name);
    EXPECT_TRUE(heap->BlockIsInHeap(entry.start));
    EXPECT_TRUE(heap->BlockIsInHeap(entry.start + entry.size - 1));
    EXPECT_FALSE(heap->BlockIsInHeap(entry.start + entry.size));
    EXPECT_TRUE(HeapLayoutHoldsAddress(entry.start));
  }
  int local = 0;
  EXPECT_FALSE(HeapLayoutHoldsAddress(&local));
}

}  // namespace
