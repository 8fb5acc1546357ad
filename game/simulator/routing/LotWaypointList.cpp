/*
 * Keeps a lot's entrance way points in the order they were added, each once, and answers which is
 * main or closest; it never deletes them.
 */
#include "game/simulator/routing/LotWaypointList.h"

#include <algorithm>

#include "game/simulator/routing/WayPoint.h"
#include "game/simulator/routing/WorldSpacePartition.h"

void LotWaypointList::AddWayPoint(WayPoint* wayPoint) {
  if (wayPoint == nullptr ||
      std::find(m_entrances.begin(), m_entrances.end(), wayPoint) != m_entrances.end())
    return;
  m_entrances.push_back(wayPoint);
  // A repeated way point has already returned, so adding A, B, A, all of kind 0x80, leaves B as
  // main.
  if ((wayPoint->GetWayPointType() & WayPoint::kTypeMainEntrance) != 0) m_main = wayPoint;
}

WayPoint* LotWaypointList::GetClosestEntrancePoint(const EVec3& position) const {
  return const_cast<WayPoint*>(
      GetClosestWayPointFromList(m_entrances, position, WayPoint::kTypeLotEntrance, nullptr));
}

WayPoint* LotWaypointList::GetMainEntrancePoint() const {
  if (m_main != nullptr) return m_main;
  return m_entrances.empty() ? nullptr : m_entrances.front();
}
