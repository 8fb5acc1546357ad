// The town's path planner: the way points of the roads and sidewalks and the search for a path
// between two points over them, advanced a bounded number of steps per call so that a vehicle's
// search spreads over frames.
// PENDING(WorldPathPlanner): the way points come from the level's way-point data; until then whoever
// builds the town (and tests) adds and connects them.
#pragma once

#include <memory>
#include <vector>

#include "base/EVec3.h"
#include "game/simulator/routing/PathSearchContext.h"
#include "game/simulator/routing/WayPoint.h"
#include "game/simulator/routing/WorldSpacePartition.h"

class WorldPathPlanner {
 public:
  // Search results: no path, a path found, the search goes on.
  enum Status { kFailed = 0, kFound = 1, kSearching = 2 };
  // Way points a call of AdvanceFindPath closes at most.
  static constexpr int kStepsPerAdvance = 32;

  static WorldPathPlanner* GetInstance();

  WayPoint* AddWayPoint(const EVec3& position, int type);
  // Connects both ways.
  static void Link(WayPoint* a, WayPoint* b) {
    a->Connect(b);
    b->Connect(a);
  }
  void ClearWayPoints() { m_wayPoints.clear(); }
  const std::vector<std::unique_ptr<WayPoint>>& GetWayPoints() const { return m_wayPoints; }
  WorldSpacePartition* GetSpacePartition() { return &m_partition; }

  // Starts a search from the way point nearest `from` to the one nearest `to` (each of the
  // context's way-point type, in the query square around the point): kSearching, or kFailed when
  // either has none.
  int InitFindPath(PathSearchContext& search, const EVec3& from, const EVec3& to);
  // Closes up to kStepsPerAdvance way points, cheapest first (the context's step cost, else the
  // squared distance). kFound fills the nodes goal first; kFailed when every reachable way point
  // is closed; kSearching otherwise.
  int AdvanceFindPath(PathSearchContext& search, std::vector<PathNode>& nodes);

 private:
  std::vector<std::unique_ptr<WayPoint>> m_wayPoints;
  WorldSpacePartition m_partition{&m_wayPoints};
};
