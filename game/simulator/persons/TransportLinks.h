// What vehicles and the transportation managers, which lie below the simulator, reach of it: the
// game clock and speed, the selected person, the persons and their records, careers, the
// spawner, the persons' animation, the game flow's tutorials and the live-mode notifications. The simulator installs them with its object links and puts
// back what was there when it goes.
#pragma once

#include "game/simulator/objects/TransportHooks.h"

class TransportLinks {
 public:
  TransportLinks();
  ~TransportLinks();
  TransportLinks(const TransportLinks&) = delete;
  TransportLinks& operator=(const TransportLinks&) = delete;

 private:
  TransportHooks m_previous;
};
