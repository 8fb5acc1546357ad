// The renderer of the person being edited in the person-creation screens.
// PENDING(RuqTukRenderer): the edited person's model and its drawing; what exists is the clothing
// change it queues through the person data manager and the count of such commands not yet run.
#pragma once

#include <cstdint>

class RuqTukRenderer {
 public:
  virtual ~RuqTukRenderer() = default;
  // Runs a queued command on the resource loader thread: 3 changes the edited person's clothing.
  virtual void ProcessDataManagerCommand(unsigned int command) {}
  // Raised and lowered by the person data manager, under its lock.
  int32_t m_pendingCommands = 0;
};
