/*
 * Forwards each allocation to the current one of two groups and swaps them once a frame.
 */
#include "engine/core/EFrameAllocGroup.h"

EFrameAllocGroup _frag;

EFrameAllocGroup::EFrameAllocGroup() : EGlobalManagerClient(kManagerOrder) {}

EFrameAllocGroup::~EFrameAllocGroup() = default;

void EFrameAllocGroup::ManagedShutdown() {
  m_groups[0].DeallocateAll();
  m_groups[1].DeallocateAll();
}

void* EFrameAllocGroup::Alloc(uint32_t size, uint32_t alignment) {
  return m_groups[m_current].Alloc(size, alignment);
}

void EFrameAllocGroup::Update() {
  // The switch comes before the freeing: the group just filled must last one more frame, so only
  // the older one is emptied.
  m_current ^= 1;
  m_groups[m_current].DeallocateAll();
}
