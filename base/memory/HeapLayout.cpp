/*
 * Divides the two memory arenas among the named heaps and starts those heaps. ComputeHeapLayout is
 * pure arithmetic over the bounds it is given; InitHeapLayout feeds it the OS arenas, hands each
 * heap its range and keeps the result in s_layout, which the queries at the end read. The build
 * flag is raised before any of this work, so an allocation made during the build does not start a
 * second one.
 */
#include "base/memory/HeapLayout.h"

#include <atomic>

#include "base/memory/FPHeap.h"
#include "base/memory/QvHeap.h"
#include "platform/os/OSHost.h"
#include "platform/os/os.h"

namespace {

HeapLayout s_layout = {};
// Set once, by the first allocation, before the heaps get their memory (building the pools
// allocates too); never cleared.
std::atomic<bool> s_layoutBuilt{false};

constexpr uint32_t kMaxHeapSize = 0x7FFFF000u;  // the largest chunk a heap can describe

struct FixedHeap {
  HeapLayoutIndex index;
  const char* name;
  uint32_t size;
};

// The seven heaps after ResourceHeap, in address order.
constexpr FixedHeap kHeapsAfterResource[] = {
    {kLayoutModelHeap, "ModelHeap", kModelHeapSize},
    {kLayoutTextureHeap, "TextureHeap", kTextureHeapSize},
    {kLayoutShaderHeap, "ShaderHeap", kShaderHeapSize},
    {kLayoutAnimationHeap, "AnimationHeap", kAnimationHeapSize},
    {kLayoutKelHeap, "KelHeap", kKelHeapSize},
    {kLayoutFlashesHeap, "FlashesHeap", kFlashesHeapSize},
    {kLayoutAudioHeap, "AudioHeap", kAudioHeapSize},
};

}  // namespace

HeapLayout ComputeHeapLayout(void* mem1Lo, void* mem1Hi, void* mem2Lo, void* mem2Hi,
                             uint32_t factor) {
  HeapLayout layout = {};
  if (factor == 0) factor = 1;
  layout.mem1Lo = static_cast<char*>(mem1Lo);
  layout.mem1Hi = static_cast<char*>(mem1Hi);
  layout.mem2Lo = static_cast<char*>(mem2Lo);
  layout.mem2Hi = static_cast<char*>(mem2Hi);
  // Reversed bounds would turn into huge unsigned sizes below. The early returns leave valid false
  // and the heap entries zero, but keep the arena bounds.
  if (layout.mem1Hi < layout.mem1Lo || layout.mem2Hi < layout.mem2Lo) return layout;

  const uint64_t mem1Size = static_cast<uint64_t>(layout.mem1Hi - layout.mem1Lo);
  uint64_t mem2Size = static_cast<uint64_t>(layout.mem2Hi - layout.mem2Lo);
  // Widened to 64 bits before multiplying, because 32 bits would overflow from factor 76 on.
  const uint64_t cap = uint64_t{kUsableMem2Cap} * factor;
  if (mem2Size > cap) mem2Size = cap;
  const uint64_t fixed = uint64_t{kFixedMem2HeapsSize} * factor;
  // The test is <= because ResourceHeap needs at least one byte: at factor 1, a MEM2 arena of
  // exactly 38,801,408 bytes is refused.
  if (mem2Size <= fixed || mem1Size == 0 || mem1Size > kMaxHeapSize ||
      mem2Size - fixed > kMaxHeapSize) {
    return layout;
  }
  layout.mem1Size = static_cast<uint32_t>(mem1Size);
  layout.mem2UsableSize = static_cast<uint32_t>(mem2Size);

  char* at = layout.mem2Lo;
  // Each heap starts where the previous one ended, so call order sets the addresses. At factor 1
  // with 54 MiB usable, ResourceHeap starts 12,288,000 bytes in, ModelHeap 30,109,696 bytes in,
  // and AudioHeap ends exactly at 56,623,104. That holds only while kFixedMem2HeapsSize equals the
  // sum of the fixed heap sizes.
  auto place = [&](HeapLayoutIndex index, const char* name, int arena, uint64_t size) {
    layout.heaps[index] = HeapLayoutEntry{name, arena, at, static_cast<uint32_t>(size)};
    at += size;
  };
  place(kLayoutMem2MainHeap, "Mem2MainHeap", 2, uint64_t{kMem2MainHeapSize} * factor);
  place(kLayoutResourceHeap, "ResourceHeap", 2, mem2Size - fixed);
  for (const FixedHeap& heap : kHeapsAfterResource)
    place(heap.index, heap.name, 2, uint64_t{heap.size} * factor);
  at = layout.mem1Lo;
  place(kLayoutMainHeap, "MainHeap", 1, mem1Size);
  layout.valid = true;
  return layout;
}

QvHeap* HeapForLayoutIndex(int index) {
  switch (index) {
    case kLayoutMem2MainHeap:
      return Mem2MainHeap();
    case kLayoutResourceHeap:
      return ResourceHeap();
    case kLayoutModelHeap:
      return ModelHeap();
    case kLayoutTextureHeap:
      return TextureHeap();
    case kLayoutShaderHeap:
      return ShaderHeap();
    case kLayoutAnimationHeap:
      return AnimationHeap();
    case kLayoutKelHeap:
      return KelHeap();
    case kLayoutFlashesHeap:
      return FlashesHeap();
    case kLayoutAudioHeap:
      return AudioHeap();
    case kLayoutMainHeap:
      return MainHeap();
    default:
      return nullptr;
  }
}

void InitHeapLayout() {
  if (s_layoutBuilt.load(std::memory_order_acquire)) return;
  // Set first: the pools' buffer is itself allocated from MainHeap while the layout is being built.
  s_layoutBuilt.store(true, std::memory_order_release);
  // With interrupts off no other thread takes the core before every heap has its memory.
  const BOOL interrupts = OSDisableInterrupts();
  OSInit();
  OSInitFastCast();

  const HeapLayout layout =
      ComputeHeapLayout(OSGetMEM1ArenaLo(), OSGetMEM1ArenaHi(), OSGetMEM2ArenaLo(),
                        OSGetMEM2ArenaHi(), OSHostGetConfig().memoryFactor);
  if (!layout.valid) {
    OSPanic(__FILE__, __LINE__,
            "the memory arenas cannot hold the heap layout (MEM1 %p-%p, MEM2 %p-%p)",
            OSGetMEM1ArenaLo(), OSGetMEM1ArenaHi(), OSGetMEM2ArenaLo(), OSGetMEM2ArenaHi());
  }
  for (int i = 0; i < kHeapLayoutCount; ++i) {
    const HeapLayoutEntry& entry = layout.heaps[i];
    if (i == kLayoutKelHeap) {
      KelHeap()->Init(entry.start, entry.size);
    } else {
      HeapForLayoutIndex(i)->Init(entry.start, entry.size);
    }
  }
  s_layout = layout;
  // The whole MEM1 arena belongs to MainHeap now.
  OSSetArenaLo(layout.mem1Hi);
  // Has to follow the Init loop, since the pools' buffer comes from MainHeap, which has no memory
  // until then.
  QvHeap::InitializeHeapStatics();
  FPHeap::InitializeHeapStatics();
  OSRestoreInterrupts(interrupts);
}

// Turns true when the build starts, not when it ends; the valid field of GetHeapLayout tells
// whether the layout is filled in.
bool HeapLayoutIsBuilt() { return s_layoutBuilt.load(std::memory_order_acquire); }

const HeapLayout& GetHeapLayout() { return s_layout; }

// Before the layout is stored all bounds are null, so every address gives false. Afterwards the
// whole MEM2 arena counts, including any part above the usable cap that belongs to no heap.
bool HeapLayoutHoldsAddress(const void* p) {
  const char* a = static_cast<const char*>(p);
  return (a >= s_layout.mem1Lo && a < s_layout.mem1Hi) ||
         (a >= s_layout.mem2Lo && a < s_layout.mem2Hi);
}
