// The heaps' malloc-failure callbacks: each asks the handler registered for its heap to free memory
// and returns true to have the allocator try again. The handlers belong to the layers that own what
// the heaps hold (the resource managers, the sound events, the vector-UI player); they register
// themselves here, so this library calls up without depending on them. A heap without a handler
// finds nothing to free.
#pragma once

#include <cstdint>

#include "base/memory/GeneralAllocator.h"

// The heaps whose callbacks ask a handler.
enum class HeapFreeMemorySlot : int {
  kResource,
  kAudio,
  kShader,
  kAnimation,
  kFlashes,
  kTexture,
  kModel,
  kKel,
  kCount
};

// Frees what it can for a request of `size` bytes; true when the allocation should be tried again.
using HeapFreeMemoryHandler = bool (*)(uint32_t size);

// Installs the handler of a heap (null removes it) and returns the one it replaces.
HeapFreeMemoryHandler SetHeapFreeMemoryHandler(HeapFreeMemorySlot slot,
                                               HeapFreeMemoryHandler handler);
HeapFreeMemoryHandler GetHeapFreeMemoryHandler(HeapFreeMemorySlot slot);

bool ResourceHeapFreeMemory(Qv::Allocator::GeneralAllocator* allocator, uint32_t size,
                            uint32_t sizePlus64, void* context);
bool AudioHeapFreeMemory(Qv::Allocator::GeneralAllocator* allocator, uint32_t size,
                         uint32_t sizePlus64, void* context);
bool ShaderHeapFreeMemory(Qv::Allocator::GeneralAllocator* allocator, uint32_t size,
                          uint32_t sizePlus64, void* context);
bool AnimationHeapFreeMemory(Qv::Allocator::GeneralAllocator* allocator, uint32_t size,
                             uint32_t sizePlus64, void* context);
bool FlashesHeapFreeMemory(Qv::Allocator::GeneralAllocator* allocator, uint32_t size,
                           uint32_t sizePlus64, void* context);
bool TextureHeapFreeMemory(Qv::Allocator::GeneralAllocator* allocator, uint32_t size,
                           uint32_t sizePlus64, void* context);
bool ModelHeapFreeMemory(Qv::Allocator::GeneralAllocator* allocator, uint32_t size,
                         uint32_t sizePlus64, void* context);
bool KelHeapFreeMemory(Qv::Allocator::GeneralAllocator* allocator, uint32_t size,
                       uint32_t sizePlus64, void* context);
