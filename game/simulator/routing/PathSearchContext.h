// The state of one searching person's or vehicle's way-point path search: the start and goal
// positions and way points, their lots (the person search), the link cost, the A* environment,
// solver and start state, and the way-point kinds the search may use.
#pragma once

#include <cstdint>

#include "base/EVec3.h"
#include "game/simulator/routing/A_Star.h"

class LogicalLot;
class WayPoint;

class PathSearchContext {
 public:
  enum ePathSearchResult : int32_t {
    kSearchFailed = 0,
    kSearchComplete = 1,
    kSearchInProgress = 2
  };
  enum eObjectType : int32_t { kPerson = 0, kVehicle = 1 };
  using CostFunction = WayPointCostFunction;

  PathSearchContext() = default;
  PathSearchContext(const PathSearchContext&) = delete;
  PathSearchContext& operator=(const PathSearchContext&) = delete;

  // Stores the four values and resets the environment.
  void Init(const EVec3& start, const EVec3& goal, const WayPoint* startWayPoint,
            const WayPoint* goalWayPoint) {
    m_startPos = start;
    m_goalPos = goal;
    m_startWayPoint = startWayPoint;
    m_goalWayPoint = goalWayPoint;
    m_environment.Clear();
  }
  // Resets the environment and clears the solver.
  void Clear() {
    m_environment.Clear();
    m_solver.Clear();
  }

  A_Star& GetAStarSolver() { return m_solver; }
  AStar_State& GetAStarState() { return m_startState; }
  Environment& GetAStarEnvironment() { return m_environment; }
  CostFunction GetUserCostFunction() const { return m_cost; }
  void SetUserCostFunction(CostFunction cost) { m_cost = cost; }
  const WayPoint* GetStartWayPoint() const { return m_startWayPoint; }
  const WayPoint* GetGoalWayPoint() const { return m_goalWayPoint; }
  const EVec3& GetStartPos() const { return m_startPos; }
  const EVec3& GetGoalPos() const { return m_goalPos; }
  LogicalLot* GetStartLot() const { return m_startLot; }
  void SetStartLot(LogicalLot* lot) { m_startLot = lot; }
  LogicalLot* GetGoalLot() const { return m_goalLot; }
  void SetGoalLot(LogicalLot* lot) { m_goalLot = lot; }
  int GetCurrentSearchState() const { return m_searchState; }
  void SetCurrentSearchState(int state) { m_searchState = state; }
  unsigned char GetWaypointType() const { return m_wayPointMask; }
  void SetWaypointType(unsigned char mask) { m_wayPointMask = mask; }
  eObjectType GetObjectType() const { return m_objectType; }
  void SetObjectType(eObjectType type) { m_objectType = type; }
  bool Use3dRouting() const { return m_use3d; }

 private:
  EVec3 m_startPos{0.0f, 0.0f, 0.0f};
  EVec3 m_goalPos{0.0f, 0.0f, 0.0f};
  const WayPoint* m_startWayPoint = nullptr;
  const WayPoint* m_goalWayPoint = nullptr;
  LogicalLot* m_startLot = nullptr;
  LogicalLot* m_goalLot = nullptr;
  CostFunction m_cost = nullptr;
  Environment m_environment;
  A_Star m_solver;
  AStar_State m_startState;
  bool m_use3d = true;
  int32_t m_searchState = kSearchFailed;
  eObjectType m_objectType = kPerson;
  unsigned char m_wayPointMask = 0xFF;
};
