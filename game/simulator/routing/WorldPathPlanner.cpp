#include "game/simulator/routing/WorldPathPlanner.h"

WorldPathPlanner* WorldPathPlanner::GetInstance() {
  static WorldPathPlanner s_planner;
  return &s_planner;
}

WayPoint* WorldPathPlanner::AddWayPoint(const EVec3& position, int type) {
  m_wayPoints.push_back(std::make_unique<WayPoint>(position, type));
  return m_wayPoints.back().get();
}

int WorldPathPlanner::InitFindPath(PathSearchContext& search, const EVec3& from, const EVec3& to) {
  search.Reset();
  const int type = search.GetWayPointType();
  const float square = WorldSpacePartition::kRTREE_QUERY_SQUARE_LENGTH;
  search.m_start = m_partition.GetClosestWayPoint(from, square, type, 25);
  search.m_goal = m_partition.GetClosestWayPoint(to, square, type, 25);
  if (search.m_start == nullptr || search.m_goal == nullptr) {
    search.Reset();
    return kFailed;
  }
  search.m_open.push_back(search.m_start);
  search.m_cost[search.m_start] = 0.0f;
  return kSearching;
}

int WorldPathPlanner::AdvanceFindPath(PathSearchContext& search, std::vector<PathNode>& nodes) {
  if (search.m_goal == nullptr) return kFailed;
  for (int step = 0; step < kStepsPerAdvance; ++step) {
    if (search.m_open.empty()) {
      search.Reset();
      return kFailed;
    }
    size_t best = 0;
    for (size_t i = 1; i < search.m_open.size(); ++i)
      if (search.m_cost[search.m_open[i]] < search.m_cost[search.m_open[best]]) best = i;
    const WayPoint* w = search.m_open[best];
    search.m_open.erase(search.m_open.begin() + static_cast<std::ptrdiff_t>(best));
    search.m_closed[w] = true;
    if (w == search.m_goal) {
      nodes.clear();
      for (const WayPoint* p = w; p != nullptr;) {
        nodes.emplace_back(p);
        auto back = search.m_from.find(p);
        p = back != search.m_from.end() ? back->second : nullptr;
      }
      search.Reset();
      return kFound;
    }
    const float base = search.m_cost[w];
    for (const WayPoint* next : w->GetConnectedWayPoints()) {
      if (search.m_closed.count(next) != 0) continue;
      float stepCost;
      if (search.GetUserCostFunction() != nullptr) {
        stepCost = search.GetUserCostFunction()(w, next);
      } else {
        const EVec3 d = next->GetPosition() - w->GetPosition();
        stepCost = d.MagSq();
      }
      const float cost = base + stepCost;
      auto known = search.m_cost.find(next);
      if (known == search.m_cost.end()) {
        search.m_open.push_back(next);
      } else if (cost >= known->second) {
        continue;
      }
      search.m_cost[next] = cost;
      search.m_from[next] = w;
    }
  }
  return kSearching;
}
