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

// The one-time memory-manager initialiser: the first allocation builds the heap layout. The layout is
// never taken down, so once seen built it need not be asked again.
std::atomic<bool> s_layoutSeen{false};

inline void EnsureHeapLayout() {
  if (__builtin_expect(!s_layoutSeen.load(std::memory_order_relaxed), 0)) {
    if (!HeapLayoutIsBuilt()) InitHeapLayout();
    s_layoutSeen.store(true, std::memory_order_relaxed);
  }
}

}  // namespace

// ---- The heap object ----------------------------------------------------------------------------

QvHeap::QvHeap(const char* name, void* memory, uint32_t size, QvHeap* parent, QvHeap* sibling)
    : GeneralAllocator(), mName(name), mParent(parent), mSibling(sibling) {
  Clear();
  SetHeapID(s_nNextHeapID++);
  Init(memory, size);
  SetAllocatorName(name);
}

QvHeap::~QvHeap() = default;

bool QvHeap::Init(void* memory, uint32_t size) {
  if (memory && size) return GeneralAllocator::Init(memory, size, false, false, nullptr, nullptr);
  return true;
}

void QvHeap::Clear() {
  SetOption(kOptionCoreExtension, 0);
  SetOption(kOptionReserved10, 0);
}

void* QvHeap::MallocWrapper(uint32_t size, int flags) {
  EnsureHeapLayout();
  if (size == 0) return nullptr;
  if (size <= kMaxPoolRequest && !(flags & kFlagSkipPools) && s_protectedPoolManager) {
    if (void* block = s_protectedPoolManager->AttemptPoolAlloc(size, 8)) return block;
  }
  return Malloc(size, flags);
}

void* QvHeap::Malloc(uint32_t size, int flags) {
  if (void* block = GeneralAllocator::Malloc(size, flags)) return block;
  if (mParent) {
    if (void* block = mParent->Malloc(size, flags)) return block;
  } else if (mSibling) {
    if (void* block = mSibling->Malloc(size, flags)) return block;
  }
  WarnHeapFull(size);
}

void* QvHeap::MallocAlignedWrapper(uint32_t size, uint32_t alignment, uint32_t alignmentOffset, int flags) {
  EnsureHeapLayout();
  if (alignment == 0) alignment = 1;
  const uint64_t rounded = (uint64_t{size} + alignment - 1) & ~uint64_t{alignment - 1};
  if (rounded == 0) return nullptr;
  if (rounded > 0xFFFFFFFFu) WarnHeapFull(size);  // no heap can hold it; never wrap to a small block
  const uint32_t roundedSize = static_cast<uint32_t>(rounded);
  if (alignment <= 8) return MallocWrapper(roundedSize, flags);
  if (!(flags & kFlagSkipPools) && s_protectedPoolManager) {
    if (void* block = s_protectedPoolManager->AttemptPoolAlloc(roundedSize, alignment)) return block;
  }
  return MallocAligned(roundedSize, alignment, alignmentOffset, flags);
}

void* QvHeap::MallocAligned(uint32_t size, uint32_t alignment, uint32_t alignmentOffset, int flags) {
  if (void* block = GeneralAllocator::MallocAligned(size, alignment, alignmentOffset, flags)) return block;
  if (mParent) {
    if (void* block = mParent->MallocAligned(size, alignment, alignmentOffset, flags)) return block;
  } else if (mSibling) {
    if (void* block = mSibling->MallocAligned(size, alignment, alignmentOffset, flags)) return block;
  }
  WarnHeapFull(size);
}

void* QvHeap::CallocWrapper(uint32_t count, uint32_t size, int flags) {
  EnsureHeapLayout();
  const uint64_t total = uint64_t{count} * size;
  if (total == 0) return nullptr;
  if (total > 0xFFFFFFFFu) WarnHeapFull(0xFFFFFFFFu);  // a product that does not fit is never wrapped
  if (!(flags & kFlagSkipPools) && s_protectedPoolManager) {
    if (void* block = s_protectedPoolManager->AttemptPoolAlloc(static_cast<uint32_t>(total), 8)) {
      std::memset(block, 0, static_cast<size_t>(total));
      return block;
    }
  }
  return Calloc(count, size, flags);
}

void* QvHeap::Calloc(uint32_t count, uint32_t size, int flags) {
  const uint64_t total = uint64_t{count} * size;
  if (total > 0xFFFFFFFFu) WarnHeapFull(0xFFFFFFFFu);
  if (void* block = GeneralAllocator::Calloc(count, size, flags)) return block;
  if (mParent) {
    if (void* block = mParent->Calloc(count, size, flags)) return block;
  } else if (mSibling) {
    if (void* block = mSibling->Calloc(count, size, flags)) return block;
  }
  WarnHeapFull(static_cast<uint32_t>(total));
}

void QvHeap::Free(void* p) {
  if (!p) return;
  if (s_protectedPoolManager) {
    if (ProtectedAllocPool* pool = s_protectedPoolManager->FindPoolForBlock(p)) {
      pool->Free(p);
      return;
    }
  }
  if (QvHeap* heap = FindHeapForAddress(p)) heap->GeneralAllocator::Free(p);
}

bool QvHeap::BlockIsInHeap(const void* p) const { return FindCoreBlockForAddress(p) != nullptr; }

QvHeap* QvHeap::FindHeapForAddress(const void* p) const {
  if (BlockIsInHeap(p)) return const_cast<QvHeap*>(this);
  for (const QvHeap* heap = this; heap; heap = heap->mParent) {
    if (heap->mParent) {
      if (QvHeap* found = heap->mParent->FindHeapForAddress(p)) return found;
    }
    if (heap->mSibling) {
      if (QvHeap* found = heap->mSibling->FindHeapForAddress(p)) return found;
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

struct ReportLine {
  QvHeap* (*heap)();
  const char* freeFormat;
  const char* largestFormat;
};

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

void QvHeap::WarnHeapFull(uint32_t size) {
  {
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
  Printf("Trying to allocate : %f KB in %s                          \n\n", static_cast<float>(size) * kBytesToKiB,
         mName);
  for (const ReportLine& line : kReportLines) {
    Printf(line.freeFormat, static_cast<float>(line.heap()->GetRuntimeFreeMem()) * kBytesToKiB);
  }
  for (const ReportLine& line : kReportLines) {
    Printf(line.largestFormat, static_cast<float>(line.heap()->GetLargestFreeBlock(false)) * kBytesToKiB);
  }
  Printf("%s", kRule);
  OSPanic("e_standard_heap", 1179, "QV_DEBUG_BREAK");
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

  QvHeap* const heaps[] = {MainHeap(),  Mem2MainHeap(), ResourceHeap(),  AudioHeap(),  TextureHeap(),
                           ModelHeap(), ShaderHeap(),   AnimationHeap(), FlashesHeap()};
  for (QvHeap* heap : heaps) heap->SetAssertionFailureFunction(QvHeap::AllocatorAssertionFailureFunction, heap);

  // The pool manager is never destroyed: blocks freed by objects that outlive it at exit must still
  // find their pool.
  alignas(AllocPoolManager<ProtectedAllocPool>) static unsigned char
      managerStorage[sizeof(AllocPoolManager<ProtectedAllocPool>)];
  if (!s_protectedPoolManager) {
    s_protectedPoolManager = new (managerStorage) AllocPoolManager<ProtectedAllocPool>();
    s_protectedPoolManager->InitAllocPools(s_poolBlocks);
  }
}

// ---- The heaps ----------------------------------------------------------------------------------
// Each accessor first calls its sibling's and its parent's accessors (in that order), so those exist
// before it; each heap is constructed with no memory, which the heap layout gives it later.

QvHeap* ResourceHeap() {
  static QvHeap heap("ResourceHeap", nullptr, 0, nullptr, nullptr);
  return &heap;
}

QvHeap* Mem2MainHeap() {
  static QvHeap* const heap = [] {
    QvHeap* sibling = AudioHeap();
    QvHeap* parent = ResourceHeap();
    static QvHeap instance("Mem2MainHeap", nullptr, 0, parent, sibling);
    return &instance;
  }();
  return heap;
}

QvHeap* MainHeap() {
  static QvHeap* const heap = [] {
    QvHeap* parent = Mem2MainHeap();
    static QvHeap instance("MainHeap", nullptr, 0, parent, nullptr);
    return &instance;
  }();
  return heap;
}

QvHeap* AudioHeap() {
  static QvHeap* const heap = [] {
    QvHeap* sibling = ShaderHeap();
    QvHeap* parent = ResourceHeap();
    static QvHeap instance("AudioHeap", nullptr, 0, parent, sibling);
    return &instance;
  }();
  return heap;
}

QvHeap* ShaderHeap() {
  static QvHeap* const heap = [] {
    QvHeap* sibling = AnimationHeap();
    QvHeap* parent = ResourceHeap();
    static QvHeap instance("ShaderHeap", nullptr, 0, parent, sibling);
    return &instance;
  }();
  return heap;
}

QvHeap* AnimationHeap() {
  static QvHeap* const heap = [] {
    QvHeap* sibling = FlashesHeap();
    QvHeap* parent = ResourceHeap();
    static QvHeap instance("AnimationHeap", nullptr, 0, parent, sibling);
    return &instance;
  }();
  return heap;
}

QvHeap* FlashesHeap() {
  static QvHeap* const heap = [] {
    QvHeap* sibling = TextureHeap();
    QvHeap* parent = ResourceHeap();
    static QvHeap instance("FlashesHeap", nullptr, 0, parent, sibling);
    return &instance;
  }();
  return heap;
}

QvHeap* TextureHeap() {
  static QvHeap* const heap = [] {
    QvHeap* parent = ModelHeap();
    static QvHeap instance("TextureHeap", nullptr, 0, parent, nullptr);
    return &instance;
  }();
  return heap;
}

QvHeap* ModelHeap() {
  static QvHeap* const heap = [] {
    QvHeap* parent = ResourceHeap();
    static QvHeap instance("ModelHeap", nullptr, 0, parent, nullptr);
    return &instance;
  }();
  return heap;
}

FPHeap* KelHeap() {
  static FPHeap* const heap = [] {
    QvHeap* parent = FlashesHeap();
    static FPHeap instance("KelHeap", nullptr, 0, parent, nullptr);
    return &instance;
  }();
  return heap;
}
