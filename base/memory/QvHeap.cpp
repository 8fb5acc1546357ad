/*
 * Serves memory requests on a set of linked named heaps. A small request tries the shared pools
 * first; what they do not serve goes to the heap's own allocator, then along its links until a
 * heap has room, and the last one reports itself full and halts the program. The heaps start out
 * empty, made by their accessors on first use, and the first allocation has the layout built,
 * which gives them their ranges and the pools. Frees search the links by address to find the
 * owner.
 */
#include "base/memory/QvHeap.h"

#include <atomic>
#include <cstring>
#include <new>

#include "base/Printf.h"
#include "base/core/EClock.h"
#include "base/memory/AllocPoolManager.h"
#include "base/memory/FPHeap.h"
#include "base/memory/HeapFreeMemory.h"
#include "base/memory/HeapLayout.h"
#include "base/memory/ProtectedAllocPool.h"
#include "base/thread/EAutoMutex.h"
#include "base/thread/EThread.h"
#include "platform/os/os.h"

AllocPoolManager<ProtectedAllocPool>* QvHeap::s_protectedPoolManager = nullptr;
uint8_t QvHeap::s_nNextHeapID = 1;
// Block counts for InitAllocPools. A list shorter than kPoolCount would still compile and leave
// the last entries at 0.
uint32_t QvHeap::s_poolBlocks[kPoolCount] = {30000, 44000, 80000, 28000, 6500, 20000, 7250, 7000,
                                             600,   1000,  3800,  4500,  500,  900,   150,  3100};
uint32_t QvHeap::s_WarnHeapFullCount = 0;
uint32_t QvHeap::s_WarnHeapFullFirstSize = 0;
uint32_t QvHeap::s_WarnHeapFullLastSize = 0;
double QvHeap::s_WarnHeapFullFirstTime = 0.0;
double QvHeap::s_WarnHeapFullLastTime = 0.0;
OSThread* QvHeap::s_WarnHeapFullFirstThread = nullptr;
OSThread* QvHeap::s_WarnHeapFullLastThread = nullptr;

namespace {

// The one-time memory-manager initialiser: the first allocation builds the heap layout. The layout
// is never taken down, so once seen built it need not be asked again; a thread that sees the flag
// also sees the heaps it built.
std::atomic<bool> s_layoutSeen{false};

inline void EnsureHeapLayout() {
  if (__builtin_expect(!s_layoutSeen.load(std::memory_order_acquire), 0)) {
    // Someone may have called InitHeapLayout directly, so a clear flag does not prove that the
    // layout is missing.
    if (!HeapLayoutIsBuilt()) InitHeapLayout();
    s_layoutSeen.store(true, std::memory_order_release);
  }
}

}  // namespace

// ---- The heap object ----------------------------------------------------------------------------

QvHeap::QvHeap(const char* name, void* memory, uint32_t size, QvHeap* parent, QvHeap* sibling)
    : GeneralAllocator(), m_name(name), m_parent(parent), m_sibling(sibling) {
  Clear();
  SetHeapID(s_nNextHeapID++);
  Init(memory, size);
  SetAllocatorName(name);
}

QvHeap::~QvHeap() = default;

bool QvHeap::Init(void* memory, uint32_t size) {
  if (memory && size) return GeneralAllocator::Init(memory, size, false, false, nullptr, nullptr);
  // No memory yet counts as success: NamedHeap constructs its heaps with null and 0, and they get
  // their range later.
  return true;
}

void QvHeap::Clear() {
  SetOption(kOptionCoreExtension, 0);
  SetOption(kOptionReserved10, 0);
}

void* QvHeap::FromPools(uint32_t size, uint32_t alignment, int flags) {
  // Null here is no failure, only word to go on to a heap. The heap asked plays no part in the
  // choice, as the manager is static.
  if (size > kMaxPoolRequest || (flags & kFlagSkipPools) || !s_protectedPoolManager) return nullptr;
  return s_protectedPoolManager->AttemptPoolAlloc(size, alignment);
}

// Every request kind overflows the same way: this heap's own allocator, then its parent and the
// parent's ancestors, or its sibling where there is no parent. The last heap of the chain reports
// the heap full.
template <class Attempt>
void* QvHeap::FromChain(uint32_t reportSize, Attempt attempt) {
  // A request to MainHeap tries MainHeap, Mem2MainHeap and ResourceHeap in turn. Mem2MainHeap also
  // has AudioHeap as sibling, but a heap with a parent never overflows sideways. ResourceHeap has
  // neither link, so it is the one that reports.
  for (QvHeap* heap = this;;) {
    if (void* block = attempt(*heap)) return block;
    QvHeap* const next = heap->m_parent ? heap->m_parent : heap->m_sibling;
    // WarnHeapFull must not return here, as the loop would go on with a null heap.
    if (!next) heap->WarnHeapFull(reportSize);
    heap = next;
  }
}

// Before the pools exist, the first request builds the heap layout, and with it the pools; the
// request then goes through MallocWrapper's own road (straight to the heap while there are none).
void* QvHeap::MallocWrapperWhole(uint32_t size, int flags) {
  EnsureHeapLayout();
  if (s_protectedPoolManager != nullptr) return MallocWrapper(size, flags);
  if (size == 0) return nullptr;
  return Malloc(size, flags);
}

void* QvHeap::Malloc(uint32_t size, int flags) {
  // The qualified call reaches the allocator of this one heap; a plain heap.Malloc would start a
  // new chain at the same heap and recurse without end.
  return FromChain(size, [=](QvHeap& heap) { return heap.GeneralAllocator::Malloc(size, flags); });
}

void* QvHeap::MallocAlignedWrapper(uint32_t size, uint32_t alignment, uint32_t alignmentOffset,
                                   int flags) {
  EnsureHeapLayout();
  // Left at 0, the mask below would turn every nonzero size into 0.
  if (alignment == 0) alignment = 1;
  // The mask needs a power of two: 100 bytes at 64 gives 163 with the low six bits cleared, 128.
  // In 64 bits 0xFFFFFFF0 at 64 gives 0x100000000, which the check below catches; 32 bits would
  // wrap it to 0.
  const uint64_t rounded = (uint64_t{size} + alignment - 1) & ~uint64_t{alignment - 1};
  if (rounded == 0) return nullptr;
  if (rounded > 0xFFFFFFFFu)
    WarnHeapFull(size);  // no heap can hold it; never wrap to a small block
  const uint32_t roundedSize = static_cast<uint32_t>(rounded);
  if (alignment <= 8) return MallocWrapper(roundedSize, flags);
  if (void* block = FromPools(roundedSize, alignment, flags)) return block;
  return MallocAligned(roundedSize, alignment, alignmentOffset, flags);
}

void* QvHeap::MallocAligned(uint32_t size, uint32_t alignment, uint32_t alignmentOffset,
                            int flags) {
  return FromChain(size, [=](QvHeap& heap) {
    return heap.GeneralAllocator::MallocAligned(size, alignment, alignmentOffset, flags);
  });
}

void* QvHeap::CallocWrapper(uint32_t count, uint32_t size, int flags) {
  EnsureHeapLayout();
  // Both factors are 32 bits wide, so the product is taken in 64: 0x10000 times 0x10000 is
  // 0x100000000, not 0.
  const uint64_t total = uint64_t{count} * size;
  if (total == 0) return nullptr;
  if (total > 0xFFFFFFFFu)
    WarnHeapFull(0xFFFFFFFFu);  // a product that does not fit is never wrapped
  if (void* block = FromPools(static_cast<uint32_t>(total), 8, flags)) {
    // A pool block may still hold what its last user left, so it is cleared here; the heap road
    // leaves that to the allocator's own Calloc.
    std::memset(block, 0, static_cast<size_t>(total));
    return block;
  }
  return Calloc(count, size, flags);
}

void* QvHeap::Calloc(uint32_t count, uint32_t size, int flags) {
  const uint64_t total = uint64_t{count} * size;
  if (total > 0xFFFFFFFFu) WarnHeapFull(0xFFFFFFFFu);
  return FromChain(static_cast<uint32_t>(total),
                   [=](QvHeap& heap) { return heap.GeneralAllocator::Calloc(count, size, flags); });
}

void QvHeap::FreeWhole(void* p) {
  if (!p) return;
  // FromChain may have taken the block from a heap further along, so the free goes to whichever
  // heap holds the address. An address that the search does not find is left alone.
  if (QvHeap* heap = FindHeapForAddress(p)) heap->GeneralAllocator::Free(p);
}

bool QvHeap::BlockIsInHeap(const void* p) const { return FindCoreBlockForAddress(p) != nullptr; }

QvHeap* QvHeap::FindHeapForAddress(const void* p) const {
  if (BlockIsInHeap(p)) return const_cast<QvHeap*>(this);
  // Unlike FromChain, the search follows the sibling even where there is a parent. From MainHeap a
  // TextureHeap address is found by way of Mem2MainHeap, AudioHeap, ShaderHeap, AnimationHeap and
  // FlashesHeap. It ends because no chain of links leads back to its start.
  for (const QvHeap* heap = this; heap; heap = heap->m_parent) {
    if (heap->m_parent) {
      if (QvHeap* found = heap->m_parent->FindHeapForAddress(p)) return found;
    }
    if (heap->m_sibling) {
      if (QvHeap* found = heap->m_sibling->FindHeapForAddress(p)) return found;
    }
  }
  return nullptr;
}

void QvHeap::Compact() {
  VxaAutoMutex lock(GetLock());
  if (GetFastBinChunksExist()) ClearFastBins();
}

void QvHeap::AllocatorAssertionFailureFunction(const char* message, void* context) {
  (void)message;
  (void)context;
}

// ---- The heap-full report -----------------------------------------------------------------------

namespace {

const char kRule[] = "==========================================================\n";

// Holds the accessor and not the heap, so the table needs no heap to exist at start-up. Each
// format must take exactly one floating-point value.
struct ReportLine {
  QvHeap* (*heap)();
  const char* freeFormat;
  const char* largestFormat;
};

// The table is walked twice, for free space and then for largest blocks. ModelHeap must stay last,
// as the extra newline in its first format parts the two groups.
const ReportLine kReportLines[] = {
    {MainHeap, "Space Left in Main Heap : %f KB                           \n",
     "Largest Block Left in Main Heap : %f KB                   \n"},
    {Mem2MainHeap, "Space Left in Mem2 Main Heap : %f KB                      \n",
     "Largest Block Left in Mem2 Main Heap : %f KB              \n"},
    {ResourceHeap, "Space Left in Ressource Heap : %f KB                      \n",
     "Largest Block Left in Ressource Heap : %f KB              \n"},
    {AudioHeap, "Space Left in Audio Heap : %f KB                          \n",
     "Largest Block Left in Audio Heap : %f KB                  \n"},
    {ShaderHeap, "Space Left in Shader Heap : %f KB                         \n",
     "Largest Block Left in Shader Heap : %f KB                 \n"},
    {AnimationHeap, "Space Left in Animation Heap : %f KB                      \n",
     "Largest Block Left in Animation Heap : %f KB              \n"},
    {FlashesHeap, "Space Left in Flashes Heap : %f KB                        \n",
     "Largest Block Left in Flashes Heap : %f KB                \n"},
    {TextureHeap, "Space Left in Texture Heap : %f KB                        \n",
     "Largest Block Left in Texture Heap : %f KB                \n"},
    {ModelHeap, "Space Left in Model Heap : %f KB                          \n\n",
     "Largest Block Left in Model Heap : %f KB                  \n"},
};

constexpr float kBytesToKiB = 1.0f / 1024.0f;

}  // namespace

// FromChain calls this on the last heap it tried, so m_name may differ from the heap first asked;
// the size checks call it on the heap asked.
void QvHeap::WarnHeapFull(uint32_t size) {
  {
    // The lock covers the counters alone and is given up before the printing and the halt.
    static EMutex warnHeapFullMutex;
    EAutoMutex lock(warnHeapFullMutex);
    ++s_WarnHeapFullCount;
    const double now = _sysclock.GetSec();
    OSThread* thread = EThread::GetCurrentThreadId();
    if (s_WarnHeapFullCount == 1) {
      s_WarnHeapFullFirstSize = size;
      s_WarnHeapFullFirstTime = now;
      s_WarnHeapFullFirstThread = thread;
    }
    s_WarnHeapFullLastSize = size;
    s_WarnHeapFullLastTime = now;
    s_WarnHeapFullLastThread = thread;
  }

  Printf("%s", kRule);
  Printf("                 The Tuks 3 Wii Heap Full\n");
  Printf("%s", kRule);
  Printf("Trying to allocate : %f KB in %s                          \n\n",
         static_cast<float>(size) * kBytesToKiB, m_name);
  for (const ReportLine& line : kReportLines) {
    Printf(line.freeFormat, static_cast<float>(line.heap()->GetRuntimeFreeMem()) * kBytesToKiB);
  }
  for (const ReportLine& line : kReportLines) {
    Printf(line.largestFormat,
           static_cast<float>(line.heap()->GetLargestFreeBlock(false)) * kBytesToKiB);
  }
  Printf("%s", kRule);
  // The halt says in plain words which heap was short and by how much.
  OSPanic("e_standard_heap", 1179,
          "QV_DEBUG_BREAK: heap full: the game asked %s for %u bytes (%.1f KB) and it has no "
          "free block that large (largest free block: %u bytes); the game's data needs more "
          "memory than this heap has",
          m_name, size, double(size) / 1024.0, GetLargestFreeBlock(false));
}

// ---- Statics ------------------------------------------------------------------------------------

void QvHeap::InitializeHeapStatics() {
  ResourceHeap()->SetOption(kOptionFastBins, 0);
  ModelHeap()->SetOption(kOptionFastBins, 0);

  MainHeap()->SetMallocFailureFunction(nullptr, nullptr);
  Mem2MainHeap()->SetMallocFailureFunction(nullptr, nullptr);
  ResourceHeap()->SetMallocFailureFunction(ResourceHeapFreeMemory, nullptr);
  AudioHeap()->SetMallocFailureFunction(AudioHeapFreeMemory, nullptr);
  TextureHeap()->SetMallocFailureFunction(TextureHeapFreeMemory, nullptr);
  ModelHeap()->SetMallocFailureFunction(ModelHeapFreeMemory, nullptr);
  ShaderHeap()->SetMallocFailureFunction(ShaderHeapFreeMemory, nullptr);
  AnimationHeap()->SetMallocFailureFunction(AnimationHeapFreeMemory, nullptr);
  FlashesHeap()->SetMallocFailureFunction(FlashesHeapFreeMemory, nullptr);

  QvHeap* const heaps[] = {MainHeap(),   Mem2MainHeap(),  ResourceHeap(),
                           AudioHeap(),  TextureHeap(),   ModelHeap(),
                           ShaderHeap(), AnimationHeap(), FlashesHeap()};
  for (QvHeap* heap : heaps)
    heap->SetAssertionFailureFunction(QvHeap::AllocatorAssertionFailureFunction, heap);

  // The pool manager is never destroyed: blocks freed by objects that outlive it at exit must still
  // find their pool.
  alignas(AllocPoolManager<ProtectedAllocPool>) static unsigned char
      managerStorage[sizeof(AllocPoolManager<ProtectedAllocPool>)];
  // A second call sets the options and hooks again but keeps the manager, as a fresh one would
  // know nothing of the blocks already handed out.
  if (!s_protectedPoolManager) {
    s_protectedPoolManager = new (managerStorage) AllocPoolManager<ProtectedAllocPool>();
    s_protectedPoolManager->InitAllocPools(s_poolBlocks);
  }
}

// ---- The heaps ----------------------------------------------------------------------------------

namespace {

// One accessor's heap, constructed on its first call with no memory (the heap layout gives it its
// range later). The sibling's accessor runs first and then the parent's, so both exist before it
// and outlive it.
template <class Heap, const char* kName, QvHeap* (*kParent)(), QvHeap* (*kSibling)()>
Heap* NamedHeap() {
  static Heap* const heap = [] {
    QvHeap* sibling = nullptr;
    QvHeap* parent = nullptr;
    // Tested at compile time, because a null accessor given as template argument cannot be called.
    if constexpr (kSibling != nullptr) sibling = kSibling();
    if constexpr (kParent != nullptr) parent = kParent();
    static Heap instance(kName, nullptr, 0, parent, sibling);
    return &instance;
  }();
  return heap;
}

// Named arrays and not literals, because a string literal cannot be a template argument.
constexpr char kResourceHeapName[] = "ResourceHeap";
constexpr char kMem2MainHeapName[] = "Mem2MainHeap";
constexpr char kMainHeapName[] = "MainHeap";
constexpr char kAudioHeapName[] = "AudioHeap";
constexpr char kShaderHeapName[] = "ShaderHeap";
constexpr char kAnimationHeapName[] = "AnimationHeap";
constexpr char kFlashesHeapName[] = "FlashesHeap";
constexpr char kTextureHeapName[] = "TextureHeap";
constexpr char kModelHeapName[] = "ModelHeap";
constexpr char kKelHeapName[] = "KelHeap";

}  // namespace

// With neither parent nor sibling, this is where the overflow chains of the heaps below end.
QvHeap* ResourceHeap() { return NamedHeap<QvHeap, kResourceHeapName, nullptr, nullptr>(); }
QvHeap* Mem2MainHeap() { return NamedHeap<QvHeap, kMem2MainHeapName, ResourceHeap, AudioHeap>(); }
// When this is the first accessor called, the order of construction is ResourceHeap, ModelHeap,
// TextureHeap, FlashesHeap, AnimationHeap, ShaderHeap, AudioHeap, Mem2MainHeap and MainHeap.
QvHeap* MainHeap() { return NamedHeap<QvHeap, kMainHeapName, Mem2MainHeap, nullptr>(); }
QvHeap* AudioHeap() { return NamedHeap<QvHeap, kAudioHeapName, ResourceHeap, ShaderHeap>(); }
QvHeap* ShaderHeap() { return NamedHeap<QvHeap, kShaderHeapName, ResourceHeap, AnimationHeap>(); }
QvHeap* AnimationHeap() {
  return NamedHeap<QvHeap, kAnimationHeapName, ResourceHeap, FlashesHeap>();
}
QvHeap* FlashesHeap() { return NamedHeap<QvHeap, kFlashesHeapName, ResourceHeap, TextureHeap>(); }
QvHeap* TextureHeap() { return NamedHeap<QvHeap, kTextureHeapName, ModelHeap, nullptr>(); }
QvHeap* ModelHeap() { return NamedHeap<QvHeap, kModelHeapName, ResourceHeap, nullptr>(); }
FPHeap* KelHeap() { return NamedHeap<FPHeap, kKelHeapName, FlashesHeap, nullptr>(); }
