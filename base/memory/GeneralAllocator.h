// The boundary-tag allocator under every named heap. It manages one or more core blocks as a
// sequence of chunks, keeps free chunks in size-segregated bins, serves small sizes from fast bins
// without coalescing, splits the top chunk for new memory and, when it runs out, calls a
// malloc-failure callback that may free memory and asks for a retry. Every public operation holds
// the allocator's own recursive lock.
//
// Chunks keep the console's 32-bit boundary tags (prior-size word, size word), are 8-byte aligned
// and their size is a multiple of 8, so a request of n bytes takes a chunk of (n + 11) rounded down
// to 8, at least 16. The links of a free chunk are 32-bit words too: they name a bin head of this
// allocator or a chunk by its distance from the allocator's link base (the first core block), which
// is what lets a 16-byte chunk hold two links on a 64-bit host. All core blocks of one allocator
// therefore lie within 32 GiB above its first core block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/os/OSFastPath.h"

namespace Qv {
namespace Allocator {

// The allocator's lock: a recursive OS mutex built in a caller's buffer.
void* VxaMutexCreate(void* buffer);
void VxaMutexDestroy(void* mutex);
void VxaMutexLock(void* mutex);
void VxaMutexUnlock(void* mutex);
int VxaMutexGetLockCount(void* mutex);

class GeneralAllocator {
 public:
  // Called with the lock fully released; true asks the allocator to try again.
  typedef bool (*MallocFailureFunction)(GeneralAllocator* allocator, uint32_t size,
                                        uint32_t sizePlus64, void* context);
  typedef void (*AssertionFailureFunction)(const char* message, void* context);
  typedef void (*TraceFunction)(const char* message, void* context);
  // Gives a core block back to whoever provided it; false refuses.
  typedef bool (*CoreFreeFunction)(GeneralAllocator* allocator, void* core, uint32_t size,
                                   void* context);

  enum Option : int {
    kOptionLocking = 1,
    kOptionHighFence = 2,
    kOptionCoreExtension = 3,
    kOptionCoreIncrement = 4,
    kOptionCoreTrimSize = 5,
    kOptionMaxFastBinRequest = 6,
    kOptionTrimThreshold = 7,
    kOptionTrimPad = 8,
    kOptionReserved9 = 9,
    kOptionReserved10 = 10,
    kOptionReserved11 = 11,
    kOptionReserved12 = 12,
    kOptionMallocFailureRetryLimit = 13,
    kOptionFastBins = 14,
  };

  // Allocation flag: an aligned request wants a chunk of exactly the requested size.
  static constexpr int kFlagExactFit = 4;

  static constexpr uint32_t kPageSize = 4096;
  static constexpr uint32_t kMinChunkSize = 16;
  static constexpr uint32_t kMaxRequest = 0x7FFFFF00u;  // larger requests fail at once
  static constexpr int kBinCount = 128;
  static constexpr int kFastBinCount = 10;
  static constexpr int kOptionCount = 15;
  static constexpr int kNameLength = 64;

  // The chunk size that serves a request of n bytes: (n + 11) rounded down to 8, at least 16.
  static uint32_t RequestToChunkSize(uint32_t n);

  explicit GeneralAllocator(void* core = nullptr, uint32_t coreSize = 0, bool mayFreeCore = false,
                            bool mayTrimCore = false, CoreFreeFunction coreFree = nullptr,
                            void* coreFreeContext = nullptr);
  ~GeneralAllocator();
  GeneralAllocator(const GeneralAllocator&) = delete;
  GeneralAllocator& operator=(const GeneralAllocator&) = delete;

  bool Init(void* core, uint32_t coreSize, bool mayFreeCore, bool mayTrimCore,
            CoreFreeFunction coreFree, void* coreFreeContext);
  void Shutdown();
  bool IsInitialized() const { return m_initialized != 0; }

  void* Malloc(uint32_t size, int flags = 0);
  void* MallocAligned(uint32_t size, uint32_t alignment, uint32_t alignmentOffset = 0,
                      int flags = 0);
  void* Calloc(uint32_t count, uint32_t size, int flags = 0);
  void Free(void* p);

  bool AddCore(void* core, uint32_t coreSize, bool mayFreeCore, bool mayTrimCore,
               CoreFreeFunction coreFree, void* coreFreeContext);
  // The core block whose range holds the address (its start), or null.
  void* FindCoreBlockForAddress(const void* address) const;
  uint32_t GetLargestFreeBlock(bool consolidateFirst);
  // The sum of the sizes of all free chunks, fast-bin chunks included.
  int64_t GetRuntimeFreeMem() const { return m_runtimeFreeMem; }

  bool SetOption(int option, int32_t value);
  int32_t GetOption(int option) const;

  void SetAllocatorName(const char* name);
  const char* GetAllocatorName() const { return m_name; }
  void SetHeapID(uint8_t id) { m_heapID = id; }
  uint8_t GetHeapID() const { return m_heapID; }
  void SetMallocFailureFunction(MallocFailureFunction function, void* context);
  void SetAssertionFailureFunction(AssertionFailureFunction function, void* context);
  void SetTraceFunction(TraceFunction function, void* context);

  bool GetFastBinChunksExist() const { return (m_fastBinWord & 1u) != 0; }
  // Consolidates every fast-bin chunk with its free neighbours.
  void ClearFastBins();
  // Releases whole free core blocks that may be freed; returns the bytes released.
  uint32_t TrimCore(uint32_t pad);

  // Holds a lock for a scope; nothing when the lock is null. The lock is the OS mutex that
  // VxaMutexCreate builds; every request takes it, so the scope locks and unlocks it in place
  // (the OS mutex's own fast steps; OSLockMutex and OSUnlockMutex where those do not apply).
  class VxaAutoMutex {
   public:
    explicit VxaAutoMutex(void* mutex) : m_scope(static_cast<OSMutex*>(mutex)) {}
    VxaAutoMutex(const VxaAutoMutex&) = delete;
    VxaAutoMutex& operator=(const VxaAutoMutex&) = delete;

   private:
    OSFastPath::MutexScope m_scope;
  };

 protected:
  void* GetLock() const { return m_lock; }

 public:
  // Boundary tags of a chunk; the payload starts after the first two words. A bin head has the same
  // shape so that it can stand in as a chunk.
  struct Chunk {
    uint32_t prevSize;  // size of the previous chunk while that one is free
    uint32_t size;      // size | flags
    uint32_t fd;        // bin links while free
    uint32_t bk;
  };
  struct CoreBlock;

 private:
  // Links of free chunks (see the comment at the top).
  Chunk* LinkToChunk(uint32_t link) const;       // any link but 0
  Chunk* ChunkAt(uint32_t link) const;           // a link known to name a chunk
  uint32_t ChunkLink(const Chunk* chunk) const;  // a chunk of a core block
  static constexpr uint32_t BinLink(int index) { return 2 * static_cast<uint32_t>(index) + 1; }
  uintptr_t BinLinkBase() const;
  void SetLinkBase(uintptr_t base);
  Chunk* BinAt(int index) const;

  uint32_t FastLimit() const { return m_fastBinWord & ~7u; }
  void InitState();
  void EmptyBins();
  uint32_t OptionPages(int option, int32_t value) const;
  void* MallocInternal(uint32_t n);
  void* MallocAlignedInternal(uint32_t n, uint32_t alignment, uint32_t offset, int flags);
  void FreeInternal(void* p);
  void ConsolidateFastBins();
  Chunk* Coalesce(Chunk* chunk);
  Chunk* TakeExactAligned(uint32_t c, uint32_t alignment, uint32_t offset);
  void* SplitTaken(Chunk* chunk, uint32_t c, bool lastRemainder);
  bool ExtendCore(uint32_t c);
  void FindAndSetNewTopChunk();
  void FileChunk(Chunk* chunk);
  void InsertFront(int bin, Chunk* chunk);
  void InsertBetween(uint32_t beforeLink, uint32_t afterLink, Chunk* chunk);
  void Unlink(Chunk* chunk);
  void UnlinkLast(int bin, Chunk* chunk);
  void MarkBin(int index) { m_binMap[index >> 5] |= 1u << (index & 31); }
  void SetFastLimit(uint32_t requestBytes);
  bool CoreReachable(const void* core, uint64_t size) const;
  bool ReleaseCore(CoreBlock* block);
  void UnlinkCore(CoreBlock* block);
  void LinkCore(CoreBlock* block);
  uint32_t ChunkSizeOf(const void* p) const;

  uint8_t m_initialized;
  uint32_t m_fastBinWord;  // largest fast chunk size; bit 0: fast-bin chunks exist
  uint8_t m_fastBinsEnabled;
  Chunk* m_fastBins[kFastBinCount];
  uint32_t m_fastBinMask;  // bit i: fast bin i took a chunk since the last consolidation
  alignas(8) Chunk m_bins[kBinCount];  // bin 1 is the unsorted bin
  Chunk* m_top;
  Chunk* m_lastRemainder;
  CoreBlock* m_coreList;  // circular list of core blocks
  uint32_t m_binMap[4];
  int32_t m_options[kOptionCount];
  uint32_t m_pageSize;
  char m_name[kNameLength + 1];
  uint8_t m_heapID;
  void* m_lock;
  alignas(8) unsigned char m_lockBuffer[32];
  uint8_t m_debugFill[5];
  AssertionFailureFunction m_assertionFunction;
  void* m_assertionContext;
  TraceFunction m_traceFunction;
  void* m_traceContext;
  MallocFailureFunction m_mallocFailureFunction;
  void* m_mallocFailureContext;
  int64_t m_runtimeFreeMem;
  uintptr_t m_linkBase;      // 0 until the first core block is added
  uintptr_t m_binLinkDelta;  // BinLinkBase() - m_linkBase
};

}  // namespace Allocator
}  // namespace Qv
