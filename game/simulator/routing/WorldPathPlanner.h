// The neighbourhood path planner singleton: the way points (loaded on first use) and the two
// searches over them, the persons' (every kind a walker may use, entering lots through their
// entrances) and the vehicles' (streets only, joining and leaving the street at the nearest points
// of its first and last segments). A search is started once and advanced a bounded number of A*
// expansions per call.
#pragma once

#include <memory>
#include <vector>

#include "base/EVec3.h"
#include "game/simulator/routing/PathSearchContext.h"
#include "game/simulator/routing/WayPoint.h"
#include "game/simulator/routing/WorldSpacePartition.h"

class LogicalLot;

using PathNodeList = std::vector<std::shared_ptr<PathNode>>;

class PathSearch {
 public:
  virtual ~PathSearch() = default;
  // Both return the context's new search state.
  virtual int InitFindPath(PathSearchContext& context, const EVec3& start, const EVec3& goal) = 0;
  virtual int AdvanceFindPath(PathSearchContext& context, PathNodeList& nodes) = 0;
};

class AStarPathSearch : public PathSearch {
 public:
  // A* expansions per call.
  static constexpr unsigned int kStepsPerAdvance = 60;

  // The lot's entrance closest to the reference when the lot has entrances; otherwise the closest
  // way point of the mask around the position (without a lot, not a lot entrance), in 3D, then in
  // 2D.
  static const WayPoint* GetClosestWaypoint(LogicalLot* lot, const EVec3& reference,
                                            const EVec3& position, bool use3d, unsigned char mask);
  int InitFindPath(PathSearchContext& context, const EVec3& start, const EVec3& goal) override;
  // The nodes: the goal position, then the path's way points from the goal back to the start,
  // lot entrances marked.
  int AdvanceFindPath(PathSearchContext& context, PathNodeList& nodes) override;
};

class VehiclePathSearch : public PathSearch {
 public:
  static constexpr unsigned int kStepsPerAdvance = 30;
  // The side of the square the street way points are looked for in.
  static constexpr float kQuerySide = 60.0f;

  // From the street way point closest to the start to the one closest to the goal, or to the main
  // entrance of the logical lot under the goal.
  int InitFindPath(PathSearchContext& context, const EVec3& start, const EVec3& goal) override;
  int AdvanceFindPath(PathSearchContext& context, PathNodeList& nodes) override;
};

class WorldPathPlanner {
 public:
  // Made on first use, which loads the way points.
  static WorldPathPlanner* GetInstance();
  static void DestroySingleton();
  WorldPathPlanner(const WorldPathPlanner&) = delete;
  WorldPathPlanner& operator=(const WorldPathPlanner&) = delete;

  // Once: registers the lot entrance way points with their logical lots.
  void Init();
  bool IsInitialised() const { return m_initialised; }
  WorldSpacePartition* GetSpacePartition() { return m_partition.get(); }
  // Replaces the way points (a town built in code by tests and tools); the entrances register
  // again on the next Init.
  void SetSpacePartition(std::unique_ptr<WorldSpacePartition> partition);
  // The vehicle search for type 1, else the person search.
  PathSearch* GetPathSearchObject(PathSearchContext::eObjectType type);
  int InitFindPath(PathSearchContext& context, const EVec3& start, const EVec3& goal);
  int AdvanceFindPath(PathSearchContext& context, PathNodeList& nodes);

 private:
  WorldPathPlanner();
  ~WorldPathPlanner();

  std::unique_ptr<WorldSpacePartition> m_partition;
  AStarPathSearch m_personSearch;
  VehiclePathSearch m_vehicleSearch;
  bool m_initialised = false;
};
