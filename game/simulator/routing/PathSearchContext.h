// The state of one way-point path search: which kind of object searches (1 vehicle), which way
// points it may start and end on (type bits, 2 road), the step cost, and the search's open list,
// costs and back links between the planner's calls.
#pragma once

#include <map>
#include <vector>

class WayPoint;

class PathSearchContext {
 public:
  using CostFunction = float (*)(const WayPoint* from, const WayPoint* to);

  PathSearchContext(int objectType, int wayPointType)
      : m_objectType(objectType), m_wayPointType(wayPointType) {}
  int GetObjectType() const { return m_objectType; }
  int GetWayPointType() const { return m_wayPointType; }
  // The step cost; null: the squared distance.
  void SetUserCostFunction(CostFunction cost) { m_costFn = cost; }
  CostFunction GetUserCostFunction() const { return m_costFn; }
  // Forgets the search in progress.
  void Reset() {
    m_start = m_goal = nullptr;
    m_open.clear();
    m_cost.clear();
    m_from.clear();
    m_closed.clear();
  }

 private:
  friend class WorldPathPlanner;
  int m_objectType;
  int m_wayPointType;
  CostFunction m_costFn = nullptr;
  const WayPoint* m_start = nullptr;
  const WayPoint* m_goal = nullptr;
  // Open way points in the order they were opened (the cheapest, earliest first is taken).
  std::vector<const WayPoint*> m_open;
  std::map<const WayPoint*, float> m_cost;
  std::map<const WayPoint*, const WayPoint*> m_from;
  std::map<const WayPoint*, bool> m_closed;
};
