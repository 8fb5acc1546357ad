/*
 * Routes a heap's malloc failure to whichever handler is registered for it. The heap callbacks
 * differ only in the slot they name; AskHandler looks that slot up in one shared table of atomic
 * pointers, and the handler's answer becomes the callback's answer. Registration and lookup can
 * therefore run on different threads without a lock.
 */
#include "base/memory/HeapFreeMemory.h"

#include <atomic>

namespace {

constexpr int kSlotCount = static_cast<int>(HeapFreeMemorySlot::kCount);

// Constant-initialised, so a heap that fails during static construction reads null.
std::atomic<HeapFreeMemoryHandler> s_handlers[kSlotCount] = {};

bool AskHandler(HeapFreeMemorySlot slot, uint32_t size) {
  // Loaded once into a local, so the pointer tested is the one called, even if another thread
  // removes the handler in between.
  const HeapFreeMemoryHandler handler = GetHeapFreeMemoryHandler(slot);
  return handler != nullptr && handler(size);
}

}  // namespace

HeapFreeMemoryHandler SetHeapFreeMemoryHandler(HeapFreeMemorySlot slot,
                                               HeapFreeMemoryHandler handler) {
  const int i = static_cast<int>(slot);
  // kCount itself is rejected too. Null thus means either a bad slot or no earlier handler.
  if (i < 0 || i >= kSlotCount) return nullptr;
  return s_handlers[i].exchange(handler, std::memory_order_acq_rel);
}

HeapFreeMemoryHandler GetHeapFreeMemoryHandler(HeapFreeMemorySlot slot) {
  const int i = static_cast<int>(slot);
  if (i < 0 || i >= kSlotCount) return nullptr;
  // Pairs with the release half of the exchange: what a thread wrote before registering its
  // handler is visible to the thread that calls it.
  return s_handlers[i].load(std::memory_order_acquire);
}

bool ResourceHeapFreeMemory(Qv::Allocator::GeneralAllocator*, uint32_t size, uint32_t, void*) {
  return AskHandler(HeapFreeMemorySlot::kResource, size);
}
bool AudioHeapFreeMemory(Qv::Allocator::GeneralAllocator*, uint32_t size, uint32_t, void*) {
  return AskHandler(HeapFreeMemorySlot::kAudio, size);
}
bool ShaderHeapFreeMemory(Qv::Allocator::GeneralAllocator*, uint32_t size, uint32_t, void*) {
  return AskHandler(HeapFreeMemorySlot::kShader, size);
}
bool AnimationHeapFreeMemory(Qv::Allocator::GeneralAllocator*, uint32_t size, uint32_t, void*) {
  return AskHandler(HeapFreeMemorySlot::kAnimation, size);
}
bool FlashesHeapFreeMemory(Qv::Allocator::GeneralAllocator*, uint32_t size, uint32_t, void*) {
  return AskHandler(HeapFreeMemorySlot::kFlashes, size);
}
bool TextureHeapFreeMemory(Qv::Allocator::GeneralAllocator*, uint32_t size, uint32_t, void*) {
  return AskHandler(HeapFreeMemorySlot::kTexture, size);
}
bool ModelHeapFreeMemory(Qv::Allocator::GeneralAllocator*, uint32_t size, uint32_t, void*) {
  return AskHandler(HeapFreeMemorySlot::kModel, size);
}
bool KelHeapFreeMemory(Qv::Allocator::GeneralAllocator*, uint32_t size, uint32_t, void*) {
  return AskHandler(HeapFreeMemorySlot::kKel, size);
}
