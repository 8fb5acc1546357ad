// The entrance way points of one logical lot, registered once per house build, with its main
// entrance (the last way point of kind bit 0x80 added).
#pragma once

#include <vector>

class EVec3;
class WayPoint;

class LotWaypointList {
 public:
  // Appends the way point unless it is already listed; one of kind bit 0x80 becomes the main
  // entrance in place of any earlier one.
  void AddWayPoint(WayPoint* wayPoint);
  bool HasEntrancePoints() const { return !m_entrances.empty(); }
  // The lot-entrance way point of the list closest to the position (see
  // GetClosestWayPointFromList); null for an empty list.
  WayPoint* GetClosestEntrancePoint(const EVec3& position) const;
  // The main entrance, else the first way point, else null.
  WayPoint* GetMainEntrancePoint() const;
  const std::vector<WayPoint*>& GetEntrancePoints() const { return m_entrances; }
  // Forgets every way point (a new house build registers them again).
  void Clear() {
    m_entrances.clear();
    m_main = nullptr;
  }

 private:
  std::vector<WayPoint*> m_entrances;
  WayPoint* m_main = nullptr;
};
