// The player's pool manager. Small requests are carved from large pools that come from the host's
// allocation callback (gKelFuncs slot 0) and recycled through one free list per size class;
// requests above the largest size class go to the host one by one (optionally with a two-pointer
// header that keeps them in a list). Pool memory goes back to the host only when the manager is
// destroyed.
//
// On this 64-bit host every size class is a multiple of 8 bytes (kPoolGrain) so that blocks holding
// pointers stay aligned; the free-list link inside a free block is a pointer, so the smallest block
// is at least the link's offset + 8.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t kPoolGrain = 8;

// The header at the start of every pool taken from the host.
struct _TAVRA_MemPool {
  _TAVRA_MemPool* m_next;  // the next older pool, null for the oldest
  uint32_t m_capacity;     // bytes usable after the header
  uint32_t m_remaining;    // bytes not yet handed out

  void SetupPool(_TAVRA_MemPool* next, uint32_t hostSize);
  bool CanFitBytes(uint32_t n) const { return m_remaining >= n; }
  char* ConsumeBytes(uint32_t n);
  char* GetFirstItem() { return reinterpret_cast<char*>(this + 1); }
  char* GetUsedEnd() { return GetFirstItem() + (m_capacity - m_remaining); }
  bool PtrIsInThisPool(const void* p);
  _TAVRA_MemPool* GetNextPool() const { return m_next; }
};
static_assert(sizeof(_TAVRA_MemPool) % kPoolGrain == 0);

// The header in front of every tracked outside block.
struct _OutsideAllocationT {
  _OutsideAllocationT* m_next;  // older block
  _OutsideAllocationT* m_prev;  // newer block
};

class TAVRA_PoolManager {
 public:
  TAVRA_PoolManager(uint32_t initialSize, uint32_t growSize, uint32_t minAllocation,
                    uint32_t maxAllocation, uint8_t nextOffset, bool storeSize, uint8_t sizeOffset,
                    bool trackOutside);
  virtual ~TAVRA_PoolManager();

  // Null only when the host has no memory left.
  void* Allocate(uint32_t size);
  // True when the block went onto a free list, false when it went back to the host. The size must
  // be the one the block was allocated with.
  bool Deallocate(void* block, uint32_t size);

  void* GetFirstOutsideAllocation() const;
  void* GetNextOutsideAllocation(const void* p) const;
  static uint32_t GetStructOverHead() { return sizeof(_OutsideAllocationT); }

  uint32_t ToNextValidSize(uint32_t size) const;
  void* ConsumeFreeBlockBySize(uint32_t roundedSize);
  void AddFreeBlockBySize(void* block, uint32_t roundedSize);

  int32_t GetAllocationCount() const { return m_allocationCount; }
  uint32_t GetFreeBlockCount() const { return m_freeBlockCount; }
  uint32_t GetMinAllocation() const { return m_minAllocation; }
  uint32_t GetMaxAllocation() const { return m_maxAllocation; }
  uint32_t GetPoolCount() const;
  _TAVRA_MemPool* GetCurrentPool() const { return m_currentPool; }
  bool IsInPools(const void* p) const { return FindPool(p) != nullptr; }

  // Managers come from the host's allocation callback, not from a pool.
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p, size_t size);

 protected:
  _TAVRA_MemPool* FindPool(const void* p) const;
  uint32_t FreeListBytes() const { return (m_maxAllocation / kPoolGrain + 1) * sizeof(void*); }

  void** m_freeLists;
  _TAVRA_MemPool* m_currentPool;
  uint32_t m_growSize;
  uint32_t m_maxAllocation;
  uint8_t m_nextOffset;
  uint8_t m_sizeOffset;
  uint32_t m_minAllocation;
  bool m_storeSize;
  bool m_trackOutside;
  _OutsideAllocationT* m_outsideHead;
  int32_t m_allocationCount;
  uint32_t m_freeBlockCount;
};

// The pool managers of the player: the non-collected one serves every player object that is not a
// script value, the collected one the garbage-collected script values.
class KelValueGC_PoolManager;
extern TAVRA_PoolManager* gpNonGCPoolManager;
extern KelValueGC_PoolManager* gpGCPoolManager;

// The host's allocation callbacks (slots 0, 1 and 2 of gKelFuncs).
void* KelHostAllocate(unsigned long size);
void KelHostFree(void* p);
void KelHostFreeSized(void* p, unsigned long size);
