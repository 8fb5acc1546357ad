// Where the named heaps lie in the console's two memory arenas. MEM2 holds, from its low bound,
// Mem2MainHeap, ResourceHeap, then ModelHeap, TextureHeap, ShaderHeap, AnimationHeap, KelHeap,
// FlashesHeap and AudioHeap back to back; ResourceHeap takes what the fixed heaps leave of the
// usable MEM2 size (the arena's size, capped at 54 MiB). MainHeap takes the whole MEM1 arena.
//
// The fixed sizes and the cap are the console's, multiplied by the host memory factor: host objects
// with 64-bit pointers are larger, so everything scales by one setting. With factor 1 and a 54 MiB
// MEM2 arena, ResourceHeap gets 17,821,696 bytes.
#pragma once

#include <cstdint>

class QvHeap;

enum HeapLayoutIndex : int {
  kLayoutMem2MainHeap,
  kLayoutResourceHeap,
  kLayoutModelHeap,
  kLayoutTextureHeap,
  kLayoutShaderHeap,
  kLayoutAnimationHeap,
  kLayoutKelHeap,
  kLayoutFlashesHeap,
  kLayoutAudioHeap,
  kLayoutMainHeap,
  kHeapLayoutCount,
};

// Console sizes, before the host factor.
constexpr uint32_t kMem2MainHeapSize = 12288000;  // 0xBB8000
constexpr uint32_t kModelHeapSize = 10240000;     // 0x9C4000
constexpr uint32_t kTextureHeapSize = 11059200;   // 0xA8C000
constexpr uint32_t kShaderHeapSize = 163840;      // 0x28000
constexpr uint32_t kAnimationHeapSize = 1024000;  // 0xFA000
constexpr uint32_t kKelHeapSize = 647168;         // 0x9E000
constexpr uint32_t kFlashesHeapSize = 819200;     // 0xC8000
constexpr uint32_t kAudioHeapSize = 2560000;      // 0x271000
constexpr uint32_t kFixedMem2HeapsSize = 38801408;
constexpr uint32_t kUsableMem2Cap = 56623104;  // 54 MiB

struct HeapLayoutEntry {
  const char* name;
  int arena;  // 1 or 2
  char* start;
  uint32_t size;
};

struct HeapLayout {
  bool valid;  // false when an arena is too small (or too large) for the layout
  char* mem1Lo;
  char* mem1Hi;
  char* mem2Lo;
  char* mem2Hi;
  uint32_t mem1Size;
  uint32_t mem2UsableSize;
  HeapLayoutEntry heaps[kHeapLayoutCount];  // in the order they are laid out
};

// The layout over the given arena bounds at the given host memory factor (0 counts as 1).
HeapLayout ComputeHeapLayout(void* mem1Lo, void* mem1Hi, void* mem2Lo, void* mem2Hi,
                             uint32_t factor);

// Builds the heap layout over the OS arenas once (at the host's memory factor): gives each heap its
// range, hands the whole MEM1 arena to MainHeap (the arena's low bound becomes its high bound) and
// sets up the heaps' statics and the small-block pools. Later calls return at once. Halts with a
// message when the arenas cannot hold the layout.
void InitHeapLayout();
bool HeapLayoutIsBuilt();
// The layout that InitHeapLayout built (all zero before).
const HeapLayout& GetHeapLayout();
// The heap for a layout entry.
QvHeap* HeapForLayoutIndex(int index);
// True when the address lies in one of the two arenas the layout covers.
bool HeapLayoutHoldsAddress(const void* p);
