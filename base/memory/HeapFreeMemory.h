// The heaps' malloc-failure callbacks: each may free unreferenced resources of its heap and returns
// true to ask the allocator for another try.
// PENDING(EResourceManager): the resource managers register what each heap can free; until then
// each callback finds nothing to free.
#pragma once

#include <cstdint>

#include "base/memory/GeneralAllocator.h"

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
