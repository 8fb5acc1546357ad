// The global allocation and deallocation functions. Plain new goes to MainHeap only in a program
// that defines QvPlainNewOnHeaps() to return true; delete tells heap blocks from host blocks by
// address.
#include "base/memory/HeapOperators.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "base/memory/HeapLayout.h"
#include "base/memory/QvHeap.h"

// The linker takes an ordinary definition over this weak one, so a program chooses its road just
// by defining the function. Delete never asks it, so blocks from either road can be freed.
__attribute__((weak)) bool QvPlainNewOnHeaps() { return false; }

namespace {

// A zero-byte request still gets a distinct block, as the language requires of operator new.
inline uint32_t HeapRequestSize(std::size_t size) {
  if (size == 0) return 1;
  // This counts on WarnHeapFull ending in the halt of OSPanic; the cast below would turn
  // 0x100000010 into a request for 16 bytes.
  if (size > 0xFFFFFFFFu) MainHeap()->WarnHeapFull(0xFFFFFFFFu);  // no heap can hold it
  return static_cast<uint32_t>(size);
}

// A throwing form of new that runs out ends here, so its caller sees neither null nor
// std::bad_alloc from the host road.
[[noreturn]] void HostOutOfMemory(std::size_t size) {
  std::fprintf(stderr, "out of host memory for a request of %zu bytes\n", size);
  std::abort();
}

// Only the nothrow forms set mayFail, which lets null through. Size 0 is asked as 1 because malloc
// may answer 0 with null.
void* HostAllocate(std::size_t size, bool mayFail) {
  void* p = std::malloc(size ? size : 1);
  if (!p && !mayFail) HostOutOfMemory(size);
  return p;
}

void* HostAllocateAligned(std::size_t size, std::size_t alignment, bool mayFail) {
  // posix_memalign wants a power of two that is a multiple of the pointer size, so with 8-byte
  // pointers an alignment of 4 becomes 8. Its blocks go back through std::free like those of
  // malloc.
  if (alignment < sizeof(void*)) alignment = sizeof(void*);
  void* p = nullptr;
  if (posix_memalign(&p, alignment, size ? size : 1) != 0) p = nullptr;
  if (!p && !mayFail) HostOutOfMemory(size);
  return p;
}

void* PlainAllocate(std::size_t size, bool mayFail) {
  // mayFail plays no part here: a chain of heaps with no room ends in the heap-full halt, not in
  // null.
  if (QvPlainNewOnHeaps()) return MainHeap()->MallocWrapper(HeapRequestSize(size), 0);
  return HostAllocate(size, mayFail);
}

void* PlainAllocateAligned(std::size_t size, std::align_val_t alignment, bool mayFail) {
  const std::size_t align = static_cast<std::size_t>(alignment);
  // An alignment over the bound falls to the host even in a program that uses the heaps. Testing
  // before the cast to 32 bits keeps a larger value from being cut down.
  if (QvPlainNewOnHeaps() && align <= 0x10000000u) {
    return MainHeap()->MallocAlignedWrapper(HeapRequestSize(size), static_cast<uint32_t>(align), 0,
                                            0);
  }
  return HostAllocateAligned(size, align, mayFail);
}

void* HeapAllocate(std::size_t size, QvHeap* heap) {
  if (!heap) heap = MainHeap();
  return heap->MallocWrapper(HeapRequestSize(size), 0);
}

void* HeapAllocateAligned(std::size_t size, std::align_val_t alignment, QvHeap* heap) {
  if (!heap) heap = MainHeap();
  std::size_t align = static_cast<std::size_t>(alignment);
  // The caller named a heap, so there is no host road as in PlainAllocateAligned; too large an
  // alignment is reported as a full heap.
  if (align > 0x10000000u) MainHeap()->WarnHeapFull(HeapRequestSize(size));
  return heap->MallocAlignedWrapper(HeapRequestSize(size), static_cast<uint32_t>(align), 0, 0);
}

}  // namespace

void QvFreeAnywhere(void* p) {
  if (!p) return;
  // The caller may not know which road made the block, and a wrong choice would hand an allocator
  // a pointer it never gave out.
  if (HeapLayoutHoldsAddress(p)) {
    MainHeap()->Free(p);
  } else {
    std::free(p);
  }
}

// ---- Plain forms --------------------------------------------------------------------------------

void* operator new(std::size_t size) { return PlainAllocate(size, false); }
void* operator new[](std::size_t size) { return PlainAllocate(size, false); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return PlainAllocate(size, true);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return PlainAllocate(size, true);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return PlainAllocateAligned(size, alignment, false);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return PlainAllocateAligned(size, alignment, false);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return PlainAllocateAligned(size, alignment, true);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return PlainAllocateAligned(size, alignment, true);
}

void operator delete(void* p) noexcept { QvFreeAnywhere(p); }
void operator delete[](void* p) noexcept { QvFreeAnywhere(p); }
// Size, alignment and nothrow arguments are ignored here and below, as the address is enough to
// find the owner.
void operator delete(void* p, std::size_t) noexcept { QvFreeAnywhere(p); }
void operator delete[](void* p, std::size_t) noexcept { QvFreeAnywhere(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { QvFreeAnywhere(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { QvFreeAnywhere(p); }
void operator delete(void* p, std::align_val_t) noexcept { QvFreeAnywhere(p); }
void operator delete[](void* p, std::align_val_t) noexcept { QvFreeAnywhere(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { QvFreeAnywhere(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { QvFreeAnywhere(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  QvFreeAnywhere(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  QvFreeAnywhere(p);
}

// ---- Forms with a heap --------------------------------------------------------------------------

void* operator new(std::size_t size, QvHeap* heap) { return HeapAllocate(size, heap); }
void* operator new[](std::size_t size, QvHeap* heap) { return HeapAllocate(size, heap); }
void* operator new(std::size_t size, std::align_val_t alignment, QvHeap* heap) {
  return HeapAllocateAligned(size, alignment, heap);
}
void* operator new[](std::size_t size, std::align_val_t alignment, QvHeap* heap) {
  return HeapAllocateAligned(size, alignment, heap);
}
// The compiler calls these when a constructor throws inside the matching new with a heap; an
// ordinary delete expression uses the plain forms above.
void operator delete(void* p, QvHeap*) noexcept { QvFreeAnywhere(p); }
void operator delete[](void* p, QvHeap*) noexcept { QvFreeAnywhere(p); }
void operator delete(void* p, std::align_val_t, QvHeap*) noexcept { QvFreeAnywhere(p); }
void operator delete[](void* p, std::align_val_t, QvHeap*) noexcept { QvFreeAnywhere(p); }

// Of the extra arguments only flags reaches the allocator, where kFlagSkipPools, for one, keeps
// the request off the pools.
void* operator new[](std::size_t size, const char* name, int flags, unsigned int debugFlags,
                     const char* file, int line) {
  (void)name;
  (void)debugFlags;
  (void)file;
  (void)line;
  return MainHeap()->MallocWrapper(HeapRequestSize(size), flags);
}

void* operator new[](std::size_t size, std::size_t alignment, std::size_t alignmentOffset,
                     const char* name, int flags, unsigned int debugFlags, const char* file,
                     int line) {
  (void)name;
  (void)debugFlags;
  (void)file;
  (void)line;
  // Both values are narrowed to 32 bits below, so anything over the bound goes to the heap-full
  // report first.
  if (alignment > 0x10000000u || alignmentOffset > 0x10000000u)
    MainHeap()->WarnHeapFull(HeapRequestSize(size));
  return MainHeap()->MallocAlignedWrapper(HeapRequestSize(size), static_cast<uint32_t>(alignment),
                                          static_cast<uint32_t>(alignmentOffset), flags);
}
