#include "base/memory/HeapFreeMemory.h"

// Nothing to free yet: the resource managers that own these heaps' contents fill these in.

bool ResourceHeapFreeMemory(Qv::Allocator::GeneralAllocator*, uint32_t, uint32_t, void*) {
  return false;
}
bool AudioHeapFreeMemory(Qv::Allocator::GeneralAllocator*, uint32_t, uint32_t, void*) {
  return false;
}
bool ShaderHeapFreeMemory(Qv::Allocator::GeneralAllocator*, uint32_t, uint32_t, void*) {
  return false;
}
bool AnimationHeapFreeMemory(Qv::Allocator::GeneralAllocator*, uint32_t, uint32_t, void*) {
  return false;
}
bool FlashesHeapFreeMemory(Qv::Allocator::GeneralAllocator*, uint32_t, uint32_t, void*) {
  return false;
}
bool TextureHeapFreeMemory(Qv::Allocator::GeneralAllocator*, uint32_t, uint32_t, void*) {
  return false;
}
bool ModelHeapFreeMemory(Qv::Allocator::GeneralAllocator*, uint32_t, uint32_t, void*) {
  return false;
}
bool KelHeapFreeMemory(Qv::Allocator::GeneralAllocator*, uint32_t, uint32_t, void*) {
  return false;
}
