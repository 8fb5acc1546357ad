// Memory for one frame: allocations live during the frame they were made in and the next one, then
// are freed together. Two allocation groups take turns; each frame's Update switches to the other
// group and frees what it held. A global manager client with start order 2.
//
//   EMat4* m = static_cast<EMat4*>(_frag.Alloc(sizeof(EMat4), 16));  // valid until the frame after
//   next
#pragma once

#include <cstdint>

#include "base/core/EGlobalManagerClient.h"
#include "base/memory/EAllocGroup.h"

class EFrameAllocGroup : public EGlobalManagerClient {
 public:
  static constexpr int kManagerOrder = 2;

  EFrameAllocGroup();
  ~EFrameAllocGroup() override;

  // Frees both groups.
  void ManagedShutdown() override;

  // From the current group; null when the heap gives no memory.
  void* Alloc(uint32_t size, uint32_t alignment);
  // Called once a frame: the other group becomes current and is emptied.
  void Update();

  int GetCurrentIndex() const { return m_current; }
  EAllocGroup& GetGroup(int index) { return m_groups[index & 1]; }

 private:
  EAllocGroup m_groups[2];
  int32_t m_current = 0;
};

// The engine's per-frame group.
extern EFrameAllocGroup _frag;
