// The named heaps. All memory of the program comes from ten of them, each a general allocator over
// one fixed range with a name, an optional parent and an optional sibling. A request that a heap's
// own range cannot satisfy passes to its parent and the parent's ancestors (then to a sibling where
// there is no parent); a request that no heap of the chain can satisfy prints the heap-full report
// and halts. Requests of up to 128 bytes go first to one shared set of sixteen small-block pools,
// whichever heap they name, unless flag 16 is given.
//
//   void* p = MainHeap()->MallocWrapper(size, 0);
//   MainHeap()->Free(p);              // any heap finds the owner of a block of the others
//   T* t = new (TextureHeap()) T;     // objects on a chosen heap; delete them with `delete`
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "base/memory/AllocPoolManager.h"
#include "base/memory/GeneralAllocator.h"
#include "base/memory/ProtectedAllocPool.h"

struct OSThread;

class QvHeap : public Qv::Allocator::GeneralAllocator {
 public:
  // Allocation flags.
  static constexpr int kFlagExactFit = 4;    // an aligned request wants an exact-fit chunk
  static constexpr int kFlagSkipPools = 16;  // do not serve the request from the small-block pools

  // Requests of up to this many bytes may be served by the small-block pools.
  static constexpr uint32_t kMaxPoolRequest = 128;
  static constexpr int kPoolCount = 16;

  QvHeap(const char* name, void* memory, uint32_t size, QvHeap* parent, QvHeap* sibling);
  ~QvHeap();

  // Hands the range to the allocator as its core when both are non-zero.
  bool Init(void* memory, uint32_t size);
  // Switches core extension off: a named heap never grows beyond its range.
  void Clear();

  // The general entry: pools first (unless flag 16), then the heap and its overflow chain. The
  // pools' part is inline, the commonest request of all; the rest is MallocWrapperWhole.
  void* MallocWrapper(uint32_t size, int flags) {
    // The pools exist only once the heap layout is built (they are carved from MainHeap): from
    // then on a request goes to them or straight to the heap and its chain.
    if (AllocPoolManager<ProtectedAllocPool>* pools = s_protectedPoolManager) {
      if (size - 1 < kMaxPoolRequest && !(flags & kFlagSkipPools)) {
        if (void* block = pools->AttemptPoolAlloc(size, 8)) return block;
      } else if (size == 0) {
        return nullptr;
      }
      return Malloc(size, flags);
    }
    return MallocWrapperWhole(size, flags);
  }
  // The heap and its overflow chain, without pools.
  void* Malloc(uint32_t size, int flags);
  void* MallocAlignedWrapper(uint32_t size, uint32_t alignment, uint32_t alignmentOffset,
                             int flags);
  void* MallocAligned(uint32_t size, uint32_t alignment, uint32_t alignmentOffset, int flags);
  // Zero-filled memory; count times size must fit in 32 bits.
  void* CallocWrapper(uint32_t count, uint32_t size, int flags);
  void* Calloc(uint32_t count, uint32_t size, int flags);
  // Gives a block back to its pool or to the heap that holds it; null and unknown blocks are
  // ignored. The pools' part is inline, as in MallocWrapper; the rest is FreeWhole.
  void Free(void* p) {
    if (AllocPoolManager<ProtectedAllocPool>* pools = s_protectedPoolManager) {
      if (ProtectedAllocPool* pool = pools->FindPoolForBlock(p)) {
        pool->Free(p);
        return;
      }
    }
    FreeWhole(p);
  }

  // The heap whose core holds the pointer, searched through parent and sibling links; null if none.
  QvHeap* FindHeapForAddress(const void* p) const;
  // True when the pointer lies in one of this heap's own core blocks.
  bool BlockIsInHeap(const void* p) const;
  // Consolidates the fast-bin chunks, if any.
  void Compact();

  const char* GetName() const { return m_name; }
  QvHeap* GetParent() const { return m_parent; }
  QvHeap* GetSibling() const { return m_sibling; }
  bool IsInitialized() const { return GeneralAllocator::IsInitialized(); }

  // The heap-full report: prints every heap's free memory and halts.
  [[noreturn]] void WarnHeapFull(uint32_t size);

  // Fast bins and failure callbacks of the heaps, then the small-block pools in MainHeap. Called
  // once after every heap has its memory.
  static void InitializeHeapStatics();
  static void AllocatorAssertionFailureFunction(const char* message, void* context);

  // The small-block pools; null until InitializeHeapStatics.
  static AllocPoolManager<ProtectedAllocPool>* s_protectedPoolManager;
  static uint8_t s_nNextHeapID;
  static uint32_t s_poolBlocks[kPoolCount];
  static uint32_t s_WarnHeapFullCount;
  static uint32_t s_WarnHeapFullFirstSize;
  static uint32_t s_WarnHeapFullLastSize;
  static double s_WarnHeapFullFirstTime;
  static double s_WarnHeapFullLastTime;
  static OSThread* s_WarnHeapFullFirstThread;
  static OSThread* s_WarnHeapFullLastThread;

 protected:
  // The small-block pools' answer to a request of up to 128 bytes (null when they may not or cannot
  // serve it: flag 16, a larger size, no pools yet, or every candidate pool empty).
  static void* FromPools(uint32_t size, uint32_t alignment, int flags);

 private:
  // MallocWrapper before the pools exist: builds the heap layout on the first request, and with it
  // the pools, then serves the request as MallocWrapper does.
  void* MallocWrapperWhole(uint32_t size, int flags);
  // Free for a block of no pool: the heap that holds it, if any.
  void FreeWhole(void* p);

  // Runs attempt(heap) on this heap and then along its overflow chain; the heap-full report when no
  // heap of the chain serves it.
  template <class Attempt>
  void* FromChain(uint32_t reportSize, Attempt attempt);

  const char* m_name;
  QvHeap* m_parent;
  QvHeap* m_sibling;
};

// The heap of the vector-UI player: its small requests always try the pools first.
class FPHeap;

// The ten heaps. Each accessor constructs its heap (without memory) on its first call; the heap
// layout gives them their ranges on the first allocation.
QvHeap* MainHeap();
QvHeap* Mem2MainHeap();
QvHeap* ResourceHeap();
QvHeap* AudioHeap();
QvHeap* ShaderHeap();
QvHeap* AnimationHeap();
QvHeap* FlashesHeap();
QvHeap* TextureHeap();
QvHeap* ModelHeap();
FPHeap* KelHeap();

// Objects on a chosen heap: `new (heap) T`, `new (heap) T[n]`. `delete` gives them back (the global
// operator delete finds the owning heap from MainHeap).
void* operator new(std::size_t size, QvHeap* heap);
void* operator new[](std::size_t size, QvHeap* heap);
void* operator new(std::size_t size, std::align_val_t alignment, QvHeap* heap);
void* operator new[](std::size_t size, std::align_val_t alignment, QvHeap* heap);
void operator delete(void* p, QvHeap* heap) noexcept;
void operator delete[](void* p, QvHeap* heap) noexcept;
void operator delete(void* p, std::align_val_t alignment, QvHeap* heap) noexcept;
void operator delete[](void* p, std::align_val_t alignment, QvHeap* heap) noexcept;
// The forms the standard-container allocator uses: MainHeap with the given flags (or alignment).
void* operator new[](std::size_t size, const char* name, int flags, unsigned int debugFlags,
                     const char* file, int line);
void* operator new[](std::size_t size, std::size_t alignment, std::size_t alignmentOffset,
                     const char* name, int flags, unsigned int debugFlags, const char* file,
                     int line);
