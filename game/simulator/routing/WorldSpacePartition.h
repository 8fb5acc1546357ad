// The space partition of the town's way points: the closest way point of a type near a point and
// the closest spot on a street with the street's direction.
// PENDING(WorldSpacePartition): the R-tree over the level's way points; until then the way points
// the planner holds are searched in their order.
#pragma once

#include <memory>
#include <vector>

#include "base/EVec3.h"
#include "game/simulator/routing/WayPoint.h"

class WorldSpacePartition {
 public:
  // How far to the side of a road's centre line a vehicle drives.
  static constexpr float kOffsetFromRoadCenter = 3.5f;
  // The side of the square a query looks in, centred on its point.
  static constexpr float kRTREE_QUERY_SQUARE_LENGTH = 70.0f;

  explicit WorldSpacePartition(const std::vector<std::unique_ptr<WayPoint>>* wayPoints)
      : m_wayPoints(wayPoints) {}

  // The closest way point whose type shares a bit with `type`, among the first `maxCandidates`
  // that lie in the query square of side `squareLength` around the point (distance in x and y);
  // null for none.
  const WayPoint* GetClosestWayPoint(const EVec3& point, float squareLength, int type,
                                     int maxCandidates) const;
  // The closest road way point in the query square: its position and the unit direction (in x
  // and y) to the first way point it leads to, (1, 0, 0) when it leads nowhere. False for none.
  bool GetClosestLocationOnStreet(const EVec3& point, EVec3& location, EVec3& direction) const;

 private:
  const std::vector<std::unique_ptr<WayPoint>>* m_wayPoints;
};
