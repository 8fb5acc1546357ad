#include "base/memory/GeneralAllocator.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "base/memory/AsanPoison.h"
#include "platform/os/os.h"

namespace Qv {
namespace Allocator {

// ---- The lock -----------------------------------------------------------------------------------

void* VxaMutexCreate(void* buffer) {
  OSMutex* mutex = new (buffer) OSMutex;
  OSInitMutex(mutex);
  return mutex;
}
void VxaMutexDestroy(void* mutex) { (void)mutex; }
void VxaMutexLock(void* mutex) { OSLockMutex(static_cast<OSMutex*>(mutex)); }
void VxaMutexUnlock(void* mutex) { OSUnlockMutex(static_cast<OSMutex*>(mutex)); }
int VxaMutexGetLockCount(void* mutex) { return static_cast<OSMutex*>(mutex)->count; }

// ---- Chunks -------------------------------------------------------------------------------------

namespace {

using Chunk = GeneralAllocator::Chunk;

constexpr uint32_t kPrevInUse = 1u;
constexpr uint32_t kIsMapped = 2u;
constexpr uint32_t kFastFlags = 4u | 0x80000000u;
constexpr uint32_t kSizeMask = 0x7FFFFFF8u;
constexpr uint32_t kChunkOverhead = 8;  // prior-size and size words before the payload
constexpr uint32_t kFenceSize = 8;
constexpr uint32_t kCoreHeaderSize =
    64;                                // the core block header, rounded up to keep chunks aligned
constexpr uint32_t kSmallLimit = 512;  // chunks below this size have one bin per size
constexpr int kUnsortedBin = 1;
constexpr uint32_t kMaxFastRequest = 80;
constexpr uint32_t kTrimTriggerSize = 65536;
constexpr uint32_t kTopSearchSize = 8192;
constexpr uint32_t kLinkBaseSlack = 4096;  // keeps chunk links above the bin-head links

constexpr int32_t kDefaultOptions[GeneralAllocator::kOptionCount] = {
    0,        // unused
    1,        // 1 locking
    0,        // 2 high fence
    1,        // 3 core extension
    8388608,  // 4 core increment
    2097152,  // 5 core trim size
    64,       // 6 largest fast-bin request
    262144,   // 7 trim threshold
    65536,    // 8 trim pad
    131072,   // 9
    65536,    // 10
    0,        // 11
    0,        // 12
    256,      // 13 malloc-failure retry limit
    1,        // 14 fast bins
};

QV_NO_ASAN inline uint32_t SizeOf(const Chunk* c) { return c->size & kSizeMask; }
QV_NO_ASAN inline Chunk* Offset(const void* c, uint32_t n) {
  return reinterpret_cast<Chunk*>(const_cast<char*>(static_cast<const char*>(c)) + n);
}
QV_NO_ASAN inline Chunk* NextOf(const Chunk* c) { return Offset(c, SizeOf(c)); }
QV_NO_ASAN inline Chunk* PrevOf(const Chunk* c) {
  return reinterpret_cast<Chunk*>(const_cast<char*>(reinterpret_cast<const char*>(c)) -
                                  c->prevSize);
}
QV_NO_ASAN inline bool InUse(const Chunk* c) { return (NextOf(c)->size & kPrevInUse) != 0; }
QV_NO_ASAN inline void SetInUse(Chunk* c) { NextOf(c)->size |= kPrevInUse; }
QV_NO_ASAN inline void SetFoot(Chunk* c, uint32_t size) { Offset(c, size)->prevSize = size; }
// Cuts a chunk of front + rest bytes after its first `front` bytes: the front keeps its
// previous-in-use flag, the back becomes a chunk of its own that follows one in use, with its foot
// written. Returns the back.
QV_NO_ASAN inline Chunk* Split(Chunk* c, uint32_t front, uint32_t rest) {
  Chunk* back = Offset(c, front);
  c->size = front | (c->size & kPrevInUse);
  back->size = rest | kPrevInUse;
  SetFoot(back, rest);
  return back;
}
inline void* PayloadOf(Chunk* c) { return reinterpret_cast<char*>(c) + kChunkOverhead; }
inline Chunk* ChunkOf(const void* p) {
  return reinterpret_cast<Chunk*>(const_cast<char*>(static_cast<const char*>(p)) - kChunkOverhead);
}
inline bool IsFence(const Chunk* c) { return SizeOf(c) == kFenceSize; }

constexpr int LargeBinIndex(uint32_t size) {
  if (size < 2112) return 56 + static_cast<int>(size / 64);
  if (size < 10752) return 91 + static_cast<int>(size / 512);
  if (size < 45056) return 110 + static_cast<int>(size / 4096);
  if (size < 163840) return 119 + static_cast<int>(size / 32768);
  const uint32_t index = 124 + size / 262144;
  return index > 126 ? 126 : static_cast<int>(index);
}

// The bins of sizes from 512 up to kBinTableLimit by size / 64 (every large bin's bounds below it
// are multiples of 64): a load in place of the chain of compares, whose outcome follows the
// request sizes and so no pattern a predictor learns.
constexpr uint32_t kBinTableLimit = 131072;
struct LargeBinTable {
  uint8_t index[kBinTableLimit / 64];
  constexpr LargeBinTable() : index() {
    for (uint32_t i = 0; i < kBinTableLimit / 64; ++i)
      index[i] = static_cast<uint8_t>(LargeBinIndex(i * 64));
  }
};
constexpr LargeBinTable kLargeBins;

inline int BinIndex(uint32_t size) {
  if (size < kBinTableLimit) {
    // Small bins by size / 8 and the rest from the table, by a select: sizes on both sides of 512
    // are common.
    const uint32_t small = size >> 3;
    const uint32_t large = kLargeBins.index[size >> 6];
    const uint32_t largeMask = 0u - static_cast<uint32_t>(size >= kSmallLimit);
    return static_cast<int>(small ^ ((small ^ large) & largeMask));
  }
  return LargeBinIndex(size);
}

void* SystemCoreAllocate(void* hint, uint32_t size) {
  void* memory =
      mmap(hint, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return memory == MAP_FAILED ? nullptr : memory;
}

void SystemCoreRelease(void* memory, uint32_t size) { munmap(memory, size); }

uint32_t RoundUpToPage(uint32_t value, uint32_t page) {
  const uint64_t rounded = (uint64_t{value} + page - 1) / page * page;
  return rounded > 0x7FFFF000u ? 0x7FFFF000u : static_cast<uint32_t>(rounded);
}

}  // namespace

struct GeneralAllocator::CoreBlock {
  Chunk* firstChunk;
  uint32_t size;
  uint32_t size2;
  // Flag bytes: zero; may be released when trimming; may be released at shutdown; may be trimmed.
  uint8_t flags[4];
  bool fromSystem;  // taken by core extension: released to the host's allocator
  CoreFreeFunction freeFunction;
  void* freeContext;
  CoreBlock* next;
  CoreBlock* prev;
};
static_assert(sizeof(GeneralAllocator::CoreBlock) <= kCoreHeaderSize, "core header too large");
static_assert(sizeof(OSMutex) <= 32, "the lock buffer holds one OS mutex");

QV_NO_ASAN uint32_t GeneralAllocator::RequestToChunkSize(uint32_t n) {
  const uint32_t c = (n + 11u) & ~7u;
  return c < kMinChunkSize ? kMinChunkSize : c;
}

// ---- Links --------------------------------------------------------------------------------------
// A link is a distance in 8-byte units: from 8 bytes below the first bin head for a bin head (bin i
// is 2i + 1, below kFirstChunkLink), from the link base for a chunk (kFirstChunkLink and above,
// which the base's slack guarantees), or nothing (0, the end of a fast-bin list). Following a link
// picks its base arithmetically; where the code knows it follows or makes a chunk link it uses the
// chunk base alone.

namespace {
constexpr uint32_t kFirstChunkLink = 2 * GeneralAllocator::kBinCount;
static_assert(kLinkBaseSlack / 8 >= kFirstChunkLink, "chunk links stay above the bin-head links");
}  // namespace

QV_NO_ASAN inline uintptr_t GeneralAllocator::BinLinkBase() const {
  return reinterpret_cast<uintptr_t>(m_bins) - 8;
}

QV_NO_ASAN inline GeneralAllocator::Chunk* GeneralAllocator::LinkToChunk(uint32_t link) const {
  // Arithmetic, not a branch: whether a link names a bin head follows no pattern a predictor
  // learns.
  const uintptr_t binMask = uintptr_t{0} - uintptr_t{link < kFirstChunkLink};
  return reinterpret_cast<Chunk*>(m_linkBase + (m_binLinkDelta & binMask) + (uintptr_t{link} << 3));
}

QV_NO_ASAN inline GeneralAllocator::Chunk* GeneralAllocator::ChunkAt(uint32_t link) const {
  return reinterpret_cast<Chunk*>(m_linkBase + (uintptr_t{link} << 3));
}

QV_NO_ASAN void GeneralAllocator::SetLinkBase(uintptr_t base) {
  m_linkBase = base;
  m_binLinkDelta = BinLinkBase() - base;
}

QV_NO_ASAN inline uint32_t GeneralAllocator::ChunkLink(const Chunk* chunk) const {
  return static_cast<uint32_t>((reinterpret_cast<uintptr_t>(chunk) - m_linkBase) >> 3);
}

QV_NO_ASAN inline GeneralAllocator::Chunk* GeneralAllocator::BinAt(int index) const {
  return const_cast<Chunk*>(&m_bins[index]);
}

QV_NO_ASAN inline void GeneralAllocator::Unlink(Chunk* chunk) {
  const uint32_t fdLink = chunk->fd;
  const uint32_t bkLink = chunk->bk;
  LinkToChunk(fdLink)->bk = bkLink;
  LinkToChunk(bkLink)->fd = fdLink;
}

// Takes out the last chunk of a bin (whose forward link is the bin head). A bin's bitmap bit is set
// when a chunk is filed into it; taking its last chunk here clears the bit at once, by arithmetic
// rather than a branch (whether a bin empties follows the request sizes, which no predictor
// learns). The search for the next non-empty bin clears the bits of bins that emptied otherwise (a
// free that coalesces takes its neighbours out of their bins).
QV_NO_ASAN inline void GeneralAllocator::UnlinkLast(int bin, Chunk* chunk) {
  const uint32_t bkLink = chunk->bk;
  BinAt(bin)->bk = bkLink;
  LinkToChunk(bkLink)->fd = BinLink(bin);
  const uint32_t emptied = static_cast<uint32_t>(bkLink == BinLink(bin));
  m_binMap[bin >> 5] &= ~(emptied << (bin & 31));
}

QV_NO_ASAN inline void GeneralAllocator::InsertBetween(uint32_t beforeLink, uint32_t afterLink,
                                                       Chunk* chunk) {
  const uint32_t link = ChunkLink(chunk);
  chunk->bk = beforeLink;
  chunk->fd = afterLink;
  LinkToChunk(beforeLink)->fd = link;
  LinkToChunk(afterLink)->bk = link;
}

QV_NO_ASAN inline void GeneralAllocator::InsertFront(int bin, Chunk* chunk) {
  Chunk* head = BinAt(bin);
  const uint32_t firstLink = head->fd;
  const uint32_t link = ChunkLink(chunk);
  chunk->bk = BinLink(bin);
  chunk->fd = firstLink;
  LinkToChunk(firstLink)->bk = link;
  head->fd = link;
}

// ---- Construction and state ---------------------------------------------------------------------

QV_NO_ASAN GeneralAllocator::GeneralAllocator(void* core, uint32_t coreSize, bool mayFreeCore,
                                              bool mayTrimCore, CoreFreeFunction coreFree,
                                              void* coreFreeContext)
    : m_initialized(0),
      m_fastBinWord(0),
      m_fastBinsEnabled(1),
      m_fastBins(),
      m_fastBinMask(0),
      m_bins(),
      m_top(nullptr),
      m_lastRemainder(nullptr),
      m_coreList(nullptr),
      m_binMap(),
      m_options(),
      m_pageSize(kPageSize),
      m_name(),
      m_heapID(0),
      m_lock(nullptr),
      m_lockBuffer(),
      m_debugFill{0xDD, 0xDE, 0xCD, 0xAB, 0xFE},
      m_assertionFunction(nullptr),
      m_assertionContext(nullptr),
      m_traceFunction(nullptr),
      m_traceContext(nullptr),
      m_mallocFailureFunction(nullptr),
      m_mallocFailureContext(nullptr),
      m_runtimeFreeMem(0),
      m_linkBase(0),
      m_binLinkDelta(0) {
  SetLinkBase(0);
  for (int i = 0; i < kOptionCount; ++i) m_options[i] = kDefaultOptions[i];
  Init(core, coreSize, mayFreeCore, mayTrimCore, coreFree, coreFreeContext);
}

QV_NO_ASAN GeneralAllocator::~GeneralAllocator() { Shutdown(); }

QV_NO_ASAN void GeneralAllocator::InitState() {
  m_initialized = 1;
  if (!m_lock) m_lock = VxaMutexCreate(m_lockBuffer);
  m_options[kOptionLocking] = 1;
  for (int i = 0; i < kBinCount; ++i) {
    Chunk* head = BinAt(i);
    head->prevSize = 0;
    head->size = 0;
  }
  EmptyBins();
  m_coreList = nullptr;
  m_fastBinWord = 0;
  SetFastLimit(static_cast<uint32_t>(m_options[kOptionMaxFastBinRequest]));
}

// Every bin and fast bin empty, the top the unsorted bin's head (no memory), nothing free.
QV_NO_ASAN void GeneralAllocator::EmptyBins() {
  for (Chunk*& fast : m_fastBins) fast = nullptr;
  m_fastBinMask = 0;
  for (int i = 0; i < kBinCount; ++i) {
    Chunk* head = BinAt(i);
    head->fd = head->bk = BinLink(i);
  }
  for (uint32_t& word : m_binMap) word = 0;
  m_top = BinAt(kUnsortedBin);
  m_lastRemainder = nullptr;
  m_runtimeFreeMem = 0;
}

QV_NO_ASAN bool GeneralAllocator::Init(void* core, uint32_t coreSize, bool mayFreeCore,
                                       bool mayTrimCore, CoreFreeFunction coreFree,
                                       void* coreFreeContext) {
  if (!m_initialized) InitState();
  if (core || coreSize)
    return AddCore(core, coreSize, mayFreeCore, mayTrimCore, coreFree, coreFreeContext);
  return true;
}

QV_NO_ASAN void GeneralAllocator::SetFastLimit(uint32_t requestBytes) {
  if (requestBytes > kMaxFastRequest) requestBytes = kMaxFastRequest;
  const uint32_t limit = requestBytes == 0 ? 8u : RequestToChunkSize(requestBytes);
  m_fastBinWord = limit | (m_fastBinWord & 1u);
}

QV_NO_ASAN void GeneralAllocator::Shutdown() {
  void* lock = m_lock;
  if (lock) VxaMutexLock(lock);
  if (m_initialized) {
    m_initialized = 0;
    if (GetFastBinChunksExist()) ConsolidateFastBins();
    while (m_coreList) {
      CoreBlock* block = m_coreList;
      UnlinkCore(block);
      QvAsanUnpoison(block, block->size);
      if (block->flags[2]) ReleaseCore(block);
    }
    EmptyBins();
  }
  if (lock) {
    m_lock = nullptr;
    VxaMutexUnlock(lock);
    VxaMutexDestroy(lock);
  }
}

// ---- Options and settings -----------------------------------------------------------------------

// A byte count option's value in whole pages, at least one; 0 or less asks for the default.
QV_NO_ASAN uint32_t GeneralAllocator::OptionPages(int option, int32_t value) const {
  uint32_t bytes =
      value <= 0 ? static_cast<uint32_t>(kDefaultOptions[option]) : static_cast<uint32_t>(value);
  if (bytes < m_pageSize) bytes = m_pageSize;
  return RoundUpToPage(bytes, m_pageSize);
}

QV_NO_ASAN bool GeneralAllocator::SetOption(int option, int32_t value) {
  if (option <= 0 || option >= kOptionCount) return false;
  switch (option) {
    case kOptionLocking:
      if (value) {
        if (!m_lock) m_lock = VxaMutexCreate(m_lockBuffer);
      } else if (m_lock) {
        void* lock = m_lock;
        VxaMutexLock(lock);
        m_lock = nullptr;
        VxaMutexUnlock(lock);
        VxaMutexDestroy(lock);
      }
      m_options[option] = value ? 1 : 0;
      return true;
    case kOptionCoreIncrement: {
      m_options[option] = static_cast<int32_t>(OptionPages(option, value));
      if (m_options[kOptionCoreTrimSize] > m_options[option])
        m_options[kOptionCoreTrimSize] = m_options[option];
      return true;
    }
    case kOptionCoreTrimSize: {
      uint32_t bytes = OptionPages(option, value);
      if (bytes > static_cast<uint32_t>(m_options[kOptionCoreIncrement])) {
        bytes = static_cast<uint32_t>(m_options[kOptionCoreIncrement]);
      }
      m_options[option] = static_cast<int32_t>(bytes);
      return true;
    }
    case kOptionMaxFastBinRequest: {
      VxaAutoMutex lock(m_lock);
      if (GetFastBinChunksExist()) ConsolidateFastBins();
      const uint32_t bytes = value < 0 ? 0u : static_cast<uint32_t>(value);
      m_options[option] = static_cast<int32_t>(bytes > kMaxFastRequest ? kMaxFastRequest : bytes);
      SetFastLimit(bytes);
      return true;
    }
    case kOptionFastBins: {
      VxaAutoMutex lock(m_lock);
      if (!value && m_fastBinsEnabled && GetFastBinChunksExist()) ConsolidateFastBins();
      m_fastBinsEnabled = value ? 1 : 0;
      m_options[option] = value ? 1 : 0;
      return true;
    }
    default:
      m_options[option] = value;
      return true;
  }
}

QV_NO_ASAN int32_t GeneralAllocator::GetOption(int option) const {
  if (option <= 0 || option >= kOptionCount) return 0;
  return m_options[option];
}

QV_NO_ASAN void GeneralAllocator::SetAllocatorName(const char* name) {
  size_t i = 0;
  if (name) {
    for (; i < static_cast<size_t>(kNameLength) && name[i]; ++i) m_name[i] = name[i];
  }
  m_name[i] = '\0';
}

QV_NO_ASAN void GeneralAllocator::SetMallocFailureFunction(MallocFailureFunction function,
                                                           void* context) {
  VxaAutoMutex lock(m_lock);
  m_mallocFailureFunction = function;
  m_mallocFailureContext = context;
}

QV_NO_ASAN void GeneralAllocator::SetAssertionFailureFunction(AssertionFailureFunction function,
                                                              void* context) {
  m_assertionFunction = function;
  m_assertionContext = context;
}

QV_NO_ASAN void GeneralAllocator::SetTraceFunction(TraceFunction function, void* context) {
  m_traceFunction = function;
  m_traceContext = context;
}

// ---- Core blocks --------------------------------------------------------------------------------

QV_NO_ASAN bool GeneralAllocator::CoreReachable(const void* core, uint64_t size) const {
  if (!m_linkBase) return true;
  const uintptr_t start = reinterpret_cast<uintptr_t>(core);
  if (start < m_linkBase + kLinkBaseSlack) return false;
  return start - m_linkBase + size < (uint64_t{1} << 35);
}

QV_NO_ASAN void GeneralAllocator::LinkCore(CoreBlock* block) {
  if (!m_coreList) {
    block->next = block->prev = block;
    m_coreList = block;
    return;
  }
  block->next = m_coreList;
  block->prev = m_coreList->prev;
  m_coreList->prev->next = block;
  m_coreList->prev = block;
}

QV_NO_ASAN void GeneralAllocator::UnlinkCore(CoreBlock* block) {
  if (block->next == block) {
    m_coreList = nullptr;
  } else {
    block->prev->next = block->next;
    block->next->prev = block->prev;
    if (m_coreList == block) m_coreList = block->next;
  }
  block->next = block->prev = nullptr;
}

QV_NO_ASAN bool GeneralAllocator::ReleaseCore(CoreBlock* block) {
  if (block->freeFunction) return block->freeFunction(this, block, block->size, block->freeContext);
  if (block->fromSystem) {
    SystemCoreRelease(block, block->size);
    return true;
  }
  return false;
}

QV_NO_ASAN bool GeneralAllocator::AddCore(void* core, uint32_t coreSize, bool mayFreeCore,
                                          bool mayTrimCore, CoreFreeFunction coreFree,
                                          void* coreFreeContext) {
  VxaAutoMutex lock(m_lock);
  if (!m_initialized) InitState();
  if (!core) {
    if (!coreSize) return false;
    return ExtendCore(coreSize);
  }
  if (coreSize < 64) return false;
  coreSize -= coreSize % m_pageSize;
  if (coreSize < m_pageSize) return false;
  if (!CoreReachable(core, coreSize)) return false;

  char* const start = static_cast<char*>(core);
  const uintptr_t firstAddress =
      (reinterpret_cast<uintptr_t>(start) + kCoreHeaderSize + 7) & ~uintptr_t{7};
  const uintptr_t endAddress = (reinterpret_cast<uintptr_t>(start) + coreSize) & ~uintptr_t{7};
  Chunk* first = reinterpret_cast<Chunk*>(firstAddress);
  Chunk* fence1 = reinterpret_cast<Chunk*>(endAddress - 2 * kFenceSize);
  Chunk* fence2 = reinterpret_cast<Chunk*>(endAddress - kFenceSize);
  const uint32_t freeSize =
      static_cast<uint32_t>(reinterpret_cast<uintptr_t>(fence1) - firstAddress);
  if (freeSize < kMinChunkSize) return false;

  if (!m_linkBase)
    SetLinkBase((reinterpret_cast<uintptr_t>(start) & ~uintptr_t{7}) - kLinkBaseSlack);

  CoreBlock* block = reinterpret_cast<CoreBlock*>(start);
  block->firstChunk = first;
  block->size = coreSize;
  block->size2 = coreSize;
  block->flags[0] = 0;
  block->flags[1] = mayFreeCore ? 1 : 0;
  block->flags[2] = mayFreeCore ? 1 : 0;
  block->flags[3] = mayTrimCore ? 1 : 0;
  block->fromSystem = false;
  block->freeFunction = coreFree;
  block->freeContext = coreFreeContext;
  LinkCore(block);

  first->size = freeSize | kPrevInUse;
  fence1->prevSize = freeSize;
  fence1->size = kFenceSize;
  fence2->prevSize = kFenceSize;
  fence2->size = kFenceSize | kPrevInUse;

  if (m_top != BinAt(kUnsortedBin)) InsertFront(kUnsortedBin, m_top);
  m_top = first;
  m_runtimeFreeMem += freeSize;
  QvAsanPoison(core, coreSize);
  return true;
}

// Reads the core list without the lock: every heap and pool free asks this, and the named heaps add
// their one core block at set-up and never add or release one later.
QV_NO_ASAN void* GeneralAllocator::FindCoreBlockForAddress(const void* address) const {
  CoreBlock* block = m_coreList;
  if (!block) return nullptr;
  const uintptr_t a = reinterpret_cast<uintptr_t>(address);
  do {
    const uintptr_t start = reinterpret_cast<uintptr_t>(block);
    if (a >= start && a - start < block->size) return block;
    block = block->next;
  } while (block != m_coreList);
  return nullptr;
}

// Core extension takes page-aligned memory straight from the host's virtual memory, near the first
// core block when there is one, so that its chunks stay within reach of the 32-bit links.
QV_NO_ASAN bool GeneralAllocator::ExtendCore(uint32_t c) {
  const uint64_t needed = uint64_t{c} + kCoreHeaderSize + 2 * kFenceSize + kMinChunkSize + 16;
  if (needed > 0x7FFFF000u) return false;
  uint32_t size = RoundUpToPage(static_cast<uint32_t>(needed), m_pageSize);
  if (size < static_cast<uint32_t>(m_options[kOptionCoreIncrement])) {
    size = static_cast<uint32_t>(m_options[kOptionCoreIncrement]);
  }
  constexpr uintptr_t kHintStep = uintptr_t{1} << 31;
  while (size >= needed) {
    for (uintptr_t attempt = 0; attempt < 9; ++attempt) {
      void* hint = (m_linkBase && attempt < 8)
                       ? reinterpret_cast<void*>(m_linkBase + (attempt + 1) * kHintStep)
                       : nullptr;
      void* memory = SystemCoreAllocate(hint, size);
      if (!memory) break;
      const bool others = m_coreList != nullptr;
      if (CoreReachable(memory, size) && AddCore(memory, size, others, others, nullptr, nullptr)) {
        static_cast<CoreBlock*>(memory)->fromSystem = true;
        return true;
      }
      SystemCoreRelease(memory, size);
    }
    size = size / 4 * 3 / m_pageSize * m_pageSize;
  }
  return false;
}

// ---- Allocation ---------------------------------------------------------------------------------

QV_NO_ASAN inline void GeneralAllocator::FileChunk(Chunk* chunk) {
  const uint32_t size = SizeOf(chunk);
  const int bin = BinIndex(size);
  Chunk* head = BinAt(bin);
  if (size < kSmallLimit || head->fd == BinLink(bin)) {
    InsertFront(bin, chunk);
  } else {
    // Decreasing size from the front: behind the last chunk when smaller than it (its whole size
    // word), otherwise before the first chunk that is not larger.
    const uint32_t lastLink = head->bk;
    if (size < ChunkAt(lastLink)->size) {
      InsertBetween(lastLink, BinLink(bin), chunk);
    } else {
      uint32_t fwdLink = head->fd;
      Chunk* fwd = ChunkAt(fwdLink);
      while (SizeOf(fwd) > size) {
        fwdLink = fwd->fd;
        fwd = LinkToChunk(fwdLink);
      }
      InsertBetween(fwd->bk, fwdLink, chunk);
    }
  }
  MarkBin(bin);
}

// Hands out the front c bytes of a chunk taken out of its bin; a remainder of 16 bytes or more
// becomes the unsorted bin's only chunk. Only called once the unsorted bin has been drained, so the
// remainder is linked to the bin head alone.
QV_NO_ASAN inline void* GeneralAllocator::SplitTaken(Chunk* chunk, uint32_t c, bool lastRemainder) {
  const uint32_t size = SizeOf(chunk);
  const uint32_t rest = size - c;
  if (rest >= kMinChunkSize) {
    Chunk* remainder = Split(chunk, c, rest);
    const uint32_t link = ChunkLink(remainder);
    Chunk* unsorted = BinAt(kUnsortedBin);
    unsorted->fd = unsorted->bk = link;
    remainder->fd = remainder->bk = BinLink(kUnsortedBin);
    if (lastRemainder) m_lastRemainder = remainder;
    m_runtimeFreeMem -= c;
  } else {
    SetInUse(chunk);
    m_runtimeFreeMem -= size;
  }
  return PayloadOf(chunk);
}

QV_NO_ASAN void* GeneralAllocator::MallocInternal(uint32_t n) {
  if (n > kMaxRequest || !m_initialized) return nullptr;
  const uint32_t c = RequestToChunkSize(n);
  const bool small = c < kSmallLimit;
  const int bin = BinIndex(c);
  Chunk* const unsorted = BinAt(kUnsortedBin);
  const uint32_t unsortedLink = BinLink(kUnsortedBin);
  uint32_t failures = 0;
  for (;;) {
    // Fast bins: constant time, no coalescing.
    if (m_fastBinsEnabled && c <= FastLimit()) {
      Chunk*& fast = m_fastBins[c / 8 - 2];
      if (Chunk* victim = fast) {
        fast = victim->fd ? ChunkAt(victim->fd) : nullptr;
        victim->size &= ~kFastFlags;
        m_runtimeFreeMem -= c;
        return PayloadOf(victim);
      }
    }

    if (small) {
      const uint32_t lastLink = BinAt(bin)->bk;
      if (lastLink != BinLink(bin)) {
        Chunk* victim = ChunkAt(lastLink);
        UnlinkLast(bin, victim);
        SetInUse(victim);
        m_runtimeFreeMem -= c;
        return PayloadOf(victim);
      }
    } else if (GetFastBinChunksExist()) {
      ConsolidateFastBins();
    }

    // Drain the unsorted bin from its last chunk: return an exact fit, file everything else. Filing
    // never links into the unsorted bin and nothing else reads it meanwhile, so the chunks taken
    // out are not unlinked one by one: the bin's last link stays in a register and the head is
    // written once, when the drain stops.
    if (uint32_t victimLink = unsorted->bk; victimLink != unsortedLink) {
      do {
        Chunk* victim = ChunkAt(victimLink);
        const uint32_t size = SizeOf(victim);
        const uint32_t nextLink = victim->bk;
        // The only chunk: its predecessor is the bin head.
        if (small && victim == m_lastRemainder && nextLink == unsortedLink &&
            size > c + kMinChunkSize) {
          Chunk* remainder = Split(victim, c, size - c);
          unsorted->fd = unsorted->bk = ChunkLink(remainder);
          remainder->fd = remainder->bk = unsortedLink;
          m_lastRemainder = remainder;
          m_runtimeFreeMem -= c;
          return PayloadOf(victim);
        }
        if (size == c) {
          unsorted->bk = nextLink;
          LinkToChunk(nextLink)->fd = unsortedLink;
          SetInUse(victim);
          m_runtimeFreeMem -= c;
          return PayloadOf(victim);
        }
        FileChunk(victim);
        victimLink = nextLink;
      } while (victimLink != unsortedLink);
      unsorted->fd = unsorted->bk = unsortedLink;
    }

    // A large request: the smallest chunk of its own bin that fits, unless even its first (largest)
    // chunk is too small.
    if (!small) {
      Chunk* head = BinAt(bin);
      const uint32_t firstLink = head->fd;
      if (firstLink != BinLink(bin) && SizeOf(ChunkAt(firstLink)) >= c) {
        Chunk* victim = ChunkAt(head->bk);
        while (SizeOf(victim) < c) victim = ChunkAt(victim->bk);
        Unlink(victim);
        return SplitTaken(victim, c, false);
      }
    }

    // The next non-empty bin up, found through the bitmap; a bin found empty has its bit cleared.
    for (int index = bin + 1; index < kBinCount;) {
      const uint32_t word = m_binMap[index >> 5] & (~0u << (index & 31));
      if (!word) {
        index = (index | 31) + 1;
        continue;
      }
      index = (index & ~31) + __builtin_ctz(word);
      const uint32_t lastLink = BinAt(index)->bk;
      if (lastLink == BinLink(index)) {
        m_binMap[index >> 5] &= ~(1u << (index & 31));
        ++index;
        continue;
      }
      Chunk* victim = ChunkAt(lastLink);
      UnlinkLast(index, victim);
      return SplitTaken(victim, c, small);
    }

    // The top chunk.
    const uint32_t topSize = SizeOf(m_top);
    if (topSize >= c + kMinChunkSize) {
      Chunk* victim = m_top;
      m_top = Split(victim, c, topSize - c);
      m_runtimeFreeMem -= c;
      return PayloadOf(victim);
    }
    if (GetFastBinChunksExist()) {
      ConsolidateFastBins();
      continue;
    }

    if (m_options[kOptionCoreExtension] && !m_mallocFailureFunction) {
      if (ExtendCore(c)) continue;
      return nullptr;
    }

    // Out of memory: the failure callback may free some and ask for another try. The lock is
    // released completely around it so that it may take other locks and free memory in any heap.
    if (!m_mallocFailureFunction) return nullptr;
    if (++failures >= static_cast<uint32_t>(m_options[kOptionMallocFailureRetryLimit]))
      return nullptr;
    const int depth = m_lock ? VxaMutexGetLockCount(m_lock) : 0;
    void* lock = m_lock;
    for (int i = 0; i < depth; ++i) VxaMutexUnlock(lock);
    const bool retry = m_mallocFailureFunction(this, n, n + 64, m_mallocFailureContext);
    for (int i = 0; i < depth; ++i) VxaMutexLock(lock);
    if (!retry) return nullptr;
  }
}

QV_NO_ASAN GeneralAllocator::Chunk* GeneralAllocator::TakeExactAligned(uint32_t c,
                                                                       uint32_t alignment,
                                                                       uint32_t offset) {
  const int bins[2] = {kUnsortedBin, BinIndex(c)};
  for (int bin : bins) {
    Chunk* head = BinAt(bin);
    for (Chunk* chunk = LinkToChunk(head->fd); chunk != head; chunk = LinkToChunk(chunk->fd)) {
      if (SizeOf(chunk) != c) continue;
      if ((reinterpret_cast<uintptr_t>(PayloadOf(chunk)) + offset) & (alignment - 1)) continue;
      Unlink(chunk);
      SetInUse(chunk);
      m_runtimeFreeMem -= c;
      return chunk;
    }
  }
  return nullptr;
}

QV_NO_ASAN void* GeneralAllocator::MallocAlignedInternal(uint32_t n, uint32_t alignment,
                                                         uint32_t offset, int flags) {
  if (alignment <= 8 && offset == 0) return MallocInternal(n);
  if (n > kMaxRequest || alignment > 0x10000000u || offset > 0x10000000u) return nullptr;
  uint32_t align = 16;
  while (align < alignment) align <<= 1;
  offset = (offset + 7) & ~7u;
  const uint32_t c = RequestToChunkSize(n);

  if (flags & kFlagExactFit) {
    if (Chunk* exact = TakeExactAligned(c, align, offset)) return PayloadOf(exact);
  }

  const uint64_t request = uint64_t{offset} + c + align + 16;
  if (request > kMaxRequest) return nullptr;
  void* raw = MallocInternal(static_cast<uint32_t>(request));
  if (!raw) return nullptr;
  Chunk* chunk = ChunkOf(raw);

  // Move forward to the first payload where payload + offset is aligned, leaving room for a leading
  // chunk of its own, which is given back.
  const uintptr_t payload = reinterpret_cast<uintptr_t>(raw);
  if ((payload + offset) & (align - 1)) {
    uintptr_t aligned = ((payload + offset + align - 1) & ~uintptr_t{align - 1}) - offset;
    if (aligned - payload < kMinChunkSize) aligned += align;
    const uint32_t lead = static_cast<uint32_t>(aligned - payload);
    Chunk* moved = Split(chunk, lead, SizeOf(chunk) - lead);
    FreeInternal(PayloadOf(chunk));
    chunk = moved;
  }

  // Give back a tail that is larger than a minimum chunk.
  const uint32_t size = SizeOf(chunk);
  if (size > c + kMinChunkSize) {
    const uint32_t tailSize = size - c;
    Chunk* tail = Split(chunk, c, tailSize);
    Chunk* after = NextOf(tail);
    const bool intoTop = after == m_top;
    if (intoTop || !InUse(after)) {
      // Merged with the free chunk after it, or with the top, at once (never through a fast bin).
      if (!intoTop) Unlink(after);
      const uint32_t merged = tailSize + SizeOf(after);
      tail->size = merged | kPrevInUse;
      SetFoot(tail, merged);
      if (intoTop) {
        m_top = tail;
      } else {
        InsertFront(kUnsortedBin, tail);
      }
      m_runtimeFreeMem += tailSize;
    } else {
      FreeInternal(PayloadOf(tail));
    }
  }
  return PayloadOf(chunk);
}

// ---- Release ------------------------------------------------------------------------------------

// Merges a free chunk with its free neighbours and files the result in the top or at the front of
// the unsorted bin; returns the merged chunk.
QV_NO_ASAN inline GeneralAllocator::Chunk* GeneralAllocator::Coalesce(Chunk* chunk) {
  uint32_t size = SizeOf(chunk);
  Chunk* next = Offset(chunk, size);
  if (!(chunk->size & kPrevInUse)) {
    Chunk* prev = PrevOf(chunk);
    size += SizeOf(prev);
    Unlink(prev);
    chunk = prev;
  }
  if (next == m_top) {
    size += SizeOf(next);
    chunk->size = size | kPrevInUse;
    SetFoot(chunk, size);
    m_top = chunk;
    return chunk;
  }
  if (!InUse(next)) {
    size += SizeOf(next);
    Unlink(next);
  } else {
    next->size &= ~kPrevInUse;
  }
  chunk->size = size | kPrevInUse;
  SetFoot(chunk, size);
  InsertFront(kUnsortedBin, chunk);
  return chunk;
}

QV_NO_ASAN void GeneralAllocator::FreeInternal(void* p) {
  if (!p) return;
  Chunk* chunk = ChunkOf(p);
  const uint32_t size = SizeOf(chunk);
  m_runtimeFreeMem += size;
  if (m_fastBinsEnabled && size <= FastLimit()) {
    const uint32_t index = size / 8 - 2;
    Chunk*& fast = m_fastBins[index];
    m_fastBinWord |= 1u;
    m_fastBinMask |= 1u << index;
    chunk->size |= kFastFlags;
    chunk->fd = fast ? ChunkLink(fast) : 0;
    fast = chunk;
    return;
  }
  if (chunk->size & kIsMapped) return;
  Chunk* merged = Coalesce(chunk);
  const uint32_t mergedSize = SizeOf(merged);
  if (mergedSize >= kTrimTriggerSize && IsFence(NextOf(merged)) &&
      mergedSize >= static_cast<uint32_t>(m_options[kOptionTrimThreshold])) {
    TrimCore(static_cast<uint32_t>(m_options[kOptionTrimPad]));
  }
}

QV_NO_ASAN void GeneralAllocator::ConsolidateFastBins() {
  if (!m_fastBinsEnabled) return;
  if (m_fastBinWord == 0) {
    if (!m_initialized) InitState();
    return;
  }
  // Only the bins that took a chunk since the last consolidation, smallest first.
  for (uint32_t mask = m_fastBinMask; mask; mask &= mask - 1) {
    Chunk*& fast = m_fastBins[__builtin_ctz(mask)];
    Chunk* chunk = fast;
    fast = nullptr;
    while (chunk) {
      Chunk* next = chunk->fd ? ChunkAt(chunk->fd) : nullptr;
      chunk->size &= ~kFastFlags;
      Coalesce(chunk);
      chunk = next;
    }
  }
  m_fastBinMask = 0;
  m_fastBinWord &= ~1u;
}

QV_NO_ASAN void GeneralAllocator::ClearFastBins() {
  VxaAutoMutex lock(m_lock);
  ConsolidateFastBins();
}

// Chooses a new top after the block that held it was released: the first free chunk larger than
// 8,192 bytes or the last free chunk before a fence, else the largest free chunk.
QV_NO_ASAN void GeneralAllocator::FindAndSetNewTopChunk() {
  Chunk* best = nullptr;
  bool settled = false;
  CoreBlock* block = m_coreList;
  if (block) {
    do {
      for (Chunk* chunk = block->firstChunk; !settled && !IsFence(chunk); chunk = NextOf(chunk)) {
        if (InUse(chunk)) continue;
        if (SizeOf(chunk) > kTopSearchSize || IsFence(NextOf(chunk))) {
          best = chunk;
          settled = true;
        } else if (!best || SizeOf(chunk) > SizeOf(best)) {
          best = chunk;
        }
      }
      block = block->next;
    } while (!settled && block != m_coreList);
  }
  if (!best) {
    m_top = BinAt(kUnsortedBin);
    return;
  }
  Unlink(best);
  if (m_lastRemainder == best) m_lastRemainder = nullptr;
  m_top = best;
}

QV_NO_ASAN uint32_t GeneralAllocator::TrimCore(uint32_t pad) {
  (void)pad;
  VxaAutoMutex lock(m_lock);
  CoreBlock* block = m_coreList;
  if (!block) return 0;
  uint32_t released = 0;
  // Walk a snapshot of the list: released blocks are unlinked as we go.
  int count = 0;
  do {
    ++count;
    block = block->next;
  } while (block != m_coreList);
  for (int i = 0; i < count && m_coreList; ++i) {
    CoreBlock* current = block;
    block = block->next;
    if (!current->flags[1]) continue;
    Chunk* fence = reinterpret_cast<Chunk*>(
        ((reinterpret_cast<uintptr_t>(current) + current->size) & ~uintptr_t{7}) - 2 * kFenceSize);
    if (fence->size & kPrevInUse) continue;
    Chunk* last = PrevOf(fence);
    if (last != current->firstChunk) continue;
    const bool heldTop = last == m_top;
    if (!heldTop) Unlink(last);
    if (m_lastRemainder == last) m_lastRemainder = nullptr;
    UnlinkCore(current);
    const uint32_t chunkSize = SizeOf(last);
    const uint32_t blockSize = current->size;
    QvAsanUnpoison(current, blockSize);
    if (ReleaseCore(current)) {
      released += blockSize;
      m_runtimeFreeMem -= chunkSize;
      if (heldTop) {
        m_top = BinAt(kUnsortedBin);
        FindAndSetNewTopChunk();
      }
    } else {
      QvAsanPoison(current, blockSize);
      LinkCore(current);
      if (!heldTop) InsertFront(kUnsortedBin, last);
    }
  }
  return released;
}

// ---- Public entry points ------------------------------------------------------------------------

QV_NO_ASAN uint32_t GeneralAllocator::ChunkSizeOf(const void* p) const {
  return SizeOf(ChunkOf(p));
}

QV_NO_ASAN void* GeneralAllocator::Malloc(uint32_t size, int flags) {
  (void)flags;
  VxaAutoMutex lock(m_lock);
  void* p = MallocInternal(size);
  if (p) QvAsanUnpoison(p, size ? size : 1);
  return p;
}

QV_NO_ASAN void* GeneralAllocator::MallocAligned(uint32_t size, uint32_t alignment,
                                                 uint32_t alignmentOffset, int flags) {
  VxaAutoMutex lock(m_lock);
  void* p = MallocAlignedInternal(size, alignment, alignmentOffset, flags);
  if (p) QvAsanUnpoison(p, size ? size : 1);
  return p;
}

QV_NO_ASAN void* GeneralAllocator::Calloc(uint32_t count, uint32_t size, int flags) {
  (void)flags;
  const uint64_t total = uint64_t{count} * size;
  if (total > kMaxRequest) return nullptr;  // a product that does not fit is a failure, not a wrap
  VxaAutoMutex lock(m_lock);
  void* p = MallocInternal(static_cast<uint32_t>(total));
  if (p) {
    const uint32_t chunkSize = ChunkSizeOf(p);
    QvAsanUnpoison(p, chunkSize - 4);
    std::memset(p, 0, chunkSize - 4);
    QvAsanPoison(p, chunkSize);
    QvAsanUnpoison(p, total ? static_cast<size_t>(total) : 1);
  }
  return p;
}

QV_NO_ASAN void GeneralAllocator::Free(void* p) {
  if (!p) return;
  QvAsanCheckLive(p);
  VxaAutoMutex lock(m_lock);
  QvAsanPoison(p, ChunkSizeOf(p));
  FreeInternal(p);
}

QV_NO_ASAN uint32_t GeneralAllocator::GetLargestFreeBlock(bool consolidateFirst) {
  VxaAutoMutex lock(m_lock);
  if (consolidateFirst && GetFastBinChunksExist()) ConsolidateFastBins();
  uint32_t largest = SizeOf(m_top);
  for (int bin = kBinCount - 1; bin > kUnsortedBin; --bin) {
    Chunk* head = BinAt(bin);
    if (head->fd != BinLink(bin)) {
      const uint32_t size = SizeOf(ChunkAt(head->fd));
      if (size > largest) largest = size;
      break;
    }
  }
  Chunk* unsorted = BinAt(kUnsortedBin);
  for (Chunk* chunk = LinkToChunk(unsorted->fd); chunk != unsorted;
       chunk = LinkToChunk(chunk->fd)) {
    if (SizeOf(chunk) > largest) largest = SizeOf(chunk);
  }
  return largest;
}

}  // namespace Allocator
}  // namespace Qv
