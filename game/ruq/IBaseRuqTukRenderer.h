// What the person data manager knows of a creation renderer: the command it runs on the resource
// loader thread and the count of such commands queued and not yet run. The renderer itself
// (RuqTukRenderer) lives with the creation room above the game's application.
#pragma once

#include <cstdint>

class IBaseRuqTukRenderer {
 public:
  virtual ~IBaseRuqTukRenderer() = default;
  // Runs a queued command on the resource loader thread.
  virtual void ProcessDataManagerCommand(unsigned int command) = 0;
  // Raised and lowered by the person data manager, under its lock.
  int32_t m_pendingCommands = 0;
};
